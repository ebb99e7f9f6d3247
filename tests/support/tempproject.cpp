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

QString sharedFixture(const QString& relative)
{
    // Tests run with the source's tests folder as working directory; the shared fixtures
    // lie beside the checkout.
    const QString base = QStringLiteral(KS_SOURCE_DIR "/../shared/fixtures");
    const QString path = QDir(base).filePath(relative);
    return QFileInfo::exists(path) ? QDir::cleanPath(path) : QString();
}

} // namespace ks::test
