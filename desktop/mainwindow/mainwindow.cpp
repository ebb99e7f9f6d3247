#include "desktop/mainwindow/mainwindow.h"

#include "app/frame/qsettingsstore.h"
#include "app/frame/shortcutregistry.h"
#include "app/frame/startup.h"
#include "app/frame/theme.h"
#include "app/frame/toolbarregistry.h"
#include "app/storage/autosave.h"
#include "app/storage/settings.h"
#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/document.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/aiactions.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSettings>
#include <QStatusBar>
#include <QStringList>
#include <QStyleFactory>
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
        MainWindow::tr("- Create documents from the Document menu"),
        MainWindow::tr("- Build categories and entities in the Codex"),
        MainWindow::tr("- Everything is *undoable* and saves as plain text"),
    };
    return lines.mid(0, 3).join(u"\n\n"_s) + u"\n\n"_s + lines.mid(3).join(u'\n');
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(std::make_unique<app::QSettingsStore>(), parent)
{
}

MainWindow::MainWindow(std::unique_ptr<app::Settings> settings, QWidget* parent)
    : QMainWindow(parent),
      settings_(std::move(settings)),
      workspace_(std::make_unique<app::Workspace>()),
      prompts_(MainWindowPrompts::interactive(this))
{
    construct();
}

// Members go in reverse order of declaration; see the header.
MainWindow::~MainWindow() = default;

void MainWindow::construct()
{
    dockManager_ = new DockManager(this);
    codexModel_ = new app::CodexTreeModel(this);
    documentModel_ = new app::DocumentTreeModel(this);
    wordCountLabel_ = new QLabel;
    audienceCombo_ = new QComboBox;

    resize(1280, 800);
    setWindowTitle(tr("Kestrine %1").arg(core::applicationVersion()));
    shortcutRegistry_ = std::make_unique<ShortcutRegistry>(settings_.get());
    toolbarRegistry_ = std::make_unique<ToolbarRegistry>(settings_.get());
    // Plug-ins that fail are recorded by the host; they never stop the window.
    app::loadPlugins(pluginHost_, app::pluginsFolder(), contributions_);

    seedDefaultCategories();
    addWelcomeDocument();
    codexModel_->setProject(workspace_->project());
    documentModel_->setProject(workspace_->project());

    buildDocks();
    buildMainMenus();
    // The AI actions fill this menu; it is made here so the menu bar keeps its order.
    aiMenu_ = menuBar()->addMenu(tr("&AI"));
    aiMenu_->setToolTipsVisible(true);
    setupAiActions();
    buildWindowsMenu();
    buildHelpMenu();
    // The layout includes the primary tool bar, so it is taken once the menus exist.
    defaultLayout_ = dockManager_->saveState(0);
    buildStatusBar();
    setupNotices();
    statusBar()->showMessage(tr("Ready"));
    setupAutosave();
    applyEditorSettings();
    applyAutosaveSettings();
    setAnimated(!app::settingFlag(*settings_, u"a11y/reduceMotion", false));

    if (documentModel_->rowCount() > 0)
        documentsTree_->setCurrentIndex(documentModel_->index(0, 0));
    updateWordCountLabel();

    restoreWindowState();
    dockManager_->loadPerspectives(*settings_);
    if (dockManager_->perspectiveNames().isEmpty())
        createDefaultPerspectives();
    rebuildPerspectivesMenu();
    connect(dockManager_, &DockManager::perspectiveListChanged, this,
            [this] { rebuildPerspectivesMenu(); });
}

void MainWindow::applySavedTheme()
{
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    const QString name = QSettings().value(u"appearance/theme"_s, u"Light"_s).toString();
    app::applyThemePalette(app::findBuiltInTheme(name));
}

void MainWindow::applySavedUiFontScale()
{
    bool ok = false;
    const double scale = QSettings().value(u"a11y/uiFontScale"_s, u"1.0"_s).toDouble(&ok);
    // Anything unreadable or extreme keeps the platform's size.
    if (!ok || scale < 0.5 || scale > 3.0 || scale == 1.0)
        return;
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * scale);
        QApplication::setFont(font);
    }
}

void MainWindow::seedDefaultCategories()
{
    auto& taxonomy = workspace_->project()->taxonomy();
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
    workspace_->project()->addObject(std::move(document));
}

void MainWindow::buildStatusBar()
{
    audienceCombo_->setToolTip(tr("Preview the codex and manuscript as a chosen audience "
                                  "sees them"));
    refreshAudienceCombo();
    connect(audienceCombo_, &QComboBox::currentIndexChanged, this,
            [this] { applyAudienceFilter(); });
    statusBar()->addPermanentWidget(new QLabel(tr("View as:")));
    statusBar()->addPermanentWidget(audienceCombo_);
    wordCountLabel_->setToolTip(tr("Word count of the current document"));
    statusBar()->addPermanentWidget(wordCountLabel_);
}

void MainWindow::refreshAudienceCombo()
{
    const QString chosen = audienceCombo_->currentData().toString();
    const QSignalBlocker blocker(audienceCombo_);
    audienceCombo_->clear();
    audienceCombo_->addItem(tr("Everyone (author view)"), QString());
    for (const QString& audience : workspace_->project()->audiences())
        audienceCombo_->addItem(audience, audience);
    const int index = audienceCombo_->findData(chosen);
    audienceCombo_->setCurrentIndex(index < 0 ? 0 : index);
}

void MainWindow::applyAudienceFilter()
{
    const QString audience = audienceCombo_->currentData().toString();
    codexModel_->setAudience(audience);
    documentModel_->setAudience(audience);
    codexTree_->expandAll();
    documentsTree_->expandAll();
    outlineView_->expandAll();
}

void MainWindow::updateWordCountLabel()
{
    // The editor holds the text being typed; the model catches up only on commit.
    const int words = editor_ ? core::countWords(editor_->toPlainText()) : 0;
    wordCountLabel_->setText(tr("%1 words").arg(words));
}

void MainWindow::showStatus(const QString& text, int timeoutMs)
{
    statusBar()->showMessage(text, timeoutMs);
}

void MainWindow::setupAutosave()
{
    auto controller = std::make_unique<app::AutosaveController>(workspace_.get());
    connect(controller.get(), &app::AutosaveController::aboutToSave, this,
            [this] { commitOpenEditors(); });
    connect(controller.get(), &app::AutosaveController::saved, this, [this] {
        refreshWatchedPaths();
        showStatus(tr("Autosaved."), 3000);
    });
    connect(controller.get(), &app::AutosaveController::saveFailed, this,
            [this](const QString& message) {
                showStatus(tr("Autosave failed: %1").arg(message), 5000);
            });
    autosave_ = std::move(controller);
}

void MainWindow::applyEditorSettings()
{
    const int size = settings_->value(u"editor/fontSize").value_or(u"0"_s).toInt();
    editor_->setEditorFont(settings_->value(u"editor/fontFamily").value_or(QString()), size);
    editor_->setSpellCheckEnabled(app::settingFlag(*settings_, u"editor/spellCheck", true));
    editor_->setAutoCorrectEnabled(app::settingFlag(*settings_, u"editor/autoCorrect", true));
    const bool pageView = app::settingFlag(*settings_, u"editor/pageView", false);
    editor_->setPageView(pageView);
    if (pageViewAction_) {
        // Blocked, so that the toggle handler does not write the key back.
        const QSignalBlocker blocker(pageViewAction_);
        pageViewAction_->setChecked(pageView);
    }
    wordCountLabel_->setVisible(app::settingFlag(*settings_, u"editor/showWordCount", true));
}

void MainWindow::applyAutosaveSettings()
{
    if (!autosave_)
        return;
    // Absent means 30; a text that is no number reads as 0 and is then clamped.
    const int seconds = std::clamp(
        settings_->value(u"editor/autosaveIntervalSeconds").value_or(u"30"_s).toInt(), 15,
        3600);
    autosave_->setInterval(seconds * 1000);
    if (app::settingFlag(*settings_, u"editor/autosave", false))
        autosave_->start();
    else
        autosave_->stop();
}

void MainWindow::rebindProject()
{
    // The models first, so that the panels' refreshes triggered by model resets see the
    // new project.
    codexModel_->setProject(workspace_->project());
    documentModel_->setProject(workspace_->project());
    bindPanelsToWorkspace();
    refreshAudienceCombo();
    applyAudienceFilter();
    setupAutosave();
    applyEditorSettings();
    applyAutosaveSettings();
    updateWordCountLabel();
}

void MainWindow::refreshAllViews()
{
    // The trees lose their current row on reset; it is put back quietly, since the panels
    // already show it.
    const auto reselect = [](QTreeView* view, const QModelIndex& index) {
        if (!index.isValid())
            return;
        const QSignalBlocker blocker(view->selectionModel());
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            view->expand(parent);
        view->setCurrentIndex(index);
    };
    codexModel_->refresh();
    reselect(codexTree_, !currentEntity_.isNull()
                             ? codexModel_->indexForId(currentEntity_)
                             : codexModel_->indexForCategoryId(currentCategory_));
    documentModel_->refresh();
    reselect(documentsTree_, documentModel_->indexForId(currentDocument_));
    refreshPanels();
    refreshAudienceCombo();
    applyAudienceFilter();
    updateWordCountLabel();
}

// ---- Layout ----

void MainWindow::saveWindowState()
{
    settings_->setValue(u"window/geometry", QString::fromLatin1(saveGeometry().toBase64()));
    settings_->setValue(u"window/dockState",
                        QString::fromLatin1(dockManager_->saveState(0).toBase64()));
}

void MainWindow::restoreWindowState()
{
    if (const auto geometry = settings_->value(u"window/geometry"))
        restoreGeometry(QByteArray::fromBase64(geometry->toLatin1()));
    if (const auto state = settings_->value(u"window/dockState")) {
        if (!dockManager_->restoreState(QByteArray::fromBase64(state->toLatin1()), 0))
            dockManager_->restoreState(defaultLayout_, 0);
    }
}

void MainWindow::resetLayout()
{
    dockManager_->restoreState(defaultLayout_, 0);
    dockManager_->showAll();
}

void MainWindow::toggleDistractionFree()
{
    distractionFree_ = !distractionFree_;
    if (distractionFree_) {
        layoutBeforeDistractionFree_ = dockManager_->saveState(0);
        for (QDockWidget* dock : dockManager_->dockWidgetsMap())
            if (dock->objectName() != u"Editor"_s)
                dock->hide();
        menuBar()->hide();
        statusBar()->hide();
        showFullScreen();
    } else {
        dockManager_->restoreState(layoutBeforeDistractionFree_, 0);
        menuBar()->show();
        statusBar()->show();
        showNormal();
    }
    if (leaveDistractionFree_)
        leaveDistractionFree_->setEnabled(distractionFree_);
    if (distractionFreeAction_) {
        const QSignalBlocker blocker(distractionFreeAction_);
        distractionFreeAction_->setChecked(distractionFree_);
    }
}

void MainWindow::createDefaultPerspectives()
{
    // All three start from the default arrangement; the user reshapes and saves over them.
    const QByteArray current = dockManager_->saveState(0);
    dockManager_->restoreState(defaultLayout_, 0);
    for (const QString& name : {u"Writing"_s, u"Planning"_s, u"Editing"_s})
        dockManager_->addPerspective(name);
    dockManager_->restoreState(current, 0);
    dockManager_->savePerspectives(*settings_);
}

void MainWindow::saveLayoutAsPerspective()
{
    const QString name = prompts_.text(tr("Save Perspective"), tr("Perspective name:")).trimmed();
    if (name.isEmpty())
        return;
    dockManager_->addPerspective(name);
    dockManager_->savePerspectives(*settings_);
}

void MainWindow::deletePerspective()
{
    const QStringList names = dockManager_->perspectiveNames();
    if (names.isEmpty())
        return;
    const QString name = prompts_.item(tr("Delete Perspective"), tr("Perspective:"), names);
    if (name.isEmpty())
        return;
    dockManager_->removePerspective(name);
    dockManager_->savePerspectives(*settings_);
}

} // namespace ks::desktop
