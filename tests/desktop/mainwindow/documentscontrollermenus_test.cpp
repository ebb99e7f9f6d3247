// The context menus of the manuscript: the document tree's menu with its Visibility entry and
// the corkboard card's menu, opened the way a right click opens them and read while shown.

#include "desktop/mainwindow/mainwindow.h"

#include "app/storage/workspace.h"
#include "app/world/documenttreemodel.h"
#include "core/document.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/boards/corkboardpanel.h"
#include "desktop/codex/visibilitydialogs.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/panels.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;

// Drives a whole MainWindow on in-memory settings and checks which entries its context menus hold
// and what running one of them does. SetUp gives the project one audience and one chapter and
// installs a ready answer for the visibility dialog, so no modal window waits for a user. Each
// test emits a panel's context-menu signal inside readMenu, which collects the entry texts from
// the popup and can run an entry, and then looks at those texts, the project, the undo stack or
// the selection.
class DocumentMenusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window_ = std::make_unique<ks::desktop::MainWindow>(
            std::make_unique<ks::test::MemorySettings>());
        // Stands in for showing a dialog: the handler works the dialog's widgets directly and
        // returns its result code. A dialog of another type fails the test and counts as rejected,
        // so the action behind it ends instead of waiting.
        window_->prompts().runDialog = [](QDialog& dialog) {
            auto* visibility = dynamic_cast<ks::desktop::ObjectVisibilityDialog*>(&dialog);
            if (!visibility) {
                ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
                return int(QDialog::Rejected);
            }
            visibility->everyoneBox()->setChecked(false);
            // Index 0 is "Beta readers", the one audience SetUp defines below; the handler runs
            // only when a test opens the dialog, after that audience exists.
            visibility->audienceBoxes().at(0)->setChecked(true);
            visibility->accept();
            return visibility->result();
        };
        project().setAudiences({u"Beta readers"_s});
        chapter_ = window_->createDocument({}, ks::core::DocumentKind::Prose, u"Chapter"_s);
    }

    ks::core::Project& project() { return *window_->workspace().project(); }

    // Opens a menu and reads its entries while it is shown; then runs the entry named
    // trigger, if any, and closes it. Empty when no menu opened.
    QStringList readMenu(const std::function<void()>& open, const QString& trigger = {})
    {
        QStringList entries;
        // Armed before open(), because a menu that blocks in its own event loop would never let a
        // timer started afterwards run. The entries are filled through a reference, so the timer
        // has to fire before readMenu returns.
        QTimer::singleShot(0, [&entries, trigger] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                entries << (action->isSeparator() ? u"---"_s : action->text());
            // A second pass, so the list is complete before an entry's effects can touch the menu.
            // The text has to match exactly, including the single "…" character.
            for (QAction* action : menu->actions())
                if (!trigger.isEmpty() && action->text() == trigger)
                    action->trigger();
            menu->close();
        });
        open();
        // When open() returns without having run an event loop, as when no menu appears, the timer
        // is still pending. It has to fire here, while the list it refers to exists.
        QCoreApplication::processEvents();
        return entries;
    }

    std::unique_ptr<ks::desktop::MainWindow> window_;
    ContentId chapter_;
};

// Text the writer has just typed into the document, not yet written into it, is part of the
// copy the tree's menu makes.
TEST_F(DocumentMenusTest, DuplicateDocumentCopiesWhatWasJustTyped)
{
    window_->show();
    window_->openObject(chapter_);
    ks::desktop::DocumentEditor* editor = window_->panels().editor;
    ASSERT_EQ(editor->currentId(), chapter_);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, u"Just typed."_s);

    QTreeView* tree = window_->panels().documentsTree;
    // The tree's signal carries a position in viewport coordinates, which is what visualRect
    // gives.
    const QPoint at = tree->visualRect(window_->panels().documentModel->indexForId(chapter_)).center();
    readMenu([tree, at] { Q_EMIT tree->customContextMenuRequested(at); }, u"Duplicate Document"_s);
    const ks::core::Document* copy = nullptr;
    // The id of the copy is not known here, so it is found by its title: "Chapter" becomes
    // "Chapter (copy)".
    for (const auto& [id, object] : project().objects())
        if (const auto* document = project().findAs<ks::core::Document>(id);
            document && document->title() == u"Chapter (copy)"_s)
            copy = document;
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->body().contains(u"Just typed."_s)) << copy->body().toStdString();
    // The original has to hold the text too: the pending typing is stored in the chapter itself,
    // not just in its copy.
    EXPECT_TRUE(project().findAs<ks::core::Document>(chapter_)->body().contains(u"Just typed."_s));
}

TEST_F(DocumentMenusTest, DocumentTreeOffersVisibilityForTheClickedDocument)
{
    QTreeView* tree = window_->panels().documentsTree;
    const QModelIndex index = window_->panels().documentModel->indexForId(chapter_);
    ASSERT_TRUE(index.isValid());
    const QPoint at = tree->visualRect(index).center();
    // Running the entry opens the visibility dialog, which SetUp's handler answers by unticking
    // everyone and ticking the first audience.
    const QStringList entries = readMenu(
        [tree, at] { Q_EMIT tree->customContextMenuRequested(at); }, u"Visibility…"_s);
    EXPECT_EQ(entries,
              (QStringList{u"New Document…"_s, u"New Note…"_s, u"---"_s, u"Rename Document…"_s,
                           u"Duplicate Document"_s, u"Change Kind…"_s,
                           u"New Task for Document…"_s, u"Toggle Pin"_s, u"Visibility…"_s,
                           u"Exclude from AI"_s, u"---"_s, u"Move Up"_s, u"Move Down"_s,
                           u"Promote"_s, u"Demote"_s, u"---"_s, u"Delete Document"_s}));
    const auto* document = project().findAs<ks::core::Document>(chapter_);
    EXPECT_EQ(document->visibleTo(), std::set<QString>{u"Beta readers"_s});
    // One undo has to take back the whole choice, so the dialog's result is a single step on the
    // project's undo stack.
    window_->workspace().undoStack().undo();
    EXPECT_TRUE(document->visibleTo().empty());
}

TEST_F(DocumentMenusTest, CorkboardCardMenuMakesTheCardCurrent)
{
    ks::desktop::CorkboardPanel* corkboard = window_->panels().corkboard;
    // An empty id stands for a click that hit no card: no popup opens, and readMenu returns its
    // empty list.
    EXPECT_TRUE(readMenu([corkboard] {
                    Q_EMIT corkboard->contextMenuRequested(ContentId(), QPoint(5, 5));
                }).isEmpty());

    const QStringList entries = readMenu([this, corkboard] {
        Q_EMIT corkboard->contextMenuRequested(chapter_, QPoint(5, 5));
    });
    EXPECT_EQ(entries,
              (QStringList{u"Open"_s, u"---"_s, u"Rename Document…"_s, u"Duplicate Document"_s,
                           u"Edit Synopsis…"_s, u"Edit Status…"_s, u"Change Kind…"_s,
                           u"New Task for Document…"_s, u"Toggle Pin"_s, u"---"_s,
                           u"Delete Document"_s}));
    // Dismissed, the menu still leaves its card as the current document.
    EXPECT_EQ(window_->selection().document, chapter_);
}

} // namespace
