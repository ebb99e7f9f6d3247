#pragma once
// Ids made from small numbers, so that a test can name its objects by number and a failure
// shows which one it was.

#include "core/id.h"

#include <QLatin1Char>
#include <QString>
#include <QUuid>

namespace ks::test {

// "00000000-0000-0000-0000-<n>", n in twelve decimal digits.
inline core::ContentId idFrom(int n)
{
    return core::ContentId(QUuid(
        QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'))));
}

// "00000000-0000-4000-8000-<n>", n in twelve decimal digits: the form of the random ids the
// program makes.
inline core::ContentId idNumber(int n)
{
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

} // namespace ks::test
