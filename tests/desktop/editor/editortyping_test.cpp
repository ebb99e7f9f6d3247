/*
 * Drives the editor through key events and menu building to check what happens around typing:
 * automatic corrections, Tab in screenplays, spelling items, the user dictionary and name
 * completion. The fixture puts up a document, sends keys to the editor and returns the resulting
 * plain text or menu texts. Tests that depend on screen geometry or a popup show the editor and
 * wait for the window first.
 */
#include "editortesting.h"

#include "support/qtprinters.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QFile>
#include <QMenu>
#include <QTest>

namespace ks::test {
namespace {

class EditorTyping : public EditorTest
{
protected:
    // Puts up a new document on every call, so text does not carry over between cases, though
    // settings such as auto-correct do. The keys arrive one by one, which lets a correction act on
    // what the previous key left.
    QString typeInto(const QString& body, const QString& keys,
                     core::DocumentKind kind = core::DocumentKind::Prose)
    {
        show(body, kind);
        editor.moveCursor(QTextCursor::End);
        QTest::keyClicks(&editor, keys);
        return editor.toPlainText();
    }

    // Starts from a menu that already has one item, so the result shows where the spelling items
    // are placed relative to it. Separators come out as "|".
    QStringList menuTexts(const QPoint& position)
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Standard"));
        editor.addSpellingActions(&menu, position);
        QStringList texts;
        for (QAction* action : menu.actions())
            texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        return texts;
    }

    QPoint wordPosition(int position)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        // In viewport coordinates, which depend on the current layout.
        return editor.cursorRect(cursor).center();
    }
};

TEST_F(EditorTyping, AutoCorrectAndSmartPunctuation)
{
    struct Case
    {
        const char* name;
        QString body;
        QString keys;
        QString expected;
    };
    const QString emDash(QChar(0x2014));
    const QString ellipsis(QChar(0x2026));
    // Corrections act once: "a--" becomes a dash, and the third hyphen then follows a dash rather
    // than a hyphen, so it stays. Stops behave alike. A typo is corrected when the character that
    // ends the word arrives, be it a space, comma or bracket.
    const std::vector<Case> cases{
        {"two hyphens", "a", "--", "a" + emDash},
        {"third hyphen stays", "a", "---", "a" + emDash + "-"},
        {"three stops", "a", "...", "a" + ellipsis},
        {"fourth stop stays", "a", "....", "a" + ellipsis + "."},
        {"typo before space", "", "taht ", "that "},
        {"typo before comma", "", "taht,", "that,"},
        {"typo before bracket", "(", "taht)", "(that)"},
        {"opening quote at start", "", "\"", QString(QChar(0x201c))},
        {"closing quote after letter", "", "a\"", "a" + QString(QChar(0x201d))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typeInto(c.body, c.keys), c.expected);
    }
}

TEST_F(EditorTyping, NothingIsCorrectedWhenOffOrInAScreenplay)
{
    editor.setAutoCorrectEnabled(false);
    EXPECT_EQ(typeInto("", "taht -- \""), QStringLiteral("taht -- \""));
    // Switched on again so that the second check depends on the document kind alone.
    editor.setAutoCorrectEnabled(true);
    EXPECT_EQ(typeInto("", "taht -- \"", core::DocumentKind::Screenplay),
              QStringLiteral("taht -- \""));
}

TEST_F(EditorTyping, TabCyclesScreenplayLines)
{
    show(QStringLiteral("the hall"), core::DocumentKind::Screenplay);
    editor.moveCursor(QTextCursor::End);
    QTest::keyClick(&editor, Qt::Key_Tab);
    const QString heading = editor.toPlainText();
    // The exact text after Tab is left open; what counts is that it changed and that Backtab
    // brings the original back.
    EXPECT_NE(heading, QStringLiteral("the hall"));
    QTest::keyClick(&editor, Qt::Key_Backtab);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("the hall"));
}

TEST_F(EditorTyping, SpellingItemsAreOfferedOnlyForMisspeltWords)
{
    show(QStringLiteral("wrolds world"));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const QStringList misspelt = menuTexts(wordPosition(1));
    // At least one suggestion plus the four closing items checked below.
    ASSERT_GE(misspelt.size(), 5);
    // "Add to Dictionary" and "Ignore" stand before the separator, so an index of at most 7 allows
    // five suggestions.
    EXPECT_LE(misspelt.indexOf(QStringLiteral("|")), 7);
    EXPECT_TRUE(misspelt.contains(QStringLiteral("worlds"))) << misspelt.join(',').toStdString();
    EXPECT_EQ(misspelt.mid(misspelt.size() - 4),
              (QStringList{"Add to Dictionary", "Ignore", "|", "Standard"}));
    // "world" starts at position 7, so 9 lies inside it, as 1 lies inside "wrolds".
    EXPECT_EQ(menuTexts(wordPosition(9)), QStringList{"Standard"});
    editor.setSpellCheckEnabled(false);
    EXPECT_EQ(menuTexts(wordPosition(1)), QStringList{"Standard"});
}

TEST_F(EditorTyping, AddToDictionaryPersistsTheWord)
{
    show(QStringLiteral("zorblax"));
    EXPECT_FALSE(editor.spellChecker().isCorrect(u"zorblax"));
    // The blanks around the word must be trimmed, as the file below holds the bare word and a line
    // end.
    editor.addWordToDictionary(QStringLiteral("  zorblax "));
    EXPECT_TRUE(editor.spellChecker().isCorrect(u"zorblax"));
    QFile file(desktop::DocumentEditor::userDictionaryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the whole file, so the dictionary must be empty before this test adds its word.
    EXPECT_EQ(file.readAll(), QByteArray("zorblax\n"));

    // This editor is never told the word, so it must find it in what the first one stored.
    desktop::DocumentEditor restarted;
    EXPECT_TRUE(restarted.spellChecker().isCorrect(u"zorblax"));
}

TEST_F(EditorTyping, EntityNamesAreKnownAfterRefresh)
{
    show(QStringLiteral("text"));
    EXPECT_FALSE(editor.spellChecker().isCorrect(u"Quellinor"));
    addEntity(QStringLiteral("Quellinor Vashtee"));
    editor.refreshEntityNames();
    // Both parts of the name are learnt as words of their own.
    EXPECT_TRUE(editor.spellChecker().isCorrect(u"Quellinor"));
    EXPECT_TRUE(editor.spellChecker().isCorrect(u"Vashtee"));
}

TEST_F(EditorTyping, TwoLettersOfANameOfferItsCompletion)
{
    // Added before show(), since this test does not call refreshEntityNames().
    addEntity(QStringLiteral("Marabel"));
    show(QString());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::keyClicks(&editor, QStringLiteral("M"));
    EXPECT_FALSE(editor.completer()->popup()->isVisible());
    QTest::keyClicks(&editor, QStringLiteral("a"));
    EXPECT_TRUE(editor.completer()->popup()->isVisible());
    // The completion replaces the typed "Ma" and must not be appended to it, which would give
    // "MaMarabel".
    editor.insertCompletion(QStringLiteral("Marabel"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Marabel"));
    editor.completer()->popup()->hide();
}

} // namespace
} // namespace ks::test
