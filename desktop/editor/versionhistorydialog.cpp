/*
 * Lists the snapshots of a document, compares the selected one with the current draft, and turns
 * taking, restoring and deleting snapshots into undoable commands. Selecting a row renews the
 * comparison. An action asks its question, looks the document up again, changes a copy of the
 * version list, pushes a command and fills the list anew. New versions are appended while the rows
 * run the other way, so each row carries its index in the stored list; that index holds only until
 * the versions change, which is why fillList() follows each push.
 */
#include "desktop/editor/versionhistorydialog.h"

#include "app/storage/linediff.h"
#include "app/storage/workspace.h"
#include "app/text/bodyplaintext.h"
#include "core/command.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "desktop/editor/externalchangesdialog.h"
#include "desktop/frame/lookupagain.h"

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

// What the writer reads of a stored body, one paragraph a line: the rich-text editor stores
// a whole HTML document, whose markup would otherwise fill the comparison with style lines
// that no edit of the text touched, and a Markdown body has blank lines between paragraphs
// that are no text of the writer's. A screenplay's lines are compared as they stand.
QString visibleText(const QString& body, bool screenplay)
{
    return ks::app::bodyPlainText(body, screenplay ? ks::app::MarkdownBody::AsWritten
                                                   : ks::app::MarkdownBody::AsShown);
}

} // namespace

VersionHistoryDialog::VersionHistoryDialog(ks::core::Document* document,
                                           ks::app::Workspace* workspace, QWidget* parent)
    : QDialog(parent), documentId_(document != nullptr ? document->id() : ks::core::ContentId()),
      documentTitle_(document != nullptr ? document->title() : QString()), workspace_(workspace),
      prompts_(PanelPrompts::dialogs())
{
    setWindowTitle(tr("Version History"));
    list_ = new QListWidget(this);
    diff_ = new QTextBrowser(this);
    diff_->setReadOnly(true);
    summary_ = new QLabel(this);
    // The label also shows messages that may carry a document's title or a snapshot's name, and
    // these must not be read as markup.
    summary_->setTextFormat(Qt::PlainText);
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
    // Connected before fillList() runs, as its setCurrentRow(0) relies on this signal to enable
    // the buttons and fill the comparison.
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

ks::core::Document* VersionHistoryDialog::document()
{
    return findAfterDialog<ks::core::Document>(workspace_, documentId_, documentTitle_,
                                               [this](const QString& message) {
                                                   // The comparison is emptied too, as it would go on
                                                   // showing the text of a document that is no longer
                                                   // there.
                                                   summary_->setText(message);
                                                   diff_->clear();
                                                   restore_->setEnabled(false);
                                                   delete_->setEnabled(false);
                                               });
}

// An index in the document's version list and not a row: with three snapshots the top row gives 2.
// Without a current row it is -1, which the callers turn down.
int VersionHistoryDialog::selectedIndex() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toInt() : -1;
}

void VersionHistoryDialog::fillList()
{
    // Emptied before the lookup, so that a document that is gone leaves no rows behind.
    list_->clear();
    const ks::core::Document* shown = document();
    if (shown == nullptr)
        return;
    const auto& versions = shown->versions();
    // The counter is signed: for an empty list it starts at -1 and the loop does not run.
    for (int i = int(versions.size()) - 1; i >= 0; --i) {
        const ks::core::DocumentVersion& version = versions[std::size_t(i)];
        // One arg() call takes both values, so a "%2" typed into a label stays text. Snapshots
        // taken here are stamped in UTC and shown in local time.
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
        // With no row to make current, the signal cannot be relied on to do this, so the buttons
        // and the comparison are set directly.
        restore_->setEnabled(false);
        delete_->setEnabled(false);
        updateDiff();
    }
}

void VersionHistoryDialog::updateDiff()
{
    const ks::core::Document* shown = document();
    if (shown == nullptr)
        return;
    const int index = selectedIndex();
    const auto& versions = shown->versions();
    // The rows may date from before a reload that left fewer versions, so the index is checked
    // against the list as it is now.
    if (index < 0 || index >= int(versions.size())) {
        diff_->clear();
        summary_->setText(tr("Select a snapshot to compare it with the current draft."));
        return;
    }
    const bool screenplay = shown->kind() == ks::core::DocumentKind::Screenplay;
    // The snapshot goes in first, as the old side: a line found only in the draft counts as added,
    // one found only in the snapshot as removed.
    const auto lines = ks::app::diffLines(visibleText(versions[std::size_t(index)].text, screenplay),
                                          visibleText(shown->body(), screenplay));
    diff_->setHtml(diffToHtml(lines));
    const ks::app::DiffStats stats = ks::app::diffStats(lines);
    // tr() puts the added count in place of %n and picks the plural form by it; the removed count
    // is merely filled in.
    summary_->setText(tr("%n line(s) added, %1 removed since this snapshot.", nullptr,
                         stats.added)
                          .arg(stats.removed));
}

void VersionHistoryDialog::snapshotCurrent()
{
    // Asked first so that the writer does not name a snapshot of a document that is gone. The
    // pointer is not kept, as it may not outlive the question.
    if (document() == nullptr)
        return;
    const QString proposed =
        tr("Snapshot %1").arg(QDateTime::currentDateTime().toString(kStampFormat));
    const auto name = prompts_.askLine(this, tr("Snapshot Current Draft"),
                                       tr("Name this snapshot:"), proposed);
    if (!name)
        return;
    // The draft as it is now: a reload while the question was open may have changed it.
    ks::core::Document* current = document();
    if (current == nullptr)
        return;
    // The command takes a whole new list, so a copy is changed here and the document is left to
    // the command.
    std::vector<ks::core::DocumentVersion> versions = current->versions();
    // An empty answer takes the proposed name; only a missing one, above, gives the snapshot up.
    // The time is read after the answer and can be later than the one in the proposed name.
    versions.push_back({name->isEmpty() ? proposed : *name, current->body(),
                        QDateTime::currentDateTimeUtc()});
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentVersionsCommand>(current, std::move(versions)));
    fillList();
}

void VersionHistoryDialog::restoreSelected()
{
    const ks::core::Document* shown = document();
    const int index = selectedIndex();
    if (shown == nullptr || index < 0 || index >= int(shown->versions().size()))
        return;
    // A copy and not a reference: a reload during the question may do away with the document that
    // holds the versions.
    const ks::core::DocumentVersion chosen = shown->versions()[std::size_t(index)];
    if (!prompts_.confirm(this, tr("Restore Snapshot"),
                          tr("Restore \"%1\"? The current draft is snapshotted first, then "
                             "replaced.")
                              .arg(chosen.label)))
        return;
    ks::core::Document* current = document();
    if (current == nullptr)
        return;
    // The chosen entry need not be found again, as deleteSelected() must do: its text was copied
    // before the question, so the restore works even if the list has changed since.
    std::vector<ks::core::DocumentVersion> versions = current->versions();
    // The body is read before any command runs, so this snapshot holds the draft that is about to
    // be replaced.
    versions.push_back({tr("Before restoring \"%1\"").arg(chosen.label), current->body(),
                        QDateTime::currentDateTimeUtc()});
    // Both steps are pushed as one command, so that a single undo covers the replaced body and the
    // added snapshot together.
    std::vector<std::unique_ptr<ks::core::Command>> steps;
    steps.push_back(
        std::make_unique<ks::core::SetDocumentVersionsCommand>(current, std::move(versions)));
    steps.push_back(std::make_unique<ks::core::SetDocumentBodyCommand>(current, chosen.text));
    workspace_->undoStack().push(
        std::make_unique<ks::core::CompositeCommand>(tr("Restore version"), std::move(steps)));
    // Stays set as long as the dialog lives, even if the restore is undone.
    restored_ = true;
    // The newest row is selected again, now the snapshot just added, so the comparison shows what
    // the restore changed.
    fillList();
}

void VersionHistoryDialog::deleteSelected()
{
    const ks::core::Document* shown = document();
    const int index = selectedIndex();
    if (shown == nullptr || index < 0 || index >= int(shown->versions().size()))
        return;
    // Kept to recognise the entry after the question, when the index alone may stand for another
    // snapshot.
    const ks::core::DocumentVersion chosen = shown->versions()[std::size_t(index)];
    if (!prompts_.confirm(this, tr("Delete Snapshot"),
                          tr("Delete this snapshot? This cannot be redone across a reload.")))
        return;
    ks::core::Document* current = document();
    if (current == nullptr)
        return;
    // The snapshot the writer chose, wherever a reload meanwhile has put it.
    std::vector<ks::core::DocumentVersion> versions = current->versions();
    const bool same = sameEntryAfterDialog(versions, index, chosen, chosen.label,
                                           [this](const QString& message) {
                                               // The list comes first: filling it selects a row,
                                               // and the comparison that follows writes its own
                                               // summary, which would replace the message.
                                               fillList();
                                               summary_->setText(message);
                                           });
    if (!same)
        return;
    // The index counts in stored order, so it fits this vector without being turned round as the
    // rows are.
    versions.erase(versions.begin() + index);
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentVersionsCommand>(current, std::move(versions)));
    // Entries behind the deleted one have moved down: after index 1 of three is deleted, the row
    // that carried 2 would point past the end.
    fillList();
}

} // namespace ks::desktop
