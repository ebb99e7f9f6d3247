/*
 * Cuts paragraphs too long for quick layout into several text blocks, and lets the rest of the
 * code treat those blocks as one paragraph. `pieceCuts` picks the places and `cutLongParagraphs`
 * puts a marked break at each; `continuationOf` reads the mark back, and the joining, spacing,
 * text and search functions rely on it to tell a continued paragraph from a real one. Nothing is
 * stored outside the document: the mark is in the break's character format, the paragraph's own
 * spacing in the block formats. After an edit the spacing has to be set again with `spacePieces`,
 * since it depends on the neighbouring breaks.
 */
#include "desktop/editor/paragraphpieces.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <iterator>

namespace ks::desktop {

namespace {

// The break's format without the mark: the format of the space it stands for.
QTextCharFormat standInFormat(const QTextBlock& piece)
{
    // The mark must go, or the inserted space would carry a break's property into ordinary text
    // and on to whatever is typed after it.
    QTextCharFormat format = piece.charFormat();
    format.clearProperty(kContinuationProperty);
    return format;
}

// Text in a table cell or a nested frame belongs to a frame of its own, so this holds only for
// positions directly on the page.
bool inRootFrame(const QTextDocument& document, int position)
{
    return document.frameAt(position) == document.rootFrame();
}

// Replaces the break before the piece by what it stands for, joining it to the block before.
// The space goes in after the break, which then goes: a cursor at the break (the writer's, at
// the start of an empty paragraph before the piece) stays before the space.
void joinToPrevious(QTextCursor& edit, const QTextBlock& piece, Continuation kind)
{
    // With the piece at 100 its break is at 99. A Space break puts the space at 100, then 99 to
    // 100 is removed and the space ends up at 99, so later positions do not move. A Join break
    // only loses position 99, and all that follows moves down by one.
    const int at = piece.position();
    if (kind == Continuation::Space) {
        edit.setPosition(at);
        edit.insertText(QStringLiteral(" "), standInFormat(piece));
    }
    edit.setPosition(at - 1);
    edit.setPosition(at, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
}

// A block format's value of the property as kept for the paragraph: below zero for none.
qreal keptValue(const QTextBlockFormat& format, int property)
{
    // The -1 records that the paragraph did not set the property, which differs from setting it to
    // 0: `giveBack` then clears the property rather than writing a zero.
    return format.hasProperty(property) ? format.doubleProperty(property) : -1;
}

// The paragraph's own spacing kept in the format, once.
void keepParagraphSpacing(QTextBlockFormat& format)
{
    // A piece that is cut again already has margins set to zero by `spacePieces`; keeping those
    // would lose the paragraph's real spacing. The top margin's property alone tells that all
    // three are kept, so they are set and cleared together.
    if (format.hasProperty(kParagraphTopMarginProperty))
        return;
    format.setProperty(kParagraphTopMarginProperty, keptValue(format, QTextFormat::BlockTopMargin));
    format.setProperty(kParagraphBottomMarginProperty,
                       keptValue(format, QTextFormat::BlockBottomMargin));
    format.setProperty(kParagraphTextIndentProperty, keptValue(format, QTextFormat::TextIndent));
}

// Sets the property to the kept value, or clears it where the paragraph had none.
void giveBack(QTextBlockFormat& format, int property, int kept)
{
    // Must run while the kept property is still in the format, as the value is read from there.
    const qreal value = format.doubleProperty(kept);
    if (value < 0)
        format.clearProperty(property);
    else
        format.setProperty(property, value);
}

// Looks back from the space over closing quotes and brackets to the mark before them. In `Go.” `
// the space is at 4: the quote at 3 is skipped and the full stop at 2 gives true. It does not look
// before `start`, where the piece begins.
bool endsASentence(QStringView text, qsizetype space, qsizetype start)
{
    static constexpr QStringView closing = u"\"')]\u00bb\u201d\u2019";
    static constexpr QStringView terminal = u".!?\u2026";
    qsizetype at = space - 1;
    while (at > start && closing.contains(text[at]))
        --at;
    return at >= start && terminal.contains(text[at]);
}

// Where a piece may start between `from` and `to` when the text offers no space there: where
// a line could break (between ideographs, after a hyphen), else between two characters as
// the writer sees them, else at `to`.
qsizetype joinCutBetween(QStringView text, qsizetype from, qsizetype to)
{
    // The window takes in the character at `to`, so that the finder can judge the boundary in
    // front of it. `to` must therefore be a valid index, which the loop in `pieceCuts` ensures by
    // asking for more text than it cuts.
    const QStringView window = text.sliced(from, to - from + 1);
    for (const auto type : {QTextBoundaryFinder::Line, QTextBoundaryFinder::Grapheme}) {
        QTextBoundaryFinder finder(type, window);
        finder.setPosition(window.size() - 1);
        // Takes `to` itself if it is a boundary, else the nearest one before it. The window's own
        // start does not count (`at > 0`), so the cut lies beyond `from` and the piece has some
        // length. Grapheme boundaries keep surrogate pairs and combining marks together.
        const qsizetype at = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
        if (at > 0)
            return from + at;
    }
    return to;
}

// How many of the cuts take the place of a space (the rest add a break to the text).
qsizetype cutsReplacingSpaces(const std::vector<PieceCut>& cuts)
{
    // A Space cut leaves the length of the document as it was, a Join cut adds one position;
    // `cutLongParagraphs` needs the number to find the last piece.
    return std::ranges::count_if(cuts,
                                 [](const PieceCut& cut) { return cut.kind == Continuation::Space; });
}

} // namespace

// The one test of whether a block continues the one before. An invalid block and the document's
// first block give None, so callers can pass `block.next()` without checking it, and the walks in
// `paragraphStart` and `paragraphEnd` come to an end.
Continuation continuationOf(const QTextBlock& block)
{
    if (!block.isValid() || !block.previous().isValid())
        return Continuation::None;
    const QVariant mark = block.charFormat().property(kContinuationProperty);
    if (!mark.isValid())
        return Continuation::None;
    // The number comes from a document property, so a value other than the two known kinds counts
    // as a real break instead of being cast to the enum.
    const int kind = mark.toInt();
    if (kind != int(Continuation::Space) && kind != int(Continuation::Join))
        return Continuation::None;
    // Only between two paragraphs of the page itself: a break beside a table or inside one
    // belongs to it.
    const QTextDocument& document = *block.document();
    if (!inRootFrame(document, block.position()) || !inRootFrame(document, block.position() - 1))
        return Continuation::None;
    return Continuation(kind);
}

QTextBlock paragraphStart(QTextBlock block)
{
    while (continuationOf(block) != Continuation::None)
        block = block.previous();
    return block;
}

QTextBlock paragraphEnd(QTextBlock block)
{
    while (continuationOf(block.next()) != Continuation::None)
        block = block.next();
    return block;
}

bool holdsPieces(const QTextDocument& document)
{
    // The kept margin is looked for as well because a block can still have its spacing altered
    // when the break beside it is gone.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (continuationOf(block) != Continuation::None
            || block.blockFormat().hasProperty(kParagraphTopMarginProperty))
            return true;
    return false;
}

// Cuts are given in rising order as positions in the uncut text. With 20001 characters and
// sentence ends at 7990 and 15900, the first cut leaves 12010 characters from 7991, still above
// 12000, and the second leaves 4100 from 15901, so there are three pieces.
std::vector<PieceCut> pieceCuts(QStringView text, qsizetype longest)
{
    std::vector<PieceCut> cuts;
    if (text.size() <= longest)
        return cuts;
    qsizetype start = 0;
    // Going on only while more than one and a half pieces remain keeps the last piece from being a
    // scrap: a cut takes at most 8001 characters off more than 12000, so at least 4000 are left.
    while (text.size() - start > kPieceLength + kPieceLength / 2) {
        const qsizetype from = start + kPieceLength / 2;
        const qsizetype to = start + kPieceLength;
        // Best where a line already breaks, then where a sentence ends, then at any space.
        qsizetype lineBreak = -1;
        qsizetype sentence = -1;
        qsizetype space = -1;
        // The scan goes down from `to` and ends at the first line separator or sentence end it
        // meets, so the nearest to the full piece length is taken. A plain space is only
        // remembered, the one nearest `to`, in case neither turns up.
        for (qsizetype i = to; i > from && lineBreak < 0 && sentence < 0; --i) {
            // The cut falls after the separator, which stays in the text at the end of its piece;
            // that is why the break is a Join and stands for nothing.
            if (text[i - 1] == QChar::LineSeparator)
                lineBreak = i;
            else if (text[i] == u' ' && space < 0)
                space = i;
            if (text[i] == u' ' && endsASentence(text, i, start))
                sentence = i;
        }
        if (lineBreak >= 0) {
            cuts.push_back({lineBreak, Continuation::Join});
            start = lineBreak;
        } else if (sentence >= 0 || space >= 0) {
            const qsizetype at = sentence >= 0 ? sentence : space;
            cuts.push_back({at, Continuation::Space});
            // The space at the cut is replaced by the break, so the next piece starts one
            // character further on.
            start = at + 1;
        } else {
            const qsizetype at = joinCutBetween(text, from, to);
            cuts.push_back({at, Continuation::Join});
            start = at;
        }
    }
    return cuts;
}

// Works in two steps: the blocks are listed first, so that pieces made here are not visited in
// turn, then each one that is too long is cut from its end to its start.
bool cutLongParagraphs(QTextCursor& edit, const QTextBlock& first, const QTextBlock& last)
{
    QTextDocument& document = *edit.document();
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        blocks.push_back(block);
        if (block == last)
            break;
    }
    bool cut = false;
    // From the last: cutting a paragraph moves only what comes after it.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        const QTextBlock block = *it;
        // A block is part of a cut paragraph if it continues one or is continued. Such a block is
        // cut beyond 16000 characters, a whole paragraph beyond 20000, so one of 18000 that was
        // never cut stays whole.
        const bool piece = continuationOf(block) != Continuation::None
                        || continuationOf(block.next()) != Continuation::None;
        const int longest = piece ? kLongestPiece : kLongParagraph;
        // The block's length counts its separator, hence the -1.
        if (block.length() - 1 <= longest || block.textList() != nullptr
            || !inRootFrame(document, block.position()))
            continue;
        const QString text = block.text();
        const std::vector<PieceCut> cuts = pieceCuts(text, longest);
        // Each new piece gets this same format, with the paragraph's spacing kept in it;
        // `spacePieces` later sets the margins by each piece's place.
        QTextBlockFormat format = block.blockFormat();
        keepParagraphSpacing(format);
        const int base = block.position();
        // Also from the last cut to the first, so that the positions worked out from the uncut
        // text still hold for the cuts to come.
        for (auto c = cuts.rbegin(); c != cuts.rend(); ++c) {
            const int at = base + int(c->at);
            QTextCharFormat breakFormat;
            if (c->kind == Continuation::Space) {
                // The break takes the space's format, which it gives back when joined.
                edit.setPosition(at + 1);
                // The cursor gives the format of the character before it, so it stands after the
                // space to read the space's own format, before the space is removed.
                breakFormat = edit.charFormat();
                edit.setPosition(at, QTextCursor::KeepAnchor);
                edit.removeSelectedText();
            } else {
                edit.setPosition(at);
                breakFormat = edit.charFormat();
                // The character before the cut may be an inline object such as an image; its
                // object type must not pass to the break.
                breakFormat.clearProperty(QTextFormat::ObjectType);
            }
            breakFormat.setProperty(kContinuationProperty, int(c->kind));
            edit.insertBlock(format, breakFormat);
            cut = true;
        }
        if (!cuts.empty()) {
            // The first piece keeps the paragraph's spacing too.
            edit.setPosition(base);
            edit.setBlockFormat(format);
            // The end of the last piece: the old length plus one for each Join cut. For 20001
            // characters, two Space cuts leave it at `base` + 20001, two Join cuts move it to
            // `base` + 20003.
            const QTextBlock last = edit.document()->findBlock(
                int(base + text.size() + qsizetype(cuts.size()) - cutsReplacingSpaces(cuts)));
            spacePieces(edit, edit.document()->findBlock(base), last);
        }
    }
    return cut;
}

// Sets margins by what the breaks on both sides are now, so it can be run again after any edit.
// With a top margin of 12, a bottom margin of 6 and an indent of 20, three pieces get 12/0/20,
// 0/0/0 and 0/6/0. Blocks without kept spacing are left alone.
void spacePieces(QTextCursor& edit, const QTextBlock& first, const QTextBlock& last)
{
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(kParagraphTopMarginProperty)) {
            QTextBlockFormat spaced = format;
            if (continuationOf(block) != Continuation::None) {
                spaced.setTopMargin(0);
                spaced.setTextIndent(0);
            } else {
                giveBack(spaced, QTextFormat::BlockTopMargin, kParagraphTopMarginProperty);
                giveBack(spaced, QTextFormat::TextIndent, kParagraphTextIndentProperty);
            }
            if (continuationOf(block.next()) != Continuation::None)
                spaced.setBottomMargin(0);
            else
                giveBack(spaced, QTextFormat::BlockBottomMargin, kParagraphBottomMarginProperty);
            // Writing an unchanged format would still be an edit to the document and bring on
            // another layout.
            if (spaced != format) {
                edit.setPosition(block.position());
                edit.setBlockFormat(spaced);
            }
        }
        if (block == last)
            break;
    }
}

bool mendEmptyPieces(QTextCursor& edit, const QTextBlock& first, const QTextBlock& last)
{
    // The walk starts one block after `last`, since an empty `last` may be continued by that
    // block, and the break to remove is then the one before it.
    QTextBlock end = last.isValid() ? last.next() : QTextBlock();
    if (!end.isValid())
        end = edit.document()->lastBlock();
    bool mended = false;
    for (QTextBlock block = end; block.isValid();) {
        const QTextBlock previous = block.previous();
        const Continuation kind = continuationOf(block);
        // A length of 1 is the separator alone, so the block is empty. An empty paragraph
        // continued by `def` over a Space break becomes ` def`, with the space in the text again.
        if (kind != Continuation::None && (block.length() == 1 || previous.length() == 1)) {
            joinToPrevious(edit, block, kind);
            mended = true;
        }
        if (block == first)
            break;
        block = previous;
    }
    return mended;
}

// Two passes: the first removes the breaks from the end backward, the second restores the spacing
// of what are now whole paragraphs. One edit block holds both, so they count as a single change.
void joinPieces(QTextDocument& document)
{
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (QTextBlock block = document.lastBlock(); block.isValid();) {
        const QTextBlock previous = block.previous();
        const Continuation kind = continuationOf(block);
        if (kind != Continuation::None)
            joinToPrevious(edit, block, kind);
        block = previous;
    }
    // Each paragraph with its own spacing again, and nothing kept for pieces.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(kParagraphTopMarginProperty))
            continue;
        giveBack(format, QTextFormat::BlockTopMargin, kParagraphTopMarginProperty);
        giveBack(format, QTextFormat::BlockBottomMargin, kParagraphBottomMarginProperty);
        giveBack(format, QTextFormat::TextIndent, kParagraphTextIndentProperty);
        // Cleared only after all three are given back, which reads them. If left in, they would
        // make `holdsPieces` true for a document without pieces.
        format.clearProperty(kParagraphTopMarginProperty);
        format.clearProperty(kParagraphBottomMarginProperty);
        format.clearProperty(kParagraphTextIndentProperty);
        edit.setPosition(block.position());
        edit.setBlockFormat(format);
    }
    edit.endEditBlock();
}

// The plain text has one character for each document position, so a block's break is at index
// `position() - 1`. In `ab`, `cd` that is index 2 of `ab\ncd`: a Space break gives `ab cd`, a Join
// break `abcd`.
QString plainTextOfParagraphs(const QTextDocument& document)
{
    QString text = document.toPlainText();
    std::vector<std::pair<int, Continuation>> breaks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Continuation kind = continuationOf(block);
        if (kind != Continuation::None)
            breaks.emplace_back(block.position() - 1, kind);
    }
    if (breaks.empty())
        return text;
    QString joined;
    joined.reserve(text.size());
    qsizetype from = 0;
    for (const auto& [at, kind] : breaks) {
        joined += QStringView(text).sliced(from, at - from);
        if (kind == Continuation::Space)
            joined += u' ';
        from = at + 1;
    }
    joined += QStringView(text).sliced(from);
    return joined;
}

// Finds the last stretch that starts at or before the index and counts on from there. With
// stretches (0, 100) and (5000, 5101), index 4999 is position 5099 and index 5000 is 5101; 5100 is
// the break. There must be at least one stretch, which `paragraphText` puts in.
int ParagraphText::positionOf(qsizetype index) const
{
    auto stretch = std::upper_bound(stretches.begin(), stretches.end(), index,
                                    [](qsizetype i, const auto& s) { return i < s.first; });
    if (stretch != stretches.begin())
        --stretch;
    return stretch->second + int(index - stretch->first);
}

// The reverse of `positionOf`, with the stretches searched by document position. In the same
// example both 5100, the break, and 5101, the character after it, give index 5000.
qsizetype ParagraphText::indexOf(int position) const
{
    auto stretch = std::upper_bound(stretches.begin(), stretches.end(), position,
                                    [](int p, const auto& s) { return p < s.second; });
    if (stretch != stretches.begin())
        --stretch;
    const qsizetype index = stretch->first + (position - stretch->second);
    const auto next = std::next(stretch);
    // A break that stands for nothing is where the text after it starts.
    return next != stretches.end() ? std::min(index, next->first) : std::min(index, text.size());
}

// A Space break and the space it stands for both take one position, so the stretch runs on over
// it. A Join break takes a position but adds no text, which shifts all that follows and so needs a
// new stretch.
ParagraphText paragraphText(const QTextBlock& anyPiece)
{
    ParagraphText paragraph;
    QTextBlock piece = paragraphStart(anyPiece);
    paragraph.stretches.emplace_back(0, piece.position());
    paragraph.text = piece.text();
    for (piece = piece.next(); piece.isValid(); piece = piece.next()) {
        const Continuation kind = continuationOf(piece);
        if (kind == Continuation::None)
            break;
        if (kind == Continuation::Space)
            paragraph.text += u' ';
        else
            paragraph.stretches.emplace_back(paragraph.text.size(), piece.position());
        paragraph.text += piece.text();
    }
    return paragraph;
}

namespace {

// QTextDocument::find's walk, paragraph by paragraph. `search(text, offset)` gives the start
// and the length of the match found from the offset (backward or forward as asked), or a
// start of -1.
template <typename Search>
QTextCursor findParagraphByParagraph(const QTextDocument& document, const QTextCursor& from,
                                     QTextDocument::FindFlags options, Search search)
{
    const bool backward = options.testFlag(QTextDocument::FindBackward);
    // Starts outside the current selection, so that repeating a search from its last match moves
    // on. A null cursor means position 0, from where a backward search finds nothing.
    int position = from.isNull() ? 0 : backward ? from.selectionStart() : from.selectionEnd();
    // Between characters: searching backward leaves out the one at the position.
    if (backward && --position < 0)
        return {};
    QTextBlock block = document.findBlock(position);
    if (!block.isValid())
        return {};
    ParagraphText paragraph = paragraphText(block);
    qsizetype offset = paragraph.indexOf(position);
    // At the paragraph's end there is no character to start from. In an empty paragraph this gives
    // -1, which skips the loop below and goes on to the paragraph before.
    if (backward && offset == paragraph.text.size())
        --offset;
    for (;;) {
        QString text = paragraph.text;
        // Lets a typed space match a no-break space. One character replaces one, so indexes still
        // fit `paragraph`.
        text.replace(QChar::Nbsp, u' ');
        // The check for a negative offset matters: QString's backward search would count it from
        // the end of the text and find the same matches again.
        while (offset >= 0 && offset <= text.size()) {
            const auto [start, length] = search(text, offset);
            if (start < 0)
                break;
            if (options.testFlag(QTextDocument::FindWholeWords)) {
                const qsizetype end = start + length;
                if ((start != 0 && text.at(start - 1).isLetterOrNumber())
                    || (end != text.size() && text.at(end).isLetterOrNumber())) {
                    // Tries again beyond the rejected match. Looking for `cat` in `concat cat`,
                    // the match at 3 follows a letter, so the search goes on from 7 and finds the
                    // whole word there.
                    offset = backward ? start - 1 : end + 1;
                    continue;
                }
            }
            QTextCursor found(const_cast<QTextDocument*>(&document));
            found.setPosition(paragraph.positionOf(start));
            // The end is taken from the match's last character, not from the index after it: if
            // the match ends at a Join break, that index lies in the next piece and the selection
            // would take in the break. An empty match leaves a cursor without selection.
            if (length > 0)
                found.setPosition(paragraph.positionOf(start + length - 1) + 1,
                                  QTextCursor::KeepAnchor);
            return found;
        }
        if (backward) {
            // Steps over all pieces of this paragraph, whose text has been searched as a whole.
            block = paragraphStart(block).previous();
            if (!block.isValid())
                return {};
            paragraph = paragraphText(block);
            offset = paragraph.text.size() - 1;
        } else {
            block = paragraphEnd(block).next();
            if (!block.isValid())
                return {};
            paragraph = paragraphText(block);
            offset = 0;
        }
    }
}

} // namespace

QTextCursor findInParagraphs(const QTextDocument& document, const QString& text,
                             const QTextCursor& from, QTextDocument::FindFlags options)
{
    // An empty text would match at every position.
    if (text.isEmpty())
        return {};
    const Qt::CaseSensitivity sensitivity =
        options.testFlag(QTextDocument::FindCaseSensitively) ? Qt::CaseSensitive
                                                              : Qt::CaseInsensitive;
    const bool backward = options.testFlag(QTextDocument::FindBackward);
    return findParagraphByParagraph(
        document, from, options, [&](const QString& in, qsizetype offset) {
            const qsizetype at = backward ? in.lastIndexOf(text, offset, sensitivity)
                                          : in.indexOf(text, offset, sensitivity);
            return std::pair<qsizetype, qsizetype>(at, text.size());
        });
}

// The expression sees one whole paragraph at a time, so `^` and `$` mean its ends rather than
// those of a piece, and a match cannot run into the next paragraph.
QTextCursor findInParagraphs(const QTextDocument& document, const QRegularExpression& expression,
                             const QTextCursor& from, QTextDocument::FindFlags options)
{
    // As the document's own find: the flag decides the case.
    QRegularExpression pattern(expression);
    if (options.testFlag(QTextDocument::FindCaseSensitively))
        pattern.setPatternOptions(pattern.patternOptions()
                                  & ~QRegularExpression::CaseInsensitiveOption);
    else
        pattern.setPatternOptions(pattern.patternOptions()
                                  | QRegularExpression::CaseInsensitiveOption);
    const bool backward = options.testFlag(QTextDocument::FindBackward);
    return findParagraphByParagraph(
        document, from, options, [&](const QString& in, qsizetype offset) {
            QRegularExpressionMatch match;
            const qsizetype at = backward ? in.lastIndexOf(pattern, offset, &match)
                                          : in.indexOf(pattern, offset, &match);
            // The length comes from the match, as an expression has no fixed one; without a match
            // there is none to read.
            return std::pair<qsizetype, qsizetype>(at, at < 0 ? 0 : match.capturedLength());
        });
}

} // namespace ks::desktop
