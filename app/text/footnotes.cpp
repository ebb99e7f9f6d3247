/*
 * Joins the "[^id]" marks of a body with a separately held list of notes, using the id as the key.
 * renumberFootnotes makes that join, and appendFootnoteDefinitions writes its result below the
 * body as Markdown definitions. stripFootnoteMarkup goes the other way and takes out both marks
 * and definition lines. Bodies and lists passed in stay unchanged; results are new values.
 */
#include "app/text/footnotes.h"

#include <QHash>
#include <QRegularExpressionMatchIterator>
#include <QSet>
#include <QStringList>

namespace ks::app {

namespace {

// Without multi-line mode "^" matches only at the start of the text, so this must be given one
// line at a time.
const QRegularExpression& definitionLinePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*\\[\\^[^\\]]+\\]:"));
    return pattern;
}

const QRegularExpression& lineBreakPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\r?\\n"));
    return pattern;
}

QSet<QString> referencedIds(const QString& body)
{
    QSet<QString> ids;
    QRegularExpressionMatchIterator it = footnoteReferencePattern().globalMatch(body);
    while (it.hasNext())
        ids.insert(it.next().captured(1));
    return ids;
}

// A Markdown definition ends at its line's end; a note written over several lines would
// otherwise lose its tail to the body text that follows the definitions.
QString definitionText(const QString& text)
{
    QString single = text;
    single.replace(lineBreakPattern(), QStringLiteral(" "));
    return single;
}

} // namespace

// Group 1 is the id, which the callers here read with captured(1). At least one character is
// needed, so "[^]" does not match.
const QRegularExpression& footnoteReferencePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[\\^([^\\]]+)\\]"));
    return pattern;
}

std::vector<NumberedFootnote> renumberFootnotes(const QString& body,
                                                const std::vector<core::Footnote>& footnotes)
{
    // Holds pointers into the caller's list, so it must not outlive this call.
    QHash<QString, const core::Footnote*> byId;
    for (const core::Footnote& footnote : footnotes)
        byId.insert(footnote.id, &footnote); // a later duplicate replaces the earlier one

    std::vector<NumberedFootnote> numbered;
    QSet<QString> seen;
    QRegularExpressionMatchIterator it = footnoteReferencePattern().globalMatch(body);
    while (it.hasNext()) {
        const QString id = it.next().captured(1);
        if (seen.contains(id))
            continue;
        // A mark without a note uses up no number: with notes a and b, "[^b] [^x] [^a] [^b]" gives
        // b 1 and a 2.
        const core::Footnote* footnote = byId.value(id);
        if (!footnote)
            continue;
        seen.insert(id);
        numbered.push_back({id, footnote->text, static_cast<int>(numbered.size()) + 1,
                            footnote->endnote});
    }
    return numbered;
}

QString appendFootnoteDefinitions(const QString& body,
                                  const std::vector<core::Footnote>& footnotes)
{
    const std::vector<NumberedFootnote> numbered = renumberFootnotes(body, footnotes);
    if (numbered.empty())
        return body;
    QString result = body;
    // Leaves a blank line before the definitions: "Text" becomes "Text", an empty line, then the
    // first note.
    if (!result.endsWith(u'\n'))
        result += u'\n';
    result += u'\n';
    for (const NumberedFootnote& note : numbered)
        result += QStringLiteral("[^%1]: %2\n").arg(note.id, definitionText(note.text));
    return result;
}

QString nextFootnoteId(const std::vector<core::Footnote>& footnotes)
{
    QSet<QString> used;
    for (const core::Footnote& footnote : footnotes)
        used.insert(footnote.id);
    // Takes the lowest free number, so gaps are filled: with fn1 and fn3 in use the result is fn2.
    for (qint64 n = 1;; ++n) {
        const QString id = QStringLiteral("fn") + QString::number(n);
        if (!used.contains(id))
            return id;
    }
}

std::vector<core::Footnote> unreferencedFootnotes(const QString& body,
                                                  const std::vector<core::Footnote>& footnotes)
{
    const QSet<QString> cited = referencedIds(body);
    std::vector<core::Footnote> result;
    for (const core::Footnote& footnote : footnotes) {
        if (!cited.contains(footnote.id))
            result.push_back(footnote);
    }
    return result;
}

QString stripFootnoteMarkup(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString& line : lines) {
        // Definition lines must go before the marks are removed, or "[^a]: note" would leave ":
        // note" behind.
        if (!definitionLinePattern().match(line).hasMatch())
            kept.append(line);
    }
    QString result = kept.join(u'\n');
    result.remove(footnoteReferencePattern());
    return result;
}

} // namespace ks::app
