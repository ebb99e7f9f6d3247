/*
 * Searches and replaces in a text editor's document from a strip of fields and check boxes. The
 * buttons and the Enter key lead to step(), which searches from the editor's cursor, wraps once
 * and shows the hit as the editor's selection. replaceCurrent() works on that selection and then
 * steps on, while replaceAll() walks the document with a cursor of its own inside one edit block.
 * Regex hits are first matched again within their whole paragraph, so that the text around them
 * counts. The outcome goes to the status label.
 */
#include "desktop/editor/findreplacebar.h"

#include "app/storage/filerecord.h"
#include "app/storage/projectfolder.h"
#include "app/text/findreplace.h"
#include "desktop/editor/paragraphpieces.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace ks::desktop {

FindReplaceBar::FindReplaceBar(QTextEdit* editor, QWidget* parent)
    : QWidget(parent), editor_(editor)
{
    find_ = new QLineEdit(this);
    find_->setPlaceholderText(tr("Find"));
    find_->setClearButtonEnabled(true);
    auto* previous = new QPushButton(tr("Previous"), this);
    previous->setToolTip(tr("Find previous match (Shift+Enter)"));
    auto* next = new QPushButton(tr("Next"), this);
    next->setToolTip(tr("Find next match (Enter)"));
    replace_ = new QLineEdit(this);
    replace_->setPlaceholderText(tr("Replace with"));
    replace_->setClearButtonEnabled(true);
    auto* replaceOne = new QPushButton(tr("Replace"), this);
    replaceOne->setToolTip(tr("Replace the current match and find the next"));
    auto* replaceEvery = new QPushButton(tr("Replace All"), this);
    replaceEvery->setToolTip(tr("Replace every match in the document"));
    matchCase_ = new QCheckBox(tr("Match case"), this);
    matchCase_->setToolTip(tr("Match upper/lower case exactly"));
    wholeWord_ = new QCheckBox(tr("Whole word"), this);
    wholeWord_->setToolTip(tr("Match whole words only"));
    regex_ = new QCheckBox(tr("Regex"), this);
    regex_->setToolTip(tr("Interpret the search as a regular expression; the replacement may "
                          "use \\1, \\2, … backreferences"));
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    auto* close = new QToolButton(this);
    close->setText(QString(QChar(0x2715)));
    close->setToolTip(tr("Close (Esc)"));

    // Two rows, find above replace, so that both fields keep a usable width in an editor
    // dock of ordinary size; in one row they were squeezed to a few characters at 1280 wide.
    const int fieldWidth = find_->fontMetrics().averageCharWidth() * 16;
    find_->setMinimumWidth(fieldWidth);
    replace_->setMinimumWidth(fieldWidth);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);
    layout->addWidget(find_, 0, 0);
    layout->addWidget(previous, 0, 1);
    layout->addWidget(next, 0, 2);
    layout->addWidget(matchCase_, 0, 3);
    layout->addWidget(wholeWord_, 0, 4);
    layout->addWidget(regex_, 0, 5);
    layout->addWidget(close, 0, 6, Qt::AlignRight);
    layout->addWidget(replace_, 1, 0);
    layout->addWidget(replaceOne, 1, 1);
    layout->addWidget(replaceEvery, 1, 2);
    layout->addWidget(status_, 1, 3, 1, 4);
    layout->setColumnStretch(0, 1);

    connect(previous, &QPushButton::clicked, this, [this] { findPrevious(); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(find_, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(replaceOne, &QPushButton::clicked, this, [this] { replaceCurrent(); });
    connect(replaceEvery, &QPushButton::clicked, this, [this] { replaceAll(); });
    // The box is disabled but keeps its tick, so the earlier choice is back when Regex is switched
    // off. Readers of the box therefore have to test the regex box as well, as flags() does.
    connect(regex_, &QCheckBox::toggled, this, [this](bool on) { wholeWord_->setEnabled(!on); });
    connect(close, &QToolButton::clicked, this, [this] { closeBar(); });
    // An explicit hide keeps the bar from appearing together with its parent; it stays away until
    // showBar().
    hide();
}

FindReplaceBar::~FindReplaceBar() = default;

void FindReplaceBar::showBar(bool replaceMode)
{
    const QString selected = editor_->textCursor().selectedText();
    // selectedText() separates paragraphs with U+2029, so a selection that holds one spans
    // paragraphs and leaves the earlier find text in place.
    if (!selected.isEmpty() && !selected.contains(QChar(0x2029)))
        find_->setText(selected);
    show();
    QLineEdit* field = replaceMode ? replace_ : find_;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void FindReplaceBar::closeBar()
{
    hide();
    editor_->setFocus(Qt::OtherFocusReason);
}

void FindReplaceBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closeBar();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Builds the pattern from the current fields without testing it; callers check isValid() before
// they search or replace with it.
QRegularExpression FindReplaceBar::expression() const
{
    QRegularExpression pattern(find_->text());
    if (!matchCase_->isChecked())
        pattern.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QTextDocument::FindFlags FindReplaceBar::flags(bool backward) const
{
    QTextDocument::FindFlags result;
    if (backward)
        result |= QTextDocument::FindBackward;
    if (matchCase_->isChecked())
        result |= QTextDocument::FindCaseSensitively;
    if (!regex_->isChecked() && wholeWord_->isChecked())
        result |= QTextDocument::FindWholeWords;
    return result;
}

namespace {

// The selection's text as the paragraph holds it (a long paragraph shown in pieces included),
// with the paragraph's text and where the selection starts in it.
struct SelectionInParagraph
{
    ParagraphText paragraph;
    // Counted in the paragraph's text, not in document positions.
    qsizetype offset = 0;
    QString selected;
};

SelectionInParagraph selectionInParagraph(const QTextCursor& cursor)
{
    SelectionInParagraph in;
    in.paragraph = paragraphText(cursor.document()->findBlock(cursor.selectionStart()));
    in.offset = in.paragraph.indexOf(cursor.selectionStart());
    // The paragraph may end in a later block than the one the selection starts in. A block's
    // length includes its separator, so a last block at 100 with length 11 ends its text at 110,
    // and a selection ending at 110 still counts as inside.
    const QTextBlock last = paragraphEnd(cursor.document()->findBlock(cursor.selectionStart()));
    // A selection beyond the paragraph is read as the editor shows it.
    if (cursor.selectionEnd() > last.position() + last.length() - 1)
        in.selected = cursor.selectedText();
    else
        in.selected =
            in.paragraph.text.mid(in.offset, in.paragraph.indexOf(cursor.selectionEnd()) - in.offset);
    return in;
}

} // namespace

QTextCursor FindReplaceBar::search(const QTextCursor& from, bool backward) const
{
    if (regex_->isChecked())
        return findInParagraphs(*editor_->document(), expression(), from, flags(backward));
    return findInParagraphs(*editor_->document(), find_->text(), from, flags(backward));
}

// Searches from the editor's cursor, then once more from the far end of the document: the start
// when going forward, the end when going backward. An empty find text returns at once and leaves
// the status as it was.
bool FindReplaceBar::step(bool backward)
{
    if (find_->text().isEmpty())
        return false;
    if (regex_->isChecked() && !expression().isValid()) {
        status_->setText(tr("Invalid pattern"));
        return false;
    }
    QTextCursor found = search(editor_->textCursor(), backward);
    if (!found.isNull()) {
        editor_->setTextCursor(found);
        editor_->ensureCursorVisible();
        // A hit without wrapping clears the label, so that an earlier "Wrapped" or "Not found"
        // does not linger.
        status_->clear();
        return true;
    }
    QTextCursor wrap(editor_->document());
    wrap.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    editor_->setTextCursor(wrap);
    found = search(wrap, backward);
    if (!found.isNull()) {
        editor_->setTextCursor(found);
        editor_->ensureCursorVisible();
        status_->setText(tr("Wrapped"));
        return true;
    }
    status_->setText(tr("Not found"));
    return false;
}

bool FindReplaceBar::findNext()
{
    return step(false);
}

bool FindReplaceBar::findPrevious()
{
    return step(true);
}

QString FindReplaceBar::regexReplacement(const QTextCursor& found,
                                         const QRegularExpression& pattern) const
{
    const SelectionInParagraph in = selectionInParagraph(found);
    // Matching in the paragraph from the offset lets lookbehind and anchors see the text before
    // the hit: (?<=a)b matches in "ab" from offset 1, but not in "b" alone. The match may also
    // begin further on or have another length, so both are compared with the selection before its
    // captures are used.
    const QRegularExpressionMatch match = pattern.match(in.paragraph.text, in.offset);
    if (match.hasMatch() && match.capturedStart() == in.offset
        && match.capturedLength() == in.selected.size())
        return ks::app::expandReplacement(replace_->text(), match);
    return QString(in.selected).replace(pattern, replace_->text());
}

// Replaces when the selection is itself a match, and in either case moves on to the next one. With
// nothing fitting selected, the first call thus just finds.
void FindReplaceBar::replaceCurrent()
{
    QTextCursor cursor = editor_->textCursor();
    if (cursor.hasSelection()) {
        const SelectionInParagraph in = selectionInParagraph(cursor);
        const QString& selected = in.selected;
        if (!regex_->isChecked()) {
            const Qt::CaseSensitivity sensitivity =
                matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
            if (selected.compare(find_->text(), sensitivity) == 0 && !find_->text().isEmpty())
                cursor.insertText(replace_->text());
        } else {
            const QRegularExpression pattern = expression();
            if (pattern.isValid() && !find_->text().isEmpty()) {
                const auto inBlock = pattern.match(in.paragraph.text, in.offset);
                // Second try, for a selection that matches by itself but not within its paragraph.
                // With a+ and "aa" selected at the start of "aaa", the paragraph match is three
                // characters long and is refused, while the selection alone matches in full and is
                // replaced.
                const auto alone = pattern.match(selected);
                if (inBlock.hasMatch() && inBlock.capturedStart() == in.offset
                    && inBlock.capturedLength() == selected.size()) {
                    cursor.insertText(ks::app::expandReplacement(replace_->text(), inBlock));
                } else if (alone.hasMatch() && alone.capturedStart() == 0
                           && alone.capturedLength() == selected.size()) {
                    cursor.insertText(QString(selected).replace(pattern, replace_->text()));
                }
            }
        }
        // textCursor() gave a copy. Setting it back puts the editor's cursor behind the inserted
        // text, where the following step starts, so the replacement is not itself searched.
        editor_->setTextCursor(cursor);
    }
    step(false);
}

void FindReplaceBar::replaceAll()
{
    if (find_->text().isEmpty())
        return;
    const bool regex = regex_->isChecked();
    const QRegularExpression pattern = expression();
    if (regex && !pattern.isValid()) {
        status_->setText(tr("Invalid pattern"));
        return;
    }
    QTextDocument* document = editor_->document();
    // Counted before anything is replaced: a short match replaced by a long text can make
    // a document that no project file holds, and memory runs out long before.
    int matches = 0;
    // Whole word is dropped for a regex here just as in flags(), so that the estimate counts by
    // the same options as the search below.
    const std::optional<qint64> size = app::replacedTextSize(
        plainTextOfParagraphs(*document),
        app::buildFindRegex({find_->text(), matchCase_->isChecked(),
                             wholeWord_->isChecked() && !regex, regex}),
        replace_->text(), &matches);
    // A result of exactly the maximum size is still allowed. Without a size or a match the loop
    // below runs and reports the outcome itself.
    if (size && matches > 0 && *size > app::ProjectFileRecord::maxReadSize()) {
        status_->setText(tr("Nothing was replaced: the text would take at least %1, more than "
                            "the %2 a project file may be")
                             .arg(app::fileSizeText(*size),
                                  app::fileSizeText(app::ProjectFileRecord::maxReadSize())));
        return;
    }
    // Taken before the edits, so the bound does not grow with inserted text. Separate, non-empty
    // matches cannot outnumber the characters, so ordinary replacing never reaches it; it ends a
    // loop that would otherwise go on without consuming text.
    const int limit = document->characterCount() + 1;
    QTextCursor edit(document);
    // Groups all replacements into a single undo step, although they are made through another
    // cursor on the same document.
    edit.beginEditBlock();
    int count = 0;
    QTextCursor found = search(QTextCursor(document), false);
    while (!found.isNull() && count < limit) {
        // Has to be worked out before the insertion, because it reads the match from the cursor's
        // selection and the paragraph around it.
        const QString replacement = regex ? regexReplacement(found, pattern) : replace_->text();
        found.insertText(replacement);
        ++count;
        // After the insertion the cursor stands behind the new text, so a replacement that
        // contains the find text is not matched again: "a" to "aa" turns "aba" into "aabaa" with a
        // count of 2.
        found = search(found, false);
    }
    edit.endEditBlock();
    status_->setText(count == 0 ? tr("Not found") : tr("Replaced %1").arg(count));
}

} // namespace ks::desktop
