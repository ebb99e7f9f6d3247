// The one refresh path of the main window. Views never wait to be told by whoever changed the
// project: when the project session announces a replaced project every panel is handed the
// new workspace, and when it announces an edit (a command pushed, undone or redone, or a
// panel's direct change) every view re-reads the project here, the editor's entity names and
// the media viewer included.

#include "desktop/mainwindow/mainwindow.h"

#include "app/text/manuscriptfigures.h"
#include "app/text/projectmentions.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/contentobject.h"
#include "core/project.h"
#include "desktop/boards/agendapanel.h"
#include "desktop/boards/canvaspanel.h"
#include "desktop/boards/corkboardpanel.h"
#include "desktop/boards/kanbanboard.h"
#include "desktop/research/mediagallerypanel.h"
#include "desktop/research/mediaviewer.h"
#include "desktop/boards/relationshipgraphpanel.h"
#include "desktop/research/sourcespanel.h"
#include "desktop/boards/submissionspanel.h"
#include "desktop/boards/tasklistpanel.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/codex/genretoolspanel.h"
#include "desktop/codex/languagespanel.h"
#include "desktop/codex/plotthreadspanel.h"
#include "desktop/codex/randomtablespanel.h"
#include "desktop/codex/scriptconsolepanel.h"
#include "desktop/codex/statblockspanel.h"
#include "desktop/editor/beatsheetpanel.h"
#include "desktop/editor/commentspanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/goalspanel.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/frame/pinnedpanel.h"
#include "desktop/sheets/chartspanel.h"
#include "desktop/maps/mappanel.h"
#include "desktop/analysis/pacingpanel.h"
#include "desktop/analysis/pointofviewbalancepanel.h"
#include "desktop/sheets/spreadsheetpanel.h"
#include "desktop/analysis/statisticspanel.h"
#include "desktop/analysis/tensioncurvepanel.h"
#include "desktop/mainwindow/codexcontroller.h"
#include "desktop/mainwindow/editorcontroller.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/staleviews.h"
#include "desktop/mainwindow/windowcontroller.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinepanel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace ks::desktop {

namespace {

// A field the user types into: rebuilding it would throw the typing away.
bool isTextEntry(const QWidget* widget)
{
    if (!widget)
        return false;
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// The user is in the middle of something in the panel that a rebuild would take away: typing
// in one of its text fields, or choosing from one of its pop-up lists.
bool isBusy(const QWidget* panel, const QWidget* focus)
{
    if (focus && isTextEntry(focus) && panel->isAncestorOf(focus))
        return true;
    const QWidget* popup = QApplication::activePopupWidget();
    const QWidget* opener = popup ? popup->parentWidget() : nullptr;
    return opener && (opener == panel || panel->isAncestorOf(opener));
}

// Puts a tree's current row back without telling the tree's selection handler: the panels
// already show it.
void reselect(QTreeView* view, const QModelIndex& index)
{
    // Still the current row, as the row-by-row refresh keeps it: left where the writer has
    // it, in a folder folded meanwhile or scrolled out of sight, and without the tree laying
    // out every row of a large project at once to bring it into view.
    if (!index.isValid() || view->currentIndex() == index)
        return;
    const QSignalBlocker blocker(view->selectionModel());
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        view->expand(parent);
    view->setCurrentIndex(index);
    view->scrollTo(index);
}

} // namespace

void MainWindow::followProjectSession()
{
    connect(session_.get(), &ProjectSession::projectEdited, this,
            [this](bool refreshFocusedViews) { refreshPanels(refreshFocusedViews); });
    // Panels that show what the whole manuscript or world holds keep their own record of it
    // and take in only the objects each edit touched.
    connect(session_.get(), &ProjectSession::editsNoted, this,
            [this](const core::ChangeSet& edits) {
                panels_.documentInspector->noteEdits(edits);
                panels_.plotThreads->noteEdits(edits);
                panels_.timeline->noteEdits(edits);
                panels_.conflicts->noteEdits(edits);
            });
    // Panels that change the project without a command, or tell of changes of their own.
    const auto edited = [this] { session_->noteEdited(); };
    connect(panels_.taskList, &TaskListPanel::tasksChanged, this, edited);
    connect(panels_.kanban, &KanbanBoard::tasksChanged, this, edited);
    connect(panels_.submissions, &SubmissionsPanel::tasksChanged, this, edited);
    connect(panels_.agenda, &AgendaPanel::tasksChanged, this, edited);
    connect(panels_.sources, &SourcesPanel::sourcesChanged, this, edited);
    connect(panels_.spreadsheet, &SpreadsheetPanel::codexChanged, this, edited);
    connect(panels_.genreTools, &GenreToolsPanel::codexChanged, this, edited);
    connect(panels_.languages, &LanguagesPanel::languagesChanged, this, edited);
    connect(panels_.scriptConsole, &ScriptConsolePanel::worldMutated, this, edited);
    connect(panels_.documentInspector, &DocumentInspector::documentChanged, this, edited);
    // Answers a panel could not apply, because their object went away while a dialog about
    // it was open, and work a panel finishes in the background.
    const auto status = [this](const QString& text) {
        statusBar()->showMessage(text, WindowController::statusTimeoutMs);
    };
    connect(panels_.maps, &MapPanel::statusMessage, this, status);
    connect(panels_.spreadsheet, &SpreadsheetPanel::statusMessage, this, status);
    connect(panels_.charts, &ChartsPanel::statusMessage, this, status);
    connect(panels_.canvas, &CanvasPanel::statusMessage, this, status);
    connect(panels_.sources, &SourcesPanel::statusMessage, this, status);
    connect(panels_.taskList, &TaskListPanel::statusMessage, this, status);
    connect(panels_.kanban, &KanbanBoard::statusMessage, this, status);
    connect(panels_.submissions, &SubmissionsPanel::statusMessage, this, status);
    connect(panels_.agenda, &AgendaPanel::statusMessage, this, status);
    connect(panels_.gallery, &MediaGalleryPanel::statusMessage, this, status);
    connect(panels_.mediaViewer, &MediaViewer::statusMessage, this, status);
    connect(panels_.plotThreads, &PlotThreadsPanel::statusMessage, this, status);
    connect(panels_.languages, &LanguagesPanel::statusMessage, this, status);
    connect(panels_.randomTables, &RandomTablesPanel::statusMessage, this, status);
    connect(panels_.statBlocks, &StatBlocksPanel::statusMessage, this, status);
    connect(panels_.genreTools, &GenreToolsPanel::statusMessage, this, status);
    connect(panels_.comments, &CommentsPanel::statusMessage, this, status);
    connect(panels_.footnotes, &FootnotesPanel::statusMessage, this, status);
    connect(panels_.relationships, &RelationshipGraphPanel::statusMessage, this, status);
    // A view that waited while the user typed in it catches up when the focus leaves it.
    connect(qApp, &QApplication::focusChanged, this, [this] { refreshDeferredPanel(); });
}

void MainWindow::onProjectReplaced()
{
    selection_.clear();
    deferredPanel_ = nullptr;
    // Binding built the trees, the editor's names and the bound panels for this project
    // already: on a large project each of them costs the window's thread as much again.
    const std::vector<const QWidget*> bound =
        panels_.bindSession(&workspace(), staleViews_, &session_->readAlongside());
    refreshPanels(true, &bound);
}

void MainWindow::refreshViews()
{
    refreshPanels(true);
}

void MainWindow::refreshPanels(bool includingFocused, const std::vector<const QWidget*>* justBound)
{
    const bool modelsCurrent = justBound != nullptr;
    const Panels& p = panels_;
    // Every view that shows project data, in the order they are refreshed.
    const std::vector<std::pair<QWidget*, std::function<void()>>> views{
        {p.documentInspector, [&p] { p.documentInspector->refresh(); }},
        {p.corkboard, [&p] { p.corkboard->refresh(); }},
        {p.canvas, [&p] { p.canvas->refresh(); }},
        {p.pinned, [&p] { p.pinned->refresh(); }},
        {p.taskList, [&p] { p.taskList->refresh(); }},
        {p.kanban, [&p] { p.kanban->refresh(); }},
        {p.submissions, [&p] { p.submissions->refresh(); }},
        {p.agenda, [&p] { p.agenda->refresh(); }},
        {p.gallery, [&p] { p.gallery->refresh(); }},
        {p.mediaViewer, [&p] { p.mediaViewer->refresh(); }},
        {p.goals, [&p] { p.goals->refresh(); }},
        {p.pacing, [&p] { p.pacing->refresh(); }},
        {p.povBalance, [&p] { p.povBalance->refresh(); }},
        {p.tension, [&p] { p.tension->refresh(); }},
        {p.statistics, [&p] { p.statistics->refresh(); }},
        {p.timeline, [&p] { p.timeline->refreshIfEdited(); }},
        {p.conflicts, [&p] { p.conflicts->refreshIfEdited(); }},
        {p.maps, [&p] { p.maps->refresh(); }},
        {p.relationships, [&p] { p.relationships->refresh(); }},
        {p.sources, [&p] { p.sources->refresh(); }},
        {p.languages, [&p] { p.languages->refresh(); }},
        {p.comments, [&p] { p.comments->refresh(); }},
        {p.plotThreads, [&p] { p.plotThreads->refresh(); }},
        {p.beatSheet, [&p] { p.beatSheet->refresh(); }},
        {p.randomTables, [&p] { p.randomTables->refresh(); }},
        {p.charts, [&p] { p.charts->refresh(); }},
        {p.statBlocks, [&p] { p.statBlocks->refresh(); }},
        {p.footnotes, [&p] { p.footnotes->refresh(); }},
        {p.spreadsheet, [&p] { p.spreadsheet->refresh(); }},
        {p.style, [&p] { p.style->refreshIfChanged(); }},
    };
    // Guarded: a refresh may delete the focused widget, and every later panel still asks.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const auto refresh = [&](QWidget* panel, const std::function<void()>& run) {
        if (justBound && std::ranges::find(*justBound, panel) != justBound->end())
            return;
        if (!includingFocused && isBusy(panel, focus)) {
            deferredPanel_ = panel;
            return;
        }
        if (deferredPanel_ == panel)
            deferredPanel_ = nullptr;
        staleViews_->refresh(panel, run);
    };

    // The shared manuscript figures and mentions take in what changed before any panel reads
    // them, seen or not: at the cost of the objects that changed.
    const core::ChangeSet edits = session_->takeEdits();
    if (p.figures)
        p.figures->follow(edits);
    if (p.mentions)
        p.mentions->follow(edits);

    // The editor shows what is stored: anything but its own typing that changed the text of
    // its document (undo, redo, replace, a variant, a restore, an assistant's edit) is read
    // again here, before its next commit could write the old text back.
    p.editor->followStoredText();
    // The codex tree and the names the editor completes and marks show entities and
    // categories alone, and follow the entities an edit names row by row: an agent
    // appending to a scene of a large project, or changing one entity, would otherwise have
    // the window sort every entity again at each of its calls.
    if (!modelsCurrent)
        codex_->followEdits(edits);
    reselect(p.codexTree, !selection_.entity.isNull()
                              ? p.codexModel->indexForId(selection_.entity)
                              : p.codexModel->indexForCategoryId(selection_.category));
    // The Inspector's form holds the writer's place in it: built again only when it shows
    // something that changed (now, or while the writer was in it).
    if (p.codexInspector->isStaleAfter(edits) || modelsCurrent)
        refresh(p.codexInspector, [&p] { p.codexInspector->refresh(); });
    if (!modelsCurrent) {
        // The trees show documents alone, nothing of the settings: the writing log that an
        // agent's every call adds to is no reason to lay out every row again.
        if (edits.everything()) {
            p.documentModel->refresh();
        } else {
            // The editor writes its typing into the shown document without an edit.
            std::set<core::ContentId> touched = edits.objects();
            touched.insert(p.editor->currentId());
            // A removed row that was a tree's current row hands that to its neighbour, and the
            // tree would open the neighbour's document: the trees are left with no current row
            // instead, as a reset leaves them, and the row the window shows is put back below.
            QTreeView* const trees[] = {p.documentsTree, p.outlineView};
            std::vector<core::ContentId> current;
            std::vector<std::unique_ptr<QSignalBlocker>> quiet;
            for (QTreeView* tree : trees) {
                current.push_back(p.documentModel->documentIdAt(tree->currentIndex()));
                quiet.push_back(std::make_unique<QSignalBlocker>(tree->selectionModel()));
            }
            p.documentModel->refresh(touched);
            for (std::size_t at = 0; at < std::size(trees); ++at) {
                if (p.documentModel->documentIdAt(trees[at]->currentIndex()) == current[at])
                    continue;
                trees[at]->selectionModel()->clear();
                trees[at]->viewport()->update();
            }
        }
    }
    reselect(p.documentsTree, p.documentModel->indexForId(selection_.document));
    for (const auto& [panel, run] : views)
        refresh(panel, run);
    editor_->updateScreenplayPanel();
}

void MainWindow::refreshDeferredPanel()
{
    QWidget* panel = deferredPanel_;
    QWidget* focus = QApplication::focusWidget();
    if (!panel || (focus && panel->isAncestorOf(focus)) || isBusy(panel, nullptr))
        return;
    deferredPanel_ = nullptr;
    // Another turn of the event loop: the focus change may come from inside the panel's own
    // handler, whose widgets the refresh rebuilds. Nothing changed that the edits since did
    // not name already.
    session_->noteObjectsChanged({});
}

} // namespace ks::desktop
