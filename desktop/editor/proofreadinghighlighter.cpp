#include "desktop/editor/proofreadinghighlighter.h"

#include "app/frame/theme.h"
#include "app/text/spellchecker.h"
#include "app/text/styleignorelist.h"

#include <QColor>
#include <QTextCharFormat>

namespace ks::desktop {

namespace {

QColor ownCategoryColor(ks::app::StyleCategory category)
{
    using ks::app::StyleCategory;
    switch (category) {
    case StyleCategory::Readability: return QColor(Qt::darkCyan);
    case StyleCategory::Passive: return QColor(Qt::blue);
    case StyleCategory::CrutchWord: return QColor(Qt::darkYellow);
    case StyleCategory::Repetition: return QColor(Qt::magenta);
    case StyleCategory::Wordiness: return QColor(Qt::darkGreen);
    case StyleCategory::Adverb: return QColor(Qt::darkMagenta);
    case StyleCategory::Cliche: return QColor(Qt::darkRed);
    }
    return QColor(Qt::gray);
}

} // namespace

// The standard colours read well on a light page; on a dark one the dark blues and reds all
// but vanish, so they are lightened there until the mark can be seen.
QColor styleCategoryColor(ks::app::StyleCategory category, const QColor& page)
{
    return ks::app::readableAgainst(ownCategoryColor(category), page,
                                    ks::app::visibleMarkContrast);
}

QColor misspeltWordColor(const QColor& page)
{
    return ks::app::readableAgainst(QColor(Qt::red), page, ks::app::visibleMarkContrast);
}

ProofreadingHighlighter::ProofreadingHighlighter(QTextDocument* document,
                                                 const ks::app::SpellChecker* spellChecker)
    : QSyntaxHighlighter(document)
    , spellChecker_(spellChecker)
    , rules_(ks::app::defaultStyleRules())
{
}

ProofreadingHighlighter::~ProofreadingHighlighter() = default;

void ProofreadingHighlighter::setSpellCheckEnabled(bool enabled)
{
    if (enabled == spellCheckEnabled_)
        return;
    spellCheckEnabled_ = enabled;
    rehighlight();
}

void ProofreadingHighlighter::setStyleIgnoreList(const ks::app::StyleIgnoreList* ignoreList)
{
    ignoreList_ = ignoreList;
    rehighlight();
}

void ProofreadingHighlighter::setPageColor(const QColor& page)
{
    if (page == page_)
        return;
    page_ = page;
    rehighlight();
}

void ProofreadingHighlighter::highlightBlock(const QString& text)
{
    if (spellCheckEnabled_ && spellChecker_ != nullptr) {
        QTextCharFormat misspelt;
        misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        misspelt.setUnderlineColor(misspeltWordColor(page_));
        auto matches = ks::app::spellingWordPattern().globalMatch(text);
        while (matches.hasNext()) {
            const auto match = matches.next();
            if (!spellChecker_->isCorrect(match.capturedView()))
                setFormat(int(match.capturedStart()), int(match.capturedLength()), misspelt);
        }
    }
    for (const auto& issue : ks::app::checkStyle(rules_, text)) {
        if (ignoreList_ != nullptr && ignoreList_->isIgnored(issue, text))
            continue;
        QTextCharFormat mark;
        mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.setUnderlineColor(styleCategoryColor(issue.category, page_));
        setFormat(int(issue.start), int(issue.length), mark);
    }
}

} // namespace ks::desktop
