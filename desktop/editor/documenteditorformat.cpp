// Formatting operations of the editor and the image size dialog.
#include "desktop/editor/documenteditor.h"

#include "app/storage/workspace.h"
#include "desktop/editor/inlineobjectformat.h"
#include "desktop/frame/dialoglayout.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QImage>
#include <QPixmap>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace ks::desktop {

namespace {

// Applies formatting at the editor's cursor: paragraph styles, alignment, indents, lists, tables,
// rules, character formats and image sizes. Paragraph commands widen the cursor with
// wholeParagraphs before they change block formats, while the character toggles read
// currentCharFormat and merge the opposite value into the selection and the typing format.
// Paragraph styles come from a fixed table, and a caller picks one by its position there. Resizing
// an image takes a cursor that selects it, asks for a size through a replaceable prompt or a modal
// dialog, and merges the answer into the image's format.
struct ParagraphStyle
{
    // Holds the untranslated source text; paragraphStyleNames passes it through tr on each call,
    // so the names follow the language loaded at that time.
    const char* name;
    // 0 stands for ordinary text and 1 to 3 for heading levels. The 0 is written to the paragraph
    // too, which is what takes it out of a former heading level.
    int headingLevel;
    Qt::Alignment alignment;
    // One value for both the left and the right margin.
    int sideMargin;
    // A relative step on Qt's font size scale, not a point size: 0 is the normal size, 3 is larger
    // and -1 is smaller.
    int sizeAdjustment;
    int weight;
    bool italic;
};

// The position of an entry is its index for callers: paragraphStyleNames lists the names in this
// order and applyParagraphStyle takes the same number, so an entry added in the middle shifts the
// later ones. QT_TRANSLATE_NOOP only marks a name for the translation tools; its context has to
// match the class whose tr looks the name up.
constexpr std::array<ParagraphStyle, 7> kParagraphStyles{{
    {QT_TRANSLATE_NOOP("ks::desktop::DocumentEditor", "Body Text"), 0, Qt::AlignLeft, 0, 0,
     400, false},
    {QT_TRANSLATE_NOOP("ks::desktop::DocumentEditor", "Title"), 1, Qt::AlignHCenter, 0, 4, 700,
     false},
    {QT_TRANSLATE_NOOP("ks::desktop::DocumentEditor", "Heading 1"), 1, Qt::AlignLeft, 0, 3,
     700, false},
    {QT_TRANSLATE_NOOP("ks::desktop::DocumentEditor", "Heading 2"), 2, Qt::AlignLeft, 0, 2,
     700, false},
    {QT_TRANSLATE_NOOP("ks::desktop::DocumentEditor", "Heading 3"), 3, Qt::AlignLeft, 0, 1,
     700, false},
    {QT_TRANSLATE_NOOP("ks::desktop::DocumentEditor", "Block Quote"), 0, Qt::AlignLeft, 32, 0,
     400, true},
    {QT_TRANSLATE_NOOP("ks::desktop::DocumentEditor", "Caption"), 0, Qt::AlignHCenter, 0, -1,
     400, true},
}};

// Equal to the side margin of the Block Quote entry above, so that setParagraphSideMargins and
// that style indent by the same amount; change the two together.
constexpr int kQuoteMargin = 32;

// Runs change on the block format of the paragraph at the cursor and sets the result on
// every paragraph of the selection, as one step of the editor's history.
template <typename Change>
void changeBlockFormat(QTextCursor cursor, Change change)
{
    // This is a copy, so change works on a plain value and the document is first touched by
    // setBlockFormat.
    QTextBlockFormat format = cursor.blockFormat();
    change(format);
    cursor.beginEditBlock();
    cursor.setBlockFormat(format);
    cursor.endEditBlock();
}

} // namespace

QStringList DocumentEditor::paragraphStyleNames() const
{
    QStringList names;
    for (const auto& style : kParagraphStyles)
        names.append(tr(style.name));
    return names;
}

// Sets the block format on whole paragraphs, but the character format only on the selected text if
// there is a selection. An index outside the table is ignored.
void DocumentEditor::applyParagraphStyle(int index)
{
    if (index < 0 || index >= int(kParagraphStyles.size()))
        return;
    const ParagraphStyle& style = kParagraphStyles[std::size_t(index)];
    QTextCursor cursor = textCursor();
    // Edit blocks belong to the document, not to one cursor, so the changes made below through
    // other cursors join this one and a single undo takes back the whole style.
    cursor.beginEditBlock();
    QTextBlockFormat block;
    block.setHeadingLevel(style.headingLevel);
    block.setAlignment(style.alignment);
    block.setLeftMargin(style.sideMargin);
    block.setRightMargin(style.sideMargin);
    // Merging touches only the four properties set above; list membership, indent and line height
    // of the paragraphs stay as they were.
    wholeParagraphs(cursor).mergeBlockFormat(block);
    QTextCharFormat character;
    character.setProperty(QTextFormat::FontSizeAdjustment, style.sizeAdjustment);
    character.setFontWeight(style.weight);
    character.setFontItalic(style.italic);
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(character);
    } else {
        // With only a caret there is nothing for a character merge to act on, so a second cursor
        // selects the paragraph's text and the writer's caret stays where it is.
        QTextCursor paragraph = cursor;
        paragraph.movePosition(QTextCursor::StartOfBlock);
        paragraph.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        wholeParagraphs(paragraph).mergeCharFormat(character);
        // An empty paragraph has no characters to format; the typing format makes the next letters
        // take the style there as well.
        mergeCurrentCharFormat(character);
    }
    cursor.endEditBlock();
}

// QTextEdit::setAlignment acts on the editor's own cursor, so the wider range has to be the
// current selection while it runs. The copy taken first is what restores the caret or selection
// afterwards.
void DocumentEditor::setParagraphAlignment(Qt::Alignment alignment)
{
    const QTextCursor cursor = textCursor();
    const QTextCursor whole = wholeParagraphs(cursor);
    if (whole == cursor) {
        setAlignment(alignment);
        return;
    }
    // The pieces of a long paragraph all take it; the writer's selection stays.
    setTextCursor(whole);
    setAlignment(alignment);
    setTextCursor(cursor);
}

// Delta is in indent levels and may be negative. The result stops at 0: level 1 with a delta of -2
// gives 0, not -1.
void DocumentEditor::changeIndent(int delta)
{
    changeBlockFormat(wholeParagraphs(textCursor()), [delta](QTextBlockFormat& format) {
        format.setIndent(std::max(0, format.indent() + delta));
    });
}

// Works as a toggle judged by the left margin of the paragraph at the cursor: 32 goes to 0 and 0
// goes to 32, on both sides. A paragraph in the Block Quote style loses its margins this way but
// keeps its italics, since no character format is touched.
void DocumentEditor::setParagraphSideMargins()
{
    changeBlockFormat(wholeParagraphs(textCursor()), [](QTextBlockFormat& format) {
        const qreal margin = format.leftMargin() > 0 ? 0 : kQuoteMargin;
        format.setLeftMargin(margin);
        format.setRightMargin(margin);
    });
}

// Percent is relative to the natural line height: 100 is single spacing and 150 one and a half.
// Zero and negative values become 1.
void DocumentEditor::setLineSpacing(int percent)
{
    changeBlockFormat(wholeParagraphs(textCursor()), [percent](QTextBlockFormat& format) {
        format.setLineHeight(std::max(1, percent), QTextBlockFormat::ProportionalHeight);
    });
}

// createList makes one new list and puts the paragraphs of the range into it as items.
void DocumentEditor::insertBulletList()
{
    wholeParagraphs(textCursor()).createList(QTextListFormat::ListDisc);
}

void DocumentEditor::insertNumberedList()
{
    wholeParagraphs(textCursor()).createList(QTextListFormat::ListDecimal);
}

// Sizes below 1 are raised to 1, so there is a table to return and cell (0, 0) exists for the
// caret.
void DocumentEditor::insertTable(int rows, int columns)
{
    QTextTableFormat format;
    format.setCellPadding(4);
    format.setCellSpacing(0);
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Neighbouring cells share one border line instead of drawing two side by side.
    format.setBorderCollapse(true);
    QTextCursor cursor = textCursor();
    QTextTable* table = cursor.insertTable(std::max(1, rows), std::max(1, columns), format);
    // The cursor used for inserting is a copy, so the editor's own caret has to be moved into the
    // first cell explicitly.
    setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

// Does nothing outside a table. New rows go in front of the given index: with the caret in row 2,
// before inserts at 2 and after inserts at 3.
void DocumentEditor::insertTableRow(bool before)
{
    QTextTable* table = textCursor().currentTable();
    if (table == nullptr)
        return;
    const int row = table->cellAt(textCursor()).row();
    table->insertRows(before ? row : row + 1, 1);
}

// Follows insertTableRow, with the column index in place of the row.
void DocumentEditor::insertTableColumn(bool before)
{
    QTextTable* table = textCursor().currentTable();
    if (table == nullptr)
        return;
    const int column = table->cellAt(textCursor()).column();
    table->insertColumns(before ? column : column + 1, 1);
}

void DocumentEditor::removeTableRow()
{
    QTextTable* table = textCursor().currentTable();
    if (table == nullptr)
        return;
    const int row = table->cellAt(textCursor()).row();
    // An invalid cell reports row -1, which must not reach removeRows. Removing the last remaining
    // row removes the table itself.
    if (row >= 0)
        table->removeRows(row, 1);
}

void DocumentEditor::removeTableColumn()
{
    QTextTable* table = textCursor().currentTable();
    if (table == nullptr)
        return;
    const int column = table->cellAt(textCursor()).column();
    if (column >= 0)
        table->removeColumns(column, 1);
}

// Qt draws a block that carries the ruler property as a line, so the rule is an empty paragraph of
// its own. With the caret in the middle of a paragraph, the first insertBlock moves the tail into
// the rule's block and the second moves it on into an ordinary one.
void DocumentEditor::insertHorizontalRule()
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat rule;
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, 1);
    cursor.insertBlock(rule);
    // Without this block, with its fresh format, the text typed next would land inside the rule's
    // paragraph.
    cursor.insertBlock(QTextBlockFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
}

namespace {

// The merge changes only the properties set in format, so the other formatting of a mixed
// selection survives. Without a selection just the typing format changes and the stored text stays
// as it is.
void mergeIntoSelectionAndTyping(QTextEdit* editor, const QTextCharFormat& format)
{
    QTextCursor cursor = editor->textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    editor->mergeCurrentCharFormat(format);
}

} // namespace

void DocumentEditor::toggleBold()
{
    // Weights between normal and bold count as not bold: 600 goes to 700, while 700 and above go
    // back to 400.
    setFontWeight(currentCharFormat().fontWeight() < QFont::Bold ? QFont::Bold
                                                                 : QFont::Normal);
}

void DocumentEditor::toggleItalic()
{
    setFontItalic(!currentCharFormat().fontItalic());
}

void DocumentEditor::toggleUnderline()
{
    QTextCharFormat format;
    // Any style other than none counts as underlined, so a dotted or wavy line is switched off,
    // not turned into a single one.
    format.setUnderlineStyle(currentCharFormat().underlineStyle() == QTextCharFormat::NoUnderline
                                 ? QTextCharFormat::SingleUnderline
                                 : QTextCharFormat::NoUnderline);
    mergeIntoSelectionAndTyping(this, format);
}

void DocumentEditor::toggleStrikeOut()
{
    QTextCharFormat format;
    format.setFontStrikeOut(!currentCharFormat().fontStrikeOut());
    mergeIntoSelectionAndTyping(this, format);
}

void DocumentEditor::toggleSuperscript()
{
    QTextCharFormat format;
    // Superscript and subscript are values of one property, so turning one on replaces the other.
    format.setVerticalAlignment(currentCharFormat().verticalAlignment()
                                        == QTextCharFormat::AlignSuperScript
                                    ? QTextCharFormat::AlignNormal
                                    : QTextCharFormat::AlignSuperScript);
    mergeIntoSelectionAndTyping(this, format);
}

void DocumentEditor::toggleSubscript()
{
    QTextCharFormat format;
    format.setVerticalAlignment(currentCharFormat().verticalAlignment()
                                        == QTextCharFormat::AlignSubScript
                                    ? QTextCharFormat::AlignNormal
                                    : QTextCharFormat::AlignSubScript);
    mergeIntoSelectionAndTyping(this, format);
}

void DocumentEditor::applyFontFamily(const QString& family)
{
    if (family.isEmpty())
        return;
    QTextCharFormat format;
    format.setFontFamilies({family});
    mergeIntoSelectionAndTyping(this, format);
}

void DocumentEditor::applyFontSize(double points)
{
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(points > 0))
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeIntoSelectionAndTyping(this, format);
}

void DocumentEditor::applyTextColor(const QColor& color)
{
    if (!color.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(QBrush(color));
    mergeIntoSelectionAndTyping(this, format);
}

void DocumentEditor::applyHighlightColor(const QColor& color)
{
    QTextCharFormat format;
    // An invalid colour means no highlight. Merging cannot remove a property, so an empty brush is
    // written over the old one.
    format.setBackground(color.isValid() ? QBrush(color) : QBrush(Qt::NoBrush));
    mergeIntoSelectionAndTyping(this, format);
}

// Works in two passes: it gathers the text ranges first and resets them afterwards, because
// changing a format can split or join the fragments being iterated. The gathered positions stay
// valid, since a format change does not alter the text length. Without a selection it takes the
// word at the caret.
void DocumentEditor::clearFormatting()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    std::vector<std::pair<int, int>> ranges;
    for (QTextBlock block = document()->findBlock(start); block.isValid()
                                                          && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // An image or other inline object is a single character whose format says what it is,
            // so resetting that format would lose the object.
            if (!fragment.isValid() || fragment.charFormat().objectType() != 0)
                continue;
            // Cuts the fragment to the selection: with a selection from 5 to 12, a fragment
            // covering 3 to 7 gives 5 to 7.
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to)
                ranges.emplace_back(from, to);
        }
    }
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (const auto& [from, to] : ranges) {
        edit.setPosition(from);
        edit.setPosition(to, QTextCursor::KeepAnchor);
        // Replaces the format instead of merging, which also drops links, colours and fonts.
        // Paragraph formats are untouched.
        edit.setCharFormat(QTextCharFormat());
    }
    edit.endEditBlock();
    // With a selection the editor would apply the typing format to it, objects included;
    // typing over a selection takes the cleared format of its first character anyway.
    if (!textCursor().hasSelection())
        setCurrentCharFormat(QTextCharFormat());
}

void DocumentEditor::insertTextAtCursor(const QString& text)
{
    // insertText replaces the selection, so leaving early on empty text keeps the selected words
    // from being deleted.
    if (!text.isEmpty())
        textCursor().insertText(text);
}

// The prompt stands in for the dialog in askImageSize; passing an empty one brings the dialog
// back.
void DocumentEditor::setImageSizePrompt(ImageSizePrompt prompt)
{
    imageSizePrompt_ = std::move(prompt);
}

// Returns no value if the dialog is cancelled, which resizeImageAt takes as leaving the image
// alone.
std::optional<DocumentEditor::ImageSizeChoice> DocumentEditor::askImageSize(int initialWidth)
{
    if (imageSizePrompt_)
        return imageSizePrompt_(initialWidth);
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Resize Image"));
    auto* width = new QSpinBox(&dialog);
    width->setRange(1, 10000);
    width->setSuffix(tr(" px"));
    // The range has to be set first, as the spin box clamps to it: an initial width of 12000 shows
    // as 10000.
    width->setValue(initialWidth);
    auto* keep = new QCheckBox(tr("Keep aspect ratio"), &dialog);
    keep->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(tr("Width"), width);
    ui::polishFormLayout(form);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(keep);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ImageSizeChoice{width->value(), keep->isChecked()};
}

// The cursor must have the image selected, because the final merge acts on a selection, and its
// format must be that of the image.
void DocumentEditor::resizeImageAt(const QTextCursor& cursor)
{
    if (!cursor.charFormat().isImageFormat())
        return;
    QTextImageFormat format = cursor.charFormat().toImageFormat();
    const QString name = format.name();
    // The resource may be held as a QImage or as a QPixmap, and the conversion gives a null image
    // for the wrong type, so both are tried before the file in the workspace folder.
    QImage image = document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    if (image.isNull())
        image = document()
                    ->resource(QTextDocument::ImageResource, QUrl(name))
                    .value<QPixmap>()
                    .toImage();
    if (image.isNull() && workspace_ != nullptr && !workspace_->folderPath().isEmpty())
        image.load(QDir(workspace_->folderPath()).filePath(name));
    // A size that was not set reads as 0, and the image's own dimensions then fill in.
    double w = format.width();
    double h = format.height();
    if (!image.isNull()) {
        if (w <= 0)
            w = image.width();
        if (h <= 0)
            h = image.height();
    }
    // 300 is only the suggested width when neither the format nor a loaded image gives one.
    const auto choice = askImageSize(w > 0 ? int(w) : 300);
    if (!choice)
        return;
    format.setWidth(choice->width);
    // For an 800 by 600 image shown at its own size, a chosen width of 400 gives 600 / 800 * 400 =
    // 300. Dividing needs a known width, hence the check; otherwise the height in the format is
    // left unchanged.
    if (choice->keepAspect && w > 0 && h > 0)
        format.setHeight(h / w * choice->width);
    QTextCursor target = cursor;
    target.mergeCharFormat(format);
}

} // namespace ks::desktop
