#pragma once
// The "New Project" dialog: name and location, blank or from a project template, one
// ".kestrine" file (the default) or a plain folder. It only collects and checks the choices
// and shows where the project will be created; createNewProject does the work on disk.

#include "app/world/projecttemplates.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace ks::desktop {

class NewProjectDialog : public QDialog
{
    Q_OBJECT

public:
    NewProjectDialog(std::vector<app::ProjectTemplateInfo> templates,
                     const QString& initialLocation, QWidget* parent = nullptr);

    // The name joined to the location (with ".kestrine" unless stored as a folder); empty
    // while either is blank.
    QString projectPath() const;
    // The chosen template's folder; empty for "Blank project".
    QString templatePath() const;
    bool isBlank() const { return templatePath().isEmpty(); }
    bool storeAsFolder() const;

    void browse();
    void updatePreview();

    QLineEdit* nameField() const { return name_; }
    QLineEdit* locationField() const { return location_; }
    QListWidget* templateList() const { return list_; }
    QCheckBox* folderOption() const { return folder_; }
    QLabel* hintLabel() const { return hint_; }
    QLabel* pathLabel() const { return path_; }
    QDialogButtonBox* buttonBox() const { return buttons_; }

private:
    std::vector<app::ProjectTemplateInfo> templates_;
    QLineEdit* name_ = nullptr;
    QLineEdit* location_ = nullptr;
    QListWidget* list_ = nullptr;
    QCheckBox* folder_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* path_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// Creates the project the dialog describes on disk: a folder or a single file, blank or
// filled from the template folder. Returns the message to show (title "New Project") when
// it fails; the caller then opens the path. Nothing here is undoable.
std::optional<QString> createNewProject(const QString& projectPath, bool storeAsFolder,
                                        const QString& templatePath);

} // namespace ks::desktop
