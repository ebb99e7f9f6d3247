#pragma once
// Marks misspelt words and prose style findings in a text document, paragraph by paragraph.
#include "app/text/stylechecker.h"

#include <QColor>
#include <QSyntaxHighlighter>
#include <QTextFormat>

class QPainter;
class QRect;
class QTextDocument;
class QTextEdit;

namespace ks::app {
class SpellChecker;
class StyleIgnoreList;
} // namespace ks::app

namespace ks::desktop {

// Spelling marks (red spell-check underline) come first and style marks (wave underline, a
// colour per category) after them, so a style mark wins where both cover a character. The
// spell checker and the ignore list belong to the caller and must outlive the highlighter.
//
// The marks' underlines are drawn by drawProofreadingMarks, thicker than the text's own
// underlines, so that they stand out from the page as drawn and not only by their colour:
// the underline style stays in the format, with a clear colour, and the mark's colour is
// kept under markColorProperty.
class ProofreadingHighlighter : public QSyntaxHighlighter
{
public:
    // Where in the character format the colour of a mark is kept.
    static constexpr int markColorProperty = QTextFormat::UserProperty + 0x200;

    ProofreadingHighlighter(QTextDocument* document, const ks::app::SpellChecker* spellChecker);
    ~ProofreadingHighlighter() override;

    // An unchanged value does nothing; a change re-highlights the whole document.
    void setSpellCheckEnabled(bool enabled);
    bool isSpellCheckEnabled() const { return spellCheckEnabled_; }
    // May be null; always re-highlights the whole document.
    void setStyleIgnoreList(const ks::app::StyleIgnoreList* ignoreList);
    // The list goes away with whoever owns it, the document soon after: the marks stay as
    // they are and nothing is checked again (a long chapter would take seconds).
    void forgetStyleIgnoreList() { ignoreList_ = nullptr; }
    // The colour of the page the marks are drawn on; a change re-highlights the document with
    // marks that can be seen on it.
    void setPageColor(const QColor& page);
    // While set, paragraphs the text document asks to have highlighted are left without marks
    // (a long text coming in is marked afterwards, what is in view first); the caller marks
    // them later (rehighlightBlock, which goes on to no other paragraph: none has a state).
    void setDeferred(bool deferred) { deferred_ = deferred; }

protected:
    void highlightBlock(const QString& text) override;

private:
    const ks::app::SpellChecker* spellChecker_;
    const ks::app::StyleIgnoreList* ignoreList_ = nullptr;
    bool spellCheckEnabled_ = true;
    bool deferred_ = false;
    QColor page_ = Qt::white;
    ks::app::StyleRuleList rules_;
};

// The underline colour of a style finding's category on a page of the colour: the category's
// own colour where it can be seen there, else the same hue moved until it can.
QColor styleCategoryColor(ks::app::StyleCategory category, const QColor& page = Qt::white);
// The underline colour of a misspelt word on a page of the colour.
QColor misspeltWordColor(const QColor& page = Qt::white);

// Draws the underlines of the marks in the part of the editor's view that is being painted,
// over what the editor drew: a wave two pixels thick (more for a large font), in the mark's
// colour without blending, so that its pixels keep the colour's contrast to the page.
void drawProofreadingMarks(QPainter& painter, const QTextEdit& editor, const QRect& exposed);

} // namespace ks::desktop
