#include "mcp/server/program.h"

#include "app/storage/objectmerge.h"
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
#include <QFile>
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
// moment, or after a longer pause where a pack takes long (a large project), so that the file
// is not rewritten whole after every call; and for an agent that never pauses, after ten times
// as long as a pack takes (3 to 30 seconds). The pack runs beside the calls (Workspace::
// startPack): none of them waits for it.
class PackSchedule
{
public:
    using Clock = std::chrono::steady_clock;

    void edited()
    {
        if (!since_)
            since_ = Clock::now();
    }
    void answered() { lastActivity_ = Clock::now(); }
    // How long to wait for the next line before looking again; nothing when nothing waits.
    std::optional<std::chrono::milliseconds> wait(bool packing) const
    {
        if (packing)
            return kWhilePacking; // to take the pack in once it is done
        if (!since_)
            return std::nullopt;
        const auto left = pause() - std::chrono::duration_cast<std::chrono::milliseconds>(
                                        Clock::now() - lastActivity_);
        return std::max(left, std::chrono::milliseconds(1));
    }
    // Whether to start packing now.
    bool due() const
    {
        if (!since_)
            return false;
        const auto now = Clock::now();
        return now - lastActivity_ >= pause()
               || now - *since_ > std::clamp(10 * lastPack_, kShortestDelay, kLongestDelay);
    }
    void started()
    {
        start_ = Clock::now();
        since_.reset();
    }
    // A pack that failed is tried again after the next pause.
    void finished()
    {
        lastActivity_ = Clock::now();
        lastPack_ = std::chrono::duration_cast<std::chrono::milliseconds>(lastActivity_ - start_);
    }

private:
    std::chrono::milliseconds pause() const { return std::max(kShortestPause, 2 * lastPack_); }

    static constexpr std::chrono::milliseconds kShortestPause{150};
    static constexpr std::chrono::milliseconds kWhilePacking{50};
    static constexpr std::chrono::milliseconds kShortestDelay{3000};
    static constexpr std::chrono::milliseconds kLongestDelay{30000};
    std::optional<Clock::time_point> since_;
    Clock::time_point lastActivity_ = Clock::now(); // the last call answered or pack done
    Clock::time_point start_;
    std::chrono::milliseconds lastPack_{0};
};

void reportPack(Workspace& workspace, McpChangeLog& log, const Workspace::MergedSave& saved)
{
    takenInBeside(workspace, log, saved.adoptedObjects, saved.adoptedSettings);
    if (!saved.saved)
        writeError(QStringLiteral("kestrine-mcp: could not pack the project file yet: ")
                   + saved.error + QLatin1Char('\n'));
    releaseFreedMemory();
    releasePendingMemory();
}

// Packs the edits answered but not yet in the project file, on this thread, after the pack
// under way; a failure is reported on standard error, and the edits stay pending (on disk
// too), to be packed at the next chance.
void packPendingEdits(Workspace& workspace, McpChangeLog& log)
{
    reportPack(workspace, log, workspace.packPendingEdits());
}

// For tests: a pack waits while the file that KESTRINE_MCP_HOLD_PACK names exists (a minute
// at most), having first created the same path followed by ".packing".
std::function<void()> packHold()
{
    const QString hold = qEnvironmentVariable("KESTRINE_MCP_HOLD_PACK");
    if (hold.isEmpty())
        return {};
    return [hold] {
        QFile started(hold + QStringLiteral(".packing"));
        if (started.open(QIODevice::WriteOnly))
            started.close();
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (QFileInfo::exists(hold) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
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
    // Every note an agent adds is answered with its id, which its next calls refer to: a note
    // another program added under the same id meanwhile meets the call's as a conflict, and
    // the call is refused and made anew, rather than the agent's note taking another id.
    setOwnFootnoteIdsTold(true);
    const QString path = arguments.at(1);
    auto opened = openProject(path);
    if (!opened) {
        writeError(QStringLiteral("Could not open the project: ") + opened.error()
                   + QLatin1Char('\n'));
        return 1;
    }
    // What the open freed is given back by the first build ahead once it is done, not on
    // this thread just before the agent's first call.
    std::unique_ptr<Workspace> workspace = std::move(*opened);
    McpChangeLog log;
    auto server = std::make_unique<McpServer>(QStringLiteral("kestrine"),
                                              core::applicationVersion(), instructionsText());
    registerMcpToolGroups(*server, *workspace, log);
    // The indexes watch the workspace's undo stack: they go before the workspace does.
    auto indexes = std::make_unique<McpIndexes>(*workspace);
    // Nearly every call names an object, and finding it by name without the index means a
    // walk through every object, call after call: the names are indexed before the first
    // call is read, at a small part of the open's cost.
    indexes->buildNow<McpNameIndex>();
    // The first search, mention or manuscript tree needs every object read: that starts now,
    // beside the calls. The tree first: a call for it has no other way to answer.
    indexes->buildAhead<McpManuscriptIndex, McpTextIndex>();
    server->setBeforeToolCall(mcpExternalChangeHook(*workspace, log));
    writeError(QStringLiteral("kestrine-mcp serving ") + workspace->projectPath()
               + QLatin1Char('\n'));
    for (const QString& notice : workspace->openNotices(false))
        writeError(QStringLiteral("kestrine-mcp: ") + notice + QLatin1Char('\n'));
    quiet.reset();

    // A project file is packed off the calls' path: each editing call is answered once its
    // change is saved as a pending edit beside the working folder, and the file is packed on
    // a thread of its own between and beside the calls.
    workspace->setPackingDeferred(workspace->hasProjectFile());
    PackSchedule schedule;
    const std::function<void()> hold = packHold();
    int endingSignal = 0;
    {
        InputLines input;
#if defined(Q_OS_UNIX)
        EndingSignals ending([&input] { input.stop(); });
#endif
        const auto packWhenDue = [&] {
            if (workspace->packFinished()) {
                reportPack(*workspace, log, workspace->finishPack());
                schedule.finished();
                if (workspace->hasUnpackedEdits())
                    schedule.edited(); // what came meanwhile goes with the next pack
            }
            if (workspace->isPacking() || !workspace->hasUnpackedEdits() || !schedule.due())
                return;
            schedule.started();
            if (!workspace->startPack(hold)) {
                // Another program packed meanwhile: merged with, here and now.
                packPendingEdits(*workspace, log);
                schedule.finished();
                if (workspace->hasUnpackedEdits())
                    schedule.edited(); // tried again after the next pause
            }
        };
        std::string line;
        for (;;) {
            const InputLines::Next next = input.next(line, schedule.wait(workspace->isPacking()));
            if (next == InputLines::Next::End)
                break;
            if (next == InputLines::Next::Idle) {
                packWhenDue();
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
            schedule.answered();
            if (workspace->hasUnpackedEdits())
                schedule.edited();
            packWhenDue();
        }
        // Nothing answered stays out of the file once the server has ended: the pack under
        // way is waited for, and what came after it packed. A signal that comes meanwhile
        // changes nothing: the server is ending already.
        if (workspace->isPacking() || workspace->hasUnpackedEdits())
            packPendingEdits(*workspace, log);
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
