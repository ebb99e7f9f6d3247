/*
 * Keeps one entry of counts for each document seen and running totals over those entries. Changes
 * arrive through the follow functions, which compare an entry with its document, take the old
 * counts out of the totals, count again where the text buffer differs and put the new counts in;
 * forget takes a departed document out. The other route goes from snapshot to count, which builds
 * fresh figures from shared texts without touching a project. The totals must equal the sum of the
 * entries, so an entry that is in them may change only between remove and add.
 */
#include "app/text/documentfigures.h"

#include "app/text/readability.h"
#include "app/timeline/htmltext.h"
#include "core/changeset.h"
#include "core/document.h"
#include "core/project.h"

#include <QChar>

#include <utility>

namespace ks::app {

namespace {

bool isDoubleQuote(QChar c)
{
    return c == u'"' || c == QChar(0x201C) || c == QChar(0x201D);
}

// A word belongs to dialogue or narration by the state at its first character. He said "go on"
// twice gives two dialogue words and three narration words. A quotation mark also ends a word, so
// a"b is one of each here, whatever core::countWords makes of it; an unclosed mark turns the rest
// of the text into dialogue.
TextCounts countText(const QString& text)
{
    TextCounts counts;
    counts.words = core::countWords(text);
    counts.characters = text.size();
    bool insideQuotes = false;
    bool insideWord = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            insideWord = false;
        } else if (isDoubleQuote(c)) {
            insideQuotes = !insideQuotes;
            insideWord = false;
        } else if (!insideWord) {
            insideWord = true;
            ++(insideQuotes ? counts.dialogueWords : counts.narrationWords);
        }
    }
    return counts;
}

// Both kinds of counts from one reading of the body.
void countBody(const QByteArray& body, TextCounts& text, ReadabilityCounts& readability)
{
    const QString plain = htmlToPlainText(QString::fromUtf8(body));
    text = countText(plain);
    readability = {};
    countReadabilityUnits(plain, readability.words, readability.sentences,
                          readability.syllables);
}

// Compares address and length, not contents, so the check costs the same for a long text as for a
// short one. Equal text in another buffer passes for changed, which costs a recount but leaves the
// figures right.
bool sameBuffer(const QByteArray& a, const QByteArray& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace

DocumentFigures DocumentFigures::of(const core::Project& project)
{
    DocumentFigures figures;
    figures.followAll(project);
    return figures;
}

FigureSnapshot DocumentFigures::snapshot(const core::Project& project)
{
    FigureSnapshot snapshot;
    for (const auto& [id, object] : project.objects())
        addToSnapshot(snapshot, id, *object);
    return snapshot;
}

void DocumentFigures::addToSnapshot(FigureSnapshot& snapshot, const core::ContentId& id,
                                    const core::ContentObject& object)
{
    if (object.kind() != core::ObjectKind::Document)
        return;
    const auto& document = static_cast<const core::Document&>(object);
    snapshot.documents.push_back({id, document.bodyUtf8(), document.pointOfView()});
    snapshot.bytes += document.bodyUtf8().size();
}

std::optional<DocumentFigures> DocumentFigures::count(const FigureSnapshot& snapshot,
                                                      const std::atomic_bool* cancelled)
{
    DocumentFigures figures;
    figures.entries_.reserve(snapshot.documents.size());
    for (const FigureSnapshot::Source& source : snapshot.documents) {
        // Looked at between documents, so a cancelled count still finishes the text it is on.
        // Relaxed order is enough because nothing else read here depends on the flag.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return std::nullopt;
        Entry entry;
        entry.body = source.body;
        entry.pointOfView = source.pointOfView;
        countBody(entry.body, entry.text, entry.readability);
        // Has to come before the move below empties the entry. Ids must be unique in the snapshot:
        // a second one would replace the entry while both stayed in the totals.
        figures.add(entry);
        figures.entries_.insert_or_assign(source.id, std::move(entry));
    }
    // Holds for the project as the snapshot saw it; changes made since then still have to be
    // passed to follow.
    figures.coversProject_ = true;
    return figures;
}

void DocumentFigures::add(const Entry& entry)
{
    FigureTotals& t = totals_;
    ++t.documents;
    t.words += entry.text.words;
    t.characters += entry.text.characters;
    t.dialogueWords += entry.text.dialogueWords;
    t.narrationWords += entry.text.narrationWords;
    t.readabilityWords += entry.readability.words;
    t.sentences += entry.readability.sentences;
    t.syllables += entry.readability.syllables;
    // Documents without words are kept here under zero, though the points of view below leave them
    // out.
    ++t.documentsByWords[entry.text.words];
    if (entry.text.words != 0) {
        FigureTotals::Share& share = t.pointsOfView[entry.pointOfView];
        share.words += entry.text.words;
        ++share.documents;
    }
}

// The mirror of add: it needs the entry with the very values that were added, or the totals drift.
void DocumentFigures::remove(const Entry& entry)
{
    FigureTotals& t = totals_;
    --t.documents;
    t.words -= entry.text.words;
    t.characters -= entry.text.characters;
    t.dialogueWords -= entry.text.dialogueWords;
    t.narrationWords -= entry.text.narrationWords;
    t.readabilityWords -= entry.readability.words;
    t.sentences -= entry.readability.sentences;
    t.syllables -= entry.readability.syllables;
    // Counts that reach zero are erased so that the ends of the map stay real lengths. With two
    // documents of 500 words, the first removal leaves 1 under 500 and the second drops the key.
    if (auto found = t.documentsByWords.find(entry.text.words);
        found != t.documentsByWords.end() && --found->second == 0)
        t.documentsByWords.erase(found);
    if (entry.text.words != 0) {
        if (auto found = t.pointsOfView.find(entry.pointOfView); found != t.pointsOfView.end()) {
            found->second.words -= entry.text.words;
            if (--found->second.documents == 0)
                t.pointsOfView.erase(found);
        }
    }
}

DocumentFigures::Entry& DocumentFigures::follow(const core::Document& document)
{
    // A new entry is empty and not yet in the totals, which is why remove is skipped for it below.
    const auto [found, isNew] = entries_.try_emplace(document.id());
    Entry& entry = found->second;
    const QByteArray& body = document.bodyUtf8();
    const bool textChanged = isNew || !sameBuffer(entry.body, body);
    if (!textChanged && entry.pointOfView == document.pointOfView())
        return entry;
    if (!isNew)
        remove(entry);
    // When only the point of view changed, the stored counts are kept: a document of 800 words
    // moves those 800 from one share to the other without being read again.
    if (textChanged) {
        entry.body = body;
        countBody(entry.body, entry.text, entry.readability);
    }
    entry.pointOfView = document.pointOfView();
    add(entry);
    return entry;
}

void DocumentFigures::forget(const core::ContentId& id)
{
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return;
    remove(found->second);
    entries_.erase(found);
}

// The reference points into the stored entry: later insertions leave it valid, but it dies when
// the document is forgotten, and its values change with the next recount.
const TextCounts& DocumentFigures::counts(const core::Document& document)
{
    return follow(document).text;
}

const ReadabilityCounts& DocumentFigures::readability(const core::Document& document)
{
    return follow(document).readability;
}

void DocumentFigures::follow(const core::Project& project,
                             const std::vector<core::ContentId>& objects)
{
    for (const core::ContentId& id : objects) {
        if (const auto* document = project.findAs<core::Document>(id))
            follow(*document);
        else
            forget(id);
    }
}

void DocumentFigures::follow(const core::Project& project, const core::ChangeSet& changes)
{
    if (changes.everything()) {
        followAll(project);
        return;
    }
    for (const core::ContentId& id : changes.objects()) {
        if (const auto* document = project.findAs<core::Document>(id))
            follow(*document);
        else
            forget(id);
    }
}

void DocumentFigures::followAll(const core::Project& project)
{
    std::size_t documents = 0;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Document)
            continue;
        follow(static_cast<const core::Document&>(*object));
        ++documents;
    }
    // Every document of the project has its entry now, so no more entries than documents
    // means none is stale; looking each one up is left for when there are.
    if (entries_.size() > documents) {
        // With 12 entries and 11 documents one entry is stale, and its failed lookup finds it.
        // Erasing hands back the next position, so the loop advances by itself only past entries
        // it keeps.
        for (auto it = entries_.begin(); it != entries_.end();) {
            const auto* document = project.findAs<core::Document>(it->first);
            if (document) {
                ++it;
                continue;
            }
            remove(it->second);
            it = entries_.erase(it);
        }
    }
    coversProject_ = true;
}

} // namespace ks::app
