// The spreadsheet panel's CSV/TSV import and export and its codex binding.

#include "desktop/frame/lookupagain.h"
#include "desktop/sheets/spreadsheetpanel.h"

#include "app/storage/assets.h"
#include "app/storage/spreadsheetfile.h"
#include "app/storage/workspace.h"
#include "app/world/delimitedtext.h"
#include "app/world/spreadsheetbinding.h"
#include "core/command.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/spreadsheetcommands.h"

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSaveFile>
#include <QTableView>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <set>

namespace ks::desktop {

// Builds the menu from scratch. Whether an entry is enabled is settled at the time of the call, so
// the menu has to be filled again after the current sheet changes.
void SpreadsheetPanel::fillDataMenu(QMenu* menu)
{
    const bool hasSheet = currentSpreadsheet() != nullptr;
    menu->clear();
    // The imports stay enabled without a sheet because they create one.
    menu->addAction(tr("Import CSV…"), this, [this] { importDelimited(u','); });
    menu->addAction(tr("Import TSV…"), this, [this] { importDelimited(u'\t'); });
    menu->addSeparator();
    menu->addAction(tr("Export CSV…"), this, [this] { exportDelimited(u','); })
        ->setEnabled(hasSheet);
    menu->addAction(tr("Export TSV…"), this, [this] { exportDelimited(u'\t'); })
        ->setEnabled(hasSheet);
    menu->addSeparator();
    menu->addAction(tr("Sort Rows…"), this, &SpreadsheetPanel::sortRows)->setEnabled(hasSheet);
}

void SpreadsheetPanel::fillCodexMenu(QMenu* menu)
{
    const core::Spreadsheet* sheet = currentSpreadsheet();
    menu->clear();
    // An empty list of rows stands for the whole sheet.
    menu->addAction(tr("Save All Rows to Codex"), this, [this] { saveRowsToCodex({}); })
        ->setEnabled(sheet != nullptr);
    menu->addAction(tr("Save Selected Rows to Codex"), this,
                    [this] { saveRowsToCodex(selectedDataRows()); })
        ->setEnabled(sheet != nullptr);
    menu->addSeparator();
    // Only a linked sheet has a category to read from. refreshFromCodex tests the link itself as
    // well, for calls that don't come from this menu.
    menu->addAction(tr("Refresh from Codex"), this, &SpreadsheetPanel::refreshFromCodex)
        ->setEnabled(sheet != nullptr && !sheet->linkedCategoryId().isNull());
    menu->addAction(tr("Bind to Category…"), this, &SpreadsheetPanel::bindToCategory)
        ->setEnabled(sheet != nullptr);
}

std::vector<int> SpreadsheetPanel::selectedDataRows() const
{
    // The set lists each row once and in ascending order. With A2, B3 and C3 selected the result
    // is {1, 2}; row 0 holds the headers and is left out.
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) {
        if (index.row() >= 1)
            rows.insert(index.row());
    }
    return {rows.begin(), rows.end()};
}

// Lets the user choose a category and returns a null id when there is none, the choice is
// cancelled or the category vanished meanwhile. It uses the workspace without a test, so callers
// make sure of one first.
core::ContentId SpreadsheetPanel::pickCategory(const QString& title, const QString& label)
{
    const core::Taxonomy& taxonomy = workspace_->project()->taxonomy();
    std::vector<core::ContentId> ids;
    QStringList names;
    for (const core::ContentId& id : taxonomy.ids()) {
        // Ids and names are appended together, so one index fits both lists.
        if (const core::Category* category = taxonomy.find(id)) {
            ids.push_back(id);
            names.append(category->name());
        }
    }
    if (ids.empty()) {
        prompts_.inform(title, tr("Create a category in the Codex first."));
        return {};
    }
    // The answer is a position in the labels shown, so the labels must keep the order and number
    // of the names.
    const auto chosen = prompts_.item(title, label, app::disambiguateLabels(names));
    if (!chosen || *chosen < 0 || std::size_t(*chosen) >= ids.size())
        return {};
    const core::ContentId id = ids[std::size_t(*chosen)];
    // The taxonomy is fetched again rather than used through the reference above, because the
    // project may have been closed or replaced while the dialog was open.
    const bool there = workspace_ && workspace_->project()->taxonomy().find(id);
    if (!stillThereAfterDialog(there, names.at(*chosen), statusOf(this)))
        return {};
    return id;
}

void SpreadsheetPanel::createTableFromCategory()
{
    if (!workspace_)
        return;
    const core::ContentId categoryId = pickCategory(
        tr("Spreadsheet from Entities"), tr("Build a table from entities of category:"));
    if (categoryId.isNull())
        return;
    const app::EntityTable table = app::spreadsheetFromEntities(
        *workspace_->project(), categoryId, &workspace_->libraries());
    const core::Category* category = workspace_->project()->taxonomy().find(categoryId);
    // The title falls back to a general one when the project's own taxonomy doesn't hold the
    // category.
    const QString title = category ? tr("%1 table").arg(category->name()) : tr("Entities");
    auto sheet = std::make_unique<core::Spreadsheet>(core::ContentId::generate(), title);
    // The link lets refreshFromCodex and saveRowsToCodex work on this sheet later without asking
    // for a category.
    sheet->setLinkedCategoryId(categoryId.uuid());
    // The sheet gets at least 26 columns, A to Z, and 100 rows. The extra row is for the headers:
    // 120 entities make 121 rows, while 40 still make 100.
    sheet->setColumnCount(std::max<std::uint32_t>(26, std::uint32_t(table.headers.size())));
    sheet->setRowCount(std::max<std::uint32_t>(100, std::uint32_t(table.rows.size() + 1)));
    core::CellFormat bold;
    bold.bold = true;
    for (std::size_t column = 0; column < table.headers.size(); ++column) {
        sheet->setCellText(0, int(column), table.headers[column]);
        sheet->setCellFormat(0, int(column), bold);
    }
    // Row 0 holds the headers, so table row 0 goes to sheet row 1.
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        for (std::size_t column = 0; column < table.rows[row].size(); ++column)
            sheet->setCellText(int(row + 1), int(column), table.rows[row][column]);
    }
    addSheet(std::move(sheet));
}

void SpreadsheetPanel::bindToCategory()
{
    const core::Spreadsheet* shown = currentSpreadsheet();
    if (!shown)
        return;
    // Kept by value for finding the sheet again, since the pointer may be stale after the category
    // dialog.
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    const core::ContentId categoryId =
        pickCategory(tr("Bind to Category"), tr("Make this a data table for:"));
    if (categoryId.isNull())
        return;
    core::Spreadsheet* sheet =
        findAfterDialog<core::Spreadsheet>(workspace_, id, title, statusOf(this));
    if (!sheet)
        return;
    push(std::make_unique<core::SetSpreadsheetLinkedCategoryCommand>(sheet, categoryId.uuid()));
}

void SpreadsheetPanel::refreshFromCodex()
{
    core::Spreadsheet* sheet = currentSpreadsheet();
    if (!sheet)
        return;
    if (sheet->linkedCategoryId().isNull()) {
        prompts_.inform(tr("Refresh from Codex"),
                        tr("This sheet isn't linked to a category. Use “From Entities…” or "
                           "“Bind to Category…” first."));
        return;
    }
    const app::EntityTable table = app::spreadsheetFromEntities(
        *workspace_->project(), core::ContentId(sheet->linkedCategoryId()),
        &workspace_->libraries());
    // The new cells come from the table alone; no text is carried over from the sheet's present
    // cells. The formats are passed on unchanged below.
    std::vector<core::SpreadsheetCell> cells;
    for (std::size_t column = 0; column < table.headers.size(); ++column)
        cells.push_back({0, int(column), table.headers[column]});
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        for (std::size_t column = 0; column < table.rows[row].size(); ++column) {
            // Empty values get no entry in the list.
            if (!table.rows[row][column].isEmpty())
                cells.push_back({int(row + 1), int(column), table.rows[row][column]});
        }
    }
    // The grid grows when needed but never shrinks: a sheet of 100 rows becomes 151 for 150
    // entities and stays at 100 for 20.
    const auto columns = std::max<std::size_t>(sheet->columnCount(), table.headers.size());
    const auto rows = std::max<std::size_t>(sheet->rowCount(), table.rows.size() + 1);
    push(std::make_unique<core::SetSpreadsheetGridCommand>(sheet, int(rows), int(columns),
                                                           std::move(cells), sheet->formats()));
    // Shows the sheet again after the push, so that the view matches the new grid.
    showCurrentSpreadsheet();
}

// Rows are sheet row numbers as selectedDataRows gives them. A linked sheet is saved to its
// category at once; otherwise the user picks a category, which applies to this save and doesn't
// link the sheet.
void SpreadsheetPanel::saveRowsToCodex(const std::vector<int>& rows)
{
    core::Spreadsheet* sheet = currentSpreadsheet();
    if (!sheet)
        return;
    core::ContentId categoryId(sheet->linkedCategoryId());
    if (categoryId.isNull()) {
        // Only this branch opens a dialog, so only here does the sheet have to be looked up again
        // before it is used.
        const core::ContentId id = sheet->id();
        const QString title = sheet->title();
        categoryId =
            pickCategory(tr("Save to Codex"), tr("Create or update entities in category:"));
        if (categoryId.isNull())
            return;
        // The rows were chosen on the sheet as it was shown; a reload meanwhile dropped that
        // selection.
        sheet = rows.empty()
                    ? findAfterDialog<core::Spreadsheet>(workspace_, id, title, statusOf(this))
                    : shownSheetAfterDialog(id, title);
        if (!sheet)
            return;
    }
    std::unique_ptr<core::Command> command = app::saveRowsToEntities(
        *workspace_->project(), *sheet, categoryId, rows, &workspace_->libraries());
    // Null means that there was nothing to save, so nothing reaches the undo stack and no signal
    // is sent.
    if (!command) {
        prompts_.inform(tr("Save to Codex"), tr("No rows with a name to save."));
        return;
    }
    push(std::move(command));
    // Sent after the push, so that receivers who read the project find the saved entities.
    Q_EMIT codexChanged();
}

// Asks for a file, then reads and parses it on a worker thread. The finished result is picked up
// by takeImport, which alone adds the sheet to the project.
void SpreadsheetPanel::importDelimited(QChar separator)
{
    if (!workspace_)
        return;
    const QString path =
        prompts_.openFile(tr("Import Data"), tr("Data files (*.csv *.tsv *.txt);;All files (*)"));
    if (path.isEmpty() || !workspace_)
        return;
    const QString name = QFileInfo(path).fileName();
    // The watcher, importName_ and importSession_ describe a single import. Starting a second one
    // would overwrite them while the first still needs them.
    if (importWatcher_->isRunning()) {
        prompts_.inform(tr("Import Data"),
                        tr("%1 was not imported: %2 is still being imported. Import it again "
                           "once that is done.")
                            .arg(name, importName_));
        return;
    }
    // The texts are made here: the worker only fills them in.
    const QString title = QFileInfo(path).completeBaseName();
    const QString unreadable = tr("Could not read the file.");
    const QString needs = tr("the file holds %1 rows and %2 columns.");
    const QString notImported = tr("%1 was not imported. %2");
    // Both are set before the worker starts: takeImport uses the name in its messages and the
    // session to notice a change of project.
    importName_ = name;
    importSession_ = session_;
    Q_EMIT statusMessage(tr("Importing %1…").arg(name));
    // The lambda works on copies of the local values and touches no member of the panel, which
    // belongs to the user interface thread.
    importWatcher_->setFuture(QtConcurrent::run([=]() -> std::shared_ptr<ImportedSheet> {
        // Carries either a sheet or a problem text. takeImport recognises a failure by the missing
        // sheet.
        auto imported = std::make_shared<ImportedSheet>();
        // Read as bytes: text mode drops every carriage return, which ends a record in a
        // file with old Mac line endings and belongs to the cell when it stands inside
        // quotes.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            imported->problem = unreadable;
            return imported;
        }
        core::SpreadsheetGrid grid = app::parseDelimitedText(file.readAll(), separator);
        // A sheet beyond the limits would lose its far cells at the next opening, and one
        // whose file would be too large would keep the project from opening at all: neither
        // is made.
        if (const auto problem =
                app::spreadsheetSizeProblem(grid.rowCount, grid.columnCount, needs)) {
            imported->problem = notImported.arg(name, *problem);
            return imported;
        }
        auto sheet = std::make_unique<core::Spreadsheet>(core::ContentId::generate(), title);
        // Small files are filled up to the usual minimum: 3 columns and 10 rows give a sheet of 26
        // by 100.
        sheet->setColumnCount(std::max<std::uint32_t>(26, grid.columnCount));
        sheet->setRowCount(std::max<std::uint32_t>(100, grid.rowCount));
        sheet->setCells(std::move(grid.cells));
        if (const auto problem = app::spreadsheetFileProblem(*sheet)) {
            imported->problem = notImported.arg(name, *problem);
            return imported;
        }
        imported->sheet = std::move(sheet);
        return imported;
    }));
}

// Meant to run once the worker is done; result() would otherwise block the user interface until
// then.
void SpreadsheetPanel::takeImport()
{
    const std::shared_ptr<ImportedSheet> imported = importWatcher_->result();
    // The file was chosen for the project open at that time. After a change of session the sheet
    // is dropped instead of landing in another project.
    if (!workspace_ || importSession_ != session_) {
        Q_EMIT statusMessage(
            tr("%1 was not imported: another project was opened meanwhile.").arg(importName_));
        return;
    }
    if (!imported || !imported->sheet) {
        prompts_.warn(tr("Import Data"), imported ? imported->problem : QString());
        // Clears the "Importing" message, since the warning has already told the outcome.
        Q_EMIT statusMessage(QString());
        return;
    }
    // Moves the sheet out of the shared result, so a result can be added only once.
    addSheet(std::move(imported->sheet));
    Q_EMIT statusMessage(tr("Imported %1.").arg(importName_));
}

void SpreadsheetPanel::exportDelimited(QChar separator)
{
    const core::Spreadsheet* shown = currentSpreadsheet();
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    // The menu entry decides the separator and with it the suggested ending. An ending typed by
    // the user doesn't change the separator.
    const QString suggested =
        title + (separator == u'\t' ? QStringLiteral(".tsv") : QStringLiteral(".csv"));
    const QString path = prompts_.saveFile(tr("Export Data"), suggested,
                                           tr("Data files (*.csv *.tsv);;All files (*)"));
    if (path.isEmpty())
        return;
    // Written as the sheet is now, when it is still there.
    const core::Spreadsheet* sheet =
        findAfterDialog<core::Spreadsheet>(workspace_, id, title, statusOf(this));
    if (!sheet)
        return;
    const auto text = app::writeDelimitedText(*sheet, separator);
    // Without a text the error holds the message to show. This comes before the file is opened, so
    // an existing file stays as it is.
    if (!text) {
        prompts_.warn(tr("Export Data"), text.error());
        return;
    }
    QSaveFile file(path);
    // Text mode writes each line feed as the platform's own line ending.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        prompts_.warn(tr("Export Data"), tr("Could not write the file."));
        return;
    }
    const QByteArray bytes = text->toUtf8();
    // A short write skips the commit, and QSaveFile then discards its temporary file, so a file
    // already at that path keeps its content.
    if (file.write(bytes) != bytes.size() || !file.commit())
        prompts_.warn(tr("Export Data"), tr("Could not write the file."));
}

} // namespace ks::desktop
