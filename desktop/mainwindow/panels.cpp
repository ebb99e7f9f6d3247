#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"

#include "app/storage/workspace.h"
#include "app/text/manuscriptfigures.h"
#include "app/text/projectmentions.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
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
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/goalspanel.h"
#include "desktop/editor/screenplaypanel.h"
#include "desktop/editor/sprintpanel.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/frame/pinnedpanel.h"
#include "desktop/frame/steadylabel.h"
#include "desktop/sheets/chartspanel.h"
#include "desktop/maps/mappanel.h"
#include "desktop/analysis/pacingpanel.h"
#include "desktop/analysis/pointofviewbalancepanel.h"
#include "desktop/sheets/spreadsheetpanel.h"
#include "desktop/analysis/statisticspanel.h"
#include "desktop/analysis/tensioncurvepanel.h"
#include "desktop/mainwindow/staleviews.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinepanel.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTreeView>

#include <initializer_list>
#include <memory>

namespace ks::desktop {

Panels Panels::make(QObject* modelOwner, app::Settings* settings)
{
    Panels panels;
    panels.codexModel = new app::CodexTreeModel(modelOwner);
    panels.documentModel = new app::DocumentTreeModel(modelOwner);
    panels.codexTree = new QTreeView;
    panels.documentsTree = new QTreeView;
    panels.outlineView = new QTreeView;

    panels.editor = new DocumentEditor;
    panels.findBar = new FindReplaceBar(panels.editor);
    panels.wordCount = new SteadyLabel;
    panels.codexInspector = new CodexInspector;
    panels.mentions = std::make_shared<app::ProjectMentions>();
    panels.codexInspector->shareMentions(panels.mentions);
    panels.editor->shareMentions(panels.mentions);
    panels.documentInspector = new DocumentInspector;
    panels.corkboard = new CorkboardPanel;
    panels.style = new StylePanel;
    panels.style->setEditor(panels.editor);
    panels.pinned = new PinnedPanel;
    panels.taskList = new TaskListPanel;
    panels.kanban = new KanbanBoard;
    panels.submissions = new SubmissionsPanel;
    panels.agenda = new AgendaPanel;
    panels.gallery = new MediaGalleryPanel;
    panels.mediaViewer = new MediaViewer;
    panels.canvas = new CanvasPanel;
    panels.maps = new MapPanel;
    panels.sources = new SourcesPanel;
    panels.pdfViewer = new PdfViewerPanel;
    panels.scriptConsole = new ScriptConsolePanel;
    panels.scriptConsole->setSettings(settings);
    panels.comments = new CommentsPanel;
    panels.plotThreads = new PlotThreadsPanel;
    panels.beatSheet = new BeatSheetPanel;
    panels.aiChat = new AiChatPanel;
    panels.aiChat->setSettings(settings);
    panels.screenplay = new ScreenplayPanel;
    panels.relationships = new RelationshipGraphPanel;
    panels.spreadsheet = new SpreadsheetPanel;
    panels.sprint = new SprintPanel;
    panels.statistics = new StatisticsPanel;
    panels.goals = new GoalsPanel;
    panels.pacing = new PacingPanel;
    panels.povBalance = new PointOfViewBalancePanel;
    // The four panels that refresh while the writer types count each text once between them.
    panels.figures = std::make_shared<app::ManuscriptFigures>();
    panels.figures->shareMentions(panels.mentions);
    panels.statistics->shareFigures(panels.figures);
    panels.goals->shareFigures(panels.figures);
    panels.pacing->shareFigures(panels.figures);
    panels.povBalance->shareFigures(panels.figures);
    panels.genreTools = new GenreToolsPanel;
    panels.randomTables = new RandomTablesPanel;
    panels.charts = new ChartsPanel;
    panels.statBlocks = new StatBlocksPanel;
    panels.footnotes = new FootnotesPanel;
    panels.footnotes->setEditor(panels.editor);
    panels.languages = new LanguagesPanel;
    panels.tension = new TensionCurvePanel;
    panels.timeline = new TimelinePanel;
    panels.conflicts = new TimelineConflictPanel;
    return panels;
}

std::vector<const QWidget*> Panels::bindSession(app::Workspace* workspace,
                                                StaleViews* staleViews,
                                                const ReadAlongside* read) const
{
    std::vector<const QWidget*> bound;
    std::shared_ptr<const app::ReadTexts> texts = read ? read->texts : nullptr;
    // The models first, so that the panels' refreshes triggered by model resets see the new
    // project.
    if (codexModel)
        codexModel->setProject(workspace->project(), read ? read->codexTree : nullptr);
    if (documentModel)
        documentModel->setProject(workspace->project(), read ? read->documentRows : nullptr);
    // Before the panels that read them: what was counted belongs to the previous project.
    if (figures)
        figures->setWorkspace(workspace);
    if (mentions)
        mentions->setWorkspace(workspace, std::move(texts));
    const auto bind = [workspace, &bound](auto* panel) {
        if (!panel)
            return;
        panel->setSession(workspace);
        bound.push_back(panel);
    };
    // A panel out of sight shows no project until StaleViews binds it (`later`); with no
    // StaleViews it is bound now.
    const auto bindLater = [workspace, staleViews, &bound](auto* panel, auto later) {
        if (!panel)
            return;
        bound.push_back(panel);
        if (!staleViews) {
            panel->setSession(workspace);
            return;
        }
        if (!StaleViews::canBeSeen(panel))
            panel->setSession(nullptr);
        (staleViews->*later)(panel, [panel, workspace] { panel->setSession(workspace); });
    };
    // A panel behind another tab or in a closed dock is bound once it comes into view: on a
    // large project each of them reads the whole project, and most sit out of sight. Only
    // panels that nothing else calls into while they are out of sight wait so.
    const auto bindWhenSeen = [&bindLater](auto* panel) { bindLater(panel, &StaleViews::bind); };
    // Panels that other controls read from even out of sight (the editor tells them the
    // document shown, the timeline's menus ask for its lanes) cannot wait for the writer to
    // look; out of sight they are bound in the turns that follow instead, one a turn. Until
    // then they show no project, as before any was open.
    const auto bindSoon = [&bindLater](auto* panel) { bindLater(panel, &StaleViews::bindSoon); };
    bind(editor);
    bind(codexInspector);
    bindSoon(documentInspector);
    bindWhenSeen(corkboard);
    bindWhenSeen(pinned);
    bindWhenSeen(taskList);
    bindWhenSeen(kanban);
    bindWhenSeen(submissions);
    bindWhenSeen(agenda);
    bindWhenSeen(gallery);
    bind(mediaViewer);
    bind(canvas);
    bind(maps);
    bindWhenSeen(sources);
    bindWhenSeen(scriptConsole);
    bind(comments);
    bindSoon(plotThreads);
    bind(beatSheet);
    bind(spreadsheet);
    bindWhenSeen(statistics);
    bindWhenSeen(goals);
    bindWhenSeen(pacing);
    bindWhenSeen(povBalance);
    bindWhenSeen(relationships);
    bind(genreTools);
    bind(randomTables);
    bind(charts);
    bind(statBlocks);
    bind(footnotes);
    bindWhenSeen(languages);
    bindWhenSeen(tension);
    bindSoon(timeline);
    bindSoon(conflicts);
    return bound;
}

void Panels::commitFieldEdits() const
{
    // Clearing the focus finishes a field edit in progress inside these panels. The writer
    // did not leave the field: the keyboard goes back to it, so that the next keys go on
    // there.
    const QPointer<QWidget> typing = QApplication::focusWidget();
    for (QWidget* panel : std::initializer_list<QWidget*>{codexInspector, documentInspector,
                                                         footnotes, statBlocks, randomTables})
        if (panel)
            commitPendingEdit(panel);
    if (typing && !typing->hasFocus() && typing->isVisible() && typing->isEnabled())
        typing->setFocus(Qt::OtherFocusReason);
}

void Panels::commitOpenEditors() const
{
    if (editor)
        editor->commitToDocument();
    commitFieldEdits();
    if (spreadsheet)
        spreadsheet->commitEdits();
    if (goals)
        goals->commitEdits();
}

} // namespace ks::desktop
