#pragma once
// Quick open: find content objects by the words of a short query and rank them, so that the
// writer can jump to a document, an entity or any other titled object.

#include "core/id.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ks::core {
class ChangeSet;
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

// What the texts of an index are made from, taken on the thread that owns the project
// without decoding any text: each document's stored body (its buffer shared with the
// project) and each entity's stored values (shared the same way) and aliases. Nothing in it
// points into the project, so the texts may be made on another thread while the project goes
// on changing.
struct QuickOpenTextSources
{
    struct Source
    {
        // The candidate of the index the text belongs to.
        std::uint32_t at = 0;
        // UTF-8: a document's stored body, or the parts of an entity's searchable text.
        QByteArrayList utf8;
        bool document = false;
    };
    std::vector<Source> sources;
    std::size_t candidates = 0;
    // Of all the bodies and texts.
    std::int64_t bytes = 0;
};

// The lower-cased searchable texts of an index's candidates, each kept once and compact, as
// UTF-8: text decoded from UTF-8 holds no unpaired surrogate, so a word is found in its
// UTF-8 exactly where it is found in its UTF-16. A long text also keeps the set of its bytes
// and neighbouring pairs of bytes, folded into a few bits, so that a word it cannot hold is
// passed over without reading the text.
class QuickOpenTexts
{
public:
    // A word prepared for looking in many texts.
    struct Word
    {
        QString utf16;
        QByteArray utf8;
        // Whether utf8 says the same as utf16 (it holds no unpaired surrogate).
        bool utf8Exact = true;
        std::vector<std::uint16_t> bits;
    };

    // Makes the texts of the sources; safe on any thread. Nothing when the flag was raised
    // before it finished.
    static std::optional<QuickOpenTexts> make(const QuickOpenTextSources& sources,
                                              const std::atomic_bool* cancelled = nullptr);
    static Word prepare(const QString& loweredWord);

    // Whether the lowered text of the candidate holds the (lowered) word.
    bool holds(std::uint32_t at, const Word& word) const;
    // What the texts take in memory, roughly.
    std::size_t bytes() const;

    // The texts of the candidates `rows` become those `made` holds for its candidates 0, 1, …
    // in the same order (the texts of objects an edit changed, made apart); a row beyond the
    // last is added.
    void replace(const std::vector<std::uint32_t>& rows, const QuickOpenTexts& made);

private:
    static constexpr std::size_t signatureWords = 32;
    using Signature = std::array<std::uint64_t, signatureWords>;
    struct Text
    {
        // Where the lowered text is in lowered_ (edited_ for one replaced since), and its
        // size in bytes.
        std::int64_t from = 0;
        std::int64_t size = 0;
        // Into signatures_ (editedSignatures_); -1 for a short text, which is read whole
        // every time.
        std::int32_t signature = -1;
        bool edited = false;
    };
    void add(std::uint32_t at, const QString& lowered);
    // Drops the bytes of replaced texts that edited_ still holds.
    void compactEdited();

    std::vector<Text> texts_;
    // Every lowered text one after the other: one block, which goes back to the system
    // whole when the index goes, where many small ones would leave the heap in pieces.
    std::vector<char> lowered_;
    std::vector<Signature> signatures_;
    // The texts replaced since, apart: growing the large block would copy it whole.
    std::vector<char> edited_;
    std::vector<Signature> editedSignatures_;
    // Of edited_, held by texts replaced again.
    std::int64_t editedGarbage_ = 0;
};

// The titles of every object a search looks at, a row each, taken and lower-cased once and
// then kept current by what edits changed, at the cost of those objects: a palette opened
// again and again over a large project finds them ready. A row keeps its place while the
// titles live: an object taken away leaves its row unused, a new one gets a row at the end.
// Borrows the project (and libraries) of its scope, like the scope.
class QuickOpenTitles
{
public:
    struct Row
    {
        core::ContentId id;
        bool document = false;
        bool entity = false;
        // False for the row of an object taken away.
        bool live = false;
        QString title;
        QString lowerTitle;
    };

    explicit QuickOpenTitles(const QuickOpenScope& scope);

    // Takes the titles of the next `count` objects in id order (a large project's a slice at
    // a time); true once all are. With libraries mounted all are taken at once.
    bool build(std::size_t count);
    // Brings the rows of the objects the edits changed up to date, after taking what is not
    // taken yet, and returns those rows (changed, added or left unused). Nothing when every
    // row was taken again and none kept its place: the edits could not say what they
    // changed, or libraries are mounted (whose objects stand behind the project's).
    // Whoever keeps the titles while the project is edited must hand over every edit since
    // the first build began.
    std::optional<std::vector<std::uint32_t>> follow(const core::ChangeSet& edits);

    const QuickOpenScope& scope() const { return scope_; }
    std::size_t size() const { return rows_.size(); }
    const Row& row(std::uint32_t at) const { return rows_[at]; }
    // The place of a live row among all the live rows taken, in the order of their titles
    // (code unit order), equal titles in id order: results of equal score are ranked by it,
    // which compares two numbers where comparing titles would read both.
    std::uint32_t rank(std::uint32_t at) const { return rank_[at]; }
    // The object of the row as it is now; null when it is gone.
    const core::ContentObject* object(std::uint32_t at) const;

private:
    void take(Row& row, const core::ContentObject& found);
    void rebuild();
    // Whether row a comes before row b in the order of titles.
    bool before(std::uint32_t a, std::uint32_t b) const;
    // Puts live rows not yet in the order into it, at the cost of sorting them, a binary
    // search each and a pass over the order (not a sort of every title again).
    void placeInOrder(std::vector<std::uint32_t> rows);

    QuickOpenScope scope_;
    std::vector<Row> rows_;
    // The live rows in the order of titles, and each row's place in it.
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> rank_;
    // The row of each object, in id order.
    std::vector<std::pair<core::ContentId, std::uint32_t>> rowOf_;
    bool built_ = false;
    // Whether libraries were mounted when the rows were taken.
    bool withLibraries_ = false;
};

// The same search run again and again over one scope as the writer types. The titles are
// taken and lower-cased at once, or kept elsewhere and shared; the texts (QuickOpenTexts) are made the first time a query
// needs them, or elsewhere from the sources handed out and taken in later, and until then a
// query finds what its words find in the titles alone: the head of the whole list, since a
// word found only in a text scores less than every word found in a title. A query that
// extends an earlier one (the same kinds, the earlier words as a prefix, the same texts)
// looks only at the objects that one found, and going back to an earlier query reuses what
// it found. Results are ranked as far as they are asked for, and their snippets made then.
// Objects are kept by id. An edit of the project is followed at the cost of what it changed:
// the titles of those objects are taken again and their texts made again.
class QuickOpenIndex
{
public:
    explicit QuickOpenIndex(const QuickOpenScope& scope);
    // Over titles kept elsewhere, which the index finishes taking and keeps current too.
    explicit QuickOpenIndex(std::shared_ptr<QuickOpenTitles> titles);

    // What quickOpenSearch gives for the query and filter; with a limit of zero or more, only
    // that many of the best results (the same as the head of the whole list).
    std::vector<QuickOpenResult> search(const QString& query, QuickOpenFilter filter,
                                        qsizetype limit = -1);

    // Finds the objects for the query and filter and returns how many; results lists them.
    std::size_t find(const QString& query, QuickOpenFilter filter);
    // Those found by the last find, from the one at rank `from`, at most `count` of them.
    std::vector<QuickOpenResult> results(std::size_t from, std::size_t count);

    // The texts are made elsewhere (from the sources gathered and handed out here) and taken
    // in later: until then queries search the titles alone.
    void leaveTextsToCaller() { textsElsewhere_ = true; }
    // Gathers the sources of the texts of the next `count` candidates (a large project's a
    // slice at a time); true once all are.
    bool gatherTextSources(std::size_t count);
    QuickOpenTextSources takeTextSources();
    // The size of the sources gathered so far, which says how long making the texts takes.
    std::int64_t textBytes() const { return sources_.bytes; }
    std::size_t candidateCount() const { return titles_->size(); }
    void takeTexts(QuickOpenTexts texts);

    // The project was edited: the titles of the objects the edits changed are taken again,
    // and their texts are stale until made again (at once, when the index makes its texts
    // itself). False when every title was taken again: the texts are gone and must be made
    // anew, as for a new index.
    bool follow(const core::ChangeSet& edits);
    // Whether texts are in and some of them are stale.
    bool hasStaleTexts() const { return texts_.has_value() && !stale_.empty(); }
    // The sources of the stale texts, numbered from 0 in the order of `rows`, which it fills;
    // nothing until the texts are in. Made, they go to updateTexts with the same rows.
    QuickOpenTextSources takeStaleTextSources(std::vector<std::uint32_t>& rows);
    void updateTexts(const std::vector<std::uint32_t>& rows, const QuickOpenTexts& made);

private:
    using Candidate = QuickOpenTitles::Row;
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

    // A query lower-cased and trimmed, split into its words, each prepared for the texts.
    struct Query
    {
        QString needle;
        QStringList words;
        std::vector<QuickOpenTexts::Word> prepared;
    };
    Query prepare(const QString& needle) const;
    static bool admits(const Candidate& candidate, QuickOpenFilter filter);
    // The candidate's score for the query; nothing when a word is in neither its title nor
    // its text.
    std::optional<std::int32_t> score(std::uint32_t at, const Query& query) const;
    // Brings what the steps found up to date for the rows given, whose titles or texts
    // changed, at their cost rather than a search of every candidate.
    void followInSteps(std::vector<std::uint32_t> rows);
    QString snippet(std::uint32_t row) const;
    bool better(const Hit& a, const Hit& b) const;
    // The stored text of the candidate, as it is now; nothing when it has none.
    std::optional<QuickOpenTextSources::Source> textSource(std::uint32_t at) const;
    void remakeStaleTexts();

    std::shared_ptr<QuickOpenTitles> titles_;
    QuickOpenTextSources sources_;
    std::size_t gathered_ = 0;
    bool textsElsewhere_ = false;
    std::optional<QuickOpenTexts> texts_;
    // Candidates whose objects changed since their texts were taken.
    std::vector<std::uint32_t> stale_;
    std::vector<Step> steps_;
    QuickOpenFilter stepsFilter_ = 0;
    bool stepsSearchedTexts_ = false;
    // The last find: its query and kinds, its first word (for the snippets) and its hits,
    // ranked up to `ranked_`; current while the edits since were followed in them.
    QString foundNeedle_;
    QuickOpenFilter foundFilter_ = 0;
    bool foundCurrent_ = false;
    QString firstWord_;
    std::vector<Hit> found_;
    std::size_t ranked_ = 0;
};

// A document's stored body (a rich-text one as its plain text, without markup); an entity's
// field values in key order followed by its aliases, joined with single spaces; the empty
// text for other kinds.
QString quickOpenText(const core::ContentObject& object);

} // namespace ks::app
