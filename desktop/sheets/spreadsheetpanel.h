#pragma once
// The spreadsheet dock panel: a sheet chooser, a grid over app::SpreadsheetModel, a name box
// and a formula bar with reference picking, the format row, grid operations, CSV/TSV and the
// codex binding. Every change to a sheet is a command on the workspace's undo stack; the
// panel keeps no copy of sheet data.

#include "core/cellformat.h"
#include "core/id.h"
#include "core/spreadsheet.h"

#include <QColor>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QEvent;
class QPoint;
class QVBoxLayout;
class QFontComboBox;
class QLineEdit;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;

namespace ks::core {
class Command;
}

namespace ks::app {
class SpreadsheetModel;
class Workspace;
} // namespace ks::app

namespace ks::desktop {

class SpreadsheetPanel : public QWidget
{
    Q_OBJECT

public:
    // The questions the panel asks the user. The defaults open the standard modal dialogs;
    // tests replace them so that no dialog blocks.
    struct SortChoice
    {
        int column = 0;
        bool ascending = true;
        bool headerKept = false;
    };
    struct Prompts
    {
        // Null when cancelled.
        std::function<std::optional<QString>(const QString& title, const QString& label,
                                             const QString& text)>
            text;
        // Index of the chosen item, null when cancelled.
        std::function<std::optional<int>(const QString& title, const QString& label,
                                          const QStringList& items)>
            item;
        std::function<bool(const QString& title, const QString& text)> confirm;
        std::function<void(const QString& title, const QString& text)> inform;
        std::function<void(const QString& title, const QString& text)> warn;
        // Invalid when cancelled.
        std::function<QColor(const QString& title, const QColor& initial)> color;
        // Empty when cancelled.
        std::function<QString(const QString& caption, const QString& filter)> openFile;
        std::function<QString(const QString& caption, const QString& suggested,
                              const QString& filter)>
            saveFile;
        // Column labels for "Sort by column:"; null when cancelled.
        std::function<std::optional<SortChoice>(const QStringList& columns, bool headerKept)>
            sort;
    };

    explicit SpreadsheetPanel(QWidget* parent = nullptr);
    ~SpreadsheetPanel() override;

    void setPrompts(Prompts prompts);

    // The open workspace (not owned; null when none). Shows the first sheet in id order.
    void setSession(app::Workspace* workspace);
    // Rebuilds the list and the grid from the project, keeping the current sheet when it
    // still exists.
    void refresh();
    // Shows the sheet when it is one of the project's spreadsheets.
    void selectSpreadsheet(const core::ContentId& id);
    // Writes text typed into the formula bar and not confirmed yet.
    void commitEdits();

    core::ContentId currentSpreadsheetId() const { return currentId_; }
    core::Spreadsheet* currentSpreadsheet() const;

    // Sheet operations.
    void createSpreadsheet();
    void renameSpreadsheet();
    void deleteSpreadsheet();

    // Format operations: each changes every selected cell (or the current one) in one step.
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleStrikeOut();
    void setFontFamily(const QString& family);
    void setFontPointSize();
    void chooseTextColor();
    void chooseFillColor();
    void setCellAlignment(core::CellAlignment alignment);
    void setNumberFormat(core::CellNumberFormat format);
    // One entry a number format, each setting it on the selected cells.
    void addNumberFormats(QMenu* menu);
    void adjustDecimals(int delta);
    void clearFormatting();
    // The "Format" submenu, marked from the current cell's format.
    QMenu* buildFormatMenu(QWidget* parent);

    // Grid operations.
    void copySelection();
    void cutSelection();
    void paste();
    void clearSelectedCells();
    void insertRowAbove();
    void insertRowBelow();
    void insertColumnLeft();
    void insertColumnRight();
    void deleteRows();
    void deleteColumns();
    void sortRows();
    void commitSizes();

    // Files and the codex.
    void importDelimited(QChar separator);
    void exportDelimited(QChar separator);
    void createTableFromCategory();
    void bindToCategory();
    void refreshFromCodex();
    void saveRowsToCodex(const std::vector<int>& rows);
    // Distinct rows of 1 or more among the selected cells, ascending.
    std::vector<int> selectedDataRows() const;

    // Parts of the widget tree the main window and tests reach.
    QTableView* tableView() const { return table_; }
    QComboBox* sheetChooser() const { return chooser_; }
    QLineEdit* nameBox() const { return nameBox_; }
    QLineEdit* formulaBar() const { return formulaBar_; }
    QComboBox* fontSizeCombo() const { return sizeCombo_; }
    QStackedWidget* pageStack() const { return pages_; }
    QToolButton* boldButton() const { return boldButton_; }
    QToolButton* alignLeftButton() const { return alignLeft_; }
    QToolButton* alignCenterButton() const { return alignCenter_; }
    QToolButton* alignRightButton() const { return alignRight_; }
    app::SpreadsheetModel* model() const { return model_; }

Q_SIGNALS:
    // Rows were written into entities: the codex views should refresh.
    void codexChanged();
    // A result for the status bar: an answer that was not applied because its sheet or
    // category was deleted while the dialog was open.
    void statusMessage(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSheetRow(QVBoxLayout* layout);
    void buildFormatRow(QVBoxLayout* layout);
    void buildFormulaRow(QVBoxLayout* layout);
    void installShortcuts();

    void reloadSheetList();
    // While a formula is typed, clicks on the grid pick references and leave the focus in
    // the formula bar.
    void setGridPicking(bool picking);
    // The sheet an answer about cells (a selection, a format) was about, looked up again
    // when its dialog closed: null, and the writer told, when it is gone or no longer shown,
    // since a reload meanwhile drops the selection the answer was about.
    core::Spreadsheet* shownSheetAfterDialog(const core::ContentId& id, const QString& title);
    void showCurrentSpreadsheet();
    void syncCellEditors();
    void commitFormulaBar();
    // Escape in the formula bar: puts the cell's text back and ends picking references.
    void cancelFormulaBar();
    void jumpToReference();
    void updatePickingFocus();
    void updateFormulaReference(int row1, int column1, int row2, int column2);
    void updateFormatControls();
    core::CellFormat currentCellFormat() const;
    void applyFormat(const std::function<void(core::CellFormat&)>& change, const QString& label);
    void chooseColor(bool fill);

    void push(std::unique_ptr<core::Command> command);
    void pushCells(core::Spreadsheet* sheet, const std::map<core::CellPosition, QString>& cells,
                   int rowCount, int columnCount);
    void pushGrid(core::Spreadsheet* sheet, const core::SpreadsheetGrid& grid);
    void insertAt(bool row, int position);
    void removeSelected(bool rows);
    void showCellMenu(const QPoint& position);
    void applyStoredSizes();
    // The menus of the "Codex ▾" and "Data ▾" buttons, filled as they open.
    void fillDataMenu(QMenu* menu);
    void fillCodexMenu(QMenu* menu);
    core::ContentId pickCategory(const QString& title, const QString& label);
    void addSheet(std::unique_ptr<core::Spreadsheet> sheet);
    // A CSV or TSV file read, parsed and checked on a worker (a file of tens of megabytes
    // takes seconds); the sheet is added once it is in, to the project it was asked for.
    struct ImportedSheet
    {
        std::unique_ptr<core::Spreadsheet> sheet;
        QString problem; // why it was not made; empty when it was
    };
    void takeImport();

    app::Workspace* workspace_ = nullptr;
    app::SpreadsheetModel* model_ = nullptr;
    QComboBox* chooser_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QLineEdit* formulaBar_ = nullptr;
    int pickAnchorRow_ = -1;
    int pickAnchorColumn_ = -1;
    int pickInsertAt_ = -1;
    int pickInsertedLength_ = 0;
    QToolButton* boldButton_ = nullptr;
    QToolButton* italicButton_ = nullptr;
    QToolButton* underlineButton_ = nullptr;
    QToolButton* strikeButton_ = nullptr;
    QToolButton* alignLeft_ = nullptr;
    QToolButton* alignCenter_ = nullptr;
    QToolButton* alignRight_ = nullptr;
    QFontComboBox* fontCombo_ = nullptr;
    QComboBox* sizeCombo_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QTimer* sizesTimer_ = nullptr;
    bool applyingSizes_ = false;
    core::ContentId currentId_;
    Prompts prompts_;
    QFutureWatcher<std::shared_ptr<ImportedSheet>>* importWatcher_ = nullptr;
    QString importName_;
    // Bumped by every new session: an import asked for in another one is not added.
    int session_ = 0;
    int importSession_ = 0;
};

} // namespace ks::desktop
