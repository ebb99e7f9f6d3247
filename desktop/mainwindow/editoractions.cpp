// The editor actions' construction and menu actions, and the small operations around the
// editor: the screenplay preview and its tidy-up, the style ignore list, the version
// history, notes without sources and the Markdown of rich-text tables.

#include "desktop/mainwindow/editoractions.h"

#include "app/formats/codexexport.h"
#include "app/formats/fountain.h"
#include "app/storage/assets.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/boards/pdfviewerpanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/projectfindreplacedialog.h"
#include "desktop/editor/screenplaypanel.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/editor/versionhistorydialog.h"
#include "desktop/mainwindow/htmltomarkdown.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextTable>

using namespace Qt::StringLiterals;

namespace ks::desktop {

// The editor and panel pointers are read from host_, not from the host argument, which has been
// moved from by then, so host_ must be initialised before them. Dialogs run through runDialog_, a
// replaceable function that starts out as a plain modal exec.
EditorActions::EditorActions(QMainWindow* window, MainWindowPrompts& prompts, EditorHost host)
    : QObject(window), window_(window), prompts_(prompts), host_(std::move(host)),
      editor_(host_.editor), stylePanel_(host_.stylePanel),
      screenplayPanel_(host_.screenplayPanel), pdfViewer_(host_.pdfViewer),
      runDialog_([](QDialog& dialog) { return dialog.exec(); })
{
    // What the window does not provide reads as "none", so no action has to ask.
    if (!host_.workspace)
        host_.workspace = [] { return static_cast<app::Workspace*>(nullptr); };
    // The null id stands for no document selected, which showVersionHistory answers with a prompt.
    if (!host_.currentDocument)
        host_.currentDocument = [] { return core::ContentId(); };
    if (!host_.refreshAllViews)
        host_.refreshAllViews = [] {};
    if (!host_.openObject)
        host_.openObject = [](core::ContentId) {};

    createActions();
    // Each text change refreshes the screenplay preview, including the change that
    // tidyScreenplayFormatting makes itself.
    if (editor_)
        connect(editor_, &QTextEdit::textChanged, this, [this] { updateScreenplayPanel(); });
    if (pdfViewer_)
        connect(pdfViewer_, &PdfViewerPanel::captureQuote, this,
                [this](const QString& text, int page) { captureQuoteFromPdf(text, page); });
    // The save writes styleIgnoreList_ as it stands, so a change must already be in that list when
    // this signal arrives.
    if (stylePanel_)
        connect(stylePanel_, &StylePanel::suppressionsChanged, this,
                [this] { saveStyleSuppressions(); });
}

// The ignore list is a member and dies with this object. Clearing the pointers handed out by
// loadStyleSuppressions keeps a later repaint or check from reading freed memory.
EditorActions::~EditorActions()
{
    // The editor and the panel may outlive the list they point at.
    if (editor_)
        editor_->setStyleIgnoreList(nullptr);
    if (stylePanel_)
        stylePanel_->setStyleIgnoreList(nullptr);
}

void EditorActions::createActions()
{
    // Builds one action, owned by this object, and files it under its id, which is also its object
    // name. The action is returned so that a call can go on to set a shortcut.
    const auto add = [this](const QString& id, const QString& text, const QString& toolTip,
                            void (EditorActions::*operation)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(id);
        if (!toolTip.isEmpty())
            action->setToolTip(toolTip);
        // The lambda drops the checked flag that triggered carries, since the operations take no
        // arguments.
        connect(action, &QAction::triggered, this, [this, operation] { (this->*operation)(); });
        actions_.insert(id, action);
        return action;
    };
    add(u"edit.findInProject"_s, tr("Find in &Project…"), {}, &EditorActions::showProjectFind)
        ->setShortcut(QKeySequence(u"Ctrl+Shift+F"_s));
    add(u"file.openPdf"_s, tr("Open PD&F…"), tr("Open a PDF document in the PDF reader"),
        &EditorActions::openPdfFile);
    add(u"doc.unsupportedClaims"_s, tr("Show Unsupported Claims…"), {},
        &EditorActions::showUnsupportedClaims);
    add(u"doc.tidyScreenplay"_s, tr("Tidy Screenplay Formatting"), {},
        &EditorActions::tidyScreenplayFormatting);
    add(u"doc.versionHistory"_s, tr("Version History…"), {},
        &EditorActions::showVersionHistory);
}

// Drops what still refers to the previous project: the PDF source and the find results. The find
// dialog itself is kept, only emptied, and may not exist yet.
void EditorActions::projectChanged()
{
    pdfSource_ = {};
    if (findDialog_)
        findDialog_->setResults({}, {});
    updateScreenplayPanel();
}

// Asked of the host on every call and not cached, so a switch of workspace is seen at once. The
// result can be null, and callers check it before using the project.
app::Workspace* EditorActions::workspace() const
{
    return host_.workspace();
}

core::ContentId EditorActions::currentDocument() const
{
    return host_.currentDocument();
}

void EditorActions::showStatus(const QString& text)
{
    window_->statusBar()->showMessage(text, statusTimeoutMs);
}

// Shows the preview only for a screenplay with an editor present. Without a workspace, with no
// matching document or with another kind, the panel falls back to its message, so no stale preview
// stays up.
void EditorActions::updateScreenplayPanel()
{
    if (!screenplayPanel_)
        return;
    app::Workspace* session = workspace();
    const auto* document =
        session ? session->project()->findAs<core::Document>(currentDocument()) : nullptr;
    // The live editor text, not the stored body, which lags until the next commit.
    if (document && editor_ && document->kind() == core::DocumentKind::Screenplay)
        screenplayPanel_->refresh(editor_->toPlainText(), document->revisionBaseline());
    else
        screenplayPanel_->showMessage();
}

// The path depends on the user and the application, not on the project, so one ignore list serves
// all projects.
QString EditorActions::styleSuppressionsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"stylesuppressions.txt"_s);
}

// A missing or unreadable file leaves the list as it was. The editor and the panel get its address
// either way and share this one object, so later changes must be made in place.
void EditorActions::loadStyleSuppressions()
{
    QFile file(styleSuppressionsPath());
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        styleIgnoreList_ = app::StyleIgnoreList::parse(QString::fromUtf8(file.readAll()));
    if (editor_)
        editor_->setStyleIgnoreList(&styleIgnoreList_);
    if (stylePanel_)
        stylePanel_->setStyleIgnoreList(&styleIgnoreList_);
}

void EditorActions::saveStyleSuppressions()
{
    const QString path = styleSuppressionsPath();
    // A list that cannot be written stays in effect for this session; nothing is shown.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one only in commit, so a failed
    // write leaves the earlier list on disk. It does not create folders, hence the mkpath before
    // it.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        file.write(styleIgnoreList_.toText().toUtf8());
        file.commit();
    }
    // Runs even when saving failed, because the list in memory has changed and the marks in the
    // text must follow it.
    if (editor_)
        editor_->rehighlight();
}

void EditorActions::tidyScreenplayFormatting()
{
    app::Workspace* session = workspace();
    const auto* document =
        session ? session->project()->findAs<core::Document>(currentDocument()) : nullptr;
    if (!editor_ || !document || document->kind() != core::DocumentKind::Screenplay) {
        prompts_.information(tr("Tidy Screenplay Formatting"),
                             u"Open a screenplay document first (Document ▸ Change Kind ▸ "
                             "Screenplay)."_s);
        return;
    }
    const QString text = editor_->toPlainText();
    const QString tidy = app::tidyScreenplay(text);
    // Text that is already tidy is left alone, so no empty step lands in the undo history.
    if (tidy == text)
        return;
    // One edit block, so the editor's own undo takes the whole tidy-up back at once; the
    // project receives it with the editor's next commit.
    QTextCursor cursor(editor_->document());
    cursor.beginEditBlock();
    // Inserting over a selection replaces it, so the whole text is swapped through this separate
    // cursor.
    cursor.select(QTextCursor::Document);
    cursor.insertText(tidy);
    cursor.endEditBlock();
}

void EditorActions::showVersionHistory()
{
    const core::ContentId id = currentDocument();
    if (id.isNull()) {
        prompts_.information(tr("Version History"),
                             tr("Select a document first, then open its history."));
        return;
    }
    app::Workspace* session = workspace();
    auto* document = session ? session->project()->findAs<core::Document>(id) : nullptr;
    // An id that no longer leads to a document, or a missing workspace, ends here without a
    // prompt.
    if (!document)
        return;
    // Writes the latest typing into the document before the dialog opens, so the history works
    // from the current text and not from the last commit.
    if (editor_)
        editor_->commitToDocument();
    VersionHistoryDialog dialog(document, session, window_);
    runDialog_(dialog);
    // Closing the dialog without a restore leaves the editor untouched. After one, the editor
    // reloads if it shows this document, and otherwise switches to it.
    if (dialog.wasRestored()) {
        // Reloaded without committing first: the editor still holds the text from before
        // the restore, which would write over the version just restored.
        if (editor_ && editor_->currentId() == id)
            editor_->reloadCurrentDocument();
        else if (editor_)
            editor_->showDocument(id);
        showStatus(tr("Restored a saved version of this document."));
    }
}

void EditorActions::showUnsupportedClaims()
{
    app::Workspace* session = workspace();
    if (!session)
        return;
    const std::vector<const core::Document*> notes = app::unsupportedClaims(*session->project());
    const QString title = tr("Unsupported Claims");
    if (notes.empty()) {
        prompts_.information(title, tr("Every note document cites at least one source."));
        return;
    }
    QStringList titles;
    std::vector<core::ContentId> ids;
    // titles and ids are filled in step, so an index into one is valid in the other.
    for (const core::Document* note : notes) {
        titles << (note->title().isEmpty() ? tr("(untitled)") : note->title());
        ids.push_back(note->id());
    }
    // The labels must keep the order and number of the titles. With notes "Rain", "" and "Rain",
    // the titles are "Rain", "(untitled)" and "Rain". Picking the third must give position 2 and
    // so ids[2], but with equal labels indexOf would stop at 0 and open the first note.
    const QStringList labels = app::disambiguateLabels(titles);
    const auto choice = prompts_.choose(
        title, tr("Note documents that cite no source — open one to add citations:"), labels, 0);
    if (!choice)
        return;
    // The position names the note: two notes may share a title.
    const qsizetype position = labels.indexOf(*choice);
    // indexOf gives -1 for a text that is not among the labels, and then nothing is opened.
    if (position >= 0)
        host_.openObject(ids[std::size_t(position)]);
}

QString EditorActions::markdownTableCell(const QTextTableCell& cell)
{
    return tableCellToMarkdown(cell);
}

QString EditorActions::markdownTable(QTextTable* table)
{
    return tableToMarkdown(table);
}

} // namespace ks::desktop
