#pragma once
// The real kestrine-mcp editing a project while another program saves or deletes the same
// files every few milliseconds, as a racing editor or a sync client does. The tests run short
// races; the soak benchmark runs the same races at length and reports the figures. Header only,
// so that the benchmark shares it without linking the test support.

#include "app/storage/singlefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <signal.h>
#include <sys/types.h>

namespace ks::test {

// One tools/call request, compact, without the line's end.
inline QByteArray toolCallRequest(int id, const QString& name, const QJsonObject& arguments)
{
    const QJsonObject request{{"jsonrpc", "2.0"},
                              {"id", id},
                              {"method", "tools/call"},
                              {"params", QJsonObject{{"name", name}, {"arguments", arguments}}}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

// A server kept running between calls, so that the disk can change in between. The server
// ends when this does: its input is closed, and it is waited for.
class McpServerProcess
{
public:
    McpServerProcess(const QString& binary, const QString& workingFolder, const QString& project)
    {
        process_.setWorkingDirectory(workingFolder);
        process_.start(binary, {project});
        started_ = process_.waitForStarted();
    }
    ~McpServerProcess()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000))
            process_.kill();
    }
    McpServerProcess(const McpServerProcess&) = delete;
    McpServerProcess& operator=(const McpServerProcess&) = delete;

    bool started() const { return started_; }
    // Ends the server at once, as SIGKILL does: nothing of it runs after.
    void kill()
    {
        process_.kill();
        process_.waitForFinished(30000);
    }
    QByteArray errors() { return process_.readAllStandardError(); }
    // Sends the signal (SIGTERM, SIGHUP, SIGINT) as a client or a terminal does, and waits for
    // the server to end; false when it did not.
    bool endBySignal(int signal)
    {
        if (process_.state() != QProcess::Running
            || ::kill(pid_t(process_.processId()), signal) != 0)
            return false;
        return process_.waitForFinished(30000);
    }

    // The reply line to a tools/call, as the server wrote it; empty when none came.
    QByteArray callToolReply(const QString& name, const QJsonObject& arguments)
    {
        // The server answers tools/call only once initialized, as a client does first.
        if (!initialized_) {
            process_.write(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{)"
                           R"("protocolVersion":"2025-06-18"}})"
                           "\n");
            if (readReplyLine().isEmpty())
                return {};
            initialized_ = true;
        }
        process_.write(toolCallRequest(++id_, name, arguments) + '\n');
        return readReplyLine();
    }

    // The text of a tools/call; isError tells whether the tool failed.
    QString callTool(const QString& name, const QJsonObject& arguments, bool* isError = nullptr)
    {
        const QByteArray line = callToolReply(name, arguments);
        if (line.isEmpty()) {
            if (isError)
                *isError = true;
            return QStringLiteral("no reply");
        }
        const QJsonObject reply = QJsonDocument::fromJson(line).object();
        const QJsonObject result = reply.value("result").toObject();
        if (isError)
            *isError = !reply.contains("result") || result.value("isError").toBool();
        QString text;
        for (const QJsonValue part : result.value("content").toArray())
            text += part.toObject().value("text").toString();
        return text.isEmpty() ? QString::fromUtf8(QJsonDocument(reply).toJson()) : text;
    }

private:
    QByteArray readReplyLine()
    {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(30000))
                return {};
        return process_.readLine();
    }

    QProcess process_;
    bool started_ = false;
    bool initialized_ = false;
    int id_ = 0;
};

inline QByteArray readWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves as an editor does: a temporary file renamed over the target.
inline bool saveAsAnEditor(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The project's data as another program sees it: a folder edited in place, or a project file
// unpacked, edited and packed again whole.
class OutsideProgram
{
public:
    explicit OutsideProgram(QString path) : path_(std::move(path)) {}

    bool isProjectFile() const { return isProjectFilePath(path_); }

    // The object file's JSON, or nothing when it is gone (or the file cannot be read).
    std::optional<QJsonObject> readObject(const QString& relative) const
    {
        if (!isProjectFile()) {
            const QByteArray bytes = readWhole(QDir(path_).filePath(relative));
            if (bytes.isEmpty())
                return std::nullopt;
            return QJsonDocument::fromJson(bytes).object();
        }
        const auto texts = app::bundleTextSnapshot(readWhole(path_));
        if (!texts.contains(relative))
            return std::nullopt;
        return QJsonDocument::fromJson(texts.value(relative).toUtf8()).object();
    }

    // Changes one object file (nothing: deletes it) and saves as an editor does.
    bool change(const QString& relative,
                const std::function<std::optional<QJsonObject>(QJsonObject)>& edit) const
    {
        const auto changeIn = [&](const QString& folder) {
            const QString path = QDir(folder).filePath(relative);
            const QByteArray bytes = readWhole(path);
            if (bytes.isEmpty())
                return false;
            const auto edited = edit(QJsonDocument::fromJson(bytes).object());
            if (!edited)
                return QFile::remove(path);
            return saveAsAnEditor(path, QJsonDocument(*edited).toJson());
        };
        if (!isProjectFile())
            return changeIn(path_);
        QTemporaryDir unpacked;
        if (!unpacked.isValid() || !app::extractProjectFile(path_, unpacked.path())
            || !changeIn(unpacked.path()))
            return false;
        const auto packed = app::packProjectFolder(unpacked.path());
        return packed && saveAsAnEditor(path_, *packed);
    }

private:
    static bool isProjectFilePath(const QString& path)
    {
        return path.endsWith(QStringLiteral(".kestrine"), Qt::CaseInsensitive);
    }

    QString path_;
};

struct RaceFigures
{
    int outsideSaves = 0; // saves of the racing editor
    int lostSaves = 0;    // of those, found written over before its next save
    int serverCalls = 0;  // editing calls of the agent
    int serverFailed = 0; // of those, answered as not saved
    QString firstFailure; // the first such answer
    QString firstLoss;    // what the editor found instead of its save, the first time
};

// The racing editor sets the synopsis of one document to "outside N" every 2 to 20 ms; before
// each save it checks that its previous one is still there (a save written over by an older
// version is lost). Meanwhile the agent appends to the same document's body, call after call.
inline RaceFigures raceSaves(const QString& binary, const QString& projectPath,
                             const QString& documentTitle, const QString& objectFile, int saves,
                             quint32 seed)
{
    RaceFigures figures;
    McpServerProcess server(binary, QFileInfo(projectPath).absolutePath(), projectPath);
    if (!server.started())
        return figures;
    const OutsideProgram outside(projectPath);
    std::atomic<bool> done = false;
    std::thread racer([&] {
        QRandomGenerator random(seed);
        for (int n = 1; n <= saves; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(2, 21)));
            const QString previous = QStringLiteral("outside %1").arg(n - 1);
            bool ok = outside.change(objectFile, [&](QJsonObject object) {
                if (n > 1 && object.value("synopsis").toString() != previous) {
                    ++figures.lostSaves;
                    if (figures.firstLoss.isEmpty())
                        figures.firstLoss = QStringLiteral("before save %1: \"%2\"")
                                                .arg(n)
                                                .arg(object.value("synopsis").toString());
                }
                object.insert("synopsis", QStringLiteral("outside %1").arg(n));
                return std::optional<QJsonObject>(object);
            });
            // A project file caught half-written by nobody: try the same save again.
            for (int again = 0; !ok && again < 50; ++again) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ok = outside.change(objectFile, [&](QJsonObject object) {
                    object.insert("synopsis", QStringLiteral("outside %1").arg(n));
                    return std::optional<QJsonObject>(object);
                });
            }
            ++figures.outsideSaves;
        }
        done = true;
    });
    while (!done) {
        bool failed = false;
        const QString reply = server.callTool(
            QStringLiteral("append_to_document"),
            {{"title", documentTitle},
             {"text", QStringLiteral("Agent paragraph %1.").arg(figures.serverCalls)}},
            &failed);
        ++figures.serverCalls;
        if (failed && figures.firstFailure.isEmpty())
            figures.firstFailure = reply;
        figures.serverFailed += failed ? 1 : 0;
    }
    racer.join();
    // The last save must stand as well.
    const auto last = outside.readObject(objectFile);
    if (!last || last->value("synopsis").toString() != QStringLiteral("outside %1").arg(saves)) {
        ++figures.lostSaves;
        if (figures.firstLoss.isEmpty())
            figures.firstLoss = QStringLiteral("at the end: \"%1\"")
                                    .arg(last ? last->value("synopsis").toString() : QString());
    }
    return figures;
}

struct DeleteFigures
{
    int trials = 0;
    int resurrected = 0; // objects deleted outside that were written back
};

// One trial: the agent appends to a document call after call, the other program deletes the
// document's file 2 to 20 ms into the calls (so that it often lands while a save is under
// way), the agent goes on a few calls more; the file must stay deleted.
inline bool deleteStaysDeleted(const QString& binary, const QString& projectPath,
                               const QString& documentTitle, const QString& objectFile,
                               quint32 seed)
{
    McpServerProcess server(binary, QFileInfo(projectPath).absolutePath(), projectPath);
    if (!server.started())
        return false;
    const OutsideProgram outside(projectPath);
    const auto append = [&](int call) {
        server.callTool(QStringLiteral("append_to_document"),
                        {{"title", documentTitle},
                         {"text", QStringLiteral("Agent paragraph %1.").arg(call)}});
    };
    // The server is up and has read the project before the clock starts.
    append(0);
    std::atomic<bool> deleted = false;
    std::thread racer([&] {
        QRandomGenerator random(seed);
        std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(2, 21)));
        for (int again = 0; again < 50 && !deleted; ++again)
            deleted = outside.change(objectFile, [](QJsonObject) {
                return std::optional<QJsonObject>();
            });
    });
    for (int call = 1, after = 0; after < 4 && call < 400; ++call) {
        append(call);
        if (deleted)
            ++after;
    }
    racer.join();
    return deleted && !outside.readObject(objectFile).has_value();
}

} // namespace ks::test
