#pragma once
// The rich-text editor of the manuscript: shows one document of the open project at a time
// and writes the edited text back into it when asked.
#include "app/text/mentions.h"
#include "app/text/namecompletions.h"
#include "app/text/spellchecker.h"
#include "core/id.h"

#include <QFont>
#include <QFuture>
#include <QHash>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFormat>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCompleter;
template <typename T>
class QFutureWatcher;
class QMenu;
class QMimeData;
class QStringListModel;
class QTextBlock;
class QTextDocument;
class QTimer;

namespace ks::app {
class ProjectMentions;
class StyleIgnoreList;
class Workspace;
} // namespace ks::app

namespace ks::core {
class Document;
}

namespace ks::desktop {

class EmbedTextObject;
class FootnoteRefTextObject;
class ProofreadingHighlighter;

// Typing is not a project command: the editor keeps its own undo history, and the text
// reaches the document only through commitToDocument (also run by showDocument), which sets
// the body directly. Typing marks the workspace modified; loading never does. Inline embeds
// and footnote references are single object characters inside the editor and text markers
// ("![[target#section]]", "[^id]") in a stored body.
class DocumentEditor : public QTextEdit
{
    Q_OBJECT

public:
    // The answer of the image size dialog: the new width, and whether the height follows.
    struct ImageSizeChoice
    {
        int width = 0;
        bool keepAspect = true;
    };
    // Asks for an image's width, starting at the given width; nothing when cancelled.
    using ImageSizePrompt = std::function<std::optional<ImageSizeChoice>(int initialWidth)>;
    // Names of fewer entities than this are sorted at once; more on a worker thread.
    static constexpr std::size_t sortNamesAtOnceBelow = 4096;

    explicit DocumentEditor(QWidget* parent = nullptr);
    ~DocumentEditor() override;

    // Binds a workspace (not owned; may be null) and shows no document. The text shown before
    // is dropped, never written into the new project: callers commit first.
    void setSession(ks::app::Workspace* workspace);
    // The mentions the window keeps for the project, whose matcher marks the entities named
    // in the text: the window binds them to the workspace before the editor. Without it the
    // editor keeps its own.
    void shareMentions(std::shared_ptr<ks::app::ProjectMentions> mentions);
    // Commits the shown document, then shows the one with that id (read-only when it lives
    // in a mounted library), or an empty disabled editor. Always emits documentShown.
    void showDocument(const ks::core::ContentId& id);
    // Writes the editor's text into the shown document. When the stored text changed since
    // the editor last read or wrote it, nothing is written and the editor reads it instead.
    void commitToDocument();
    QString storedBody() const;
    void reloadCurrentDocument();
    // Whether the shown document still stores the text the editor last read or wrote (true
    // when no project document is shown).
    bool showsStoredText() const;
    // Reads the shown document again when anything other than the editor's own commits
    // changed its stored text (undo, redo, replace, a variant switch, a restore, a merge,
    // an assistant's edit), keeping the cursor where it was as far as the text reaches; lets
    // it go when it is gone (another program deleted it, an undo took back its creation),
    // saying so, and shows it again should it come back before another document is shown.
    // Where only some paragraphs differ from what a full read would show, only those are
    // replaced: the rest of the text, its layout, the cursor, the selection and the scroll
    // stay as they are.
    void followStoredText();
    // Puts the cursor where it stood in `textBefore` (the editor's raw text at the time),
    // beside the same words in the text shown now: after a reload that brought in text
    // written elsewhere, typing goes on where it was.
    void placeCursorAfterChange(const QString& textBefore, int positionBefore);
    ks::core::ContentId currentId() const { return currentId_; }
    // True while a document is being put into the editor: its text changes then are no edits.
    bool isLoading() const { return loading_; }
    // The shown document when it belongs to the project itself; null otherwise.
    ks::core::Document* currentDocument() const;

    void setEditorFont(const QString& family, int pointSize);
    void applyDocumentFont(const ks::core::Document& document);
    // The entities' names were changed: the dictionary, the completions and the marked
    // mentions follow.
    void refreshEntityNames();
    void refreshFootnoteNumbers();
    const QHash<QString, int>& footnoteNumbers() const { return footnoteNumbers_; }
    std::vector<ks::app::EntityMention> sortedMentions() const;
    void rehighlight();
    // Highlights again only the paragraphs holding one of the words (as spelling folds them),
    // as a change of what spelling knows touches no other.
    void rehighlightWords(const QSet<QString>& foldedWords);
    // Marks what the project's names, come for the first time, leave misspelt: the paragraphs
    // holding such a word, a slice of the text per turn of the event loop.
    void markMisspellingsAfterNames();
    void selectRange(int position, int length);
    void selectMatch(const QRegularExpression& expression, int n);

    // The cursor's selection widened to whole paragraphs where it begins or ends in a piece of
    // a long paragraph shown in pieces (so that a paragraph's format changes in all of them);
    // the cursor itself otherwise.
    QTextCursor wholeParagraphs(const QTextCursor& cursor) const;
    // The words of the text as written out (a long paragraph shown in pieces counts as one),
    // as countWords counts them in the plain text. Each paragraph is counted again only after
    // it changed, so that a key typed into a long text costs no count of all of it.
    int wordCount() const;

    // Inline objects.
    // The selection's text as the document stores it: footnote references and embeds as
    // their markers, paragraph and line breaks as line feeds.
    QString markedText(const QTextCursor& selection) const;
    // Replaces the cursor's selection with the text, its markers becoming footnote references
    // and embeds again; one step of the editor's undo.
    void insertMarkedText(QTextCursor& cursor, const QString& text);
    void insertEmbed(const QString& target);
    void insertFootnoteReference(const QString& id);
    void removeFootnoteReferences(const QString& id);
    QStringList footnoteIdsInOrder() const;
    void selectFootnoteReference(const QString& id);
    void refreshEmbeds();
    ks::core::ContentId embedTargetAt(const QPoint& viewportPosition) const;

    // Typing aids.
    void setSpellCheckEnabled(bool enabled);
    void setAutoCorrectEnabled(bool enabled);
    // Not owned; may be null.
    void setStyleIgnoreList(const ks::app::StyleIgnoreList* ignoreList);
    // The list goes away with the window, and the editor with it: nothing is highlighted again.
    void forgetStyleIgnoreList();
    void addWordToDictionary(const QString& word);
    void loadUserDictionary();
    bool addSpellingActions(QMenu* menu, const QPoint& viewportPosition);
    void insertCompletion(const QString& completion);
    void autoCorrectAfterTyping(const QString& typed);
    bool typeSmartQuote(QKeyEvent* event);
    static QString userDictionaryPath();
    const ks::app::WordSetSpellChecker& spellChecker() const { return spellChecker_; }
    QCompleter* completer() const { return completer_; }

    // Links, mentions and drops.
    void updateHighlights();
    ks::core::ContentId entityIdAt(const QPoint& viewportPosition) const;
    void nextMention();
    void previousMention();
    void selectMention(const ks::app::EntityMention& mention);
    void linkSelectionToEntity(const ks::core::ContentId& id);
    void insertLink(const QString& url, const QString& text);
    void removeLinkFromSelection();
    bool insertImageFile(const QString& path);
    static QString droppedItemText(const QByteArray& data);
    // The context menu for a viewport position, owned by the caller.
    QMenu* createEditorContextMenu(const QPoint& viewportPosition);

    // Formatting.
    QStringList paragraphStyleNames() const;
    void applyParagraphStyle(int index);
    void setParagraphAlignment(Qt::Alignment alignment);
    void changeIndent(int delta);
    void setParagraphSideMargins();
    void setLineSpacing(int percent);
    void insertBulletList();
    void insertNumberedList();
    void insertTable(int rows, int columns);
    void insertTableRow(bool before);
    void insertTableColumn(bool before);
    void removeTableRow();
    void removeTableColumn();
    void insertHorizontalRule();
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleStrikeOut();
    void toggleSuperscript();
    void toggleSubscript();
    void applyFontFamily(const QString& family);
    void applyFontSize(double points);
    void applyTextColor(const QColor& color);
    void applyHighlightColor(const QColor& color);
    void clearFormatting();
    void insertTextAtCursor(const QString& text);
    void resizeImageAt(const QTextCursor& cursor);
    // Replaces the modal size dialog (tests answer without a dialog).
    void setImageSizePrompt(ImageSizePrompt prompt);

    // Display modes.
    void setPageView(bool on);
    bool isPageView() const { return pageView_; }
    void applyPageLayout();
    int pageSideMargin() const;
    void setFocusMode(bool on);
    bool isFocusMode() const { return focusMode_; }
    void setCenteredLineMode(bool on);
    // The window's "Typewriter Mode" is centred-line mode.
    void setTypewriterMode(bool on) { setCenteredLineMode(on); }
    bool isCenteredLineMode() const { return centeredLineMode_; }
    void centerCursorLine();
    void zoomIn();
    void zoomOut();
    void zoomBy(int delta);
    void resetZoom();
    int zoomOffset() const { return zoomOffset_; }
    // The font the shown document's text is written in, whatever the zoom: the sizes the
    // writer reads and chooses are its, the zoom only enlarges the view.
    QFont unzoomedFont() const;

Q_SIGNALS:
    // An entity link or mention was clicked, or chosen by mention navigation.
    void entityLinkActivated(ks::core::ContentId target);
    void createEntityRequested(const QString& name);
    void linkToEntityRequested(const QString& name);
    // An embed was double-clicked; the id is its resolved target.
    void embedActivated(ks::core::ContentId target);
    void footnoteActivated(const QString& id);
    // Showing finished, also when nothing could be shown (then with the requested id).
    void documentShown(ks::core::ContentId id);
    // The shown document left the project and the editor closed it; the message says so.
    void documentLeft(const QString& message);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // A body longer than this may hold a paragraph too long to be shown whole (see
    // paragraphpieces.h): it is read with the layout held back. Longer than kMarkAtOnceUpTo, its
    // spelling and style are marked after it shows, what is in view first.
    static constexpr qsizetype kMarkAtOnceUpTo = 64 * 1024;
    // While alive: a text goes into the editor's document without being laid out or
    // highlighted as it comes in (one edit, with the page size held at nothing, which the
    // layout does nothing for); at the end the layout starts again from what is in view.
    class LayoutHeldBack
    {
    public:
        LayoutHeldBack(DocumentEditor& editor, bool holdBack, bool markLater);
        ~LayoutHeldBack();
        LayoutHeldBack(const LayoutHeldBack&) = delete;
        LayoutHeldBack& operator=(const LayoutHeldBack&) = delete;

    private:
        DocumentEditor& editor_;
        bool holdBack_;
        bool markLater_;
        QSizeF page_;
        QTextCursor batch_;
    };
    // Cuts the long paragraphs of the text just read into pieces.
    void cutLongParagraphsRead();
    // The same after another program's change was taken in place, outside the history.
    void cutLongParagraphsTakenIn();
    // After a text was read: marks what is in view now and the rest a slice at a time when
    // `later`, else notes every paragraph as marked (the highlighter marked them as they came).
    void noteParagraphsMarked(bool later);
    void markUnmarkedParagraphs();
    bool isParagraphMarked(const QTextBlock& block) const;
    // After an edit: a piece left empty goes back into its neighbour, a paragraph or piece
    // grown too long is cut (both as part of the edit, so that undo takes them back with it).
    void notePiecesTouched(int position, int added);
    void tidyPieces();
    // Backspace and Delete across a break that stands for nothing delete the character beyond
    // it, as in the paragraph it continues. Whether the key was taken.
    bool deleteAcrossJoin(QKeyEvent* event);
    // Left and Right over such a break step over the character beyond it too.
    bool moveAcrossJoin(QKeyEvent* event);
    QTimer* marking_ = nullptr;
    // While paragraphs wait to be marked: those before this are marked, and those after it
    // that hold one of markedAhead_ (they came into view first).
    QTextCursor markedUpTo_;
    std::vector<QTextCursor> markedAhead_;
    QTimer* tidying_ = nullptr;
    // Drops the word counts kept with the paragraphs an edit touched.
    void forgetWordCounts(int position, int added);
    bool inTidy_ = false;
    int touchedFrom_ = -1;
    int touchedTo_ = -1;

    // Lines break between words, unless a paragraph holds a run too long to look for its
    // end on every line: then anywhere. Guessed from the stored text before it is shown (so
    // that the first layout is already a cheap one), decided on the shown paragraphs after,
    // and checked again when a long text is inserted.
    void chooseWrapFor(const QString& body);
    void chooseWrapForShownText();
    void followLongInsert(int position, int added);
    // The word before the cursor is already the name the completion offers.
    bool typedWordIsTheCompletion() const;
    // Puts the names that start with the typed word into the completion list.
    void offerCompletionsFor(const QString& prefix);
    // Shows the names that start with the word before the cursor, or hides the list.
    void offerCompletionsAtCursor();
    // The document of that id as the editor shows it: the project's own, or a read-only one
    // of a mounted library; null when there is none.
    const ks::core::Document* findShowable(const ks::core::ContentId& id) const;
    // Layout and format changes that are not edits of the text (page margins, relayouts)
    // run with loading set, so they never mark the project modified.
    template <typename Change>
    void withoutMarkingModified(Change change)
    {
        const bool wasLoading = loading_;
        loading_ = true;
        change();
        loading_ = wasLoading;
    }
    // Commits unless the stored text changed elsewhere; false then.
    bool writeBack();
    void applyPageLayoutNow();
    void refreshAfterEdits();
    void markModifiedAfterTyping();
    void followCursor();
    // The font the editor shows the document in: the editor's font (or a screenplay's) made
    // larger or smaller by the zoom.
    QFont documentFont(const ks::core::Document& shown, int zoom) const;
    // A stored HTML text as the editor reads it: the size its body was written in is the
    // size the text was shown at then (the editor's font and zoom), not the writer's.
    static QString withoutShownFontSize(const QString& html);
    // Turns the embed and footnote markers of a text just read into the editor's objects.
    static void convertMarkersToObjects(QTextDocument& target);
    static void convertEmbedMarkers(QTextDocument& target);
    static void convertFootnoteMarkers(QTextDocument& target);
    // The root frame's format as the display mode lays it out, over the one the text gave.
    QTextFrameFormat pageFrameFormat(QTextFrameFormat format) const;
    // Brings the shown text to the stored `body` by replacing only the paragraphs that differ
    // from what a full read of it would show, when each of them can be copied on its own
    // (no lists, tables or other objects that tie paragraphs together); the text, its
    // formats and the document's settings end up as the full read leaves them. False,
    // having changed nothing, when it cannot be done that way.
    bool followStoredTextInPlace(const QString& body);
    // The stored text the editor's paragraphs were last read from, when it reads paragraph by
    // paragraph (each one of its own, nothing tying them together), with how many paragraphs
    // at the start and at the end no edit has touched since, and the settings it was read
    // with: those paragraphs show what reading them again would show.
    struct ParsedText
    {
        QString body;
        int untouchedAhead = 0;
        int untouchedBehind = 0;
        QFont font;
        QString styleSheet;
        QUrl baseUrl;
        qreal indentWidth = 0;
        bool designMetrics = false;
        // Nothing when the text does not read paragraph by paragraph into what is shown.
        static std::optional<ParsedText> of(const QString& body, const QTextDocument& shown);
        bool readsAlike(const QTextDocument& shown) const;
    };
    std::optional<ParsedText> parsedText_;
    // Shown paragraphs [shownBegin, shownEnd) and the paragraphs [freshBegin, freshEnd) of a
    // reading that take their place.
    struct Stretch
    {
        int shownBegin = 0;
        int shownEnd = 0;
        int freshBegin = 0;
        int freshEnd = 0;
    };
    std::optional<std::vector<Stretch>> changedStretches(const QString& body) const;
    void prepareReading(QTextDocument& fresh) const;
    // Brings the stretch of shown paragraphs to those of the reading, keeping the writer's
    // place: whether anything changed, nothing when it cannot be done paragraph by paragraph
    // (then nothing changed).
    std::optional<bool> replaceParagraphs(const QTextDocument& fresh, const Stretch& stretch);
    // Set while the editor puts a stored text in: its changes are no edits of the paragraphs.
    bool readingStoredText_ = false;
    void noteShownTextRead(const QString& body);
    void noteShownTextChanged(int position, int added);
    bool isProjectProse() const;
    bool isProjectScreenplay() const;
    QString footnoteIdAt(const QPoint& viewportPosition) const;
    QColor paletteColor(int role) const;
    static QString defaultPlaceholder();
    std::optional<ImageSizeChoice> askImageSize(int initialWidth);

    ks::app::Workspace* workspace_ = nullptr;
    ks::core::ContentId currentId_;
    // The shown document's title, as it was when it was last found in the project.
    QString shownTitle_;
    // The document the editor let go of because it left the project (an undo or a redo took
    // it back, another program deleted it), until another one is shown: should it come back,
    // it is shown again.
    ks::core::ContentId letGo_;
    // The shown document's stored text when the editor last read or wrote it.
    QString syncedBody_;
    // The stored text last written out of the editor, and what it was written with besides the
    // text; dropped at every change of the text.
    struct StoredBodyCache
    {
        QString body;
        QFont font;
        QTextFrameFormat page;
    };
    mutable std::optional<StoredBodyCache> storedBodyCache_;
    // Whether it was read as a screenplay (plain text in the script font).
    bool shownAsScreenplay_ = false;
    bool loading_ = false;
    QString fontFamily_;
    int fontPointSize_ = 0;
    ks::app::WordSetSpellChecker spellChecker_;
    bool spellCheckEnabled_ = true;
    ProofreadingHighlighter* highlighter_ = nullptr;
    EmbedTextObject* embedObject_ = nullptr;
    FootnoteRefTextObject* footnoteObject_ = nullptr;
    QHash<QString, int> footnoteNumbers_;
    void useMentions(std::shared_ptr<ks::app::ProjectMentions> mentions);
    void takeMentionMatcher();
    std::shared_ptr<ks::app::ProjectMentions> projectMentions_;
    bool ownsMentions_ = true;
    // Null until the names are read; kept while new names are read.
    std::shared_ptr<const ks::app::EntityMentionMatcher> mentionMatcher_;
    std::vector<ks::app::EntityMention> mentions_;
    bool centeredLineMode_ = false;
    bool focusMode_ = false;
    bool pageView_ = false;
    int zoomOffset_ = 0;
    bool autoCorrectEnabled_ = true;
    QTimer* settleTimer_ = nullptr;
    // The names spelling takes as correct and the completion offers, from the entities' names
    // the mentions took (on a worker, as the project came in) and the categories'. Until the
    // mentions have them spelling marks nothing and the completion offers nothing; on a large
    // codex they are then sorted on a worker; a word begun meanwhile goes on with the names
    // as they were (none, when they were another project's) and is offered the new ones as
    // soon as they are in (completionNames).
    void refreshNames();
    const ks::app::NameCompletions& completionNames();
    void takeNames(ks::app::EditorNames names);
    void takeCompletionNames(ks::app::NameCompletions names);
    ks::app::NameCompletions completionNames_;
    // What the names were made from, made or being made.
    std::shared_ptr<const std::vector<ks::app::EntityNames>> entityNames_;
    // Whether spelling has names of the project now in the editor; they stay in effect while
    // new ones are gathered.
    bool namesOfThisSession_ = false;
    QStringList categoryNames_;
    QFuture<ks::app::EditorNames> sortingNames_;
    QFutureWatcher<ks::app::EditorNames>* sortingNamesWatcher_ = nullptr;
    bool wordAwaitsNames_ = false;
    QTimer* namesMarking_ = nullptr;
    // The paragraph markMisspellingsAfterNames goes on from.
    int namesMarkedUpTo_ = 0;
    QString offeredPrefix_;
    QStringListModel* completionModel_ = nullptr;
    QCompleter* completer_ = nullptr;
    ImageSizePrompt imageSizePrompt_;
};

} // namespace ks::desktop
