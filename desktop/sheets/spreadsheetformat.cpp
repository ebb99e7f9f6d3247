// The spreadsheet panel's format row, its "Format" menu and the format operations.

#include "desktop/sheets/spreadsheetpanel.h"

#include "app/storage/workspace.h"
#include "app/world/spreadsheetmodel.h"
#include "core/spreadsheetcommands.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/toolbutton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

// The checkable flag separates buttons that show a state of the current cell, such as bold, from
// those that only start an action, such as the colour choosers.
QToolButton* formatButton(QWidget* parent, int glyph, const QString& toolTip, bool checkable)
{
    QToolButton* button = ui::iconToolButton(parent, glyph, toolTip);
    button->setCheckable(checkable);
    return button;
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Creates the controls that updateFormatControls later fills from the current cell, so it has to
// run before that method, which uses these pointers unchecked. Input goes the other way: the
// controls call setters and toggles that reach the sheet through applyFormat.
void SpreadsheetPanel::buildFormatRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    fontCombo_ = new QFontComboBox(this);
    fontCombo_->setMaximumWidth(150);
    fontCombo_->setToolTip(tr("Font"));
    // QFontComboBox emits currentFontChanged for changes made by code as well as by the user,
    // which is why updateFormatControls blocks its signals while showing a cell's font.
    connect(fontCombo_, &QFontComboBox::currentFontChanged, this,
            [this](const QFont& font) { setFontFamily(font.family()); });
    row->addWidget(fontCombo_);
    sizeCombo_ = new QComboBox(this);
    // Has to come before the lineEdit() connection below, because a combo box has a line edit only
    // while it is editable. It also lets the user type sizes outside the list, such as 13.
    sizeCombo_->setEditable(true);
    sizeCombo_->setMaximumWidth(56);
    sizeCombo_->setToolTip(tr("Font size"));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
        sizeCombo_->addItem(QString::number(size));
    // The activated signal reports a choice by the user, not a call to setEditText, so showing a
    // cell's size does not write it back. The index is dropped because setFontPointSize reads the
    // box's text.
    connect(sizeCombo_, &QComboBox::activated, this, [this] { setFontPointSize(); });
    connect(sizeCombo_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { setFontPointSize(); });
    row->addWidget(sizeCombo_);
    row->addWidget(separator(this));

    boldButton_ = formatButton(this, ui::Bold, tr("Bold"), true);
    italicButton_ = formatButton(this, ui::Italic, tr("Italic"), true);
    underlineButton_ = formatButton(this, ui::Underline, tr("Underline"), true);
    strikeButton_ = formatButton(this, ui::Strikethrough, tr("Strikethrough"), true);
    // Unlike toggled, clicked is not emitted by setChecked, so updateFormatControls can set these
    // buttons without changing cells. The toggle methods take the new state from the current cell,
    // not from the button.
    connect(boldButton_, &QToolButton::clicked, this, &SpreadsheetPanel::toggleBold);
    connect(italicButton_, &QToolButton::clicked, this, &SpreadsheetPanel::toggleItalic);
    connect(underlineButton_, &QToolButton::clicked, this, &SpreadsheetPanel::toggleUnderline);
    connect(strikeButton_, &QToolButton::clicked, this, &SpreadsheetPanel::toggleStrikeOut);
    for (auto* button : {boldButton_, italicButton_, underlineButton_, strikeButton_})
        row->addWidget(button);
    row->addWidget(separator(this));

    auto* textColor = formatButton(this, ui::TextColour, tr("Text colour"), false);
    auto* fillColor = formatButton(this, ui::Highlight, tr("Fill colour"), false);
    connect(textColor, &QToolButton::clicked, this, &SpreadsheetPanel::chooseTextColor);
    connect(fillColor, &QToolButton::clicked, this, &SpreadsheetPanel::chooseFillColor);
    row->addWidget(textColor);
    row->addWidget(fillColor);
    row->addWidget(separator(this));

    alignLeft_ = formatButton(this, ui::AlignLeft, tr("Align left"), true);
    alignCenter_ = formatButton(this, ui::AlignCentre, tr("Align centre"), true);
    alignRight_ = formatButton(this, ui::AlignRight, tr("Align right"), true);
    connect(alignLeft_, &QToolButton::clicked, this,
            [this] { setCellAlignment(core::CellAlignment::Left); });
    connect(alignCenter_, &QToolButton::clicked, this,
            [this] { setCellAlignment(core::CellAlignment::Center); });
    connect(alignRight_, &QToolButton::clicked, this,
            [this] { setCellAlignment(core::CellAlignment::Right); });
    for (auto* button : {alignLeft_, alignCenter_, alignRight_})
        row->addWidget(button);
    row->addWidget(separator(this));

    // The number format keeps its text: no glyph says "number format" as plainly.
    auto* numberButton = ui::textToolButton(this, tr("123"), tr("Number format"));
    numberButton->setPopupMode(QToolButton::InstantPopup);
    // QToolButton::setMenu does not take ownership, so the button is made the parent to have the
    // menu deleted with it.
    auto* numberMenu = new QMenu(numberButton);
    addNumberFormats(numberMenu);
    numberMenu->addSeparator();
    numberMenu->addAction(tr("Increase decimals"), this, [this] { adjustDecimals(1); });
    numberMenu->addAction(tr("Decrease decimals"), this, [this] { adjustDecimals(-1); });
    numberButton->setMenu(numberMenu);
    row->addWidget(numberButton);
    auto* clear = formatButton(this, ui::ClearFormatting, tr("Clear formatting"), false);
    connect(clear, &QToolButton::clicked, this, &SpreadsheetPanel::clearFormatting);
    row->addWidget(clear);
    row->addStretch(1);
    layout->addLayout(row);
}

// Binds the platform's standard keys to methods without parameters, so that a single loop can
// connect them all.
void SpreadsheetPanel::installShortcuts()
{
    const std::pair<QKeySequence::StandardKey, void (SpreadsheetPanel::*)()> keys[] = {
        {QKeySequence::Bold, &SpreadsheetPanel::toggleBold},
        {QKeySequence::Italic, &SpreadsheetPanel::toggleItalic},
        {QKeySequence::Underline, &SpreadsheetPanel::toggleUnderline},
        {QKeySequence::Copy, &SpreadsheetPanel::copySelection},
        {QKeySequence::Cut, &SpreadsheetPanel::cutSelection},
        {QKeySequence::Paste, &SpreadsheetPanel::paste},
        {QKeySequence::Delete, &SpreadsheetPanel::clearSelectedCells},
    };
    for (const auto& [key, slot] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), table_);
        // The shortcuts fire only while the table itself has the focus. A cell editor is a child
        // widget with its own focus, so there Copy, Paste or Delete keep acting on the text being
        // typed.
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    }
}

// Without a valid current cell or a sheet the result is a default CellFormat, so callers can read
// its fields without a check of their own.
core::CellFormat SpreadsheetPanel::currentCellFormat() const
{
    const QModelIndex current = table_->currentIndex();
    const core::Spreadsheet* sheet = currentSpreadsheet();
    if (!current.isValid() || !sheet)
        return {};
    return sheet->cellFormat(current.row(), current.column());
}

// Shows the format of the current cell alone, even when several cells are selected. An alignment
// other than the three tested here leaves all three buttons off.
void SpreadsheetPanel::updateFormatControls()
{
    const core::CellFormat format = currentCellFormat();
    boldButton_->setChecked(format.bold);
    italicButton_->setChecked(format.italic);
    underlineButton_->setChecked(format.underline);
    strikeButton_->setChecked(format.strikeOut);
    alignLeft_->setChecked(format.alignment == core::CellAlignment::Left);
    alignCenter_->setChecked(format.alignment == core::CellAlignment::Center);
    alignRight_->setChecked(format.alignment == core::CellAlignment::Right);
    // Without this, setCurrentFont would emit currentFontChanged and setFontFamily would write the
    // displayed font into the selected cells. Both blockers last until the end of the method.
    const QSignalBlocker fontBlocker(fontCombo_);
    const QSignalBlocker sizeBlocker(sizeCombo_);
    // An empty family means that the cell has no font of its own, so the application font stands
    // in for display only; nothing is stored.
    fontCombo_->setCurrentFont(format.fontFamily.isEmpty() ? QApplication::font()
                                                           : QFont(format.fontFamily));
    // A size below 1 counts as unset and leaves the box blank. Setting the edit text instead of an
    // index also shows sizes that the list lacks.
    sizeCombo_->setEditText(format.fontPointSize >= 1 ? QString::number(format.fontPointSize)
                                                      : QString());
}

// The route by which the operations in this file change cells. It copies each target cell's
// format, lets the callback alter the copy, and pushes all copies as one command with the given
// label. Fields the callback leaves alone keep each cell's own values, so making a mixed selection
// bold does not level its colours or fonts.
void SpreadsheetPanel::applyFormat(const std::function<void(core::CellFormat&)>& change,
                                   const QString& label)
{
    core::Spreadsheet* sheet = currentSpreadsheet();
    if (!sheet)
        return;
    QModelIndexList indexes = table_->selectionModel()->selectedIndexes();
    // With nothing selected the change falls on the current cell; with no current cell either,
    // nothing is pushed.
    if (indexes.isEmpty()) {
        if (!table_->currentIndex().isValid())
            return;
        indexes.append(table_->currentIndex());
    }
    std::vector<core::CellFormatEntry> entries;
    entries.reserve(std::size_t(indexes.size()));
    for (const QModelIndex& index : indexes) {
        core::CellFormat format = sheet->cellFormat(index.row(), index.column());
        change(format);
        entries.push_back({index.row(), index.column(), std::move(format)});
    }
    push(std::make_unique<core::SetCellFormatsCommand>(sheet, std::move(entries), label));
    // The command changes the sheet, not the table model, so the model is refreshed after the push
    // to show the new formats.
    model_->refresh(workspace_, currentId_);
}

// The current cell decides for the whole selection. If it is plain and another selected cell is
// already bold, on becomes true and both end up bold, rather than each cell being inverted
// separately. The other three toggles work the same way.
void SpreadsheetPanel::toggleBold()
{
    const bool on = !currentCellFormat().bold;
    applyFormat([on](core::CellFormat& format) { format.bold = on; }, tr("Bold"));
}

void SpreadsheetPanel::toggleItalic()
{
    const bool on = !currentCellFormat().italic;
    applyFormat([on](core::CellFormat& format) { format.italic = on; }, tr("Italic"));
}

void SpreadsheetPanel::toggleUnderline()
{
    const bool on = !currentCellFormat().underline;
    applyFormat([on](core::CellFormat& format) { format.underline = on; }, tr("Underline"));
}

void SpreadsheetPanel::toggleStrikeOut()
{
    const bool on = !currentCellFormat().strikeOut;
    applyFormat([on](core::CellFormat& format) { format.strikeOut = on; }, tr("Strikethrough"));
}

void SpreadsheetPanel::setFontFamily(const QString& family)
{
    applyFormat([family](core::CellFormat& format) { format.fontFamily = family; }, tr("Font"));
}

void SpreadsheetPanel::setFontPointSize()
{
    bool ok = false;
    const int size = sizeCombo_->currentText().toInt(&ok, 10);
    // Text that is not a whole decimal number, such as an empty box or "12.5", fails the
    // conversion, while "0" converts but is below 1. In each case the cells stay as they are.
    if (!ok || size < 1)
        return;
    applyFormat([size](core::CellFormat& format) { format.fontPointSize = size; },
                tr("Font size"));
}

// Serves both colour commands; fill selects the background field instead of the text field, along
// with its titles and default.
void SpreadsheetPanel::chooseColor(bool fill)
{
    const core::Spreadsheet* shown = currentSpreadsheet();
    if (!shown)
        return;
    // The id and title are copied because the sheet may be reloaded while the dialog is open,
    // after which the shown pointer must not be used.
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    const core::CellFormat format = currentCellFormat();
    const QString stored = fill ? format.backgroundColor : format.textColor;
    // A cell without a stored colour starts the dialog at yellow for fill and black for text.
    const QColor initial = stored.isEmpty() ? QColor(fill ? Qt::yellow : Qt::black)
                                            : QColor(stored);
    const QColor color = prompts_.color(fill ? tr("Fill Colour") : tr("Text Colour"), initial);
    // An invalid colour means that none was chosen. The sheet is looked up again only after a real
    // choice, and applyFormat then fetches its own pointer.
    if (!color.isValid() || !shownSheetAfterDialog(id, title))
        return;
    const QString name = color.name();
    if (fill)
        applyFormat([name](core::CellFormat& f) { f.backgroundColor = name; }, tr("Fill colour"));
    else
        applyFormat([name](core::CellFormat& f) { f.textColor = name; }, tr("Text colour"));
}

void SpreadsheetPanel::chooseTextColor()
{
    chooseColor(false);
}

void SpreadsheetPanel::chooseFillColor()
{
    chooseColor(true);
}

void SpreadsheetPanel::setCellAlignment(core::CellAlignment alignment)
{
    applyFormat([alignment](core::CellFormat& format) { format.alignment = alignment; },
                tr("Alignment"));
}

void SpreadsheetPanel::setNumberFormat(core::CellNumberFormat numberFormat)
{
    applyFormat([numberFormat](core::CellFormat& format) { format.numberFormat = numberFormat; },
                tr("Number format"));
}

// Shared by the format row's button and the Format menu, so a format added to this table appears
// in both.
void SpreadsheetPanel::addNumberFormats(QMenu* menu)
{
    const std::pair<QString, core::CellNumberFormat> formats[] = {
        {tr("General"), core::CellNumberFormat::General},
        {tr("Number"), core::CellNumberFormat::Number},
        {tr("Currency"), core::CellNumberFormat::Currency},
        {tr("Percent"), core::CellNumberFormat::Percent},
        {tr("Scientific"), core::CellNumberFormat::Scientific},
    };
    // The format is captured by value because the local array is gone by the time an action is
    // triggered.
    for (const auto& [text, format] : formats)
        menu->addAction(text, this, [this, format] { setNumberFormat(format); });
}

// Each cell moves from its own number of places: with a delta of 1, cells at 1 and 3 places go to
// 2 and 4.
void SpreadsheetPanel::adjustDecimals(int delta)
{
    applyFormat(
        [delta](core::CellFormat& format) {
            // A General cell becomes Number whichever way the decimals are moved, before its
            // places are changed.
            if (format.numberFormat == core::CellNumberFormat::General)
                format.numberFormat = core::CellNumberFormat::Number;
            // Held between 0 and 15: decreasing from 0 stays at 0, and increasing from 15 stays at
            // 15.
            format.decimalPlaces = std::clamp(format.decimalPlaces + delta, 0, 15);
        },
        tr("Decimals"));
}

void SpreadsheetPanel::clearFormatting()
{
    // Replacing the whole struct resets every field at once, including any added to CellFormat
    // later. The cell's text is not part of it and stays.
    applyFormat([](core::CellFormat& format) { format = core::CellFormat(); },
                tr("Clear formatting"));
}

// The check marks are a snapshot of the current cell at the time of the call, so the menu should
// be built afresh for each showing, as showCellMenu does. The parent owns the result.
QMenu* SpreadsheetPanel::buildFormatMenu(QWidget* parent)
{
    const core::CellFormat format = currentCellFormat();
    auto* menu = new QMenu(tr("Format"), parent);
    auto addToggle = [&](const QString& text, bool checked, QKeySequence key,
                         void (SpreadsheetPanel::*slot)()) {
        QAction* action = menu->addAction(text, this, slot);
        action->setCheckable(true);
        // This emits toggled but not triggered, and the slot is connected to triggered, so setting
        // the mark does not run the command.
        action->setChecked(checked);
        action->setShortcut(key);
    };
    addToggle(tr("Bold"), format.bold, QKeySequence::Bold, &SpreadsheetPanel::toggleBold);
    addToggle(tr("Italic"), format.italic, QKeySequence::Italic, &SpreadsheetPanel::toggleItalic);
    addToggle(tr("Underline"), format.underline, QKeySequence::Underline,
              &SpreadsheetPanel::toggleUnderline);
    addToggle(tr("Strikethrough"), format.strikeOut, QKeySequence(),
              &SpreadsheetPanel::toggleStrikeOut);
    menu->addSeparator();
    menu->addAction(tr("Text Colour…"), this, &SpreadsheetPanel::chooseTextColor);
    menu->addAction(tr("Fill Colour…"), this, &SpreadsheetPanel::chooseFillColor);
    menu->addSeparator();
    QMenu* alignment = menu->addMenu(tr("Alignment"));
    alignment->addAction(tr("Left"), this,
                         [this] { setCellAlignment(core::CellAlignment::Left); });
    alignment->addAction(tr("Center"), this,
                         [this] { setCellAlignment(core::CellAlignment::Center); });
    alignment->addAction(tr("Right"), this,
                         [this] { setCellAlignment(core::CellAlignment::Right); });
    QMenu* number = menu->addMenu(tr("Number Format"));
    addNumberFormats(number);
    number->addSeparator();
    number->addAction(tr("Increase Decimals"), this, [this] { adjustDecimals(1); });
    number->addAction(tr("Decrease Decimals"), this, [this] { adjustDecimals(-1); });
    menu->addSeparator();
    menu->addAction(tr("Clear Formatting"), this, &SpreadsheetPanel::clearFormatting);
    return menu;
}

} // namespace ks::desktop
