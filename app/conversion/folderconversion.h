#pragma once
// Converting a folder of notes into a proposal of project content. The run reads only the
// folder's files and a copy of the names the project holds, talks to the AI provider and
// returns the proposal; it never touches the project and runs wholly on the calling thread.

#include "app/conversion/conversionproposal.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ks::app {

class AiProvider;

enum class ConversionMode {
    // Questions about ambiguous files are put to the user through ask.
    Supervised = 0,
    // Every question takes its recommended answer without asking; it is recorded all the same.
    Autonomous = 1,
};

// What the caller hands in besides the folder. The callbacks are called on the worker thread:
// progress must not block, ask may block until the user answers (an index outside the
// options means no valid answer), isCancelled is polled before each AI call.
struct ConversionOptions
{
    ConversionMode mode = ConversionMode::Supervised;
    std::function<int(const ConversionQuestion&)> ask;
    std::function<void(int done, int total, const QString& message)> progress;
    std::function<bool()> isCancelled;
    // The most characters in one chunk of text sent to the model.
    int chunkSize = 8000;
};

// The names the project already holds, copied on the GUI thread before the run starts.
struct ConversionExistingNames
{
    // Names and aliases of every codex entity.
    QStringList entities;
    QStringList timelineEvents;
    QStringList spreadsheets;
    QStringList sources;
    QStringList tasks;
    QStringList plotThreads;
    QStringList statBlocks;
    QStringList randomTables;
};

// Classifies and routes every file, runs the AI stages in their fixed order and returns the
// proposal; an empty or missing folder gives a proposal whose log says so.
ConversionProposal runFolderConversion(const QString& folder,
                                       const ConversionExistingNames& existing,
                                       AiProvider& provider, const ConversionOptions& options);

} // namespace ks::app
