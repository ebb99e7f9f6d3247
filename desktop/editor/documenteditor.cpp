// Showing a document in the editor and writing it back.
#include "desktop/editor/documenteditor.h"

#include "app/storage/linediff.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "app/text/embeds.h"
#include "app/text/footnotes.h"
#include "app/text/projectmentions.h"
#include "core/changeset.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/embedtextobject.h"
#include "desktop/editor/footnotereftextobject.h"
#include "desktop/editor/inlineobjectformat.h"
#include "desktop/editor/paragraphpieces.h"
#include "desktop/editor/proofreadinghighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QCompleter>
#include <QFont>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ks::desktop {

namespace {

constexpr int kSettleMilliseconds = 250;

// Where a position in `before` stands in `after`, the same line with one stretch replaced:
// before the stretch it stays, after it it keeps its distance from the end, inside it it goes
// to the stretch's end.
int positionInChangedLine(QStringView before, QStringView after, int position)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    if (position <= prefix)
        return position;
    if (position >= before.size() - suffix)
        return int(after.size() - (before.size() - position));
    return int(after.size() - suffix);
}

// Where a position in the editor's raw text `before` stands in `after`, the text the editor
// shows once changes made elsewhere came in, anywhere and in several places: the paragraphs
// are aligned (a line diff), a paragraph that stayed keeps the place in it, and in one that
// changed the place stays beside the same words as far as they are there. A cursor thus
// stays where the writer was typing, whatever came in before or after.
int positionAfterChange(const QString& before, const QString& after, int position)
{
    const auto lines = [](QString text) {
        text.replace(QChar::ParagraphSeparator, u'\n');
        return text;
    };
    const std::vector<ks::app::DiffLine> diff = ks::app::diffLines(lines(before), lines(after));
    // The cursor's paragraph in `before`, and the place in it.
    const qsizetype lineStart =
        position > 0 ? before.lastIndexOf(QChar::ParagraphSeparator, position - 1) + 1 : 0;
    qsizetype cursorLine = 0;
    for (qsizetype at = 0; at < lineStart; ++at)
        if (before[at] == QChar::ParagraphSeparator)
            ++cursorLine;
    const int column = position - int(lineStart);

    qsizetype oldLine = 0;
    int newOffset = 0; // where the next line of `after` starts
    for (std::size_t i = 0; i < diff.size(); ++i) {
        const ks::app::DiffLine& line = diff[i];
        if (line.kind == ks::app::DiffLine::Added) {
            newOffset += int(line.text.size()) + 1;
            continue;
        }
        if (oldLine != cursorLine) {
            if (line.kind == ks::app::DiffLine::Unchanged)
                newOffset += int(line.text.size()) + 1;
            ++oldLine;
            continue;
        }
        if (line.kind == ks::app::DiffLine::Unchanged)
            return newOffset + column;
        // The paragraph changed: its new form is among the lines added in its place, the one
        // that begins most like it; without one, the place is where it stood.
        int bestOffset = newOffset;
        const ks::app::DiffLine* best = nullptr;
        qsizetype bestShared = -1;
        int offset = newOffset;
        for (std::size_t j = i + 1; j < diff.size() && diff[j].kind != ks::app::DiffLine::Unchanged;
             ++j) {
            if (diff[j].kind != ks::app::DiffLine::Added)
                continue;
            qsizetype shared = 0;
            while (shared < std::min(line.text.size(), diff[j].text.size())
                   && line.text[shared] == diff[j].text[shared])
                ++shared;
            if (shared > bestShared) {
                bestShared = shared;
                best = &diff[j];
                bestOffset = offset;
            }
            offset += int(diff[j].text.size()) + 1;
        }
        if (!best)
            return newOffset;
        return bestOffset + positionInChangedLine(line.text, best->text, column);
    }
    return int(after.size());
}

// Calls replace(cursor) with a cursor selecting each match of the pattern, last match first,
// so that what a replacement changes moves no match still to come. Each paragraph's text is
// read once: a search from the start again after every match read a long chapter once per
// marker in it. Like the document's own search, a match never spans paragraphs and a
// no-break space counts as a space.
template <typename Replace>
void replaceEveryMatch(QTextDocument& target, const QRegularExpression& pattern, Replace replace)
{
    std::vector<std::pair<int, int>> found;
    for (QTextBlock block = target.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        text.replace(QChar::Nbsp, u' ');
        QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.capturedLength() > 0)
                found.emplace_back(block.position() + int(match.capturedStart()),
                                   int(match.capturedLength()));
        }
    }
    for (auto at = found.rbegin(); at != found.rend(); ++at) {
        QTextCursor match(&target);
        match.setPosition(at->first);
        match.setPosition(at->first + at->second, QTextCursor::KeepAnchor);
        replace(match);
    }
}

// Calls visit(fragment) for every fragment of the document in order.
template <typename Visit>
void forEachFragment(const QTextDocument* document, Visit visit)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                visit(fragment);
        }
    }
}

QString markerFor(const QTextCharFormat& format)
{
    if (format.objectType() == kEmbedObjectType)
        return ks::app::embedMarker(format.stringProperty(kEmbedTargetProperty),
                                    format.stringProperty(kEmbedSectionProperty));
    if (format.objectType() == kFootnoteObjectType)
        return QStringLiteral("[^%1]").arg(format.stringProperty(kFootnoteIdProperty));
    return {};
}

// The document written out as HTML as if its root frame were a fresh document's (keeping only
// a page colour), which is what is stored: the editor's page margins make the writer wrap
// the whole text in a root table, taken off here. Nothing when the text holds objects that
// are stored as markers, or when the written text is not laid out as expected.
std::optional<QString> htmlWithoutPage(const QTextDocument& document)
{
    bool holdsMarkers = false;
    forEachFragment(&document, [&](const QTextFragment& fragment) {
        holdsMarkers = holdsMarkers || !markerFor(fragment.charFormat()).isEmpty();
    });
    if (holdsMarkers)
        return std::nullopt;
    QString html = document.toHtml();
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.clearProperty(QTextFormat::BackgroundBrush);
    QTextFrameFormat fresh;
    fresh.setMargin(document.documentMargin());
    if (root == fresh)
        return html;
    // <body ...>\n<table ... -qt-table-type: root; ...>\n<tr>\n<td style="border: none;">
    // (the text) </td></tr></table></body></html>
    static const QString rootMark = QStringLiteral("-qt-table-type: root");
    static const QString cellOpen = QStringLiteral("\n<tr>\n<td style=\"border: none;\">");
    static const QString close = QStringLiteral("</td></tr></table></body></html>");
    const qsizetype body = html.indexOf(QStringLiteral("<body"));
    const qsizetype mark = body < 0 ? -1 : html.indexOf(rootMark, body);
    const qsizetype table = mark < 0 ? -1 : html.lastIndexOf(QStringLiteral("\n<table"), mark);
    const qsizetype cell = mark < 0 ? -1 : html.indexOf(cellOpen, mark);
    if (table < body || cell < 0 || !html.endsWith(close)
        || html.at(table - 1) != QLatin1Char('>') || html.indexOf(u'>', mark) != cell - 1)
        return std::nullopt;
    const qsizetype textFrom = cell + cellOpen.size();
    const qsizetype textTo = html.size() - close.size();
    if (textTo < textFrom)
        return std::nullopt;
    html.remove(textTo, close.size() - qsizetype(sizeof("</body></html>") - 1));
    html.remove(table, textFrom - table);
    return html;
}

} // namespace

DocumentEditor::DocumentEditor(QWidget* parent) : QTextEdit(parent)
{
    highlighter_ = new ProofreadingHighlighter(document(), &spellChecker_);
    // The theme is applied before the window is made: the marks are fitted to its page now,
    // as later to every theme chosen.
    withoutMarkingModified([this] { highlighter_->setPageColor(palette().color(QPalette::Base)); });
    embedObject_ = new EmbedTextObject(this);
    footnoteObject_ = new FootnoteRefTextObject(this);
    settleTimer_ = new QTimer(this);
    completionModel_ = new QStringListModel(this);
    useMentions(std::make_shared<ks::app::ProjectMentions>());
    completer_ = new QCompleter(completionModel_, this);
    sortingNamesWatcher_ = new QFutureWatcher<ks::app::EditorNames>(this);
    connect(sortingNamesWatcher_, &QFutureWatcherBase::finished, this, [this] {
        // The watcher follows only the sort last started.
        if (!sortingNames_.isValid() || !sortingNames_.isFinished())
            return;
        QFuture<ks::app::EditorNames> sorted = std::exchange(sortingNames_, {});
        takeNames(sorted.takeResult());
    });

    document()->documentLayout()->registerHandler(kEmbedObjectType, embedObject_);
    document()->documentLayout()->registerHandler(kFootnoteObjectType, footnoteObject_);
    footnoteObject_->setNumbers(&footnoteNumbers_);

    spellChecker_.loadWordList(ks::app::embeddedWordList());
    loadUserDictionary();

    setEnabled(false);
    setPlaceholderText(defaultPlaceholder());
    setMouseTracking(true);

    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(kSettleMilliseconds);

    connect(settleTimer_, &QTimer::timeout, this, [this] { refreshAfterEdits(); });
    connect(this, &QTextEdit::textChanged, settleTimer_, qOverload<>(&QTimer::start));
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { followCursor(); });
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& completion) { insertCompletion(completion); });
    connect(this, &QTextEdit::textChanged, this, [this] { markModifiedAfterTyping(); });
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        noteShownTextChanged(position, added);
        followLongInsert(position, added);
        notePiecesTouched(position, added);
        forgetWordCounts(position, added);
    });
    connect(document(), &QTextDocument::contentsChanged, this,
            [this] { storedBodyCache_.reset(); });

    completer_->setWidget(this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setWrapAround(false);
}

DocumentEditor::~DocumentEditor()
{
    // The layout keeps raw pointers to the handlers, which die with the editor's children.
    document()->documentLayout()->unregisterHandler(kEmbedObjectType, embedObject_);
    document()->documentLayout()->unregisterHandler(kFootnoteObjectType, footnoteObject_);
}

void DocumentEditor::setSession(ks::app::Workspace* workspace)
{
    workspace_ = workspace;
    embedObject_->setSession(workspace);
    if (ownsMentions_)
        projectMentions_->setWorkspace(workspace);
    // On a large project the names come in from a worker thread a moment later.
    mentionMatcher_.reset();
    namesOfThisSession_ = false;
    takeMentionMatcher();
    refreshNames();
    currentId_ = ks::core::ContentId();
    showDocument(ks::core::ContentId());
}

ks::core::Document* DocumentEditor::currentDocument() const
{
    if (workspace_ == nullptr || workspace_->project() == nullptr || currentId_.isNull())
        return nullptr;
    return workspace_->project()->findAs<ks::core::Document>(currentId_);
}

bool DocumentEditor::isProjectScreenplay() const
{
    const ks::core::Document* shown = currentDocument();
    return shown != nullptr && shown->kind() == ks::core::DocumentKind::Screenplay;
}

bool DocumentEditor::isProjectProse() const
{
    const ks::core::Document* shown = currentDocument();
    return shown != nullptr && shown->kind() != ks::core::DocumentKind::Screenplay;
}

QString DocumentEditor::defaultPlaceholder()
{
    return tr("Select or create a document to start writing.");
}

const ks::core::Document* DocumentEditor::findShowable(const ks::core::ContentId& id) const
{
    if (workspace_ == nullptr || workspace_->project() == nullptr || id.isNull())
        return nullptr;
    const ks::core::ContentObject* object =
        std::as_const(workspace_->libraries()).findObject(*workspace_->project(), id);
    if (object == nullptr || object->kind() != ks::core::ObjectKind::Document)
        return nullptr;
    return static_cast<const ks::core::Document*>(object);
}

void DocumentEditor::showDocument(const ks::core::ContentId& id)
{
    writeBack();
    if (!letGo_.isNull()) {
        letGo_ = ks::core::ContentId();
        setPlaceholderText(defaultPlaceholder());
    }
    loading_ = true;
    parsedText_.reset();
    const bool wasReading = std::exchange(readingStoredText_, true);
    currentId_ = id;
    syncedBody_.clear();

    const ks::core::Document* shown = findShowable(id);
    if (shown == nullptr) {
        shownTitle_.clear();
        clear();
        setEnabled(false);
        readingStoredText_ = wasReading;
        loading_ = false;
        Q_EMIT documentShown(currentId_);
        return;
    }

    shownTitle_ = shown->title();
    setEnabled(true);
    setReadOnly(!workspace_->project()->contains(id));
    applyDocumentFont(*shown);
    const QString folder = workspace_->folderPath();
    document()->setBaseUrl(folder.isEmpty() ? QUrl()
                                            : QUrl::fromLocalFile(folder + QLatin1Char('/')));
    chooseWrapFor(shown->body());
    shownAsScreenplay_ = shown->kind() == ks::core::DocumentKind::Screenplay;
    // Read with the layout held back: it would lay out every paragraph as it comes in, a
    // long one whole, and again as the markers become objects and long paragraphs pieces.
    // It lays out what is in view once the text is in, the rest a step at a time.
    const bool markLater = shown->body().size() > kMarkAtOnceUpTo;
    const bool holdBack = shown->body().size() > kLongParagraph;
    {
        const LayoutHeldBack heldBack(*this, holdBack, markLater);
        if (shownAsScreenplay_) {
            // Plain text takes the format the cursor had in the text shown before (a bold or
            // sized word the writer stood in): a screenplay has its own font and nothing else.
            setTextCursor(QTextCursor(document()));
            setCurrentCharFormat(QTextCharFormat());
            setPlainText(shown->body());
        } else {
            const QString& body = shown->body();
            const bool markdown = !body.isEmpty() && !Qt::mightBeRichText(body);
            if (holdBack) {
                // Read by the document itself: the editor's own reading ends by showing the
                // cursor at the start, which measures the whole first paragraph, and a long
                // one takes longer to measure than to read. The cursor is set below, once
                // long paragraphs are pieces.
                const bool undo = document()->isUndoRedoEnabled();
                document()->setUndoRedoEnabled(false);
                if (markdown)
                    document()->setMarkdown(body);
                else
                    document()->setHtml(withoutShownFontSize(body));
                document()->setUndoRedoEnabled(undo);
            } else if (markdown) {
                setMarkdown(body);
            } else {
                setHtml(withoutShownFontSize(body));
            }
            convertMarkersToObjects(*document());
            cutLongParagraphsRead();
        }
        chooseWrapForShownText();
        applyPageLayout();
        // QTextEdit carries the character format of the previous text over to its cursor in
        // the new one: the size box would show it and the first words typed would take it. A
        // fresh cursor takes its format from the text it stands in.
        setTextCursor(QTextCursor(document()));
    }
    if (!shownAsScreenplay_)
        refreshFootnoteNumbers();
    noteParagraphsMarked(markLater);
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    syncedBody_ = shown->body();
    readingStoredText_ = wasReading;
    noteShownTextRead(syncedBody_);
    loading_ = false;
    Q_EMIT documentShown(currentId_);
}

QString DocumentEditor::storedBody() const
{
    if (isProjectScreenplay())
        return toPlainText();
    // A save asks for it more than once (its commit, the merge's commit), and a long chapter
    // takes tens of milliseconds to write out: written again only once the text, its formats
    // or the font it is written in changed.
    if (storedBodyCache_ && storedBodyCache_->font == document()->defaultFont()
        && storedBodyCache_->page == document()->rootFrame()->frameFormat())
        return storedBodyCache_->body;
    // The zoom enlarges the view, never the text: zoomed, the text is written out in the
    // font it has unzoomed. Written in the zoomed one, the zoomed size would be stored as the
    // text's own, and text the writer sized alike would lose its size.
    const ks::core::Document* shown = currentDocument();
    const std::optional<QFont> unzoomed =
        shown && zoomOffset_ != 0 ? std::optional(documentFont(*shown, 0)) : std::nullopt;
    // The editor's own text written out as it stands: a copy (which costs more than the
    // writing out itself in a long chapter) is made only when objects in the text must
    // become their markers first, or while the view is zoomed, or when a long paragraph is
    // shown in pieces.
    const bool pieces = holdsPieces(*document());
    if (std::optional<QString> body =
            unzoomed || pieces ? std::nullopt : htmlWithoutPage(*document())) {
        storedBodyCache_ = StoredBodyCache{std::move(*body), document()->defaultFont(),
                                           document()->rootFrame()->frameFormat()};
        return storedBodyCache_->body;
    }
    std::unique_ptr<QTextDocument> copy(document()->clone());
    if (unzoomed)
        copy->setDefaultFont(*unzoomed);
    // The copy is only written out: never laid out, not even by mistake.
    copy->setPageSize(QSizeF(0, 0));
    // A long paragraph shown in pieces is one paragraph in the text.
    if (pieces)
        joinPieces(*copy);
    // The margins of the root frame are the editor's page layout, not the writer's text:
    // stored, they would wrap the whole body in a table that every other reader sees. The
    // frame goes back to what a fresh document has, keeping only a page colour.
    QTextFrameFormat plainRoot;
    plainRoot.setMargin(copy->documentMargin());
    const QTextFrameFormat shownRoot = copy->rootFrame()->frameFormat();
    if (shownRoot.hasProperty(QTextFormat::BackgroundBrush))
        plainRoot.setBackground(shownRoot.background());
    copy->rootFrame()->setFrameFormat(plainRoot);
    std::vector<std::pair<int, QString>> replacements;
    forEachFragment(copy.get(), [&](const QTextFragment& fragment) {
        const QString marker = markerFor(fragment.charFormat());
        if (marker.isEmpty())
            return;
        const QString text = fragment.text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == kObjectCharacter)
                replacements.emplace_back(fragment.position() + int(i), marker);
        }
    });
    std::sort(replacements.begin(), replacements.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    QTextCursor cursor(copy.get());
    for (const auto& [position, marker] : replacements) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.insertText(marker, QTextCharFormat());
    }
    storedBodyCache_ = StoredBodyCache{copy->toHtml(), document()->defaultFont(),
                                       document()->rootFrame()->frameFormat()};
    return storedBodyCache_->body;
}

bool DocumentEditor::writeBack()
{
    ks::core::Document* shown = currentDocument();
    if (shown == nullptr)
        return true;
    // Something else changed the stored text since the editor last read or wrote it (an
    // undo, a replace, a restore, a merge): what the editor holds is older, never written.
    if (shown->body() != syncedBody_) {
        if (document()->isModified())
            qWarning("DocumentEditor: the stored text of \"%s\" changed under unsaved typing; "
                     "the stored text is kept",
                     qUtf8Printable(shown->title()));
        return false;
    }
    shown->setBody(storedBody());
    const bool written = syncedBody_ != shown->body();
    syncedBody_ = shown->body();
    // What is stored now is what the editor shows, paragraph for paragraph: another program's
    // change to it is then taken in by the stretches that changed, even when the text read
    // last was not cut into paragraphs (an agent's Markdown, a body without its frame).
    if (written || !parsedText_)
        noteShownTextRead(syncedBody_);
    // Typing from here on is what a later change elsewhere would leave unwritten.
    document()->setModified(false);
    return true;
}

void DocumentEditor::commitToDocument()
{
    if (!writeBack())
        followStoredText();
}

bool DocumentEditor::showsStoredText() const
{
    const ks::core::Document* shown = currentDocument();
    return shown == nullptr || shown->body() == syncedBody_;
}

void DocumentEditor::followStoredText()
{
    // Typing into a document that is gone would reach no save and no question on closing.
    if (!currentId_.isNull() && findShowable(currentId_) == nullptr) {
        // Let go of the keyboard first: disabled while focused, the editor would hand it to
        // whatever comes next, a pop-up of its own among them.
        if (hasFocus())
            clearFocus();
        const ks::core::ContentId gone = currentId_;
        const QString title = shownTitle_;
        showDocument(ks::core::ContentId());
        // Said where the writer types, and kept in mind: the step that took it away may be
        // taken back, and then the document is shown again as the writer left it.
        letGo_ = gone;
        const QString said = tr("“%1” is no longer in the project, so it is closed here. "
                                "Should Undo or Redo bring it back, it opens again.")
                                 .arg(title);
        setPlaceholderText(said);
        Q_EMIT documentLeft(said);
        return;
    }
    if (currentId_.isNull()) {
        // A copy: showing it forgets the one let go of.
        if (const ks::core::ContentId back = letGo_; !back.isNull() && findShowable(back))
            showDocument(back);
        return;
    }
    shownTitle_ = findShowable(currentId_)->title();
    if (showsStoredText())
        return;
    if (followStoredTextInPlace(currentDocument()->body()))
        return;
    const QString before = document()->toRawText();
    const int position = textCursor().position();
    const bool cursorShown = viewport()->rect().intersects(cursorRect());
    const int scroll = verticalScrollBar()->value();
    reloadCurrentDocument();
    verticalScrollBar()->setValue(scroll);
    placeCursorAfterChange(before, position);
    if (cursorShown)
        ensureCursorVisible();
}

namespace {

// The spaces the writer typed last at the end of a paragraph: none when the cursor stood
// anywhere else.
QString spacesEndingTheParagraphAt(const QString& rawText, int position)
{
    if (position < 0 || position > rawText.size())
        return {};
    if (position < rawText.size() && rawText.at(position) != QChar::ParagraphSeparator)
        return {};
    int start = position;
    while (start > 0 && (rawText.at(start - 1) == u' ' || rawText.at(start - 1) == u'\t'))
        --start;
    return rawText.mid(start, position - start);
}

} // namespace

void DocumentEditor::placeCursorAfterChange(const QString& textBefore, int positionBefore)
{
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(
        positionAfterChange(textBefore, document()->toRawText(), positionBefore), 0,
        document()->characterCount() - 1));
    // A stored paragraph keeps no spaces at its end, so text read back after a save or a
    // merge has lost the space the writer typed last; the next word would run into the
    // sentence before. The editor gives it back where the writer is.
    const QString spaces = spacesEndingTheParagraphAt(textBefore, positionBefore);
    if (!spaces.isEmpty() && !isReadOnly() && cursor.atBlockEnd()
        && !cursor.block().text().endsWith(spaces)) {
        const bool wasLoading = std::exchange(loading_, true);
        const bool wasModified = document()->isModified();
        cursor.insertText(spaces);
        document()->setModified(wasModified);
        loading_ = wasLoading;
    }
    setTextCursor(cursor);
}

void DocumentEditor::reloadCurrentDocument()
{
    if (currentId_.isNull())
        return;
    const ks::core::ContentId id = currentId_;
    currentId_ = ks::core::ContentId();
    showDocument(id);
}

void DocumentEditor::markModifiedAfterTyping()
{
    if (loading_ || workspace_ == nullptr || workspace_->project() == nullptr)
        return;
    // Names the document: the next save then compares that one alone.
    if (!currentId_.isNull() && workspace_->project()->contains(currentId_))
        workspace_->markModified(currentId_);
}

void DocumentEditor::refreshAfterEdits()
{
    mentions_.clear();
    if (mentionMatcher_)
        mentions_ = mentionMatcher_->findMentions(toPlainText());
    updateHighlights();
    refreshFootnoteNumbers();
}

void DocumentEditor::shareMentions(std::shared_ptr<ks::app::ProjectMentions> mentions)
{
    ownsMentions_ = false;
    useMentions(std::move(mentions));
}

void DocumentEditor::useMentions(std::shared_ptr<ks::app::ProjectMentions> mentions)
{
    if (projectMentions_)
        disconnect(projectMentions_.get(), nullptr, this, nullptr);
    projectMentions_ = std::move(mentions);
    connect(projectMentions_.get(), &ks::app::ProjectMentions::matcherChanged, this, [this] {
        if (projectMentions_->matcher() == mentionMatcher_)
            return;
        takeMentionMatcher();
        refreshNames();
        refreshAfterEdits();
    });
}

void DocumentEditor::takeMentionMatcher()
{
    if (workspace_ == nullptr || workspace_->project() == nullptr)
        return;
    // The editor's own mentions learn of the edits here; the window's follow them as the
    // window takes the edits in, which may come after a rename: they look at the unsaved ones
    // now, so that the names taken here are those of the project as it is.
    if (ownsMentions_)
        projectMentions_->followEverything();
    else
        projectMentions_->follow(ks::core::ChangeSet());
    projectMentions_->ensureReady();
    if (std::shared_ptr<const ks::app::EntityMentionMatcher> matcher = projectMentions_->matcher())
        mentionMatcher_ = std::move(matcher);
}

void DocumentEditor::refreshEntityNames()
{
    takeMentionMatcher();
    refreshNames();
    refreshAfterEdits();
}

void DocumentEditor::setEditorFont(const QString& family, int pointSize)
{
    fontFamily_ = family;
    fontPointSize_ = pointSize;
    if (const ks::core::Document* shown = currentDocument())
        applyDocumentFont(*shown);
}

void DocumentEditor::applyDocumentFont(const ks::core::Document& shown)
{
    const QFont font = documentFont(shown, zoomOffset_);
    withoutMarkingModified([this, &font] { document()->setDefaultFont(font); });
}

QFont DocumentEditor::documentFont(const ks::core::Document& shown, int zoom) const
{
    QFont font;
    if (shown.kind() == ks::core::DocumentKind::Screenplay) {
        font.setFamily(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
        font.setPointSize(12);
    } else {
        if (!fontFamily_.isEmpty())
            font.setFamily(fontFamily_);
        if (fontPointSize_ >= 1)
            font.setPointSize(fontPointSize_);
    }
    if (zoom != 0) {
        int size = font.pointSize();
        if (size < 1)
            size = this->font().pointSize();
        if (size < 1)
            size = 12;
        size += zoom;
        font.setPointSize(size < 5 ? 4 : size);
    }
    return font;
}

QString DocumentEditor::withoutShownFontSize(const QString& html)
{
    // Read as the text's own size, it would pin every paragraph to it: neither the zoom nor
    // the editor's font would reach the text again.
    const qsizetype body = html.indexOf(u"<body", 0, Qt::CaseInsensitive);
    const qsizetype end = body < 0 ? -1 : html.indexOf(u'>', body);
    if (end < 0)
        return html;
    static const QRegularExpression size(QStringLiteral("font-size\\s*:[^;\"'>]*;?"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString tag = html.sliced(body, end - body);
    if (!tag.contains(size))
        return html;
    tag.remove(size);
    return html.first(body) + tag + html.sliced(end);
}

void DocumentEditor::refreshFootnoteNumbers()
{
    QHash<QString, int> numbers;
    forEachFragment(document(), [&](const QTextFragment& fragment) {
        const QTextCharFormat format = fragment.charFormat();
        if (format.objectType() != kFootnoteObjectType)
            return;
        const QString id = format.stringProperty(kFootnoteIdProperty);
        if (!id.isEmpty() && !numbers.contains(id))
            numbers.insert(id, int(numbers.size()) + 1);
    });
    if (numbers == footnoteNumbers_)
        return;
    footnoteNumbers_ = std::move(numbers);
    withoutMarkingModified(
        [this] { document()->markContentsDirty(0, document()->characterCount()); });
}

std::vector<ks::app::EntityMention> DocumentEditor::sortedMentions() const
{
    std::vector<ks::app::EntityMention> sorted = mentions_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.start < b.start; });
    return sorted;
}

void DocumentEditor::rehighlight()
{
    withoutMarkingModified([this] { highlighter_->rehighlight(); });
}

void DocumentEditor::rehighlightWords(const QSet<QString>& foldedWords)
{
    if (foldedWords.isEmpty() || !highlighter_->isSpellCheckEnabled())
        return;
    withoutMarkingModified([this, &foldedWords] {
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            if (ks::app::spellingWordsMeet(block.text(), foldedWords))
                highlighter_->rehighlightBlock(block);
    });
}

void DocumentEditor::selectRange(int position, int length)
{
    QTextCursor cursor(document());
    const int end = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(position, 0, end));
    cursor.setPosition(std::clamp(position + length, 0, end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    setFocus(Qt::OtherFocusReason);
}

void DocumentEditor::selectMatch(const QRegularExpression& expression, int n)
{
    if (!expression.isValid() || expression.pattern().isEmpty() || n < 0)
        return;
    QTextCursor match = findInParagraphs(*document(), expression, QTextCursor(document()));
    for (int i = 0; i < n && !match.isNull(); ++i)
        match = findInParagraphs(*document(), expression, match);
    if (match.isNull())
        return;
    setTextCursor(match);
    ensureCursorVisible();
    setFocus(Qt::OtherFocusReason);
}

QString DocumentEditor::markedText(const QTextCursor& selection) const
{
    const QString text = selection.selectedText();
    const int start = selection.selectionStart();
    QTextCursor probe(document());
    QString marked;
    marked.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == kObjectCharacter) {
            // The format of a character is the one a cursor right after it reports.
            probe.setPosition(start + int(i) + 1);
            const QString marker = markerFor(probe.charFormat());
            if (!marker.isEmpty()) {
                marked += marker;
                continue;
            }
        }
        if (c == QChar::ParagraphSeparator) {
            // A break between the pieces of a long paragraph is what it stands for.
            switch (continuationOf(document()->findBlock(start + int(i) + 1))) {
            case Continuation::Space: marked += u' '; continue;
            case Continuation::Join: continue;
            case Continuation::None: break;
            }
        }
        marked += c == QChar::ParagraphSeparator || c == QChar::LineSeparator ? QChar(u'\n') : c;
    }
    return marked;
}

void DocumentEditor::insertMarkedText(QTextCursor& cursor, const QString& text)
{
    cursor.beginEditBlock();
    cursor.insertText(text);
    convertMarkersToObjects(*document());
    cursor.endEditBlock();
    refreshFootnoteNumbers();
}

void DocumentEditor::convertMarkersToObjects(QTextDocument& target)
{
    convertEmbedMarkers(target);
    convertFootnoteMarkers(target);
}

void DocumentEditor::convertEmbedMarkers(QTextDocument& target)
{
    replaceEveryMatch(target, ks::app::embedMarkerPattern(), [](QTextCursor& match) {
        const auto embeds = ks::app::findEmbeds(match.selectedText());
        if (embeds.empty())
            return;
        QTextCharFormat format;
        format.setObjectType(kEmbedObjectType);
        format.setProperty(kEmbedTargetProperty, embeds.front().target);
        format.setProperty(kEmbedSectionProperty, embeds.front().section);
        match.insertText(QString(kObjectCharacter), format);
    });
}

void DocumentEditor::convertFootnoteMarkers(QTextDocument& target)
{
    replaceEveryMatch(target, ks::app::footnoteReferencePattern(), [](QTextCursor& match) {
        const auto found = ks::app::footnoteReferencePattern().match(match.selectedText());
        if (!found.hasMatch())
            return;
        QTextCharFormat format = match.charFormat();
        format.setObjectType(kFootnoteObjectType);
        format.setProperty(kFootnoteIdProperty, found.captured(1));
        match.insertText(QString(kObjectCharacter), format);
    });
}

} // namespace ks::desktop
