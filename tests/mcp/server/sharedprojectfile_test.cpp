// One single project file open in several processes at once: two real kestrine-mcp servers,
// or the desktop program's workspace and a server, each editing while the other saves. Every
// acknowledged edit of each must end in the file, and no call may fail for the other's save.

#include "app/storage/singlefile.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/language.h"
#include "core/map.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/task.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

const QString binary = QStringLiteral(KS_MCP_BINARY);

// What one process was told it did: the tasks it created, and the last description each of
// them was acknowledged to hold. Calls that failed are kept with their replies.
struct Acknowledged
{
    std::map<QString, QString> descriptions; // by title
    QStringList failures;
};

// The tasks in the project file, title to description, and the titles of every object.
struct FileContent
{
    std::map<QString, QString> tasks;
    QStringList titles;
};

FileContent contentOf(const QString& projectFile)
{
    FileContent content;
    const auto texts = bundleTextSnapshot(test::readWhole(projectFile));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!it.key().startsWith(u"objects/"_s))
            continue;
        const QJsonObject json = QJsonDocument::fromJson(it.value().toUtf8()).object();
        const QString title = json.value(u"title"_s).toString();
        content.titles.append(title.isEmpty() ? json.value(u"name"_s).toString() : title);
        if (json.value(u"type"_s).toString() == u"task"_s)
            content.tasks[title] = json.value(u"description"_s).toString();
    }
    return content;
}

// A project file holding a chapter and a task that nobody edits: they must survive too.
QString makeProjectFile(const test::TempDir& dir)
{
    auto project = std::make_unique<core::Project>();
    auto chapter = std::make_unique<core::Document>(core::ContentId::generate(),
                                                    core::DocumentKind::Prose, u"Chapter One"_s);
    chapter->setBody(u"<p>It began.</p>"_s);
    project->addObject(std::move(chapter));
    project->addObject(std::make_unique<core::Task>(core::ContentId::generate(), u"Seed task"_s));
    Workspace seed(std::move(project));
    const QString file = dir.filePath(u"Shared Book.kestrine"_s);
    const WorkingCopyLayout layout{dir.filePath(u"seed-copies"_s), dir.filePath(u"seed-backups"_s),
                                   u"seed"_s};
    EXPECT_EQ(seed.saveAsWithLayout(file, layout), std::nullopt);
    return file;
}

// One agent's run: creates tasks and rewrites the descriptions of its own, in an order drawn
// from the seed, through its own server process.
Acknowledged runAgent(const QString& name, const QString& projectFile, const QString& folder,
                      quint32 seed, int calls)
{
    Acknowledged done;
    test::McpServerProcess server(binary, folder, projectFile);
    if (!server.started()) {
        done.failures.append(name + u": the server did not start"_s);
        return done;
    }
    QRandomGenerator random(seed);
    QStringList mine;
    for (int call = 0; call < calls; ++call) {
        // Pauses as an agent makes them, long enough at times for the server to pack.
        std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(250)));
        bool failed = true;
        if (mine.isEmpty() || random.bounded(3) == 0) {
            const QString title = u"%1 task %2"_s.arg(name).arg(call);
            const QString description = u"%1 made this in call %2"_s.arg(name).arg(call);
            const QString reply = server.callTool(
                u"create_task"_s, {{u"title"_s, title}, {u"description"_s, description}},
                &failed);
            if (failed) {
                done.failures.append(reply);
                continue;
            }
            mine.append(title);
            done.descriptions[title] = description;
        } else {
            const QString title = mine.at(random.bounded(int(mine.size())));
            const QString description = u"%1 rewrote this in call %2"_s.arg(name).arg(call);
            const QString reply = server.callTool(
                u"update_task"_s, {{u"task"_s, title}, {u"description"_s, description}}, &failed);
            if (failed) {
                done.failures.append(reply);
                continue;
            }
            done.descriptions[title] = description;
        }
    }
    return done;
}

void expectEverythingIn(const QString& projectFile, const std::vector<Acknowledged>& runs)
{
    const FileContent content = contentOf(projectFile);
    EXPECT_TRUE(content.titles.contains(u"Chapter One"_s)) << content.titles.join(u", "_s).toStdString();
    EXPECT_TRUE(content.titles.contains(u"Seed task"_s)) << content.titles.join(u", "_s).toStdString();
    for (const Acknowledged& run : runs) {
        EXPECT_TRUE(run.failures.isEmpty()) << run.failures.join(u"\n"_s).toStdString();
        for (const auto& [title, description] : run.descriptions) {
            const auto found = content.tasks.find(title);
            ASSERT_NE(found, content.tasks.end()) << title.toStdString() << " is missing from the file";
            EXPECT_EQ(found->second, description) << title.toStdString();
        }
    }
}

TEST(McpSharedProjectFileTest, TwoServersEditingAtOnceLoseNothing)
{
    test::TempDir dir;
    const QString file = makeProjectFile(dir);
    std::vector<Acknowledged> runs(2);
    {
        std::thread first([&] { runs[0] = runAgent(u"North"_s, file, dir.path(), 7, 40); });
        std::thread second([&] { runs[1] = runAgent(u"South"_s, file, dir.path(), 11, 40); });
        first.join();
        second.join();
    }
    // Both servers have ended (their input closed): the file holds what each acknowledged.
    expectEverythingIn(file, runs);
}

// The desktop program's workspace saves its own edits while a server creates tasks; a save
// that meets the server's newer file merges with it and saves.
TEST(McpSharedProjectFileTest, TheDesktopAndAServerEditingAtOnceLoseNothing)
{
    test::TempDir dir;
    const QString file = makeProjectFile(dir);
    const WorkingCopyLayout desktopLayout{dir.filePath(u"desktop-copies"_s),
                                          dir.filePath(u"desktop-backups"_s), u"desk"_s};
    auto opened = Workspace::openWithLayout(file, desktopLayout);
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    Workspace& desktop = **opened;

    std::vector<Acknowledged> runs(2);
    std::thread agent([&] { runs[0] = runAgent(u"Agent"_s, file, dir.path(), 5, 30); });
    Acknowledged& writer = runs[1];
    for (int round = 0; round < 30; ++round) {
        const QString title = u"Writer task %1"_s.arg(round);
        desktop.project()->addObject(
            std::make_unique<core::Task>(core::ContentId::generate(), title));
        desktop.markModified();
        const Workspace::MergedSave saved = desktop.saveMergingWithDisk();
        if (!saved.saved) {
            writer.failures.append(saved.error);
            continue;
        }
        writer.descriptions[title] = QString();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    agent.join();
    expectEverythingIn(file, runs);
}

// A working folder is held by one process at a time: a program opening the file while a server
// holds the first working folder under the same root gets the next one; once the server has
// ended, its folder is handed on with what it left there.
TEST(McpSharedProjectFileTest, EachProcessHoldsAWorkingFolderOfItsOwn)
{
    test::TempDir dir;
    const QString file = makeProjectFile(dir);
    const WorkingCopyLayout serverLayout{
        qEnvironmentVariable("XDG_DATA_HOME") + u"/Fenwarden/Kestrine MCP/workingcopies-mcp"_s,
        dir.filePath(u"backups"_s), u"b"_s};
    const QString first = workingFolderPath(serverLayout.workingCopiesRoot, file);
    {
        test::McpServerProcess server(binary, dir.path(), file);
        ASSERT_TRUE(server.started());
        bool failed = true;
        server.callTool(u"list_tasks"_s, {}, &failed);
        ASSERT_FALSE(failed);
        auto opened = Workspace::openWithLayout(file, serverLayout);
        ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
        EXPECT_EQ((*opened)->folderPath(), first + u"-2"_s);
        // Within this process, opening the file again shares the folder it holds.
        auto again = Workspace::openWithLayout(file, serverLayout);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ((*again)->folderPath(), first + u"-2"_s);
    }
    auto opened = Workspace::openWithLayout(file, serverLayout);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ((*opened)->folderPath(), first);
    EXPECT_EQ((*opened)->openOutcome(), WorkingCopyOutcome::Reused);
}

// The server killed (SIGKILL) at random moments after answering edits, while it may be
// packing the file: the file is whole after each kill, and once a server has opened it again
// it holds every edit that was answered.
TEST(McpSharedProjectFileTest, KillingTheServerAtAnyMomentLosesNoAnsweredEdit)
{
    test::TempDir dir;
    // Large enough that packing it takes a moment that a kill can fall into.
    auto project = std::make_unique<core::Project>();
    const QString body = u"<p>%1</p>"_s.arg(u"A line of the chapter. "_s.repeated(120));
    for (int n = 0; n < 600; ++n) {
        auto chapter = std::make_unique<core::Document>(
            core::ContentId::generate(), core::DocumentKind::Prose, u"Chapter %1"_s.arg(n));
        chapter->setBody(body);
        project->addObject(std::move(chapter));
    }
    const QString file = dir.filePath(u"Killed.kestrine"_s);
    {
        Workspace seed(std::move(project));
        ASSERT_EQ(seed.saveAsWithLayout(file, {dir.filePath(u"seed"_s), dir.filePath(u"sb"_s),
                                               u"s"_s}),
                  std::nullopt);
    }
    QRandomGenerator random(23);
    QStringList answered;
    for (int round = 0; round < 8; ++round) {
        test::McpServerProcess server(binary, dir.path(), file);
        ASSERT_TRUE(server.started());
        const int calls = 1 + int(random.bounded(4));
        for (int call = 0; call < calls; ++call) {
            const QString title = u"Round %1 task %2"_s.arg(round).arg(call);
            bool failed = true;
            const QString reply = server.callTool(u"create_task"_s, {{u"title"_s, title}}, &failed);
            ASSERT_FALSE(failed) << reply.toStdString() << "\nThe server said: "
                                 << server.errors().toStdString();
            answered.append(title);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(400)));
        server.kill();
        const auto texts = bundleTextSnapshot(test::readWhole(file));
        ASSERT_TRUE(texts.contains(u"project.json"_s)) << "the file is not whole after round "
                                                       << round;
    }
    {
        test::McpServerProcess server(binary, dir.path(), file);
        ASSERT_TRUE(server.started());
        bool failed = true;
        server.callTool(u"list_tasks"_s, {}, &failed);
        EXPECT_FALSE(failed);
    }
    const FileContent content = contentOf(file);
    for (const QString& title : answered)
        EXPECT_EQ(content.tasks.count(title), 1u) << title.toStdString() << " is missing from the file";
    EXPECT_TRUE(content.titles.contains(u"Chapter 599"_s));
}

// A client, the terminal or the system ends the server with a signal right after it answered
// edits, before it packed them: once it has ended, the project file holds them, without any
// other program opening it.
TEST(McpSharedProjectFileTest, ASignalEndingTheServerPacksWhatItAnsweredFirst)
{
    for (const auto& [name, signal] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP},
                                       std::pair{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const QString file = makeProjectFile(dir);
        test::McpServerProcess server(binary, dir.path(), file);
        ASSERT_TRUE(server.started());
        QStringList answered;
        for (int call = 0; call < 3; ++call) {
            const QString title = u"Task before %1, %2"_s.arg(QString::fromLatin1(name)).arg(call);
            bool failed = true;
            const QString reply = server.callTool(u"create_task"_s, {{u"title"_s, title}}, &failed);
            ASSERT_FALSE(failed) << reply.toStdString();
            answered.append(title);
        }
        ASSERT_TRUE(server.endBySignal(signal));
        const FileContent content = contentOf(file);
        for (const QString& title : answered)
            EXPECT_EQ(content.tasks.count(title), 1u) << title.toStdString()
                                                      << " is missing from the file";
        EXPECT_TRUE(content.titles.contains(u"Chapter One"_s));
    }
}

// The server packs the file on a thread of its own: a call that comes while a pack runs (held
// here by the test hook until the test lets it go) is answered at once, and its edit, which
// the pack under way does not take, is in the file once the server has packed again, or once
// the file is opened again after the server was killed in the middle of the pack.
TEST(McpSharedProjectFileTest, CallsAreAnsweredWhileThePackRunsAndReachTheFile)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed while packing" : "packed again");
        test::TempDir dir;
        const QString file = makeProjectFile(dir);
        const QString hold = dir.filePath(u"hold"_s);
        ASSERT_TRUE(dir.write(u"hold"_s, "held"));
        qputenv("KESTRINE_MCP_HOLD_PACK", QFile::encodeName(hold));
        auto server = std::make_unique<test::McpServerProcess>(binary, dir.path(), file);
        qunsetenv("KESTRINE_MCP_HOLD_PACK");
        ASSERT_TRUE(server->started());
        bool failed = true;
        server->callTool(u"create_task"_s, {{u"title"_s, u"Before the pack"_s}}, &failed);
        ASSERT_FALSE(failed);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!QFileInfo::exists(hold + u".packing"_s)
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(QFileInfo::exists(hold + u".packing"_s)) << "no pack started";
        QStringList answered{u"Before the pack"_s};
        for (int call = 0; call < 3; ++call) {
            const QString title = u"While packing %1"_s.arg(call);
            const QString reply =
                server->callTool(u"create_task"_s, {{u"title"_s, title}}, &failed);
            ASSERT_FALSE(failed) << reply.toStdString();
            answered.append(title);
        }
        server->callTool(u"update_task"_s,
                         {{u"task"_s, u"Before the pack"_s}, {u"description"_s, u"Later."_s}},
                         &failed);
        ASSERT_FALSE(failed);
        if (killed) {
            server->kill();
            QFile::remove(hold);
            server = std::make_unique<test::McpServerProcess>(binary, dir.path(), file);
            ASSERT_TRUE(server->started());
            server->callTool(u"list_tasks"_s, {}, &failed);
            EXPECT_FALSE(failed);
        } else {
            QFile::remove(hold);
            const QString reply = server->callTool(u"save_project"_s, {}, &failed);
            EXPECT_FALSE(failed) << reply.toStdString();
        }
        const FileContent content = contentOf(file);
        for (const QString& title : answered)
            EXPECT_EQ(content.tasks.count(title), 1u) << title.toStdString()
                                                      << " is missing from the file";
        EXPECT_EQ(content.tasks.at(u"Before the pack"_s), u"Later."_s);
        EXPECT_TRUE(content.titles.contains(u"Chapter One"_s));
        server.reset();
    }
}

// The servers this test starts keep their data where this process's default layouts look
// (QStandardPaths' test folders), as a user's programs share one data folder.
class ServersShareTheDataFolder
{
public:
    ServersShareTheDataFolder()
        : before_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME",
                QFile::encodeName(
                    QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    }
    ~ServersShareTheDataFolder() { qputenv("XDG_DATA_HOME", before_); }
    ServersShareTheDataFolder(const ServersShareTheDataFolder&) = delete;
    ServersShareTheDataFolder& operator=(const ServersShareTheDataFolder&) = delete;

private:
    QByteArray before_;
};

// A server killed (SIGKILL) right after it answered edits leaves them in its working folder,
// the second one, since another server held the first. The next program to open the file,
// the desktop program or a server, whichever working folder it gets, takes them into the file
// without any server of the killed one's running.
TEST(McpSharedProjectFileTest, AKilledServersAnsweredEditsReachTheFileAtTheNextOpening)
{
    const ServersShareTheDataFolder shared;
    for (const bool desktopOpensNext : {true, false}) {
        SCOPED_TRACE(desktopOpensNext ? "the desktop program opens it next"
                                      : "a server opens it next");
        test::TempDir dir;
        const QString file = makeProjectFile(dir);
        QStringList answered;
        {
            test::McpServerProcess first(binary, dir.path(), file);
            ASSERT_TRUE(first.started());
            bool failed = true;
            first.callTool(u"create_task"_s, {{u"title"_s, u"First server's task"_s}}, &failed);
            ASSERT_FALSE(failed);
            answered.append(u"First server's task"_s);
            test::McpServerProcess killed(binary, dir.path(), file);
            ASSERT_TRUE(killed.started());
            for (int call = 0; call < 3; ++call) {
                const QString title = u"Killed server's task %1"_s.arg(call);
                const QString reply =
                    killed.callTool(u"create_task"_s, {{u"title"_s, title}}, &failed);
                ASSERT_FALSE(failed) << reply.toStdString();
                answered.append(title);
            }
            killed.kill();
        }
        if (desktopOpensNext) {
            auto opened = Workspace::open(file);
            ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
        } else {
            test::McpServerProcess next(binary, dir.path(), file);
            ASSERT_TRUE(next.started());
            bool failed = true;
            next.callTool(u"list_tasks"_s, {}, &failed);
            EXPECT_FALSE(failed);
        }
        const FileContent content = contentOf(file);
        for (const QString& title : answered)
            EXPECT_EQ(content.tasks.count(title), 1u) << title.toStdString()
                                                      << " is missing from the file";
        EXPECT_TRUE(content.titles.contains(u"Chapter One"_s));
    }
}

// A project file with one object of each kind whose lists the tools add to: a chapter
// (footnotes), a map (pins), a language (lexicon words), a spreadsheet (cells); the eras are
// the project's own.
QString makeListsProjectFile(const test::TempDir& dir)
{
    auto project = std::make_unique<core::Project>();
    auto chapter = std::make_unique<core::Document>(core::ContentId::generate(),
                                                    core::DocumentKind::Prose, u"Chapter One"_s);
    chapter->setBody(u"It began."_s);
    project->addObject(std::move(chapter));
    project->addObject(std::make_unique<core::Map>(core::ContentId::generate(), u"Atlas"_s));
    project->addObject(std::make_unique<core::Language>(core::ContentId::generate(), u"Elvish"_s));
    project->addObject(
        std::make_unique<core::Spreadsheet>(core::ContentId::generate(), u"Ledger"_s));
    Workspace seed(std::move(project));
    const QString file = dir.filePath(u"Lists.kestrine"_s);
    EXPECT_EQ(seed.saveAsWithLayout(file, {dir.filePath(u"seed-copies"_s),
                                           dir.filePath(u"seed-backups"_s), u"seed"_s}),
              std::nullopt);
    return file;
}

// One call adding to a list inside one of those objects, and the text it leaves in the file.
struct ListAddition
{
    QString tool;
    QJsonObject arguments;
    QString text;
};

// An addition of the kind given, the n-th of a run (each of a run goes to a cell of its own),
// tagged so that each one can be found.
ListAddition listAddition(int kind, int n, const QString& tag)
{
    switch (kind % 5) {
    case 0:
        return {u"add_footnote"_s, {{"title", "Chapter One"}, {"text", u"note "_s + tag}},
                u"note "_s + tag};
    case 1:
        return {u"update_map"_s,
                {{"map", "Atlas"}, {"action", "add_pin"}, {"label", u"pin "_s + tag},
                 {"x", 0.01 * (n % 100)}, {"y", 0.5}},
                u"pin "_s + tag};
    case 2:
        return {u"manage_eras"_s,
                {{"action", "add"}, {"name", u"era "_s + tag},
                 {"start", QString::number(100 * n)}, {"end", QString::number(100 * n + 50)}},
                u"era "_s + tag};
    case 3:
        return {u"add_lexicon_words"_s,
                {{"language", "Elvish"},
                 {"words", QJsonArray{QJsonObject{{"word", u"w"_s + tag.toLower()},
                                                  {"gloss", u"gloss "_s + tag}}}}},
                u"gloss "_s + tag};
    default:
        return {u"update_spreadsheet"_s,
                {{"spreadsheet", "Ledger"},
                 {"cells", QJsonObject{{QString(QChar(u'A' + n % 8)) + QString::number(n / 8 + 1),
                                        u"cell "_s + tag}}}},
                u"cell "_s + tag};
    }
}

// Every text of the project file's data, one after the other.
QString projectTexts(const QString& projectFile)
{
    QString all;
    const auto texts = bundleTextSnapshot(test::readWhole(projectFile));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        all += it.value() + u'\n';
    return all;
}

// The texts missing from the file, each as a JSON string.
QStringList missingFrom(const QString& projectFile, const QStringList& texts)
{
    const QString all = projectTexts(projectFile);
    QStringList missing;
    for (const QString& text : texts)
        if (!all.contains(u'"' + text + u'"'))
            missing.append(text);
    return missing;
}

// Two servers take turns adding to lists inside the same objects, each reading the reply
// before the other's next call: whatever both were told they added is in the file, as on a
// project folder, where each call starts from the file the other's call wrote.
TEST(McpSharedProjectFileTest, TwoServersAddingInTurnToTheSameObjectsListsLoseNothing)
{
    test::TempDir dir;
    const QString file = makeListsProjectFile(dir);
    QStringList answered;
    QStringList failures;
    {
        test::McpServerProcess north(binary, dir.path(), file);
        test::McpServerProcess south(binary, dir.path(), file);
        ASSERT_TRUE(north.started() && south.started());
        test::McpServerProcess* servers[] = {&north, &south};
        for (int n = 0; n < 20; ++n) {
            const ListAddition addition =
                listAddition(n / 2, n, u"%1%2"_s.arg(n % 2 ? u"S"_s : u"N"_s).arg(n));
            bool failed = true;
            const QString reply = servers[n % 2]->callTool(addition.tool, addition.arguments, &failed);
            if (failed)
                failures.append(addition.tool + u": "_s + reply);
            else
                answered.append(addition.text);
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u"\n"_s).toStdString();
    EXPECT_EQ(answered.size(), 20);
    EXPECT_EQ(missingFrom(file, answered), QStringList());
}

// An undo is packed into the file before it is answered, as an edit is, while another program
// has the file open: the other's next call, made at once, no longer sees what was undone.
TEST(McpSharedProjectFileTest, AnUndoIsInTheFileWhenItIsAnswered)
{
    test::TempDir dir;
    const QString file = makeProjectFile(dir);
    test::McpServerProcess north(binary, dir.path(), file);
    test::McpServerProcess south(binary, dir.path(), file);
    ASSERT_TRUE(north.started() && south.started());
    bool failed = true;
    // The other has the file open before the edit is made.
    ASSERT_TRUE(south.callTool(u"list_tasks"_s, {}, &failed).contains(u"Seed task"_s));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString title = u"Undone task %1"_s.arg(round);
        north.callTool(u"create_task"_s, {{u"title"_s, title}}, &failed);
        ASSERT_FALSE(failed);
        EXPECT_TRUE(south.callTool(u"list_tasks"_s, {}, &failed).contains(title));
        EXPECT_EQ(north.callTool(u"undo_last"_s, {}, &failed), u"Undid the last change."_s);
        ASSERT_FALSE(failed);
        const QString listed = south.callTool(u"list_tasks"_s, {}, &failed);
        EXPECT_FALSE(listed.contains(title)) << listed.toStdString();
        EXPECT_TRUE(listed.contains(u"Seed task"_s)) << listed.toStdString();
        EXPECT_FALSE(contentOf(file).titles.contains(title));
    }
}

// Runs a server of another user: its own data folder, so its own working copies.
class OtherUsersData
{
public:
    explicit OtherUsersData(const QString& folder) : before_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    }
    ~OtherUsersData() { qputenv("XDG_DATA_HOME", before_); }
    OtherUsersData(const OtherUsersData&) = delete;
    OtherUsersData& operator=(const OtherUsersData&) = delete;

private:
    QByteArray before_;
};

// A server killed (SIGKILL) while the edits it answered wait for their pack; then another
// opener that keeps its own working copies (another user's server, or the desktop program
// with a data folder of its own) adds to the same objects and saves; then the first user
// opens the file again. Both openers' edits are in the file: the other opener found the
// killed one's edits beside the file and started from them, and nothing laid them over it.
TEST(McpSharedProjectFileTest, AKilledServersUnpackedEditsAndAnotherOpenersEditOfTheSameObjectsBothStay)
{
    for (const bool desktopNext : {false, true}) {
        SCOPED_TRACE(desktopNext ? "the desktop program edits next" : "another server edits next");
        test::TempDir dir;
        const QString file = makeListsProjectFile(dir);
        const QString firstUser = dir.filePath(u"first-user"_s);
        const QString hold = dir.filePath(u"hold"_s);
        ASSERT_TRUE(dir.write(u"hold"_s, "held"));
        QStringList answered;
        {
            const OtherUsersData data(firstUser);
            qputenv("KESTRINE_MCP_HOLD_PACK", QFile::encodeName(hold));
            test::McpServerProcess killed(binary, dir.path(), file);
            qunsetenv("KESTRINE_MCP_HOLD_PACK");
            ASSERT_TRUE(killed.started());
            for (int n = 0; n < 4; ++n) {
                const ListAddition addition = listAddition(n % 2, n, u"K%1"_s.arg(n));
                bool failed = true;
                const QString reply = killed.callTool(addition.tool, addition.arguments, &failed);
                ASSERT_FALSE(failed) << reply.toStdString();
                answered.append(addition.text);
            }
            killed.kill();
        }
        QFile::remove(hold);
        ASSERT_FALSE(projectTexts(file).contains(u"note K0"_s)) << "the edits were packed";

        if (desktopNext) {
            const WorkingCopyLayout layout{dir.filePath(u"desktop-copies"_s),
                                           dir.filePath(u"desktop-backups"_s), u"d"_s};
            auto opened = Workspace::openWithLayout(file, layout);
            ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
            Workspace& desktop = **opened;
            core::Document* chapter = nullptr;
            core::Map* atlas = nullptr;
            for (const core::ContentId& id : desktop.project()->ids()) {
                if (auto* document = dynamic_cast<core::Document*>(desktop.project()->find(id)))
                    chapter = document;
                if (auto* map = dynamic_cast<core::Map*>(desktop.project()->find(id)))
                    atlas = map;
            }
            ASSERT_TRUE(chapter && atlas);
            std::vector<core::Footnote> notes = chapter->footnotes();
            notes.push_back({u"w1"_s, u"note Writer"_s, false});
            desktop.undoStack().push(
                std::make_unique<core::SetDocumentFootnotesCommand>(chapter, std::move(notes)));
            std::vector<core::MapPin> pins = atlas->pins();
            pins.push_back({{0.7, 0.7}, u"pin Writer"_s, QString()});
            desktop.undoStack().push(
                std::make_unique<core::SetMapPinsCommand>(atlas, std::move(pins)));
            const Workspace::MergedSave saved = desktop.saveMergingWithDisk();
            ASSERT_TRUE(saved.saved) << saved.error.toStdString();
        } else {
            const OtherUsersData data(dir.filePath(u"other-user"_s));
            test::McpServerProcess other(binary, dir.path(), file);
            ASSERT_TRUE(other.started());
            for (int n = 0; n < 2; ++n) {
                const ListAddition addition = listAddition(n, 10 + n, u"Other"_s);
                bool failed = true;
                const QString reply = other.callTool(addition.tool, addition.arguments, &failed);
                ASSERT_FALSE(failed) << reply.toStdString();
            }
        }
        const QStringList others{u"note "_s + (desktopNext ? u"Writer"_s : u"Other"_s),
                                 u"pin "_s + (desktopNext ? u"Writer"_s : u"Other"_s)};
        EXPECT_EQ(missingFrom(file, others), QStringList());

        {
            const OtherUsersData data(firstUser);
            test::McpServerProcess again(binary, dir.path(), file);
            ASSERT_TRUE(again.started());
            bool failed = true;
            const QString listed = again.callTool(u"list_footnotes"_s, {{"title", "Chapter One"}}, &failed);
            EXPECT_FALSE(failed) << listed.toStdString();
        }
        EXPECT_EQ(missingFrom(file, answered + others), QStringList());
    }
}

} // namespace
} // namespace ks::app
