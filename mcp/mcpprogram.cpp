#include "mcp/mcpprogram.h"

#include "app/storage/projectfolder.h"
#include "app/storage/singlefile.h"
#include "core/contentobject.h"
#include "mcp/mcpcoretools.h"
#include "mcp/mcpindexes.h"
#include "mcp/mcpserver.h"
#include "mcp/mcpsession.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageLogContext>
#include <QStandardPaths>
#include <QtMessageHandler>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace ks::app {

namespace {

const char* const usageText =
    "Usage: kestrine-mcp <project path>\n"
    "  <project path>  an Kestrine project folder or .kestrine file\n";

QString instructionsText()
{
    return QStringLiteral(
        "This server operates one Kestrine project. Address objects by NAME (entities also "
        "resolve by alias); when a name is ambiguous the tool says so. Every mutating tool call "
        "applies as ONE undo step and saves the project immediately -- undo_last reverts the "
        "most recent one. If the project is also open in the Kestrine desktop app, the app "
        "notices these saves and offers to merge them; that is the intended workflow, not a "
        "conflict.");
}

void writeError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// Qt's own notes while the program starts (a missing XDG_RUNTIME_DIR, font and platform
// chatter) would come before the program's first line on standard error, which MCP clients
// show the user as the server's own words. They are dropped until the server is serving;
// a fatal message still ends the program as Qt's handler would.
class QuietStart
{
public:
    QuietStart() { previous() = qInstallMessageHandler(&QuietStart::drop); }
    ~QuietStart() { qInstallMessageHandler(previous()); }
    QuietStart(const QuietStart&) = delete;
    QuietStart& operator=(const QuietStart&) = delete;

private:
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void drop(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtFatalMsg && previous())
            previous()(type, context, message);
    }
};

std::expected<std::unique_ptr<Workspace>, QString> openProject(const QString& given)
{
    // Absolute from here on: every file of the project is named relative to it, and the
    // snapshots that tell what another program changed must name the same files.
    const QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    if (isProjectFile(path))
        return Workspace::openWithLayout(path, mcpWorkingCopyLayout(path));
    // A folder that is not a project would otherwise be served as an empty project, and the
    // first edit would create one there.
    if (const auto problem = checkProjectFolder(path))
        return std::unexpected(*problem);
    return Workspace::open(path);
}

} // namespace

WorkingCopyLayout mcpWorkingCopyLayout(const QString& projectFilePath)
{
    const QDir data(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return {data.filePath(QStringLiteral("workingcopies-mcp")),
            data.filePath(QStringLiteral("backups/")
                          + QFileInfo(projectFilePath).completeBaseName()),
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"))};
}

void registerMcpToolGroups(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    registerMcpCoreTools(server, workspace, log);
    registerMcpWorldTools(server, workspace, log);
    registerMcpDocumentTools(server, workspace, log);
    registerMcpDataTools(server, workspace, log);
    registerMcpProjectTools(server, workspace, log);
}

int runServer(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto quiet = std::make_unique<QuietStart>();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrine MCP"));
    QCoreApplication::setOrganizationName(QStringLiteral("Fenwarden"));

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        writeError(QString::fromUtf8(usageText));
        return 2;
    }
    const QString path = arguments.at(1);
    auto opened = openProject(path);
    if (!opened) {
        writeError(QStringLiteral("Could not open the project: ") + opened.error()
                   + QLatin1Char('\n'));
        return 1;
    }
    std::unique_ptr<Workspace> workspace = std::move(*opened);
    releaseFreedMemory();
    McpChangeLog log;
    auto server = std::make_unique<McpServer>(QStringLiteral("kestrine"),
                                              core::applicationVersion(), instructionsText());
    registerMcpToolGroups(*server, *workspace, log);
    // The indexes watch the workspace's undo stack: they go before the workspace does.
    auto indexes = std::make_unique<const McpIndexes>(*workspace);
    server->setBeforeToolCall(mcpExternalChangeHook(*workspace, log));
    writeError(QStringLiteral("kestrine-mcp serving ") + workspace->projectPath()
               + QLatin1Char('\n'));
    quiet.reset();

    std::string line;
    while (std::getline(std::cin, line)) {
        const auto reply =
            server->handleLine(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        if (reply)
            std::cout << reply->toUtf8().toStdString() << '\n' << std::flush;
        releasePendingMemory();
    }
    server.reset();
    indexes.reset();
    workspace.reset();
    return 0;
}

} // namespace ks::app
