// The editor controller's construction, the Edit menu's undo routing and mention keys, the
// writing modes and zoom of the Windows menu, and the small operations around the editor:
// the word count, the screenplay preview and its tidy-up, the style ignore list, the version
// history, notes without sources and the Markdown of rich-text tables.

#include "desktop/mainwindow/editorcontroller.h"

#include "app/formats/codexexport.h"
#include "app/formats/fountain.h"
#include "app/formats/htmltomarkdown.h"
#include "app/storage/assets.h"
#include "app/storage/settings.h"
#include "app/storage/workspace.h"
#include "app/text/manuscriptfigures.h"
#include "app/text/projectmentions.h"
#include "core/document.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/goalspanel.h"
#include "desktop/editor/projectfindreplacedialog.h"
#include "desktop/editor/readaloud.h"
#include "desktop/editor/screenplaypanel.h"
#include "desktop/editor/sprintpanel.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/editor/versionhistorydialog.h"
#include "desktop/frame/appliedsettings.h"
#include "desktop/analysis/pacingpanel.h"
#include "desktop/analysis/pointofviewbalancepanel.h"
#include "desktop/analysis/statisticspanel.h"
#include "desktop/frame/steadylabel.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/heldkeys.h"
#include "desktop/mainwindow/inputundo.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/staleviews.h"
#include "desktop/mainwindow/toolbars.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace ks::desktop {

EditorController::EditorController(WindowContext& windowContext, QString speechEngine)
    : WindowController(windowContext)
{
    // Light until the first reading: the speech object itself comes with the first use.
    readAloud_ = new ReadAloud(window(), std::move(speechEngine));
    panels().wordCount->setToolTip(tr("Word count of the current document"));
    createEditActions();
    createWindowsActions();
    addAction(u"doc.unsupportedClaims"_s, tr("Show Unsupported Claims…"), {},
              [this] { showUnsupportedClaims(); });
    addAction(u"doc.tidyScreenplay"_s, tr("Tidy Screenplay Formatting"), {},
              [this] { tidyScreenplayFormatting(); });
    addAction(u"doc.versionHistory"_s, tr("Version History…"), {},
              [this] { showVersionHistory(); });
    createEditorToolBar();
    container_ = stackInDock(formatToolBar_, panels().editor, panels().findBar);
    connect(readAloud_, &ReadAloud::availabilityChanged, this, [this] { updateReadActions(); });
    updateReadActions();

    DocumentEditor* editor = panels().editor;
    connect(editor, &QTextEdit::textChanged, this, [this] { onTextChanged(); });
    connect(editor, &DocumentEditor::documentShown, this, [this] {
        resetWritingBaseline();
        refreshCountingPanels();
    });
    connect(editor, &DocumentEditor::documentLeft, this,
            [this](const QString& message) { showStatus(message); });
    // The editor's text reaches the stored document when another document is shown and
    // before a save: then the panels that count the stored texts count again.
    connect(windowContext.session, &ProjectSession::projectSaved, this,
            [this] { refreshCountingPanels(); });
    connect(editor, &DocumentEditor::linkToEntityRequested, this,
            [this](const QString& text) { linkToEntity(text); });
    if (FootnotesPanel* footnotes = panels().footnotes)
        connect(editor, &DocumentEditor::documentShown, footnotes,
                &FootnotesPanel::setCurrentDocument);
    connect(panels().style, &StylePanel::suppressionsChanged, this,
            [this] { saveStyleSuppressions(); });
    loadStyleSuppressions();
    applyEditorSettings();
    // A newly opened project keeps the editor as the preferences set it.
    connect(windowContext.session, &ProjectSession::projectReplaced, this, [this] {
        applyEditorSettings();
        updateWordCount();
    });
    updateWordCount();
}

EditorController::~EditorController()
{
    // The editor and the panel outlive the list they point at. The window is going: they let
    // go of it without checking the text again, which takes seconds on a long chapter.
    panels().editor->forgetStyleIgnoreList();
    panels().style->forgetStyleIgnoreList();
}

void EditorController::createEditActions()
{
    addAction(u"edit.undo"_s, tr("&Undo"), {}, [this] { undoOrRedo(true); });
    registerShortcut(u"edit.undo"_s, tr("Undo"), QKeySequence::Undo);
    addAction(u"edit.redo"_s, tr("&Redo"), {}, [this] { undoOrRedo(false); });
    registerShortcut(u"edit.redo"_s, tr("Redo"), QKeySequence::Redo);
    // Typing in a text field is taken back there first; the project's history comes after,
    // also when the field has nothing to take back.
    inputUndo_ = new InputUndo(
        window(), context().actions->action(u"edit.undo"_s),
        context().actions->action(u"edit.redo"_s),
        [this](bool undo) { return undo ? undoStack().canUndo() : undoStack().canRedo(); },
        [this](bool undo) {
            // The editor's typing is in its document before the step: a step that takes the
            // document away (the content pack that brought it, say) keeps the words with it,
            // and the step back brings them back.
            if (panels().editor->document()->isModified())
                panels().editor->commitToDocument();
            undo ? undoStack().undo() : undoStack().redo();
            // Every view shows the step taken back, the one being typed in included.
            context().session->flushEdits(true);
        });
    addAction(u"edit.find"_s, tr("&Find && Replace…"), {},
              [this] { panels().findBar->showBar(false); });
    registerShortcut(u"edit.find"_s, tr("Find and Replace"), QKeySequence::Find);
    addAction(u"edit.replace"_s, tr("&Replace…"), {},
              [this] { panels().findBar->showBar(true); });
    registerShortcut(u"edit.replace"_s, tr("Replace"), QKeySequence::Replace,
                     QKeySequence(u"Ctrl+H"_s));
    addAction(u"edit.findInProject"_s, tr("Find in &Project…"), {},
              [this] { showProjectFind(); });
    registerShortcut(u"edit.findInProject"_s, tr("Find in Project"),
                     QKeySequence(u"Ctrl+Shift+F"_s));
    addAction(u"nav.nextMention"_s, tr("Next &Mention"), {},
              [this] { panels().editor->nextMention(); });
    registerShortcut(u"nav.nextMention"_s, tr("Next Mention"), QKeySequence(Qt::Key_F8));
    addAction(u"nav.previousMention"_s, tr("&Previous Mention"), {},
              [this] { panels().editor->previousMention(); });
    registerShortcut(u"nav.previousMention"_s, tr("Previous Mention"),
                     QKeySequence(Qt::SHIFT | Qt::Key_F8));
}

void EditorController::createWindowsActions()
{
    DocumentEditor* editor = panels().editor;
    QAction* typewriter =
        addAction(u"window.typewriter"_s, tr("&Typewriter Mode"),
                  tr("Keep the line you are writing centred in the editor"), {});
    typewriter->setCheckable(true);
    connect(typewriter, &QAction::toggled, editor, &DocumentEditor::setCenteredLineMode);
    QAction* focus = addAction(u"window.focusMode"_s, tr("&Focus Mode"),
                               tr("Dim every paragraph except the one you are writing"), {});
    focus->setCheckable(true);
    connect(focus, &QAction::toggled, editor, &DocumentEditor::setFocusMode);
    QAction* pageView = addAction(
        u"window.pageView"_s, tr("&Page Layout View"),
        tr("Show the document as a print-width page with page breaks, rather than a plain "
           "draft"),
        {});
    pageView->setCheckable(true);
    connect(pageView, &QAction::toggled, this, [this](bool on) {
        context().settings->setValue(u"editor/pageView", on ? u"true"_s : u"false"_s);
        panels().editor->setPageView(on);
    });
    const struct
    {
        QString id;
        QString text;
        QString toolTip;
        QKeySequence keys;
        void (DocumentEditor::*operation)();
    } zooms[] = {
        {u"window.zoomIn"_s, tr("Zoom &In"),
         tr("Increase the on-screen text size (also Ctrl+mouse-wheel)"),
         QKeySequence(QKeySequence::ZoomIn), &DocumentEditor::zoomIn},
        {u"window.zoomOut"_s, tr("Zoom &Out"),
         tr("Decrease the on-screen text size (also Ctrl+mouse-wheel)"),
         QKeySequence(QKeySequence::ZoomOut), &DocumentEditor::zoomOut},
        {u"window.resetZoom"_s, tr("&Reset Zoom"), tr("Reset the on-screen text size to normal"),
         QKeySequence(Qt::CTRL | Qt::Key_0), &DocumentEditor::resetZoom},
    };
    for (const auto& zoom : zooms) {
        const auto operation = zoom.operation;
        QAction* action = addAction(zoom.id, zoom.text, zoom.toolTip,
                                    [editor, operation] { (editor->*operation)(); });
        action->setShortcut(zoom.keys);
        // Only while the editor has the focus: the timeline has its own zoom keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        editor->addAction(action);
    }
}

void EditorController::undoOrRedo(bool undo)
{
    inputUndo_->step(undo);
}

void EditorController::applyEditorSettings()
{
    const EditorSettings editor = readEditorSettings(*context().settings);
    panels().editor->setEditorFont(editor.fontFamily, editor.fontSize);
    panels().editor->setSpellCheckEnabled(editor.spellCheck);
    panels().editor->setAutoCorrectEnabled(editor.autoCorrect);
    panels().editor->setPageView(editor.pageView);
    if (QAction* pageView = context().actions->action(u"window.pageView"_s)) {
        // Blocked, so that the toggle handler does not write the key back.
        const QSignalBlocker blocker(pageView);
        pageView->setChecked(editor.pageView);
    }
    panels().wordCount->setVisible(editor.showWordCount);
}

void EditorController::onTextChanged()
{
    // The editor holds the text being typed; the model catches up only on commit.
    const int words = panels().editor->wordCount();
    panels().documentInspector->setWordCount(words, panels().editor->currentId());
    panels().wordCount->showText(tr("%1 words").arg(words));
    updateScreenplayPanel();
    panels().sprint->setWordCount(words, selection().document);
    recordWritingProgress(words);
}

void EditorController::refreshCountingPanels()
{
    const Panels& p = panels();
    // The editor writes its text into the stored document beside the undo stack: before a
    // save (which then clears the record of unsaved changes) and before showing another
    // document, which the record names. The one it shows now is named here.
    const core::ChangeSet edits = context().session->takeEdits();
    if (p.figures) {
        p.figures->follow(edits);
        p.figures->followDocument(p.editor->currentId());
    }
    if (p.mentions) {
        p.mentions->follow(edits);
        p.mentions->followObject(p.editor->currentId());
    }
    StaleViews* stale = context().staleViews;
    const auto refresh = [stale](auto* panel) {
        if (!panel)
            return;
        if (stale)
            stale->refresh(panel, [panel] { panel->refresh(); });
        else
            panel->refresh();
    };
    refresh(p.statistics);
    refresh(p.goals);
    refresh(p.pacing);
    refresh(p.povBalance);
}

void EditorController::resetWritingBaseline()
{
    baselineDocument_ = panels().editor->currentId();
    baselineWords_ = panels().editor->wordCount();
}

void EditorController::recordWritingProgress(int words)
{
    DocumentEditor* editor = panels().editor;
    // Putting a document into the editor is no writing; the baseline follows once it shows.
    if (editor->isLoading())
        return;
    // The document the text belongs to is the one the editor shows, which the selection
    // may name only a moment later.
    const core::ContentId document = editor->currentId();
    if (document != baselineDocument_) {
        baselineDocument_ = document;
    } else if (words > baselineWords_ && !document.isNull()) {
        // Added directly: the log is no undoable edit and does not mark the project
        // modified by itself (typing did that already).
        project().writingLog().addWords(QDate::currentDate(), words - baselineWords_);
    }
    baselineWords_ = words;
    // Typing changes the words written today and nothing else these panels show: the text
    // reaches the stored document, which the manuscript figures, the pacing and the points
    // of view count, only when the editor commits (refreshCountingPanels). So a keystroke
    // costs the document typed in, not the manuscript. A panel that cannot be seen waits
    // with a whole refresh until it comes into view.
    const Panels& p = panels();
    StaleViews* stale = context().staleViews;
    const auto follow = [stale](auto* panel) {
        if (!panel)
            return;
        if (!stale || (StaleViews::canBeSeen(panel) && !stale->isWaiting(panel)))
            panel->refreshWrittenToday();
        else
            stale->refresh(panel, [panel] { panel->refresh(); });
    };
    follow(p.statistics);
    follow(p.goals);
}

void EditorController::readAloud()
{
    DocumentEditor* editor = panels().editor;
    const QString text = ks::desktop::readAloudText(editor->textCursor());
    if (readAloud_->say(text) || text.trimmed().isEmpty())
        return;
    // The writer asked to hear the text: why nothing is heard is said, not left in a tool tip.
    prompts().information(tr("Read Aloud"), readAloud_->unavailableReason());
}

void EditorController::stopReadingAloud()
{
    readAloud_->stop();
}

void EditorController::updateReadActions()
{
    // The actions stay enabled, as every menu action is: Read Aloud says why it cannot speak
    // when chosen. Their tool tips say it beforehand.
    const QString reason = readAloud_->unavailableReason();
    for (const QString& id : {u"read.aloud"_s, u"read.stop"_s}) {
        if (QAction* action = context().actions->action(id))
            action->setToolTip(reason); // none: the action's own text, as Qt shows by default
    }
}

void EditorController::updateWordCount()
{
    panels().wordCount->showText(
        tr("%1 words").arg(panels().editor->wordCount()));
}

void EditorController::updateScreenplayPanel()
{
    const auto* document = project().findAs<core::Document>(selection().document);
    // The live editor text, not the stored body, which lags until the next commit.
    if (document && document->kind() == core::DocumentKind::Screenplay)
        panels().screenplay->refresh(panels().editor->toPlainText(), document->revisionBaseline());
    else
        panels().screenplay->showMessage();
}

QString EditorController::styleSuppressionsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"stylesuppressions.txt"_s);
}

void EditorController::loadStyleSuppressions()
{
    QFile file(styleSuppressionsPath());
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        styleIgnoreList_ = app::StyleIgnoreList::parse(QString::fromUtf8(file.readAll()));
    panels().editor->setStyleIgnoreList(&styleIgnoreList_);
    panels().style->setStyleIgnoreList(&styleIgnoreList_);
}

void EditorController::saveStyleSuppressions()
{
    const QString path = styleSuppressionsPath();
    // A list that cannot be written stays in effect for this session; nothing is shown.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        file.write(styleIgnoreList_.toText().toUtf8());
        file.commit();
    }
    panels().editor->rehighlight();
}

void EditorController::tidyScreenplayFormatting()
{
    const auto* document = project().findAs<core::Document>(selection().document);
    if (!document || document->kind() != core::DocumentKind::Screenplay) {
        prompts().information(tr("Tidy Screenplay Formatting"),
                             u"Open a screenplay document first (Document ▸ Change Kind ▸ "
                             "Screenplay)."_s);
        return;
    }
    const QString text = panels().editor->toPlainText();
    const QString tidy = app::tidyScreenplay(text);
    if (tidy == text)
        return;
    // One edit block, so the editor's own undo takes the whole tidy-up back at once; the
    // project receives it with the editor's next commit.
    QTextCursor cursor(panels().editor->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(tidy);
    cursor.endEditBlock();
}

void EditorController::showVersionHistory()
{
    const core::ContentId id = selection().document;
    if (id.isNull()) {
        prompts().information(tr("Version History"),
                             tr("Select a document first, then open its history."));
        return;
    }
    auto* document = project().findAs<core::Document>(id);
    if (!document)
        return;
    panels().editor->commitToDocument();
    VersionHistoryDialog dialog(document, &workspace(), window());
    runDialog(dialog);
    if (dialog.wasRestored()) {
        // The editor follows the restored text by itself when it shows the document.
        if (panels().editor->currentId() != id)
            panels().editor->showDocument(id);
        showStatus(tr("Restored a saved version of this document."));
    }
}

void EditorController::showUnsupportedClaims()
{
    const std::vector<const core::Document*> notes = app::unsupportedClaims(project());
    const QString title = tr("Unsupported Claims");
    if (notes.empty()) {
        prompts().information(title, tr("Every note document cites at least one source."));
        return;
    }
    QStringList titles;
    std::vector<core::ContentId> ids;
    for (const core::Document* note : notes) {
        titles << (note->title().isEmpty() ? tr("(untitled)") : note->title());
        ids.push_back(note->id());
    }
    const QStringList labels = app::disambiguateLabels(titles);
    const auto choice = prompts().choose(
        title, tr("Note documents that cite no source — open one to add citations:"), labels, 0);
    if (!choice)
        return;
    // The position names the note: two notes may share a title.
    const qsizetype position = labels.indexOf(*choice);
    if (position >= 0)
        services().openObject(ids[std::size_t(position)]);
}

QString EditorController::markdownTableCell(const QTextTableCell& cell)
{
    return app::tableCellToMarkdown(cell);
}

QString EditorController::markdownTable(QTextTable* table)
{
    return app::tableToMarkdown(table);
}

} // namespace ks::desktop
