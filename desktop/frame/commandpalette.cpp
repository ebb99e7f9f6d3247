#include "desktop/frame/commandpalette.h"

#include "app/storage/workspace.h"
#include "core/planning.h"
#include "core/project.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace ks::desktop {

using namespace Qt::StringLiterals;

namespace {

// Rows listed at once after a key; the rest follow a slice per turn of the event loop.
constexpr std::size_t firstRows = 100;
constexpr std::size_t rowsPerSlice = 2000;

} // namespace

CommandPalette::CommandPalette(app::Workspace* workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace),
      context_(app::quickOpenScope(workspace ? workspace->project() : nullptr,
                                   workspace ? &workspace->libraries() : nullptr)),
      index_(context_)
{
    setWindowTitle(tr("Quick Open"));
    resize(560, 420);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(tr("Search documents and entities…"));
    scope_ = new QComboBox(this);
    scope_->addItems({tr("All"), tr("Documents"), tr("Entities")});
    saved_ = new QComboBox(this);
    save_ = new QPushButton(tr("Save"), this);
    results_ = new QListWidget(this);
    results_->setUniformItemSizes(true);
    fill_ = new QTimer(this);
    fill_->setSingleShot(true);
    fill_->setInterval(0);
    connect(fill_, &QTimer::timeout, this, [this] { appendRows(rowsPerSlice); });

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(scope_);
    auto* savedRow = new QHBoxLayout;
    savedRow->addWidget(saved_, 1);
    savedRow->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addLayout(savedRow);
    layout->addWidget(results_, 1);

    namePrompt_ = [this](const QString& query) {
        return QInputDialog::getText(this, tr("Save Search"), tr("Name:"), QLineEdit::Normal,
                                     query);
    };

    search_->installEventFilter(this);
    connect(search_, &QLineEdit::textChanged, this, &CommandPalette::refreshResults);
    connect(scope_, &QComboBox::currentIndexChanged, this, &CommandPalette::refreshResults);
    connect(saved_, &QComboBox::activated, this, &CommandPalette::applySavedSearch);
    connect(save_, &QPushButton::clicked, this, &CommandPalette::saveSearch);
    connect(results_, &QListWidget::itemActivated, this, &CommandPalette::activateCurrent);
    connect(results_, &QListWidget::itemClicked, this, &CommandPalette::activateCurrent);

    reloadSavedSearches();
    refreshResults();
}

void CommandPalette::refreshResults()
{
    fill_->stop();
    results_->clear();
    resultIds_.clear();
    pending_ = index_.search(search_->text(), app::QuickOpenFilter(scope_->currentIndex()),
                             std::numeric_limits<qsizetype>::max());
    pendingAt_ = 0;
    appendRows(firstRows);
    if (results_->count() > 0)
        results_->setCurrentRow(0);
}

void CommandPalette::appendRows(std::size_t count)
{
    const std::size_t end = std::min(pending_.size(), pendingAt_ + count);
    for (; pendingAt_ < end; ++pendingAt_) {
        const app::QuickOpenResult& result = pending_[pendingAt_];
        resultIds_.push_back(result.id);
        results_->addItem(result.snippet.isEmpty()
                              ? result.title
                              : result.title + u"  \u2014  "_s + result.snippet);
    }
    if (pendingAt_ < pending_.size())
        fill_->start();
    else
        pending_.clear();
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            activateCurrent();
            return true;
        case Qt::Key_Up:
            moveSelection(-1);
            return true;
        case Qt::Key_Down:
            moveSelection(1);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CommandPalette::moveSelection(int step)
{
    const int count = results_->count();
    if (count == 0)
        return;
    const int current = results_->currentRow();
    // Without a current row both directions land on the first result.
    const int row = current < 0 ? 0 : std::clamp(current + step, 0, count - 1);
    results_->setCurrentRow(row);
}

void CommandPalette::activateCurrent()
{
    const int row = results_->currentRow();
    // A click followed by the activation of the same double click chooses only once.
    if (chosen_ || row < 0 || row >= int(resultIds_.size()))
        return;
    chosen_ = true;
    Q_EMIT objectChosen(resultIds_[std::size_t(row)]);
    accept();
}

void CommandPalette::reloadSavedSearches()
{
    saved_->clear();
    saved_->addItem(tr("Saved searches…"));
    if (!workspace_ || !workspace_->project())
        return;
    for (const core::SavedSearch& search : workspace_->project()->savedSearches())
        saved_->addItem(search.name);
}

void CommandPalette::applySavedSearch(int index)
{
    if (index < 1 || !workspace_ || !workspace_->project())
        return;
    const auto& searches = workspace_->project()->savedSearches();
    if (std::size_t(index - 1) >= searches.size())
        return;
    search_->setText(searches[std::size_t(index - 1)].query);
}

void CommandPalette::saveSearch()
{
    const QString query = search_->text().trimmed();
    if (query.isEmpty() || !workspace_ || !workspace_->project())
        return;
    const QString name = namePrompt_ ? namePrompt_(query) : QString();
    if (name.isEmpty())
        return;
    core::Project* project = workspace_->project();
    std::vector<core::SavedSearch> searches = project->savedSearches();
    searches.push_back({name, query});
    workspace_->undoStack().push(
        std::make_unique<core::SetSavedSearchesCommand>(project, std::move(searches)));
    reloadSavedSearches();
}

} // namespace ks::desktop
