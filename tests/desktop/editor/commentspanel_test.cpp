/*
 * Exercises the comments panel with its dialogs replaced by lambdas, so no window waits for a
 * person. The lambdas hand back what the fixture's fields say and record what the panel asked,
 * offered or reported. Comments a test puts straight into the project appear only after refresh(),
 * while those made or deleted through the panel go over the undo stack and show at once. The tree
 * has three levels: a group for the commented object, its threads, and their replies.
 */
#include "desktop/editor/commentspanel.h"

#include "app/storage/workspace.h"
#include "core/comment.h"
#include "core/document.h"
#include "core/project.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ks::test {
namespace {

class CommentsPanelTest : public testing::Test
{
protected:
    CommentsPanelTest()
    {
        chapter = addDocument(QStringLiteral("Chapter"));
        desktop::PanelPrompts prompts;
        // Returns whatever the test last put in answer; an empty optional stands for a cancelled
        // dialog.
        prompts.askText = [this](QWidget*, const QString& title, const QString&,
                                 const QString&) -> std::optional<QString> {
            asked.append(title);
            return answer;
        };
        // Takes the first item every time and keeps the list, so a test can inspect the labels
        // offered.
        prompts.chooseItem = [this](QWidget*, const QString&, const QString&,
                                    const QStringList& items) -> std::optional<int> {
            offered = items;
            return 0;
        };
        // Agrees every time; the counter shows how often the panel asked.
        prompts.confirm = [this](QWidget*, const QString&, const QString&) {
            ++confirmations;
            return true;
        };
        prompts.inform = [this](QWidget*, const QString&, const QString& text) {
            informed = text;
        };
        panel.setPrompts(prompts);
        panel.setSession(&workspace);
    }

    core::ContentId addDocument(const QString& title)
    {
        auto document = std::make_unique<core::Document>(core::ContentId::generate(),
                                                         core::DocumentKind::Prose, title);
        const core::ContentId id = document->id();
        workspace.project()->addObject(std::move(document));
        return id;
    }

    // Bypasses the panel and the undo stack, so the stack still counts 0 afterwards. A null parent
    // makes the comment the root of a thread. The minute sets the time after 09:00, which gives
    // replies a definite order; it must be 0 to 59 for a valid time.
    core::ContentId addComment(const core::ContentId& target, const QString& body,
                               const core::ContentId& parent = {}, int minute = 0)
    {
        auto comment = std::make_unique<core::Comment>(
            core::ContentId::generate(), target, QStringLiteral("Ann"), body,
            QDateTime(QDate(2026, 1, 1), QTime(9, minute), Qt::UTC));
        comment->setParentId(parent);
        const core::ContentId id = comment->id();
        workspace.project()->addObject(std::move(comment));
        return id;
    }

    // Null once the comment has left the project, which is how the deletion test sees that it is
    // gone.
    core::Comment* comment(const core::ContentId& id)
    {
        return workspace.project()->findAs<core::Comment>(id);
    }

    // Looked up on each call, since a change may rebuild the tree and leave an older item pointer
    // dangling. Null while the tree is empty.
    QTreeWidgetItem* group() { return panel.tree()->topLevelItem(0); }

    app::Workspace workspace;
    desktop::CommentsPanel panel;
    core::ContentId chapter;
    std::optional<QString> answer;
    QStringList asked;
    QStringList offered;
    QString informed;
    int confirmations = 0;
};

TEST_F(CommentsPanelTest, AddsOnTheCurrentDocumentOnlyWithRealText)
{
    EXPECT_TRUE(panel.isShowingEmptyState());
    panel.setCurrentDocument(chapter);
    QSignalSpy changed(&panel, &desktop::CommentsPanel::commentsChanged);
    // Line breaks alone count as no text, and the reset below plays a cancelled dialog. Neither
    // may leave an undo step.
    answer = QStringLiteral("\n\n\n");
    panel.addComment();
    answer.reset();
    panel.addComment();
    EXPECT_EQ(workspace.undoStack().count(), 0);

    answer = QStringLiteral("  Check the date  ");
    panel.addComment();
    EXPECT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(panel.isShowingEmptyState());
    ASSERT_EQ(panel.tree()->topLevelItemCount(), 1);
    EXPECT_EQ(group()->text(0), QStringLiteral("Chapter  (1 open)"));
    const QString text = group()->child(0)->text(0);
    // The label trims the body; the tooltip checked next keeps its spaces. Only the label's end is
    // compared, because author and time come before it.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" — Check the date"))) << text.toStdString();
    EXPECT_EQ(group()->child(0)->toolTip(0), QStringLiteral("  Check the date  "));
}

TEST_F(CommentsPanelTest, LongFirstLineIsCutAndRepliesAreFlat)
{
    const core::ContentId root = addComment(chapter, QString(150, QLatin1Char('x')) + "\nmore");
    const core::ContentId reply = addComment(chapter, QStringLiteral("r1"), root, 1);
    // Answers the reply, not the root, yet must be listed directly under the root: hence two
    // children there.
    addComment(chapter, QStringLiteral("r2"), reply, 2);
    panel.refresh();
    QTreeWidgetItem* thread = group()->child(0);
    // Only the first line is shown, so "more" is absent, and of its 150 letters at least 99 remain
    // before the ellipsis.
    EXPECT_TRUE(thread->text(0).endsWith(QString(99, QLatin1Char('x')) + QChar(0x2026)));
    EXPECT_EQ(thread->childCount(), 2);
    EXPECT_EQ(group()->text(0), QStringLiteral("Chapter  (3 open)"));

    panel.setResolved(root, true);
    // Resolving the root takes away one of the three; its replies still count as open.
    EXPECT_EQ(group()->text(0), QStringLiteral("Chapter  (2 open)"));
    // The thread stays listed although resolved ones are not asked for, as it has two open
    // replies.
    EXPECT_TRUE(group()->child(0)->text(0).startsWith(QStringLiteral("[resolved] Ann")));
}

TEST_F(CommentsPanelTest, DeletingAThreadIsOneStepAndALeafReplyItsOwn)
{
    const core::ContentId root = addComment(chapter, QStringLiteral("root"));
    const core::ContentId a = addComment(chapter, QStringLiteral("a"), root, 1);
    const core::ContentId b = addComment(chapter, QStringLiteral("b"), root, 2);
    // Nested below a, so the root's thread is two levels deep in the data when it is deleted.
    addComment(chapter, QStringLiteral("c"), a, 3);
    panel.refresh();

    panel.deleteComment(b);
    EXPECT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(comment(b), nullptr);
    panel.deleteComment(root);
    // One question for each deletion, not for each comment removed: the leaf b, then the whole
    // thread.
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(workspace.undoStack().count(), 2);
    EXPECT_EQ(comment(root), nullptr);
    EXPECT_EQ(comment(a), nullptr);
    EXPECT_TRUE(panel.isShowingEmptyState());
    // One undo restores the root with its reply; b went in the earlier step and is not touched.
    workspace.undoStack().undo();
    EXPECT_NE(comment(root), nullptr);
    EXPECT_NE(comment(a), nullptr);
}

TEST_F(CommentsPanelTest, ResolvedThreadsHideUnlessAsked)
{
    const core::ContentId root = addComment(chapter, QStringLiteral("root"));
    comment(root)->setResolved(true);
    // Its target id belongs to nothing in the project. Such a comment is still listed, under a
    // group named for a deleted object.
    addComment(core::ContentId::generate(), QStringLiteral("stale"));
    panel.refresh();
    ASSERT_EQ(panel.tree()->topLevelItemCount(), 1);
    EXPECT_EQ(group()->text(0), QStringLiteral("(deleted object)  (1 open)"));
    // Ticking the box rebuilds the tree by itself, so no refresh() follows.
    panel.showResolvedBox()->setChecked(true);
    EXPECT_EQ(panel.tree()->topLevelItemCount(), 2);
}

TEST_F(CommentsPanelTest, ContextMenuOffersWhatTheItemAllows)
{
    addComment(chapter, QStringLiteral("root"));
    panel.refresh();
    // Builds a fresh menu for the tree's current item and leaves out separators, so the lists
    // below compare actions alone.
    auto texts = [this] {
        std::unique_ptr<QMenu> menu(panel.createContextMenu());
        QStringList list;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                list.append(action->text());
        }
        return list;
    };
    panel.tree()->setCurrentItem(group());
    EXPECT_EQ(texts(), (QStringList{"Add Comment…", "Open Object"}));
    panel.tree()->setCurrentItem(group()->child(0));
    EXPECT_EQ(texts(), (QStringList{"Add Comment…", "Reply…", "Edit…", "Resolve", "Delete",
                                    "Open Object"}));
    QSignalSpy activated(&panel, &desktop::CommentsPanel::objectActivated);
    // Emitted directly, so the panel needs neither to be shown nor to have its rows laid out for a
    // mouse position.
    Q_EMIT panel.tree()->itemDoubleClicked(group()->child(0), 0);
    ASSERT_EQ(activated.size(), 1);
    // Activating a comment reports the object it is about, not the comment's own id.
    EXPECT_EQ(activated.at(0).at(0).value<core::ContentId>(), chapter);
}

TEST_F(CommentsPanelTest, ChooserMakesLabelsUniqueOrExplainsWhyNot)
{
    // No current document is set in this test, so the panel has to offer a choice, here between
    // two documents of the same title.
    addDocument(QStringLiteral("Chapter"));
    answer = QStringLiteral("note");
    panel.addComment();
    EXPECT_EQ(offered.size(), 2);
    EXPECT_NE(offered.at(0), offered.at(1));
    EXPECT_EQ(workspace.undoStack().count(), 1);

    // Holds nothing but an untitled document, which is not offered, so the panel explains instead
    // of opening an empty chooser.
    app::Workspace untitled;
    untitled.project()->addObject(std::make_unique<core::Document>(
        core::ContentId::generate(), core::DocumentKind::Prose, QString()));
    panel.setSession(&untitled);
    panel.addComment();
    EXPECT_EQ(informed, QStringLiteral("There are no documents or entities to comment on yet."));
    // The local workspace is destroyed before the fixture's panel, so the panel must let go of it
    // first.
    panel.setSession(nullptr);
}

} // namespace
} // namespace ks::test
