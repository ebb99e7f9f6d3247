#include "app/text/documentfigures.h"

#include "app/text/readability.h"
#include "app/timeline/htmltext.h"
#include "core/document.h"
#include "core/project.h"

#include <QChar>
#include <QString>

#include <iterator>

namespace ks::app {

namespace {

bool isDoubleQuote(QChar c)
{
    return c == u'"' || c == QChar(0x201C) || c == QChar(0x201D);
}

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

} // namespace

DocumentFigures::Entry& DocumentFigures::entryOf(const core::Document& document)
{
    Entry& entry = entries_[document.id()];
    const QByteArray& body = document.bodyUtf8();
    if (entry.body.constData() != body.constData() || entry.body.size() != body.size()) {
        entry.body = body;
        entry.counts.reset();
        entry.readability.reset();
    }
    return entry;
}

const TextCounts& DocumentFigures::counts(const core::Document& document)
{
    Entry& entry = entryOf(document);
    if (!entry.counts)
        entry.counts = countText(htmlToPlainText(document.body()));
    return *entry.counts;
}

const ReadabilityCounts& DocumentFigures::readability(const core::Document& document)
{
    Entry& entry = entryOf(document);
    if (!entry.readability) {
        ReadabilityCounts counts;
        countReadabilityUnits(htmlToPlainText(document.body()), counts.words, counts.sentences,
                              counts.syllables);
        entry.readability = counts;
    }
    return *entry.readability;
}

void DocumentFigures::prune(const core::Project& project, std::size_t documents)
{
    // After a pass over every document each of them has an entry, so no more entries than
    // documents means none is stale; looking each one up is left for when there are.
    if (entries_.size() <= documents)
        return;
    std::erase_if(entries_, [&project](const auto& entry) {
        const core::ContentObject* object = project.find(entry.first);
        return !object || object->kind() != core::ObjectKind::Document;
    });
}

} // namespace ks::app
