#include "desktop/editor/externalchangesdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ks::desktop {

QString diffToHtml(const std::vector<ks::app::DiffLine>& lines)
{
    QString html;
    for (const ks::app::DiffLine& line : lines) {
        const QString cell =
            line.text.isEmpty() ? QStringLiteral("&nbsp;") : line.text.toHtmlEscaped();
        switch (line.kind) {
        case ks::app::DiffLine::Unchanged:
            html += QStringLiteral("<div style=\"white-space:pre-wrap;color:#9aa0a6\">  %1</div>")
                        .arg(cell);
            break;
        case ks::app::DiffLine::Added:
            html += QStringLiteral("<div style=\"white-space:pre-wrap;background:#14432a;"
                                   "color:#7fe0a4\">+ %1</div>")
                        .arg(cell);
            break;
        case ks::app::DiffLine::Removed:
            html += QStringLiteral("<div style=\"white-space:pre-wrap;background:#4a1f22;"
                                   "color:#f2a0a0\">- %1</div>")
                        .arg(cell);
            break;
        default:
            break;
        }
    }
    return html;
}

ExternalChangesDialog::ExternalChangesDialog(const std::vector<ks::app::ReconcileEntry>& entries,
                                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Resolve External Changes"));
    setModal(true);
    automaticWrites_ = ks::app::reconcileChangeSet(entries).writes;
    for (const ks::app::ReconcileEntry& entry : entries) {
        if (ks::app::isReconcileConflict(entry))
            rows_.push_back({entry, nullptr});
    }

    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    QString text = tr("%n file(s) changed both on disk and in this window over the same lines "
                      "and can't be merged automatically. Choose which version to keep for "
                      "each.",
                      nullptr, int(rows_.size()));
    if (!automaticWrites_.isEmpty()) {
        text += QLatin1Char('\n')
                + tr("%n other external change(s) will be merged in automatically.", nullptr,
                     int(automaticWrites_.size()));
    }
    summary_->setText(text);

    table_ = new QTableWidget(int(rows_.size()), 2, this);
    table_->setHorizontalHeaderLabels({tr("File"), tr("Resolution")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    for (int row = 0; row < int(rows_.size()); ++row) {
        ConflictRow& conflict = rows_[std::size_t(row)];
        auto* path = new QTableWidgetItem(conflict.entry.path);
        path->setToolTip(conflict.entry.path);
        table_->setItem(row, 0, path);
        auto* choice = new QComboBox(table_);
        choice->addItem(conflict.entry.localText.isEmpty()
                            ? tr("Keep my version (delete the file)")
                            : tr("Keep my version"));
        choice->addItem(conflict.entry.remoteText.isEmpty()
                            ? tr("Take on-disk version (delete the file)")
                            : tr("Take on-disk version"));
        choice->setCurrentIndex(0);
        table_->setCellWidget(row, 1, choice);
        conflict.choice = choice;
    }

    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(tr("Differences for the selected file — your version in red (−), "
                                  "the on-disk version in green (+):"),
                               lower);
    caption->setWordWrap(true);
    diff_ = new QTextBrowser(lower);
    diff_->setReadOnly(true);
    lowerLayout->addWidget(caption);
    lowerLayout->addWidget(diff_);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(table_);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);

    auto* bulk = new QHBoxLayout;
    auto* mine = new QPushButton(tr("Keep All Mine"), this);
    auto* onDisk = new QPushButton(tr("Take All On-Disk"), this);
    bulk->addWidget(mine);
    bulk->addWidget(onDisk);
    bulk->addStretch();
    connect(mine, &QPushButton::clicked, this, [this] { keepAllMine(); });
    connect(onDisk, &QPushButton::clicked, this, [this] { takeAllOnDisk(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Apply Resolution"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(splitter, 1);
    layout->addLayout(bulk);
    layout->addWidget(buttons);

    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { showSelectedDiff(); });
    resize(640, 560);
    if (!rows_.empty())
        table_->selectRow(0);
}

ExternalChangesDialog::~ExternalChangesDialog() = default;

QComboBox* ExternalChangesDialog::choiceBox(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)].choice : nullptr;
}

void ExternalChangesDialog::keepAllMine()
{
    for (const ConflictRow& row : rows_)
        row.choice->setCurrentIndex(0);
}

void ExternalChangesDialog::takeAllOnDisk()
{
    for (const ConflictRow& row : rows_)
        row.choice->setCurrentIndex(1);
}

void ExternalChangesDialog::showSelectedDiff()
{
    const int row = table_->currentRow();
    if (row < 0 || row >= int(rows_.size())) {
        diff_->clear();
        return;
    }
    const ks::app::ReconcileEntry& entry = rows_[std::size_t(row)].entry;
    diff_->setHtml(diffToHtml(ks::app::diffLines(entry.localText, entry.remoteText)));
}

const QString& ExternalChangesDialog::chosenText(const ConflictRow& row) const
{
    return row.choice->currentIndex() == 1 ? row.entry.remoteText : row.entry.localText;
}

QMap<QString, QString> ExternalChangesDialog::filesToWrite() const
{
    QMap<QString, QString> writes = automaticWrites_;
    for (const ConflictRow& row : rows_) {
        const QString& text = chosenText(row);
        if (!text.isEmpty())
            writes.insert(row.entry.path, text);
    }
    return writes;
}

QStringList ExternalChangesDialog::filesToDelete() const
{
    QStringList paths;
    for (const ConflictRow& row : rows_) {
        if (chosenText(row).isEmpty())
            paths.append(row.entry.path);
    }
    return paths;
}

} // namespace ks::desktop
