#pragma once
// The main window's actions around its one document editor: the project-wide find and
// replace, the screenplay preview and tidy-up, the style ignore list, version history, notes
// without sources, PDF reading with quote capture, generated images, and the Markdown of
// rich-text tables. The window creates one EditorActions after its panels exist and hands
// it what it needs through EditorHost; the actions reach the window only through that.
//   editoractions.cpp        construction, the actions, and the editor-side operations
//   editoractionsinsert.cpp  PDF reading, captured quotes and generated images
//   editoractionsfind.cpp    find and replace across the project
//
// Every change to project data is one command on the workspace's undo stack, except what
// the editor itself writes into the shown document when it commits.

#include "app/text/findreplace.h"
#include "app/text/styleignorelist.h"
#include "core/id.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QDialog;
class QMainWindow;
class QTextTable;
class QTextTableCell;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class DockManager;
class DocumentEditor;
class PdfViewerPanel;
class ProjectFindReplaceDialog;
class ScreenplayPanel;
class StylePanel;
struct MainWindowPrompts;

// What the editor actions need of the window. The functions are asked afresh each time, so
// a newly adopted workspace is seen at once. The panels are the window's (made once, owned
// by their docks); any of them may be null while the window has no such panel, and the
// actions that need it then do nothing.
struct EditorHost
{
    // The open workspace; null when none.
    std::function<app::Workspace*()> workspace;
    // The document shown in the editor (null when none).
    std::function<core::ContentId()> currentDocument;
    // Rebuilds every panel and model from the project.
    std::function<void()> refreshAllViews;
    // Opens any object in its panel.
    std::function<void(core::ContentId)> openObject;
    DocumentEditor* editor = nullptr;
    StylePanel* stylePanel = nullptr;
    ScreenplayPanel* screenplayPanel = nullptr;
    PdfViewerPanel* pdfViewer = nullptr;
    // Where the "PDF" dock is looked up; may be null.
    DockManager* docks = nullptr;
};

class EditorActions : public QObject
{
    Q_OBJECT

public:
    static constexpr int statusTimeoutMs = 5000;

    // Runs a modal dialog and returns its result code; tests answer without a dialog.
    using DialogRunner = std::function<int(QDialog&)>;

    // The prompts are the window's and outlive this object. Connects the editor's
    // textChanged to updateScreenplayPanel, the PDF viewer's captureQuote to
    // captureQuoteFromPdf and the style panel's suppressionsChanged to writing the ignore
    // list; the window connects nothing of these itself.
    EditorActions(QMainWindow* window, MainWindowPrompts& prompts, EditorHost host);
    ~EditorActions() override;

    // The actions the window files into its menus and action registry, by id:
    // "edit.findInProject" (Ctrl+Shift+F), "file.openPdf", "doc.unsupportedClaims",
    // "doc.tidyScreenplay" and "doc.versionHistory".
    const QHash<QString, QAction*>& actions() const { return actions_; }
    QAction* action(const QString& id) const { return actions_.value(id, nullptr); }

    // After the window adopted another project: forgets the PDF source and the last search
    // results, which belong to the old one.
    void projectChanged();

    // PDF reading and captured material.
    void openPdfFile();
    // The source whose PDF the viewer shows; set by the window when it opens a source's PDF.
    void setPdfSource(const core::ContentId& sourceId) { pdfSource_ = sourceId; }
    core::ContentId pdfSource() const { return pdfSource_; }
    void captureQuoteFromPdf(const QString& text, int page);
    // A generated picture: into the document when it is still the one shown, else offered
    // for saving as a file.
    void insertImageData(const QByteArray& png, const core::ContentId& documentAtStart);

    // Find and replace across the project.
    void showProjectFind();
    void runProjectFind();
    void runProjectReplace();
    void openFindMatch(const core::ContentId& documentId, int occurrence);
    // The documents of the dialog's scope, in outline order.
    std::vector<core::ContentId> documentsInFindScope() const;
    // Null until first shown.
    ProjectFindReplaceDialog* projectFindDialog() const;
    // One body with every match replaced. A rich-text body is edited as a text document, so
    // its formatting survives; embed markers and footnote references in it are left alone,
    // as the search never shows them.
    static app::ReplaceResult replaceInDocumentText(const QString& body,
                                                    const QRegularExpression& expression,
                                                    const QString& replacement);

    // The editor side.
    void updateScreenplayPanel();
    // Reads the ignore list and hands it to the editor and the style panel; called once.
    void loadStyleSuppressions();
    static QString styleSuppressionsPath();
    const app::StyleIgnoreList& styleIgnoreList() const { return styleIgnoreList_; }
    void tidyScreenplayFormatting();
    void showVersionHistory();
    void showUnsupportedClaims();

    // A rich-text table as Markdown: one line per row, a "---" line under the first.
    static QString markdownTable(QTextTable* table);
    // The cell's paragraphs joined by spaces, with "|" escaped.
    static QString markdownTableCell(const QTextTableCell& cell);

    void setDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }

private:
    void createActions();
    void saveStyleSuppressions();
    void showStatus(const QString& text);
    app::Workspace* workspace() const;
    core::ContentId currentDocument() const;

    QMainWindow* window_;
    MainWindowPrompts& prompts_;
    EditorHost host_;
    // The panels may go with their docks before this object does.
    QPointer<DocumentEditor> editor_;
    QPointer<StylePanel> stylePanel_;
    QPointer<ScreenplayPanel> screenplayPanel_;
    QPointer<PdfViewerPanel> pdfViewer_;
    QPointer<ProjectFindReplaceDialog> findDialog_;
    QHash<QString, QAction*> actions_;
    // The one ignore list of the program; the editor and the style panel point at it.
    app::StyleIgnoreList styleIgnoreList_;
    core::ContentId pdfSource_;
    DialogRunner runDialog_;
};

} // namespace ks::desktop
