#pragma once
// The result of converting a folder of notes: every item the AI stages propose, the files
// routed without AI, the questions put to the user, the run's log, the tokens spent and
// whether the user cancelled. Plain value types: every cross-reference inside a proposal is
// by name, title or file path and is only resolved when the proposal is applied.

#include "app/ai/chatcompletions.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ks::app {

using TextPair = std::pair<QString, QString>;

// A question about one file, and how it was answered.
struct ConversionQuestion
{
    // The file's path relative to the converted folder.
    QString title;
    QString text;
    QStringList options;
    // The answer whenever the user is not asked or gives no valid answer.
    int recommended = 0;
    // -1 until answered; then the index of the option taken.
    int answer = -1;
};

struct ProposedEntity
{
    QString name;
    QString category;
    QString summary;
    QStringList aliases;
    // (label, value), in ascending order of label.
    std::vector<TextPair> fields;
};

struct ProposedTimedValue
{
    QString field;
    QString when;
    QString value;
};

struct ProposedEntityDetails
{
    QString entity;
    // (relationship label, target entity name).
    std::vector<TextPair> references;
    QString born;
    QString died;
    std::vector<ProposedTimedValue> timedValues;
};

struct ProposedTimelineEvent
{
    QString title;
    QString when;
    QString until;
    QString description;
    QStringList participants;
    QString location;
};

struct ProposedEra
{
    QString name;
    QString from;
    QString to;
};

struct ProposedTable
{
    QString title;
    QStringList headers;
    // Every row has exactly as many cells as there are headers.
    std::vector<QStringList> rows;
};

// What one image becomes. A non-empty map title makes it a map; then it carries no entity
// and no cover flag. An image with neither entity nor map title only joins the media library.
struct ProposedImagePlacement
{
    QString image;
    QString entity;
    bool cover = false;
    QString caption;
    QString mapTitle;
};

struct ProposedSource
{
    QString title;
    QString author;
    QString year;
    QString publisher;
};

struct ProposedTask
{
    QString title;
    bool done = false;
    QString due;
};

struct ProposedStatBlock
{
    QString name;
    QString system;
    // (label, value) in ascending order of label.
    std::vector<TextPair> stats;
    QString notes;
};

struct ProposedRollTable
{
    QString title;
    QStringList outcomes;
};

// The game material found in one file.
struct ProposedGameTools
{
    QString file;
    QString languageName;
    // (word, meaning).
    std::vector<TextPair> lexicon;
    std::vector<ProposedStatBlock> statBlocks;
    std::vector<ProposedRollTable> rollTables;
};

// What one Timeline reply holds.
struct TimelineReply
{
    std::vector<ProposedTimelineEvent> events;
    std::vector<ProposedEra> eras;
    QString calendarHint;
};

// What one Long tail reply holds.
struct LongTailReply
{
    std::vector<ProposedSource> sources;
    std::vector<ProposedTask> tasks;
    // (name, description).
    std::vector<TextPair> plotThreads;
    bool gmOnly = false;
    QString gmOnlyReason;
};

// What one TTRPG reply holds.
struct GameToolsReply
{
    QString languageName;
    std::vector<TextPair> lexicon;
    std::vector<ProposedStatBlock> statBlocks;
    std::vector<ProposedRollTable> rollTables;
};

struct ConversionProposal
{
    std::vector<ProposedEntity> entities;
    std::vector<ProposedEntityDetails> entityDetails;
    std::vector<ProposedTimelineEvent> timelineEvents;
    std::vector<ProposedEra> eras;
    QString calendarHint;
    std::vector<ProposedTable> tables;
    std::vector<ProposedImagePlacement> imagePlacements;
    std::vector<ProposedSource> sources;
    std::vector<ProposedTask> tasks;
    // (name, description).
    std::vector<TextPair> plotThreads;
    std::vector<ProposedGameTools> gameTools;
    // (file path, reason); the reason may be empty.
    std::vector<TextPair> gmOnlyFiles;
    // (file path, extracted text).
    std::vector<TextPair> pdfTexts;
    QStringList documentFiles;
    QStringList screenplayFiles;
    QStringList tableFiles;
    QStringList assetFiles;
    QStringList noteFiles;
    std::vector<ConversionQuestion> questions;
    // (section, message) in the order written.
    std::vector<TextPair> log;
    AiUsage usage;
    bool cancelled = false;
};

} // namespace ks::app
