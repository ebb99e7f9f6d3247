/*
 * Lists the project's timelines in sorted order and turns confirmed renames and deletions into
 * undo commands. The constructor builds the widgets and the default prompts, then fills the list.
 * refresh() rebuilds list_ and rowIds_ together, since rowIds_ is what turns a row number back
 * into a timeline id. currentTimeline() resolves the selected row that way for both edit methods,
 * and each of them pushes its command first and calls refresh() after it.
 */
#include "desktop/timeline/managetimelinesdialog.h"

#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/modalprompts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace ks::desktop {

bool timelineTitleLess(const core::Timeline& a, const core::Timeline& b)
{
    const int order = QString::localeAwareCompare(a.title(), b.title());
    // Zero is not an answer yet: two timelines both titled "Main" fall through to their id texts,
    // so their rows do not swap between refreshes.
    if (order != 0)
        return order < 0;
    return a.id().toString() < b.id().toString();
}

ManageTimelinesDialog::ManageTimelinesDialog(app::Workspace* workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace)
{
    setWindowTitle(tr("Manage Timelines"));
    resize(420, 320);
    renamePrompt_ = [this](const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, tr("Rename Timeline"), tr("Title:"),
                                                   QLineEdit::Normal, current, &ok);
        // getText returns an empty string on cancel too, so only ok tells a cancelled prompt from
        // a confirmed empty title.
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    confirm_ = [this](const QString& question) {
        return askQuestion(this, tr("Delete Timeline"), question,
                           QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };

    auto* intro = new QLabel(
        tr("Rename or delete a timeline. Create one from the Timeline dock (\"+ Timeline\")."),
        this);
    intro->setWordWrap(true);
    list_ = new QListWidget(this);
    auto* rename = new QPushButton(tr("Rename…"), this);
    auto* remove = new QPushButton(tr("Delete"), this);
    // Push buttons in a dialog are auto-default, so without this Enter could start a rename or a
    // deletion.
    rename->setAutoDefault(false);
    remove->setAutoDefault(false);
    connect(rename, &QPushButton::clicked, this, &ManageTimelinesDialog::renameCurrent);
    connect(remove, &QPushButton::clicked, this, &ManageTimelinesDialog::deleteCurrent);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(rename);
    buttonColumn->addWidget(remove);
    buttonColumn->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    row->addLayout(buttonColumn);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role and so arrives as rejected. The dialog's result therefore says
    // nothing about whether edits were made.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);
    refresh();
}

ManageTimelinesDialog::~ManageTimelinesDialog() = default;

void ManageTimelinesDialog::refresh()
{
    // Read before clear(), which resets the current row. The row number is kept, not the id: after
    // deleting row 2 of five, the timeline that moves up into row 2 is selected; after deleting
    // the last row, the number is out of range and row 0 is taken.
    const int remembered = list_->currentRow();
    list_->clear();
    rowIds_.clear();
    std::vector<const core::Timeline*> timelines;
    const core::Project& project = *workspace_->project();
    for (const core::ContentId& id : project.ids()) {
        if (const auto* timeline = project.findAs<core::Timeline>(id))
            timelines.push_back(timeline);
    }
    std::sort(timelines.begin(), timelines.end(),
              [](const core::Timeline* a, const core::Timeline* b) {
                  return timelineTitleLess(*a, *b);
              });
    for (const core::Timeline* timeline : timelines) {
        list_->addItem(timeline->title().isEmpty() ? tr("(untitled)") : timeline->title());
        // Filled in the same pass as the list, so that rowIds_[n] is the timeline shown in row n.
        rowIds_.push_back(timeline->id());
    }
    if (remembered >= 0 && remembered < list_->count())
        list_->setCurrentRow(remembered);
    else if (list_->count() > 0)
        list_->setCurrentRow(0);
}

core::Timeline* ManageTimelinesDialog::currentTimeline() const
{
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(rowIds_.size()))
        return nullptr;
    // Looked up by id at every call, so the dialog holds no timeline pointer between edits.
    // Callers must check for null, which also stands for no current row.
    return workspace_->project()->findAs<core::Timeline>(rowIds_[static_cast<std::size_t>(row)]);
}

void ManageTimelinesDialog::renameCurrent()
{
    core::Timeline* timeline = currentTimeline();
    if (!timeline || !renamePrompt_)
        return;
    // The prompt gets the stored title, so an untitled timeline starts with an empty text and not
    // with the "(untitled)" shown in the list.
    const std::optional<QString> answer = renamePrompt_(timeline->title());
    if (!answer)
        return;
    const QString title = answer->trimmed();
    // A blank or unchanged title leaves the undo stack alone. Trimming comes first, so " Main "
    // counts as unchanged for a timeline titled "Main".
    if (title.isEmpty() || title == timeline->title())
        return;
    workspace_->undoStack().push(std::make_unique<core::SetTimelineTitleCommand>(timeline, title));
    refresh();
}

void ManageTimelinesDialog::deleteCurrent()
{
    const core::Timeline* timeline = currentTimeline();
    if (!timeline || !confirm_)
        return;
    core::Project* project = workspace_->project();
    // Collected before the question, because the wording depends on whether there are events; the
    // same ids are then used for the removal.
    const std::vector<core::ContentId> events = eventsOfTimeline(*project, timeline->id());
    const QString question = events.empty()
        ? tr("Delete the timeline \"%1\"?").arg(timeline->title())
        : tr("Delete the timeline \"%1\" and all its events?").arg(timeline->title());
    if (!confirm_(question))
        return;
    std::vector<std::unique_ptr<core::Command>> children;
    // The events and then the timeline go into one composite command, so a timeline with three
    // events gives four removals but a single undo step. The timeline pointer is not used after
    // the push, since the command removes that object.
    for (const core::ContentId& id : events)
        children.push_back(std::make_unique<core::RemoveObjectCommand>(project, id));
    children.push_back(std::make_unique<core::RemoveObjectCommand>(project, timeline->id()));
    workspace_->undoStack().push(
        std::make_unique<core::CompositeCommand>(tr("Delete timeline"), std::move(children)));
    refresh();
}

// The link is read from the event's side, through timelineId(), so this scans every object of the
// project and skips those that are not events.
std::vector<core::ContentId> ManageTimelinesDialog::eventsOfTimeline(
    const core::Project& project, const core::ContentId& timelineId)
{
    std::vector<core::ContentId> ids;
    for (const core::ContentId& id : project.ids()) {
        const auto* event = project.findAs<core::TimelineEvent>(id);
        if (event && event->timelineId() == timelineId)
            ids.push_back(id);
    }
    return ids;
}

} // namespace ks::desktop
