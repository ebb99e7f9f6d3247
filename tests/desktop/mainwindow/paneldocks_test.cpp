// Panels where the writer meets them: inside the real window, in their docks, at the window
// sizes writers use, driven with clicks and keys. A panel that passes alone can still fail in
// its dock (the scroll area around it takes focus, the dock is narrower than the panel).

#include "windowscenario.h"
#include "support/outsiderace.h"

#include "app/storage/filerecord.h"
#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/calendar.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/taxonomy.h"
#include "core/undostack.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/codex/randomtablespanel.h"
#include "desktop/codex/statblockspanel.h"
#include "desktop/frame/icons.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/versionhistorydialog.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/maps/mappanel.h"
#include "desktop/maps/mapview.h"
#include "desktop/sheets/spreadsheetpanel.h"
#include "support/iconbuttons.h"
#include "support/qtprinters.h"

#include <QDockWidget>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

using test::childWithToolTip;
using test::chooseInNextMenu;

class PanelDocksTest : public test::WindowScenario
{
protected:
    const Panels& panels() const { return window().panels(); }

    // Another program edits the project file; the window reloads it silently.
    // By default the other program renames the calendar's era, which is taken in as it is.
    void anotherProgramSavesTheProject(const std::function<void(app::Workspace&)>& change = {})
    {
        auto other = app::Workspace::openWithLayout(
            projectFile(), {folder().filePath(u"other/copies"_s),
                            folder().filePath(u"other/backups"_s), u"20260101-000000000"_s});
        ASSERT_TRUE(other.has_value());
        if (change)
            change(**other);
        else
            (*other)->project()->calendar().setEraName(u"of the Guild"_s);
        (*other)->markModified();
        ASSERT_EQ((*other)->save(), std::nullopt);
        window().externalChanges().checkExternalChanges();
        ASSERT_TRUE(settleOpening());
        ASSERT_EQ(window().statusBar()->currentMessage(), u"Updated with external changes."_s);
    }
};

// Typing a formula and clicking cells writes their references, in the dock: the scroll area
// the dock wraps the panel in took the click's focus before, which ended the pick, moved the
// current cell and threw the formula away.
TEST_F(PanelDocksTest, ClickingCellsWhileTypingAFormulaPicksReferences)
{
    SpreadsheetPanel* sheets = panels().spreadsheet;
    raiseDock(u"Spreadsheet"_s);
    QTableView* table = sheets->tableView();
    const auto cell = [table](int row, int column) {
        return table->visualRect(table->model()->index(row, column)).center();
    };
    const int row = 4;
    click(table->viewport(), cell(row, 0));
    ASSERT_EQ(table->currentIndex().row(), row);
    QLineEdit* bar = sheets->formulaBar();
    click(bar);
    ASSERT_TRUE(bar->hasFocus());
    bar->selectAll();
    type(u"=A1+"_s);
    click(table->viewport(), cell(0, 2));
    EXPECT_EQ(bar->text(), u"=A1+C1"_s);
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_EQ(table->currentIndex().row(), row);
    EXPECT_EQ(table->currentIndex().column(), 0);

    // A drag from the anchor makes a range.
    type(u"+"_s);
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, cell(1, 1));
    QMouseEvent move(QEvent::MouseMove, QPointF(cell(2, 2)),
                     table->viewport()->mapToGlobal(QPointF(cell(2, 2))), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(table->viewport(), &move);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cell(2, 2));
    EXPECT_EQ(bar->text(), u"=A1+C1+B2:C3"_s);
    EXPECT_TRUE(bar->hasFocus());

    pressEnter();
    const auto* sheet = project().findAs<core::Spreadsheet>(sheets->currentSpreadsheetId());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->cellText(row, 0), u"=A1+C1+B2:C3"_s);
    // Enter hands the focus back to the grid itself, and clicks select cells again.
    EXPECT_TRUE(table->hasFocus());
    click(table->viewport(), cell(3, 3));
    EXPECT_EQ(table->currentIndex().row(), 3);
    EXPECT_EQ(bar->text(), sheet->cellText(3, 3));
}

// The button rows of Random Tables and Stat Blocks show the program's own pictures, which
// every machine draws; they were emoji that a machine without an emoji font shows as empty
// boxes, the roll button among them. The roll button rolls.
TEST_F(PanelDocksTest, RandomTablesAndStatBlocksShowTheirButtonsOnEveryMachine)
{
    raiseDock(u"Random Tables"_s);
    RandomTablesPanel* tables = panels().randomTables;
    test::expectIconButtons(*tables, {{ui::Add, "New Table…"},
                                      {ui::Add, "Add Outcome"},
                                      {ui::Delete, "Remove Outcome"},
                                      {ui::Dice, "Roll on this table"}});
    ASSERT_GT(tables->list()->count(), 0);
    clickRow(tables->list(), tables->list()->model()->index(0, 0));
    ASSERT_NE(tables->currentTable(), nullptr);
    tables->resultLabel()->clear();
    click(test::childWithToolTip<QToolButton>(tables, u"Roll on this table"_s));
    EXPECT_FALSE(tables->resultLabel()->text().isEmpty());

    raiseDock(u"Stat Blocks"_s);
    test::expectIconButtons(*panels().statBlocks, {{ui::Add, "New Stat Block…"},
                                                   {ui::Add, "Add Stat"},
                                                   {ui::Delete, "Remove Stat"},
                                                   {ui::Add, "Add Action"},
                                                   {ui::Delete, "Remove Action"}});
}

// Spreadsheet ▸ Data ▸ Import reads the file's bytes as they are: carriage returns end
// records and stay inside quoted cells, as in every other reader of delimited text.
TEST_F(PanelDocksTest, ImportedDelimitedTextKeepsItsCarriageReturns)
{
    SpreadsheetPanel* sheets = panels().spreadsheet;
    raiseDock(u"Spreadsheet"_s);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString menuEntry;
        std::vector<core::SpreadsheetCell> cells;
    };
    const Case cases[] = {
        {"old Mac line endings", "Name,Town\r\"Ada\",Evermere\rBram,\"Low\rQuay\"\r",
         SpreadsheetPanel::tr("Import CSV…"),
         {{0, 0, u"Name"_s}, {0, 1, u"Town"_s}, {1, 0, u"Ada"_s}, {1, 1, u"Evermere"_s},
          {2, 0, u"Bram"_s}, {2, 1, u"Low\rQuay"_s}}},
        {"Windows line endings", "Name\tNote\r\nAda\t\"one\r\ntwo\"\r\n",
         SpreadsheetPanel::tr("Import TSV…"),
         {{0, 0, u"Name"_s}, {0, 1, u"Note"_s}, {1, 0, u"Ada"_s}, {1, 1, u"one\r\ntwo"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        ASSERT_TRUE(folder().write(name + u".txt"_s, c.bytes));
        SpreadsheetPanel::Prompts prompts;
        prompts.openFile = [&](const QString&, const QString&) {
            return folder().filePath(name + u".txt"_s);
        };
        sheets->setPrompts(prompts);
        const core::ContentId before = sheets->currentSpreadsheetId();
        chooseInNextMenu(c.menuEntry);
        click(childWithToolTip<QPushButton>(sheets, SpreadsheetPanel::tr("Import or export CSV / TSV files")));
        // The file is read beside the window; the sheet comes once it is in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheets->currentSpreadsheetId() != before; }));
        const auto* sheet = project().findAs<core::Spreadsheet>(sheets->currentSpreadsheetId());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), name);
        EXPECT_EQ(sheet->cells(), c.cells);
    }
}

// Spreadsheet ▸ Data ▸ Import refuses, naming the limit, a file the sheet could not keep: more
// columns or rows than a sheet holds (it would lose the far cells at the next opening), or a
// sheet whose file would be too large to open again (which would keep the whole project
// shut). Nothing is added. The last is met with a lowered limit, so the file stays small.
TEST_F(PanelDocksTest, ImportRefusesWhatASheetCouldNotKeep)
{
    SpreadsheetPanel* sheets = panels().spreadsheet;
    raiseDock(u"Spreadsheet"_s);
    // Rows of empty fields: a row more than a sheet holds, with no cell to keep in memory.
    const QByteArray tall = QByteArray(",\n").repeated(1048577);
    QByteArray large;
    for (int row = 0; row < 3000; ++row)
        large += "row " + QByteArray::number(row) + ",a,b,c\n";
    struct Case
    {
        const char* name;
        QByteArray bytes;
        qint64 readLimit;
        QString warning; // its start
    };
    const Case cases[] = {
        {"wide.csv", QByteArray("a,").repeated(16384) + "z\n",
         app::ProjectFileRecord::kMaxReadSize,
         u"wide.csv was not imported. A spreadsheet holds at most 1048576 rows and 16384 "
         u"columns; the file holds 1 rows and 16385 columns."_s},
        {"tall.csv", tall, app::ProjectFileRecord::kMaxReadSize,
         u"tall.csv was not imported. A spreadsheet holds at most 1048576 rows and 16384 "
         u"columns; the file holds 1048577 rows and 2 columns."_s},
        {"large.csv", large, 64 * 1024,
         u"large.csv was not imported. The spreadsheet would take a file of "_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::ProjectFileRecord::ScopedReadLimit limit(c.readLimit);
        const QString name = QString::fromUtf8(c.name);
        ASSERT_TRUE(folder().write(name, c.bytes));
        QStringList warnings;
        SpreadsheetPanel::Prompts prompts;
        prompts.openFile = [&](const QString&, const QString&) {
            return folder().filePath(name);
        };
        prompts.warn = [&](const QString& title, const QString& text) {
            warnings << title + u": "_s + text;
        };
        sheets->setPrompts(prompts);
        const std::size_t objects = project().objects().size();
        const int steps = window().workspace().undoStack().count();
        chooseInNextMenu(SpreadsheetPanel::tr("Import CSV…"));
        click(childWithToolTip<QPushButton>(
            sheets, SpreadsheetPanel::tr("Import or export CSV / TSV files")));
        // The file is read beside the window; the warning comes once it is read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !warnings.isEmpty(); }, 30000));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.front().startsWith(u"Import Data: "_s + c.warning))
            << warnings.front().toStdString();
        EXPECT_EQ(project().objects().size(), objects);
        EXPECT_EQ(window().workspace().undoStack().count(), steps);
    }
}

// A large file is read, parsed and checked beside the window: the window says it is being
// imported, stays free meanwhile, and the sheet then holds every cell of the file. (How long
// the window waits at most is measured by the desktop benchmark.)
TEST_F(PanelDocksTest, ImportRunsBesideTheWindowAndKeepsEveryCell)
{
    SpreadsheetPanel* sheets = panels().spreadsheet;
    raiseDock(u"Spreadsheet"_s);
    QByteArray bytes;
    constexpr int rows = 20'000;
    for (int row = 0; row < rows; ++row)
        bytes += "name " + QByteArray::number(row) + ",town " + QByteArray::number(row % 97)
                 + ",\"a, b\"\n";
    ASSERT_TRUE(folder().write(u"people.csv"_s, bytes));
    SpreadsheetPanel::Prompts prompts;
    prompts.openFile = [&](const QString&, const QString&) {
        return folder().filePath(u"people.csv"_s);
    };
    sheets->setPrompts(prompts);
    QSignalSpy status(sheets, &SpreadsheetPanel::statusMessage);
    const core::ContentId before = sheets->currentSpreadsheetId();
    chooseInNextMenu(SpreadsheetPanel::tr("Import CSV…"));
    click(childWithToolTip<QPushButton>(
        sheets, SpreadsheetPanel::tr("Import or export CSV / TSV files")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheets->currentSpreadsheetId() != before; }, 30000));
    ASSERT_GE(status.size(), 2);
    EXPECT_EQ(status.front().front().toString(), u"Importing people.csv…"_s);
    EXPECT_EQ(status.back().front().toString(), u"Imported people.csv."_s);
    const auto* sheet = project().findAs<core::Spreadsheet>(sheets->currentSpreadsheetId());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), u"people"_s);
    ASSERT_EQ(sheet->cells().size(), std::size_t(3 * rows));
    EXPECT_EQ(sheet->cells().back(),
              (core::SpreadsheetCell{rows - 1, 2, u"a, b"_s}));
    EXPECT_EQ(sheet->cells()[3 * 1234 + 1], (core::SpreadsheetCell{1234, 1, u"town 70"_s}));
}

// The comparison shows what the writer reads: a paragraph added in the editor is one line
// added, with none of the markup of the stored rich text.
TEST_F(PanelDocksTest, VersionHistoryComparesTheVisibleText)
{
    openDocument(u"Chapter One"_s);
    core::Document* chapter = documentTitled(u"Chapter One"_s);
    ASSERT_NE(chapter, nullptr);
    // A snapshot of the body as the editor stores it.
    editor().commitToDocument();
    chapter->setVersions({{u"First draft"_s, chapter->body(), QDateTime::currentDateTimeUtc()}});
    typeIntoEditor({});
    pressEnter();
    type(u"The river kept its secret."_s);

    QString summary;
    QString diff;
    answerDialog([&](QDialog& dialog) {
        auto& history = dynamic_cast<VersionHistoryDialog&>(dialog);
        summary = history.summaryLabel()->text();
        diff = history.diffPane()->toPlainText();
        return int(QDialog::Accepted);
    });
    trigger(u"doc.versionHistory"_s);
    EXPECT_EQ(summary, u"1 line(s) added, 0 removed since this snapshot."_s) << diff.toStdString();
    EXPECT_TRUE(diff.contains(u"+ The river kept its secret."_s)) << diff.toStdString();
    EXPECT_FALSE(diff.contains(u"DOCTYPE"_s));
    EXPECT_FALSE(diff.contains(u"font-family"_s));
}

// The spreadsheet's menu buttons open their menus on the press, below the button: a menu
// opened once the button is up, under the pointer, is closed again at once on an X11 desktop
// whose window manager focuses what the pointer is over.
TEST_F(PanelDocksTest, TheSpreadsheetMenusOpenWhileTheButtonIsHeld)
{
    raiseDock(u"Spreadsheet"_s);
    auto* sheets = panels().spreadsheet;
    for (const QString& toolTip :
         {SpreadsheetPanel::tr("Save rows to entities, refresh from entities, or bind to a category"),
          SpreadsheetPanel::tr("Import or export CSV / TSV files")}) {
        SCOPED_TRACE(toolTip.toStdString());
        auto* button = childWithToolTip<QPushButton>(sheets, toolTip);
        ASSERT_NE(button, nullptr);
        const QPoint pointer = button->mapToGlobal(button->rect().center());
        bool shownWhileHeld = false;
        std::optional<QRect> menuArea;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            shownWhileHeld = button->isDown();
            menuArea = menu->geometry();
            menu->close();
        });
        poll.start();
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        for (int waited = 0; !menuArea && waited < 1000; waited += 10)
            QTest::qWait(10);
        poll.stop();
        ASSERT_TRUE(menuArea.has_value()) << "no menu opened";
        EXPECT_TRUE(shownWhileHeld);
        EXPECT_FALSE(menuArea->contains(pointer));
        ASSERT_NE(button->menu(), nullptr);
        EXPECT_GE(button->menu()->actions().size(), 4);
    }
}

// A click on a drop-down box opens its list below or above the box, never over it under the
// pointer: on an X11 desktop whose window manager focuses what the pointer is over, a list
// mapped under the pointer after a quick click takes the focus from the window, the program
// turns inactive and the list is closed before it is seen. The spreadsheet's sheet chooser,
// with one sheet, lost its list that way more often than not.
TEST_F(PanelDocksTest, DropDownListsOpenBesideThePointer)
{
    raiseDock(u"Spreadsheet"_s);
    openDocument(u"Chapter One"_s);
    const struct
    {
        const char* name;
        QComboBox* box;
    } cases[] = {
        {"the sheet chooser", panels().spreadsheet->sheetChooser()},
        {"the audience of the status bar",
         childWithToolTip<QComboBox>(
             &window(), u"Preview the codex and manuscript as a chosen audience sees them"_s)},
        {"the paragraph style", childWithToolTip<QComboBox>(&window(), u"Paragraph style"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.box, nullptr);
        ASSERT_TRUE(c.box->isVisible());
        const QPoint pointer = c.box->mapToGlobal(c.box->rect().center());
        click(c.box);
        QWidget* list = nullptr;
        for (int waited = 0; !list && waited < 1000; waited += 10) {
            QWidget* popup = QApplication::activePopupWidget();
            if (popup && popup->isVisible() && popup->isAncestorOf(c.box->view()))
                list = popup;
            else
                QTest::qWait(10);
        }
        ASSERT_NE(list, nullptr) << "no list opened";
        const QRect area = list->geometry();
        c.box->hidePopup();
        EXPECT_FALSE(area.contains(pointer)) << area.x() << "," << area.y() << " "
                                             << area.width() << "x" << area.height();
    }
}

// A version stored as Markdown (an import or another program wrote it) is compared by what it
// shows too: the blank lines between its paragraphs and its emphasis marks are no lines the
// writer removed when the editor has since stored the text as rich text.
TEST_F(PanelDocksTest, VersionHistoryComparesAMarkdownVersionByItsParagraphs)
{
    openDocument(u"Chapter One"_s);
    core::Document* chapter = documentTitled(u"Chapter Two"_s);
    ASSERT_NE(chapter, nullptr);
    const QString markdown = u"The ferry left at dawn.\n\nNobody *waved*.\n\n"
                             "The gulls followed it out.\n\nThen the fog came in."_s;
    chapter->setBody(markdown);
    chapter->setVersions({{u"Imported"_s, markdown, QDateTime::currentDateTimeUtc()}});
    openDocument(u"Chapter Two"_s);
    typeIntoEditor(u" Slowly."_s);

    QString summary;
    QString diff;
    answerDialog([&](QDialog& dialog) {
        auto& history = dynamic_cast<VersionHistoryDialog&>(dialog);
        summary = history.summaryLabel()->text();
        diff = history.diffPane()->toPlainText();
        return int(QDialog::Accepted);
    });
    trigger(u"doc.versionHistory"_s);
    EXPECT_EQ(summary, u"1 line(s) added, 1 removed since this snapshot."_s) << diff.toStdString();
    EXPECT_TRUE(diff.contains(u"+ Then the fog came in. Slowly."_s)) << diff.toStdString();
    EXPECT_TRUE(diff.contains(u"- Then the fog came in."_s)) << diff.toStdString();
}

// A new base image never costs a picture: another map that shows the file of the same name
// keeps it, and a copy that fails leaves the old picture where it was.
TEST_F(PanelDocksTest, ANewMapImageKeepsThePictureOtherMapsShow)
{
    const QString projectFolder = window().workspace().folderPath();
    ASSERT_FALSE(projectFolder.isEmpty());
    const auto paint = [](const QString& path, Qt::GlobalColor colour) {
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(colour);
        return picture.save(path);
    };
    const auto colourAt = [&projectFolder](const QString& asset) {
        return QImage(QDir(projectFolder).filePath(asset)).pixelColor(0, 0);
    };
    ASSERT_TRUE(QDir(projectFolder).mkpath(u"assets"_s));
    ASSERT_TRUE(paint(QDir(projectFolder).filePath(u"assets/coast.png"_s), Qt::blue));
    ASSERT_TRUE(QDir().mkpath(folder().filePath(u"new"_s)));
    const QString red = folder().filePath(u"new/coast.png"_s);
    ASSERT_TRUE(paint(red, Qt::red));

    core::Project& shown = project();
    core::ContentId ids[2];
    for (int i = 0; i < 2; ++i) {
        auto map = std::make_unique<core::Map>(core::ContentId::generate(),
                                               i == 0 ? u"North"_s : u"South"_s);
        map->setImageAssetPath(u"assets/coast.png"_s);
        ids[i] = map->id();
        window().workspace().undoStack().push(
            std::make_unique<core::AddObjectCommand>(&shown, std::move(map)));
    }
    settle();
    raiseDock(u"Maps"_s);
    MapPanel* maps = panels().maps;
    MapPanel::Prompts prompts = maps->prompts();
    QString chosen;
    QStringList warnings;
    prompts.openImage = [&] { return chosen; };
    prompts.warn = [&](const QString&, const QString& text) { warnings << text; };
    maps->setPrompts(prompts);
    auto* setImage = childWithToolTip<QToolButton>(maps, u"Set the map's background image"_s);
    ASSERT_NE(setImage, nullptr);

    // The chosen file is gone by the time it is copied.
    maps->selectMap(ids[0]);
    chosen = folder().filePath(u"gone/coast.png"_s);
    click(setImage);
    EXPECT_EQ(warnings, QStringList{u"Could not copy the image into the project."_s});
    EXPECT_EQ(colourAt(u"assets/coast.png"_s), QColor(Qt::blue));
    EXPECT_EQ(shown.findAs<core::Map>(ids[0])->imageAssetPath(), u"assets/coast.png"_s);

    // South still shows the blue coast; North gets the red one beside it.
    chosen = red;
    click(setImage);
    const QString north = shown.findAs<core::Map>(ids[0])->imageAssetPath();
    EXPECT_NE(north, u"assets/coast.png"_s);
    EXPECT_EQ(colourAt(north), QColor(Qt::red));
    EXPECT_EQ(shown.findAs<core::Map>(ids[1])->imageAssetPath(), u"assets/coast.png"_s);
    EXPECT_EQ(colourAt(u"assets/coast.png"_s), QColor(Qt::blue));

    // A picture only this map shows is replaced under its own name.
    maps->selectMap(ids[1]);
    click(setImage);
    EXPECT_EQ(shown.findAs<core::Map>(ids[1])->imageAssetPath(), u"assets/coast.png"_s);
    EXPECT_EQ(colourAt(u"assets/coast.png"_s), QColor(Qt::red));
    EXPECT_EQ(warnings.size(), 1);
}

// A map's image path is whatever another program wrote: the Maps dock shows only a picture
// of the project folder, and in the place of one it cannot show says which file and why,
// rather than "No base image".
TEST_F(PanelDocksTest, AMapShowsOnlyAPictureOfTheProjectAndSaysWhyNot)
{
    const QDir projectFolder(window().workspace().folderPath());
    ASSERT_FALSE(projectFolder.path().isEmpty());
    ASSERT_TRUE(projectFolder.mkpath(u"assets"_s));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(projectFolder.filePath(u"../outside.png"_s)));
    ASSERT_TRUE(picture.save(projectFolder.filePath(u"assets/coast.png"_s)));
    ASSERT_TRUE(QFile::link(projectFolder.filePath(u"../outside.png"_s),
                            projectFolder.filePath(u"assets/link.png"_s)));
    QFile broken(projectFolder.filePath(u"assets/broken.png"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly) && broken.write("not a picture") > 0);
    broken.close();

    struct Case
    {
        QString path;
        QString problem; // the start of what the map says instead; empty when it is shown
    };
    const std::vector<Case> cases = {
        {u"assets/coast.png"_s, {}},
        {u"../outside.png"_s, u"The base image “../outside.png” lies outside the project"_s},
        {u"assets/link.png"_s, u"The base image “assets/link.png” lies outside the project"_s},
        {projectFolder.filePath(u"../outside.png"_s), u"The base image “/"_s},
        {u"assets/broken.png"_s, u"The base image “assets/broken.png” could not be shown: "_s},
    };
    std::vector<core::ContentId> ids;
    for (const Case& c : cases) {
        auto map = std::make_unique<core::Map>(core::ContentId::generate(), c.path);
        map->setImageAssetPath(c.path);
        ids.push_back(map->id());
        window().workspace().undoStack().push(
            std::make_unique<core::AddObjectCommand>(&project(), std::move(map)));
    }
    settle();
    raiseDock(u"Maps"_s);
    MapPanel* maps = panels().maps;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path.toStdString());
        maps->selectMap(ids[i]);
        settle();
        const QImage shown = maps->view()->grab().toImage();
        const bool red = shown.pixelColor(shown.rect().center()) == QColor(Qt::red);
        EXPECT_EQ(red, cases[i].problem.isEmpty());
        const QString& problem = maps->view()->imageProblem();
        if (cases[i].problem.isEmpty()) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.startsWith(cases[i].problem)) << problem.toStdString();
        }
    }
}

// The Documents tree and the codex keep their rows open when their model is rebuilt: after a
// silent reload and after a new document, as after any edit; a row the writer folded stays
// folded.
TEST_F(PanelDocksTest, TheDocumentsTreeStaysOpenAcrossReloadsAndNewDocuments)
{
    QTreeView* tree = panels().documentsTree;
    const app::DocumentTreeModel* model = panels().documentModel;
    // Rows with rows under them: how many are open, of how many.
    const auto foldsOf = [](const QTreeView* view) {
        const QAbstractItemModel* shown = view->model();
        int open = 0;
        int parents = 0;
        std::vector<QModelIndex> pending{QModelIndex()};
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            for (int row = 0; row < shown->rowCount(parent); ++row) {
                const QModelIndex index = shown->index(row, 0, parent);
                if (shown->rowCount(index) == 0)
                    continue;
                ++parents;
                open += view->isExpanded(index) ? 1 : 0;
                pending.push_back(index);
            }
        }
        return std::pair{open, parents};
    };
    const auto folds = [&] { return foldsOf(tree); };
    const auto [open, parents] = folds();
    ASSERT_GT(parents, 0);
    EXPECT_EQ(open, parents);
    const auto codexParents = foldsOf(panels().codexTree).second;
    ASSERT_GT(codexParents, 0);
    EXPECT_EQ(foldsOf(panels().codexTree).first, codexParents);

    anotherProgramSavesTheProject();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(folds(), std::pair(parents, parents)) << "after a silent reload";
    EXPECT_EQ(foldsOf(panels().codexTree), std::pair(codexParents, codexParents))
        << "the codex after a silent reload";

    openDocument(u"Chapter One"_s);
    answerText(u"Interlude"_s);
    trigger(u"doc.newNote"_s);
    settle();
    const auto afterNew = folds();
    EXPECT_EQ(afterNew.first, afterNew.second) << "after a new document";

    // A row the writer folds, away from the document shown (whose row is always revealed),
    // stays folded through the next rebuild.
    openDocument(u"Chapter Two"_s);
    const core::ContentId shown = window().selection().document;
    QModelIndex fold;
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty() && !fold.isValid()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model->rowCount(parent) && !fold.isValid(); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (model->rowCount(index) == 0)
                continue;
            bool holdsShown = false;
            for (QModelIndex up = model->indexForId(shown); up.isValid(); up = up.parent())
                holdsShown = holdsShown || up == index;
            if (!holdsShown)
                fold = index;
            pending.push_back(index);
        }
    }
    ASSERT_TRUE(fold.isValid());
    const core::ContentId folded = model->documentIdAt(fold);
    tree->collapse(fold);
    trigger(u"doc.togglePin"_s);
    settle();
    EXPECT_FALSE(tree->isExpanded(model->indexForId(folded))) << "a folded row";
    EXPECT_EQ(folds().first, folds().second - 1);
}

// Opening or reloading a project unfolds the codex, but a category the writer folded stays
// folded when the project is read again.
TEST_F(PanelDocksTest, TheCodexKeepsAFoldAcrossAReload)
{
    QTreeView* tree = panels().codexTree;
    const app::CodexTreeModel* model = panels().codexModel;
    std::vector<core::ContentId> parents;
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (model->rowCount(index) == 0)
                continue;
            EXPECT_TRUE(tree->isExpanded(index)) << "opened folded";
            parents.push_back(model->categoryIdAt(index));
            pending.push_back(index);
        }
    }
    ASSERT_GE(parents.size(), 2U);

    // The writer folds the first category with the keyboard.
    const core::ContentId folded = parents.front();
    const QRect row = tree->visualRect(model->indexForCategoryId(folded));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    QTest::keyClick(tree, Qt::Key_Left);
    ASSERT_FALSE(tree->isExpanded(model->indexForCategoryId(folded)));

    anotherProgramSavesTheProject();
    ASSERT_FALSE(HasFatalFailure());
    settle();

    for (const core::ContentId& id : parents) {
        const QModelIndex index = model->indexForCategoryId(id);
        ASSERT_TRUE(index.isValid());
        EXPECT_EQ(tree->isExpanded(index), id != folded) << "after a silent reload";
    }
}

// Another program's save read in again while the writer has a codex entry chosen beside the
// open chapter: the Inspector still shows that entry, its row still the codex's current one,
// and the editor still the chapter. The entry was dropped by the reading before.
TEST_F(PanelDocksTest, TheChosenEntryStaysChosenAcrossAReload)
{
    openDocument(u"Chapter One"_s);
    openEntity(u"Wren the Charter"_s);
    ASSERT_FALSE(HasFatalFailure());
    const core::ContentId wren = window().selection().entity;
    const core::ContentId chapter = editor().currentId();
    QSignalSpy replaced(&window().session(), &ProjectSession::projectReplaced);

    // A renamed codex category is read in with the whole project.
    anotherProgramSavesTheProject([wren](app::Workspace& other) {
        const auto* entity = other.project()->findAs<core::Entity>(wren);
        ASSERT_NE(entity, nullptr);
        core::Category* category = other.project()->taxonomy().find(entity->categoryId());
        ASSERT_NE(category, nullptr);
        category->setName(category->name() + u" (renamed)"_s);
    });
    ASSERT_FALSE(HasFatalFailure());
    settle();

    ASSERT_GE(replaced.count(), 1) << "the change was not read in anew";
    EXPECT_EQ(window().selection().entity, wren);
    EXPECT_EQ(panels().codexInspector->entityId(), wren);
    EXPECT_EQ(panels().codexModel->entityIdAt(panels().codexTree->currentIndex()), wren);
    EXPECT_EQ(editor().currentId(), chapter);
}

// Another program that changes the project's settings alone (an agent's every call adds to the
// writing log) has the window take them in without laying out the Documents tree again: on a
// large manuscript that held the window for a second at each call.
TEST_F(PanelDocksTest, SettingsChangedOutsideLeaveTheDocumentsTreeAsItIs)
{
    openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(settleOpening());
    const QDate today = QDate::currentDate();
    const int before = project().writingLog().wordsOn(today);
    QSignalSpy resets(panels().documentModel, &QAbstractItemModel::modelAboutToBeReset);

    const ks::test::OutsideProgram outside(window().workspace().projectPath());
    ASSERT_TRUE(outside.change(u"project.json"_s, [&](QJsonObject settings) {
        QJsonArray log = settings.value(u"writingLog"_s).toArray();
        log.append(QJsonObject{{u"date"_s, today.toString(Qt::ISODate)}, {u"words"_s, 42}});
        settings.insert(u"writingLog"_s, log);
        return settings;
    }));
    window().externalChanges().checkExternalChanges();
    ASSERT_TRUE(settleOpening());
    settle();

    EXPECT_EQ(project().writingLog().wordsOn(today), before + 42);
    EXPECT_EQ(resets.count(), 0);
}

// At the window sizes writers use, the Inspector and Document Info fit the width of their
// docks: nothing is cut off at the right edge behind a sideways scroll bar.
TEST_F(PanelDocksTest, TheInspectorAndDocumentInfoFitTheirDocks)
{
    openDocument(u"Chapter One"_s);
    openEntity(u"Wren the Charter"_s);
    const auto sideways = [this](const QString& dockName, QWidget* panel) {
        raiseDock(dockName);
        auto* scroll = qobject_cast<QScrollArea*>(panel->parentWidget()->parentWidget());
        if (!scroll) {
            ADD_FAILURE() << dockName.toStdString() << " is not in a scroll area";
            return -1;
        }
        settle();
        return scroll->horizontalScrollBar()->maximum();
    };
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        window().resize(size);
        settle();
        EXPECT_EQ(sideways(u"Document Info"_s, panels().documentInspector), 0);
        EXPECT_EQ(sideways(u"Inspector"_s, panels().codexInspector), 0);
    }
}

// The editor's find bar opened with Ctrl+F keeps both of its fields wide enough to read a
// search at the window sizes writers use, and the editor dock does not scroll sideways: in
// one row the fields were squeezed to two characters at 1280 wide.
TEST_F(PanelDocksTest, TheFindBarFieldsKeepTheirWidthInTheEditorDock)
{
    openDocument(u"Chapter One"_s);
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        window().resize(size);
        settle();
        panels().editor->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(panels().editor, Qt::Key_F, Qt::ControlModifier);
        settle();
        ASSERT_TRUE(panels().findBar->isVisible());
        const QList<QLineEdit*> fields = panels().findBar->findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 2);
        for (const QLineEdit* field : fields) {
            const int chars = field->width() / field->fontMetrics().averageCharWidth();
            EXPECT_GE(chars, 15) << field->placeholderText().toStdString();
        }
        auto* scroll = qobject_cast<QScrollArea*>(
            panels().findBar->parentWidget()->parentWidget()->parentWidget());
        if (scroll) {
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
    }
}

// A panel that lies behind another in its tab group comes to the front when the writer
// chooses it in the Windows menu, instead of closing; chosen again while in sight, it closes.
TEST_F(PanelDocksTest, AWindowsMenuEntryBringsAPanelBehindAnotherToTheFront)
{
    QDockWidget* statistics = window().dockManager().findDock(u"Statistics"_s);
    ASSERT_NE(statistics, nullptr);
    const QList<QDockWidget*> partners = window().tabifiedDockWidgets(statistics);
    ASSERT_FALSE(partners.isEmpty()) << "the Statistics panel shares no tab group";
    partners.front()->show();
    partners.front()->raise();
    settle();
    ASSERT_TRUE(statistics->visibleRegion().isEmpty());

    trigger(u"window.panel.Statistics"_s);
    settle();
    EXPECT_FALSE(statistics->isHidden());
    EXPECT_FALSE(statistics->visibleRegion().isEmpty());

    trigger(u"window.panel.Statistics"_s);
    settle();
    EXPECT_TRUE(statistics->isHidden());
}

} // namespace
} // namespace ks::desktop
