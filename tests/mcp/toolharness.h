#pragma once
// A saved folder project served by an McpServer, driven through handleLine exactly as the
// program's line loop drives it: for tests of tool groups end to end, saving included.

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "mcp/server/server.h"
#include "mcp/server/session.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <functional>
#include <memory>

namespace ks::test {

// A valid id whose text ends in the number, so the id order is the numeric order.
inline core::ContentId mcpId(int number)
{
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

struct McpCallResult
{
    bool ok = false;
    QString text;
};

class McpToolHarness
{
public:
    using Registration =
        std::function<void(app::McpServer&, app::Workspace&, app::McpChangeLog&)>;

    // Saves the project into a fresh folder, dates every file there in the past (so a
    // rewrite shows in its modification time) and opens it as the server would.
    void open(std::unique_ptr<core::Project> project, const Registration& registration)
    {
        app::Workspace seed(std::move(project));
        ASSERT_FALSE(seed.saveAsFolder(dir.path()).has_value());
        const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-30);
        for (const QString& path : files()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
        auto opened = app::Workspace::open(dir.path());
        ASSERT_TRUE(opened.has_value());
        workspace = std::move(*opened);
        server = std::make_unique<app::McpServer>("kestrine", "test", "Test server.");
        registration(*server, *workspace, log);
        // As a client does before its first call.
        ASSERT_TRUE(server->handleLine(R"({"jsonrpc":"2.0","id":0,"method":"initialize"})"));
    }

    McpCallResult call(const QString& tool, const QJsonObject& arguments = {})
    {
        const QJsonObject request{
            {"jsonrpc", "2.0"},
            {"id", ++nextId},
            {"method", "tools/call"},
            {"params", QJsonObject{{"name", tool}, {"arguments", arguments}}}};
        const auto reply = server->handleLine(
            QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
        if (!reply)
            return {false, QStringLiteral("<no reply>")};
        const QJsonObject result =
            QJsonDocument::fromJson(reply->toUtf8()).object().value("result").toObject();
        return {!result.value("isError").toBool(),
                result.value("content").toArray().at(0).toObject().value("text").toString()};
    }

    QStringList toolNames() const
    {
        QStringList names;
        for (const app::McpToolDef& tool : server->tools())
            names.append(tool.name);
        return names;
    }

    core::Document* document(int number)
    {
        return workspace->project()->findAs<core::Document>(mcpId(number));
    }

    // The project as a fresh load from disk reads it.
    std::unique_ptr<app::Workspace> reopened() const
    {
        auto loaded = app::Workspace::open(dir.path());
        return loaded ? std::move(*loaded) : nullptr;
    }

    QStringList files() const
    {
        QStringList paths;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        return paths;
    }

    // Every file of the project folder with its modification time in milliseconds.
    QMap<QString, qint64> fileTimes() const
    {
        QMap<QString, qint64> times;
        for (const QString& path : files())
            times.insert(path, QFileInfo(path).lastModified().toMSecsSinceEpoch());
        return times;
    }

    // Every file of the project folder with its bytes: what a save changed, whatever the
    // clock's resolution made of the modification times.
    QMap<QString, QByteArray> fileContents() const
    {
        QMap<QString, QByteArray> contents;
        for (const QString& path : files()) {
            QFile file(path);
            contents.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return contents;
    }

    TempDir dir;
    std::unique_ptr<app::Workspace> workspace;
    std::unique_ptr<app::McpServer> server;
    app::McpChangeLog log;
    int nextId = 0;
};

} // namespace ks::test
