/*
 * Covers the dialog that edits a language definition and the panel that lists a project's
 * languages. The dialog tests load or type values, generate words or translate, and read the
 * result from the widgets or definition(). The panel tests replace the editor and the confirmation
 * with callbacks, so creating, editing and deleting run without windows. Changes go through the
 * workspace's undo stack, and the list is rebuilt with refresh() before it is read.
 */
#include "desktop/codex/languagedialog.h"
#include "desktop/codex/languagespanel.h"

#include "codextesting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using core::LanguageDefinition;
using core::LexiconEntry;
using test::fixedId;

// The grid takes ownership of the new items. Columns beyond the given cells get no item, so a
// short list also tests how absent cells are read.
void setRow(QTableWidget* grid, int row, const QStringList& cells)
{
    for (int column = 0; column < cells.size(); ++column)
        grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
}

TEST(LanguageDialog, ReadsBackTrimmedCellsAndKeepsPhonologyAsTyped)
{
    LanguageDialog dialog;
    LanguageDefinition definition;
    definition.name = QStringLiteral("Elvish");
    definition.consonants = QStringLiteral(" l r ");
    // Above the box's maximum: 12 is cut to 8 on loading, and 8 is what definition() returns.
    definition.maxSyllables = 12;
    dialog.setDefinition(definition);
    EXPECT_EQ(dialog.maxSyllablesBox()->value(), 8);

    QTableWidget* grid = dialog.lexiconGrid();
    grid->setRowCount(4);
    setRow(grid, 0, {QStringLiteral(" mel "), QStringLiteral(" love "), QString(), QString()});
    // A row with neither word nor gloss is dropped, even though its other two cells are filled.
    setRow(grid, 1, {QString(), QString(), QStringLiteral("noun"), QStringLiteral("note")});
    // Two cells for a four-column row; the absent ones read back as empty strings.
    setRow(grid, 2, {QStringLiteral("tir"), QString()});
    setRow(grid, 3, {QString(), QStringLiteral("star")});
    dialog.nameField()->setText(QStringLiteral("  High Elvish "));
    const LanguageDefinition read = dialog.definition();
    EXPECT_EQ(read.name, QStringLiteral("High Elvish"));
    // Spaces in the phonology text are kept, unlike those in the name and the lexicon cells.
    EXPECT_EQ(read.consonants, QStringLiteral(" l r "));
    EXPECT_EQ(read.maxSyllables, 8);
    EXPECT_EQ(read.lexicon,
              (std::vector<LexiconEntry>{{QStringLiteral("mel"), QStringLiteral("love"), {}, {}},
                                         {QStringLiteral("tir"), {}, {}, {}},
                                         {{}, QStringLiteral("star"), {}, {}}}));
}

TEST(LanguageDialog, GenerationAppendsAndKeepsInvertedLimits)
{
    LanguageDialog dialog;
    std::uint64_t next = 7;
    dialog.setSeedSource([&] { return next++; });
    // The minimum is set above the maximum; generation still yields words, and both numbers come
    // back unswapped.
    dialog.minSyllablesBox()->setValue(3);
    dialog.maxSyllablesBox()->setValue(2);
    dialog.generateCountBox()->setValue(4);
    dialog.generateWords();
    // The second run adds four rows below the first four, for a total of eight.
    dialog.generateWords();
    EXPECT_EQ(dialog.lexiconGrid()->rowCount(), 8);
    QStringList first;
    QStringList second;
    for (int row = 0; row < 4; ++row) {
        first.append(dialog.lexiconGrid()->item(row, 0)->text());
        // Row + 4 is the same position in the second batch, so rows 0 to 3 are compared with 4 to
        // 7.
        second.append(dialog.lexiconGrid()->item(row + 4, 0)->text());
    }
    EXPECT_NE(first, second);
    EXPECT_EQ(dialog.definition().minSyllables, 3);
    EXPECT_EQ(dialog.definition().maxSyllables, 2);

    // Clears the current cell, so removeWord() has no row to act on and the count stays at eight.
    dialog.lexiconGrid()->setCurrentCell(-1, -1);
    dialog.removeWord();
    EXPECT_EQ(dialog.lexiconGrid()->rowCount(), 8);
    dialog.addWord();
    EXPECT_EQ(dialog.lexiconGrid()->rowCount(), 9);
}

TEST(LanguageDialog, TranslationListsWordsMissingFromTheLexicon)
{
    LanguageDialog dialog;
    LanguageDefinition definition;
    definition.lexicon = {{QStringLiteral("mel"), QStringLiteral("love"), {}, {}}};
    dialog.setDefinition(definition);
    dialog.passageEditor()->setPlainText(QStringLiteral("love and war"));
    dialog.translate();
    // Words without an entry stay in the passage as they are and are listed once more at the end.
    EXPECT_EQ(dialog.resultEditor()->toPlainText(),
              QStringLiteral("mel and war\n\n[Not in lexicon: and, war]"));
    // Index 1 reverses the direction, so the language's word "mel" gives its gloss "love".
    dialog.directionBox()->setCurrentIndex(1);
    dialog.passageEditor()->setPlainText(QStringLiteral("mel"));
    dialog.translate();
    EXPECT_EQ(dialog.resultEditor()->toPlainText(), QStringLiteral("love"));
}

// Stands in for the user: answer is what the editor returns, with an empty value for cancel, and
// confirm is the reply to the delete question. Both can be changed between calls, as the callbacks
// read them through this.
class LanguagesPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        workspace = test::makeWorkspace(std::make_unique<core::Project>());
        panel.setEditorRunner([this](const LanguageDefinition* initial) {
            // A null pointer means a new language, and it clears what an earlier edit recorded.
            seen = initial ? std::optional(*initial) : std::nullopt;
            return answer;
        });
        panel.setConfirmation([this](const QString&, const QString&) { return confirm; });
        panel.setSession(workspace.get());
    }

    // Declared before the panel, so it is destroyed after the panel that points to it.
    std::unique_ptr<app::Workspace> workspace;
    LanguagesPanel panel;
    std::optional<LanguageDefinition> answer;
    std::optional<LanguageDefinition> seen;
    bool confirm = true;
};

TEST_F(LanguagesPanelTest, NewLanguageGetsADefaultNameAndIsListed)
{
    // Page 1 is shown while the project has no languages, and page 0 once the list has an entry.
    EXPECT_EQ(panel.currentPage(), 1);
    panel.newLanguage(); // cancelled
    EXPECT_EQ(workspace->undoStack().count(), 0);

    QSignalSpy changed(&panel, &LanguagesPanel::languagesChanged);
    LanguageDialog defaults;
    // An untouched dialog's definition serves as the answer, so the checks below also pin the
    // dialog's default sounds, patterns and syllable limits.
    answer = defaults.definition();
    panel.newLanguage();
    ASSERT_EQ(changed.count(), 1);
    panel.refresh();
    ASSERT_EQ(panel.list()->count(), 1);
    EXPECT_EQ(panel.list()->item(0)->text(), QStringLiteral("New Language  —  0 words"));
    EXPECT_EQ(panel.currentPage(), 0);
    // The list item keeps the language's id as text in its user role, which leads from the row
    // back to the stored object.
    const auto* language = workspace->project()->findAs<core::Language>(
        core::ContentId::fromString(panel.list()->item(0)->data(Qt::UserRole).toString()));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->consonants(), QStringLiteral("p t k s m n l r th sh"));
    EXPECT_EQ(language->patterns(), QStringLiteral("CV CVC V"));
    EXPECT_EQ(language->minSyllables(), 1);
    EXPECT_EQ(language->maxSyllables(), 3);
}

TEST_F(LanguagesPanelTest, EditPushesOnlyRealChangesAndDeleteAsksFirst)
{
    auto language = std::make_unique<core::Language>(fixedId(1), QString());
    language->setLexicon({{QStringLiteral("mel"), QStringLiteral("love"), {}, {}}});
    // Added straight to the project and not through a command, so the undo stack is still empty
    // when the edits begin.
    workspace->project()->addObject(std::move(language));
    auto* stored = workspace->project()->findAs<core::Language>(fixedId(1));
    panel.refresh();
    EXPECT_EQ(panel.list()->item(0)->text(), QStringLiteral("(unnamed)  —  1 words"));
    // Listing a language does not select it, so there is no current id.
    EXPECT_TRUE(panel.currentId().isNull());

    // Returning the definition unchanged must not push a step; the gloss changed further down is
    // the first real edit.
    answer = stored->definition();
    panel.editLanguage(fixedId(1));
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, stored->definition());
    EXPECT_EQ(workspace->undoStack().count(), 0);

    answer->lexicon[0].gloss = QStringLiteral("friend");
    panel.editLanguage(fixedId(1));
    EXPECT_EQ(stored->lexicon()[0].gloss, QStringLiteral("friend"));
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Edit language"));

    // A null id is ignored, although confirm is still true at this point.
    panel.deleteLanguage(core::ContentId());
    confirm = false;
    panel.deleteLanguage(fixedId(1));
    // Declining the question leaves the language in place; the same call succeeds once confirm is
    // true.
    EXPECT_TRUE(workspace->project()->contains(fixedId(1)));
    confirm = true;
    panel.deleteLanguage(fixedId(1));
    EXPECT_FALSE(workspace->project()->contains(fixedId(1)));
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Remove object"));
}

} // namespace
} // namespace ks::desktop
