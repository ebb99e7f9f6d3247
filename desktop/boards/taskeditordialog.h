#pragma once
// The editor of one existing task: its fields and its submission details. Confirming pushes
// one undoable command per changed field; cancelling changes nothing. Tasks are created by
// the views that open this dialog, never here.

#include "core/id.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class TaskEditorDialog : public QDialog
{
    Q_OBJECT

public:
    // An id that names no task gives an empty form whose confirmation changes nothing.
    TaskEditorDialog(app::Workspace* workspace, core::ContentId taskId,
                     QWidget* parent = nullptr);
    ~TaskEditorDialog() override;

private:
    void buildForm();
    void fillForm();
    void applyChanges();

    app::Workspace* workspace_;
    core::ContentId taskId_;
    QLineEdit* titleEdit_;
    QPlainTextEdit* detailsEdit_;
    QCheckBox* completedBox_;
    QComboBox* statusChooser_;
    QComboBox* boardChooser_;
    QComboBox* priorityChooser_;
    QCheckBox* hasDueBox_;
    QDateEdit* dueDateEdit_;
    QComboBox* aboutChooser_;
    QLineEdit* sentToEdit_;
    QComboBox* recipientTypeChooser_;
    QCheckBox* hasSubmittedBox_;
    QDateEdit* submittedDateEdit_;
    QPlainTextEdit* notesEdit_;
    std::vector<core::ContentId> aboutIds_;
};

} // namespace ks::desktop
