#pragma once
// Checks shared by the exporter tests: golden files with volatile lines, archive contents,
// and the outside readers that judge the output the way a user's tools would.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace ks::test {

// A small picture (2 by 2 pixels) as PNG bytes.
QByteArray pngBytes();

// Absolute path of a file in the fixtures folder beside these tests.
QString exportFixturePath(const QString& name);

// Compares the text with the golden file line by line. A golden line that matches one of
// the volatile patterns (regular expressions, such as a time stamp or a generated id) only
// needs a line at the same place. With KS_UPDATE_GOLDEN=1 in the environment the golden
// file is rewritten from the text instead and the check passes.
void expectMatchesGolden(const QString& actual, const QString& fixtureName,
                         const QStringList& volatilePatterns = {});

struct ToolResult
{
    bool found = false;
    int exitCode = -1;
    QString output; // standard output and standard error together
};

// Runs an outside program (found on PATH) with the arguments, feeding it the input; waits
// at most a minute.
ToolResult runTool(const QString& program, const QStringList& arguments,
                   const QByteArray& input = {});

// Runs epubcheck on each file, all at once (each run starts a Java machine, which takes
// seconds). Debian installs the command as a bare jar, which starts only through the
// kernel's Java support; such a jar is run with "java -jar". Results in the files' order;
// none when epubcheck is missing.
std::vector<ToolResult> runEpubcheck(const QStringList& files);

// Whether the program is on PATH.
bool hasTool(const QString& program);

// The message for a tool that a test needs and that is missing.
QString missingToolMessage(const QString& program, const QString& package);

} // namespace ks::test
