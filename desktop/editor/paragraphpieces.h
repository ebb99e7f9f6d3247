#pragma once
// A paragraph too long for the editor to lay out again at every key (the text framework lays
// out and shapes a whole paragraph whenever one character of it changes) is shown as several
// paragraphs of the editor's own text, its pieces. The paragraph break before each piece after
// the first only continues the paragraph: it stands for the space it took the place of, or
// for nothing where the text offered no space to cut at. Written out, copied and searched, the
// pieces are one paragraph again, character for character.
//
// The mark sits in the character format of the break (a piece's own character format), which
// the writer's new paragraphs never inherit: a break typed anywhere takes the format of the
// text before it and is a real one.
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

#include <vector>

class QRegularExpression;
class QTextBlock;

namespace ks::desktop {

// What the break before a block stands for.
enum class Continuation
{
    None, // a real paragraph break
    Space, // one space, in the break's character format
    Join, // nothing: the text runs on
};

inline constexpr int kContinuationProperty = QTextFormat::UserProperty + 0x300;
// The pieces of a paragraph show as one: no space above a piece that continues one, nor first
// line indent, and no space below one that is continued. The paragraph's own space above and
// below and its indent are kept in every piece's block format under these (a value below zero
// where the paragraph had none), and given back when the pieces are joined.
inline constexpr int kParagraphTopMarginProperty = QTextFormat::UserProperty + 0x301;
inline constexpr int kParagraphBottomMarginProperty = QTextFormat::UserProperty + 0x302;
inline constexpr int kParagraphTextIndentProperty = QTextFormat::UserProperty + 0x303;

// Paragraphs longer than this (in characters) are shown in pieces; a piece that grows beyond
// kLongestPiece is cut again. Pieces are about kPieceLength long, cut where a sentence ends
// when one ends near there.
inline constexpr int kLongParagraph = 20000;
inline constexpr int kPieceLength = 8000;
inline constexpr int kLongestPiece = 2 * kPieceLength;

Continuation continuationOf(const QTextBlock& block);
// The first and the last piece of the paragraph the block shows part of.
QTextBlock paragraphStart(QTextBlock block);
QTextBlock paragraphEnd(QTextBlock block);
// Whether any paragraph is shown in pieces, or was (its block format keeps the paragraph's
// own spacing): its text must be joined to be written out.
bool holdsPieces(const QTextDocument& document);

// Where a text is cut into pieces: each cut's position in the text and what the break stands
// for there (a Space cut replaces the space at the position; a Join cut starts the next piece
// at it). Empty when the text is not longer than `longest`.
struct PieceCut
{
    qsizetype at = 0;
    Continuation kind = Continuation::Space;
};
std::vector<PieceCut> pieceCuts(QStringView text, qsizetype longest = kLongParagraph);

// Cuts the paragraphs from `first` to `last` (both included; an invalid `last` means to the
// end) that are too long: those longer than kLongParagraph, and pieces longer than
// kLongestPiece. Only paragraphs of the root frame outside lists are cut. The cursor is the
// caller's, inside an edit block (so that the text is not measured again at every cut).
// Whether anything was cut.
bool cutLongParagraphs(QTextCursor& edit, const QTextBlock& first, const QTextBlock& last);
// Puts pieces left empty by an edit back into their neighbour (a piece that holds nothing,
// or a paragraph that holds nothing and is continued): what they stand for is in the text
// again, and the writer sees it where it is. The same cursor contract. Whether anything
// changed.
bool mendEmptyPieces(QTextCursor& edit, const QTextBlock& first, const QTextBlock& last);
// Gives the pieces from `first` to `last` (both included) the spacing that shows them as one
// paragraph, after an edit or a change of their block format. The same cursor contract.
void spacePieces(QTextCursor& edit, const QTextBlock& first, const QTextBlock& last);
// Makes every paragraph one block again, with its own spacing (for a copy that is written out
// or put on the clipboard).
void joinPieces(QTextDocument& document);
// The document's plain text (as QTextDocument::toPlainText gives it) with the pieces of a
// paragraph joined as they stand for; the plain text itself when there are none.
QString plainTextOfParagraphs(const QTextDocument& document);

// A paragraph's text with its pieces joined, and where it stands in the document: a stretch
// of the text lies in one run of document positions, and a break that stands for nothing
// starts the next stretch.
struct ParagraphText
{
    QString text;
    // Where each stretch starts: in the text, and in the document.
    std::vector<std::pair<qsizetype, int>> stretches;
    // The document position of the character at `index` (the paragraph's end for the text's
    // size).
    int positionOf(qsizetype index) const;
    // Where a document position within the paragraph stands in the text.
    qsizetype indexOf(int position) const;
};
ParagraphText paragraphText(const QTextBlock& anyPiece);

// As QTextDocument::find, over paragraphs rather than the document's blocks: a match may run
// across the pieces of a long paragraph, and is the same as in the paragraph written out.
QTextCursor findInParagraphs(const QTextDocument& document, const QString& text,
                             const QTextCursor& from, QTextDocument::FindFlags options = {});
QTextCursor findInParagraphs(const QTextDocument& document, const QRegularExpression& expression,
                             const QTextCursor& from, QTextDocument::FindFlags options = {});

} // namespace ks::desktop
