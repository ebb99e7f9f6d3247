#pragma once
// The functions a formula may call.

#include "core/formula.h"

#include <QString>

#include <optional>
#include <vector>

namespace ks::core {

// Calls the function of that name (already in upper case) with the evaluated arguments, a
// range having been spread into one number per numeric cell. No value for an unknown name,
// a wrong argument count or an argument the function cannot use; the formula then fails.
std::optional<FormulaValue> callFormulaFunction(const QString& name,
                                                const std::vector<FormulaValue>& arguments);

} // namespace ks::core
