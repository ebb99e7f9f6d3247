/*
 * Computes the built-in functions of formulas from argument values that are already evaluated.
 * callFormulaFunction picks the path by name: text functions and IF receive the values as they
 * are, while the other names get their arguments converted to numbers first and go through
 * callAggregate, then callNumeric. An empty optional is the one failure signal, whether the name
 * is unknown, the argument count is wrong or a value does not fit. Names match exactly, in upper
 * case, and no state is kept between calls.
 */
#include "core/formulafunctions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ks::core {

namespace {

using Arguments = std::vector<FormulaValue>;
using Numbers = std::vector<double>;

// Counts and positions of the text functions; NaN has no meaningful position.
std::optional<double> countArgument(const FormulaValue& value)
{
    const std::optional<double> number = formulaValueToNumber(value);
    // Comparisons with NaN are false, so it would slip past the callers' range checks and reach
    // the integer conversion in limitedCount.
    if (!number || std::isnan(*number))
        return std::nullopt;
    return number;
}

// The limit to the text's length comes first, then the truncation toward zero.
qsizetype limitedCount(double count, qsizetype length)
{
    // Converting a double beyond the range of qsizetype is undefined, so a count of 1e300 on a
    // text of length 3 must become 3 before the cast. A count of 2.9 becomes 2.
    return qsizetype(std::trunc(std::min(count, double(length))));
}

std::optional<FormulaValue> callTextFunction(const QString& name, const Arguments& arguments)
{
    const auto argumentText = [&](std::size_t i) { return formulaValueToText(arguments[i]); };
    if (name == u"CONCAT") {
        QString joined;
        for (const FormulaValue& argument : arguments)
            joined += formulaValueToText(argument);
        return joined;
    }
    if (name == u"LEFT" || name == u"RIGHT") {
        if (arguments.size() != 2)
            return std::nullopt;
        const std::optional<double> count = countArgument(arguments[1]);
        // The test sees the count before truncation, so -0.5 fails instead of becoming 0.
        if (!count || *count < 0)
            return std::nullopt;
        const QString text = argumentText(0);
        const qsizetype n = limitedCount(*count, text.size());
        return name == u"LEFT" ? text.left(n) : text.right(n);
    }
    if (name == u"MID") {
        if (arguments.size() != 3)
            return std::nullopt;
        const std::optional<double> start = countArgument(arguments[1]);
        const std::optional<double> count = countArgument(arguments[2]);
        if (!start || !count || *start < 1 || *count < 0)
            return std::nullopt;
        const QString text = argumentText(0);
        // The start counts from 1: "hello" with 2 and 3 skips one character and gives "ell". A
        // start past the end is limited to the length and gives an empty text.
        return text.mid(limitedCount(*start - 1, text.size()), limitedCount(*count, text.size()));
    }
    if (arguments.size() != 1)
        return std::nullopt;
    // A number is measured as its text, so 12.5 has length 4.
    if (name == u"LEN")
        return double(argumentText(0).size());
    if (name == u"UPPER")
        return argumentText(0).toUpper();
    if (name == u"LOWER")
        return argumentText(0).toLower();
    // Inner runs of whitespace shrink to one space as well, not only the ends.
    if (name == u"TRIM")
        return argumentText(0).simplified();
    return std::nullopt;
}

// This list must match the branches of callTextFunction; a name left out here would take the
// numeric path and never reach its branch.
bool isTextFunction(const QString& name)
{
    constexpr QStringView names[] = {u"CONCAT", u"LEFT",  u"RIGHT", u"MID",
                                     u"LEN",    u"UPPER", u"LOWER", u"TRIM"};
    return std::ranges::find(names, QStringView(name)) != std::end(names);
}

std::optional<FormulaValue> callIf(const Arguments& arguments)
{
    if (arguments.size() != 3)
        return std::nullopt;
    const std::optional<double> condition = formulaValueToNumber(arguments[0]);
    if (!condition)
        return std::nullopt;
    // The chosen value keeps its type, so the result can be a text or empty. An empty condition
    // counts as 0 and picks the third argument.
    return *condition != 0 ? arguments[1] : arguments[2];
}

// Aggregates see only the arguments that are not empty.
std::optional<double> callAggregate(const QString& name, const Numbers& numbers)
{
    if (name == u"SUM") {
        double sum = 0;
        for (double n : numbers)
            sum += n;
        return sum;
    }
    if (name == u"PRODUCT") {
        double product = 1;
        for (double n : numbers)
            product *= n;
        return product;
    }
    if (name == u"COUNT")
        return double(numbers.size());
    if (name == u"AND")
        return std::ranges::none_of(numbers, [](double n) { return n == 0; }) ? 1.0 : 0.0;
    if (name == u"OR")
        return std::ranges::any_of(numbers, [](double n) { return n != 0; }) ? 1.0 : 0.0;
    // The functions above have a result for no values, such as 0 for SUM and 1 for PRODUCT and
    // AND. Those below need at least one value.
    if (numbers.empty())
        return std::nullopt;
    if (name == u"AVERAGE") {
        double sum = 0;
        for (double n : numbers)
            sum += n;
        return sum / double(numbers.size());
    }
    if (name == u"MIN" || name == u"MAX") {
        const bool min = name == u"MIN";
        double best = numbers.front();
        for (double n : numbers)
            if (min ? n < best : n > best)
                best = n;
        return best;
    }
    return std::nullopt;
}

// The other numeric functions read an empty argument as 0.
std::optional<double> callNumeric(const QString& name, const Numbers& numbers)
{
    const std::size_t count = numbers.size();
    if (name == u"ROUND") {
        if (count != 1 && count != 2)
            return std::nullopt;
        // Negative digits round left of the point: 1234 with -2 has factor 0.01, so 12.34 rounds
        // to 12 and gives 1200.
        const double factor = std::pow(10.0, count == 2 ? numbers[1] : 0.0);
        return std::round(numbers[0] * factor) / factor; // halves away from zero
    }
    if (name == u"POWER" || name == u"MOD") {
        if (count != 2)
            return std::nullopt;
        const double x = numbers[0];
        const double y = numbers[1];
        if (name == u"POWER")
            return std::pow(x, y);
        if (y == 0)
            return std::nullopt;
        // For -7 and 3 the floor is -3, so the result is -7 + 9 = 2; for 7 and -3 it is -2.
        return x - std::floor(x / y) * y; // the sign of the divisor
    }
    if (count != 1)
        return std::nullopt;
    const double x = numbers[0];
    if (name == u"ABS")
        return std::abs(x);
    if (name == u"INT")
        return std::floor(x);
    if (name == u"SQRT")
        return x < 0 ? std::nullopt : std::optional<double>(std::sqrt(x));
    if (name == u"NOT")
        return x == 0 ? 1.0 : 0.0;
    return std::nullopt;
}

// Turns infinity and NaN into a failure, for example 0 to the power -1 or an overflowing product.
std::optional<FormulaValue> finite(std::optional<double> number)
{
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return *number;
}

} // namespace

std::optional<FormulaValue> callFormulaFunction(const QString& name, const Arguments& arguments)
{
    if (isTextFunction(name))
        return callTextFunction(name, arguments);
    if (name == u"IF")
        return callIf(arguments);

    Numbers numbers;
    // Keeps every argument in its position: a power with an empty base still has two arguments and
    // computes from 0.
    Numbers numbersWithEmpty;
    for (const FormulaValue& argument : arguments) {
        const bool empty = std::holds_alternative<std::monostate>(argument);
        const std::optional<double> number = formulaValueToNumber(argument);
        // One text that is no number fails the whole call, even for COUNT.
        if (!number)
            return std::nullopt;
        if (!empty)
            numbers.push_back(*number);
        numbersWithEmpty.push_back(*number);
    }
    // No result here means an unknown name or an aggregate without values; callNumeric knows none
    // of the aggregate names, so the latter still fails.
    if (std::optional<double> result = callAggregate(name, numbers))
        return finite(result);
    return finite(callNumeric(name, numbersWithEmpty));
}

} // namespace ks::core
