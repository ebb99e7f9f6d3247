#include "desktop/mainwindow/mainwindow.h"

#include "app/frame/qsettingsstore.h"
#include "app/frame/shortcutregistry.h"
#include "app/frame/startup.h"
#include "app/frame/toolbarregistry.h"
#include "app/storage/settings.h"
#include "app/storage/workspace.h"
#include "app/world/documenttreemodel.h"
#include "core/document.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/frame/activationafterdialogs.h"
#include "desktop/frame/elidingstatusbar.h"
#include "desktop/frame/steadylabel.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/ai/aicontroller.h"
#include "desktop/mainwindow/boardscontroller.h"
#include "desktop/mainwindow/codexcontroller.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/documentscontroller.h"
#include "desktop/mainwindow/editorcontroller.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/framecontroller.h"
#include "desktop/mainwindow/importexportcontroller.h"
#include "desktop/mainwindow/layoutcontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/navigationcontroller.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/staleviews.h"
#include "desktop/mainwindow/timeline/timelinecontroller.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>
#include <QStringList>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// The welcome document's text: one paragraph per line, an empty line after the first three.
QString welcomeText()
{
    const QStringList lines{
        MainWindow::tr("# Welcome to Kestrine"),
        MainWindow::tr("This is a **prose document**. Use the Format toolbar for bold and "
                       "italic, and the Codex panel to build your world."),
        MainWindow::tr("## Getting started"),
        MainWindow::tr("- Create documents with New in the Documents panel"),
        MainWindow::tr("- Build categories and entities in the Codex"),
        MainWindow::tr("- Everything is *undoable* and saves as plain text"),
    };
    return lines.mid(0, 3).join(u"\n\n"_s) + u"\n\n"_s + lines.mid(3).join(u'\n');
}

// 1280 × 800, or as much of the screen as a window can have with its frame and title bar:
// on a screen of that size the window used to reach past its edges, bottom tabs and the
// status bar out of sight. A saved size and place, restored later, take precedence.
QSize firstWindowSize()
{
    const QSize wanted(1280, 800);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // Room for a window manager's frame and title bar around the window's own area.
    const QSize frame(16, 64);
    return wanted.boundedTo(screen->availableGeometry().size() - frame)
        .expandedTo(QSize(640, 400));
}

// Centred in the screen's free area, frame included. Left to itself a window manager may put a
// window this large where it cascades new ones from, with its right and bottom edges (the
// status bar among them) past the screen's.
QPoint firstWindowPlace(const QSize& size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect free = screen->availableGeometry();
    const QSize outer = size + QSize(16, 64);
    return free.topLeft()
           + QPoint(std::max(0, (free.width() - outer.width()) / 2),
                    std::max(0, (free.height() - outer.height()) / 2));
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(std::make_unique<app::QSettingsStore>(), parent)
{
}

MainWindow::MainWindow(std::unique_ptr<app::Settings> settings, QWidget* parent)
    : QMainWindow(parent),
      settings_(std::move(settings)),
      prompts_(MainWindowPrompts::interactive(this))
{
    resize(firstWindowSize());
    move(firstWindowPlace(size()));
    setStatusBar(new ElidingStatusBar(this));
    setWindowTitle(tr("Kestrine %1").arg(core::applicationVersion()));
    shortcutRegistry_ = std::make_unique<ShortcutRegistry>(settings_.get());
    toolbarRegistry_ = std::make_unique<ToolbarRegistry>(settings_.get());
    actions_ = std::make_unique<ActionRegistry>(this);
    dockManager_ = new DockManager(this);
    new ActivationAfterDialogs(this);
    // Plug-ins that fail are recorded by the host; they never stop the window.
    app::loadPlugins(pluginHost_, app::pluginsFolder(), contributions_);

    // The untitled project the window starts with.
    session_ = std::make_unique<ProjectSession>();
    seedDefaultCategories();
    addWelcomeDocument();

    panels_ = Panels::make(this, settings_.get());
    panels_.bindSession(&workspace());
    // First of all that follow the session: the panels and models must read a newly opened
    // project before any controller reacts to it.
    connect(session_.get(), &ProjectSession::projectReplaced, this,
            [this] { onProjectReplaced(); });
    context_.window = this;
    context_.session = session_.get();
    context_.settings = settings_.get();
    context_.actions = actions_.get();
    context_.docks = dockManager_;
    context_.prompts = &prompts_;
    context_.panels = &panels_;
    context_.selection = &selection_;
    context_.shortcuts = shortcutRegistry_.get();
    context_.toolbars = toolbarRegistry_.get();
    staleViews_ = new StaleViews(this);
    context_.staleViews = staleViews_;
    context_.contributions = &contributions_;
    context_.plugins = &pluginHost_;

    createControllers();
    bindServices();
    buildDocks();
    for (QDockWidget* dock : dockManager_->dockWidgetsMap())
        staleViews_->watchDock(dock);
    connect(dockManager_, &DockManager::dockChosen, staleViews_, &StaleViews::catchUpNow);
    layout_ = std::make_unique<LayoutController>(context_);

    // Every controller has filed its actions: the menus that list them can be built.
    for (WindowController* controller :
         std::initializer_list<WindowController*>{navigation_.get(), codex_.get(),
                                                  documents_.get(), editor_.get(),
                                                  timeline_.get(), boards_.get(),
                                                  importExport_.get(), ai_.get(),
                                                  lifecycle_.get(), externalChanges_.get(),
                                                  frame_.get(), layout_.get()})
        controller->fillMenus();
    buildMainMenus();
    buildAiMenu();
    buildWindowsMenu();
    buildHelpMenu();
    // The layout includes the primary tool bar, so it is taken once the menus exist.
    layout_->captureDefaultLayout();
    buildStatusBar();
    statusBar()->showMessage(tr("Ready"));
    followProjectSession();

    if (panels_.documentModel->rowCount() > 0)
        panels_.documentsTree->setCurrentIndex(panels_.documentModel->index(0, 0));

    layout_->restoreWindowState();
    layout_->loadPerspectives();
}

// Members go in reverse order of declaration; see the header.
MainWindow::~MainWindow()
{
    // Destroying the docks moves the application's focus, and by then this is no longer a
    // whole MainWindow: no focus change may reach it any more.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // A window still shown here (the application quit under it) is hidden while its models
    // and the project they read exist: the base class would hide it only after the members
    // are gone, and hiding lays out the views over those models.
    hide();
}

void MainWindow::createControllers()
{
    navigation_ = std::make_unique<NavigationController>(context_);
    codex_ = std::make_unique<CodexController>(context_);
    documents_ = std::make_unique<DocumentsController>(context_);
    editor_ = std::make_unique<EditorController>(context_);
    timeline_ = std::make_unique<TimelineController>(context_);
    boards_ = std::make_unique<BoardsController>(context_);
    importExport_ = std::make_unique<ImportExportController>(context_);
    ai_ = std::make_unique<AiController>(context_);
    lifecycle_ = std::make_unique<LifecycleController>(context_);
    externalChanges_ = std::make_unique<ExternalChangesController>(context_);
    frame_ = std::make_unique<FrameController>(context_);
}

void MainWindow::bindServices()
{
    WindowServices& services = context_.services;
    services.openObject = [this](const core::ContentId& id) { navigation_->openObject(id); };
    services.navigateToEntity = [this](const core::ContentId& id) {
        navigation_->navigateToEntity(id);
    };
    services.selectCodexItem = [this](const core::ContentId& entity,
                                      const core::ContentId& category) {
        codex_->selectCodexItem(entity, category);
    };
    services.createDocument = [this](const core::ContentId& parent, core::DocumentKind kind,
                                     const QString& title) {
        return documents_->createDocument(parent, kind, title);
    };
    services.openProject = [this](const QString& path) {
        return lifecycle_->confirmAndOpenProject(path);
    };
    services.mayReplaceProject = [this] { return lifecycle_->mayReplaceProject(); };
    services.reopenProject = [this](ProjectReading how) {
        lifecycle_->reopenProject(std::move(how));
    };
    services.openProjectInBackground = [this](const QString& path) {
        lifecycle_->openProjectInBackground(path);
    };
    services.openProjectDialog = [this] { lifecycle_->openProjectDialog(); };
    services.backupTask = [this] { return lifecycle_->backupTask(); };
    services.diskBackupTask = [this] { return lifecycle_->diskBackupTask(); };
    services.backupTaskWith = [this](const QMap<QString, QString>& texts) {
        return lifecycle_->backupTaskWith(texts);
    };
    services.saveMergingOutsideChanges = [this](bool ask) {
        return externalChanges_->saveMergingOutsideChanges(ask);
    };
    services.readingToSave = [this] {
        return externalChanges_ && externalChanges_->isReadingToSave();
    };
    services.mergeReadingAhead = [this] { return lifecycle_ && lifecycle_->isReadingAhead(); };
    services.packBeside = [this](std::function<void(const std::optional<QString>&)> done) {
        return lifecycle_->packBeside(std::move(done));
    };
    services.takeInWhileSavingElsewhere = [this] {
        externalChanges_->takeInWhileSavingElsewhere();
    };
    services.settleCutShortSave = [this] { externalChanges_->settleCutShortSave(); };
    services.insertImageData = [this](const QByteArray& png, const core::ContentId& document) {
        editor_->insertImageData(png, document);
    };
    services.isAssistantBusy = [this] { return ai_->isAssistantBusy(); };
}

void MainWindow::seedDefaultCategories()
{
    auto& taxonomy = workspace().project()->taxonomy();
    const auto summary = [] {
        return core::FieldDefinition(u"summary"_s, tr("Summary"), core::FieldType::Text);
    };
    core::Category characters(core::ContentId::generate(), tr("Characters"));
    characters.addField(summary());
    core::Category locations(core::ContentId::generate(), tr("Locations"));
    locations.addField(summary());
    core::Category cities(core::ContentId::generate(), tr("Cities"));
    cities.setParentId(locations.id());
    core::Category items(core::ContentId::generate(), tr("Items"));
    items.addField(summary());
    taxonomy.addCategory(std::move(characters));
    taxonomy.addCategory(std::move(locations));
    taxonomy.addCategory(std::move(cities));
    taxonomy.addCategory(std::move(items));
}

void MainWindow::addWelcomeDocument()
{
    // Added directly, not through a command: the untitled project stays unmodified.
    auto document = std::make_unique<core::Document>(core::ContentId::generate(),
                                                     core::DocumentKind::Prose, tr("Welcome"));
    document->setBody(welcomeText());
    workspace().project()->addObject(std::move(document));
}

void MainWindow::buildStatusBar()
{
    // Left to right after the messages: the audience filter, the word count and the
    // notices, hidden until they have something to say.
    statusBar()->addPermanentWidget(codex_->audienceLabel());
    statusBar()->addPermanentWidget(codex_->audienceCombo());
    statusBar()->addPermanentWidget(panels_.wordCount);
    statusBar()->addPermanentWidget(lifecycle_->openNoticeButton());
    statusBar()->addPermanentWidget(externalChanges_->noticeButton());
    statusBar()->addPermanentWidget(frame_->updateButton());
}

app::Workspace& MainWindow::workspace() const
{
    return session_->workspace();
}

QAction* MainWindow::action(const QString& id) const
{
    return actions_->action(id);
}

bool MainWindow::startOpeningProjectFromPath(const QString& path)
{
    return lifecycle_->openProjectFromPath(path);
}

bool MainWindow::openProjectFromPath(const QString& path)
{
    const bool attempted = lifecycle_->openProjectFromPath(path);
    lifecycle_->waitForOpening();
    return attempted;
}

void MainWindow::reopenLastProject()
{
    lifecycle_->reopenLastProject();
}

void MainWindow::showWelcomeIfFirstRun()
{
    frame_->showWelcomeIfFirstRun();
}

void MainWindow::maybeCheckForUpdates()
{
    frame_->maybeCheckForUpdates();
}

void MainWindow::handleOpenRequest(const QString& path)
{
    lifecycle_->handleOpenRequest(path);
}

void MainWindow::openObject(const core::ContentId& id)
{
    navigation_->openObject(id);
}

core::ContentId MainWindow::createDocument(const core::ContentId& parentId,
                                           core::DocumentKind kind, const QString& title)
{
    return documents_->createDocument(parentId, kind, title);
}

void MainWindow::seedDefaultPerspectives()
{
    layout_->seedDefaultPerspectives();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!lifecycle_->maySessionEnd()) {
        event->ignore();
        return;
    }
    if (!screenshotMode_)
        layout_->saveWindowState();
    QMainWindow::closeEvent(event);
}

} // namespace ks::desktop
