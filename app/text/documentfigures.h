#pragma once
// The counts of each document's plain text that the manuscript analyses add up, kept per
// document, and the manuscript's totals kept beside them as running sums. A document whose
// text or point of view changed, or that came or went, moves the totals by its new counts
// less its old ones, so a refresh costs the documents that changed, not the manuscript.
// Counting every document the first time can run on another thread, over a snapshot of the
// texts that shares their buffers with the project.

#include "core/id.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ks::core {
class ChangeSet;
class ContentObject;
class Document;
class Project;
} // namespace ks::core

namespace ks::app {

// Counted on the plain text of the body.
struct TextCounts
{
    // By core::countWords.
    std::int32_t words = 0;
    // UTF-16 code units, spaces included.
    std::int64_t characters = 0;
    // Words inside and outside double quotation marks; straight and curly marks all toggle,
    // starting outside.
    std::int64_t dialogueWords = 0;
    std::int64_t narrationWords = 0;
};

// As countReadabilityUnits counts them.
struct ReadabilityCounts
{
    std::int32_t words = 0;
    std::int32_t sentences = 0;
    std::int32_t syllables = 0;
};

// The sums over every document the figures know. Wide enough that no sum of int counts
// overflows; the figures shown clamp them.
struct FigureTotals
{
    struct Share
    {
        std::int64_t words = 0;
        std::int64_t documents = 0;

        friend bool operator==(const Share&, const Share&) = default;
    };

    std::int64_t documents = 0;
    std::int64_t words = 0;
    std::int64_t characters = 0;
    std::int64_t dialogueWords = 0;
    std::int64_t narrationWords = 0;
    std::int64_t readabilityWords = 0;
    std::int64_t sentences = 0;
    std::int64_t syllables = 0;
    // How many documents have each word count: its ends are the shortest and the longest.
    std::map<std::int32_t, std::int64_t> documentsByWords;
    // Per point of view (exactly as the documents hold it), over the documents with words.
    std::map<QString, Share> pointsOfView;

    friend bool operator==(const FigureTotals&, const FigureTotals&) = default;
};

// The texts of every document as they stood. The buffers are shared with the project, so
// taking one copies no text, and nothing in it points into the project: it may be counted on
// another thread while the project goes on changing.
struct FigureSnapshot
{
    struct Source
    {
        core::ContentId id;
        QByteArray body;
        QString pointOfView;
    };
    std::vector<Source> documents;
    // Of all the bodies.
    std::int64_t bytes = 0;
};

class DocumentFigures
{
public:
    // The figures of every document of the project, counted here and now.
    static DocumentFigures of(const core::Project& project);
    static FigureSnapshot snapshot(const core::Project& project);
    // Adds the object's text to the snapshot when it is a document: for a caller that takes
    // the snapshot a part of the project at a time.
    static void addToSnapshot(FigureSnapshot& snapshot, const core::ContentId& id,
                              const core::ContentObject& object);
    // Counts every text of the snapshot; safe on any thread. Nothing when the flag was
    // raised before it finished.
    static std::optional<DocumentFigures> count(const FigureSnapshot& snapshot,
                                                const std::atomic_bool* cancelled = nullptr);

    // Whether the figures cover every document of a project (they were counted, or caught
    // up with one, as a whole); until then the totals cover only the documents asked about.
    bool coversProject() const { return coversProject_; }
    const FigureTotals& totals() const { return totals_; }

    // The document's counts, taken again when its text changed since the figures saw it; the
    // totals follow.
    const TextCounts& counts(const core::Document& document);
    const ReadabilityCounts& readability(const core::Document& document);

    // Takes in what changed in these objects since the figures last saw them: a document
    // whose text or point of view changed is counted again, one that went (or is no document
    // any more) leaves the totals, a new one joins them. Other objects are passed over.
    void follow(const core::Project& project, const std::vector<core::ContentId>& objects);
    // The same for the objects of the change set, or for every document when it cannot say
    // which changed.
    void follow(const core::Project& project, const core::ChangeSet& changes);
    // Looks at every document of the project (at the cost of comparing each one's text
    // buffer, counting only those that changed) and forgets the ones the project no longer
    // holds. Afterwards the figures cover the project.
    void followAll(const core::Project& project);

private:
    struct Entry
    {
        // A shared copy of the body the counts were taken from. Holding it keeps its buffer
        // alive, so a later body can never reuse that address and pass for it.
        QByteArray body;
        QString pointOfView;
        TextCounts text;
        ReadabilityCounts readability;
    };

    void add(const Entry& entry);
    void remove(const Entry& entry);
    // Brings the document's entry up to date, the totals with it.
    Entry& follow(const core::Document& document);
    void forget(const core::ContentId& id);

    std::unordered_map<core::ContentId, Entry> entries_;
    FigureTotals totals_;
    bool coversProject_ = false;
};

} // namespace ks::app
