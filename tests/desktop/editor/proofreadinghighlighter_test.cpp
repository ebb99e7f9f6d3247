/*
 * Checks which underline a proofreading highlighter puts on words that are misspelled, flagged for
 * style, or both. Each test builds a word list, a one-paragraph document and a highlighter, then
 * reads the marks back at chosen character positions.
 */
#include "desktop/editor/proofreadinghighlighter.h"

#include "app/text/spellchecker.h"
#include "app/text/styleignorelist.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace ks::test {
namespace {

// The underline style at a character of the first paragraph, from the highlighter's marks.
QTextCharFormat::UnderlineStyle markAt(const QTextDocument& document, int position)
{
    QTextCharFormat::UnderlineStyle style = QTextCharFormat::NoUnderline;
    // A syntax highlighter keeps its marks in the block's layout, not in the document's own
    // character formats. Ranges exclude their end, and where several cover the position the last
    // one wins.
    for (const auto& range : document.firstBlock().layout()->formats()) {
        if (range.start <= position && position < range.start + range.length)
            style = range.format.underlineStyle();
    }
    return style;
}

TEST(ProofreadingHighlighter, SpellingAndStyleMarks)
{
    app::WordSetSpellChecker checker;
    checker.loadWordList({QStringLiteral("the"), QStringLiteral("cat"), QStringLiteral("sat"),
                          QStringLiteral("very"), QStringLiteral("quietly"),
                          QStringLiteral("don't")});
    QTextDocument document(QStringLiteral("the cat sat zzq don't caf\u00e9"));
    desktop::ProofreadingHighlighter highlighter(&document, &checker);
    // Highlights at once, since the first pass would otherwise wait for an event loop that the
    // test does not run.
    highlighter.rehighlight();
    EXPECT_EQ(markAt(document, 0), QTextCharFormat::NoUnderline);
    EXPECT_EQ(markAt(document, 12), QTextCharFormat::SpellCheckUnderline);
    // Position 17 is inside "don't" (16 to 20), which is looked up as one word, apostrophe
    // included.
    EXPECT_EQ(markAt(document, 17), QTextCharFormat::NoUnderline);
    // "café" is checked as "caf".
    EXPECT_EQ(markAt(document, 22), QTextCharFormat::SpellCheckUnderline);
    // The marks change without another rehighlight call from the test.
    highlighter.setSpellCheckEnabled(false);
    EXPECT_EQ(markAt(document, 12), QTextCharFormat::NoUnderline);
}

TEST(ProofreadingHighlighter, StyleMarkWinsAndIgnoredFindingsVanish)
{
    app::WordSetSpellChecker checker;
    checker.loadWordList({QStringLiteral("she")});
    QTextDocument document(QStringLiteral("she walked really quickly"));
    desktop::ProofreadingHighlighter highlighter(&document, &checker);
    highlighter.rehighlight();
    // "quickly" is both unknown and an adverb finding.
    EXPECT_EQ(markAt(document, 20), QTextCharFormat::WaveUnderline);
    app::StyleIgnoreList ignore;
    ignore.ignoreCategory(app::StyleCategory::Adverb);
    highlighter.setStyleIgnoreList(&ignore);
    // With the adverb finding ignored, the spelling mark it had covered shows again, because
    // "quickly" is not in the word list.
    EXPECT_EQ(markAt(document, 20), QTextCharFormat::SpellCheckUnderline);
}

} // namespace
} // namespace ks::test
