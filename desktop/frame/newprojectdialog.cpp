/*
 * Collects the choices for a new project and then creates it on disk in a separate step. Edits to
 * the name, location, start entry or storage option all run updatePreview, which recomputes the
 * target path, explains it below the form and enables OK only while that target can be used. The
 * path and template are never cached: projectPath, templatePath and storeAsFolder read the widgets
 * when asked. createNewProject takes those three values as plain arguments, so it does not need
 * the dialog to exist, and it touches the disk through the storage functions. It repeats only the
 * check for an empty path, not the check for an existing target.
 */
#include "desktop/frame/newprojectdialog.h"

#include "app/storage/singlefile.h"
#include "app/storage/workingcopy.h"
#include "app/storage/workspace.h"
#include "desktop/frame/dialoglayout.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks::desktop {

using namespace Qt::StringLiterals;

namespace {

// Hidden entries are not counted: a folder holding only them counts as empty.
bool isEmptyFolder(const QString& path)
{
    // The System flag makes entries such as broken symbolic links count, so a folder holding one
    // is not taken for empty.
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty();
}

QLabel* quietLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Template descriptions and paths are shown as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    // The muted look comes from the palette's own placeholder colour rather than a fixed one. The
    // change is made on a copy and set on this label alone.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

} // namespace

NewProjectDialog::NewProjectDialog(std::vector<app::ProjectTemplateInfo> templates,
                                   const QString& initialLocation, QWidget* parent)
    : QDialog(parent), templates_(std::move(templates))
{
    setWindowTitle(tr("New Project"));

    name_ = new QLineEdit(this);
    name_->setPlaceholderText(tr("e.g. The Lantern Orchard"));
    location_ = new QLineEdit(initialLocation, this);
    auto* browseButton = new QPushButton(tr("Browse…"), this);

    list_ = new QListWidget(this);
    auto* blank = new QListWidgetItem(tr("Blank project"), list_);
    // An empty string in the user role marks the blank project. templatePath returns this value
    // unchanged, so an empty path means "no template" throughout, createNewProject included.
    blank->setData(Qt::UserRole, QString());
    for (const app::ProjectTemplateInfo& info : templates_) {
        // A template without a name is listed by the last part of its folder path:
        // "/templates/Novel" appears as "Novel".
        const QString label =
            info.name.isEmpty() ? QFileInfo(info.folderPath).fileName() : info.name;
        // Both values go into one arg call, which replaces the markers in a single pass. A label
        // that itself contains "%2" is therefore shown as written.
        const QString text =
            info.category.isEmpty() ? label : u"%1 \u2014 %2"_s.arg(label, info.category);
        auto* item = new QListWidgetItem(text, list_);
        // The row carries the folder path, not an index into templates_. The path is also the key
        // by which updatePreview finds the description.
        item->setData(Qt::UserRole, info.folderPath);
    }
    // Row 0 exists even when there are no templates, since the blank entry is added first, so the
    // dialog opens with a valid choice.
    list_->setCurrentRow(0);

    folder_ = new QCheckBox(
        tr("Advanced: store as a plain folder (for version control and file-level sync tools)"),
        this);
    folder_->setToolTip(tr("Off (recommended): the project is one .kestrine file you can copy, "
                           "back up, and double-click. On: the project is a folder of plain "
                           "text files, ideal under Git, Perforce, or a sync client."));
    hint_ = quietLabel(this);
    path_ = quietLabel(this);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* locationRow = new QHBoxLayout;
    locationRow->setContentsMargins(0, 0, 0, 0);
    locationRow->addWidget(location_, 1);
    locationRow->addWidget(browseButton);
    auto* form = new QFormLayout;
    ui::polishFormLayout(form);
    form->addRow(tr("Project name"), name_);
    form->addRow(tr("Location"), locationRow);

    auto* layout = new QVBoxLayout(this);
    ui::polishDialogLayout(layout);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Start from"), this));
    layout->addWidget(list_, 1);
    layout->addWidget(hint_);
    layout->addWidget(folder_);
    layout->addWidget(path_);
    layout->addWidget(buttons_);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browseButton, &QPushButton::clicked, this, &NewProjectDialog::browse);
    connect(name_, &QLineEdit::textChanged, this, &NewProjectDialog::updatePreview);
    connect(location_, &QLineEdit::textChanged, this, &NewProjectDialog::updatePreview);
    connect(list_, &QListWidget::currentRowChanged, this, &NewProjectDialog::updatePreview);
    connect(folder_, &QCheckBox::toggled, this, &NewProjectDialog::updatePreview);
    // The initial location and row were set before the signals were connected, so the first
    // preview has to be run by hand. With the name still empty it leaves OK disabled.
    updatePreview();
}

QString NewProjectDialog::projectPath() const
{
    const QString name = name_->text().trimmed();
    const QString location = location_->text().trimmed();
    if (name.isEmpty() || location.isEmpty())
        return {};
    // For the name "Orchard" in "/home/me" this gives "/home/me/Orchard.kestrine" as a single file
    // and "/home/me/Orchard" as a folder.
    return QDir(location).filePath(storeAsFolder() ? name : name + u".kestrine"_s);
}

QString NewProjectDialog::templatePath() const
{
    const QListWidgetItem* item = list_->currentItem();
    // With no current row the answer is the same as for the blank project.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool NewProjectDialog::storeAsFolder() const
{
    return folder_->isChecked();
}

void NewProjectDialog::browse()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, tr("Choose a location"), location_->text().trimmed(), QFileDialog::ShowDirsOnly);
    // Cancelling the folder dialog returns an empty string, which must not wipe the location
    // already typed. A real choice goes through setText, whose textChanged signal refreshes the
    // preview.
    if (!chosen.isEmpty())
        location_->setText(chosen);
}

void NewProjectDialog::updatePreview()
{
    const QString chosenTemplate = templatePath();
    if (chosenTemplate.isEmpty()) {
        hint_->setText(tr("An empty project — add your own chapters, codex and more."));
    } else {
        QString description;
        // The description is looked up by folder path, and the first match wins.
        for (const app::ProjectTemplateInfo& info : templates_)
            if (info.folderPath == chosenTemplate) {
                description = info.description;
                break;
            }
        hint_->setText(description.isEmpty() ? tr("Start from this template.") : description);
    }

    const QString path = projectPath();
    const QFileInfo target(path);
    // Stays false for an empty path, so a missing name or location disables OK as well.
    bool usable = false;
    if (!path.isEmpty()) {
        // An existing folder is accepted when it is empty, because creating a folder that is
        // already there succeeds. A single file must not exist at all, so that no earlier project
        // is written over.
        if (storeAsFolder())
            usable = !target.exists() || (target.isDir() && isEmptyFolder(path));
        else
            usable = !target.exists();
    }
    if (path.isEmpty())
        path_->setText(tr("Enter a name and location to continue."));
    else if (usable)
        path_->setText(tr("Will be created at: %1").arg(QDir::toNativeSeparators(path)));
    else if (storeAsFolder())
        path_->setText(tr("A folder named this already exists here and is not empty."));
    else
        path_->setText(tr("A project file named this already exists here."));
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(usable);
}

std::optional<QString> createNewProject(const QString& projectPath, bool storeAsFolder,
                                        const QString& templatePath)
{
    // Guards against a caller passing the empty path that projectPath returns for a blank field.
    // The messages use the dialog's tr because a free function has no translation context of its
    // own.
    if (projectPath.isEmpty())
        return NewProjectDialog::tr("Could not create the project.");
    const bool blank = templatePath.isEmpty();

    if (storeAsFolder) {
        // mkpath also creates missing parent folders and succeeds when the folder already exists,
        // which is what lets an empty existing folder be used.
        if (!QDir().mkpath(projectPath))
            return NewProjectDialog::tr("Could not create the project folder.");
        // The template's files become the project folder directly; no Workspace is needed to write
        // them.
        if (!blank) {
            if (!app::copyTemplateFiles(templatePath, projectPath))
                return NewProjectDialog::tr("Could not create the project from the template.");
            return std::nullopt;
        }
        app::Workspace workspace;
        // A result that tests true means failure here, the reverse of copyTemplateFiles above. The
        // saveAs call below follows the same rule.
        if (workspace.saveAsFolder(projectPath))
            return NewProjectDialog::tr("Could not create the project in that folder.");
        return std::nullopt;
    }

    if (blank) {
        app::Workspace workspace;
        if (workspace.saveAs(projectPath))
            return NewProjectDialog::tr("Could not create the project file.");
        return std::nullopt;
    }
    // Both the working folder and the finished file are derived from this one absolute path, so
    // they belong together even when the caller passed a relative one.
    const QString absolute = QFileInfo(projectPath).absoluteFilePath();
    const QString working = app::workingFolderPath(
        app::defaultWorkingCopyLayout(absolute).workingCopiesRoot, absolute);
    // A working folder left from an earlier file of this name would mix into the new one.
    if (QFileInfo::exists(working) && !QDir(working).removeRecursively())
        return NewProjectDialog::tr("Could not create the project file.");
    // The order matters: the template is first unpacked into the working folder, then that folder
    // is written out as the project file. If the copy fails, the second call is skipped and no
    // project file is written.
    if (!app::copyTemplateFiles(templatePath, working)
        || !app::writeProjectFile(working, absolute))
        return NewProjectDialog::tr("Could not create the project from the template.");
    return std::nullopt;
}

} // namespace ks::desktop
