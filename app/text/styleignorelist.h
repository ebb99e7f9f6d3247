#pragma once
// What the writer chose not to see among the style findings: whole categories, and single
// words or phrases within one category. Kept as a small line-based text.

#include "app/text/stylechecker.h"

#include <QString>
#include <QStringView>

#include <set>
#include <utility>

namespace ks::app {

// Text form, one entry a line, lines separated by a line feed: a category name alone
// ignores the category; a name, a tab and a word ignores that word within the category.
// Words are kept trimmed and lower-cased; a run of white space that holds a line break
// is kept as one space, so that no entry can break the line format.
class StyleIgnoreList
{
public:
    using Entry = std::pair<StyleCategory, QString>;

    // Reads any text; lines that are not entries are dropped silently.
    static StyleIgnoreList parse(const QString& text);
    // The list as text, categories first; no line feed after the last line.
    QString toText() const;

    // Ignores one word or phrase within one category; a blank word changes nothing.
    void add(StyleCategory category, const QString& word);
    void ignoreCategory(StyleCategory category);
    void clear();
    bool isEmpty() const;

    // Whether a finding is ignored; text must be the text the finding was made in.
    bool isIgnored(const StyleIssue& issue, QStringView text) const;

    const std::set<StyleCategory>& categories() const { return categories_; }
    const std::set<Entry>& words() const { return words_; }

private:
    std::set<StyleCategory> categories_;
    std::set<Entry> words_;
};

} // namespace ks::app
