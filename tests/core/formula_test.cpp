/*
 * Checks the formula code mostly through what a sheet displays: a table row lists the cells to
 * store, one of them is evaluated, and its text, error texts included, is compared with the
 * expected one. Both case tables feed the same parameterised test. Further tests compare a shared
 * evaluation context with separate evaluations, walk a very long chain of references, and call the
 * dependency order, the reference scanner, the reference parser and the value conversions
 * directly. The helpers turn addresses into positions with the same parser that is tested here, so
 * a change to it can show up in many other cases.
 */
#include "core/formula.h"
#include "core/formulafunctions.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using ks::core::CellPosition;
using ks::core::ContentId;
using ks::core::Spreadsheet;
using ks::core::SpreadsheetCell;

// Turns an address into a position and expects the parser to consume the whole text: "B2" ends at
// 2 and passes, while "B2+1" would also stop at 2 and be reported. The expectation is not fatal,
// so after a failure the caller carries on with a default position.
CellPosition at(const char* address)
{
    const QString text = QString::fromUtf8(address);
    qsizetype position = 0;
    const auto cell = ks::core::parseCellReference(text, position);
    EXPECT_TRUE(cell && position == text.size()) << address;
    return cell.value_or(CellPosition{});
}

using Cells = std::vector<std::pair<const char*, const char*>>;

// Stores the pairs in list order and evaluates nothing, so a formula may name a cell that comes
// later in the list or is never stored.
void fill(Spreadsheet& sheet, const Cells& cells)
{
    for (const auto& [address, text] : cells) {
        const CellPosition cell = at(address);
        sheet.setCellText(cell.row, cell.column, QString::fromUtf8(text));
    }
}

// Evaluates one cell through the free function, without a context that outlives the call.
QString shown(const Spreadsheet& sheet, const char* address)
{
    const CellPosition cell = at(address);
    return ks::core::evaluateCell(sheet, cell.row, cell.column);
}

struct FormulaCase
{
    // Printed when the comparison fails. The suites are instantiated without a name generator, so
    // gtest only numbers the cases and this text is what identifies one.
    const char* name;
    Cells cells;       // the sheet, formulas included
    const char* cell;  // the cell whose display text is checked
    // Compared as ordinary text, so "#DIV/0!" is a result like "7" and needs no separate kind of
    // case.
    const char* expected;
};

// Every formula is placed in H1 unless the case puts it elsewhere.
FormulaCase formula(const char* name, const char* text, const char* expected, Cells cells = {})
{
    // The list is taken by value, so shared lists such as kettle stay unchanged when the formula
    // is appended. H1 lies outside the ranges used in the tables, which reach column E at most; a
    // range that covered H1 would make the formula refer to itself and show #CIRC!.
    cells.emplace_back("H1", text);
    return {name, std::move(cells), "H1", expected};
}

// Adds nothing to the base class; it gives both case tables one fixture type and thereby one test
// body.
class FormulaExamples : public testing::TestWithParam<FormulaCase>
{
};

// Builds a new sheet for each case, so cells stored for one case cannot change the result of
// another.
TEST_P(FormulaExamples, DisplaysTheExpectedText)
{
    const FormulaCase& c = GetParam();
    Spreadsheet sheet(ContentId::generate(), QStringLiteral("Sheet"));
    fill(sheet, c.cells);
    EXPECT_EQ(shown(sheet, c.cell), QString::fromUtf8(c.expected)) << c.name;
}

// A3 is deliberately not stored, so A1:A3 covers a number, a word and an empty cell. This list and
// the next must stay above the table that copies them, because globals of one file are initialised
// from top to bottom.
const Cells oneTextEmpty{{"A1", "1"}, {"A2", "x"}};
// Six letters, which sets the limits in the text cases: a count of 99 returns the whole word, and
// position 10 lies past the end and gives an empty text.
const Cells kettle{{"A1", "Kettle"}};

// Covers operators, error texts, references and ranges. "=3>2>1" is read as (3>2)>1, which is 1>1
// and shows 0. A range used as a value yields its single number, so A1:A3 with 5 and a word gives
// 5, while two numbers are an error. A1:D1000000 spans exactly 4,000,000 cells and is still
// accepted, with 1+2+3 = 6 because E1 lies outside; A1:E1000000 spans 5,000,000 and gives #REF!.
// The product of two 10^200 exceeds the range of a double and shows #ERR!.
const std::vector<FormulaCase> evaluatorCases{
        formula("precedence: product before sum", "=1+2*3", "7"),
        formula("precedence: parentheses", "=(1+2)*3", "9"),
        formula("associativity: subtraction from the left", "=2-3-4", "-5"),
        formula("associativity: division from the left", "=8/2/2", "2"),
        formula("unary minus binds before product", "=-2*3", "-6"),
        formula("unary minus binds before sum", "=-2+3", "1"),
        formula("unary minus after an operator", "=2*-3", "-6"),
        formula("double negation", "=--2", "2"),
        formula("unary plus is ignored", "=+5", "5"),
        formula("equality is the lowest level", "=1+1=2", "1"),
        formula("comparisons chain from the left", "=3>2>1", "0"),
        formula("less or equal", "=2<=2", "1"),
        formula("greater or equal", "=2>=3", "0"),
        formula("greater or equal holds for equal operands", "=2>=2", "1"),
        formula("less or equal fails above", "=3<=2", "0"),
        formula("less than fails for equal operands", "=2<2", "0"),
        formula("greater than fails for equal operands", "=2>2", "0"),
        formula("less than holds below", "=1<2", "1"),
        formula("equal texts are greater or equal", "=\"b\">=\"b\"", "1"),
        formula("equal texts are not less", "=\"b\"<\"b\"", "0"),
        formula("not equal", "=1<>1", "0"),
        formula("fifteen significant digits", "=0.1+0.2", "0.3"),
        formula("repeating fraction", "=1/3", "0.333333333333333"),
        formula("large result in exponent form", "=100000*100000*100000", "1e+15"),
        formula("cell with spaces around a number", "=A1+1", "13", {{"A1", " 12 "}}),
        formula("cell holding a word in arithmetic", "=A1+1", "#ERR!", {{"A1", "abc"}}),
        formula("empty cell counts as 0", "=A1+1", "1"),
        formula("empty cell alone shows 0", "=A1", "0"),
        formula("text comparison is case-sensitive", "=\"abc\"=\"ABC\"", "0"),
        formula("number against numeric text compares numbers", "=10>\"9\"", "1"),
        formula("number against word compares texts", "=\"10\">\"abc\"", "0"),
        formula("division by zero", "=1/0", "#DIV/0!"),
        formula("error propagates through a reference", "=A1*2", "#DIV/0!", {{"A1", "=1/0"}}),
        formula("error propagates through a range", "=SUM(A1:A2)", "#DIV/0!",
                {{"A1", "1"}, {"A2", "=1/0"}}),
        formula("empty formula", "=", "#ERR!"),
        formula("trailing operator", "=1+", "#ERR!"),
        formula("unclosed parenthesis", "=(1", "#ERR!"),
        formula("unopened parenthesis", "=1)", "#ERR!"),
        formula("comma inside plain parentheses", "=(1,2)", "#ERR!"),
        formula("comma outside a call", "=1,2", "#ERR!"),
        formula("unknown operator", "=1&2", "#ERR!"),
        formula("no exponent literals", "=1e3", "#ERR!"),
        formula("operand before a parenthesis", "=2(3)", "#ERR!"),
        formula("empty argument list", "=SUM()", "#ERR!"),
        formula("unclosed string literal", "=\"abc", "#ERR!"),
        formula("unclosed call", "=SUM(1", "#ERR!"),
        formula("space before the call parenthesis reads a reference", "=SUM (1)", "#REF!"),
        formula("no boolean literals", "=TRUE", "#REF!"),
        formula("row zero", "=A0", "#REF!"),
        formula("column beyond XFD", "=XFE1", "#REF!"),
        formula("row beyond the last", "=A1048577", "#REF!"),
        formula("last cell of the grid", "=XFD1048576", "42", {{"XFD1048576", "42"}}),
        formula("lower case and leading zeros", "=a01*2", "6", {{"A1", "3"}}),
        formula("deleted reference marker", "=#REF!*2", "#ERR!"),
        {"self reference", {{"A1", "=A1"}}, "A1", "#CIRC!"},
        {"cycle beyond the displayed cell", {{"A1", "=A2"}, {"A2", "=A1"}, {"B1", "=A1+1"}},
         "B1", "#CIRC!"},
        {"cycle through a range", {{"A1", "1"}, {"A2", "=SUM(A1:A3)"}}, "A2", "#CIRC!"},
        formula("range as a value with one number", "=A1:A3", "5", {{"A1", "5"}, {"A2", "x"}}),
        formula("range as a value with two numbers", "=A1:A3", "#ERR!",
                {{"A1", "5"}, {"A2", "7"}}),
        formula("operator acts on the topmost operand of a range", "=A1:A3+1", "6",
                {{"A1", "5"}, {"A2", "x"}}),
        formula("range corners in any order", "=SUM(B2:A1)", "10",
                {{"A1", "1"}, {"A2", "2"}, {"B1", "3"}, {"B2", "4"}}),
        {"plain cell displays as typed", {{"A1", "007"}}, "A1", "007"},
        formula("plain cell read as a number", "=A1", "7", {{"A1", "007"}}),
        formula("quote pair inside a literal", "=LEN(\"a\"\"b\")", "3"),
        formula("huge range reads only stored cells", "=SUM(A1:D1000000)", "6",
                {{"A1", "1"}, {"D1000000", "2"}, {"C500", "3"}, {"E1", "100"}}),
        formula("range beyond four million cells", "=SUM(A1:E1000000)", "#REF!"),
        formula("overflow is an error", "=POWER(10,200)*POWER(10,200)", "#ERR!"),
};
INSTANTIATE_TEST_SUITE_P(Evaluator, FormulaExamples, testing::ValuesIn(evaluatorCases));

// Covers the built-in functions, above all how they treat empty cells and words. A word inside a
// range is skipped, but the same word passed as a single argument is an error. MOD follows the
// divisor's sign: -1 - 3*floor(-1/3) is 2, and 1 - (-3)*floor(-1/3) is -2. LEN(12.50) counts the
// text "12.5" and gives 4. Positions in MID start at 1, so MID(A1,2,3) of "Kettle" is "ett". IF
// evaluates both branches, so an error in the branch not chosen still shows.
const std::vector<FormulaCase> functionCases{
        formula("names are case-insensitive", "=sum(1,2)", "3"),
        formula("unknown function", "=FOO(1)", "#ERR!"),
        formula("SUM skips text and empty cells of a range", "=SUM(A1:A3)", "1", oneTextEmpty),
        formula("COUNT counts numeric cells of a range", "=COUNT(A1:A3)", "1", oneTextEmpty),
        formula("a word passed singly fails", "=SUM(A1,A2)", "#ERR!", oneTextEmpty),
        formula("SUM of an empty cell", "=SUM(A5)", "0"),
        formula("AVERAGE without numbers", "=AVERAGE(A5)", "#ERR!"),
        formula("ABS reads empty as 0", "=ABS(A5)", "0"),
        formula("NOT reads empty as 0", "=NOT(A5)", "1"),
        formula("AND with empty parentheses", "=AND()", "#ERR!"),
        formula("AND", "=AND(1,0)", "0"),
        formula("OR of zeros", "=OR(0,0)", "0"),
        formula("OR", "=OR(0,2)", "1"),
        formula("NOT of a non-zero", "=NOT(2)", "0"),
        formula("PRODUCT", "=PRODUCT(2,3,4)", "24"),
        formula("AVERAGE", "=AVERAGE(1,2,3,4)", "2.5"),
        formula("MIN", "=MIN(3,1,2)", "1"),
        formula("MAX", "=MAX(3,1,2)", "3"),
        formula("MOD", "=MOD(7,3)", "1"),
        formula("MOD takes the divisor's sign (negative dividend)", "=MOD(-1,3)", "2"),
        formula("MOD takes the divisor's sign (negative divisor)", "=MOD(1,-3)", "-2"),
        formula("MOD by zero", "=MOD(1,0)", "#ERR!"),
        formula("ROUND half away from zero", "=ROUND(2.5)", "3"),
        formula("ROUND negative half away from zero", "=ROUND(-2.5)", "-3"),
        formula("ROUND to two places", "=ROUND(1234.5678,2)", "1234.57"),
        formula("ROUND to hundreds", "=ROUND(1234.5678,-2)", "1200"),
        formula("SQRT of a negative", "=SQRT(-1)", "#ERR!"),
        formula("POWER with a fractional exponent of a negative", "=POWER(-8,0.5)", "#ERR!"),
        formula("POWER", "=POWER(2,10)", "1024"),
        formula("INT floors", "=INT(-1.5)", "-2"),
        formula("LEFT", "=LEFT(A1,2)", "Ke", kettle),
        formula("LEFT beyond the length", "=LEFT(A1,99)", "Kettle", kettle),
        formula("LEFT with a negative count", "=LEFT(A1,-1)", "#ERR!", kettle),
        formula("LEFT with one argument", "=LEFT(A1)", "#ERR!", kettle),
        formula("RIGHT truncates the count", "=RIGHT(A1,3.9)", "tle", kettle),
        formula("MID", "=MID(A1,2,3)", "ett", kettle),
        formula("MID from position 0", "=MID(A1,0,3)", "#ERR!", kettle),
        formula("MID beyond the end", "=MID(A1,10,3)", "", kettle),
        formula("LEN of a number's text", "=LEN(12.50)", "4"),
        formula("CONCAT with an empty cell", "=CONCAT(1,A5,2)", "12"),
        formula("UPPER", "=UPPER(A1)", "KETTLE", kettle),
        formula("LOWER", "=LOWER(A1)", "kettle", kettle),
        formula("TRIM", "=TRIM(A1)", "a b", {{"A1", "  a   b "}}),
        formula("IF with an empty condition", "=IF(A1>0,1,2)", "2"),
        formula("IF with a word as condition", "=IF(A2,1,2)", "#ERR!", {{"A2", "x"}}),
        formula("IF with two arguments", "=IF(1,2)", "#ERR!"),
        formula("IF evaluates both branches", "=IF(0,1/0,5)", "#DIV/0!"),
        formula("IF returns an empty branch as 0", "=IF(1,A5,2)", "0"),
        formula("IF returns text unchanged", "=IF(0,1,\"no\")", "no"),
};
INSTANTIATE_TEST_SUITE_P(Functions, FormulaExamples, testing::ValuesIn(functionCases));

// Shows every stored cell of a sheet through one shared context and through a fresh
// evaluation per cell; the two must agree, cycles and errors included.
TEST(FormulaContext, SharedContextShowsWhatEachCellShowsAlone)
{
    Spreadsheet sheet(ContentId::generate(), QStringLiteral("Sheet"));
    // Mixes a cycle (A1 and A2), cells that only lead into it (A3 and C3), an error passed on from
    // C1 to C2, and ordinary results. With B1 = 5, B2 is 10, B3 is 15+10 = 25, D1 is 40 and D2
    // shows "big".
    fill(sheet, {{"A1", "=A2"},
                 {"A2", "=A1"},
                 {"A3", "=A1+1"},
                 {"B1", "5"},
                 {"B2", "=B1*2"},
                 {"B3", "=SUM(B1:B2)+B2"},
                 {"C1", "=1/0"},
                 {"C2", "=C1+B3"},
                 {"C3", "=SUM(A3,B1)"},
                 {"D1", "=SUM(B1:B3)"},
                 {"D2", "=IF(D1>0,\"big\",\"small\")"},
                 {"D3", "plain"}});
    // Several visiting orders, so that cycles and shared cells are met first and last.
    std::vector<const SpreadsheetCell*> cells;
    // The pointers refer to the sheet's own cells and are used in all three passes, so the sheet
    // must not be changed from here on.
    for (const auto& cell : sheet.cells())
        cells.push_back(&cell);
    for (int pass = 0; pass < 3; ++pass) {
        // A new context for each pass, so nothing left over from one visiting order can influence
        // the next.
        ks::core::FormulaContext context(sheet);
        for (const SpreadsheetCell* cell : cells)
            EXPECT_EQ(context.displayText(cell->row, cell->column),
                      ks::core::evaluateCell(sheet, cell->row, cell->column))
                << cell->text.toStdString() << " pass " << pass;
        // With twelve stored cells, the first pass runs in stored order and the second starts at
        // the fifth cell. The offset of 4 needs at least four stored cells, otherwise the iterator
        // would lie past the end.
        std::rotate(cells.begin(), cells.begin() + 4, cells.end());
        // Takes effect for the third pass only, which therefore starts at the eighth cell and
        // walks backwards.
        if (pass == 1)
            std::reverse(cells.begin(), cells.end());
    }
}

// Evaluates the last cell of a chain 200000 references deep, where one nested call per reference
// could exhaust the stack, and then closes the same chain into a ring.
TEST(FormulaDependencies, LongChainIsWalkedWithoutRecursion)
{
    Spreadsheet sheet(ContentId::generate(), QStringLiteral("Chain"));
    constexpr int length = 200000;
    sheet.setCellText(0, 0, QStringLiteral("1"));
    // Rows count from 0 but addresses from 1, so the number of the current row names the cell
    // directly above: row 1 is A2 and receives "=A1+1".
    for (int row = 1; row < length; ++row)
        sheet.setCellText(row, 0, QStringLiteral("=A%1+1").arg(row));
    // A1 holds 1 and each of the other 199999 cells adds 1, so the last cell shows the length
    // itself.
    EXPECT_EQ(ks::core::evaluateCell(sheet, length - 1, 0), QString::number(length));
    // A1 now refers to the last cell, so the walk from there returns to its start only after
    // passing through the whole column.
    sheet.setCellText(0, 0, QStringLiteral("=A%1").arg(length));
    EXPECT_EQ(ks::core::evaluateCell(sheet, length - 1, 0), QStringLiteral("#CIRC!"));
}

// A1 needs B1 and C1, and B1 needs C1 too. C1 must therefore come first, and it is listed once
// although two paths lead to it. The requested cell itself comes last.
TEST(FormulaDependencies, OrderPutsReferencesFirstAndFailsOnAnyReachableCycle)
{
    Spreadsheet sheet(ContentId::generate(), QStringLiteral("Sheet"));
    fill(sheet, {{"A1", "=B1+C1"}, {"B1", "=C1"}, {"C1", "3"}, {"D1", "=E1"}, {"E1", "=F1"},
                 {"F1", "=E1"}});
    std::vector<CellPosition> order;
    ASSERT_TRUE(ks::core::dependencyOrder(sheet, at("A1"), order));
    EXPECT_EQ(order, (std::vector<CellPosition>{at("C1"), at("B1"), at("A1")}));

    // For the failing call only the return value is checked; what the list then contains is left
    // open.
    order.clear();
    EXPECT_FALSE(ks::core::dependencyOrder(sheet, at("D1"), order)); // D1 is not on the cycle
}

// Reads references from the formula text without evaluating it. The literal case shows this: it
// uses &, which the evaluator answers with #ERR!, and C3 is still listed.
TEST(FormulaReferences, ListsReferencedCellsOutsideStringLiterals)
{
    struct Case
    {
        const char* name;
        const char* formula;
        // Compared as a sequence, so order and repeats count. A range is listed row by row: B1:C2
        // gives B1, C1, B2, C2.
        std::vector<CellPosition> expected;
    };
    // In "=A1:B0" the second end has row zero and is no reference, so A1 remains as a single cell.
    // In the literal case the doubled quote does not end the string, so B2 still belongs to it and
    // is skipped.
    const std::vector<Case> cases{
        {"single and range", "=A1+SUM(B1:C2)",
         {at("A1"), at("B1"), at("C1"), at("B2"), at("C2")}},
        {"literal skipped, quote pair kept inside", "=\"A1\"\"B2\"&C3", {at("C3")}},
        {"function names add nothing", "=SUM(D4)", {at("D4")}},
        {"invalid second end keeps the first", "=A1:B0", {at("A1")}},
        {"oversized range adds nothing", "=SUM(A1:E1000000)+B2", {at("B2")}},
        {"repeats are kept", "=A1+A1", {at("A1"), at("A1")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ks::core::formulaReferences(QString::fromUtf8(c.formula)), c.expected)
            << c.name;
}

// Checks that the position moves on after a failed read as well, so that a scanner can continue
// behind the rejected text instead of meeting it again.
TEST(FormulaReferences, ParsingAdvancesPastWhatWasRead)
{
    struct Case
    {
        const char* text;
        bool valid;
        // Counted in QString's UTF-16 units rather than bytes: "é1" ends at 2 although it takes
        // three bytes in UTF-8. "$B$3+1" stops at 4, in front of the plus sign.
        qsizetype end;
    };
    const std::vector<Case> cases{
        {"$B$3+1", true, 4}, {"SUM(", false, 3}, {"A0", false, 2}, {"$$A1", false, 2},
        {"ab12:", true, 4},  {"é1", false, 2},   {"AAAA1", false, 5},
    };
    for (const Case& c : cases) {
        qsizetype position = 0;
        const auto cell = ks::core::parseCellReference(QString::fromUtf8(c.text), position);
        EXPECT_EQ(cell.has_value(), c.valid) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
    }
}

// A text becomes a number only if it reads as one after trimming; a comma between digits makes the
// conversion fail instead of being skipped as a group separator. The empty value (std::monostate)
// converts both ways, to 0 and to an empty text.
TEST(FormulaValues, ConversionsBetweenNumbersAndTexts)
{
    using ks::core::FormulaValue;
    EXPECT_EQ(ks::core::formulaValueToNumber(FormulaValue(QStringLiteral(" 12 "))), 12.0);
    EXPECT_EQ(ks::core::formulaValueToNumber(FormulaValue(QStringLiteral("1,234"))),
              std::nullopt);
    EXPECT_EQ(ks::core::formulaValueToNumber(FormulaValue(std::monostate())), 0.0);
    EXPECT_EQ(ks::core::formulaValueToText(FormulaValue(12.5)), QStringLiteral("12.5"));
    EXPECT_EQ(ks::core::formulaValueToText(FormulaValue(std::monostate())), QString());
}

} // namespace
