#pragma once
// Helpers for the model's command tests: deterministic ids and the apply, revert, apply
// round trip every command must survive.

#include "core/command.h"
#include "core/id.h"

#include <QString>

#include <gtest/gtest.h>

#include <utility>

namespace ks::test {

// A valid id whose text ends in the given number, so tests can predict the id-text order.
inline core::ContentId numberedId(int number)
{
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

// Applies, reverts and applies again. Revert must restore exactly the state before the
// first apply, and the second apply must reproduce exactly the state after it. Returns the
// states before and after so the caller can check what the command did.
template <typename SnapshotFn>
auto expectApplyRevertApply(core::Command& command, SnapshotFn snapshot)
{
    const auto before = snapshot();
    command.apply();
    const auto after = snapshot();
    command.revert();
    EXPECT_EQ(snapshot(), before) << "revert must restore the state before apply";
    command.apply();
    EXPECT_EQ(snapshot(), after) << "apply after revert must reproduce the first apply";
    return std::pair{before, after};
}

} // namespace ks::test
