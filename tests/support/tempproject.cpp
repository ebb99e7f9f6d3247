/*
 * File helpers for tests: writing and reading inside a temporary folder, finding and decoding
 * fixtures, and flooding folder watches. The reading helpers give an empty result on failure,
 * which looks the same as an empty file.
 */
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ks::test {

TempDir::TempDir() = default;

bool TempDir::write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = filePath(relative);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A partial write counts as a failure, as does the -1 of an error.
    return file.write(bytes) == bytes.size();
}

QByteArray TempDir::read(const QString& relative) const
{
    QFile file(filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString fixturePath(const QString& relative)
{
    return QDir::cleanPath(QStringLiteral(KS_SOURCE_DIR "/tests/fixtures/") + relative);
}

QString fixtureText(const QString& relative)
{
    QFile file(fixturePath(relative));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void overflowFolderWatches(const QString& folder)
{
    // The larger of this and the system's limit is used; unreadable text converts to 0 and changes
    // nothing. With 16384 the loop runs 5461 + 100 = 5561 times, making 16683 events.
    int limit = 16384;
    QFile queued(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    if (queued.open(QIODevice::ReadOnly))
        limit = std::max(limit, queued.readAll().trimmed().toInt());
    const QString flood = QDir(folder).filePath(QStringLiteral(".flood"));
    // A creation, a write and a removal each time: three events, never merged.
    for (int i = 0; i < limit / 3 + 100; ++i) {
        QFile file(flood);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(QFile::remove(flood));
    }
}

} // namespace ks::test
