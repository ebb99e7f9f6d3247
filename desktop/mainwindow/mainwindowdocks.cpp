// The panels of the main window, the docks that hold them, their initial arrangement and the
// signals between panels and window. Panels are made once and never re-created: opening
// another project hands the new workspace to the same objects.

#include "desktop/mainwindow/mainwindow.h"

#include "desktop/mainwindow/timelineactions.h"

#include "app/frame/toolbarregistry.h"
#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/assistant/aichatpanel.h"
#include "desktop/boards/agendapanel.h"
#include "desktop/boards/canvaspanel.h"
#include "desktop/boards/corkboardpanel.h"
#include "desktop/boards/kanbanboard.h"
#include "desktop/boards/mediagallerypanel.h"
#include "desktop/boards/mediaviewer.h"
#include "desktop/boards/relationshipgraphpanel.h"
#include "desktop/boards/sourcespanel.h"
#include "desktop/boards/submissionspanel.h"
#include "desktop/boards/tasklistpanel.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/codex/genretoolspanel.h"
#include "desktop/codex/languagespanel.h"
#include "desktop/codex/plotthreadspanel.h"
#include "desktop/codex/randomtablespanel.h"
#include "desktop/codex/statblockspanel.h"
#include "desktop/editor/beatsheetpanel.h"
#include "desktop/editor/commentspanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/goalspanel.h"
#include "desktop/maps/chartspanel.h"
#include "desktop/maps/mappanel.h"
#include "desktop/maps/pacingpanel.h"
#include "desktop/maps/pointofviewbalancepanel.h"
#include "desktop/maps/spreadsheetpanel.h"
#include "desktop/maps/statisticspanel.h"
#include "desktop/maps/tensioncurvepanel.h"
#include "desktop/boards/pdfviewerpanel.h"
#include "desktop/codex/scriptconsolepanel.h"
#include "desktop/editor/screenplaypanel.h"
#include "desktop/editor/sprintpanel.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/frame/pinnedpanel.h"
#include "desktop/mainwindow/aiactions.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinepanel.h"
#include "core/document.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

constexpr char panelToolbarStyle[] =
    "QToolBar { background: palette(alternate-base); border: none; border-bottom: 1px solid "
    "palette(mid); spacing: 2px; padding: 2px 4px; } QToolBar::separator { background: "
    "palette(mid); width: 1px; margin: 4px 6px; }";

// A tool bar above a view, both filling a dock without margins.
QWidget* stacked(QWidget* top, QWidget* main, QWidget* bottom = nullptr)
{
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top, 0);
    layout->addWidget(main, 1);
    if (bottom)
        layout->addWidget(bottom, 0);
    return container;
}

QToolBar* textToolBar()
{
    auto* toolBar = new QToolBar;
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return toolBar;
}

QString styleSuppressionsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"stylesuppressions.txt"_s);
}

} // namespace

void MainWindow::buildDocks()
{
    createPanels();
    buildCodexTree();
    buildDocumentTrees();
    layOutDocks();
    wirePanels();
}

void MainWindow::createPanels()
{
    editor_ = new DocumentEditor;
    codexInspector_ = new CodexInspector;
    documentInspector_ = new DocumentInspector;
    corkboard_ = new CorkboardPanel;
    taskList_ = new TaskListPanel;
    kanban_ = new KanbanBoard;
    submissions_ = new SubmissionsPanel;
    agenda_ = new AgendaPanel;
    gallery_ = new MediaGalleryPanel;
    mediaViewer_ = new MediaViewer;
    canvas_ = new CanvasPanel;
    maps_ = new MapPanel;
    sources_ = new SourcesPanel;
    comments_ = new CommentsPanel;
    plotThreads_ = new PlotThreadsPanel;
    beatSheet_ = new BeatSheetPanel;
    aiChat_ = new AiChatPanel;
    aiChat_->setSettings(settings_.get());
    relationships_ = new RelationshipGraphPanel;
    spreadsheet_ = new SpreadsheetPanel;
    statistics_ = new StatisticsPanel;
    goals_ = new GoalsPanel;
    pacing_ = new PacingPanel;
    povBalance_ = new PointOfViewBalancePanel;
    tension_ = new TensionCurvePanel;
    genreTools_ = new GenreToolsPanel;
    randomTables_ = new RandomTablesPanel;
    charts_ = new ChartsPanel;
    statBlocks_ = new StatBlocksPanel;
    footnotes_ = new FootnotesPanel;
    languages_ = new LanguagesPanel;
    style_ = new StylePanel;
    pinned_ = new PinnedPanel;
    pdfViewer_ = new PdfViewerPanel;
    scriptConsole_ = new ScriptConsolePanel;
    scriptConsole_->setSettings(settings_.get());
    screenplay_ = new ScreenplayPanel;
    sprint_ = new SprintPanel;
    timeline_ = new TimelinePanel;
    conflicts_ = new TimelineConflictPanel;
    // A panel still to come is made here, given the workspace in bindPanelsToWorkspace,
    // docked in layOutDocks and wired in wirePanels.
    bindPanelsToWorkspace();
    footnotes_->setEditor(editor_);
    style_->setEditor(editor_);
    loadStyleSuppressions();
}

void MainWindow::bindPanelsToWorkspace()
{
    app::Workspace* workspace = workspace_.get();
    editor_->setSession(workspace);
    codexInspector_->setSession(workspace);
    documentInspector_->setSession(workspace);
    corkboard_->setSession(workspace);
    taskList_->setSession(workspace);
    kanban_->setSession(workspace);
    submissions_->setSession(workspace);
    agenda_->setSession(workspace);
    gallery_->setSession(workspace);
    mediaViewer_->setSession(workspace);
    canvas_->setSession(workspace);
    maps_->setSession(workspace);
    sources_->setSession(workspace);
    comments_->setSession(workspace);
    plotThreads_->setSession(workspace);
    beatSheet_->setSession(workspace);
    relationships_->setSession(workspace);
    spreadsheet_->setSession(workspace);
    statistics_->setSession(workspace);
    goals_->setSession(workspace);
    pacing_->setSession(workspace);
    povBalance_->setSession(workspace);
    genreTools_->setSession(workspace);
    randomTables_->setSession(workspace);
    charts_->setSession(workspace);
    statBlocks_->setSession(workspace);
    footnotes_->setSession(workspace);
    languages_->setSession(workspace);
    tension_->setSession(workspace);
    pinned_->setSession(workspace);
    scriptConsole_->setSession(workspace);
    timeline_->setSession(workspace);
    conflicts_->setSession(workspace);
}

void MainWindow::refreshPanels()
{
    codexInspector_->refresh();
    documentInspector_->refresh();
    corkboard_->refresh();
    canvas_->refresh();
    refreshTaskPanels();
    gallery_->refresh();
    maps_->refresh();
    sources_->refresh();
    comments_->refresh();
    plotThreads_->refresh();
    beatSheet_->refresh();
    relationships_->refresh();
    spreadsheet_->refresh();
    statistics_->refresh();
    goals_->refresh();
    pacing_->refresh();
    povBalance_->refresh();
    tension_->refresh();
    randomTables_->refresh();
    charts_->refresh();
    statBlocks_->refresh();
    footnotes_->refresh();
    languages_->refresh();
    style_->refresh();
    pinned_->refresh();
    timeline_->refresh();
    conflicts_->refresh();
    refreshScreenplayView();
}

void MainWindow::refreshScreenplayView()
{
    const core::Document* document = currentDocumentObject();
    if (document && document->kind() == core::DocumentKind::Screenplay)
        screenplay_->refresh(editor_->toPlainText(), document->revisionBaseline());
    else
        screenplay_->showMessage();
}

void MainWindow::refreshTaskPanels()
{
    taskList_->refresh();
    kanban_->refresh();
    submissions_->refresh();
    agenda_->refresh();
}

void MainWindow::loadStyleSuppressions()
{
    QFile file(styleSuppressionsPath());
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        styleIgnoreList_ = app::StyleIgnoreList::parse(QString::fromUtf8(file.readAll()));
    editor_->setStyleIgnoreList(&styleIgnoreList_);
    style_->setStyleIgnoreList(&styleIgnoreList_);
    connect(style_, &StylePanel::suppressionsChanged, this, [this] { saveStyleSuppressions(); });
}

void MainWindow::saveStyleSuppressions()
{
    const QString path = styleSuppressionsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The list is a convenience; a file that cannot be written is skipped without a word.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        file.write(styleIgnoreList_.toText().toUtf8());
    editor_->rehighlight();
}

QWidget* MainWindow::addTreeShortcut(QWidget* tree, const QKeySequence& keys,
                                     std::function<void()> operation)
{
    auto* shortcut = new QShortcut(keys, tree);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, [operation] { operation(); });
    return tree;
}

void MainWindow::registerPanelToolbar(QToolBar* toolBar, const QString& id,
                                      const QString& label)
{
    toolBar->setStyleSheet(QString::fromLatin1(panelToolbarStyle));
    registerToolbarButtons(*toolbarRegistry_, id, label, toolBar->actions());
}

void MainWindow::buildCodexTree()
{
    codexTree_ = new QTreeView;
    codexTree_->setModel(codexModel_);
    codexTree_->setHeaderHidden(true);
    codexTree_->setToolTip(tr("Your worldbuilding codex: categories and entities. "
                              "Right-click for actions; F2 renames, Del deletes."));
    codexTree_->setContextMenuPolicy(Qt::CustomContextMenu);
    addTreeShortcut(codexTree_, QKeySequence::Delete, [this] {
        if (!currentEntity_.isNull())
            deleteEntity();
        else if (!currentCategory_.isNull())
            deleteCategory();
    });
    addTreeShortcut(codexTree_, Qt::Key_F2, [this] {
        if (!currentEntity_.isNull())
            renameEntity();
        else if (!currentCategory_.isNull())
            renameCategory();
    });
    addTreeShortcut(codexTree_, Qt::Key_Insert, [this] {
        if (currentCategory_.isNull())
            newCategory();
        else
            newEntity();
    });
}

QWidget* MainWindow::buildCodexContainer()
{
    QToolBar* toolBar = textToolBar();
    QMenu* add = addMenuButton(toolBar, tr("New ▾"));
    addMenuAction(add, u"codex.newCategory"_s, tr("Category…"), [this] { newCategory(); });
    addMenuAction(add, u"codex.newSubcategory"_s, tr("Subcategory…"),
                  [this] { newSubcategory(); });
    addMenuAction(add, u"codex.newEntity"_s, tr("Entity…"), [this] { newEntity(); });
    addMenuAction(add, u"codex.newEntityFromTemplate"_s, tr("Entity from Template…"),
                  [this] { newEntityFromTemplate(); });
    addMenuAction(add, u"codex.newField"_s, tr("Field…"), [this] { newField(); });
    addMenuAction(add, u"codex.newTask"_s, tr("Task for Entity…"),
                  [this] { newTaskForEntity(); });
    QMenu* more = addMenuButton(toolBar, tr("More ▾"));
    addMenuAction(more, u"codex.renameEntity"_s, tr("Rename Entity…"),
                  [this] { renameEntity(); });
    addMenuAction(more, u"codex.duplicateEntity"_s, tr("Duplicate Entity"),
                  [this] { duplicateEntity(); });
    addMenuAction(more, u"codex.renameCategory"_s, tr("Rename Category…"),
                  [this] { renameCategory(); });
    more->addSeparator();
    addMenuAction(more, u"codex.deleteEntity"_s, tr("Delete Entity"),
                  [this] { deleteEntity(); });
    addMenuAction(more, u"codex.deleteCategory"_s, tr("Delete Category"),
                  [this] { deleteCategory(); });
    more->addSeparator();
    addMenuAction(more, u"codex.togglePin"_s, tr("Toggle Pin"), [this] { toggleEntityPin(); });
    more->addSeparator();
    addMenuAction(more, u"codex.manageTemplates"_s, tr("Manage Entity Templates…"),
                  [this] { manageEntityTemplates(); });
    more->addSeparator();
    addMenuAction(more, u"codex.mergeEntity"_s, tr("Merge Entity Into…"),
                  [this] { mergeEntity(); });
    addMenuAction(more, u"codex.draftDetails"_s, tr("Draft Details with AI…"),
                  [this] { aiActions_->draftEntityDetails(); });
    registerPanelToolbar(toolBar, u"codex"_s, tr("Codex"));
    return stacked(toolBar, codexTree_);
}

void MainWindow::buildDocumentTrees()
{
    documentsTree_ = new QTreeView;
    documentsTree_->setModel(documentModel_);
    documentsTree_->setHeaderHidden(true);
    documentsTree_->setToolTip(
        tr("The manuscript: documents and notes. Drag to reorder or drop onto another to "
           "nest; right-click for actions; Ins adds, F2 renames, Del deletes."));
    for (int column = 1; column < documentModel_->columnCount(); ++column)
        documentsTree_->setColumnHidden(column, true);
    documentsTree_->setDragEnabled(true);
    documentsTree_->setAcceptDrops(true);
    documentsTree_->setDropIndicatorShown(true);
    documentsTree_->setDragDropMode(QAbstractItemView::DragDrop);
    documentsTree_->setContextMenuPolicy(Qt::CustomContextMenu);
    addTreeShortcut(documentsTree_, QKeySequence::Delete, [this] { deleteDocument(); });
    addTreeShortcut(documentsTree_, Qt::Key_Insert, [this] { newDocument(); });
    addTreeShortcut(documentsTree_, Qt::Key_F2, [this] { renameDocument(); });

    outlineView_ = new QTreeView;
    outlineView_->setModel(documentModel_);
    outlineView_->setToolTip(tr("Outline of the manuscript with per-document metadata "
                                "(status, POV, word count, target)."));
    outlineView_->setContextMenuPolicy(Qt::CustomContextMenu);
    outlineView_->expandAll();
    addTreeShortcut(outlineView_, QKeySequence::Delete, [this] { deleteDocument(); });
    addTreeShortcut(outlineView_, Qt::Key_F2, [this] { renameDocument(); });
}

QWidget* MainWindow::buildDocumentsContainer()
{
    QToolBar* toolBar = textToolBar();
    QMenu* add = addMenuButton(toolBar, tr("New ▾"));
    addMenuAction(add, u"doc.new"_s, tr("Document…"), [this] { newDocument(); });
    addMenuAction(add, u"doc.newNote"_s, tr("Note…"), [this] { newNote(); });
    addMenuAction(add, u"note.todaysNote"_s, tr("Today's Note"), [this] { openTodaysNote(); });
    addMenuAction(add, u"doc.newTask"_s, tr("Task for Document…"),
                  [this] { newTaskForDocument(); });
    QMenu* more = addMenuButton(toolBar, tr("More ▾"));
    addMenuAction(more, u"doc.changeKind"_s, tr("Change Kind…"),
                  [this] { changeDocumentKind(); });
    addMenuAction(more, u"doc.togglePin"_s, tr("Toggle Pin"), [this] { toggleDocumentPin(); });
    addMenuAction(more, u"doc.markRevision"_s, tr("Mark Screenplay Revision"),
                  [this] { markScreenplayRevision(); });
    QMenu* variants = more->addMenu(tr("Variants"));
    connect(variants, &QMenu::aboutToShow, this, [this, variants] { fillVariantsMenu(variants); });
    more->addSeparator();
    addMenuAction(more, u"doc.moveUp"_s, tr("Move Up"), [this] { moveDocumentUp(); });
    addMenuAction(more, u"doc.moveDown"_s, tr("Move Down"), [this] { moveDocumentDown(); });
    addMenuAction(more, u"doc.promote"_s, tr("Promote"), [this] { promoteDocument(); });
    addMenuAction(more, u"doc.demote"_s, tr("Demote"), [this] { demoteDocument(); });
    more->addSeparator();
    addMenuAction(more, u"doc.delete"_s, tr("Delete Document"), [this] { deleteDocument(); });

    // These keys work wherever the focus is, so the actions also belong to the window.
    const std::pair<const char*, QString> keyed[] = {
        {"note.todaysNote", tr("Today's Note")},   {"doc.moveUp", tr("Move Document Up")},
        {"doc.moveDown", tr("Move Document Down")}, {"doc.promote", tr("Promote Document")},
        {"doc.demote", tr("Demote Document")}};
    const char* keys[] = {"Ctrl+Shift+D", "Ctrl+Shift+Up", "Ctrl+Shift+Down", "Ctrl+Shift+Left",
                          "Ctrl+Shift+Right"};
    for (std::size_t i = 0; i < std::size(keyed); ++i) {
        const QString id = QString::fromLatin1(keyed[i].first);
        registerShortcut(id, keyed[i].second, QKeySequence(QString::fromLatin1(keys[i])));
        QMainWindow::addAction(actions_.value(id));
    }
    registerPanelToolbar(toolBar, u"manuscript"_s, tr("Manuscript"));
    return stacked(toolBar, documentsTree_);
}

QWidget* MainWindow::buildEditorContainer()
{
    QToolBar* format = createEditorToolBar();
    findBar_ = new FindReplaceBar(editor_);
    return stacked(format, editor_, findBar_);
}

QWidget* MainWindow::buildTimelineContainer()
{
    // The timeline's tool bar, menus and event actions live in their own object; it connects
    // the timeline, conflict and map panels itself.
    timelineActions_ =
        new TimelineActions(this, *settings_, prompts_, timeline_, conflicts_, maps_,
                            {[this] { return workspace_.get(); },
                             [this](const core::ContentId& id) { navigateToEntity(id); }});
    QWidget* container = timelineActions_->createTimelineContainer();
    registerPanelToolbar(timelineActions_->toolBar(), u"timeline"_s, tr("Timeline"));
    return container;
}

void MainWindow::layOutDocks()
{
    DockManager& docks = *dockManager_;
    // Object names are the English titles, so saved layouts survive a change of language.
    const auto make = [&docks](const char* name, const QString& title, QWidget* content) {
        return docks.createDock(QString::fromLatin1(name), title, content);
    };
    QDockWidget* codex = make("Codex", tr("Codex"), buildCodexContainer());
    QDockWidget* documents = make("Documents", tr("Documents"), buildDocumentsContainer());
    QDockWidget* editor = make("Editor", tr("Editor"), buildEditorContainer());
    QDockWidget* inspector = make("Inspector", tr("Inspector"), codexInspector_);
    QDockWidget* info = make("Document Info", tr("Document Info"), documentInspector_);
    QDockWidget* aiChat = make("AI Chat", tr("AI Chat"), aiChat_);
    QDockWidget* comments = make("Comments", tr("Comments"), comments_);
    QDockWidget* footnotes = make("Footnotes", tr("Footnotes"), footnotes_);

    // The bottom area's tabs, in order.
    const std::vector<QDockWidget*> bottom = {
        make("Style", tr("Style"), style_),
        make("Outline", tr("Outline"), outlineView_),
        make("Corkboard", tr("Corkboard"), corkboard_),
        make("Plot Threads", tr("Plot Threads"), plotThreads_),
        make("Beat Sheet", tr("Beat Sheet"), beatSheet_),
        make("Board", tr("Board"), kanban_),
        make("Submissions", tr("Submissions"), submissions_),
        make("Agenda", tr("Agenda"), agenda_),
        make("Gallery", tr("Gallery"), gallery_),
        make("Media", tr("Media"), mediaViewer_),
        make("Canvas", tr("Canvas"), canvas_),
        make("Maps", tr("Maps"), maps_),
        make("Sources", tr("Sources"), sources_),
        make("PDF", tr("PDF"), pdfViewer_),
        make("Script Console", tr("Script Console"), scriptConsole_),
        make("Screenplay", tr("Screenplay"), screenplay_),
        make("Relationships", tr("Relationships"), relationships_),
        make("Spreadsheet", tr("Spreadsheet"), spreadsheet_),
        make("Sprint", tr("Sprint"), sprint_),
        make("Statistics", tr("Statistics"), statistics_),
        make("Goals", tr("Goals"), goals_),
        make("Pacing", tr("Pacing"), pacing_),
        make("POV Balance", tr("POV Balance"), povBalance_),
        make("Tension", tr("Tension"), tension_),
        make("Genre Tools", tr("Genre Tools"), genreTools_),
        make("Random Tables", tr("Random Tables"), randomTables_),
        make("Charts", tr("Charts"), charts_),
        make("Stat Blocks", tr("Stat Blocks"), statBlocks_),
        make("Languages", tr("Languages"), languages_),
        make("Timeline", tr("Timeline"), buildTimelineContainer()),
        make("Conflicts", tr("Conflicts"), conflicts_),
    };
    QDockWidget* pinned = make("Pinned", tr("Pinned"), pinned_);
    QDockWidget* tasks = make("Tasks", tr("Tasks"), taskList_);

    docks.addDock(DockArea::Center, editor);
    docks.addDock(DockArea::Left, codex);
    docks.addDock(DockArea::Left, documents, codex);
    docks.addDock(DockArea::Left, pinned, codex);
    docks.addDock(DockArea::Left, tasks, codex);
    docks.addDock(DockArea::Right, inspector);
    for (QDockWidget* dock : {info, aiChat, comments, footnotes})
        docks.addDock(DockArea::Right, dock, inspector);
    docks.addDock(DockArea::Bottom, bottom.front());
    for (std::size_t i = 1; i < bottom.size(); ++i)
        docks.addDock(DockArea::Bottom, bottom[i], bottom.front());
    codex->raise();
    inspector->raise();
    bottom.front()->raise();
}

void MainWindow::showDock(const QString& objectName)
{
    if (QDockWidget* dock = dockManager_->findDock(objectName)) {
        dock->show();
        dock->raise();
    }
}

void MainWindow::wirePanels()
{
    connect(editor_, &DocumentEditor::entityLinkActivated, this,
            [this](core::ContentId id) { navigateToEntity(id); });
    connect(editor_, &DocumentEditor::createEntityRequested, this,
            [this](const QString& name) { createEntityFromText(name); });
    connect(editor_, &DocumentEditor::linkToEntityRequested, this,
            [this](const QString& name) { linkToEntity(name); });
    connect(editor_, &DocumentEditor::embedActivated, this,
            [this](core::ContentId id) { openObject(id); });
    connect(codexInspector_, &CodexInspector::sourceActivated, this,
            [this](core::ContentId id) { openObject(id); });
    connect(codexInspector_, &CodexInspector::addFieldRequested, this, [this] { newField(); });
    connect(codexInspector_, &CodexInspector::removeFieldRequested, this,
            [this](const QString& key) { removeCategoryField(key); });
    connect(codexInspector_, &CodexInspector::moveFieldRequested, this,
            [this](const QString& key, int delta) { moveEntityField(key, delta); });
    connect(editor_, &QTextEdit::textChanged, this, [this] { onEditorTextChanged(); });
    connect(corkboard_, &CorkboardPanel::documentActivated, this,
            [this](core::ContentId id) { openObject(id); });
    connect(corkboard_, &CorkboardPanel::contextMenuRequested, this,
            [this](core::ContentId id, QPoint at) { showCorkboardCardMenu(id, at); });
    connect(agenda_, &AgendaPanel::navigateRequested, this,
            [this](core::ContentId id) { openObject(id); });
    connect(taskList_, &TaskListPanel::tasksChanged, this, [this] { refreshTaskPanels(); });
    connect(kanban_, &KanbanBoard::tasksChanged, this, [this] { refreshTaskPanels(); });
    connect(submissions_, &SubmissionsPanel::tasksChanged, this, [this] { refreshTaskPanels(); });
    connect(agenda_, &AgendaPanel::tasksChanged, this, [this] { refreshTaskPanels(); });
    connect(gallery_, &MediaGalleryPanel::mediaActivated, mediaViewer_, &MediaViewer::showMedia);
    connect(codexInspector_, &CodexInspector::mediaActivated, mediaViewer_,
            &MediaViewer::showMedia);
    connect(gallery_, &MediaGalleryPanel::mediaActivated, this, [this] { showDock(u"Media"_s); });
    connect(codexInspector_, &CodexInspector::mediaActivated, this,
            [this] { showDock(u"Media"_s); });
    connect(canvas_, &CanvasPanel::objectActivated, this,
            [this](core::ContentId id) { openObject(id); });
    connect(codexModel_, &QAbstractItemModel::modelReset, maps_, &MapPanel::refresh);
    connect(documentModel_, &QAbstractItemModel::modelReset, maps_, &MapPanel::refresh);
    connect(maps_, &MapPanel::objectActivated, this,
            [this](core::ContentId id) { openObject(id); });
    connect(sources_, &SourcesPanel::sourcesChanged, this, [this] { refreshAllViews(); });
    connect(sources_, &SourcesPanel::openSourcePdf, this,
            [this](core::ContentId id) { openSourcePdf(id); });
    connect(pdfViewer_, &PdfViewerPanel::captureQuote, this,
            [this](const QString& text, int page) { captureQuoteFromPdf(text, page); });
    connect(comments_, &CommentsPanel::objectActivated, this,
            [this](core::ContentId id) { openObject(id); });
    connect(plotThreads_, &PlotThreadsPanel::objectActivated, this,
            [this](core::ContentId id) { openObject(id); });
    connect(beatSheet_, &BeatSheetPanel::objectActivated, this,
            [this](core::ContentId id) { openObject(id); });
    connect(codexModel_, &QAbstractItemModel::modelReset, relationships_,
            &RelationshipGraphPanel::refresh);
    connect(relationships_, &RelationshipGraphPanel::objectActivated, this,
            [this](core::ContentId id) { openObject(id); });
    connect(spreadsheet_, &SpreadsheetPanel::codexChanged, this, [this] { refreshAllViews(); });
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(documentModel_),
                                      static_cast<QAbstractItemModel*>(codexModel_)}) {
        connect(model, &QAbstractItemModel::modelReset, statistics_, &StatisticsPanel::refresh);
        connect(model, &QAbstractItemModel::modelReset, goals_, &GoalsPanel::refresh);
    }
    connect(documentModel_, &QAbstractItemModel::modelReset, pacing_, &PacingPanel::refresh);
    connect(pacing_, &PacingPanel::sceneActivated, this,
            [this](core::ContentId id) { openObject(id); });
    connect(documentModel_, &QAbstractItemModel::modelReset, povBalance_,
            &PointOfViewBalancePanel::refresh);
    connect(documentInspector_, &DocumentInspector::documentChanged, povBalance_,
            &PointOfViewBalancePanel::refresh);
    connect(genreTools_, &GenreToolsPanel::codexChanged, this, [this] { refreshAllViews(); });
    connect(editor_, &DocumentEditor::documentShown, footnotes_,
            &FootnotesPanel::setCurrentDocument);
    connect(languages_, &LanguagesPanel::languagesChanged, this, [this] { refreshAllViews(); });
    connect(documentModel_, &QAbstractItemModel::modelReset, tension_,
            &TensionCurvePanel::refresh);
    connect(documentInspector_, &DocumentInspector::documentChanged, tension_,
            &TensionCurvePanel::refresh);
    connect(tension_, &TensionCurvePanel::sceneActivated, this,
            [this](core::ContentId id) { openObject(id); });

    connect(pinned_, &PinnedPanel::objectChosen, this,
            [this](core::ContentId id) { openObject(id); });
    connect(pinned_, &PinnedPanel::unpinRequested, this, [this](core::ContentId id) {
        workspace_->undoStack().push(
            std::make_unique<core::SetPinnedCommand>(workspace_->project(), id, false));
        refreshAllViews();
    });
    connect(scriptConsole_, &ScriptConsolePanel::worldMutated, this,
            [this] { refreshAllViews(); });
    connect(editor_, &QTextEdit::textChanged, this, [this] { refreshScreenplayView(); });
    connect(editor_, &QTextEdit::textChanged, this, [this] {
        sprint_->setWordCount(core::countWords(editor_->toPlainText()), currentDocument_);
    });
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(codexModel_),
                                      static_cast<QAbstractItemModel*>(documentModel_)}) {
        connect(model, &QAbstractItemModel::modelReset, timeline_, &TimelinePanel::refresh);
        connect(model, &QAbstractItemModel::modelReset, conflicts_,
                &TimelineConflictPanel::refresh);
    }

    connect(codexTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { onCodexSelected(index); });
    connect(codexTree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showCodexTreeMenu(at); });
    connect(documentModel_, &app::DocumentTreeModel::moveRequested, this,
            [this](core::ContentId id, core::ContentId parent, int row) {
                moveDocument(id, parent, row);
            });
    connect(documentsTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                onDocumentSelected(documentModel_->documentIdAt(index));
            });
    connect(documentsTree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showDocumentTreeMenu(documentsTree_, at); });
    connect(documentModel_, &QAbstractItemModel::modelReset, outlineView_,
            &QTreeView::expandAll);
    connect(outlineView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // The outline only ever moves the editor to a document, never away from one.
                const core::ContentId id = documentModel_->documentIdAt(index);
                if (!id.isNull())
                    onDocumentSelected(id);
            });
    connect(outlineView_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showDocumentTreeMenu(outlineView_, at); });
}

void MainWindow::onDocumentSelected(const core::ContentId& id)
{
    currentDocument_ = id;
    editor_->showDocument(id);
    documentInspector_->setCurrentDocument(id);
    corkboard_->setDocument(id);
    comments_->setCurrentDocument(id);
    plotThreads_->setCurrentDocument(id);
    beatSheet_->setCurrentDocument(id);
}

void MainWindow::onCodexSelected(const QModelIndex& index)
{
    const core::ContentId entityId = codexModel_->entityIdAt(index);
    if (entityId.isNull()) {
        currentCategory_ = codexModel_->categoryIdAt(index);
        currentEntity_ = {};
    } else {
        currentEntity_ = entityId;
        const auto* entity = workspace_->project()->findAs<core::Entity>(entityId);
        currentCategory_ = entity ? entity->categoryId() : core::ContentId();
    }
    codexInspector_->setEntity(currentEntity_);
    comments_->setCurrentDocument(currentEntity_);
    plotThreads_->setCurrentDocument({});
    beatSheet_->setCurrentDocument({});
}

void MainWindow::onEditorTextChanged()
{
    const int words = core::countWords(editor_->toPlainText());
    documentInspector_->setWordCount(words);
    updateWordCountLabel();
}

void MainWindow::showCodexTreeMenu(const QPoint& position)
{
    const QModelIndex index = codexTree_->indexAt(position);
    if (index.isValid())
        codexTree_->setCurrentIndex(index);
    QMenu menu(this);
    const auto entry = [this, &menu](const QString& text, const QString& id) {
        QAction* item = menu.addAction(text);
        connect(item, &QAction::triggered, actions_.value(id), &QAction::trigger);
    };
    entry(tr("New Category…"), u"codex.newCategory"_s);
    entry(tr("New Subcategory…"), u"codex.newSubcategory"_s);
    entry(tr("New Entity…"), u"codex.newEntity"_s);
    entry(tr("New Entity from Template…"), u"codex.newEntityFromTemplate"_s);
    entry(tr("New Field…"), u"codex.newField"_s);
    entry(tr("New Task for Entity…"), u"codex.newTask"_s);
    entry(tr("Rename Entity…"), u"codex.renameEntity"_s);
    entry(tr("Duplicate Entity"), u"codex.duplicateEntity"_s);
    entry(tr("Rename Category…"), u"codex.renameCategory"_s);
    entry(tr("Delete Entity"), u"codex.deleteEntity"_s);
    entry(tr("Delete Category"), u"codex.deleteCategory"_s);
    entry(tr("Toggle Pin"), u"codex.togglePin"_s);
    entry(tr("Merge Into…"), u"codex.mergeEntity"_s);
    addAiExclusionAction(&menu, currentEntity_);
    if (!currentEntity_.isNull()) {
        connect(menu.addAction(tr("Find Similar…")), &QAction::triggered, this,
                [this] { aiActions_->showSimilarEntities(); });
        entry(tr("Draft Details with AI…"), u"codex.draftDetails"_s);
    }
    menu.exec(codexTree_->viewport()->mapToGlobal(position));
}

void MainWindow::showDocumentTreeMenu(QTreeView* view, const QPoint& position)
{
    const QModelIndex index = view->indexAt(position);
    if (index.isValid())
        view->setCurrentIndex(index);
    QMenu menu(this);
    const auto entry = [this, &menu](const QString& text, std::function<void()> operation) {
        connect(menu.addAction(text), &QAction::triggered, this,
                [operation] { operation(); });
    };
    entry(tr("New Document…"), [this] { newDocument(); });
    entry(tr("New Note…"), [this] { newNote(); });
    if (!documentModel_->documentIdAt(index).isNull()) {
        menu.addSeparator();
        entry(tr("Rename Document…"), [this] { renameDocument(); });
        entry(tr("Duplicate Document"), [this] { duplicateDocument(); });
        entry(tr("Change Kind…"), [this] { changeDocumentKind(); });
        entry(tr("New Task for Document…"), [this] { newTaskForDocument(); });
        entry(tr("Toggle Pin"), [this] { toggleDocumentPin(); });
        addAiExclusionAction(&menu, currentDocument_);
        menu.addSeparator();
        entry(tr("Move Up"), [this] { moveDocumentUp(); });
        entry(tr("Move Down"), [this] { moveDocumentDown(); });
        entry(tr("Promote"), [this] { promoteDocument(); });
        entry(tr("Demote"), [this] { demoteDocument(); });
        menu.addSeparator();
        entry(tr("Delete Document"), [this] { deleteDocument(); });
    }
    menu.exec(view->viewport()->mapToGlobal(position));
}

void MainWindow::showCorkboardCardMenu(const core::ContentId& id, const QPoint& globalPosition)
{
    QMenu menu(this);
    connect(menu.addAction(tr("Open")), &QAction::triggered, this, [this, id] { openObject(id); });
    // The card's document becomes the current one, so the document actions act on it.
    const auto entry = [this, &menu, id](const QString& text, std::function<void()> operation) {
        connect(menu.addAction(text), &QAction::triggered, this, [this, id, operation] {
            currentDocument_ = id;
            operation();
        });
    };
    entry(tr("Edit Status…"), [this] { editDocumentStatus(); });
    entry(tr("Edit Synopsis…"), [this] { editDocumentSynopsis(); });
    entry(tr("Change Kind…"), [this] { changeDocumentKind(); });
    entry(tr("Duplicate Document"), [this] { duplicateDocument(); });
    menu.exec(globalPosition);
}

} // namespace ks::desktop
