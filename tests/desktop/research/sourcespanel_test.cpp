/*
 * Exercises a bibliography panel from its list, context menu, shortcut and tool buttons down to
 * the project and undo stack. The fixture replaces the panel's dialogs and menus with lambdas: a
 * test sets the answers, emits the list's signal or clicks a button, and everything runs
 * synchronously before the call returns. Results are read from the list lines, the logged messages
 * and menu entries, the clipboard and the workspace. Sources added by the fixture bypass the undo
 * stack, so commands counted there come from the panel itself.
 */
#include "desktop/research/sourcespanel.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "core/source.h"
#include "desktop/research/sourcedialog.h"
#include "support/tempproject.h"
#include "support/iconbuttons.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QFile>

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ks::desktop {
namespace {

// The default session is a workspace without a folder, which is enough for editing; the attachment
// test brings its own with a folder.
class SourcesPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before any signal spy, since a later test reads a ContentId out of a recorded
        // signal argument.
        core::registerIdMetaTypes();
        SourcesPanelHooks hooks;
        // Takes the place of running the dialog: it edits the fields as a user would, then reports
        // accept or cancel. With no `fillDialog` set the dialog is confirmed untouched.
        hooks.runSourceDialog = [this](SourceDialog& dialog) {
            if (fillDialog)
                fillDialog(dialog);
            return acceptDialog;
        };
        hooks.openFile = [this](QWidget*, const QString&, const QString&) { return chosenFile; };
        hooks.confirm = [this](QWidget*, const QString& title, const QString&) {
            // Just the title is logged, unlike notify below, which logs title and text. An empty
            // list therefore means that neither a question nor a notice appeared.
            messages << title;
            return answerYes;
        };
        hooks.notify = [this](QWidget*, const QString& title, const QString& text, bool) {
            messages << title + ": " + text;
        };
        hooks.runMenu = [this](QMenu& menu, const QPoint&) {
            // Cleared on each opening, so the entries describe only the latest menu, while
            // `messages` adds up over the test.
            menuEntries.clear();
            for (QAction* action : menu.actions()) {
                menuEntries << (action->isSeparator() ? QStringLiteral("-") : action->text());
                // An action is picked by its exact visible text, including the ellipsis character;
                // a text that matches nothing triggers nothing.
                if (action->text() == menuChoice)
                    action->trigger();
            }
        };
        panel.setHooks(hooks);
        panel.setSession(&workspace);
    }

    core::Source* addSource(const QString& title, std::map<QString, QString> fields = {})
    {
        auto source = std::make_unique<core::Source>(core::ContentId::generate(),
                                                     core::SourceType::Book, title);
        source->setFields(std::move(fields));
        auto* added = static_cast<core::Source*>(workspace.project()->addObject(std::move(source)));
        // The object goes straight into the project, so the list is rebuilt here; rebuilding can
        // also affect the selection, so tests select a row afterwards.
        panel.refresh();
        return added;
    }

    QListWidget* list() { return panel.findChild<QListWidget*>(); }
    int page() { return panel.findChild<QStackedWidget*>()->currentIndex(); }
    QStringList lines()
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    void select(int row) { list()->setCurrentRow(row); }
    void openMenu(const QString& choice = {})
    {
        menuChoice = choice;
        // Emitting the signal replaces a real right click. The menu hook has already run when this
        // returns, so `menuEntries` can be read at once.
        Q_EMIT list()->customContextMenuRequested(QPoint(1, 1));
    }

    // Declared before the panel, so the panel is destroyed first and does not outlive its session.
    app::Workspace workspace;
    SourcesPanel panel;
    std::function<void(SourceDialog&)> fillDialog;
    bool acceptDialog = true;
    bool answerYes = true;
    QString chosenFile;
    QString menuChoice;
    QStringList messages;
    QStringList menuEntries;
};

TEST_F(SourcesPanelTest, WithoutWorkspaceShowsEmptyStateAndDoesNothing)
{
    SourcesPanel lonely;
    lonely.setSession(nullptr);
    EXPECT_EQ(lonely.findChild<QStackedWidget*>()->currentIndex(), 1);
    int added = 0;
    SourcesPanelHooks hooks;
    // The comma expression counts the call and then returns true, so a dialog that opened would
    // also have been accepted.
    hooks.runSourceDialog = [&](SourceDialog&) { return ++added, true; };
    lonely.setHooks(hooks);
    for (QPushButton* button : lonely.findChildren<QPushButton*>())
        if (button->text() == "Add Source")
            button->click();
    EXPECT_EQ(added, 0);
}

TEST_F(SourcesPanelTest, LinesSortedWithUntitledFirstAndRestyled)
{
    addSource("Zebra Roads", {{"author", "Quill, Mara"}, {"issued", "2001"}});
    // Added second but expected in row 0, which shows that the list is sorted and not kept in
    // insertion order.
    addSource("");
    EXPECT_EQ(page(), 0);
    ASSERT_EQ(list()->count(), 2);
    EXPECT_TRUE(lines()[0].startsWith("(untitled)  —  "));
    EXPECT_EQ(lines()[1], "Zebra Roads  —  (Quill, 2001)");
    // The style at index 1 cites the author without the year, and the lines are rewritten at once.
    panel.findChild<QComboBox*>()->setCurrentIndex(1);
    EXPECT_EQ(lines()[1], "Zebra Roads  —  (Quill)");
    // Changing the style affects the display only and must not become an undo step.
    EXPECT_EQ(workspace.undoStack().count(), 0);
}

TEST_F(SourcesPanelTest, AddAndEditThroughDialog)
{
    QSignalSpy changed(&panel, &SourcesPanel::sourcesChanged);
    fillDialog = [](SourceDialog& dialog) {
        dialog.findChild<QLineEdit*>("title")->setText(" New Book ");
        dialog.findChild<QLineEdit*>("author")->setText("Quill, Mara");
    };
    openMenu("Add Source…");
    ASSERT_EQ(changed.count(), 1);
    // The list is refreshed by hand after the change signal, before its rows are read.
    panel.refresh();
    ASSERT_EQ(list()->count(), 1);
    select(0);

    fillDialog = nullptr; // confirmed unchanged
    Q_EMIT list()->itemDoubleClicked(list()->item(0));
    // Confirming without a change must neither signal nor push a command, so both counts stay at 1
    // from the add.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(workspace.undoStack().count(), 1);

    fillDialog = [](SourceDialog& dialog) {
        dialog.findChild<QLineEdit*>("issued")->setText("1999");
    };
    Q_EMIT list()->itemDoubleClicked(list()->item(0));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(workspace.undoStack().undoText(), "Edit source");
}

TEST_F(SourcesPanelTest, DeleteDuplicateAndMenuEntries)
{
    core::Source* plain = addSource("Plain");
    QSignalSpy changed(&panel, &SourcesPanel::sourcesChanged);
    // The shortcut is found as a child of the list and activated by its signal, so the test needs
    // no keyboard focus.
    auto* deleteShortcut = list()->findChild<QShortcut*>();
    Q_EMIT deleteShortcut->activated();
    // With no row selected there is nothing to delete, so no confirmation is asked.
    EXPECT_TRUE(messages.isEmpty());

    openMenu();
    EXPECT_EQ(menuEntries, QStringList{"Add Source…"});
    select(0);
    openMenu("Duplicate");
    // "Open PDF" is absent because this source has no "file" field yet.
    EXPECT_EQ(menuEntries, (QStringList{"Add Source…", "Edit…", "Copy Citation", "Duplicate",
                                        "Attach PDF…", "-", "Delete"}));
    panel.refresh();
    EXPECT_EQ(lines().size(), 2);
    EXPECT_TRUE(lines()[1].startsWith("Plain (copy)"));

    // Even an empty value makes "Open PDF" appear: the menu looks at whether the field is present,
    // not at what it holds.
    plain->setField("file", "");
    select(0);
    openMenu();
    EXPECT_TRUE(menuEntries.contains("Open PDF"));

    QSignalSpy pdf(&panel, &SourcesPanel::openSourcePdf);
    openMenu("Open PDF");
    ASSERT_EQ(pdf.count(), 1);
    EXPECT_EQ(pdf.at(0).at(0).value<core::ContentId>(), plain->id());

    // The id is copied first, because `plain` should not be relied on once its source has left the
    // project.
    const core::ContentId id = plain->id();
    answerYes = false;
    Q_EMIT deleteShortcut->activated();
    // Refusing the confirmation leaves the source in place.
    EXPECT_TRUE(workspace.project()->contains(id));
    answerYes = true;
    Q_EMIT deleteShortcut->activated();
    EXPECT_FALSE(workspace.project()->contains(id));
    // The two changes are the duplicate and the confirmed delete; opening the PDF and the refused
    // delete do not signal.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(SourcesPanelTest, BibTeXImportIsOneStep)
{
    test::TempDir dir;
    dir.write("refs.bib", "@book{a1, title={One}, author={Ash, A.}, year={2001}}\n"
                          "@article{b2, title={Two}, author={Birch, B.}, year={2002}}\n"
                          "@misc{c3, title={Three}}\n");
    dir.write("empty.bib", "nothing here");
    // The two failing imports run first, so the later undo count of 1 also shows that they pushed
    // nothing.
    chosenFile = dir.filePath("missing.bib");
    // The button is taken by position among the tool buttons, where 1 is the import; reordering
    // the toolbar would break this.
    panel.findChildren<QToolButton*>().at(1)->click();
    chosenFile = dir.filePath("empty.bib");
    panel.findChildren<QToolButton*>().at(1)->click();
    EXPECT_EQ(messages, (QStringList{"Import BibTeX: Could not open '"
                                         + QDir::toNativeSeparators(dir.filePath("missing.bib"))
                                         + "'.",
                                     "Import BibTeX: No sources were found in the file."}));
    chosenFile = dir.filePath("refs.bib");
    panel.findChildren<QToolButton*>().at(1)->click();
    EXPECT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(workspace.undoStack().undoText(), "Import 3 sources");
    EXPECT_EQ(workspace.project()->ids().size(), 3u);
    // A single undo removes the three sources together, since the import is one command.
    workspace.undoStack().undo();
    EXPECT_TRUE(workspace.project()->ids().empty());
}

TEST_F(SourcesPanelTest, AttachPdfPicksAFreeName)
{
    test::TempDir project;
    // The PDF starts outside the project folder, so attaching has to copy it into assets.
    test::TempDir outside;
    outside.write("paper.pdf", "%PDF-1.4");
    // Local to this test. The panel is switched back to the fixture's workspace below, before this
    // one is destroyed.
    app::Workspace saved(std::make_unique<core::Project>(), project.path());
    panel.setSession(&saved);
    auto source = std::make_unique<core::Source>(core::ContentId::generate(),
                                                 core::SourceType::Book, "Paper");
    core::Source* added = static_cast<core::Source*>(saved.project()->addObject(std::move(source)));
    panel.refresh();
    select(0);
    chosenFile = outside.filePath("paper.pdf");
    // The same file is attached three times. Each copy holds its name, so the next takes a number,
    // starting at (2), and the field moves to the newest copy.
    for (const char* expected : {"assets/paper.pdf", "assets/paper (2).pdf",
                                 "assets/paper (3).pdf"}) {
        openMenu("Attach PDF…");
        // An absent field is turned into an empty string, so a failed attach shows up as a plain
        // mismatch.
        EXPECT_EQ(added->field("file").value_or(QString()), QString::fromLatin1(expected));
        EXPECT_TRUE(QFile::exists(project.filePath(expected)));
    }
    // Without a project folder nothing is copied anywhere.
    panel.setSession(&workspace);
    core::Source* unsaved = addSource("Unsaved");
    select(0);
    openMenu("Attach PDF…");
    // The chosen file still exists, so it is the lack of a project folder that stops the
    // attachment and keeps the field unset.
    EXPECT_FALSE(unsaved->hasField("file"));
}

TEST_F(SourcesPanelTest, CopiesCitationAndBibliography)
{
    panel.findChildren<QToolButton*>().at(2)->click();
    // An empty project gives a notice in place of an empty bibliography.
    EXPECT_EQ(messages, QStringList{"Bibliography: There are no sources to include yet."});
    addSource("Zebra Roads", {{"author", "Quill, Mara"}, {"issued", "2001"}});
    select(0);
    openMenu("Copy Citation");
    // The text follows the style selected in the panel, here the initial one with author and year.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "(Quill, 2001)");
    panel.findChildren<QToolButton*>().at(2)->click();
    // Only the title is looked for, so the test does not depend on the exact layout of the
    // bibliography.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Zebra Roads"));
}

TEST_F(SourcesPanelTest, ButtonsShowGlyphsWithToolTips)
{
    // The entries are in toolbar order, matching positions 1 and 2 clicked by the import and
    // bibliography tests.
    test::expectIconButtons(
        panel, {{ui::Add, "Add Source — add a bibliographic source"},
                {ui::Import, "Import BibTeX… — import references from a .bib file"},
                {ui::Copy, "Copy Bibliography — copy the whole formatted bibliography"}});
}

} // namespace
} // namespace ks::desktop
