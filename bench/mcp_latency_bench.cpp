// The MCP server as an agent sees it: the real kestrine-mcp started on a generated project of
// 1,000, 10,000 or 100,000 objects and driven over its standard streams by a JSON-RPC
// client. Each iteration is one tools/call round trip; the counters give the median (p50)
// and p90 of the calls, and the server's resident memory against the project's size on
// disk. The open is timed from the spawn to the first reply, beside a plain read and parse
// of the same files in this process. KS_MCP_SERVER in the environment names another server
// binary to measure.

#include "app/storage/singlefile.h"
#include "bench/benchproject.h"
#include "tests/support/outsiderace.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

// A server on a fresh project, talked to through two pipes.
class ServerSession
{
public:
    explicit ServerSession(int objects)
        : owned_(std::make_unique<ks::bench::BenchFolder>(objects)), bench_(*owned_)
    {
        start();
    }
    // On a project file packed from a fresh folder: projectFile() names it.
    ServerSession(int objects, const QString& projectFileName)
        : owned_(std::make_unique<ks::bench::BenchFolder>(objects)), bench_(*owned_)
    {
        if (bench_.folder.isEmpty())
            return;
        projectFile_ = bench_.dir.filePath(projectFileName);
        if (ks::app::writeProjectFile(bench_.folder, projectFile_))
            start();
    }
    // On a folder that the calls leave as it is, shared between sessions.
    explicit ServerSession(const ks::bench::BenchFolder& folder) : bench_(folder) { start(); }
    // On a project file beside the folder, packed from it once; sessions share the working
    // copies below the folder's scratch home.
    ServerSession(const ks::bench::BenchFolder& folder, const QString& projectFile)
        : bench_(folder), projectFile_(projectFile)
    {
        start();
    }

    ~ServerSession()
    {
        if (in_ >= 0)
            close(in_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        if (out_ >= 0)
            close(out_);
    }

    bool ok() const { return ok_; }
    qint64 projectBytes() const { return bench_.bytes; }
    const ks::bench::BenchFolder& bench() const { return bench_; }

    // One request line; its reply line.
    QByteArray call(const QByteArray& line)
    {
        send(line);
        QByteArray reply;
        for (;;) {
            const qsizetype end = buffer_.indexOf('\n');
            if (end >= 0) {
                reply = buffer_.left(end);
                buffer_.remove(0, end + 1);
                return reply;
            }
            char chunk[65536];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0)
                return {};
            buffer_.append(chunk, got);
        }
    }

    QByteArray callTool(int id, const QString& name, const QJsonObject& arguments)
    {
        return call(ks::test::toolCallRequest(id, name, arguments));
    }

    // The server's resident set in bytes, from /proc: now ("VmRSS:") or at its peak so far
    // ("VmHWM:").
    qint64 residentBytes(const char* key = "VmRSS:") const
    {
        QFile status(u"/proc/%1/status"_s.arg(pid_));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const qsizetype length = qsizetype(std::strlen(key));
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(length).trimmed().split(' ').value(0).toLongLong() * 1024;
        return 0;
    }
    qint64 peakResidentBytes() const { return residentBytes("VmHWM:"); }
    const QString& folder() const { return bench_.folder; }
    const QString& projectFile() const { return projectFile_; }

private:
    void start()
    {
        if (bench_.folder.isEmpty())
            return;
        const QString home = bench_.dir.filePath(u"home"_s);
        const QByteArray server = ks::bench::mcpServerBinary();
        int toServer[2];
        int fromServer[2];
        // Closed on exec: a server started later must not hold this one's input open.
        if (pipe2(toServer, O_CLOEXEC) != 0 || pipe2(fromServer, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toServer[0], STDIN_FILENO);
            dup2(fromServer[1], STDOUT_FILENO);
            close(toServer[1]);
            close(fromServer[0]);
            // Working copies and backups go below the scratch folder, never the user's.
            ks::bench::useScratchHome(home);
            const QByteArray project =
                QFile::encodeName(projectFile_.isEmpty() ? bench_.folder : projectFile_);
            execl(server.constData(), server.constData(), project.constData(), nullptr);
            _exit(127);
        }
        close(toServer[0]);
        close(fromServer[1]);
        in_ = toServer[1];
        out_ = fromServer[0];
        const QByteArray reply = call(
            R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":)"
            R"("2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})");
        ok_ = reply.contains("\"result\"");
        send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    }

    void send(const QByteArray& line)
    {
        const QByteArray bytes = line + '\n';
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t wrote = write(in_, bytes.constData() + sent, bytes.size() - sent);
            if (wrote <= 0)
                return;
            sent += wrote;
        }
    }

    std::unique_ptr<ks::bench::BenchFolder> owned_;
    const ks::bench::BenchFolder& bench_;
    QString projectFile_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool ok_ = false;
    QByteArray buffer_;
};

// The server's resident set once it has done what the calls so far left to do: a ping is
// answered only after that.
qint64 settledResidentBytes(ServerSession& server)
{
    server.call(R"({"jsonrpc":"2.0","id":"settle","method":"ping"})");
    return server.residentBytes();
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

void report(benchmark::State& state, const std::vector<double>& millis, ServerSession& server)
{
    state.counters["p50_ms"] = percentile(millis, 0.5);
    state.counters["p90_ms"] = percentile(millis, 0.9);
    state.counters["p99_ms"] = percentile(millis, 0.99);
    state.counters["max_ms"] = millis.empty() ? 0 : *std::max_element(millis.begin(), millis.end());
    const double rss = double(settledResidentBytes(server));
    state.counters["rss_MiB"] = rss / (1024 * 1024);
    state.counters["project_MiB"] = double(server.projectBytes()) / (1024 * 1024);
    state.counters["rss_per_project_byte"] = rss / double(std::max<qint64>(1, server.projectBytes()));
}

// Times each call; before (given the id it may use) runs first, outside the timing.
template <typename Call, typename Before = void (*)(int)>
void timeCalls(benchmark::State& state, ServerSession& server, Call call,
               Before before = [](int) {})
{
    std::vector<double> millis;
    int id = 1;
    for (auto _ : state) {
        before(++id);
        const auto start = std::chrono::steady_clock::now();
        const QByteArray reply = call(++id);
        const auto stop = std::chrono::steady_clock::now();
        if (!reply.contains("\"result\"") || reply.contains("\"isError\":true")) {
            state.SkipWithError(reply.left(300).toStdString().c_str());
            break;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    report(state, millis, server);
}

void mcpCreateDocument(benchmark::State& state)
{
    ServerSession server(int(state.range(0)));
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const QString body = ks::bench::benchText(99, 700);
    timeCalls(state, server, [&](int id) {
        return server.callTool(id, u"create_document"_s,
                               {{u"title"_s, u"Bench chapter %1"_s.arg(id)}, {u"body"_s, body}});
    });
}

void mcpGetDocument(benchmark::State& state)
{
    ServerSession server(int(state.range(0)));
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const int documents = int(state.range(0)) / 2;
    timeCalls(state, server, [&](int id) {
        return server.callTool(id, u"get_document"_s,
                               {{u"title"_s, u"Scene %1"_s.arg(id * 37 % documents)}});
    });
}

void mcpGetEntity(benchmark::State& state)
{
    ServerSession server(int(state.range(0)));
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const int objects = int(state.range(0));
    const int documents = objects / 2;
    timeCalls(state, server, [&](int id) {
        return server.callTool(
            id, u"get_entity"_s,
            {{u"name"_s, u"Person %1"_s.arg(documents + id * 37 % (objects - documents))}});
    });
}

// A word every document's title holds: the title hits alone answer, capped at 50 lines.
void mcpSearchCommonTitleWord(benchmark::State& state)
{
    ServerSession server(int(state.range(0)));
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    timeCalls(state, server, [&](int id) {
        return server.callTool(id, u"search"_s, {{u"query"_s, u"Scene"_s}});
    });
}

// A word of one or a few titles (an entity's number): every body is searched for it too.
void mcpSearchRareTitleWord(benchmark::State& state)
{
    ServerSession server(int(state.range(0)));
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const int objects = int(state.range(0));
    const int documents = objects / 2;
    timeCalls(state, server, [&](int id) {
        return server.callTool(
            id, u"search"_s,
            {{u"query"_s, QString::number(documents + id * 37 % (objects - documents))}});
    });
}

// A word found in every document's text and in no title: every body is searched for it, and
// every one holds it.
void mcpSearchEveryBodyWord(benchmark::State& state)
{
    ServerSession server(int(state.range(0)));
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    timeCalls(state, server, [&](int id) {
        return server.callTool(id, u"search"_s, {{u"query"_s, u"the"_s}});
    });
}

// The first calls of a server, as an agent makes them: the server started on the project,
// initialized, and after range(1) milliseconds (an agent reading the tool list, say) the
// calls, one after the other; arguments(n) gives the nth call's. Each iteration is a server of
// its own, on a folder the calls leave as it is; the time is that of the calls alone, p50_ms
// and max_ms over every call, first_ms the first call's median.
template <typename Arguments>
void firstCalls(benchmark::State& state, const QString& tool, int calls, Arguments arguments)
{
    const auto& folder = ks::bench::BenchFolder::of(int(state.range(0)));
    if (folder.folder.isEmpty()) {
        state.SkipWithError("could not write the project");
        return;
    }
    std::vector<double> millis;
    std::vector<double> firsts;
    for (auto _ : state) {
        ServerSession server(folder);
        if (!server.ok()) {
            state.SkipWithError("the server did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(1)));
        double total = 0;
        for (int n = 0; n < calls; ++n) {
            const auto start = std::chrono::steady_clock::now();
            const QByteArray reply = server.callTool(n + 1, tool, arguments(n));
            const auto stop = std::chrono::steady_clock::now();
            if (!reply.contains("\"result\"") || reply.contains("\"isError\":true")) {
                state.SkipWithError(reply.left(300).toStdString().c_str());
                return;
            }
            const double call = std::chrono::duration<double, std::milli>(stop - start).count();
            millis.push_back(call);
            if (n == 0)
                firsts.push_back(call);
            total += call;
        }
        state.SetIterationTime(total / 1e3);
    }
    state.counters["p50_ms"] = percentile(millis, 0.5);
    state.counters["max_ms"] =
        millis.empty() ? 0 : *std::max_element(millis.begin(), millis.end());
    state.counters["first_ms"] = percentile(firsts, 0.5);
}

void firstCall(benchmark::State& state, const QString& tool, const QJsonObject& arguments)
{
    firstCalls(state, tool, 1, [&arguments](int) { return arguments; });
}

void mcpFirstGetEntity(benchmark::State& state)
{
    const int objects = int(state.range(0));
    firstCall(state, u"get_entity"_s,
              {{u"name"_s, u"Person %1"_s.arg(objects / 2 + objects / 4)}});
}

// Twenty entities in a row right after the start, each another.
void mcpFirstGetEntities(benchmark::State& state)
{
    const int objects = int(state.range(0));
    firstCalls(state, u"get_entity"_s, 20, [objects](int n) {
        return QJsonObject{
            {u"name"_s, u"Person %1"_s.arg(objects / 2 + (n * 997) % (objects / 2))}};
    });
}

void mcpFirstListCategory(benchmark::State& state)
{
    firstCall(state, u"list_category"_s, {{u"category"_s, u"People"_s}});
}

void mcpFirstGetManuscriptTree(benchmark::State& state)
{
    firstCall(state, u"get_manuscript_tree"_s, {});
}

void mcpFirstSearch(benchmark::State& state)
{
    firstCall(state, u"search"_s, {{u"query"_s, u"lantern"_s}});
}

void mcpGetManuscriptTree(benchmark::State& state)
{
    ServerSession server(int(state.range(0)));
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    timeCalls(state, server,
              [&](int id) { return server.callTool(id, u"get_manuscript_tree"_s, {}); });
}

// The tree asked for right after an edit, as an agent does between appends: the text kept
// from the last call is gone, so each call lists every document again. The edit is outside
// the timing.
void mcpGetManuscriptTreeAfterAnEdit(benchmark::State& state)
{
    ServerSession server(int(state.range(0)));
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const int documents = int(state.range(0)) / 2;
    timeCalls(
        state, server, [&](int id) { return server.callTool(id, u"get_manuscript_tree"_s, {}); },
        [&](int id) {
            server.callTool(id, u"append_to_document"_s,
                            {{u"title"_s, u"Scene %1"_s.arg(id * 37 % documents)},
                             {u"text"_s, u"One more line."_s}});
        });
}

// An agent's edit of a single project file: one append per call, a second apart as an agent
// works. p50_ms is the call; file_p50_ms is from the call's start until the project file on
// disk holds the edit (its modification time moves), which is what the desktop program and
// other servers wait for.
void mcpEditAProjectFile(benchmark::State& state)
{
    ServerSession server(int(state.range(0)), u"Bench.kestrine"_s);
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const int documents = int(state.range(0)) / 2;
    const auto modified = [&] { return QFileInfo(server.projectFile()).lastModified(); };
    std::vector<double> millis;
    std::vector<double> fileMillis;
    int id = 1;
    for (auto _ : state) {
        ++id;
        const QDateTime before = modified();
        const auto start = std::chrono::steady_clock::now();
        const QByteArray reply = server.callTool(
            id, u"append_to_document"_s,
            {{u"title"_s, u"Scene %1"_s.arg(id * 37 % documents)},
             {u"text"_s, u"One more line, call %1."_s.arg(id)}});
        const auto stop = std::chrono::steady_clock::now();
        if (!reply.contains("\"result\"") || reply.contains("\"isError\":true")) {
            state.SkipWithError(reply.left(300).toStdString().c_str());
            break;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        const auto deadline = start + std::chrono::seconds(60);
        while (modified() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        fileMillis.push_back(std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    report(state, millis, server);
    state.counters["file_p50_ms"] = percentile(fileMillis, 0.5);
}

// An agent's edit of a project file that another program has open (a second server, which
// has read from it): the edit is in the file when the call returns, so that the other sees
// it, and each call packs the file. p50_ms and max_ms are the calls.
void mcpEditAProjectFileOpenElsewhere(benchmark::State& state)
{
    ServerSession server(int(state.range(0)), u"Bench.kestrine"_s);
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    ServerSession other(server.bench(), server.projectFile());
    const QByteArray read = other.callTool(1, u"get_document"_s, {{u"title"_s, u"Scene 1"_s}});
    if (!other.ok() || !read.contains("\"result\"")) {
        state.SkipWithError("the second server did not open the file");
        return;
    }
    const int documents = int(state.range(0)) / 2;
    timeCalls(state, server, [&](int id) {
        return server.callTool(id, u"append_to_document"_s,
                               {{u"title"_s, u"Scene %1"_s.arg(id * 37 % documents)},
                                {u"text"_s, u"One more line, call %1."_s.arg(id)}});
    });
}

// Two agents on one project file, each through a server of its own, appending to chapters of
// their own every half second at the same time: each server finds the other's edits packed
// into the file before its next call and packs its own before answering, so that the other
// sees it. p50_ms, p99_ms and max_ms are the calls of both; `refused` counts the calls that
// did not go through.
void mcpTwoAgentsEditAProjectFile(benchmark::State& state)
{
    ServerSession first(int(state.range(0)), u"Bench.kestrine"_s);
    if (!first.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    ServerSession second(first.bench(), first.projectFile());
    if (!second.ok()) {
        state.SkipWithError("the second server did not start");
        return;
    }
    const int calls = int(state.range(1));
    std::vector<double> millis[2];
    int refused[2] = {0, 0};
    const auto agent = [&](int which, ServerSession& server) {
        auto next = std::chrono::steady_clock::now();
        for (int call = 1; call <= calls; ++call) {
            const auto start = std::chrono::steady_clock::now();
            const QByteArray reply = server.callTool(
                call, u"append_to_document"_s,
                {{u"title"_s, u"Scene %1"_s.arg(which + 1)},
                 {u"text"_s, u"Agent %1, line %2."_s.arg(which).arg(call)}});
            const auto stop = std::chrono::steady_clock::now();
            millis[which].push_back(std::chrono::duration<double, std::milli>(stop - start).count());
            if (!reply.contains("\"result\"") || reply.contains("\"isError\":true"))
                ++refused[which];
            next += std::chrono::milliseconds(500);
            std::this_thread::sleep_until(std::max(next, std::chrono::steady_clock::now()));
        }
    };
    for (auto _ : state) {
        std::thread other(agent, 1, std::ref(second));
        agent(0, first);
        other.join();
    }
    std::vector<double> both = millis[0];
    both.insert(both.end(), millis[1].begin(), millis[1].end());
    report(state, both, first);
    state.counters["refused"] = refused[0] + refused[1];
}

// A busy agent: an append every 100 ms, as long as it takes the server to pack a project
// file a few times over, on a project file and on a folder. p50_ms, p99_ms and max_ms are the
// calls; no call may wait for a pack of the whole file.
void mcpBusyAgentEdits(benchmark::State& state, bool projectFile)
{
    const auto session =
        projectFile ? std::make_unique<ServerSession>(int(state.range(0)), u"Bench.kestrine"_s)
                    : std::make_unique<ServerSession>(int(state.range(0)));
    ServerSession& server = *session;
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const int documents = int(state.range(0)) / 2;
    std::vector<double> millis;
    int id = 1;
    for (auto _ : state) {
        QByteArray reply;
        std::chrono::steady_clock::time_point start;
        std::chrono::steady_clock::time_point stop;
        // A title that several documents share is passed over, untimed.
        do {
            ++id;
            start = std::chrono::steady_clock::now();
            reply = server.callTool(id, u"append_to_document"_s,
                                    {{u"title"_s, u"Scene %1"_s.arg(id * 37 % documents)},
                                     {u"text"_s, u"One more line, call %1."_s.arg(id)}});
            stop = std::chrono::steady_clock::now();
        } while (reply.contains("More than one document"));
        if (!reply.contains("\"result\"") || reply.contains("\"isError\":true")) {
            state.SkipWithError(reply.left(300).toStdString().c_str());
            break;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    report(state, millis, server);
}

void mcpBusyAgentEditsAProjectFile(benchmark::State& state)
{
    mcpBusyAgentEdits(state, true);
}

void mcpBusyAgentEditsAFolder(benchmark::State& state)
{
    mcpBusyAgentEdits(state, false);
}

// The server's open of a project file, from the spawn to the first reply: the first time (no
// working folder yet), again (the working folder as the last server left it), and again after
// a server edited it (ten appends, packed as that server ended).
void mcpOpenAProjectFile(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const int mode = int(state.range(1));
    auto& folder = ks::bench::BenchFolder::of(objects);
    if (folder.folder.isEmpty()) {
        state.SkipWithError("could not write the project");
        return;
    }
    const QString file = folder.dir.filePath(u"Open %1.kestrine"_s.arg(mode));
    if (!ks::app::writeProjectFile(folder.folder, file)) {
        state.SkipWithError("could not pack the project");
        return;
    }
    const QString copies = folder.dir.filePath(u"home/data"_s);
    const auto spawn = [&] {
        const auto start = std::chrono::steady_clock::now();
        auto server = std::make_unique<ServerSession>(folder, file);
        const double ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - start)
                              .count();
        return std::pair{std::move(server), ms};
    };
    QDir(copies).removeRecursively();
    if (mode != 0)
        spawn(); // the first opening, not timed
    std::vector<double> millis;
    int id = 1;
    for (auto _ : state) {
        if (mode == 0)
            QDir(copies).removeRecursively();
        if (mode == 2) {
            auto [editor, ms] = spawn();
            for (int call = 0; call < 10; ++call)
                editor->callTool(++id, u"append_to_document"_s,
                                 {{u"title"_s, u"Scene %1"_s.arg(call * 37 % (objects / 2))},
                                  {u"text"_s, u"One more line, call %1."_s.arg(id)}});
        }
        auto [server, ms] = spawn();
        if (!server->ok()) {
            state.SkipWithError("the server did not start");
            return;
        }
        state.SetIterationTime(ms / 1000);
        millis.push_back(ms);
    }
    state.counters["p50_ms"] = percentile(millis, 0.5);
    QDir(copies).removeRecursively();
    QFile::remove(file);
}

// Another program rewrites one document's file (a new body, replaced by rename as editors
// save), then the agent reads that document: the call pays for taking the change in. The
// rewrite is outside the timing. peak_MiB is the server's peak resident set at the end,
// peak_before_MiB the same before the first rewrite. With settingsToo, project.json is
// rewritten beside it with the day's words grown, as every save of the desktop program's
// that adds words does.
void firstCallAfterOutsideChange(benchmark::State& state, bool projectFile,
                                 bool settingsToo = false)
{
    const auto session =
        projectFile ? std::make_unique<ServerSession>(int(state.range(0)), u"Bench.kestrine"_s)
                    : std::make_unique<ServerSession>(int(state.range(0)));
    ServerSession& server = *session;
    if (!server.ok()) {
        state.SkipWithError("the server did not start");
        return;
    }
    // A few documents to take turns; their files as the generator wrote them.
    struct Target
    {
        QString path;
        QString title;
        QJsonObject json;
    };
    std::vector<Target> targets;
    QDirIterator it(QDir(server.folder()).filePath(u"objects"_s), {u"*.json"_s}, QDir::Files);
    while (it.hasNext() && targets.size() < 16) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        if (json.value(u"type"_s).toString() == u"document"_s)
            targets.push_back({file.fileName(), json.value(u"title"_s).toString(), json});
    }
    if (targets.empty()) {
        state.SkipWithError("no document files");
        return;
    }
    // The server's indexes built before the changes, as in a session under way.
    server.callTool(1, u"get_manuscript_tree"_s, {});
    server.callTool(1, u"search"_s, {{u"query"_s, u"Scene"_s}});
    const double peakBefore = double(server.peakResidentBytes());
    const QString body = ks::bench::benchText(7, 700);
    const QString settingsPath = QDir(server.folder()).filePath(u"project.json"_s);
    QJsonObject settings;
    if (settingsToo) {
        QFile file(settingsPath);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no project.json");
            return;
        }
        settings = QJsonDocument::fromJson(file.readAll()).object();
    }
    std::vector<double> millis;
    int id = 1;
    for (auto _ : state) {
        ++id;
        Target& target = targets[std::size_t(id) % targets.size()];
        target.json.insert(u"body"_s, u"<p>Rewritten outside, round %1.</p>"_s.arg(id) + body);
        if (!ks::test::saveAsAnEditor(target.path, QJsonDocument(target.json).toJson())) {
            state.SkipWithError("could not replace the document file");
            break;
        }
        if (settingsToo) {
            settings.insert(u"writingLog"_s,
                            QJsonArray{QJsonObject{{u"date"_s, u"2026-03-14"_s},
                                                   {u"words"_s, id * 10}}});
            if (!ks::test::saveAsAnEditor(settingsPath,
                                          QJsonDocument(settings).toJson(QJsonDocument::Indented))) {
                state.SkipWithError("could not replace project.json");
                break;
            }
        }
        // The other program writes the whole archive anew, as it would.
        if (projectFile && !ks::app::writeProjectFile(server.folder(), server.projectFile())) {
            state.SkipWithError("could not write the project file");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        const QByteArray reply =
            server.callTool(id, u"get_document"_s, {{u"title"_s, target.title}});
        const auto stop = std::chrono::steady_clock::now();
        if (!reply.contains("\"result\"") || reply.contains("\"isError\":true")
            || !reply.contains(u"round %1."_s.arg(id).toUtf8())) {
            state.SkipWithError(reply.left(300).toStdString().c_str());
            break;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    report(state, millis, server);
    state.counters["peak_before_MiB"] = peakBefore / (1024 * 1024);
    state.counters["peak_MiB"] = double(server.peakResidentBytes()) / (1024 * 1024);
}

void mcpFirstCallAfterOutsideChange(benchmark::State& state)
{
    firstCallAfterOutsideChange(state, false);
}

// The same with project.json rewritten beside the document, as a save of the desktop
// program's writes them.
void mcpFirstCallAfterADesktopSave(benchmark::State& state)
{
    firstCallAfterOutsideChange(state, false, true);
}

// The same for a project file that another program packs again whole with one document
// changed. A project file holds at most 65,535 members, so there is no 100,000-object row.
void mcpFirstCallAfterOutsideChangeToAProjectFile(benchmark::State& state)
{
    firstCallAfterOutsideChange(state, true);
}

// Spawn to the first reply (the server opens the project before it reads a line), against
// reading and parsing every JSON file of the project here with QJsonDocument. spawn_floor_ms
// is the same open of a project without objects: what starting the program costs whatever
// the project. The memory is the server's resident set once the open has settled, and once
// get_entity has built the index of entity mentions, each also per byte of the project.
void mcpOpen(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const auto& folder = ks::bench::BenchFolder::of(objects);
    const auto& empty = ks::bench::BenchFolder::of(0);
    if (folder.folder.isEmpty() || empty.folder.isEmpty()) {
        state.SkipWithError("could not write the project");
        return;
    }
    const auto timeOpen = [](const ks::bench::BenchFolder& project,
                             std::unique_ptr<ServerSession>& server) {
        const auto start = std::chrono::steady_clock::now();
        server = std::make_unique<ServerSession>(project);
        const auto stop = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(stop - start).count();
    };
    std::vector<double> millis;
    std::vector<double> floor;
    std::unique_ptr<ServerSession> server;
    for (auto _ : state) {
        std::unique_ptr<ServerSession> bare;
        floor.push_back(timeOpen(empty, bare));
        millis.push_back(timeOpen(folder, server));
        if (!server->ok() || !bare->ok()) {
            state.SkipWithError("the server did not start");
            return;
        }
    }
    const double rss = double(settledResidentBytes(*server));
    const QByteArray reply = server->callTool(
        1, u"get_entity"_s, {{u"name"_s, u"Person %1"_s.arg(objects / 2 + objects / 4)}});
    if (!reply.contains("\"result\"") || reply.contains("\"isError\":true")) {
        state.SkipWithError(reply.left(300).toStdString().c_str());
        return;
    }
    const double rssMentions = double(settledResidentBytes(*server));
    server.reset();
    std::vector<double> yardstick;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        QDirIterator it(folder.folder, {u"*.json"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                benchmark::DoNotOptimize(QJsonDocument::fromJson(file.readAll()).isObject());
        }
        yardstick.push_back(std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - start)
                                .count());
    }
    const double open = percentile(millis, 0.5);
    const double plain = percentile(yardstick, 0.5);
    const double bytes = double(std::max<qint64>(1, folder.bytes));
    state.counters["p50_ms"] = open;
    state.counters["spawn_floor_ms"] = percentile(floor, 0.5);
    state.counters["read_parse_ms"] = plain;
    state.counters["open_per_read_parse"] = open / std::max(plain, 1e-9);
    state.counters["rss_MiB"] = rss / (1024 * 1024);
    state.counters["rss_mentions_MiB"] = rssMentions / (1024 * 1024);
    state.counters["project_MiB"] = bytes / (1024 * 1024);
    state.counters["rss_per_project_byte"] = rss / bytes;
    state.counters["rss_mentions_per_project_byte"] = rssMentions / bytes;
}

// Each row at 1,000 and 10,000 objects with the given number of calls, and at 100,000 with
// fewer, since a call there may still take seconds.
#define KS_SERVER_ROWS(function, calls, callsAt100k)                                          \
    BENCHMARK(function)->Arg(1000)->Arg(10000)->Iterations(calls)                             \
        ->Unit(benchmark::kMillisecond);                                                      \
    BENCHMARK(function)->Arg(100000)->Iterations(callsAt100k)->Unit(benchmark::kMillisecond)

KS_SERVER_ROWS(mcpOpen, 5, 3);
KS_SERVER_ROWS(mcpCreateDocument, 60, 20);
KS_SERVER_ROWS(mcpGetDocument, 100, 40);
KS_SERVER_ROWS(mcpGetEntity, 100, 20);
KS_SERVER_ROWS(mcpSearchCommonTitleWord, 100, 20);
KS_SERVER_ROWS(mcpSearchRareTitleWord, 100, 20);
KS_SERVER_ROWS(mcpSearchEveryBodyWord, 100, 20);
KS_SERVER_ROWS(mcpGetManuscriptTree, 60, 15);
KS_SERVER_ROWS(mcpGetManuscriptTreeAfterAnEdit, 40, 15);
KS_SERVER_ROWS(mcpEditAProjectFile, 10, 5);
KS_SERVER_ROWS(mcpEditAProjectFileOpenElsewhere, 20, 10);
// One round of as many calls by each agent as the second argument says.
BENCHMARK(mcpTwoAgentsEditAProjectFile)->Args({10000, 60})->Args({100000, 60})->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(mcpBusyAgentEditsAProjectFile)->Arg(10000)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK(mcpBusyAgentEditsAProjectFile)->Arg(100000)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(mcpBusyAgentEditsAFolder)->Arg(10000)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK(mcpBusyAgentEditsAFolder)->Arg(100000)->Iterations(400)->Unit(benchmark::kMillisecond);
// First open (0), again (1), again after edits (2).
BENCHMARK(mcpOpenAProjectFile)->ArgsProduct({{10000, 100000}, {0, 1, 2}})->Iterations(3)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
KS_SERVER_ROWS(mcpFirstCallAfterOutsideChange, 40, 20);
KS_SERVER_ROWS(mcpFirstCallAfterADesktopSave, 40, 20);
// The first calls, at once after the start and after the agent's first seconds.
BENCHMARK(mcpFirstGetEntity)->ArgsProduct({{1000, 10000, 100000}, {0, 3000}})
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mcpFirstGetEntities)->ArgsProduct({{1000, 10000, 100000}, {0}})
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mcpFirstListCategory)->ArgsProduct({{1000, 10000, 100000}, {0, 3000}})
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mcpFirstGetManuscriptTree)->ArgsProduct({{1000, 10000, 100000}, {0, 3000}})
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mcpFirstSearch)->ArgsProduct({{1000, 10000, 100000}, {0, 3000}})
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mcpFirstCallAfterOutsideChangeToAProjectFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
