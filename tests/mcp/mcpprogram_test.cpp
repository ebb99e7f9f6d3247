// Drives the real kestrine-mcp binary over its standard streams.

#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct ServerRun
{
    // A program that could not be started leaves -1 here, which differs from the codes 0, 1 and 2
    // the tests expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Started as many MCP clients start it: without XDG_RUNTIME_DIR, which makes Qt warn.
ServerRun runServer(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KS_MCP_BINARY), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Ends the server's input once the written bytes are sent; a server still waiting for lines
    // would otherwise run until the time limit below.
    process.closeWriteChannel();
    // Waiting also sends the pending input and collects both output streams, so no event loop is
    // needed.
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

class McpProgramTest : public testing::Test
{
protected:
    // An empty JSON object is enough for the folder to open as a project. If the write fails, the
    // test body is not run.
    void SetUp() override { ASSERT_TRUE(dir.write("project.json", "{}")); }
    ks::test::TempDir dir;
};

TEST_F(McpProgramTest, AnswersPingExactly)
{
    const ServerRun run = runServer({dir.path()}, "{\"id\":1,\"method\":\"ping\"}\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
    // Nothing but the program's own words on standard error.
    EXPECT_EQ(run.err, "kestrine-mcp serving " + dir.path().toUtf8() + "\n");
}

TEST_F(McpProgramTest, AnswersInOrderIncludingALastLineWithoutLineFeed)
{
    // Four lines give two answers: the blank line and the ping without an id get none, and the
    // last line is answered at the end of input. The string id comes back as a string.
    const ServerRun run = runServer({dir.path()}, "{\"id\":1,\"method\":\"ping\"}\n\n"
                                            "{\"method\":\"ping\"}\n"
                                            "{\"id\":\"b\",\"method\":\"ping\"}");
    EXPECT_EQ(run.out, "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
                       "{\"id\":\"b\",\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST_F(McpProgramTest, EmptyInputEndsCleanly)
{
    const ServerRun run = runServer({dir.path()}, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
}

// Wrong usage exits with 2 and a project that cannot be opened with 1, both leaving standard
// output empty so that a client never reads an error as an answer.
TEST_F(McpProgramTest, UsageAndOpenFailures)
{
    const QByteArray usage = "Usage: kestrine-mcp <project path>\n"
                             "  <project path>  an Kestrine project folder or .kestrine file\n";
    for (const QStringList& arguments : {QStringList{}, QStringList{"a", "b"}}) {
        const ServerRun run = runServer(arguments, "");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, usage);
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The waiting ping must stay unanswered, and the error must take exactly one line.
    for (const QString& bad : {dir.filePath("missing"), dir.filePath("missing.KESTRINE")}) {
        const ServerRun run = runServer({bad}, "{\"id\":1,\"method\":\"ping\"}\n");
        EXPECT_EQ(run.exitCode, 1) << bad.toStdString();
        EXPECT_TRUE(run.err.startsWith("Could not open the project: ")) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // A folder without project.json is not a project: serving it would create one there.
    ASSERT_TRUE(dir.write("plain/notes.txt", "hello"));
    // With empty input a served folder would exit with 0, so the 1 shows that it was refused.
    const ServerRun run = runServer({dir.filePath("plain")}, "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("plain/project.json")));
}

} // namespace
