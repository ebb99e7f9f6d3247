/*
 * Exercises a table model that puts a core spreadsheet in front of a Qt view. The fixture stores a
 * sheet of 4 rows and 3 columns in the workspace's project and points the model at it with
 * refresh. Most tests then write straight to the sheet and read the result back through the
 * model's roles, which shows that text, format and alignment are looked up when asked for. Edits
 * go the other way, from setData to commands on the workspace's undo stack. A model tester watches
 * the model throughout.
 */
#include "app/world/spreadsheetmodel.h"

#include "app/storage/workspace.h"
#include "core/commandroundtrip.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/spreadsheet.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using core::CellAlignment;
using core::CellFormat;
using core::CellNumberFormat;
using ks::test::numberedId;

// Sets three fields and leaves the rest of CellFormat at its defaults, so two results built from
// the same arguments compare equal.
CellFormat numberFormat(CellNumberFormat kind, int decimals,
                        CellAlignment alignment = CellAlignment::Default)
{
    CellFormat format;
    format.numberFormat = kind;
    format.decimalPlaces = decimals;
    format.alignment = alignment;
    return format;
}

// Calls formatCellNumber directly, without a sheet. Text that does not parse as a number must come
// back unchanged whatever the kind, which is what keeps words and error texts readable in a
// formatted column.
TEST(SpreadsheetNumberFormat, FormatsNumbersAndLeavesOtherTextAlone)
{
    struct Case
    {
        const char* name;
        QString text;
        CellNumberFormat kind;
        int decimals;
        QString shown;
    };
    // Percent multiplies by 100 before rounding, so 0.25 with one decimal gives 25.0%. The decimal
    // count is held to 0 through 15: asking for 20 yields fifteen zeros, and asking for -3 acts as
    // 0, which rounds 7.6 to 8.
    const std::vector<Case> cases{
        {"general keeps the text", u"3.14159"_s, CellNumberFormat::General, 2, u"3.14159"_s},
        {"number in fixed notation", u"3.14159"_s, CellNumberFormat::Number, 2, u"3.14"_s},
        {"number with no decimals", u"2.4"_s, CellNumberFormat::Number, 0, u"2"_s},
        {"currency", u"1234.5"_s, CellNumberFormat::Currency, 2, u"$1234.50"_s},
        {"percent of a quarter", u"0.25"_s, CellNumberFormat::Percent, 1, u"25.0%"_s},
        {"scientific", u"12345"_s, CellNumberFormat::Scientific, 2, u"1.23e+04"_s},
        {"decimals above 15 are bounded", u"1"_s, CellNumberFormat::Number, 20,
         u"1.000000000000000"_s},
        {"negative decimals count as none", u"7.6"_s, CellNumberFormat::Number, -3, u"8"_s},
        {"surrounding blanks still read as a number", u" 4 "_s, CellNumberFormat::Number, 1,
         u"4.0"_s},
        {"a word stays a word", u"dragon"_s, CellNumberFormat::Currency, 2, u"dragon"_s},
        {"a decimal comma is not a number", u"1,5"_s, CellNumberFormat::Number, 2, u"1,5"_s},
        {"an error text stays", u"#DIV/0!"_s, CellNumberFormat::Percent, 2, u"#DIV/0!"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatCellNumber(c.text, numberFormat(c.kind, c.decimals)), c.shown)
            << c.name;
}

class SpreadsheetModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This local hides the member of the same name, hence the this-> below. After the move the
        // local is empty, and the member keeps the pointer to the stored object that addObject
        // returns.
        auto sheet = std::make_unique<core::Spreadsheet>(numberedId(1), u"Stores"_s);
        sheet->setRowCount(4);
        sheet->setColumnCount(3);
        this->sheet = static_cast<core::Spreadsheet*>(
            workspace.project()->addObject(std::move(sheet)));
        // Comes after the sheet has its size and is in the project, because refresh finds the
        // sheet by id.
        model.refresh(&workspace, numberedId(1));
    }

    QString shown(int row, int column) const
    {
        return model.data(model.index(row, column)).toString();
    }
    // The alignment role answers a value that converts to int, so it is turned back into flags to
    // compare with Qt's constants.
    Qt::Alignment alignment(int row, int column) const
    {
        return Qt::Alignment(model.data(model.index(row, column), Qt::TextAlignmentRole).toInt());
    }

    Workspace workspace;
    // Not owned: the project inside the workspace holds the sheet.
    core::Spreadsheet* sheet = nullptr;
    SpreadsheetModel model;
    // Declared after the model so that it is destroyed first. It attaches while the model is still
    // empty, so the refresh in SetUp is checked too, and a broken model rule aborts the run
    // instead of just failing one expectation.
    QAbstractItemModelTester tester{&model,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(SpreadsheetModelTest, ShowsEvaluatedFormattedTextsAndEditsRawOnes)
{
    // The formula evaluates to 0.25, which the percent format shows as 25.0%. The edit role must
    // still give the formula, or opening and closing an editor would replace it with its result.
    sheet->setCellText(0, 0, u"=1/4"_s);
    sheet->setCellFormat(0, 0, numberFormat(CellNumberFormat::Percent, 1));
    EXPECT_EQ(shown(0, 0), u"25.0%"_s);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toString(), u"=1/4"_s);
    const QVariant format = model.data(model.index(0, 0), SpreadsheetModel::CellFormatRole);
    EXPECT_EQ(format.value<CellFormat>(), numberFormat(CellNumberFormat::Percent, 1));
    // Pins the number, Qt::UserRole (256) plus 1, so that inserting another role before it does
    // not go unnoticed.
    EXPECT_EQ(SpreadsheetModel::CellFormatRole, 257);
    EXPECT_EQ(model.data(model.index(1, 1), SpreadsheetModel::CellFormatRole).value<CellFormat>(),
              CellFormat()) << "a cell without a format answers the default one";
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::FontRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
}

// With default alignment the value decides and not the number format: a word in a currency cell
// goes left, while a formula that yields a number goes right. An explicit alignment overrides
// both.
TEST_F(SpreadsheetModelTest, AlignmentFollowsTheFormatOrTheValue)
{
    struct Case
    {
        const char* name;
        QString text;
        CellFormat format;
        Qt::Alignment expected;
    };
    const std::vector<Case> cases{
        {"default: a number goes right", u"42"_s, {}, Qt::AlignRight | Qt::AlignVCenter},
        {"default: a formula's number goes right", u"=2*3"_s, {},
         Qt::AlignRight | Qt::AlignVCenter},
        {"default: a word under currency goes left", u"gold"_s,
         numberFormat(CellNumberFormat::Currency, 2), Qt::AlignLeft | Qt::AlignVCenter},
        {"default: a currency amount stays right", u"5"_s,
         numberFormat(CellNumberFormat::Currency, 2), Qt::AlignRight | Qt::AlignVCenter},
        {"left", u"42"_s, numberFormat(CellNumberFormat::General, 2, CellAlignment::Left),
         Qt::AlignLeft | Qt::AlignVCenter},
        {"center", u"x"_s, numberFormat(CellNumberFormat::General, 2, CellAlignment::Center),
         Qt::AlignHCenter | Qt::AlignVCenter},
        {"right", u"x"_s, numberFormat(CellNumberFormat::General, 2, CellAlignment::Right),
         Qt::AlignRight | Qt::AlignVCenter},
    };
    for (const Case& c : cases) {
        // The cases share one cell, so both text and format are set anew to leave nothing from the
        // previous case.
        sheet->setCellText(2, 1, c.text);
        sheet->setCellFormat(2, 1, c.format);
        EXPECT_EQ(alignment(2, 1), c.expected) << c.name;
    }
    sheet->setCellText(2, 1, u"gold"_s);
    sheet->setCellFormat(2, 1, numberFormat(CellNumberFormat::Currency, 2));
    EXPECT_EQ(shown(2, 1), u"gold"_s);
}

TEST_F(SpreadsheetModelTest, EditsArePushedAsUndoableCellCommands)
{
    sheet->setCellText(0, 0, u"2"_s);
    sheet->setCellText(0, 1, u"=A1*10"_s);
    // Created after the direct writes to the sheet, so it counts just the signals from the edits
    // below.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    EXPECT_FALSE(model.setData(model.index(0, 0), u"2"_s)) << "unchanged text pushes nothing";
    EXPECT_EQ(workspace.undoStack().count(), 0);
    // Display text is output. A write under that role is refused even though the value differs.
    EXPECT_FALSE(model.setData(model.index(0, 0), u"3"_s, Qt::DisplayRole));
    EXPECT_EQ(changed.size(), 0);

    EXPECT_TRUE(model.setData(model.index(0, 0), u"5"_s));
    EXPECT_EQ(workspace.undoStack().undoText(), u"Edit cell"_s);
    // B1 holds =A1*10, so writing 5 to A1 gives 50 without a refresh.
    EXPECT_EQ(shown(0, 1), u"50"_s) << "a dependent formula shows the new value";
    ASSERT_EQ(changed.size(), 1);
    // One signal spans the whole sheet, from (0, 0) to (3, 2), since a formula anywhere may depend
    // on the edited cell. In Qt an empty role list means that all roles may have changed.
    EXPECT_EQ(changed.front().at(0).value<QModelIndex>(), model.index(0, 0));
    EXPECT_EQ(changed.front().at(1).value<QModelIndex>(), model.index(3, 2));
    EXPECT_TRUE(changed.front().at(2).value<QList<int>>().isEmpty());

    EXPECT_TRUE(model.setData(model.index(0, 0), QString()));
    EXPECT_EQ(sheet->findCell(0, 0), nullptr) << "an empty text removes the cell's entry";
    // The first undo has to bring back the removed entry with 5, the second returns it to 2.
    workspace.undoStack().undo();
    workspace.undoStack().undo();
    EXPECT_EQ(sheet->cellText(0, 0), u"2"_s);
}

TEST_F(SpreadsheetModelTest, HeadersAreLettersAndNumbers)
{
    // Three columns would not reach past Z. The sheet is widened directly, so refresh must run
    // before the model is asked about the new columns.
    sheet->setColumnCount(30);
    model.refresh(&workspace, numberedId(1));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"A"_s);
    EXPECT_EQ(model.headerData(25, Qt::Horizontal).toString(), u"Z"_s);
    // Letters have no zero digit, so index 25 is Z and index 26 starts again with AA. Row headers
    // are simply the index plus 1.
    EXPECT_EQ(model.headerData(26, Qt::Horizontal).toString(), u"AA"_s);
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 1);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlags(Qt::ItemIsSelectable
                                                         | Qt::ItemIsEditable
                                                         | Qt::ItemIsEnabled));
    EXPECT_EQ(model.flags({}), Qt::NoItemFlags);
}

TEST_F(SpreadsheetModelTest, NoSheetMeansNoCells)
{
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 3);
    // A cell has no children. Qt expects a table model to answer 0 for a valid parent.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    // A real object under id 2, so refresh must check the kind of what it finds and not just that
    // the id exists.
    workspace.project()->addObject(
        std::make_unique<core::Entity>(numberedId(2), core::ContentId(), u"Not a sheet"_s));
    struct Case
    {
        const char* name;
        Workspace* workspace;
        core::ContentId id;
    };
    for (const Case& c : std::vector<Case>{{"no workspace", nullptr, numberedId(1)},
                                           {"id of another kind", &workspace, numberedId(2)},
                                           {"id of nothing", &workspace, numberedId(3)}}) {
        // The first pass starts from the filled 4 by 3 model, so it also proves that refresh drops
        // the old cells.
        model.refresh(c.workspace, c.id);
        EXPECT_EQ(model.rowCount(), 0) << c.name;
        EXPECT_EQ(model.columnCount(), 0) << c.name;
        // In an empty model index(0, 0) is invalid, and setData has to refuse it without reaching
        // for a sheet.
        EXPECT_FALSE(model.setData(model.index(0, 0), u"x"_s)) << c.name;
    }
}

} // namespace
} // namespace ks::app
