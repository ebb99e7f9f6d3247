// The docks of the main window and their first arrangement. Every panel lives in a dock
// whose object name is its untranslated English title, the key under which layouts and
// perspectives are saved, so a layout saved under one language restores under another.

#include "desktop/mainwindow/mainwindow.h"

#include "desktop/assistant/aichatpanel.h"
#include "desktop/boards/agendapanel.h"
#include "desktop/boards/canvaspanel.h"
#include "desktop/boards/corkboardpanel.h"
#include "desktop/boards/kanbanboard.h"
#include "desktop/research/mediagallerypanel.h"
#include "desktop/research/mediaviewer.h"
#include "desktop/research/pdfviewerpanel.h"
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
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/goalspanel.h"
#include "desktop/editor/screenplaypanel.h"
#include "desktop/editor/sprintpanel.h"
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
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/documentscontroller.h"
#include "desktop/mainwindow/editorcontroller.h"
#include "desktop/mainwindow/timeline/timelinecontroller.h"
#include "desktop/timeline/timelineconflictpanel.h"

#include <QDockWidget>
#include <QTreeView>

#include <vector>

namespace ks::desktop {

namespace {

// One dock: its object name, its translated title and its content. The translated titles are
// listed here so that the catalogue carries them.
struct DockSpec
{
    const char* name;
    QString title;
    QWidget* content;
};

} // namespace

void MainWindow::buildDocks()
{
    DockManager& docks = *dockManager_;
    const Panels& p = panels_;
    const auto make = [&docks](const DockSpec& spec) {
        return docks.createDock(QString::fromLatin1(spec.name), spec.title, spec.content);
    };
    QDockWidget* codex = make({"Codex", tr("Codex"), codex_->container()});
    QDockWidget* documents = make({"Documents", tr("Documents"), documents_->container()});
    QDockWidget* editor = make({"Editor", tr("Editor"), editor_->container()});
    QDockWidget* inspector = make({"Inspector", tr("Inspector"), p.codexInspector});
    // The right area's further tabs.
    const std::vector<DockSpec> right{
        {"Document Info", tr("Document Info"), p.documentInspector},
        {"AI Chat", tr("AI Chat"), p.aiChat},
        {"Comments", tr("Comments"), p.comments},
        {"Footnotes", tr("Footnotes"), p.footnotes},
    };
    // The bottom area's tabs, in order.
    const std::vector<DockSpec> bottom{
        {"Style", tr("Style"), p.style},
        {"Outline", tr("Outline"), p.outlineView},
        {"Corkboard", tr("Corkboard"), p.corkboard},
        {"Plot Threads", tr("Plot Threads"), p.plotThreads},
        {"Beat Sheet", tr("Beat Sheet"), p.beatSheet},
        {"Board", tr("Board"), p.kanban},
        {"Submissions", tr("Submissions"), p.submissions},
        {"Agenda", tr("Agenda"), p.agenda},
        {"Gallery", tr("Gallery"), p.gallery},
        {"Media", tr("Media"), p.mediaViewer},
        {"Canvas", tr("Canvas"), p.canvas},
        {"Maps", tr("Maps"), p.maps},
        {"Sources", tr("Sources"), p.sources},
        {"PDF", tr("PDF"), p.pdfViewer},
        {"Script Console", tr("Script Console"), p.scriptConsole},
        {"Screenplay", tr("Screenplay"), p.screenplay},
        {"Relationships", tr("Relationships"), p.relationships},
        {"Spreadsheet", tr("Spreadsheet"), p.spreadsheet},
        {"Sprint", tr("Sprint"), p.sprint},
        {"Statistics", tr("Statistics"), p.statistics},
        {"Goals", tr("Goals"), p.goals},
        {"Pacing", tr("Pacing"), p.pacing},
        {"POV Balance", tr("POV Balance"), p.povBalance},
        {"Tension", tr("Tension"), p.tension},
        {"Genre Tools", tr("Genre Tools"), p.genreTools},
        {"Random Tables", tr("Random Tables"), p.randomTables},
        {"Charts", tr("Charts"), p.charts},
        {"Stat Blocks", tr("Stat Blocks"), p.statBlocks},
        {"Languages", tr("Languages"), p.languages},
        {"Timeline", tr("Timeline"), timeline_->container()},
        {"Conflicts", tr("Conflicts"), p.conflicts},
    };
    // The left area's further tabs.
    const std::vector<DockSpec> left{
        {"Pinned", tr("Pinned"), p.pinned},
        {"Tasks", tr("Tasks"), p.taskList},
    };

    docks.addDock(DockArea::Center, editor);
    docks.addDock(DockArea::Left, codex);
    docks.addDock(DockArea::Left, documents, codex);
    for (const DockSpec& spec : left)
        docks.addDock(DockArea::Left, make(spec), codex);
    docks.addDock(DockArea::Right, inspector);
    for (const DockSpec& spec : right)
        docks.addDock(DockArea::Right, make(spec), inspector);
    QDockWidget* first = make(bottom.front());
    docks.addDock(DockArea::Bottom, first);
    for (std::size_t i = 1; i < bottom.size(); ++i)
        docks.addDock(DockArea::Bottom, make(bottom[i]), first);
    codex->raise();
    inspector->raise();
    first->raise();
    // The editor keeps most of the room: the side areas at a panel's width, the bottom area
    // low enough for a page of text above it.
    resizeDocks({codex, inspector}, {300, 320}, Qt::Horizontal);
    resizeDocks({first}, {230}, Qt::Vertical);
}

} // namespace ks::desktop
