// Long paragraphs in the editor: read without being laid out whole, shown in pieces, marked
// for spelling and style where the writer looks first, and kept in pieces as the writer types.
#include "desktop/editor/documenteditor.h"

#include "core/document.h"
#include "desktop/editor/paragraphpieces.h"
#include "desktop/editor/proofreadinghighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace ks::desktop {

namespace {

// How long a turn of the event loop may mark paragraphs that are out of view.
constexpr qint64 kMarkingSliceMs = 5;

// The words of a paragraph (or a piece), kept with it until an edit touches it.
struct CountedWords : QTextBlockUserData
{
    int words = 0;
    bool startsInWord = false;
    bool endsInWord = false;
};

} // namespace

DocumentEditor::LayoutHeldBack::LayoutHeldBack(DocumentEditor& editor, bool holdBack,
                                               bool markLater)
    : editor_(editor)
    , holdBack_(holdBack)
    , markLater_(markLater)
    , page_(editor.document()->pageSize())
    , batch_(editor.document())
{
    if (markLater_)
        editor_.highlighter_->setDeferred(true);
    if (!holdBack_)
        return;
    // A layout does nothing for a page of no size.
    editor_.document()->setPageSize(QSizeF(0, 0));
    // One edit: a cursor measures the paragraph it stands in after each change outside one,
    // which for a long paragraph read whole costs as much as laying it out.
    batch_.beginEditBlock();
}

DocumentEditor::LayoutHeldBack::~LayoutHeldBack()
{
    if (holdBack_)
        batch_.endEditBlock();
    if (markLater_)
        editor_.highlighter_->setDeferred(false);
    if (holdBack_)
        editor_.document()->setPageSize(page_);
}

void DocumentEditor::cutLongParagraphsRead()
{
    QTextCursor edit(document());
    edit.beginEditBlock();
    cutLongParagraphs(edit, document()->begin(), QTextBlock());
    edit.endEditBlock();
}

void DocumentEditor::cutLongParagraphsTakenIn()
{
    // Outside the writer's history, as the text taken in is; the cursor moves with the text.
    const bool wasReading = std::exchange(readingStoredText_, true);
    withoutMarkingModified([&] {
        const bool undoRedo = document()->isUndoRedoEnabled();
        document()->setUndoRedoEnabled(false);
        cutLongParagraphsRead();
        document()->setUndoRedoEnabled(undoRedo);
        document()->setModified(false);
    });
    readingStoredText_ = wasReading;
}

void DocumentEditor::noteParagraphsMarked(bool later)
{
    markedAhead_.clear();
    if (marking_)
        marking_->stop();
    if (!later) {
        markedUpTo_ = QTextCursor();
        return;
    }
    markedUpTo_ = QTextCursor(document());
    if (!marking_) {
        marking_ = new QTimer(this);
        marking_->setSingleShot(true);
        marking_->setInterval(0);
        connect(marking_, &QTimer::timeout, this, &DocumentEditor::markUnmarkedParagraphs);
    }
    markUnmarkedParagraphs();
}

bool DocumentEditor::isParagraphMarked(const QTextBlock& block) const
{
    if (markedUpTo_.isNull() || block.position() + block.length() <= markedUpTo_.position())
        return true;
    return std::ranges::any_of(markedAhead_,
                               [&block](const QTextCursor& at) { return at.block() == block; });
}

void DocumentEditor::markUnmarkedParagraphs()
{
    if (markedUpTo_.isNull())
        return;
    QElapsedTimer slice;
    slice.start();
    QTextBlock block = markedUpTo_.block();
    withoutMarkingModified([&] {
        // Marks change how the text looks, not the text: nothing that follows the text hears
        // of them (the layout is told directly).
        const QSignalBlocker quiet(document());
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        // What is in view first, however long it takes: it is what the writer reads.
        const int bottom = verticalScrollBar()->value() + viewport()->height();
        for (QTextBlock shown = cursorForPosition(QPoint(0, 0)).block(); shown.isValid();
             shown = shown.next()) {
            if (layout->blockBoundingRect(shown).top() > bottom)
                break;
            if (!isParagraphMarked(shown)) {
                highlighter_->rehighlightBlock(shown);
                markedAhead_.emplace_back(shown);
            }
        }
        // Then on in the text from where the last turn stopped.
        block = markedUpTo_.block();
        while (block.isValid() && !slice.hasExpired(kMarkingSliceMs)) {
            if (!isParagraphMarked(block))
                highlighter_->rehighlightBlock(block);
            block = block.next();
            // A cursor made at a paragraph, not moved there: moving one measures where it
            // stands on its line, which lays the paragraph out.
            if (block.isValid())
                markedUpTo_ = QTextCursor(block);
        }
    });
    if (!block.isValid()) {
        markedUpTo_ = QTextCursor();
        markedAhead_.clear();
        return;
    }
    std::erase_if(markedAhead_, [this](const QTextCursor& at) {
        return at.position() < markedUpTo_.position();
    });
    marking_->start();
}

void DocumentEditor::notePiecesTouched(int position, int added)
{
    // A screenplay's lines are its elements: never cut.
    if (loading_ || readingStoredText_ || inTidy_ || shownAsScreenplay_)
        return;
    touchedFrom_ = touchedFrom_ < 0 ? position : std::min(touchedFrom_, position);
    touchedTo_ = std::max(touchedTo_, position + added);
    if (!tidying_) {
        tidying_ = new QTimer(this);
        tidying_->setSingleShot(true);
        tidying_->setInterval(0);
        connect(tidying_, &QTimer::timeout, this, &DocumentEditor::tidyPieces);
    }
    tidying_->start();
}

void DocumentEditor::tidyPieces()
{
    if (touchedFrom_ < 0 || shownAsScreenplay_)
        return;
    // Right after an undo or a redo the text is as it was once: left so, or there would be
    // no redo left (the history's own steps were tidy when they were made).
    if (document()->isRedoAvailable() || isReadOnly())
        return;
    const int last = document()->characterCount() - 1;
    const int from = std::clamp(touchedFrom_, 0, last);
    const int to = std::clamp(touchedTo_, from, last);
    touchedFrom_ = touchedTo_ = -1;
    if (tidying_)
        tidying_->stop();
    const QTextBlock first = paragraphStart(document()->findBlock(from));
    const int firstPosition = first.position();
    const QTextBlock end = paragraphEnd(document()->findBlock(to));
    const int endPosition = end.position() + end.length() - 1;
    // A short text holds no piece and no paragraph to cut.
    if (first == end && continuationOf(first.next()) == Continuation::None
        && first.length() - 1 <= kLongParagraph)
        return;
    const bool wasInTidy = std::exchange(inTidy_, true);
    QTextCursor edit(document());
    // Part of the edit that made it, where the history allows.
    edit.joinPreviousEditBlock();
    const auto endNow = [&] {
        return paragraphEnd(document()->findBlock(
            std::clamp(endPosition, firstPosition, document()->characterCount() - 1)));
    };
    if (mendEmptyPieces(edit, first, end))
        cutLongParagraphs(edit, document()->findBlock(firstPosition), endNow());
    else
        cutLongParagraphs(edit, first, end);
    spacePieces(edit, paragraphStart(document()->findBlock(firstPosition)), endNow());
    edit.endEditBlock();
    inTidy_ = wasInTidy;
}

bool DocumentEditor::deleteAcrossJoin(QKeyEvent* event)
{
    if (isReadOnly())
        return false;
    const bool backspace = event->key() == Qt::Key_Backspace
                           && !(event->modifiers() & ~Qt::ShiftModifier);
    const bool forward = event == QKeySequence::Delete;
    if (!backspace && !forward)
        return false;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    QTextCursor edit = cursor;
    if (backspace && cursor.atBlockStart()
        && continuationOf(cursor.block()) == Continuation::Join) {
        edit.setPosition(cursor.position() - 1);
        edit.deletePreviousChar();
    } else if (forward && cursor.atBlockEnd()
               && continuationOf(cursor.block().next()) == Continuation::Join) {
        edit.setPosition(cursor.position() + 1);
        edit.deleteChar();
    } else {
        return false;
    }
    event->accept();
    tidyPieces();
    return true;
}

int DocumentEditor::wordCount() const
{
    int words = 0;
    bool previousEndsInWord = false;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const auto* kept = dynamic_cast<const CountedWords*>(block.userData());
        CountedWords counted;
        if (kept != nullptr) {
            counted = *kept;
        } else {
            const QString text = block.text();
            counted.words = ks::core::countWords(text);
            counted.startsInWord = !text.isEmpty() && !text.front().isSpace();
            counted.endsInWord = !text.isEmpty() && !text.back().isSpace();
            // Kept where the paragraph holds nothing else of the kind.
            if (block.userData() == nullptr)
                QTextBlock(block).setUserData(new CountedWords(counted));
        }
        words += counted.words;
        // A break that stands for nothing inside a word leaves it one word.
        if (previousEndsInWord && counted.startsInWord
            && continuationOf(block) == Continuation::Join)
            --words;
        previousEndsInWord = counted.endsInWord;
    }
    return words;
}

void DocumentEditor::forgetWordCounts(int position, int added)
{
    const QTextBlock last = document()->findBlock(position + added);
    for (QTextBlock block = document()->findBlock(position); block.isValid();
         block = block.next()) {
        if (dynamic_cast<const CountedWords*>(block.userData()) != nullptr)
            block.setUserData(nullptr);
        if (block == last)
            break;
    }
}

bool DocumentEditor::moveAcrossJoin(QKeyEvent* event)
{
    const bool right = event->key() == Qt::Key_Right;
    if ((!right && event->key() != Qt::Key_Left)
        || (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const auto mode = event->modifiers().testFlag(Qt::ShiftModifier) ? QTextCursor::KeepAnchor
                                                                       : QTextCursor::MoveAnchor;
    if (!(event->modifiers() & Qt::ShiftModifier) && cursor.hasSelection())
        return false;
    // Over the break and the character beyond it, as one step in the paragraph it continues.
    if (right && cursor.atBlockEnd() && continuationOf(block.next()) == Continuation::Join) {
        cursor.setPosition(block.next().position(), mode);
        cursor.movePosition(QTextCursor::NextCharacter, mode);
    } else if (!right && cursor.atBlockStart() && continuationOf(block) == Continuation::Join) {
        cursor.setPosition(block.position() - 1, mode);
        cursor.movePosition(QTextCursor::PreviousCharacter, mode);
    } else {
        return false;
    }
    setTextCursor(cursor);
    event->accept();
    return true;
}

QTextCursor DocumentEditor::wholeParagraphs(const QTextCursor& cursor) const
{
    const QTextBlock startBlock = document()->findBlock(cursor.selectionStart());
    const QTextBlock endBlock = document()->findBlock(cursor.selectionEnd());
    const QTextBlock first = paragraphStart(startBlock);
    const QTextBlock last = paragraphEnd(endBlock);
    if (first == startBlock && last == endBlock)
        return cursor;
    QTextCursor whole(document());
    whole.setPosition(first.position());
    whole.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    return whole;
}

QMimeData* DocumentEditor::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    bool crossesPieces = false;
    for (QTextBlock block = document()->findBlock(selection.selectionStart()).next();
         block.isValid() && block.position() <= selection.selectionEnd() && !crossesPieces;
         block = block.next())
        crossesPieces = continuationOf(block) != Continuation::None;
    if (!crossesPieces)
        return QTextEdit::createMimeDataFromSelection();
    // What is copied is the text: the pieces one paragraph again.
    QTextDocument copy;
    copy.setPageSize(QSizeF(0, 0));
    QTextCursor(&copy).insertFragment(selection.selection());
    joinPieces(copy);
    const QTextDocumentFragment joined(&copy);
    auto* data = new QMimeData;
    data->setHtml(joined.toHtml());
    data->setText(joined.toPlainText());
    return data;
}

} // namespace ks::desktop
