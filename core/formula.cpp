/*
 * Evaluates the formulas of a spreadsheet's cells. FormulaContext.displayText first walks the
 * references of a cell, which lists the cells it depends on before the cell itself and finds
 * cycles, then evaluates them in that order and keeps each result or error text in entries_.
 * FormulaEvaluator reads one formula from left to right with an operand stack and an operator
 * stack, and takes the values of other cells from the context without computing them. So a cell
 * has to be evaluated after everything it refers to. The walk and the evaluator must agree on what
 * counts as a reference and on the range limit.
 */
#include "core/formula.h"

#include "core/formulafunctions.h"

#include <cmath>
#include <functional>
#include <iterator>

namespace ks::core {

namespace {

// Both limits count from 1, as references are written; parseCellReference checks against them
// before it subtracts 1.
constexpr std::int64_t maximumColumnNumber = 16384;  // XFD
constexpr std::int64_t maximumRowNumber = 1048576;

std::uint64_t keyOf(CellPosition cell)
{
    return Spreadsheet::positionKey(cell.row, cell.column);
}

// Both corners count, and they may come in either order: B2:D5 and D5:B2 both give 4 rows times 3
// columns, 12 cells. The work is done in 64 bits, so large distances do not overflow an int.
std::int64_t rectangleSize(CellPosition a, CellPosition b)
{
    return (std::abs(std::int64_t(a.row) - b.row) + 1)
         * (std::abs(std::int64_t(a.column) - b.column) + 1);
}

// Calls single(cell) for each lone reference and range(first, second) for each range of a
// formula text, skipping string literals. Function names read as references that fail.
template <typename Single, typename Range>
void scanReferences(QStringView text, Single&& single, Range&& range)
{
    const qsizetype size = text.size();
    qsizetype position = 0;
    while (position < size) {
        const QChar c = text[position];
        if (c == u'"') {
            ++position;
            while (position < size) {
                if (text[position] == u'"') {
                    // A doubled quote stands for one quote inside the literal and does not end it.
                    // Without this step, the rest of the literal would be searched for references.
                    if (position + 1 < size && text[position + 1] == u'"') {
                        position += 2;
                        continue;
                    }
                    ++position;
                    break;
                }
                ++position;
            }
        } else if (c.isLetter() || c == u'$') {
            // parseCellReference moves position forward even when it fails, as a letter or "$"
            // stands here, so the loop goes on after the failed text. In SUM(A1) it passes SUM,
            // fails, and then finds A1.
            const std::optional<CellPosition> first = parseCellReference(text, position);
            if (!first)
                continue;
            if (position < size && text[position] == u':') {
                ++position;
                // When no valid reference follows the colon, the first one is still reported on
                // its own.
                if (const std::optional<CellPosition> second = parseCellReference(text, position)) {
                    range(*first, *second);
                    continue;
                }
            }
            single(*first);
        } else {
            ++position;
        }
    }
}

// The last two are not operators but marks on the operator stack, showing where a parenthesis or a
// call was opened.
enum class Operator : std::uint8_t {
    Equal,
    NotEqual,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
    Add,
    Subtract,
    Multiply,
    Divide,
    Negate,
    OpenParenthesis,
    OpenCall,
};

// Comparisons bind loosest and share 0 with the group markers, so a loop that pops by precedence
// has to test for markers as well.
int precedence(Operator op)
{
    switch (op) {
    case Operator::Add:
    case Operator::Subtract:
        return 1;
    case Operator::Multiply:
    case Operator::Divide:
        return 2;
    case Operator::Negate:
        return 3;
    default:
        return 0;
    }
}

bool isGroupMarker(Operator op)
{
    return op == Operator::OpenParenthesis || op == Operator::OpenCall;
}

// Compares as numbers when both sides read as numbers, otherwise both as text, case-sensitively.
// The text "10" is greater than 9, but less than the text "9a", because "1" comes before "9". An
// empty cell equals 0 as a number and an empty literal as text.
template <typename Compare>
bool compareValues(const FormulaValue& left, const FormulaValue& right, Compare compare)
{
    const std::optional<double> a = formulaValueToNumber(left);
    const std::optional<double> b = formulaValueToNumber(right);
    if (a && b)
        return compare(*a, *b);
    return compare(QString::compare(formulaValueToText(left), formulaValueToText(right)), 0);
}

// The state of one formula's evaluation: an operator-precedence parser that evaluates as it
// reads. Every step returns false on failure; the first failure's text is kept.
class FormulaEvaluator
{
public:
    // Serves for one run only: the position and the stacks are not reset, and the text is a view
    // that has to stay alive meanwhile.
    FormulaEvaluator(QStringView text, const FormulaContext& context)
        : text_(text), context_(context)
    {
    }

    std::expected<FormulaValue, QString> run()
    {
        if (!readAll() || !finish())
            return std::unexpected(error_.isEmpty() ? formulaErrorText.toString() : error_);
        // finish has made sure that exactly one operand is left.
        return std::move(operands_.front());
    }

private:
    struct CallFrame
    {
        QString name;
        // The size of operands_ when the call was opened; what lies above it at the closing
        // parenthesis are the arguments.
        std::size_t operandCount;
    };

    bool fail(QStringView text = formulaErrorText)
    {
        // Callers up the chain may fail again with the general text; keeping the first one lets a
        // division by zero come through under its own message.
        if (error_.isEmpty())
            error_ = text.toString();
        return false;
    }

    QChar at(qsizetype position) const
    {
        // Past the end a null character is given, which equals none of the characters it is
        // compared with, so looking ahead needs no test of its own.
        return position < text_.size() ? text_[position] : QChar();
    }

    // Each reader called here either moves position_ forward or fails, which is what ends the
    // loop.
    bool readAll()
    {
        while (position_ < text_.size()) {
            const QChar c = text_[position_];
            bool ok = true;
            if (c.isSpace())
                ++position_;
            else if (c.isDigit() || c == u'.')
                ok = readNumber();
            else if (c == u'"')
                ok = readString();
            else if (c.isLetter())
                ok = readNameOrReference();
            else if (c == u'$')
                ok = readReference();
            else if (c == u'(')
                ok = openParenthesis();
            else if (c == u')')
                ok = closeParenthesis();
            else if (c == u',')
                ok = readComma();
            else
                ok = readOperator();
            if (!ok)
                return false;
        }
        return true;
    }

    bool finish()
    {
        // A missing last operand, as in "1+" or an empty formula, and an unclosed call, as in
        // "SUM(1", are refused here. An unclosed plain parenthesis shows up below as a marker on
        // the stack.
        if (expectOperand_ || !calls_.empty())
            return fail();
        while (!operators_.empty()) {
            const Operator op = operators_.back();
            operators_.pop_back();
            if (isGroupMarker(op) || !apply(op))
                return fail();
        }
        // More than one operand can remain: a bare A1:A3 with three numbers leaves three and
        // fails.
        return operands_.size() == 1 || fail();
    }

    bool pushOperand(FormulaValue value)
    {
        // Two operands in a row, as in "1 2", have no operator between them and are refused.
        if (!expectOperand_)
            return fail();
        operands_.push_back(std::move(value));
        expectOperand_ = false;
        return true;
    }

    // No exponent notation: "1e3" reads 1 and then a name where no operand may stand.
    bool readNumber()
    {
        const qsizetype start = position_;
        // Takes any run of digits and dots; a text such as "1.2.3" is refused by the conversion
        // below.
        while (position_ < text_.size() && (text_[position_].isDigit() || text_[position_] == u'.'))
            ++position_;
        bool ok = false;
        const double number = text_.sliced(start, position_ - start).toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return fail();
        return pushOperand(number);
    }

    bool readString()
    {
        QString literal;
        ++position_;
        // Reads up to the closing quote, turning each doubled quote into one: "a""b" gives a"b. A
        // literal still open at the end of the text fails.
        while (true) {
            if (position_ >= text_.size())
                return fail();
            const QChar c = text_[position_++];
            if (c != u'"') {
                literal += c;
            } else if (at(position_) == u'"') {
                literal += c;
                ++position_;
            } else {
                break;
            }
        }
        return pushOperand(std::move(literal));
    }

    // Letters directly followed by "(" name a function; anything else is a reference.
    bool readNameOrReference()
    {
        qsizetype end = position_;
        while (end < text_.size() && text_[end].isLetter())
            ++end;
        // The parenthesis must follow at once: in "SUM (1)" the name is tried as a reference and
        // fails as one.
        if (at(end) != u'(')
            return readReference();
        if (!expectOperand_)
            return fail();
        // expectOperand_ stays true after the opening, so a call with nothing between its
        // parentheses is refused by closeParenthesis.
        calls_.push_back({text_.sliced(position_, end - position_).toString().toUpper(),
                          operands_.size()});
        operators_.push_back(Operator::OpenCall);
        position_ = end + 1;
        return true;
    }

    bool readReference()
    {
        if (!expectOperand_)
            return fail();
        const std::optional<CellPosition> first = parseCellReference(text_, position_);
        if (!first)
            return fail(formulaReferenceErrorText);
        if (at(position_) != u':') {
            // An error in the referenced cell becomes the error of this formula, with the same
            // text, and so passes on along a chain of cells.
            if (const QString* error = context_.error(*first))
                return fail(*error);
            const FormulaValue* value = context_.value(*first);
            // Neither a value nor an error means that the context has not evaluated the cell. An
            // empty cell that was walked does have a value, the empty one.
            if (!value)
                return fail(formulaReferenceErrorText);
            return pushOperand(*value);
        }
        ++position_;
        const std::optional<CellPosition> second = parseCellReference(text_, position_);
        // The walk leaves out ranges above the same limit, so their cells may not have been
        // evaluated; the formula has to fail here before it reads them.
        if (!second || rectangleSize(*first, *second) > maximumRangeCells)
            return fail(formulaReferenceErrorText);
        // Each numeric cell is an operand of its own; text and empty cells give nothing.
        bool ok = true;
        // The operands go straight onto the stack, as a range may give many where pushOperand
        // takes one. After a failed cell, ok makes the callback pass over the remaining ones.
        context_.forEachStoredCell(*first, *second, [&](CellPosition cell) {
            if (!ok)
                return;
            if (const QString* error = context_.error(cell)) {
                ok = fail(*error);
            } else if (const FormulaValue* value = context_.value(cell)) {
                // Plain cells whose text reads as a number were stored as numbers by evaluate and
                // count. A formula that yields the text "5" does not.
                if (const double* number = std::get_if<double>(value))
                    operands_.push_back(*number);
            }
        });
        // Set even if the range gave no number at all, so a call over text cells still closes,
        // with no arguments.
        expectOperand_ = false;
        return ok;
    }

    bool openParenthesis()
    {
        if (!expectOperand_)
            return fail();
        operators_.push_back(Operator::OpenParenthesis);
        ++position_;
        return true;
    }

    // Applies operators down to the innermost group marker, which stays; false when there
    // is none.
    bool applyToGroup()
    {
        while (!operators_.empty() && !isGroupMarker(operators_.back())) {
            const Operator op = operators_.back();
            operators_.pop_back();
            if (!apply(op))
                return false;
        }
        // The marker is left in place because the callers have to see whether it belongs to a call
        // or to a plain parenthesis.
        return !operators_.empty() || fail();
    }

    bool closeParenthesis()
    {
        ++position_;
        if (expectOperand_ || !applyToGroup())
            return fail();
        const Operator marker = operators_.back();
        operators_.pop_back();
        // Only a call has a frame in calls_. For a plain parenthesis the value is already on the
        // operand stack and dropping the marker is enough.
        if (marker == Operator::OpenCall && !completeCall())
            return false;
        expectOperand_ = false;
        return true;
    }

    bool readComma()
    {
        ++position_;
        // The comma only finishes the argument before it and leaves its value on the operand
        // stack. For SUM(1,2+3) the stack holds 1, then 1 and 5 at the closing parenthesis. Within
        // a plain parenthesis, as in (1,2), it is an error.
        if (expectOperand_ || !applyToGroup() || operators_.back() != Operator::OpenCall)
            return fail();
        expectOperand_ = true;
        return true;
    }

    bool completeCall()
    {
        CallFrame frame = std::move(calls_.back());
        calls_.pop_back();
        std::vector<FormulaValue> arguments;
        // Operators between ranges may have eaten operands from below the call.
        if (operands_.size() > frame.operandCount) {
            const auto first = operands_.begin() + std::ptrdiff_t(frame.operandCount);
            arguments.assign(std::make_move_iterator(first),
                             std::make_move_iterator(operands_.end()));
            // The arguments leave the stack before the result is pushed, so the whole call counts
            // as one operand for the operators around it.
            operands_.erase(first, operands_.end());
        }
        std::optional<FormulaValue> result = callFormulaFunction(frame.name, arguments);
        if (!result)
            return fail();
        operands_.push_back(std::move(*result));
        return true;
    }

    bool readOperator()
    {
        const QChar c = text_[position_];
        const QChar next = at(position_ + 1);
        Operator op;
        qsizetype length = 1;
        // The two-character operators are tested first; otherwise "<=" would be read as "<" and
        // the "=" would stand where an operand is due.
        if (c == u'<' && next == u'=') {
            op = Operator::LessOrEqual;
            length = 2;
        } else if (c == u'<' && next == u'>') {
            op = Operator::NotEqual;
            length = 2;
        } else if (c == u'>' && next == u'=') {
            op = Operator::GreaterOrEqual;
            length = 2;
        } else if (c == u'<') {
            op = Operator::Less;
        } else if (c == u'>') {
            op = Operator::Greater;
        } else if (c == u'=') {
            op = Operator::Equal;
        } else if (c == u'+') {
            op = Operator::Add;
        } else if (c == u'-') {
            op = Operator::Subtract;
        } else if (c == u'*') {
            op = Operator::Multiply;
        } else if (c == u'/') {
            op = Operator::Divide;
        } else {
            return fail();
        }
        position_ += length;
        // A sign where an operand is due belongs to that operand: minus is pushed as Negate, plus
        // is dropped, and the operand is still awaited. So "--2" stacks two Negates and gives 2.
        if (expectOperand_) {
            if (op == Operator::Subtract)
                operators_.push_back(Operator::Negate);
            else if (op != Operator::Add)
                return fail();
            return true;
        }
        // What binds at least as tightly is applied first, so equal operators group from the left:
        // 8-3-2 is (8-3)-2, which is 3. In 1+2*3 the plus stays on the stack until the product is
        // done. The marker test comes first because a comparison also has precedence 0 and would
        // otherwise pop the marker.
        while (!operators_.empty() && !isGroupMarker(operators_.back())
               && (operators_.back() == Operator::Negate
                   || precedence(operators_.back()) >= precedence(op))) {
            const Operator top = operators_.back();
            operators_.pop_back();
            if (!apply(top))
                return false;
        }
        operators_.push_back(op);
        expectOperand_ = true;
        return true;
    }

    bool apply(Operator op)
    {
        if (op == Operator::Negate) {
            if (operands_.empty())
                return fail();
            const std::optional<double> number = formulaValueToNumber(operands_.back());
            if (!number)
                return fail();
            // Changes the top operand in place. An empty cell counts as 0, and text that is no
            // number fails.
            operands_.back() = -*number;
            return true;
        }
        // A range without numbers pushes nothing though it counts as an operand, so the stack can
        // be short here even when the text is well formed.
        if (operands_.size() < 2)
            return fail();
        // The right operand was pushed last and comes off first; swapping the two would turn 7-2
        // into 2-7.
        const FormulaValue right = std::move(operands_.back());
        operands_.pop_back();
        const FormulaValue left = std::move(operands_.back());
        operands_.pop_back();

        bool holds = false;
        switch (op) {
        case Operator::Equal:
            holds = compareValues(left, right, std::equal_to<>());
            break;
        case Operator::NotEqual:
            holds = compareValues(left, right, std::not_equal_to<>());
            break;
        case Operator::Less:
            holds = compareValues(left, right, std::less<>());
            break;
        case Operator::Greater:
            holds = compareValues(left, right, std::greater<>());
            break;
        case Operator::LessOrEqual:
            holds = compareValues(left, right, std::less_equal<>());
            break;
        case Operator::GreaterOrEqual:
            holds = compareValues(left, right, std::greater_equal<>());
            break;
        default: {
            const std::optional<double> a = formulaValueToNumber(left);
            const std::optional<double> b = formulaValueToNumber(right);
            if (!a || !b)
                return fail();
            double result = 0;
            if (op == Operator::Add) {
                result = *a + *b;
            } else if (op == Operator::Subtract) {
                result = *a - *b;
            } else if (op == Operator::Multiply) {
                result = *a * *b;
            } else {
                // Tested before dividing, so that this case gets its own text and not the general
                // one for results that are not finite.
                if (*b == 0)
                    return fail(formulaDivisionByZeroText);
                result = *a / *b;
            }
            // Keeps infinities out of the operands: a sum or product too large for a double fails.
            if (!std::isfinite(result))
                return fail();
            operands_.push_back(result);
            return true;
        }
        }
        // A comparison yields a number, so it can be used in arithmetic: (2>1)*5 is 5.
        operands_.push_back(holds ? 1.0 : 0.0);
        return true;
    }

    QStringView text_;
    const FormulaContext& context_;
    qsizetype position_ = 0;
    // Values read but not yet used, in reading order; the arguments of an open call lie on top of
    // what came before it.
    std::vector<FormulaValue> operands_;
    std::vector<Operator> operators_;
    std::vector<CallFrame> calls_;
    // True where an operand must come next: at the start and after an operator, an opening
    // parenthesis or a comma. This one flag tells a sign from a subtraction and catches misplaced
    // operands.
    bool expectOperand_ = true;
    QString error_;
};

QString displayOf(const FormulaValue& value)
{
    // A formula that only refers to an empty cell shows 0, while formulaValueToText gives empty
    // text for the same value, as comparisons need.
    if (std::holds_alternative<std::monostate>(value))
        return QStringLiteral("0");
    return formulaValueToText(value);
}

} // namespace

// An empty value is 0, but an empty text is no number. Exponents are accepted here, so a cell
// holding "1e3" is 1000 although a formula cannot write it that way.
std::optional<double> formulaValueToNumber(const FormulaValue& value)
{
    if (const double* number = std::get_if<double>(&value))
        return *number;
    if (const QString* text = std::get_if<QString>(&value)) {
        bool ok = false;
        const double number = text->toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    return 0.0;
}

QString formulaValueToText(const FormulaValue& value)
{
    if (const double* number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 15);
    if (const QString* text = std::get_if<QString>(&value))
        return *text;
    return {};
}

FormulaContext::FormulaContext(const Spreadsheet& sheet) : sheet_(sheet) {}

// Null for a cell that failed, is circular or was not evaluated; error tells the first of these
// apart from the others.
const FormulaValue* FormulaContext::value(CellPosition cell) const
{
    const auto found = entries_.find(keyOf(cell));
    return found != entries_.end() && found->second.state == State::Evaluated
             ? &found->second.value
             : nullptr;
}

const QString* FormulaContext::error(CellPosition cell) const
{
    const auto found = entries_.find(keyOf(cell));
    return found != entries_.end() && found->second.state == State::Failed
             ? &found->second.error
             : nullptr;
}

void FormulaContext::setValue(CellPosition cell, FormulaValue value)
{
    Entry& entry = entries_[keyOf(cell)];
    entry.state = State::Evaluated;
    entry.value = std::move(value);
    entry.error.clear();
}

void FormulaContext::setError(CellPosition cell, QString error)
{
    Entry& entry = entries_[keyOf(cell)];
    entry.state = State::Failed;
    entry.value = std::monostate();
    entry.error = std::move(error);
}

QString FormulaContext::displayText(int row, int column)
{
    const SpreadsheetCell* cell = sheet_.findCell(row, column);
    if (!cell)
        return {};
    // Plain text is shown exactly as typed, so "007" keeps its zeros even though formulas read it
    // as 7.
    if (!cell->text.startsWith(u'='))
        return cell->text;

    const CellPosition start{row, column};
    // The cell may already have a result, from its own display or because another displayed
    // formula refers to it; then nothing is computed again.
    if (!entries_.contains(keyOf(start))) {
        std::vector<CellPosition> order;
        const bool acyclic = walk(start, order);
        // Cells finished before a cycle was met do not reach it; their values hold.
        for (const CellPosition& done : order)
            evaluate(done);
        if (!acyclic)
            return formulaCircularText.toString();
    }
    const Entry& entry = entries_.at(keyOf(start));
    switch (entry.state) {
    case State::Evaluated:
        return displayOf(entry.value);
    case State::Failed:
        return entry.error;
    case State::Circular:
        return formulaCircularText.toString();
    default:
        return formulaErrorText.toString();
    }
}

// Goes through the references depth first and appends a cell once all its references are done.
// With A1 "=B1+C1" and B1 "=C1", the order becomes C1, B1, A1; when A1 comes to C1 itself, that is
// already walked and is passed over. Returns false at a cycle, with the cells finished so far in
// order.
bool FormulaContext::walk(CellPosition start, std::vector<CellPosition>& order)
{
    // Explicit stack: chains of references as long as a sheet must not exhaust the call
    // stack. The references of all open frames share one buffer; a frame owns the tail
    // [first, end) it appended, and popping it truncates the buffer.
    struct Frame
    {
        CellPosition cell;
        std::size_t first;
        std::size_t next;
        std::size_t end;
    };
    std::vector<CellPosition> references;
    std::vector<Frame> frames;

    const auto open = [&](CellPosition cell) {
        // Marked before its references are followed, so a cell that refers to itself is met as
        // InProgress and found circular.
        entries_[keyOf(cell)].state = State::InProgress;
        const std::size_t first = references.size();
        const SpreadsheetCell* stored = sheet_.findCell(cell.row, cell.column);
        if (stored && stored->text.startsWith(u'=')) {
            scanReferences(
                stored->text,
                [&](CellPosition single) { references.push_back(single); },
                [&](CellPosition a, CellPosition b) {
                    // Only stored cells of a range are followed, which matches what readReference
                    // visits. A range above the limit is left out, and the evaluator then fails on
                    // it.
                    if (rectangleSize(a, b) <= maximumRangeCells)
                        forEachStoredCell(a, b, [&](CellPosition c) { references.push_back(c); });
                });
        }
        frames.push_back({cell, first, first, references.size()});
    };

    open(start);
    while (!frames.empty()) {
        // This reference is not to be used after open, which appends to frames and may move them.
        Frame& top = frames.back();
        if (top.next == top.end) {
            entries_[keyOf(top.cell)].state = State::Walked;
            order.push_back(top.cell);
            // The frames opened above this one are gone and have cut off their own parts, so this
            // frame's part is the end of the buffer.
            references.resize(top.first);
            frames.pop_back();
            continue;
        }
        // Copied and counted before open is called, since open may move both vectors.
        const CellPosition reference = references[top.next++];
        const auto found = entries_.find(keyOf(reference));
        // Cells that are walked, evaluated or failed fall through both branches and need nothing
        // more.
        if (found == entries_.end()) {
            open(reference);
        } else if (found->second.state == State::InProgress
                   || found->second.state == State::Circular) {
            // Each open frame leads to the next and so into the cycle, hence all of them are
            // circular, not just those on the loop. A cell found Circular by an earlier walk
            // spreads it in the same way.
            for (const Frame& frame : frames)
                entries_[keyOf(frame.cell)].state = State::Circular;
            return false;
        }
    }
    return true;
}

void FormulaContext::evaluate(CellPosition cell)
{
    const SpreadsheetCell* stored = sheet_.findCell(cell.row, cell.column);
    if (!stored) {
        // A cell that is not stored gets an explicit empty value; without an entry, a formula that
        // refers to it would fail with the reference error.
        setValue(cell, std::monostate());
        return;
    }
    if (stored->text.startsWith(u'=')) {
        // The "=" is cut off because the evaluator would take it for a comparison without a left
        // side. The cells referred to must have their entries by now.
        std::expected<FormulaValue, QString> result
            = evaluateFormula(QStringView(stored->text).sliced(1), *this);
        if (result)
            setValue(cell, std::move(*result));
        else
            setError(cell, std::move(result.error()));
        return;
    }
    bool ok = false;
    const double number = stored->text.toDouble(&ok);
    if (ok)
        setValue(cell, number);
    else
        setValue(cell, stored->text);
}

const std::vector<CellPosition>& FormulaContext::sortedPositions() const
{
    if (!sortedPositionsBuilt_) {
        sortedPositions_.clear();
        sortedPositions_.reserve(sheet_.cells().size());
        for (const SpreadsheetCell& cell : sheet_.cells())
            sortedPositions_.push_back({cell.row, cell.column});
        // std::unique drops only neighbouring duplicates, so the sort has to come first.
        std::sort(sortedPositions_.begin(), sortedPositions_.end());
        sortedPositions_.erase(std::unique(sortedPositions_.begin(), sortedPositions_.end()),
                               sortedPositions_.end());
        sortedPositionsBuilt_ = true;
    }
    return sortedPositions_;
}

// Reads forms such as B3, $B3 and $B$3 and gives positions counted from 0, so B3 is row 2, column
// 1. position ends after the characters taken, even on failure, and scanReferences relies on that
// to get ahead.
std::optional<CellPosition> parseCellReference(QStringView text, qsizetype& position)
{
    const qsizetype size = text.size();
    if (position < size && text[position] == u'$')
        ++position;
    const qsizetype lettersStart = position;
    while (position < size && text[position].isLetter())
        ++position;
    const qsizetype lettersEnd = position;
    if (position < size && text[position] == u'$')
        ++position;
    const qsizetype digitsStart = position;
    while (position < size && text[position].isDigit())
        ++position;
    if (lettersEnd == lettersStart || position == digitsStart)
        return std::nullopt;

    std::int64_t column = 0;
    for (qsizetype i = lettersStart; i < lettersEnd; ++i) {
        const char16_t letter = text[i].toUpper().unicode();
        if (letter < u'A' || letter > u'Z')
            return std::nullopt;
        // Letters count as digits from 1 to 26: AB is 1*26+2 = 28, which is index 27. The limit is
        // tested after every letter, so a long run of letters stops before the number can
        // overflow.
        column = column * 26 + (letter - u'A' + 1);
        if (column > maximumColumnNumber)
            return std::nullopt;
    }
    bool ok = false;
    const int row = text.sliced(digitsStart, position - digitsStart).toInt(&ok);
    // Row 0 does not exist in this notation, and a number too large for an int already fails in
    // the conversion.
    if (!ok || row < 1 || row > maximumRowNumber)
        return std::nullopt;
    return CellPosition{row - 1, int(column - 1)};
}

// Lists all cells of the rectangle row by row, stored or not. A range above the limit gives an
// empty list, not a shortened one.
std::vector<CellPosition> cellsInRange(CellPosition first, CellPosition second)
{
    std::vector<CellPosition> cells;
    if (rectangleSize(first, second) > maximumRangeCells)
        return cells;
    const int top = std::min(first.row, second.row);
    const int bottom = std::max(first.row, second.row);
    const int left = std::min(first.column, second.column);
    const int right = std::max(first.column, second.column);
    cells.reserve(std::size_t(rectangleSize(first, second)));
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            cells.push_back({row, column});
    return cells;
}

// Takes the formula with or without its "=", which the scan passes over. A cell named twice is
// listed twice.
std::vector<CellPosition> formulaReferences(QStringView formula)
{
    std::vector<CellPosition> cells;
    scanReferences(
        formula, [&](CellPosition cell) { cells.push_back(cell); },
        [&](CellPosition a, CellPosition b) {
            const std::vector<CellPosition> range = cellsInRange(a, b);
            cells.insert(cells.end(), range.begin(), range.end());
        });
    return cells;
}

// Evaluates nothing: the context serves only the walk and is dropped. On success the asked cell is
// the last in order.
bool dependencyOrder(const Spreadsheet& sheet, CellPosition cell,
                     std::vector<CellPosition>& order)
{
    FormulaContext context(sheet);
    return context.walk(cell, order);
}

// Expects the text without its leading "=" and does not evaluate other cells, so the context must
// already hold their results.
std::expected<FormulaValue, QString> evaluateFormula(QStringView formula,
                                                     const FormulaContext& context)
{
    return FormulaEvaluator(formula, context).run();
}

// Starts from an empty context each time, so cells shared by several formulas are computed again.
// To show many cells, keep one FormulaContext and call its displayText.
QString evaluateCell(const Spreadsheet& sheet, int row, int column)
{
    FormulaContext context(sheet);
    return context.displayText(row, column);
}

} // namespace ks::core
