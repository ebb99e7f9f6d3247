// Following a stored text that changed elsewhere by replacing only the paragraphs that differ.
#include "desktop/editor/documenteditor.h"

#include "core/document.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace ks::desktop {

namespace {

// One stretch of a paragraph in one character format. A picture read from a text stands in a
// frame object of its own that says whether it floats: the run then holds that placement and
// the picture's format without the object, which belongs to its document alone.
struct Run
{
    QString text;
    QTextCharFormat format;
    std::optional<QTextFrameFormat::Position> picture;
};

// Whether a format points at an object of its document (a list, a frame, a floating image),
// which a copy into another document would not point at.
bool pointsAtObject(const QTextFormat& format)
{
    return format.objectIndex() != -1;
}

// The paragraph's stretches of one format each, adjacent fragments of the same format joined;
// nothing when the paragraph cannot be copied on its own: it belongs to a list, one of its
// formats points at an object other than a picture's, or its text holds a character that a
// cursor's insertion would turn into a paragraph or frame break.
std::optional<std::vector<Run>> runsOf(const QTextBlock& block)
{
    if (block.textList() != nullptr || pointsAtObject(block.blockFormat())
        || pointsAtObject(block.charFormat()))
        return std::nullopt;
    std::vector<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        QTextCharFormat format = fragment.charFormat();
        const QString text = fragment.text();
        for (const QChar c : text) {
            if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator
                || c == QChar(0xfdd0) || c == QChar(0xfdd1))
                return std::nullopt;
        }
        std::optional<QTextFrameFormat::Position> picture;
        if (pointsAtObject(format)) {
            const auto* frame =
                qobject_cast<const QTextFrame*>(block.document()->objectForFormat(format));
            if (!format.isImageFormat() || frame == nullptr
                || frame->frameFormat().isTableFormat())
                return std::nullopt;
            picture = frame->frameFormat().position();
            format.clearProperty(QTextFormat::ObjectIndex);
        }
        if (!picture && !runs.empty() && !runs.back().picture && runs.back().format == format)
            runs.back().text += text;
        else
            runs.push_back({text, format, picture});
    }
    return runs;
}

// Whether the document holds a frame that ties paragraphs together (a table, an inserted
// frame). A picture's frame says only how it is placed: it is anchored to the picture's one
// character and holds no text (it ends before it begins).
bool holdsFrames(const QTextDocument& document)
{
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    return std::ranges::any_of(frames, [](const QTextFrame* frame) {
        return frame->firstPosition() <= frame->lastPosition();
    });
}

bool operator==(const Run& a, const Run& b)
{
    return a.format == b.format && a.text == b.text && a.picture == b.picture;
}

// Whether the two paragraphs show the same, and each can be copied on its own.
bool sameParagraph(const QTextBlock& a, const QTextBlock& b)
{
    if (a.length() != b.length() || a.blockFormat() != b.blockFormat()
        || a.charFormat() != b.charFormat())
        return false;
    const auto runsA = runsOf(a);
    const auto runsB = runsOf(b);
    return runsA && runsB && *runsA == *runsB;
}

// Inserts the paragraph's runs at the cursor, each in its own format.
void insertRuns(QTextCursor& cursor, const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (!run.picture) {
            cursor.insertText(run.text, run.format);
            continue;
        }
        for (qsizetype i = 0; i < run.text.size(); ++i)
            cursor.insertImage(run.format.toImageFormat(), *run.picture);
    }
}

} // namespace

bool DocumentEditor::followStoredTextInPlace(const QString& body)
{
    // A screenplay is plain text in the cursor's format, and an empty body clears the
    // document: both are cheap to read whole. A document whose kind changed is shown anew.
    const ks::core::Document* shown = currentDocument();
    if (shown == nullptr || body.isEmpty() || shownAsScreenplay_
        || shown->kind() == ks::core::DocumentKind::Screenplay)
        return false;

    // The text as a full read would show it, read with the editor document's settings (the
    // default font and style sheet size its text; the margin starts its root frame). The
    // editor as parent answers for the resources a read may ask for, as for its own.
    QTextDocument fresh(this);
    fresh.setDefaultFont(document()->defaultFont());
    fresh.setDefaultStyleSheet(document()->defaultStyleSheet());
    fresh.setDefaultTextOption(document()->defaultTextOption());
    fresh.setDocumentMargin(document()->documentMargin());
    fresh.setIndentWidth(document()->indentWidth());
    fresh.setUseDesignMetrics(document()->useDesignMetrics());
    fresh.setBaseUrl(document()->baseUrl());
    fresh.setUndoRedoEnabled(false);
    if (!Qt::mightBeRichText(body))
        fresh.setMarkdown(body);
    else
        fresh.setHtml(body);
    convertMarkersToObjects(fresh);

    // Tables and other frames tie paragraphs together; the page itself (its colour) is the
    // root frame's.
    if (holdsFrames(fresh) || holdsFrames(*document())
        || pageFrameFormat(fresh.rootFrame()->frameFormat())
               != document()->rootFrame()->frameFormat())
        return false;

    // The paragraphs both show alike at the start and at the end; what lies between differs.
    const int shownCount = document()->blockCount();
    const int freshCount = fresh.blockCount();
    int prefix = 0;
    while (prefix < shownCount && prefix < freshCount
           && sameParagraph(document()->findBlockByNumber(prefix),
                            fresh.findBlockByNumber(prefix)))
        ++prefix;
    int suffix = 0;
    while (suffix < shownCount - prefix && suffix < freshCount - prefix
           && sameParagraph(document()->findBlockByNumber(shownCount - 1 - suffix),
                            fresh.findBlockByNumber(freshCount - 1 - suffix)))
        ++suffix;
    if (prefix == shownCount && prefix == freshCount) {
        // The stored text changed, what it shows did not.
        syncedBody_ = body;
        return true;
    }
    // Paragraphs at the edges of what differs whose text stayed and whose formats changed (a
    // word made bold; a paragraph read from Markdown that the stored text now spells out)
    // take the new formats where they are, so that the writer's place in them stays.
    std::vector<std::pair<QTextBlock, QTextBlock>> reformatted;
    const auto takesNewFormats = [&](int shownAt, int freshAt) {
        const QTextBlock a = document()->findBlockByNumber(shownAt);
        const QTextBlock b = fresh.findBlockByNumber(freshAt);
        const auto runsA = runsOf(a);
        const auto runsB = runsOf(b);
        const auto plain = [](const std::vector<Run>& runs) {
            return std::ranges::none_of(runs,
                                        [](const Run& run) { return run.picture.has_value(); });
        };
        if (!runsA || !runsB || a.text() != b.text() || !plain(*runsA) || !plain(*runsB))
            return false;
        reformatted.emplace_back(a, b);
        return true;
    };
    if (prefix < shownCount - suffix && prefix < freshCount - suffix) {
        while (prefix < shownCount - suffix && prefix < freshCount - suffix
               && takesNewFormats(prefix, prefix))
            ++prefix;
        while (suffix < shownCount - prefix && suffix < freshCount - prefix
               && takesNewFormats(shownCount - 1 - suffix, freshCount - 1 - suffix))
            ++suffix;
    }
    // Paragraphs only added or only removed at the very start: the first paragraph after them
    // is replaced too, so that the cursor edit starts and ends inside paragraphs it replaces.
    if (prefix == 0 && (shownCount == suffix || freshCount == suffix)) {
        --suffix;
        const QTextBlock first = document()->findBlockByNumber(shownCount - 1 - suffix);
        std::erase_if(reformatted, [&first](const auto& pair) { return pair.first == first; });
    }
    const int shownChanged = shownCount - prefix - suffix;
    const int freshChanged = freshCount - prefix - suffix;
    const QTextBlock shownFirst = document()->findBlockByNumber(prefix);
    const QTextBlock freshFirst = fresh.findBlockByNumber(prefix);

    // The paragraphs to put in, and those to take out, each copied or removed on its own.
    std::vector<std::pair<QTextBlock, std::vector<Run>>> incoming;
    int incomingLength = 0;
    for (QTextBlock block = freshFirst; int(incoming.size()) < freshChanged;
         block = block.next()) {
        auto runs = runsOf(block);
        if (!runs)
            return false;
        incoming.emplace_back(block, std::move(*runs));
        incomingLength += block.length();
    }
    int removedLength = 0;
    {
        QTextBlock block = shownFirst;
        for (int i = 0; i < shownChanged; ++i, block = block.next()) {
            if (!runsOf(block))
                return false;
            removedLength += block.length();
        }
    }

    // Where the change lies in the shown text, as positions: [start, end] are the characters
    // it replaces (paragraph breaks included); `start` alone where it only inserts.
    int start = 0;
    int end = 0;
    if (shownChanged == 0 && freshChanged == 0) {
        // Formats alone changed.
        start = end = 0;
    } else if (shownChanged == 0) {
        // Inserted after the last paragraph kept at the start, each with its break before it.
        const QTextBlock before = shownFirst.previous();
        start = before.position() + before.length() - 1;
        end = start;
    } else if (freshChanged == 0) {
        // Removed after the last paragraph kept at the start, each with its break before it.
        const QTextBlock before = shownFirst.previous();
        start = before.position() + before.length() - 1;
        end = start + removedLength;
    } else {
        start = shownFirst.position();
        end = start + removedLength - 1;
    }
    const int delta = (shownChanged == 0 || freshChanged == 0 ? incomingLength
                                                               : incomingLength - 1)
                    - (end - start);

    // Where the writer is: kept as it stands beside the paragraphs that stay, placed beside the
    // same words as after a full read where it stood in a paragraph that changes.
    const int writerAnchor = textCursor().anchor();
    const int writerPosition = textCursor().position();
    const auto mapped = [&](int position) -> std::optional<int> {
        if (position <= start && !(shownChanged != 0 && freshChanged != 0 && position == start))
            return position;
        if (position > end)
            return position + delta;
        return std::nullopt;
    };
    const std::optional<int> anchor = mapped(writerAnchor);
    const std::optional<int> position = mapped(writerPosition);
    const QString before = anchor && position ? QString() : document()->toRawText();
    const bool cursorShown = viewport()->rect().intersects(cursorRect());
    const int scroll = verticalScrollBar()->value();

    withoutMarkingModified([&] {
        // The editor's history of its own typing ends here, as a full read ends it.
        const bool undoRedo = document()->isUndoRedoEnabled();
        document()->setUndoRedoEnabled(false);
        QTextCursor edit(document());
        edit.beginEditBlock();
        // Formats only: no position moves.
        for (const auto& [shownBlock, freshBlock] : reformatted) {
            edit.setPosition(shownBlock.position());
            edit.setBlockFormat(freshBlock.blockFormat());
            edit.setBlockCharFormat(freshBlock.charFormat());
            int at = shownBlock.position();
            const std::vector<Run> runs = runsOf(freshBlock).value_or(std::vector<Run>());
            for (const Run& run : runs) {
                edit.setPosition(at);
                at += int(run.text.size());
                edit.setPosition(at, QTextCursor::KeepAnchor);
                edit.setCharFormat(run.format);
            }
        }
        edit.setPosition(start);
        if (end > start) {
            edit.setPosition(end, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
        bool first = shownChanged != 0 && freshChanged != 0;
        for (const auto& [block, runs] : incoming) {
            if (first) {
                edit.setBlockFormat(block.blockFormat());
                edit.setBlockCharFormat(block.charFormat());
                first = false;
            } else {
                edit.insertBlock(block.blockFormat(), block.charFormat());
            }
            insertRuns(edit, runs);
        }
        edit.endEditBlock();
        document()->setUndoRedoEnabled(undoRedo);
        document()->setModified(false);
    });
    syncedBody_ = body;

    if (anchor && position) {
        QTextCursor kept(document());
        kept.setPosition(*anchor);
        kept.setPosition(*position, QTextCursor::KeepAnchor);
        setTextCursor(kept);
    } else {
        placeCursorAfterChange(before, writerPosition);
    }
    verticalScrollBar()->setValue(scroll);
    if (cursorShown)
        ensureCursorVisible();
    // What a full read settles besides the text: the footnotes' numbers, and the wrap a long
    // run in the text asks for.
    refreshFootnoteNumbers();
    chooseWrapForShownText();
    Q_EMIT documentShown(currentId_);
    return true;
}

} // namespace ks::desktop
