#include "desktop/editor/versionhistorydialog.h"

#include "app/storage/linediff.h"
#include "app/storage/workspace.h"
#include "core/command.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "desktop/editor/externalchangesdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>

namespace ks::desktop {

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd hh:mm");

} // namespace

VersionHistoryDialog::VersionHistoryDialog(ks::core::Document* document,
                                           ks::app::Workspace* workspace, QWidget* parent)
    : QDialog(parent), document_(document), workspace_(workspace),
      prompts_(PanelPrompts::dialogs())
{
    setWindowTitle(tr("Version History"));
    list_ = new QListWidget(this);
    diff_ = new QTextBrowser(this);
    diff_->setReadOnly(true);
    summary_ = new QLabel(this);
    auto* snapshot = new QPushButton(tr("Snapshot Current…"), this);
    restore_ = new QPushButton(tr("Restore Selected"), this);
    delete_ = new QPushButton(tr("Delete Selected"), this);
    auto* close = new QPushButton(tr("Close"), this);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Snapshots (newest first):"), this));
    left->addWidget(list_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Changes from the selected snapshot to the current draft:"),
                                this));
    right->addWidget(diff_, 1);
    right->addWidget(summary_);
    auto* row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(snapshot);
    buttons->addWidget(restore_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    connect(snapshot, &QPushButton::clicked, this, [this] { snapshotCurrent(); });
    connect(restore_, &QPushButton::clicked, this, [this] { restoreSelected(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        const bool selected = selectedIndex() >= 0;
        restore_->setEnabled(selected);
        delete_->setEnabled(selected);
        updateDiff();
    });
    fillList();
}

VersionHistoryDialog::~VersionHistoryDialog() = default;

void VersionHistoryDialog::setPrompts(PanelPrompts prompts)
{
    prompts_ = std::move(prompts);
}

int VersionHistoryDialog::selectedIndex() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toInt() : -1;
}

void VersionHistoryDialog::fillList()
{
    list_->clear();
    const auto& versions = document_->versions();
    for (int i = int(versions.size()) - 1; i >= 0; --i) {
        const ks::core::DocumentVersion& version = versions[std::size_t(i)];
        auto* item = new QListWidgetItem(
            tr("%1  —  %2")
                .arg(version.label.isEmpty() ? tr("(untitled)") : version.label,
                     version.createdAt.toLocalTime().toString(kStampFormat)),
            list_);
        item->setData(Qt::UserRole, i);
    }
    if (list_->count() > 0) {
        list_->setCurrentRow(0);
    } else {
        restore_->setEnabled(false);
        delete_->setEnabled(false);
        updateDiff();
    }
}

void VersionHistoryDialog::updateDiff()
{
    const int index = selectedIndex();
    const auto& versions = document_->versions();
    if (index < 0 || index >= int(versions.size())) {
        diff_->clear();
        summary_->setText(tr("Select a snapshot to compare it with the current draft."));
        return;
    }
    const auto lines =
        ks::app::diffLines(versions[std::size_t(index)].text, document_->body());
    diff_->setHtml(diffToHtml(lines));
    const ks::app::DiffStats stats = ks::app::diffStats(lines);
    summary_->setText(tr("%1 line(s) added, %2 removed since this snapshot.")
                          .arg(stats.added)
                          .arg(stats.removed));
}

void VersionHistoryDialog::snapshotCurrent()
{
    const QString proposed =
        tr("Snapshot %1").arg(QDateTime::currentDateTime().toString(kStampFormat));
    const auto name = prompts_.askLine(this, tr("Snapshot Current Draft"),
                                       tr("Name this snapshot:"), proposed);
    if (!name)
        return;
    std::vector<ks::core::DocumentVersion> versions = document_->versions();
    versions.push_back({name->isEmpty() ? proposed : *name, document_->body(),
                        QDateTime::currentDateTimeUtc()});
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentVersionsCommand>(document_, std::move(versions)));
    fillList();
}

void VersionHistoryDialog::restoreSelected()
{
    const int index = selectedIndex();
    if (index < 0 || index >= int(document_->versions().size()))
        return;
    const ks::core::DocumentVersion chosen = document_->versions()[std::size_t(index)];
    if (!prompts_.confirm(this, tr("Restore Snapshot"),
                          tr("Restore \"%1\"? The current draft is snapshotted first, then "
                             "replaced.")
                              .arg(chosen.label)))
        return;
    std::vector<ks::core::DocumentVersion> versions = document_->versions();
    versions.push_back({tr("Before restoring \"%1\"").arg(chosen.label), document_->body(),
                        QDateTime::currentDateTimeUtc()});
    std::vector<std::unique_ptr<ks::core::Command>> steps;
    steps.push_back(
        std::make_unique<ks::core::SetDocumentVersionsCommand>(document_, std::move(versions)));
    steps.push_back(std::make_unique<ks::core::SetDocumentBodyCommand>(document_, chosen.text));
    workspace_->undoStack().push(
        std::make_unique<ks::core::CompositeCommand>(tr("Restore version"), std::move(steps)));
    restored_ = true;
    fillList();
}

void VersionHistoryDialog::deleteSelected()
{
    const int index = selectedIndex();
    if (index < 0 || index >= int(document_->versions().size()))
        return;
    if (!prompts_.confirm(this, tr("Delete Snapshot"),
                          tr("Delete this snapshot? This cannot be redone across a reload.")))
        return;
    std::vector<ks::core::DocumentVersion> versions = document_->versions();
    versions.erase(versions.begin() + index);
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentVersionsCommand>(document_, std::move(versions)));
    fillList();
}

} // namespace ks::desktop
