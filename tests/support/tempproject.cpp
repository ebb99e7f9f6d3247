#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace ks::test
