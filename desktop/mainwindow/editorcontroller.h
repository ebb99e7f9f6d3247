#pragma once
// The document editor's side of the main window: its Format tool bar, the insert actions,
// the Edit menu (undo routing, the find bar, find and replace across the project, mention
// navigation), the writing modes and zoom of the Windows menu, the word count, the screenplay
// preview, the style ignore list and the editor-side actions of the Documents panel (tidy a
// screenplay, version history, notes without sources).
//   editorcontroller.cpp  construction, the Edit and Windows entries, editor-side actions
//   formattoolbar.cpp     the Format tool bar and its following of the cursor
//   insertactions.cpp     links, images, embeds, tables, citations, footnotes, callouts
//   projectfind.cpp       find and replace across the project
//
// Every change to project data is one command on the workspace's undo stack, except what
// the editor itself writes into the shown document when it commits.

#include "desktop/mainwindow/windowcontroller.h"

#include "app/text/findreplace.h"
#include "app/text/styleignorelist.h"

#include <QByteArray>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QFontComboBox;
class QLabel;
class QMenu;
class QTextTable;
class QTextTableCell;
class QToolBar;
class QWidget;

namespace ks::desktop {

class ProjectFindReplaceDialog;
class InputUndo;
class KeysAhead;
class ReadAloud;

class EditorController : public WindowController
{
    Q_OBJECT

public:
    // Builds the editor dock's content (Format tool bar, editor, find bar), files the
    // actions listed in the menus and connects the editor's text changes to the word counts
    // and the screenplay preview. Reads the style ignore list once.
    // The speech engine is the platform's default unless one is named.
    explicit EditorController(WindowContext& context, QString speechEngine = {});
    ~EditorController() override;

    void fillMenus() override;

    // The Editor dock's content.
    QWidget* container() const { return container_; }
    QToolBar* formatToolBar() const { return formatToolBar_; }

    // Undo and redo go to a focused text field first, then to the project (redo in the
    // reverse order).
    void undoOrRedo(bool undo);
    // After a change of the editor settings (font, spell check, auto-correct, page view,
    // word count): applies what the store holds.
    void applyEditorSettings();

    // The Format tool bar (formattoolbar.cpp).
    void syncFormatToolbar();

    // Insert actions (insertactions.cpp).
    void insertHyperlink();
    void insertImage();
    void insertEmbed();
    void insertTable();
    void insertCitation();
    void insertFootnote();
    void insertGmCallout();
    void linkToEntity(const QString& selectedText);
    // A generated picture: into the document when it is still the one shown, else offered
    // for saving as a file.
    void insertImageData(const QByteArray& png, const core::ContentId& documentAtStart);

    // Find and replace across the project (projectfind.cpp).
    void showProjectFind();
    void runProjectFind();
    void runProjectReplace();
    void openFindMatch(const core::ContentId& documentId, int occurrence);
    // The status of a search the expression engine gave up on in these documents.
    QString incompleteSearchText(const QStringList& documents) const;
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

    // Reading aloud: the selection, or the whole document, handed to the speech engine,
    // which is created on first use with the window as its parent.
    void readAloud();
    void stopReadingAloud();
    // The engine behind both; it exists from construction, its speech object from first use.
    ReadAloud* readAloudEngine() const { return readAloud_; }

    // The words typed today: the growth of the editor's word count is added to today's
    // entry of the project's writing log. Shrinking takes nothing back; showing or reloading
    // a document only moves the baseline. `words` is the editor's word count now.
    void recordWritingProgress(int words);

    // The editor side.
    void updateWordCount();
    void updateScreenplayPanel();
    // Reads the ignore list and hands it to the editor and the style panel.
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

private:
    void createEditActions();
    void createWindowsActions();
    void createEditorToolBar();
    void saveStyleSuppressions();
    void onTextChanged();
    // Enables the reading actions only while an engine can speak, and says why not.
    void updateReadActions();
    void resetWritingBaseline();
    // The analysis panels that count the stored texts, once the editor's text was stored.
    void refreshCountingPanels();

    QWidget* container_ = nullptr;
    QToolBar* formatToolBar_ = nullptr;
    QMenu* readMenu_ = nullptr;
    QMenu* aiMenu_ = nullptr;
    // The Format tool bar's check-marked actions: bold, italic, underline, strikethrough,
    // superscript, subscript, then align left, centre, right and justify.
    std::vector<QAction*> formatActions_;
    QFontComboBox* fontBox_ = nullptr;
    QComboBox* fontSizeBox_ = nullptr;
    QPointer<ProjectFindReplaceDialog> findDialog_;
    // Hands the find window the keys typed before it has the keyboard.
    std::unique_ptr<KeysAhead> findAhead_;
    ReadAloud* readAloud_ = nullptr;
    InputUndo* inputUndo_ = nullptr;
    // The document the baseline count belongs to, and its word count.
    core::ContentId baselineDocument_;
    int baselineWords_ = 0;
    // The one ignore list of the program; the editor and the style panel point at it.
    app::StyleIgnoreList styleIgnoreList_;
};

} // namespace ks::desktop
