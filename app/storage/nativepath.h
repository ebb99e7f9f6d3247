#pragma once
// Paths as messages show them: with the system's own separators.

#include <QDir>
#include <QString>

namespace ks::app {

inline QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace ks::app
