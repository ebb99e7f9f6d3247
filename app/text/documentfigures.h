#pragma once
// The counts of each document's plain text that the manuscript analyses add up, kept per
// document and computed again only for a document whose text changed since. The analysis
// panels refresh on every keystroke; with the counts kept, a refresh costs the document
// being typed in, not the whole manuscript.

#include "core/id.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace ks::core {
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

class DocumentFigures
{
public:
    const TextCounts& counts(const core::Document& document);
    const ReadabilityCounts& readability(const core::Document& document);
    // Forgets the documents the project no longer holds, and the texts kept for them. Called
    // after a pass that asked for every one of the project's documents, which the caller
    // counted.
    void prune(const core::Project& project, std::size_t documents);

private:
    struct Entry
    {
        // A shared copy of the body the counts were taken from. Holding it keeps its buffer
        // alive, so a later body can never reuse that address and pass for it.
        QByteArray body;
        std::optional<TextCounts> counts;
        std::optional<ReadabilityCounts> readability;
    };

    Entry& entryOf(const core::Document& document);

    std::unordered_map<core::ContentId, Entry> entries_;
};

} // namespace ks::app
