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

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QStringList>
#include <QStyleFactory>
#include <QTreeView>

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

QTreeView* makeTreeView(QAbstractItemModel* model, const QString& toolTip)
{
    auto* view = new QTreeView;
    view->setModel(model);
    view->setToolTip(toolTip);
    return view;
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
    buildWindowsMenu();
    buildHelpMenu();
    // The layout includes the primary tool bar, so it is taken once the menus exist.
    defaultLayout_ = dockManager_->saveState(0);
    buildStatusBar();
    setupNotices();
    statusBar()->showMessage(tr("Ready"));
    setupAutosave();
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

void MainWindow::buildDocks()
{
    codexTree_ = makeTreeView(codexModel_,
                              tr("Your worldbuilding codex: categories and entities. "
                                 "Right-click for actions; F2 renames, Del deletes."));
    codexTree_->setHeaderHidden(true);
    connect(codexTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                currentEntity_ = codexModel_->entityIdAt(index);
                currentCategory_ = codexModel_->categoryIdAt(index);
            });

    documentsTree_ = makeTreeView(
        documentModel_, tr("The manuscript: documents and notes. Drag to reorder or drop onto "
                           "another to nest; right-click for actions; Ins adds, F2 renames, "
                           "Del deletes."));
    documentsTree_->setHeaderHidden(true);
    for (int column = 1; column < documentModel_->columnCount(); ++column)
        documentsTree_->setColumnHidden(column, true);
    connect(documentsTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                currentDocument_ = documentModel_->documentIdAt(index);
                updateWordCountLabel();
            });

    outlineView_ = makeTreeView(
        documentModel_,
        tr("Outline of the manuscript with per-document metadata (status, POV, word count, "
           "target)."));
    outlineView_->expandAll();
    connect(documentModel_, &QAbstractItemModel::modelReset, outlineView_,
            &QTreeView::expandAll);

    // The panels of the editor, codex inspector, timeline, maps and boards dock here as
    // they arrive: one createDock and one addDock each, named by their English title.
    auto* codex = dockManager_->createDock(u"Codex"_s, tr("Codex"), codexTree_);
    auto* documents = dockManager_->createDock(u"Documents"_s, tr("Documents"), documentsTree_);
    auto* outline = dockManager_->createDock(u"Outline"_s, tr("Outline"), outlineView_);
    dockManager_->addDock(DockArea::Left, codex);
    dockManager_->addDock(DockArea::Left, documents, codex);
    dockManager_->addDock(DockArea::Bottom, outline);
    codex->raise();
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
    const auto* document = workspace_->project()->findAs<core::Document>(currentDocument_);
    const int words = document ? core::countWords(document->body()) : 0;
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

void MainWindow::applyAutosaveSettings()
{
    bool ok = false;
    const int seconds =
        settings_->value(u"editor/autosaveIntervalSeconds").value_or(u"30"_s).toInt(&ok);
    autosave_->setInterval((ok ? seconds : 15) * 1000);
    if (app::settingFlag(*settings_, u"editor/autosave", false))
        autosave_->start();
    else
        autosave_->stop();
}

void MainWindow::rebindProject()
{
    codexModel_->setProject(workspace_->project());
    documentModel_->setProject(workspace_->project());
    refreshAudienceCombo();
    applyAudienceFilter();
    setupAutosave();
    applyAutosaveSettings();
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
