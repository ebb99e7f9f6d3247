/*
 * Gives exporter tests their sample picture, their golden-file comparison and a way to run outside
 * programs over the output. Golden files are found through the fixture path, and the comparison
 * reports through gtest itself, so it hands nothing back to the caller. The process runners
 * instead return plain results and leave the verdict to the test. In those results a tool that is
 * absent is kept apart from one that ran badly, so a test can choose how to treat each.
 */
#include "exportchecks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace ks::test {

QByteArray pngBytes()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString exportFixturePath(const QString& name)
{
    // __FILE__ is fixed when the test is built, so fixtures are read from, and golden files
    // rewritten in, the source tree.
    return QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().filePath(
        QStringLiteral("fixtures/") + name);
}

void expectMatchesGolden(const QString& actual, const QString& fixtureName,
                         const QStringList& volatilePatterns)
{
    const QString path = exportFixturePath(fixtureName);
    if (qEnvironmentVariable("KS_UPDATE_GOLDEN") == QStringLiteral("1")) {
        QFile file(path);
        // ASSERT_TRUE leaves this function only; the calling test goes on after the recorded
        // failure.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(actual.toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file " << path.toStdString();
    const QString expected = QString::fromUtf8(file.readAll());

    std::vector<QRegularExpression> patterns;
    for (const QString& pattern : volatilePatterns)
        patterns.emplace_back(pattern);
    // A final line feed counts as one more, empty line: "a\n" gives two entries and "a" gives one,
    // so a lost line feed at the end shows up in the size check below.
    const QStringList expectedLines = expected.split(u'\n');
    const QStringList actualLines = actual.split(u'\n');
    const qsizetype common = std::min(expectedLines.size(), actualLines.size());
    for (qsizetype i = 0; i < common; ++i) {
        const QString& want = expectedLines.at(i);
        // Patterns are tried on the golden line, not on the actual one, and may match anywhere in
        // it unless they are anchored.
        const bool isVolatile =
            std::any_of(patterns.begin(), patterns.end(),
                        [&](const auto& p) { return p.match(want).hasMatch(); });
        if (isVolatile)
            continue;
        if (want != actualLines.at(i)) {
            ADD_FAILURE() << fixtureName.toStdString() << " differs at line " << (i + 1)
                          << "\n  expected: " << want.toStdString()
                          << "\n  actual:   " << actualLines.at(i).toStdString();
            // Stops at the first difference, since one inserted line would make the following
            // lines differ too.
            return;
        }
    }
    EXPECT_EQ(expectedLines.size(), actualLines.size())
        << fixtureName.toStdString() << ": different number of lines";
}

bool hasTool(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString missingToolMessage(const QString& program, const QString& package)
{
    return QStringLiteral("the outside reader \"%1\" is missing: install the Debian package "
                          "\"%2\" (listed in scripts/packages)")
        .arg(program, package);
}

ToolResult runTool(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    ToolResult result;
    const QString path = QFileInfo(program).isAbsolute()
        ? program
        : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return result;
    // Set before the start, so found with exit code -1 means a program that could not start, timed
    // out or crashed.
    result.found = true;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (!process.waitForStarted(10000)) {
        result.output = QStringLiteral("could not start ") + path;
        return result;
    }
    process.write(input);
    // Signals end of input; a tool that reads standard input to its end would otherwise wait until
    // the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.output = QStringLiteral("timed out: ") + path;
        return result;
    }
    result.output = QString::fromUtf8(process.readAll());
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

std::vector<ToolResult> runEpubcheck(const QStringList& files)
{
    const QString command = QStandardPaths::findExecutable(QStringLiteral("epubcheck"));
    if (command.isEmpty())
        return {};
    QString program = command;
    QStringList prefix;
    // Follows symbolic links, so a command without a suffix that links to a jar is still
    // recognised.
    const QString target = QFileInfo(command).canonicalFilePath();
    if (target.endsWith(QStringLiteral(".jar"))) {
        program = QStandardPaths::findExecutable(QStringLiteral("java"));
        // A quick start matters more than peak speed for one small book.
        prefix = {QStringLiteral("-XX:TieredStopAtLevel=1"), QStringLiteral("-XX:+UseSerialGC"),
                  QStringLiteral("-jar"), target};
    }
    // QProcess can be neither copied nor moved, hence the pointers. The whole batch is started
    // before the first wait, which lets the runs overlap.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString& file : files) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(program, prefix + QStringList{file});
        processes.push_back(std::move(process));
    }
    std::vector<ToolResult> results;
    for (const auto& process : processes) {
        ToolResult result;
        result.found = true;
        // Waiting in start order keeps the results in the files' order; the two minutes count from
        // this process's turn, not from its start.
        if (!process->waitForFinished(120000)) {
            process->kill();
            process->waitForFinished();
            result.output = QStringLiteral("epubcheck did not finish: ") + process->errorString();
        } else {
            result.output = QString::fromUtf8(process->readAll());
            result.exitCode =
                process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        }
        results.push_back(std::move(result));
    }
    return results;
}

} // namespace ks::test
