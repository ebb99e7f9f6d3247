/*
 * Wraps a fragment in a whole page and pipes it through tidy, collecting the exit code and
 * messages. If the program can't be found or started, or doesn't finish in time, the result keeps
 * its defaults, with ran false.
 */
#include "pagecheck.h"

#include <QProcess>
#include <QStandardPaths>

namespace ks::test {

QString htmlPage(const QString& fragment)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>Page</title>\n</head>\n<body>\n")
        + fragment + QStringLiteral("\n</body>\n</html>\n");
}

TidyResult tidyCheck(const QString& fragment)
{
    TidyResult result;
    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    if (tidy.isEmpty())
        return result;
    QProcess process;
    process.start(tidy, {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-utf8")});
    if (!process.waitForStarted(10000))
        return result;
    process.write(htmlPage(fragment).toUtf8());
    // Signals the end of input; without it tidy would go on waiting for more until the time limit
    // below.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.ran = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.messages = QString::fromUtf8(process.readAllStandardError())
        + QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

} // namespace ks::test
