/*
 * Opens the task editor on one task, changes its widgets by object name, accepts it and compares
 * the task and the undo stack. The form is filled when the dialog is built, so a test prepares the
 * task first and builds a new dialog to see later changes. Accepting turns each changed field into
 * a command of its own, with the submission details sharing one, and an unchanged form leaves the
 * stack alone. Fixture data is set directly on the task, which keeps the stack empty at the start.
 */
#include "desktop/boards/taskeditordialog.h"

#include "core/document.h"
#include "core/taskboard.h"
#include "boardtesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

class TaskEditorDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        task = test::boards::addTask(workspace, QStringLiteral("Draft query"));
        id = task->id();
    }

    template <typename T>
    T* field(TaskEditorDialog& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        // ASSERT_NE needs a function returning void, so this records the failure with the widget's
        // name and still returns.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Undoes every command to read its label, newest first, then redoes them all, so the task ends
    // up as it was and later steps can build on it. For a rename followed by a priority change it
    // gives "Change task priority", "Rename task".
    QStringList undoLabels()
    {
        QStringList labels;
        core::UndoStack& stack = workspace.undoStack();
        const int count = stack.count();
        for (int i = 0; i < count; ++i) {
            labels << stack.undoText();
            stack.undo();
        }
        for (int i = 0; i < count; ++i)
            stack.redo();
        return labels;
    }

    app::Workspace workspace;
    // Borrowed from the workspace's project, which owns the task.
    core::Task* task = nullptr;
    core::ContentId id;
};

TEST_F(TaskEditorDialogTest, UntouchedFormPushesNothing)
{
    // The outer spaces would turn into a change if the form trimmed descriptions.
    task->setDescription(QStringLiteral("  spaced  "));
    task->setDueDate(QDate(2024, 5, 1));
    task->setPriority(core::TaskPriority::Urgent);
    task->setStatus(QStringLiteral("Querying"));
    task->setBoard(QStringLiteral("Submissions"));
    task->setSubmission({QStringLiteral("Agency"), core::SubmissionKind::Contest,
                         QDate(2024, 4, 2), QStringLiteral("fee")});
    TaskEditorDialog dialog(&workspace, id);
    dialog.accept();
    EXPECT_EQ(workspace.undoStack().count(), 0);
    EXPECT_EQ(field<QComboBox>(dialog, "status")->currentText(), "Querying");
    EXPECT_EQ(field<QComboBox>(dialog, "priority")->currentText(), "Urgent");
    EXPECT_EQ(field<QComboBox>(dialog, "recipientType")->currentText(), "Contest");
    EXPECT_TRUE(field<QDateEdit>(dialog, "due")->isEnabled());
}

TEST_F(TaskEditorDialogTest, OneCommandPerChangedFieldInOrder)
{
    TaskEditorDialog dialog(&workspace, id);
    field<QLineEdit>(dialog, "title")->setText(QStringLiteral(" Send query "));
    field<QComboBox>(dialog, "priority")->setCurrentIndex(2);
    dialog.accept();
    // Titles keep their outer spaces, unlike the recipient and notes of a submission.
    EXPECT_EQ(task->title(), QStringLiteral(" Send query "));
    EXPECT_EQ(task->priority(), core::TaskPriority::High);
    EXPECT_EQ(undoLabels(), (QStringList{"Change task priority", "Rename task"}));
    // One undo takes back the priority alone, which shows that the title has a separate command.
    workspace.undoStack().undo();
    EXPECT_EQ(task->priority(), core::TaskPriority::Normal);
    EXPECT_EQ(task->title(), QStringLiteral(" Send query "));
}

TEST_F(TaskEditorDialogTest, DueDateBoxControlsTheDate)
{
    {
        // The inner scope closes this dialog before a second one is built from the updated task.
        TaskEditorDialog dialog(&workspace, id);
        EXPECT_FALSE(field<QDateEdit>(dialog, "due")->isEnabled());
        field<QCheckBox>(dialog, "hasDue")->setChecked(true);
        dialog.accept();
    }
    // Ticking the box without picking a date stores today's date.
    EXPECT_EQ(task->dueDate(), QDate::currentDate());
    {
        TaskEditorDialog dialog(&workspace, id);
        // The date is changed before the box is cleared, to show that the box decides: 2030-01-01
        // is dropped and the task ends with an invalid date, meaning none.
        field<QDateEdit>(dialog, "due")->setDate(QDate(2030, 1, 1));
        field<QCheckBox>(dialog, "hasDue")->setChecked(false);
        dialog.accept();
    }
    EXPECT_FALSE(task->dueDate().isValid());
}

TEST_F(TaskEditorDialogTest, FreeStatusAndBoardBecomeColumnsAndBoards)
{
    TaskEditorDialog dialog(&workspace, id);
    field<QComboBox>(dialog, "status")->setCurrentText(QStringLiteral("Shortlisted"));
    field<QComboBox>(dialog, "board")->setCurrentText(QStringLiteral("Contests"));
    dialog.accept();
    // Neither name was set up beforehand; using them on a task is enough to make the board and its
    // column appear.
    EXPECT_TRUE(core::boardNames(*workspace.project()).contains("Contests"));
    EXPECT_TRUE(core::boardColumns(*workspace.project(), "Contests").contains("Shortlisted"));
}

TEST_F(TaskEditorDialogTest, SubmissionTrimmedAndKindAloneCounts)
{
    {
        TaskEditorDialog dialog(&workspace, id);
        // A kind with no recipient, date or notes is still a change worth storing. Index 2 is
        // Magazine.
        field<QComboBox>(dialog, "recipientType")->setCurrentIndex(2);
        dialog.accept();
    }
    EXPECT_EQ(task->submission().kind, core::SubmissionKind::Magazine);
    EXPECT_EQ(undoLabels(), QStringList{"Change submission details"});
    {
        TaskEditorDialog dialog(&workspace, id);
        // Recipient and notes lose their outer white space, line breaks included, while the
        // description keeps it.
        field<QLineEdit>(dialog, "sentTo")->setText(QStringLiteral("  Agency  "));
        field<QPlainTextEdit>(dialog, "notes")->setPlainText(QStringLiteral("\n fee \n"));
        field<QPlainTextEdit>(dialog, "details")->setPlainText(QStringLiteral(" keep "));
        dialog.accept();
    }
    EXPECT_EQ(task->submission().recipient, QStringLiteral("Agency"));
    EXPECT_EQ(task->submission().notes, QStringLiteral("fee"));
    EXPECT_EQ(task->description(), QStringLiteral(" keep "));
}

TEST_F(TaskEditorDialogTest, DeletedTargetShowsNoneAndConfirmingClearsIt)
{
    auto doc = std::make_unique<core::Document>(core::ContentId::generate(),
                                                core::DocumentKind::Prose, "Chapter One");
    const core::ContentId docId = doc->id();
    workspace.project()->addObject(std::move(doc));
    task->setTargetId(docId);
    {
        TaskEditorDialog dialog(&workspace, id);
        EXPECT_EQ(field<QComboBox>(dialog, "about")->currentText(), "Chapter One");
    }
    // The document leaves the project, but the task still holds its id.
    workspace.project()->takeObject(docId);
    TaskEditorDialog dialog(&workspace, id);
    EXPECT_EQ(field<QComboBox>(dialog, "about")->currentText(), "(none)");
    // Nothing was touched in the form, yet accepting it changes the task: "(none)" differs from
    // the stored id, so the dangling link is cleared.
    dialog.accept();
    EXPECT_TRUE(task->targetId().isNull());
}

TEST_F(TaskEditorDialogTest, UnknownIdGivesEmptyFormThatChangesNothing)
{
    TaskEditorDialog dialog(&workspace, core::ContentId::generate());
    EXPECT_TRUE(field<QLineEdit>(dialog, "title")->text().isEmpty());
    // With no task behind the form, even an edited title has nowhere to go. Accepting still closes
    // the dialog normally and pushes no command.
    field<QLineEdit>(dialog, "title")->setText(QStringLiteral("x"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(workspace.undoStack().count(), 0);
}

} // namespace
} // namespace ks::desktop
