#pragma once
// The desktop program's one top-level window: it owns the open workspace, the dock manager
// and every dock, the settings store, the plug-in contributions, the shortcut and tool-bar
// registries, and runs the project lifecycle and the watch for external changes. The
// window's code is split by concern:
//   mainwindow.cpp          construction, status bar, layout and perspectives
//   mainwindowdocks.cpp     the panels, their docks and the signals between them
//   mainwindowmenus.cpp     the action registry, File, Edit, Windows and Help menus
//   formattoolbar.cpp       the editor's Format tool bar and the insert actions
//   projectlifecycle.cpp    open, new, save, close, recent projects
//   backups.cpp             backups and content packs
//   externalchanges.cpp     the watch for changes made on disk by other programs
//   codexactions.cpp        categories, entities and fields
//   documentactions.cpp     documents, notes, variants, tasks and opening objects
//   outlinemoves.cpp        moving documents in the manuscript tree
//   importactions.cpp       importers of other tools' projects and files
//   exportactions.cpp       manuscript, report, screenplay and website exports
//   mainwindowai.cpp        hosting the AI actions and wiring them to the panels
//   mainwindowpdf.cpp       the PDF reader: opening files and sources, captured quotes

#include "app/frame/contributionregistry.h"
#include "app/frame/pluginhost.h"
#include "app/storage/reconcile.h"
#include "app/text/styleignorelist.h"
#include "core/document.h"
#include "core/id.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QByteArray>
#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFileSystemWatcher;
class QFontComboBox;
class QLabel;
class QMenu;
class QShortcut;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;

namespace ks::core {
class Command;
}

namespace ks::app {
class AutosaveController;
class CodexTreeModel;
class DocumentTreeModel;
class Settings;
class Workspace;
}

namespace ks::desktop {

class AgendaPanel;
class AiActions;
class TimelineActions;
class AiChatPanel;
class BeatSheetPanel;
class CanvasPanel;
class ChartsPanel;
class CodexInspector;
class CommentsPanel;
class CorkboardPanel;
class DocumentEditor;
class DocumentInspector;
class FindReplaceBar;
class FootnotesPanel;
class GenreToolsPanel;
class GoalsPanel;
class KanbanBoard;
class LanguagesPanel;
class MapPanel;
class MediaGalleryPanel;
class MediaViewer;
class PacingPanel;
class PdfViewerPanel;
class PinnedPanel;
class ScreenplayPanel;
class ScriptConsolePanel;
class SprintPanel;
class StylePanel;
class TimelineConflictPanel;
class TimelinePanel;
class PlotThreadsPanel;
class PointOfViewBalancePanel;
class RandomTablesPanel;
class RelationshipGraphPanel;
class ShortcutRegistry;
class SourcesPanel;
class SpreadsheetPanel;
class StatBlocksPanel;
class StatisticsPanel;
class SubmissionsPanel;
class TaskListPanel;
class TensionCurvePanel;
class ToolbarRegistry;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The most projects the recent list keeps.
    static constexpr int maxRecentProjects = 8;
    // Notifications of the file watcher are collected for this long before one comparison.
    static constexpr int externalChangeDebounceMs = 1200;

    explicit MainWindow(QWidget* parent = nullptr);
    // With a settings store of the caller's (tests hand in one kept in memory).
    explicit MainWindow(std::unique_ptr<app::Settings> settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Before any widget exists: the Fusion style with the saved theme's palette, and the
    // saved interface font scale.
    static void applySavedTheme();
    static void applySavedUiFontScale();

    // Never null.
    app::Workspace& workspace() { return *workspace_; }
    app::Settings& settings() { return *settings_; }
    DockManager& dockManager() { return *dockManager_; }
    // The questions the window asks; replace them to answer without dialogs.
    MainWindowPrompts& prompts() { return prompts_; }
    // The action registry: every menu and tool-bar action by its id ("file.save"), null for
    // an unknown id. Menus, tool bars, the shortcut editor and the palette all read it.
    QAction* action(const QString& id) const { return actions_.value(id, nullptr); }
    QStringList actionIds() const { return actions_.keys(); }
    ShortcutRegistry& shortcutRegistry() { return *shortcutRegistry_; }
    ToolbarRegistry& toolbarRegistry() { return *toolbarRegistry_; }
    // The "&AI" menu, empty here: the AI actions fill it.
    QMenu* aiMenu() const { return aiMenu_; }
    // The Format tool bar's "Read ▾" and "AI ▾" drop-downs, empty here likewise.
    QMenu* readMenu() const { return readMenu_; }
    QMenu* aiTextMenu() const { return aiTextMenu_; }
    QByteArray defaultDockLayout() const { return defaultLayout_; }
    QStringList watchedPaths() const;
    bool isExternalChangeNoticeShown() const;
    QTimer* externalChangeTimer() const { return externalChangeTimer_; }
    DocumentEditor* editor() const { return editor_; }
    QTreeView* codexTree() const { return codexTree_; }
    QTreeView* documentsTree() const { return documentsTree_; }
    QTreeView* outlineView() const { return outlineView_; }
    core::ContentId currentCategory() const { return currentCategory_; }
    core::ContentId currentEntity() const { return currentEntity_; }
    core::ContentId currentDocument() const { return currentDocument_; }
    // While the assistant changes the project, closing and some opening roads are refused.
    bool isAssistantBusy() const { return assistantBusy_; }
    void setAssistantBusy(bool busy) { assistantBusy_ = busy; }
    // The AI side of the window: the "&AI" menu, its requests and act mode. Never null.
    AiActions& aiActions() { return *aiActions_; }
    TimelineActions& timelineActions() { return *timelineActions_; }

    // Project lifecycle.
    void openProjectDialog();
    void openProjectFolderDialog();
    // True when an open was attempted (even one that then failed).
    bool openProjectFromPath(const QString& path);
    bool confirmAndOpenProject(const QString& path);
    // True when the project was opened; a failure keeps the current project as it was.
    bool openProjectAt(const QString& path);
    void reopenLastProject();
    void handleOpenRequest(const QString& path);
    void newProject();
    void saveCurrentProject();
    void saveProjectAs();
    void saveProjectAsFolder();
    void commitOpenEditors();
    void backupProject(bool quiet);
    void applyContentPack();
    QStringList recentProjects() const;
    void addRecentProject(const QString& path);
    void clearRecentProjects();
    void updateWindowTitle();
    // Every panel and model reads the project again.
    void refreshAllViews();

    // External changes.
    void refreshWatchedPaths();
    void checkExternalChanges();
    void reloadFromDisk();
    void reviewExternalChanges();

    // Layout.
    void saveWindowState();
    void restoreWindowState();
    void resetLayout();
    void saveLayoutAsPerspective();
    void deletePerspective();
    void toggleDistractionFree();
    bool isDistractionFree() const { return distractionFree_; }

    // Codex actions (codexactions.cpp). Each change is one undo step.
    void newCategory();
    void newSubcategory();
    void newEntity();
    void newEntityFromTemplate();
    void newField();
    void createEntityFromText(const QString& name);
    void deleteCategory();
    void deleteEntity();
    void duplicateEntity();
    void mergeEntity();
    void renameCategory();
    void renameEntity();
    void toggleEntityPin();
    void addAiExclusionAction(QMenu* menu, const core::ContentId& id);
    void toggleAiExclusion(const core::ContentId& id);
    void enterTimedValue(const core::ContentId& entityId, const QString& key, qint64 instant);
    void moveEntityField(const QString& key, int delta);
    void removeCategoryField(const QString& key);
    void manageEntityTemplates();
    void selectCodexItem(const core::ContentId& entityId, const core::ContentId& categoryId);

    // Document actions (documentactions.cpp).
    core::ContentId createDocument(const core::ContentId& parentId, core::DocumentKind kind,
                                   const QString& title);
    void newDocument();
    void newNote();
    void openTodaysNote();
    void deleteDocument();
    void duplicateDocument();
    void renameDocument();
    void changeDocumentKind();
    void editDocumentStatus();
    void editDocumentSynopsis();
    void newDocumentVariant();
    void deleteDocumentVariant();
    void switchToDocumentVariant(int index);
    void markScreenplayRevision();
    void toggleDocumentPin();
    void createTaskFor(const core::ContentId& targetId);
    void newTaskForDocument() { createTaskFor(currentDocument_); }
    void newTaskForEntity() { createTaskFor(currentEntity_); }
    // The one road by which any request to show a content object ends.
    void openObject(const core::ContentId& id);
    void navigateToEntity(const core::ContentId& id);

    // Outline moves (outlinemoves.cpp). Each move is one undo step.
    void moveDocumentUp();
    void moveDocumentDown();
    void promoteDocument();
    void demoteDocument();
    void moveDocument(const core::ContentId& id, const core::ContentId& newParentId, int row);

    // Imports (importactions.cpp): each import is one undo step named after it.
    void importPlainText();
    void importScreenplay();
    void importObsidian();
    void importYWriter();
    void importScrivener();
    void importWordDocument();
    void importNotion();
    void importManuskript();

    // Exports (exportactions.cpp): every file goes through an atomic save.
    void exportManuscript();
    void exportHealthReport();
    void exportScreenplay();
    void exportWebsite();
    void exportScreenplayPdf(const QString& text, const core::Document& document,
                             const QString& path);

    // The PDF reader (mainwindowpdf.cpp). A source's PDF is looked for inside the project
    // folder only; a quote captured from it cites the source.
    void openPdfFile();
    void openSourcePdf(const core::ContentId& sourceId);
    // Adds the quote as a note, last under the current document, in one undo step.
    void captureQuoteFromPdf(const QString& text, int page);
    // The source whose PDF the viewer shows; null for a file opened on its own.
    core::ContentId pdfSource() const { return pdfSource_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void construct();
    void seedDefaultCategories();
    void addWelcomeDocument();
    void buildStatusBar();
    void setupNotices();
    void setupAutosave();
    void applyAutosaveSettings();
    void applyEditorSettings();
    void rebindProject();
    void rebuildRecentMenu();
    void rebuildPerspectivesMenu();
    void createDefaultPerspectives();
    void applyAudienceFilter();
    void refreshAudienceCombo();
    void updateWordCountLabel();
    void showStatus(const QString& text, int timeoutMs);
    void adopt(std::unique_ptr<app::Workspace> workspace);
    // Creates the AI actions, fills the AI menus and connects the panels (mainwindowai.cpp).
    void setupAiActions();
    void showMcpSetup();

    // Docks and wiring (mainwindowdocks.cpp).
    void buildDocks();
    void createPanels();
    void bindPanelsToWorkspace();
    void refreshPanels();
    void buildCodexTree();
    QWidget* buildCodexContainer();
    void buildDocumentTrees();
    QWidget* buildDocumentsContainer();
    QWidget* buildEditorContainer();
    void layOutDocks();
    void wirePanels();
    void showDock(const QString& objectName);
    void onDocumentSelected(const core::ContentId& id);
    void onCodexSelected(const QModelIndex& index);
    void onEditorTextChanged();
    void refreshTaskPanels();
    void refreshScreenplayView();
    QWidget* buildTimelineContainer();
    void loadStyleSuppressions();
    void saveStyleSuppressions();
    void showCodexTreeMenu(const QPoint& position);
    void showDocumentTreeMenu(QTreeView* view, const QPoint& position);
    void showCorkboardCardMenu(const core::ContentId& id, const QPoint& globalPosition);
    void fillVariantsMenu(QMenu* menu);
    void registerPanelToolbar(QToolBar* toolBar, const QString& id, const QString& label);
    QWidget* addTreeShortcut(QWidget* tree, const QKeySequence& keys,
                             std::function<void()> operation);

    // Menus (mainwindowmenus.cpp).
    QAction* addAction(QMenu* menu, const QString& id, const QString& text,
                       const QString& toolTip = {});
    // An action of a panel tool bar's drop-down, filed in the registry under its id.
    QAction* addMenuAction(QMenu* menu, const QString& id, const QString& text,
                           std::function<void()> operation);
    void registerShortcut(const QString& id, const QString& label, const QKeySequence& keys);
    void buildMainMenus();
    void buildImportMenu(QMenu* file);
    void buildExportMenu(QMenu* file);
    void buildEditMenu();
    void buildPrimaryToolBar();
    void buildWindowsMenu();
    void buildHelpMenu();
    void undoOrRedo(bool undo);
    void showKeyboardShortcuts();
    void showAbout();
    void manageAudiences();

    // Format tool bar (formattoolbar.cpp).
    QToolBar* createEditorToolBar();
    QAction* addFormatAction(QToolBar* toolBar, int glyph, const QString& text,
                             const QString& toolTip, const QKeySequence& keys,
                             std::function<void()> operation);
    QMenu* addMenuButton(QToolBar* toolBar, const QString& text);
    void syncFormatToolbar();
    void insertHyperlink();
    void insertImage();
    void insertEmbed();
    void insertTable();
    void insertCitation();
    void insertFootnote();
    void insertGmCallout();
    void linkToEntity(const QString& selectedText);

    // Helpers of the actions.
    core::Document* currentDocumentObject();
    void moveSelectedDocument(const core::ContentId& parentId, int index);
    void applyVariantState(core::Document* document, std::vector<core::DocumentVariant> variants,
                           const QString& activeVariant, const QString& body);
    // Adds the imported documents as one undo step and opens the first; the number of
    // documents after the first, or -1 when there were none.
    int pushImport(std::vector<std::unique_ptr<core::Document>> documents,
                   const QString& undoLabel);
    bool writeExport(const QString& path, const QByteArray& bytes);

    void mergeExternalChanges(int changedFiles);
    void resolveExternalConflicts(const std::vector<app::ReconcileEntry>& entries);

    bool assistantBusy_ = false;
    // Destroyed in reverse order: the autosave controller before the workspace, the
    // workspace before the registries and the settings store, and all of them before the
    // base class deletes the docks and panels.
    std::unique_ptr<app::Settings> settings_;
    app::ContributionRegistry contributions_;
    app::PluginHost pluginHost_;
    std::unique_ptr<ShortcutRegistry> shortcutRegistry_;
    std::unique_ptr<ToolbarRegistry> toolbarRegistry_;
    std::unique_ptr<app::Workspace> workspace_;
    // After the workspace, so it goes first: its tasks and act mode point into the project.
    std::unique_ptr<AiActions> aiActions_;
    // Owned through the Qt parent; made with the Timeline dock.
    TimelineActions* timelineActions_ = nullptr;
    std::unique_ptr<app::AutosaveController> autosave_;
    app::StyleIgnoreList styleIgnoreList_;
    MainWindowPrompts prompts_;
    QHash<QString, QAction*> actions_;

    DockManager* dockManager_ = nullptr;
    QByteArray defaultLayout_;
    QByteArray layoutBeforeDistractionFree_;
    bool distractionFree_ = false;
    QAction* distractionFreeAction_ = nullptr;
    QAction* pageViewAction_ = nullptr;
    QShortcut* leaveDistractionFree_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* perspectivesMenu_ = nullptr;
    QMenu* aiMenu_ = nullptr;
    QMenu* readMenu_ = nullptr;
    QMenu* aiTextMenu_ = nullptr;
    app::CodexTreeModel* codexModel_ = nullptr;
    app::DocumentTreeModel* documentModel_ = nullptr;
    QTreeView* codexTree_ = nullptr;
    QTreeView* documentsTree_ = nullptr;
    QTreeView* outlineView_ = nullptr;
    QLabel* wordCountLabel_ = nullptr;
    QComboBox* audienceCombo_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* externalChangeTimer_ = nullptr;
    QToolButton* externalChangesButton_ = nullptr;

    // The Format tool bar's check-marked actions: bold, italic, underline, strikethrough,
    // superscript, subscript, then align left, centre, right and justify.
    std::vector<QAction*> formatActions_;
    QFontComboBox* fontBox_ = nullptr;
    QComboBox* fontSizeBox_ = nullptr;

    core::ContentId currentCategory_;
    core::ContentId currentEntity_;
    core::ContentId currentDocument_;
    core::ContentId pdfSource_;

    // Panels, created once by buildDocks and never re-created; the docks own them.
    DocumentEditor* editor_ = nullptr;
    FindReplaceBar* findBar_ = nullptr;
    CodexInspector* codexInspector_ = nullptr;
    DocumentInspector* documentInspector_ = nullptr;
    CorkboardPanel* corkboard_ = nullptr;
    TaskListPanel* taskList_ = nullptr;
    KanbanBoard* kanban_ = nullptr;
    SubmissionsPanel* submissions_ = nullptr;
    AgendaPanel* agenda_ = nullptr;
    MediaGalleryPanel* gallery_ = nullptr;
    MediaViewer* mediaViewer_ = nullptr;
    CanvasPanel* canvas_ = nullptr;
    MapPanel* maps_ = nullptr;
    SourcesPanel* sources_ = nullptr;
    CommentsPanel* comments_ = nullptr;
    PlotThreadsPanel* plotThreads_ = nullptr;
    BeatSheetPanel* beatSheet_ = nullptr;
    AiChatPanel* aiChat_ = nullptr;
    RelationshipGraphPanel* relationships_ = nullptr;
    SpreadsheetPanel* spreadsheet_ = nullptr;
    StatisticsPanel* statistics_ = nullptr;
    GoalsPanel* goals_ = nullptr;
    PacingPanel* pacing_ = nullptr;
    PointOfViewBalancePanel* povBalance_ = nullptr;
    TensionCurvePanel* tension_ = nullptr;
    GenreToolsPanel* genreTools_ = nullptr;
    RandomTablesPanel* randomTables_ = nullptr;
    ChartsPanel* charts_ = nullptr;
    StatBlocksPanel* statBlocks_ = nullptr;
    FootnotesPanel* footnotes_ = nullptr;
    LanguagesPanel* languages_ = nullptr;
    StylePanel* style_ = nullptr;
    PinnedPanel* pinned_ = nullptr;
    PdfViewerPanel* pdfViewer_ = nullptr;
    ScriptConsolePanel* scriptConsole_ = nullptr;
    ScreenplayPanel* screenplay_ = nullptr;
    SprintPanel* sprint_ = nullptr;
    TimelinePanel* timeline_ = nullptr;
    TimelineConflictPanel* conflicts_ = nullptr;
};

} // namespace ks::desktop
