#pragma once
// Quick open: find content objects by the words of a short query and rank them, so that the
// writer can jump to a document, an entity or any other titled object.

#include "core/id.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ks::core {
class ContentObject;
class Project;
} // namespace ks::core

namespace ks::app {

class MountedLibraries;

// Where a search looks. Borrows both; the libraries may be null (the project alone).
struct QuickOpenScope
{
    const core::Project* project = nullptr;
    const MountedLibraries* libraries = nullptr;
};

// 0 all kinds, 1 documents only, 2 entities only; any other value behaves as 0.
using QuickOpenFilter = std::uint32_t;

struct QuickOpenResult
{
    core::ContentId id;
    QString title;
    // A piece of the searchable text around the first query word; may be empty.
    QString snippet;
    // Higher is better.
    std::int32_t score = 0;

    friend bool operator==(const QuickOpenResult&, const QuickOpenResult&) = default;
};

QuickOpenScope quickOpenScope(const core::Project* project, const MountedLibraries* libraries);

// Every object whose title or searchable text holds each word of the query (split at
// spaces, letter case ignored), best first: a word in the title scores 10, in the text only
// 1, and a title that begins with the whole query 25 more; equal scores by title in code
// unit order. A blank query finds nothing.
std::vector<QuickOpenResult> quickOpenSearch(const QuickOpenScope& scope, const QString& query,
                                             QuickOpenFilter filter);

// The same search run again and again over one scope as the writer types. The titles are
// taken and lower-cased once; an object's searchable text is converted and lower-cased the
// first time a query needs it and kept. A query that extends an earlier one (the same kinds,
// the earlier words as a prefix) looks only at the objects that one found, and going back to
// an earlier query reuses what it found.
// Objects are kept by id; the index is for one unchanging state of the project.
class QuickOpenIndex
{
public:
    explicit QuickOpenIndex(const QuickOpenScope& scope);

    // What quickOpenSearch gives for the query and filter; with a limit of zero or more, only
    // that many of the best results (the same as the head of the whole list).
    std::vector<QuickOpenResult> search(const QString& query, QuickOpenFilter filter,
                                        qsizetype limit = -1);

private:
    struct Candidate
    {
        core::ContentId id;
        bool document = false;
        bool entity = false;
        QString title;
        QString lowerTitle;
        std::optional<QString> lowerText;
        std::optional<QString> text;
    };

    const core::ContentObject* object(const Candidate& candidate) const;
    const QString& text(Candidate& candidate);
    const QString& lowerText(Candidate& candidate);
    void indexTexts();
    std::vector<bool> mayHoldInText(const QString& word);

    QuickOpenScope scope_;
    std::vector<Candidate> candidates_;
    struct Hit
    {
        std::uint32_t at;
        std::int32_t score;
    };
    // The queries typed since the last one that did not extend its predecessor, each
    // lower-cased and trimmed with what it found in id order: erasing letters goes back to an
    // earlier step without searching again.
    struct Step
    {
        QString needle;
        std::vector<Hit> hits;
    };
    std::vector<Step> steps_;
    // For every character and every pair of neighbouring characters of the lowered texts
    // (folded into 65,536 buckets), the candidates whose text holds one of that bucket, in
    // candidate order: a word can only be in the texts that hold all its buckets, and only
    // those are searched.
    std::vector<std::vector<std::uint32_t>> textPieces_;
    bool textsIndexed_ = false;
    QuickOpenFilter stepsFilter_ = 0;
};

// A document's stored body (a rich-text one as its plain text, without markup); an entity's
// field values in key order followed by its aliases, joined with single spaces; the empty
// text for other kinds.
QString quickOpenText(const core::ContentObject& object);

} // namespace ks::app
