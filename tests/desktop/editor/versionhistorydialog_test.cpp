/*
 * Tests taking, comparing, restoring and deleting snapshots of a document in its history dialog.
 * The fixture holds a workspace with one prose document and replaces the dialog's prompts with
 * functions that record what was asked and answer at once, so no modal window blocks a test.
 * Snapshots live in the document, oldest first, while the dialog lists the newest on top. Changes
 * go through the workspace's undo stack, which the tests use to check that a restore is one step.
 */
#include "desktop/editor/versionhistorydialog.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "support/qtprinters.h"

#include <QLabel>
#include <QListWidget>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

namespace ks::test {
namespace {

class VersionHistoryTest : public testing::Test
{
protected:
    VersionHistoryTest()
    {
        auto owned = std::make_unique<core::Document>(core::ContentId::generate(),
                                                      core::DocumentKind::Prose, "D");
        owned->setBody(QStringLiteral("line one\nline two\n"));
        // The project takes ownership, and the raw pointer stays valid for as long as the
        // workspace member keeps the object.
        document = static_cast<core::Document*>(workspace.project()->addObject(std::move(owned)));
    }

    std::unique_ptr<desktop::VersionHistoryDialog> open()
    {
        auto dialog = std::make_unique<desktop::VersionHistoryDialog>(document, &workspace);
        desktop::PanelPrompts prompts;
        // The prompts capture the fixture, so the dialog must not outlive it.
        prompts.askLine = [this](QWidget*, const QString&, const QString&,
                                 const QString& text) -> std::optional<QString> {
            proposed = text;
            return name;
        };
        prompts.confirm = [this](QWidget*, const QString&, const QString& text) {
            question = text;
            return true;
        };
        dialog->setPrompts(prompts);
        return dialog;
    }

    app::Workspace workspace;
    core::Document* document = nullptr;
    // Without a value the naming prompt is cancelled. An empty string is an accepted prompt with
    // nothing typed, which is a different case.
    std::optional<QString> name;
    QString proposed;
    QString question;
};

TEST_F(VersionHistoryTest, EmptyHistoryAndSnapshotNaming)
{
    auto dialog = open();
    EXPECT_EQ(dialog->snapshotList()->count(), 0);
    EXPECT_EQ(dialog->summaryLabel()->text(),
              QStringLiteral("Select a snapshot to compare it with the current draft."));

    // The name is still unset, so this is a cancelled prompt: no snapshot and no undo step.
    dialog->snapshotCurrent();
    EXPECT_EQ(workspace.undoStack().count(), 0);
    name = QString();
    dialog->snapshotCurrent();
    ASSERT_EQ(document->versions().size(), 1u);
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Snapshot ")));
    // An accepted but empty name falls back to the proposed one.
    EXPECT_EQ(document->versions().front().label, proposed);
    name = QStringLiteral("   ");
    dialog->snapshotCurrent();
    // Blanks are not trimmed and do not count as empty, so they are kept as the label.
    EXPECT_EQ(document->versions().back().label, QStringLiteral("   "));
    // The new snapshot is last in versions() but first in the list, and it becomes the selected
    // row.
    EXPECT_EQ(dialog->snapshotList()->currentRow(), 0);
    EXPECT_EQ(dialog->summaryLabel()->text(),
              QStringLiteral("0 line(s) added, 0 removed since this snapshot."));
}

TEST_F(VersionHistoryTest, RestoreSnapshotsTheDraftFirstAndUndoesAsOneStep)
{
    // Set before the dialog opens, which lists it and selects it without a click. The summary and
    // restoreSelected() below rely on that selection.
    document->setVersions({{QString(), QStringLiteral("old text\n"), QDateTime::currentDateTimeUtc()}});
    auto dialog = open();
    EXPECT_TRUE(dialog->snapshotList()->item(0)->text().startsWith(QStringLiteral("(untitled)  —  ")));
    // The draft is Markdown: its two lines are the one paragraph the editor shows.
    EXPECT_EQ(dialog->summaryLabel()->text(),
              QStringLiteral("1 line(s) added, 1 removed since this snapshot."));
    dialog->restoreSelected();
    // The prompt and the safety snapshot's label use the raw empty label; "(untitled)" appears in
    // the list only.
    EXPECT_EQ(question,
              QStringLiteral("Restore \"\"? The current draft is snapshotted first, then replaced."));
    EXPECT_TRUE(dialog->wasRestored());
    EXPECT_EQ(document->body(), QStringLiteral("old text\n"));
    ASSERT_EQ(document->versions().size(), 2u);
    EXPECT_EQ(document->versions().back().label, QStringLiteral("Before restoring \"\""));
    EXPECT_EQ(document->versions().back().text, QStringLiteral("line one\nline two\n"));
    // The user role holds the index into versions(), not the row. Index 1 is the snapshot of the
    // replaced draft, now selected.
    EXPECT_EQ(dialog->snapshotList()->currentItem()->data(Qt::UserRole).toInt(), 1);

    // A single undo brings back the old body and also removes the safety snapshot.
    workspace.undoStack().undo();
    EXPECT_EQ(document->body(), QStringLiteral("line one\nline two\n"));
    EXPECT_EQ(document->versions().size(), 1u);
}

TEST_F(VersionHistoryTest, DeletingTheOnlySnapshotEmptiesTheList)
{
    document->setVersions({{QStringLiteral("v1"), QStringLiteral("x"), QDateTime::currentDateTimeUtc()}});
    auto dialog = open();
    // The confirm prompt in the fixture answers yes, so the deletion goes through.
    dialog->deleteSelected();
    EXPECT_TRUE(document->versions().empty());
    EXPECT_EQ(dialog->snapshotList()->count(), 0);
    EXPECT_TRUE(dialog->diffPane()->toPlainText().isEmpty());
}

} // namespace
} // namespace ks::test
