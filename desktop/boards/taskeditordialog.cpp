/*
 * Edits one task through a modal form. The constructor builds the widgets, copies the task into
 * them once, and ties acceptance to the step that writes back. That step compares the widgets with
 * the task as it then stands and pushes commands for the differences onto the workspace's undo
 * stack. The task is kept as an id and looked up separately for filling and for applying, so no
 * task pointer is held while the dialog is open. The widgets must exist before they are filled,
 * and the id list behind the About chooser must stay in step with its rows.
 */
#include "desktop/boards/taskeditordialog.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "core/project.h"
#include "core/task.h"
#include "core/taskboard.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/typeddateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <memory>

namespace ks::desktop {

namespace {

void polishForm(QFormLayout* form)
{
    ui::polishDialogLayout(form);
    ui::polishFormLayout(form);
}

// A check box followed by a date edit that it enables.
QWidget* dateRow(QCheckBox* box, QDateEdit* edit)
{
    // Created without a parent: adding the row to the form gives it one. The box and the edit,
    // made as children of the dialog, move under this row when the layout takes them.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 0);
    layout->addWidget(edit, 1);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A new check box is unticked and toggled fires only on a change, so the edit has to be
    // disabled by hand to match it at the start.
    edit->setEnabled(false);
    QObject::connect(box, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    return row;
}

// Counts two invalid dates as equal, since both mean "no date". A valid date against an invalid
// one differs, which is how setting or clearing a date is noticed.
bool sameDate(QDate a, QDate b)
{
    return (!a.isValid() && !b.isValid()) || (a.isValid() && b.isValid() && a == b);
}

// Selects the entry whose stored data, not its translated label, equals the name. In the priority
// chooser "high" gives index 2; a name that is not found gives -1 and falls back to the first
// entry.
void selectByData(QComboBox* chooser, const QString& name)
{
    const int index =
        chooser->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    chooser->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

TaskEditorDialog::TaskEditorDialog(app::Workspace* workspace, core::ContentId taskId,
                                   QWidget* parent)
    : QDialog(parent), workspace_(workspace), taskId_(taskId)
{
    buildForm();
    fillForm();
    // QDialog emits accepted from within accept(), so the changes are already pushed when exec()
    // returns to the caller.
    connect(this, &QDialog::accepted, this, [this] { applyChanges(); });
}

TaskEditorDialog::~TaskEditorDialog() = default;

// Creates the widgets in tab and display order and fills the choosers, but reads nothing from the
// task. The object names let the widgets be found from outside through findChild, so renaming one
// can break such lookups.
void TaskEditorDialog::buildForm()
{
    setWindowTitle(tr("Edit Task"));
    auto* form = new QFormLayout(this);
    polishForm(form);

    titleEdit_ = new QLineEdit(this);
    titleEdit_->setObjectName(QStringLiteral("title"));
    form->addRow(tr("Title"), titleEdit_);

    detailsEdit_ = new QPlainTextEdit(this);
    detailsEdit_->setObjectName(QStringLiteral("details"));
    detailsEdit_->setPlaceholderText(tr("Details (optional)"));
    // Tab moves on to the next field instead of putting a tab character into the text.
    detailsEdit_->setTabChangesFocus(true);
    detailsEdit_->setFixedHeight(72);
    form->addRow(tr("Details"), detailsEdit_);

    completedBox_ = new QCheckBox(tr("Completed"), this);
    completedBox_->setObjectName(QStringLiteral("completed"));
    form->addRow(QString(), completedBox_);

    statusChooser_ = new QComboBox(this);
    statusChooser_->setObjectName(QStringLiteral("status"));
    // Being editable matters for filling too: setCurrentText then shows a status that is not in
    // the list, where a fixed list would ignore it.
    statusChooser_->setEditable(true);
    // Status names are data shared with the board columns, so they stay untranslated.
    statusChooser_->addItems({QStringLiteral("To Do"), QStringLiteral("Doing"),
                              QStringLiteral("Done")});
    form->addRow(tr("Status"), statusChooser_);

    boardChooser_ = new QComboBox(this);
    boardChooser_->setObjectName(QStringLiteral("board"));
    boardChooser_->setEditable(true);
    // Without an open project the board list offers no names, but one can still be typed.
    if (workspace_ && workspace_->project())
        boardChooser_->addItems(core::boardNames(*workspace_->project()));
    form->addRow(tr("Board"), boardChooser_);

    priorityChooser_ = new QComboBox(this);
    priorityChooser_->setObjectName(QStringLiteral("priority"));
    // The label is translated while the data holds the fixed name that the core conversion
    // functions exchange, so the stored priority does not depend on the interface language.
    priorityChooser_->addItem(tr("Low"), QStringLiteral("low"));
    priorityChooser_->addItem(tr("Normal"), QStringLiteral("normal"));
    priorityChooser_->addItem(tr("High"), QStringLiteral("high"));
    priorityChooser_->addItem(tr("Urgent"), QStringLiteral("urgent"));
    form->addRow(tr("Priority"), priorityChooser_);

    hasDueBox_ = new QCheckBox(tr("Has due date"), this);
    hasDueBox_->setObjectName(QStringLiteral("hasDue"));
    dueDateEdit_ = new TypedDateEdit(this);
    dueDateEdit_->setObjectName(QStringLiteral("due"));
    form->addRow(tr("Due"), dateRow(hasDueBox_, dueDateEdit_));

    aboutChooser_ = new QComboBox(this);
    aboutChooser_->setObjectName(QStringLiteral("about"));
    aboutChooser_->addItem(tr("(none)"));
    // Row 0 stands for "no target" and is paired with a null id. From here on each row added to
    // the chooser needs one id added here, because the row number is used as the index.
    aboutIds_.push_back(core::ContentId());
    if (workspace_ && workspace_->project()) {
        const core::Project& project = *workspace_->project();
        for (const core::ContentId& id : project.ids()) {
            const QString title = app::objectTitle(project.find(id));
            // Skips the row and the id together, which keeps the two aligned. With A titled, B
            // untitled and C titled, the rows are (none), A, C and the ids null, A, C, so row 2
            // means C.
            if (title.isEmpty())
                continue;
            aboutChooser_->addItem(title);
            aboutIds_.push_back(id);
        }
    }
    form->addRow(tr("About"), aboutChooser_);

    form->addRow(new QLabel(tr("Submission (leave blank for an ordinary task)"), this));

    sentToEdit_ = new QLineEdit(this);
    sentToEdit_->setObjectName(QStringLiteral("sentTo"));
    sentToEdit_->setPlaceholderText(tr("Agent / publisher / contest name"));
    form->addRow(tr("Sent to"), sentToEdit_);

    recipientTypeChooser_ = new QComboBox(this);
    recipientTypeChooser_->setObjectName(QStringLiteral("recipientType"));
    recipientTypeChooser_->addItem(tr("Agent"), QStringLiteral("agent"));
    recipientTypeChooser_->addItem(tr("Publisher"), QStringLiteral("publisher"));
    recipientTypeChooser_->addItem(tr("Magazine"), QStringLiteral("magazine"));
    recipientTypeChooser_->addItem(tr("Contest"), QStringLiteral("contest"));
    recipientTypeChooser_->addItem(tr("Other"), QStringLiteral("other"));
    form->addRow(tr("Recipient type"), recipientTypeChooser_);

    hasSubmittedBox_ = new QCheckBox(tr("Has submitted date"), this);
    hasSubmittedBox_->setObjectName(QStringLiteral("hasSubmitted"));
    submittedDateEdit_ = new TypedDateEdit(this);
    submittedDateEdit_->setObjectName(QStringLiteral("submitted"));
    form->addRow(tr("Submitted"), dateRow(hasSubmittedBox_, submittedDateEdit_));

    notesEdit_ = new QPlainTextEdit(this);
    notesEdit_->setObjectName(QStringLiteral("notes"));
    notesEdit_->setPlaceholderText(tr("Response, terms, reading fee…"));
    notesEdit_->setFixedHeight(60);
    form->addRow(tr("Notes"), notesEdit_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK reaches applyChanges through accept() and the accepted signal; Cancel goes to reject(),
    // which never emits that signal.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TaskEditorDialog::fillForm()
{
    const core::Task* task =
        workspace_ && workspace_->project() ? workspace_->project()->findAs<core::Task>(taskId_)
                                            : nullptr;
    // Set before the early return and before any stored date, so ticking a box on a task without
    // that date starts from today.
    dueDateEdit_->setDate(QDate::currentDate());
    submittedDateEdit_->setDate(QDate::currentDate());
    if (!task)
        return;
    titleEdit_->setText(task->title());
    detailsEdit_->setPlainText(task->description());
    completedBox_->setChecked(task->isDone());
    statusChooser_->setCurrentText(task->status());
    boardChooser_->setCurrentText(task->board());
    selectByData(priorityChooser_, core::taskPriorityToString(task->priority()));
    const bool hasDue = task->dueDate().isValid();
    hasDueBox_->setChecked(hasDue);
    // Set directly as well, because setChecked emits nothing when the box already has that state.
    dueDateEdit_->setEnabled(hasDue);
    if (hasDue)
        dueDateEdit_->setDate(task->dueDate());
    aboutChooser_->setCurrentIndex(0);
    // Finds the row by id rather than by title, since two objects may share a title. A null target
    // matches the null id of row 0.
    for (std::size_t i = 0; i < aboutIds_.size(); ++i) {
        if (aboutIds_[i] == task->targetId()) {
            aboutChooser_->setCurrentIndex(int(i));
            break;
        }
    }
    const core::TaskSubmission& submission = task->submission();
    sentToEdit_->setText(submission.recipient);
    selectByData(recipientTypeChooser_, core::submissionKindToString(submission.kind));
    const bool hasSubmitted = submission.submittedOn.isValid();
    hasSubmittedBox_->setChecked(hasSubmitted);
    submittedDateEdit_->setEnabled(hasSubmitted);
    if (hasSubmitted)
        submittedDateEdit_->setDate(submission.submittedOn);
    notesEdit_->setPlainText(submission.notes);
}

// Looks the task up again, as it may have been removed while the dialog was open; then nothing is
// pushed. Each comparison reads the task at that moment, after the pushes before it, and an
// unchanged field adds no undo step.
void TaskEditorDialog::applyChanges()
{
    if (!workspace_ || !workspace_->project())
        return;
    core::Task* task = workspace_->project()->findAs<core::Task>(taskId_);
    if (!task)
        return;
    core::UndoStack& stack = workspace_->undoStack();

    const QString title = titleEdit_->text();
    if (title != task->title())
        stack.push(std::make_unique<core::SetTaskTitleCommand>(task, title));
    const QString details = detailsEdit_->toPlainText();
    if (details != task->description())
        stack.push(std::make_unique<core::SetTaskDescriptionCommand>(task, details));
    const bool done = completedBox_->isChecked();
    if (done != task->isDone())
        stack.push(std::make_unique<core::SetTaskDoneCommand>(task, done));
    const QString status = statusChooser_->currentText();
    if (status != task->status())
        stack.push(std::make_unique<core::SetTaskStatusCommand>(task, status));
    const QString board = boardChooser_->currentText();
    if (board != task->board())
        stack.push(std::make_unique<core::SetTaskBoardCommand>(task, board));
    // If the entry's data cannot be converted, the task's own priority is used, so the comparison
    // below finds no change.
    const core::TaskPriority priority =
        core::taskPriorityFromString(priorityChooser_->currentData().toString())
            .value_or(task->priority());
    if (priority != task->priority())
        stack.push(std::make_unique<core::SetTaskPriorityCommand>(task, priority));
    // An unticked box yields an invalid date whatever the disabled edit shows. For a task that had
    // a due date, this differs and pushes a command that clears it.
    const QDate due = hasDueBox_->isChecked() ? dueDateEdit_->date() : QDate();
    if (!sameDate(due, task->dueDate()))
        stack.push(std::make_unique<core::SetTaskDueDateCommand>(task, due));
    const int aboutIndex = aboutChooser_->currentIndex();
    // A chooser without a current row reports -1, which must not be used as an index. The fallback
    // front() exists because buildForm puts the null id in first.
    const core::ContentId target =
        aboutIndex >= 0 && std::size_t(aboutIndex) < aboutIds_.size() ? aboutIds_[aboutIndex]
                                                                       : aboutIds_.front();
    if (target != task->targetId())
        stack.push(std::make_unique<core::SetTaskTargetCommand>(task, target));

    // The four submission fields are gathered into one value and pushed as one command, so a
    // single undo takes back all of them together.
    core::TaskSubmission submission;
    // Trimmed, so a recipient of nothing but spaces counts as blank.
    submission.recipient = sentToEdit_->text().trimmed();
    submission.kind =
        core::submissionKindFromString(recipientTypeChooser_->currentData().toString())
            .value_or(core::SubmissionKind::Agent);
    submission.submittedOn =
        hasSubmittedBox_->isChecked() ? submittedDateEdit_->date() : QDate();
    submission.notes = notesEdit_->toPlainText().trimmed();
    const core::TaskSubmission& old = task->submission();
    // The dates go through sameDate, so two missing dates do not count as a change.
    if (submission.recipient != old.recipient || submission.kind != old.kind
        || !sameDate(submission.submittedOn, old.submittedOn) || submission.notes != old.notes)
        stack.push(std::make_unique<core::SetTaskSubmissionCommand>(task, submission));
}

} // namespace ks::desktop
