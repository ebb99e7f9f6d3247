#include "mcp/server/program.h"

#include "app/storage/projectfolder.h"
#include "app/storage/singlefile.h"
#include "core/contentobject.h"
#include "mcp/tools/core/coretools.h"
#include "mcp/server/indexes.h"
#include "mcp/server/manuscriptindex.h"
#include "mcp/server/nameindex.h"
#include "mcp/server/textindex.h"
#include "mcp/server/server.h"
#include "mcp/server/session.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageLogContext>
#include <QStandardPaths>
#include <QtMessageHandler>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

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

// The lines of standard input, read on a thread of their own, so that the server can tell
// when no call is waiting and use that time to pack a project file.
class InputLines
{
public:
    InputLines()
        : state_(std::make_shared<State>())
        , reader_([state = state_] {
              std::string line;
              while (std::getline(std::cin, line)) {
                  const std::lock_guard lock(state->mutex);
                  state->lines.push_back(std::move(line));
                  state->arrived.notify_one();
              }
              const std::lock_guard lock(state->mutex);
              state->ended = true;
              state->arrived.notify_one();
          })
    {
    }
    ~InputLines()
    {
        // Stopped before the input ended, the reader may wait for a line that never comes:
        // it is left to end with the process, holding the state it shares.
        const std::lock_guard lock(state_->mutex);
        if (state_->ended)
            reader_.join();
        else
            reader_.detach();
    }
    InputLines(const InputLines&) = delete;
    InputLines& operator=(const InputLines&) = delete;

    enum class Next { Line, Idle, End };
    // The next line; Idle when none came within the time given (without one, it waits for
    // as long as it takes), End once the input has ended and every line was taken, or at
    // once after stop.
    Next next(std::string& line, std::optional<std::chrono::milliseconds> within)
    {
        std::unique_lock lock(state_->mutex);
        const auto ready = [this] {
            return !state_->lines.empty() || state_->ended || state_->stopped;
        };
        if (within)
            state_->arrived.wait_for(lock, *within, ready);
        else
            state_->arrived.wait(lock, ready);
        if (state_->stopped)
            return Next::End;
        if (state_->lines.empty())
            return state_->ended ? Next::End : Next::Idle;
        line = std::move(state_->lines.front());
        state_->lines.pop_front();
        return Next::Line;
    }

    // Ends the input now: the lines not taken yet are left unanswered. Any thread may call it.
    void stop()
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopped = true;
        state_->arrived.notify_one();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<std::string> lines;
        bool ended = false;
        bool stopped = false;
    };
    std::shared_ptr<State> state_;
    std::thread reader_; // last: it starts once everything it uses is there
};

#if defined(Q_OS_UNIX)
// SIGTERM, SIGHUP and SIGINT, by which a client, the terminal or the system ends the server,
// end it as the end of its input does: the call under way is answered, and the edits not
// yet packed go into the project file before the server ends. A second one ends it at once;
// what it had not packed stays in the pending file for the next opening.
class EndingSignals
{
public:
    explicit EndingSignals(std::function<void()> stop)
        : stop_(std::move(stop))
    {
        if (::pipe2(pipe_, O_CLOEXEC) != 0) {
            pipe_[0] = pipe_[1] = -1;
            return;
        }
        writeEnd().store(pipe_[1]);
        struct sigaction action = {};
        action.sa_handler = &EndingSignals::caught;
        sigemptyset(&action.sa_mask);
        for (const int signal : kSignals)
            ::sigaction(signal, &action, nullptr);
        waiter_ = std::thread([this] {
            unsigned char signal = 0;
            ssize_t got = 0;
            do
                got = ::read(pipe_[0], &signal, 1);
            while (got < 0 && errno == EINTR);
            if (got == 1 && signal != 0) {
                received_.store(signal);
                restoreDefaults();
                stop_();
            }
        });
    }
    ~EndingSignals()
    {
        if (pipe_[1] < 0)
            return;
        restoreDefaults();
        const unsigned char wake = 0;
        while (::write(pipe_[1], &wake, 1) < 0 && errno == EINTR) {
        }
        waiter_.join();
        writeEnd().store(-1);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // The signal that ended the server; 0 when none did.
    int received() const { return received_.load(); }

private:
    static constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

    static std::atomic<int>& writeEnd()
    {
        static std::atomic<int> fd{-1};
        return fd;
    }
    // Only what is safe within a signal handler: one write to the pipe.
    static void caught(int signal)
    {
        const int saved = errno;
        const unsigned char byte = static_cast<unsigned char>(signal);
        if (const int fd = writeEnd().load(); fd >= 0)
            [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
        errno = saved;
    }
    static void restoreDefaults()
    {
        for (const int signal : kSignals)
            std::signal(signal, SIG_DFL);
    }

    std::function<void()> stop_;
    int pipe_[2] = {-1, -1};
    std::atomic<int> received_{0};
    std::thread waiter_;
};
#endif

// When a project file is packed again after edits were answered: once no call has come for a
// moment, so that an agent's next call rarely waits for it; but a pack that takes long (a
// large project) waits for a longer pause, and an agent that never pauses still has the file
// packed after ten times as long as a pack takes (3 to 30 seconds), at the cost of one call
// that waits.
class PackSchedule
{
public:
    using Clock = std::chrono::steady_clock;

    void edited()
    {
        if (!since_)
            since_ = Clock::now();
    }
    // How long to wait for the next line before packing; nothing when nothing waits.
    std::optional<std::chrono::milliseconds> idleWait() const
    {
        if (!since_)
            return std::nullopt;
        return std::max(kShortestPause, 2 * lastPack_);
    }
    // Whether the edits have waited so long that the file is packed even between calls.
    bool overdue() const
    {
        return since_
               && Clock::now() - *since_
                      > std::clamp(10 * lastPack_, kShortestDelay, kLongestDelay);
    }
    template <typename Pack>
    void pack(const Pack& packNow)
    {
        const auto start = Clock::now();
        packNow();
        lastPack_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        since_.reset();
    }

private:
    static constexpr std::chrono::milliseconds kShortestPause{150};
    static constexpr std::chrono::milliseconds kShortestDelay{3000};
    static constexpr std::chrono::milliseconds kLongestDelay{30000};
    std::optional<Clock::time_point> since_;
    std::chrono::milliseconds lastPack_{0};
};

// Packs the edits answered but not yet in the project file; a failure is reported on standard
// error, and the edits stay pending (on disk too), to be packed at the next chance.
void packPendingEdits(Workspace& workspace)
{
    const Workspace::MergedSave saved = workspace.packPendingEdits();
    if (!saved.adoptedObjects.empty())
        McpIndexes::objectsChangedBeside(workspace, saved.adoptedObjects);
    if (!saved.saved)
        writeError(QStringLiteral("kestrine-mcp: could not pack the project file yet: ")
                   + saved.error + QLatin1Char('\n'));
    releaseFreedMemory();
    releasePendingMemory();
}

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
    auto indexes = std::make_unique<McpIndexes>(*workspace);
    // The first lookup by name, search, mention or manuscript tree needs every object read:
    // that starts now, beside the calls. The tree first: a call for it has no other way to
    // answer, where a lookup by name walks the objects meanwhile.
    indexes->buildAhead<McpManuscriptIndex, McpNameIndex, McpTextIndex>();
    server->setBeforeToolCall(mcpExternalChangeHook(*workspace, log));
    writeError(QStringLiteral("kestrine-mcp serving ") + workspace->projectPath()
               + QLatin1Char('\n'));
    for (const QString& notice : workspace->openNotices(false))
        writeError(QStringLiteral("kestrine-mcp: ") + notice + QLatin1Char('\n'));
    quiet.reset();

    // A project file is packed off the calls' path: each editing call is answered once its
    // change is saved as a pending edit beside the working folder.
    workspace->setPackingDeferred(workspace->hasProjectFile());
    PackSchedule schedule;
    int endingSignal = 0;
    {
        InputLines input;
#if defined(Q_OS_UNIX)
        EndingSignals ending([&input] { input.stop(); });
#endif
        std::string line;
        for (;;) {
            const InputLines::Next next = input.next(line, schedule.idleWait());
            if (next == InputLines::Next::End)
                break;
            if (next == InputLines::Next::Idle) {
                schedule.pack([&] { packPendingEdits(*workspace); });
                if (workspace->hasUnpackedEdits())
                    schedule.edited(); // tried again after the next pause
                continue;
            }
            const auto reply = server->handleLine(
                QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
            if (reply) {
                // Written as it is: a reply of megabytes is not copied once more on its way.
                const QByteArray bytes = reply->toUtf8();
                std::cout.write(bytes.constData(), bytes.size()) << '\n' << std::flush;
            }
            releasePendingMemory();
            if (workspace->hasUnpackedEdits()) {
                schedule.edited();
                if (schedule.overdue())
                    schedule.pack([&] { packPendingEdits(*workspace); });
            }
        }
        // Nothing answered stays out of the file once the server has ended. A signal that
        // comes meanwhile changes nothing: the server is ending already.
        if (workspace->hasUnpackedEdits())
            packPendingEdits(*workspace);
#if defined(Q_OS_UNIX)
        endingSignal = ending.received();
#endif
    }
    server.reset();
    indexes.reset();
    workspace.reset();
#if defined(Q_OS_UNIX)
    // Ended by a signal, as the one who sent it expects to see.
    if (endingSignal != 0) {
        std::fflush(stdout);
        std::signal(endingSignal, SIG_DFL);
        std::raise(endingSignal);
    }
#endif
    return 0;
}

} // namespace ks::app
