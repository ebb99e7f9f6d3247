/*
 * Tests the list of style findings beside an editor: what it shows, how a row leads back to the
 * text, and how findings are suppressed. The fixture connects one panel to the inherited editor
 * and to an ignore list that both test and panel can reach. Row actions are run through the real
 * context menu, found by their visible text. Edits to the text or to the ignore list from outside
 * are followed here by refresh(), while ignoring through the menu updates the list directly.
 */
#include "editortesting.h"

#include "app/text/styleignorelist.h"
#include "desktop/editor/stylepanel.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>

#include <memory>

namespace ks::test {
namespace {

class StylePanelTest : public EditorTest
{
protected:
    void showText(const QString& text)
    {
        // The text is in place before the editor is attached, so the findings can be read on
        // return without a refresh().
        show(text);
        panel.setStyleIgnoreList(&ignore);
        panel.setEditor(&editor);
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < panel.list()->count(); ++row)
            texts.append(panel.list()->item(row)->text());
        return texts;
    }

    // The texts of a row's context menu, and a way to trigger one of them.
    QStringList menuTexts(int row)
    {
        // The caller owns the returned menu, and a row without one gives null.
        std::unique_ptr<QMenu> menu(panel.createContextMenu(row));
        QStringList texts;
        if (menu) {
            for (const QAction* action : menu->actions())
                texts.append(action->text());
        }
        return texts;
    }

    void trigger(int row, const QString& text)
    {
        std::unique_ptr<QMenu> menu(panel.createContextMenu(row));
        // A fatal failure in this helper returns from the helper only, and the calling test goes
        // on.
        ASSERT_TRUE(menu);
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no action " << text.toStdString();
    }

    // Declared before the panel, so it is destroyed after the panel that holds a pointer to it.
    app::StyleIgnoreList ignore;
    desktop::StylePanel panel;
};

TEST_F(StylePanelTest, ListsFindingsJumpsToThemAndAppliesSuggestions)
{
    showText(QStringLiteral("She ran in order to win."));
    ASSERT_EQ(panel.issues().size(), 1u);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Wordiness  —  Wordy: in order to \u2192 to")});

    panel.goToIssue(0);
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("in order to"));

    trigger(0, QStringLiteral("Apply Suggestion: “to”"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("She ran to win."));
    // The list follows the text after the pause, not at once.
    panel.refresh();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("No style issues found.")});
    // The placeholder is a real list row but has no flags, so it cannot be selected. It has no
    // issue behind it either, which is why goToIssue(0) selects nothing.
    EXPECT_EQ(panel.list()->item(0)->flags(), Qt::NoItemFlags);
    panel.goToIssue(0);
    EXPECT_FALSE(editor.textCursor().hasSelection());
}

TEST_F(StylePanelTest, IgnoringWordsAndCategoriesTellsTheOwner)
{
    showText(QStringLiteral("He walked quickly and talked slowly."));
    QSignalSpy changed(&panel, &desktop::StylePanel::suppressionsChanged);
    ASSERT_EQ(panel.issues().size(), 2u);
    EXPECT_FALSE(menuTexts(0).contains(QStringLiteral("Stop ignoring style issues")));

    trigger(0, QStringLiteral("Ignore “quickly”"));
    EXPECT_EQ(changed.size(), 1);
    // The remaining finding moves up to row 0, which the next menu is opened on.
    ASSERT_EQ(panel.issues().size(), 1u);
    EXPECT_TRUE(rows().front().contains(QStringLiteral("slowly")));
    EXPECT_TRUE(menuTexts(0).contains(QStringLiteral("Stop ignoring style issues")));

    trigger(0, QStringLiteral("Ignore all Adverb issues"));
    EXPECT_EQ(changed.size(), 2);
    // This wording differs from "No style issues found." so that suppressed findings are not
    // mistaken for a clean text.
    EXPECT_EQ(rows(),
              QStringList{QStringLiteral("No visible style issues (some are ignored).")});
    EXPECT_TRUE(ignore.categories().contains(app::StyleCategory::Adverb));

    // Clearing the shared list directly bypasses the panel, and refresh() reads it again and
    // brings both adverbs back.
    ignore.clear();
    panel.refresh();
    EXPECT_EQ(panel.issues().size(), 2u);
}

TEST_F(StylePanelTest, LongSpansOfferOnlyTheCategory)
{
    QStringList words;
    // Words w0 to w44 make one 45-word sentence, reported as a single finding that spans it. Such
    // a span is too long to offer as an ignored word, so only its category can be ignored.
    for (int i = 0; i < 45; ++i)
        words.append(QStringLiteral("w%1").arg(i));
    showText(words.join(' ') + QLatin1Char('.'));
    ASSERT_EQ(panel.issues().size(), 1u);
    ASSERT_EQ(panel.issues().front().category, app::StyleCategory::Readability);
    const QStringList texts = menuTexts(0);
    EXPECT_FALSE(texts.filter(QStringLiteral("Ignore “")).size() > 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Ignore all Readability issues")));

    // Without an ignore list nothing can be ignored.
    panel.setStyleIgnoreList(nullptr);
    EXPECT_FALSE(menuTexts(0).contains(QStringLiteral("Ignore all Readability issues")));
    // A row past the end yields no menu.
    EXPECT_EQ(panel.createContextMenu(99), nullptr);
}

TEST_F(StylePanelTest, WithoutAnEditorTheListIsEmpty)
{
    // showText() was not called, so no editor is attached. The list then stays wholly empty,
    // without even the placeholder row.
    panel.refresh();
    EXPECT_EQ(panel.list()->count(), 0);
    EXPECT_EQ(desktop::StylePanel::categoryLabel(app::StyleCategory::CrutchWord),
              QStringLiteral("Filler"));
}

} // namespace
} // namespace ks::test
