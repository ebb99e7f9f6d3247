#include "app/text/styleignorelist.h"

#include <QStringList>

namespace ks::app {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

// The stored form of an ignored word: trimmed, lower-cased, and with every run of white
// space that holds a line break turned into one space. A span that crosses a line break
// (a passive-voice finding over a whole document) could otherwise never be written back
// as one line; other white space, such as the tab of a repeated-word span, is kept.
QString ignoreKey(QStringView word)
{
    const QString text = word.trimmed().toString().toLower();
    QString key;
    key.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text[i].isSpace()) {
            key.append(text[i++]);
            continue;
        }
        const qsizetype runStart = i;
        bool breaks = false;
        while (i < text.size() && text[i].isSpace())
            breaks = isLineBreak(text[i++]) || breaks;
        if (breaks)
            key.append(u' ');
        else
            key.append(QStringView(text).sliced(runStart, i - runStart));
    }
    return key;
}

} // namespace

StyleIgnoreList StyleIgnoreList::parse(const QString& text)
{
    StyleIgnoreList list;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            if (const auto category = styleCategoryFromName(line.trimmed()))
                list.categories_.insert(*category);
            continue;
        }
        const auto category = styleCategoryFromName(QStringView(line).first(tab).trimmed());
        if (!category)
            continue;
        list.add(*category, line.sliced(tab + 1));
    }
    return list;
}

QString StyleIgnoreList::toText() const
{
    QStringList lines;
    for (StyleCategory category : categories_)
        lines.append(styleCategoryName(category));
    for (const auto& [category, word] : words_)
        lines.append(styleCategoryName(category) + u'\t' + word);
    return lines.join(u'\n');
}

void StyleIgnoreList::add(StyleCategory category, const QString& word)
{
    QString key = ignoreKey(word);
    if (!key.isEmpty())
        words_.emplace(category, std::move(key));
}

void StyleIgnoreList::ignoreCategory(StyleCategory category)
{
    categories_.insert(category);
}

void StyleIgnoreList::clear()
{
    categories_.clear();
    words_.clear();
}

bool StyleIgnoreList::isEmpty() const
{
    return categories_.empty() && words_.empty();
}

bool StyleIgnoreList::isIgnored(const StyleIssue& issue, QStringView text) const
{
    if (categories_.contains(issue.category))
        return true;
    QStringView span;
    if (issue.start >= 0 && issue.start < text.size()) {
        const qsizetype length = std::clamp<qint64>(issue.length, 0, text.size() - issue.start);
        span = text.sliced(issue.start, length);
    }
    return words_.contains({issue.category, ignoreKey(span)});
}

} // namespace ks::app
