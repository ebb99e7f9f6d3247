#pragma once
// Every panel of the main window. The window makes them once (make) and never again: each
// is docked, becomes a child of its dock, and is handed the open workspace through its one
// setter whenever another project is opened (bindSession). Panels talk upwards only through
// their signals, which the controllers connect.

#include <memory>
#include <vector>

class QLabel;
class QObject;
class QWidget;
class QTreeView;

namespace ks::app {
class CodexTreeModel;
class DocumentTreeModel;
class ManuscriptFigures;
class ProjectMentions;
struct ReadTexts;
class Settings;
class Workspace;
} // namespace ks::app

namespace ks::desktop {

class AgendaPanel;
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
class PlotThreadsPanel;
class PointOfViewBalancePanel;
struct ReadAlongside;
class RandomTablesPanel;
class RelationshipGraphPanel;
class ScreenplayPanel;
class ScriptConsolePanel;
class SourcesPanel;
class SpreadsheetPanel;
class SprintPanel;
class StaleViews;
class StatBlocksPanel;
class StatisticsPanel;
class SteadyLabel;
class StylePanel;
class SubmissionsPanel;
class TaskListPanel;
class TensionCurvePanel;
class TimelineConflictPanel;
class TimelinePanel;

struct Panels
{
    // The two models over the project and the three trees that show them.
    app::CodexTreeModel* codexModel = nullptr;
    app::DocumentTreeModel* documentModel = nullptr;
    QTreeView* codexTree = nullptr;
    QTreeView* documentsTree = nullptr;
    QTreeView* outlineView = nullptr;

    DocumentEditor* editor = nullptr;
    FindReplaceBar* findBar = nullptr;
    // The status bar's word count of the document in the editor.
    SteadyLabel* wordCount = nullptr;
    CodexInspector* codexInspector = nullptr;
    DocumentInspector* documentInspector = nullptr;
    CorkboardPanel* corkboard = nullptr;
    StylePanel* style = nullptr;
    PinnedPanel* pinned = nullptr;
    TaskListPanel* taskList = nullptr;
    KanbanBoard* kanban = nullptr;
    SubmissionsPanel* submissions = nullptr;
    AgendaPanel* agenda = nullptr;
    MediaGalleryPanel* gallery = nullptr;
    MediaViewer* mediaViewer = nullptr;
    CanvasPanel* canvas = nullptr;
    MapPanel* maps = nullptr;
    SourcesPanel* sources = nullptr;
    PdfViewerPanel* pdfViewer = nullptr;
    ScriptConsolePanel* scriptConsole = nullptr;
    CommentsPanel* comments = nullptr;
    PlotThreadsPanel* plotThreads = nullptr;
    BeatSheetPanel* beatSheet = nullptr;
    AiChatPanel* aiChat = nullptr;
    ScreenplayPanel* screenplay = nullptr;
    RelationshipGraphPanel* relationships = nullptr;
    SpreadsheetPanel* spreadsheet = nullptr;
    SprintPanel* sprint = nullptr;
    StatisticsPanel* statistics = nullptr;
    GoalsPanel* goals = nullptr;
    GenreToolsPanel* genreTools = nullptr;
    RandomTablesPanel* randomTables = nullptr;
    ChartsPanel* charts = nullptr;
    StatBlocksPanel* statBlocks = nullptr;
    FootnotesPanel* footnotes = nullptr;
    LanguagesPanel* languages = nullptr;
    PacingPanel* pacing = nullptr;
    PointOfViewBalancePanel* povBalance = nullptr;
    TensionCurvePanel* tension = nullptr;
    TimelinePanel* timeline = nullptr;
    TimelineConflictPanel* conflicts = nullptr;
    // The manuscript figures the statistics, goals, pacing and point-of-view panels share,
    // bound with them to the open workspace.
    std::shared_ptr<app::ManuscriptFigures> figures;
    // The entity mentions of the open project, which the codex inspector lists; bound with
    // the panels to the open workspace and following its edits.
    std::shared_ptr<app::ProjectMentions> mentions;

    // Every panel, without a parent until it is docked; the models are children of the
    // owner. The settings reach the panels that keep their own.
    static Panels make(QObject* modelOwner, app::Settings* settings);

    // Hands the workspace to both models and to every panel that reads the project; each
    // rebuilds itself. With stale views, the analysis panels that cannot be seen are left
    // without a project (showing nothing, pointing at nothing) and bound once they come into
    // view: each of them reads the whole manuscript. Returns the panels it handed the
    // workspace (bound now or once seen), which need no refresh of their own after it. What
    // was taken where the project was read (the mentions' texts, the outline, the codex
    // tree) spares the window's thread a walk over the whole project for each.
    std::vector<const QWidget*> bindSession(app::Workspace* workspace,
                                            StaleViews* staleViews = nullptr,
                                            const ReadAlongside* read = nullptr) const;
    // The open editors and the field edits in progress write their pending text into the
    // model, before anything saves, closes, opens or searches the project. Panels that do
    // not exist are skipped.
    void commitOpenEditors() const;
    // Only the field edits in progress (an Inspector field, a footnote), the keyboard left
    // where it was.
    void commitFieldEdits() const;
};

} // namespace ks::desktop
