/*
 * Tests a search dialog that finds objects of a project by title and body and reports the chosen
 * one by its id. Text set in the search field fills the result list at once, the arrow keys and
 * Return act from that field, and the scope box narrows the kinds shown. Queries can also be saved
 * in the project under a name and applied again from a box. The fixture's three objects share the
 * word "harbor", so one query covers ranking, movement and scope.
 */
#include "desktop/frame/commandpalette.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/planning.h"
#include "core/project.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using namespace Qt::StringLiterals;
using core::ContentId;

ContentId fixedId(int n)
{
    // Pads the number with zeros to the twelve digits of the last UUID group, so 3 ends in
    // 000000000003. Known ids let a test compare the one a signal carries.
    return ContentId::fromString(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

QStringList rows(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

class CommandPaletteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        auto harbor = std::make_unique<core::Document>(fixedId(1), core::DocumentKind::Prose,
                                                       u"Harbor Lights"_s);
        // The one body text in the project, and so the one result that shows a snippet after its
        // title.
        harbor->setBody(u"The keeper climbed the tower."_s);
        project->addObject(std::move(harbor));
        project->addObject(std::make_unique<core::Document>(
            fixedId(2), core::DocumentKind::Note, u"Notes on the harbor"_s));
        auto master = std::make_unique<core::Entity>(fixedId(3), ContentId(), u"Harbor Master"_s);
        project->addObject(std::move(master));
        workspace = std::make_unique<app::Workspace>(std::move(project));
    }

    void type(CommandPalette& palette, const QString& text)
    {
        // setText replaces the whole query, and the results can be read as soon as it returns.
        palette.searchField()->setText(text);
    }

    std::unique_ptr<app::Workspace> workspace;
};

TEST_F(CommandPaletteTest, TypingSelectsTheBestResultAndReturnOpensIt)
{
    CommandPalette palette(workspace.get());
    EXPECT_EQ(palette.windowTitle(), u"Quick Open"_s);
    EXPECT_EQ(palette.resultList()->count(), 0);
    QSignalSpy chosen(&palette, &CommandPalette::objectChosen);

    type(palette, u"harbor"_s);
    // A title that begins with the query ranks first; a body snippet follows the title.
    EXPECT_EQ(rows(*palette.resultList()),
              (QStringList{u"Harbor Lights  \u2014  The keeper climbed the tower."_s,
                           u"Harbor Master"_s, u"Notes on the harbor"_s}));
    EXPECT_EQ(palette.resultList()->currentRow(), 0);

    // The key goes to the search field, not the list, so the user can open a result without moving
    // the focus.
    QTest::keyClick(palette.searchField(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<ContentId>(), fixedId(1));
    EXPECT_EQ(palette.result(), QDialog::Accepted);
    // The activation of the same double click does not choose again.
    palette.activateCurrent();
    EXPECT_EQ(chosen.count(), 1);
}

TEST_F(CommandPaletteTest, ArrowKeysMoveWithinTheListAndStopAtItsEnds)
{
    CommandPalette palette(workspace.get());
    type(palette, u"harbor"_s);
    struct Step
    {
        Qt::Key key;
        int row;
    };
    // Starts from row 0, which typing selected. The repeated Down at row 2 and Up at row 0 show
    // that movement stops at the ends and does not wrap round.
    for (const Step step : {Step{Qt::Key_Down, 1}, Step{Qt::Key_Down, 2}, Step{Qt::Key_Down, 2},
                            Step{Qt::Key_Up, 1}, Step{Qt::Key_Up, 0}, Step{Qt::Key_Up, 0}}) {
        QTest::keyClick(palette.searchField(), step.key);
        EXPECT_EQ(palette.resultList()->currentRow(), step.row);
    }
    // The arrow keys move the selection and leave the query untouched.
    EXPECT_EQ(palette.searchField()->text(), u"harbor"_s);

    type(palette, u"nothing matches this"_s);
    EXPECT_EQ(palette.resultList()->count(), 0);
    QSignalSpy chosen(&palette, &CommandPalette::objectChosen);
    // With no results there is no current row, so Return chooses nothing.
    QTest::keyClick(palette.searchField(), Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(CommandPaletteTest, ScopeFiltersTheKinds)
{
    CommandPalette palette(workspace.get());
    type(palette, u"harbor"_s);
    // Changing the scope filters again without retyping. Index 2 leaves the entity, and index 1
    // the prose document and the note.
    palette.scopeBox()->setCurrentIndex(2);
    EXPECT_EQ(rows(*palette.resultList()), QStringList{u"Harbor Master"_s});
    palette.scopeBox()->setCurrentIndex(1);
    EXPECT_EQ(palette.resultList()->count(), 2);
}

TEST_F(CommandPaletteTest, SavedSearchesAreUndoableAndFillTheField)
{
    CommandPalette palette(workspace.get());
    int asked = 0;
    // Stands in for the name dialog. It counts its calls and accepts just the trimmed "harbor";
    // the empty string it otherwise returns means cancelled.
    palette.setNamePrompt([&asked](const QString& query) {
        ++asked;
        return query == u"harbor"_s ? u"Ports"_s : QString();
    });

    type(palette, u"   "_s);
    palette.saveButton()->click();
    // A query of blanks is turned away before the name is asked for.
    EXPECT_EQ(asked, 0);

    type(palette, u"  harbor  "_s);
    palette.saveButton()->click();
    // Saving the same query twice under the same name is allowed and makes two entries.
    palette.saveButton()->click();
    EXPECT_EQ(asked, 2);
    const auto& searches = workspace->project()->savedSearches();
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[1], (core::SavedSearch{u"Ports"_s, u"harbor"_s}));
    // The box has a heading at index 0, so two saved searches make three items.
    EXPECT_EQ(palette.savedSearchBox()->count(), 3);
    EXPECT_EQ(palette.savedSearchBox()->itemText(0), u"Saved searches…"_s);

    // Each save is its own undo step, so one undo removes the second entry and keeps the first.
    workspace->undoStack().undo();
    EXPECT_EQ(workspace->project()->savedSearches().size(), 1u);

    // A cancelled name saves nothing.
    type(palette, u"keeper"_s);
    palette.saveButton()->click();
    EXPECT_EQ(workspace->project()->savedSearches().size(), 1u);

    // Fills the box again from the project, which now holds one search.
    palette.reloadSavedSearches();
    // Index 0 is the heading and leaves the query alone. Saved searches start at index 1, one
    // above their place in the project.
    palette.applySavedSearch(0);
    EXPECT_EQ(palette.searchField()->text(), u"keeper"_s);
    palette.applySavedSearch(1);
    EXPECT_EQ(palette.searchField()->text(), u"harbor"_s);
    EXPECT_EQ(palette.resultList()->count(), 3);
    // An index past the end is ignored and the query stays.
    palette.applySavedSearch(7);
    EXPECT_EQ(palette.searchField()->text(), u"harbor"_s);
}

} // namespace
} // namespace ks::desktop
