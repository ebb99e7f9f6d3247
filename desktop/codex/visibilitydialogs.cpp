/*
 * Loads audiences, tags or visibility into widgets when a dialog is built and compares the widgets
 * with the stored value when accept runs. The two list dialogs share a form and row helpers: their
 * rows are the working copy, and new names come in through prompt_. The visibility dialog uses
 * checkboxes instead, pairing each box with the name at the same index. Cancel goes to reject,
 * which bypasses the comparison and the command.
 */
#include "desktop/codex/visibilitydialogs.h"

#include "app/storage/workspace.h"
#include "app/text/entitymerge.h"
#include "core/contentobject.h"
#include "core/objectcommands.h"
#include "core/planning.h"
#include "core/project.h"
#include "desktop/frame/modalprompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

namespace ks::desktop {

namespace {

// The form both list dialogs share: a label, the list with "Add…" and "Remove" beside it,
// and OK and Cancel. Returns the list.
QListWidget* buildListForm(QDialog* dialog, const QString& text, const QString& addText,
                           const QString& removeText, const std::function<void()>& add,
                           const std::function<void()>& remove)
{
    auto* layout = new QVBoxLayout(dialog);
    auto* label = plainLabel(text);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* middle = new QHBoxLayout;
    auto* list = new QListWidget;
    middle->addWidget(list, 1);
    auto* buttons = new QVBoxLayout;
    auto* addButton = new QPushButton(addText);
    auto* removeButton = new QPushButton(removeText);
    // The dialog is the context object, so the connections end with it. The callbacks run on a
    // click, by which time the caller has stored the returned list.
    QObject::connect(addButton, &QPushButton::clicked, dialog, add);
    QObject::connect(removeButton, &QPushButton::clicked, dialog, remove);
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    middle->addLayout(buttons);
    layout->addLayout(middle, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accept is virtual, so OK reaches the override of the dialog being built and its command
    // push.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(box);
    return list;
}

QStringList rowTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Appends the trimmed answer unless it is empty or already listed (exact comparison).
void appendUnique(QListWidget* list, const std::optional<QString>& answer)
{
    if (!answer)
        return;
    // Trimming comes before both tests: with a row "Scholars", the answer " Scholars " is dropped,
    // while "scholars" is added as a second entry.
    const QString text = answer->trimmed();
    if (text.isEmpty() || rowTexts(list).contains(text))
        return;
    list->addItem(text);
}

void removeCurrent(QListWidget* list)
{
    const int row = list->currentRow();
    // takeItem detaches the row and hands its ownership to the caller, hence the delete. Without a
    // current row the index is -1 and nothing happens.
    if (row >= 0)
        delete list->takeItem(row);
}

} // namespace

ManageAudiencesDialog::ManageAudiencesDialog(app::Workspace* workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace)
{
    // The default prompt asks for a free line and ignores the suggestions, which addAudience
    // leaves empty anyway.
    prompt_ = [this](const QString& title, const QString& label, const QStringList&) {
        return askTextLine(this, title, label);
    };
    setWindowTitle(tr("Manage Audiences"));
    resize(360, 320);
    list_ = buildListForm(this,
                          tr("Audiences are the readerships you can hide or show content for."),
                          tr("Add…"), tr("Remove"), [this] { addAudience(); },
                          [this] { removeSelected(); });
    for (const QString& audience : workspace_->project()->audiences())
        list_->addItem(audience);
}

ManageAudiencesDialog::~ManageAudiencesDialog() = default;

void ManageAudiencesDialog::addAudience()
{
    // Calling an empty std::function throws, so an empty prompt makes this do nothing.
    if (prompt_)
        appendUnique(list_, prompt_(tr("Add Audience"), tr("Name:"), {}));
}

void ManageAudiencesDialog::removeSelected()
{
    removeCurrent(list_);
}

void ManageAudiencesDialog::accept()
{
    const QStringList texts = rowTexts(list_);
    std::vector<QString> audiences(texts.begin(), texts.end());
    core::Project* project = workspace_->project();
    // Vectors compare in order, so removing the first of A, B and adding it again gives B, A and
    // counts as a change.
    if (audiences != project->audiences()) {
        workspace_->undoStack().push(
            std::make_unique<core::SetAudiencesCommand>(project, std::move(audiences)));
    }
    QDialog::accept();
}

ObjectTagsDialog::ObjectTagsDialog(core::ContentObject* object, app::Workspace* workspace,
                                   QWidget* parent)
    : QDialog(parent), object_(object), workspace_(workspace)
{
    prompt_ = [this](const QString& title, const QString& label, const QStringList& items) {
        return askItem(this, title, label, items, 0, true);
    };
    setWindowTitle(tr("Tags"));
    resize(320, 300);
    list_ = buildListForm(this, tr("Free-form labels for organizing and filtering this item."),
                          tr("Add…"), tr("Remove"), [this] { addTag(); },
                          [this] { removeSelected(); });
    for (const QString& tag : object_->tags())
        list_->addItem(tag);
}

ObjectTagsDialog::~ObjectTagsDialog() = default;

void ObjectTagsDialog::addTag()
{
    if (!prompt_)
        return;
    // Collected afresh for each prompt, from the project and the libraries.
    const QStringList suggestions =
        app::collectTags(*workspace_->project(), workspace_->libraries());
    appendUnique(list_, prompt_(tr("Add Tag"), tr("Tag:"), suggestions));
}

void ObjectTagsDialog::removeSelected()
{
    removeCurrent(list_);
}

void ObjectTagsDialog::accept()
{
    const QStringList texts = rowTexts(list_);
    // A set drops the row order, so removing a tag and adding it again compares equal and pushes
    // nothing, unlike the ordered audiences.
    std::set<QString> tags(texts.begin(), texts.end());
    if (tags != object_->tags()) {
        workspace_->undoStack().push(
            std::make_unique<core::SetObjectTagsCommand>(object_, std::move(tags)));
    }
    QDialog::accept();
}

ObjectVisibilityDialog::ObjectVisibilityDialog(core::ContentObject* object,
                                               app::Workspace* workspace, QWidget* parent)
    : QDialog(parent), object_(object), workspace_(workspace)
{
    setWindowTitle(tr("Visibility"));
    // audiences_ and boxes_ must end up in step, index i meaning the same audience in both; accept
    // depends on that.
    for (const QString& audience : workspace_->project()->audiences())
        audiences_.append(audience);
    auto* layout = new QVBoxLayout(this);
    if (audiences_.isEmpty()) {
        auto* notice = new QLabel(tr("No audiences are defined yet. Use File ▸ Manage "
                                     "Audiences… to create some, then you can restrict this "
                                     "item to them."));
        notice->setWordWrap(true);
        layout->addWidget(notice);
    }
    everyone_ = new QCheckBox(tr("Visible to everyone"));
    // An empty visibleTo set stands for no restriction.
    everyone_->setChecked(object_->visibleTo().empty());
    layout->addWidget(everyone_);
    layout->addWidget(new QLabel(tr("Or make it visible only to:")));
    for (const QString& audience : audiences_) {
        auto* box = new QCheckBox(audience);
        box->setChecked(object_->visibleTo().contains(audience));
        boxes_.push_back(box);
        layout->addWidget(box);
    }
    // An audience removed from the project still restricts the item: it is not "everyone".
    // It stays chosen, under its name, until the writer unticks it.
    for (const QString& audience : object_->visibleTo()) {
        if (audiences_.contains(audience))
            continue;
        auto* box = new QCheckBox(tr("%1 (no longer an audience)").arg(audience));
        box->setChecked(true);
        // The plain name is stored because the box's label carries extra wording. With project
        // audiences A, B and an object visible to B, C, the boxes are A unticked, B ticked and C
        // ticked; pressing OK unchanged rebuilds the set B, C and pushes nothing.
        audiences_.append(audience);
        boxes_.push_back(box);
        layout->addWidget(box);
    }
    connect(everyone_, &QCheckBox::toggled, this, [this] { updateAudienceBoxes(); });
    // The initial tick was set before the connection existed, so the boxes need this first call to
    // match it.
    updateAudienceBoxes();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ObjectVisibilityDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ObjectVisibilityDialog::reject);
    layout->addWidget(buttons);
}

ObjectVisibilityDialog::~ObjectVisibilityDialog() = default;

void ObjectVisibilityDialog::updateAudienceBoxes()
{
    // Disabling keeps the ticks, so switching "everyone" on and off again brings the earlier
    // choice back.
    for (QCheckBox* box : boxes_)
        box->setEnabled(!everyone_->isChecked());
}

void ObjectVisibilityDialog::accept()
{
    std::set<QString> chosen;
    // With "everyone" ticked the set stays empty, whatever the disabled boxes still hold.
    if (!everyone_->isChecked()) {
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            if (boxes_[i]->isChecked())
                chosen.insert(audiences_.at(static_cast<qsizetype>(i)));
        }
    }
    if (chosen != object_->visibleTo()) {
        workspace_->undoStack().push(
            std::make_unique<core::SetObjectVisibilityCommand>(object_, std::move(chosen)));
    }
    QDialog::accept();
}

} // namespace ks::desktop
