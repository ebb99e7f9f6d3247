#include "desktop/frame/commandpalette.h"

#include "app/storage/releaseonworker.h"
#include "app/storage/workspace.h"
#include "core/changeset.h"
#include "core/planning.h"
#include "core/project.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace ks::desktop {

using namespace Qt::StringLiterals;

namespace {

// Rows listed at once after a key; the rest follow a slice per turn of the event loop, as
// many as fit in a slice's time: each row's snippet reads its object's text, and a key typed
// meanwhile waits for the slice. The slice looks at the clock every few rows, since reading
// texts on a busy machine can take many times longer than usual.
constexpr std::size_t firstRows = 100;
constexpr std::size_t rowsPerStep = 25;
constexpr qint64 sliceMs = 15;
// The objects whose stored texts are gathered for the worker as the palette opens; in a
// larger project a slice per turn of the event loop once it shows, as many objects as fit in
// a slice's time (a fixed count took a busy machine's window 50 ms and more a slice).
constexpr std::size_t gatherAtOnceUpTo = 2000;
constexpr std::size_t objectsPerGatherStep = 500;

// An index given up is freed on the thread the texts are made on: over a large project its
// texts take hundreds of megabytes, and giving them back to the system would hold the window
// (the writer's Enter, which opens the chosen object and closes the palette) for as long.
void freeElsewhere(app::QuickOpenIndex index)
{
    app::releaseOn(CommandPalette::textWorkers(), std::move(index));
}

} // namespace

CommandPalette::CommandPalette(app::Workspace* workspace, QWidget* parent)
    : CommandPalette(workspace, nullptr, parent)
{
}

CommandPalette::CommandPalette(app::Workspace* workspace,
                               std::shared_ptr<app::QuickOpenTitles> titles, QWidget* parent)
    : QDialog(parent), workspace_(workspace),
      context_(app::quickOpenScope(workspace ? workspace->project() : nullptr,
                                   workspace ? &workspace->libraries() : nullptr)),
      index_(titles ? app::QuickOpenIndex(std::move(titles)) : app::QuickOpenIndex(context_))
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
    connect(fill_, &QTimer::timeout, this, [this] {
        QElapsedTimer slice;
        slice.start();
        do
            appendRows(rowsPerStep);
        while (resultIds_.size() < found_ && !slice.hasExpired(sliceMs));
    });
    gather_ = new QTimer(this);
    gather_->setSingleShot(true);
    gather_->setInterval(0);
    connect(gather_, &QTimer::timeout, this, &CommandPalette::gatherTexts);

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
    startTexts();
    refreshResults();
    // Keys typed before the palette is active are handed to it already, and go to the field.
    search_->setFocus(Qt::OtherFocusReason);
}

CommandPalette::~CommandPalette()
{
    stopTexts();
    freeElsewhere(std::move(index_));
}

void CommandPalette::refreshResults()
{
    fill_->stop();
    results_->clear();
    resultIds_.clear();
    found_ = index_.find(search_->text(), app::QuickOpenFilter(scope_->currentIndex()));
    appendRows(firstRows);
    if (results_->count() > 0)
        results_->setCurrentRow(0);
}

void CommandPalette::appendRows(std::size_t count)
{
    for (const app::QuickOpenResult& result : index_.results(resultIds_.size(), count)) {
        resultIds_.push_back(result.id);
        results_->addItem(result.snippet.isEmpty()
                              ? result.title
                              : result.title + u"  \u2014  "_s + result.snippet);
    }
    if (resultIds_.size() < found_)
        fill_->start();
}

void CommandPalette::startTexts()
{
    if (index_.candidateCount() > gatherAtOnceUpTo) {
        // A slice of the objects at a time between keys, so that the first key is not held.
        index_.leaveTextsToCaller();
        gather_->start();
        return;
    }
    index_.gatherTextSources(gatherAtOnceUpTo);
    if (index_.textBytes() < textsAtOnceBelowBytes)
        return;
    index_.leaveTextsToCaller();
    makeTexts();
}

void CommandPalette::gatherTexts()
{
    QElapsedTimer slice;
    slice.start();
    bool gathered = false;
    do
        gathered = index_.gatherTextSources(objectsPerGatherStep);
    while (!gathered && !slice.hasExpired(sliceMs));
    if (gathered)
        makeTexts();
    else
        gather_->start();
}

void CommandPalette::makeTexts()
{
    // The worker reads only the sources: the project may change, or go, meanwhile.
    auto sources = std::make_shared<const app::QuickOpenTextSources>(index_.takeTextSources());
    auto cancel = std::make_shared<std::atomic_bool>(false);
    auto* watcher = new QFutureWatcher<std::shared_ptr<app::QuickOpenTexts>>(this);
    texts_ = watcher;
    cancelTexts_ = cancel;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { takeTexts(watcher); });
    watcher->setFuture(QtConcurrent::run(textWorkers(), [sources, cancel] {
        auto made = app::QuickOpenTexts::make(*sources, cancel.get());
        return made ? std::make_shared<app::QuickOpenTexts>(std::move(*made)) : nullptr;
    }));
}

QThreadPool* CommandPalette::textWorkers()
{
    static QThreadPool* const workers = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        return pool;
    }();
    return workers;
}

bool CommandPalette::isMakingTexts() const
{
    return gather_->isActive() || texts_ || staleTexts_;
}

void CommandPalette::stopTexts()
{
    gather_->stop();
    if (cancelTexts_)
        cancelTexts_->store(true);
    cancelTexts_.reset();
    // Their ends are no longer reported; the worker drops what it made.
    for (QObject* watcher : {static_cast<QObject*>(texts_), static_cast<QObject*>(staleTexts_)}) {
        if (watcher) {
            watcher->disconnect(this);
            watcher->deleteLater();
        }
    }
    texts_ = nullptr;
    staleTexts_ = nullptr;
    staleRows_.clear();
}

void CommandPalette::takeTexts(QFutureWatcher<std::shared_ptr<app::QuickOpenTexts>>* watcher)
{
    watcher->deleteLater();
    if (watcher != texts_)
        return;
    texts_ = nullptr;
    cancelTexts_.reset();
    const QFuture<std::shared_ptr<app::QuickOpenTexts>> future = watcher->future();
    if (future.resultCount() == 0 || !future.result())
        return;
    index_.takeTexts(std::move(*future.result()));
    // Edits while they were made changed some: those are made again before any is searched.
    remakeStaleTexts();
    // A word found only in a text scores less than every word found in a title, so the rows
    // listed so far are the head of the whole list: they stay as they are, with the chosen
    // row, and the hits in the texts follow them.
    found_ = index_.find(search_->text(), app::QuickOpenFilter(scope_->currentIndex()));
    fill_->stop();
    appendRows(firstRows);
    if (results_->count() > 0 && results_->currentRow() < 0)
        results_->setCurrentRow(0);
}

void CommandPalette::followProjectEdit(const core::ChangeSet& edits)
{
    if (!workspace_ || !workspace_->project())
        return;
    if (!index_.follow(edits)) {
        stopTexts();
        startTexts();
    } else {
        remakeStaleTexts();
    }
    searchAgain();
}

void CommandPalette::searchAgain()
{
    const int row = results_->currentRow();
    const core::ContentId chosen =
        row >= 0 && row < int(resultIds_.size()) ? resultIds_[std::size_t(row)] : core::ContentId();
    refreshResults();
    const auto listed = std::ranges::find(resultIds_, chosen);
    if (!chosen.isNull() && listed != resultIds_.end())
        results_->setCurrentRow(int(listed - resultIds_.begin()));
}

void CommandPalette::remakeStaleTexts()
{
    // One batch at a time: the next waits for this one's end.
    if (staleTexts_ || !index_.hasStaleTexts())
        return;
    std::vector<std::uint32_t> rows;
    auto sources = std::make_shared<const app::QuickOpenTextSources>(
        index_.takeStaleTextSources(rows));
    if (sources->bytes < textsAtOnceBelowBytes) {
        index_.updateTexts(rows, *app::QuickOpenTexts::make(*sources));
        return;
    }
    auto cancel = std::make_shared<std::atomic_bool>(false);
    auto* watcher = new QFutureWatcher<std::shared_ptr<app::QuickOpenTexts>>(this);
    staleTexts_ = watcher;
    staleRows_ = std::move(rows);
    cancelTexts_ = cancel;
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher] { takeStaleTexts(watcher); });
    watcher->setFuture(QtConcurrent::run(textWorkers(), [sources, cancel] {
        auto made = app::QuickOpenTexts::make(*sources, cancel.get());
        return made ? std::make_shared<app::QuickOpenTexts>(std::move(*made)) : nullptr;
    }));
}

void CommandPalette::takeStaleTexts(
    QFutureWatcher<std::shared_ptr<app::QuickOpenTexts>>* watcher)
{
    watcher->deleteLater();
    if (watcher != staleTexts_)
        return;
    staleTexts_ = nullptr;
    cancelTexts_.reset();
    const QFuture<std::shared_ptr<app::QuickOpenTexts>> future = watcher->future();
    if (future.resultCount() > 0 && future.result())
        index_.updateTexts(std::exchange(staleRows_, {}), *future.result());
    remakeStaleTexts();
    searchAgain();
}

void CommandPalette::letGoOfProject()
{
    ++projectsLetGo_;
    waiting_ = true;
    stopTexts();
    fill_->stop();
    workspace_ = nullptr;
    context_ = {};
    freeElsewhere(std::exchange(index_, app::QuickOpenIndex(context_)));
    found_ = 0;
    results_->clear();
    resultIds_.clear();
    // Nothing of the old project is listed; the field, its text and the keyboard stay.
    saved_->clear();
    saved_->addItem(tr("Saved searches…"));
}

void CommandPalette::takeProject(app::Workspace* workspace,
                                 std::shared_ptr<app::QuickOpenTitles> titles)
{
    stopTexts();
    fill_->stop();
    waiting_ = false;
    workspace_ = workspace;
    context_ = app::quickOpenScope(workspace ? workspace->project() : nullptr,
                                   workspace ? &workspace->libraries() : nullptr);
    freeElsewhere(std::exchange(index_, titles ? app::QuickOpenIndex(std::move(titles))
                                                : app::QuickOpenIndex(context_)));
    reloadSavedSearches();
    startTexts();
    refreshResults();
    // Once whoever reads the project has put the window back as it was (the document open,
    // the keyboard's place), so that the one chosen is opened over it.
    if (std::exchange(enterWaiting_, false))
        QTimer::singleShot(0, this, [this] {
            if (waiting_)
                enterWaiting_ = true;
            else
                activateCurrent();
        });
}

void CommandPalette::dropProject()
{
    letGoOfProject();
    waiting_ = false;
    enterWaiting_ = false;
    reject();
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The project is being read: the best result for the query is chosen once it is
            // in.
            if (waiting_)
                enterWaiting_ = true;
            else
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
    const std::uint64_t letGo = projectsLetGo_;
    const QString name = namePrompt_ ? namePrompt_(query) : QString();
    // The prompt runs its own event loop: the window may have read the project again or
    // opened another meanwhile, and the palette let go of the one the search was named over.
    if (name.isEmpty() || letGo != projectsLetGo_ || !workspace_ || !workspace_->project())
        return;
    core::Project* project = workspace_->project();
    std::vector<core::SavedSearch> searches = project->savedSearches();
    searches.push_back({name, query});
    workspace_->undoStack().push(
        std::make_unique<core::SetSavedSearchesCommand>(project, std::move(searches)));
    reloadSavedSearches();
}

} // namespace ks::desktop
