#pragma once
// The spreadsheet formula language: values, references and ranges, the evaluator and the
// dependency walk. A cell whose text starts with "=" is a formula; it is evaluated on demand
// and never stored evaluated.

#include "core/spreadsheet.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <expected>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace ks::core {

// A number, a text or empty (a cell with no text). There is no boolean (comparisons give 1
// and 0) and no error value: an error ends the formula.
using FormulaValue = std::variant<double, QString, std::monostate>;

// Empty is 0; a text converts when QString::toDouble accepts all of it (C locale,
// surrounding whitespace allowed); otherwise there is no number.
std::optional<double> formulaValueToNumber(const FormulaValue& value);
// Empty is the empty text; a number is written with at most 15 significant digits.
QString formulaValueToText(const FormulaValue& value);

// The error texts a formula can show.
inline constexpr QStringView formulaErrorText = u"#ERR!";
inline constexpr QStringView formulaDivisionByZeroText = u"#DIV/0!";
inline constexpr QStringView formulaReferenceErrorText = u"#REF!";
inline constexpr QStringView formulaCircularText = u"#CIRC!";

// A range may span at most this many cells.
inline constexpr std::int64_t maximumRangeCells = 4000000;

// The values and errors of the cells evaluated for one sheet. evaluateCell uses a fresh
// context per call; a caller that shows many cells of one unchanged sheet can keep one
// context and ask it for every cell, so shared dependencies are evaluated once. The context
// reads the sheet and must not outlive it or see it change.
class FormulaContext
{
public:
    explicit FormulaContext(const Spreadsheet& sheet);
    FormulaContext(const FormulaContext&) = delete;
    FormulaContext& operator=(const FormulaContext&) = delete;

    const Spreadsheet& sheet() const { return sheet_; }

    // The stored value or error of a cell; null when the context holds none.
    const FormulaValue* value(CellPosition cell) const;
    const QString* error(CellPosition cell) const;
    void setValue(CellPosition cell, FormulaValue value);
    void setError(CellPosition cell, QString error);

    // What the sheet shows for the cell (see evaluateCell).
    QString displayText(int row, int column);

    // Calls visit(position) for every stored cell inside the rectangle, row by row from the
    // top, each row from left to right. Cells without text hold nothing a range could use,
    // so a huge rectangle over a small sheet costs only the stored cells.
    template <typename Visit>
    void forEachStoredCell(CellPosition topLeft, CellPosition bottomRight, Visit&& visit) const;

private:
    enum class State : std::uint8_t { InProgress, Walked, Evaluated, Failed, Circular };
    struct Entry
    {
        State state = State::InProgress;
        FormulaValue value;
        QString error;
    };

    friend bool dependencyOrder(const Spreadsheet&, CellPosition, std::vector<CellPosition>&);

    // Appends to the order every cell the start reaches that this context has not met yet,
    // each after the cells it refers to, the start last. On a cycle the cells on the path
    // to it are marked circular (each of them reaches the cycle) and false is returned.
    bool walk(CellPosition start, std::vector<CellPosition>& order);
    void evaluate(CellPosition cell);
    const std::vector<CellPosition>& sortedPositions() const;

    const Spreadsheet& sheet_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    mutable std::vector<CellPosition> sortedPositions_;
    mutable bool sortedPositionsBuilt_ = false;
};

// Reads "$" (optional), letters, "$" (optional), digits at the position and moves past what
// it read, also when the reference is invalid. Valid: column A to XFD, row 1 to 1048576.
std::optional<CellPosition> parseCellReference(QStringView text, qsizetype& position);
// The cells of the rectangle two corners span, row by row; none beyond maximumRangeCells.
std::vector<CellPosition> cellsInRange(CellPosition first, CellPosition second);
// The cells a formula refers to, ranges spread into their cells, without evaluating.
std::vector<CellPosition> formulaReferences(QStringView formula);
// The evaluation order from a cell: every cell it reaches, each after the cells it refers
// to, the cell itself last. Cells of a range take part only when they hold text (the others
// refer to nothing). False when the walk meets a reference cycle.
bool dependencyOrder(const Spreadsheet& sheet, CellPosition cell,
                     std::vector<CellPosition>& order);

// Evaluates a formula (without its "=") against the values of the context: the value, or
// the error text of the first failure.
std::expected<FormulaValue, QString> evaluateFormula(QStringView formula,
                                                     const FormulaContext& context);

// The text a sheet shows for a cell: a text that does not start with "=" unchanged, else
// the formula's value (a number with 15 significant digits, empty as "0") or its error text.
QString evaluateCell(const Spreadsheet& sheet, int row, int column);

template <typename Visit>
void FormulaContext::forEachStoredCell(CellPosition topLeft, CellPosition bottomRight,
                                       Visit&& visit) const
{
    const int top = std::min(topLeft.row, bottomRight.row);
    const int bottom = std::max(topLeft.row, bottomRight.row);
    const int left = std::min(topLeft.column, bottomRight.column);
    const int right = std::max(topLeft.column, bottomRight.column);
    const std::int64_t area
        = (std::int64_t(bottom) - top + 1) * (std::int64_t(right) - left + 1);
    if (area <= std::int64_t(sheet_.cells().size())) {
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                if (sheet_.findCell(row, column))
                    visit(CellPosition{row, column});
        return;
    }
    const std::vector<CellPosition>& sorted = sortedPositions();
    auto it = std::lower_bound(sorted.begin(), sorted.end(), CellPosition{top, left});
    const auto end = std::upper_bound(sorted.begin(), sorted.end(), CellPosition{bottom, right});
    for (; it < end; ++it)
        if (it->column >= left && it->column <= right)
            visit(*it);
}

} // namespace ks::core
