// The open project's costs at 1,000, 10,000 and 100,000 objects, each beside the yardstick it is
// judged by:
// - opening a folder, against reading and parsing the same files with QJsonDocument (and
//   against parsing the bytes alone);
// - opening a single project file, the first time (unpacking it) and again (comparing the
//   working folder with it), against opening the folder and writing its files anew;
// - saving after one edit, against writing and syncing the files that edit changes (the
//   object's file and project.json); in a single project file, against packing the folder;
// - a backup of the project open with one unsaved edit (the archive of the folder with the
//   edited object's file taken from the open project), against archiving the folder as it is;
// - the external-change check when nothing changed (what the MCP server runs before every
//   tool call), against a plain readdir and stat walk of the folder;
// - the window's check taking in one object file another program rewrote;
// - a server's edits answered before packing them, taken into a file another program packed
//   with a change to the same text;
// - one editing call of an agent's server on a project file the writer's window has open too
//   (the call's change packed into the file before it is answered), and the window taking that
//   change in, and the window's save after the agent's edits.

#include "app/storage/backups.h"
#include "app/storage/foldersnapshot.h"
#include "app/storage/projectfolder.h"
#include "app/storage/singlefile.h"
#include "app/storage/workspace.h"
#include "bench/benchproject.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/project.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

namespace {

using namespace Qt::StringLiterals;
using ks::bench::BenchFolder;

const QString& folderOrSkip(benchmark::State& state)
{
    const QString& folder = BenchFolder::of(int(state.range(0))).folder;
    if (folder.isEmpty())
        state.SkipWithError("could not write the project");
    return folder;
}

std::unique_ptr<ks::app::Workspace> openOrSkip(benchmark::State& state, const QString& path,
                                               const ks::app::WorkingCopyLayout& layout = {})
{
    auto opened = ks::app::Workspace::openWithLayout(path, layout);
    if (!opened) {
        state.SkipWithError(opened.error().toStdString().c_str());
        return nullptr;
    }
    return std::move(*opened);
}

std::vector<QString> projectJsonFiles(const QString& folder)
{
    std::vector<QString> files{QDir(folder).filePath(u"project.json"_s)};
    for (const QString& sub : {u"objects"_s, u"taxonomy"_s}) {
        const QDir dir(QDir(folder).filePath(sub));
        for (const QString& name : dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name))
            files.push_back(dir.filePath(name));
    }
    return files;
}

// ---- Open ----

void openFolder(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    for (auto _ : state) {
        auto workspace = openOrSkip(state, folder);
        benchmark::DoNotOptimize(workspace.get());
    }
    state.counters["MB"] = double(BenchFolder::of(int(state.range(0))).bytes) / 1e6;
}

void openYardstickReadAndParse(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    const std::vector<QString> files = projectJsonFiles(folder);
    for (auto _ : state) {
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(QJsonDocument::fromJson(file.readAll()).isObject());
        }
    }
}

void openYardstickParseOnly(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    std::vector<QByteArray> contents;
    for (const QString& path : projectJsonFiles(folder)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            contents.push_back(file.readAll());
    }
    for (auto _ : state)
        for (const QByteArray& bytes : contents)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes).isObject());
}

// ---- Open a single project file ----

// The bench folder packed into a project file once per size, beside the folder, with a
// working copies root of its own.
struct BenchProjectFile
{
    QString file;
    ks::app::WorkingCopyLayout layout;

    static const BenchProjectFile& of(benchmark::State& state)
    {
        static std::map<int, BenchProjectFile> files;
        const int objects = int(state.range(0));
        auto found = files.find(objects);
        if (found == files.end()) {
            BenchProjectFile made;
            const BenchFolder& folder = BenchFolder::of(objects);
            if (!folder.folder.isEmpty()) {
                const QDir root(folder.dir.path());
                made.file = root.filePath(u"Novel.kestrine"_s);
                made.layout = {root.filePath(u"copies"_s), root.filePath(u"backups"_s),
                               u"bench"_s};
                if (!ks::app::writeProjectFile(folder.folder, made.file))
                    made.file.clear();
            }
            found = files.emplace(objects, std::move(made)).first;
        }
        if (found->second.file.isEmpty())
            state.SkipWithError("could not pack the project");
        return found->second;
    }
};

// The first opening: the file is unpacked into a working folder made for it.
void openProjectFileFirstTime(benchmark::State& state)
{
    const BenchProjectFile& project = BenchProjectFile::of(state);
    if (project.file.isEmpty())
        return;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(project.layout.workingCopiesRoot).removeRecursively();
        state.ResumeTiming();
        auto workspace = openOrSkip(state, project.file, project.layout);
        benchmark::DoNotOptimize(workspace.get());
    }
    QDir(project.layout.workingCopiesRoot).removeRecursively();
}

// A later opening: the working folder is still in step with the file and is compared with it.
void openProjectFileAgain(benchmark::State& state)
{
    const BenchProjectFile& project = BenchProjectFile::of(state);
    if (project.file.isEmpty())
        return;
    openOrSkip(state, project.file, project.layout);
    for (auto _ : state) {
        auto workspace = openOrSkip(state, project.file, project.layout);
        if (workspace && workspace->openOutcome() != ks::app::WorkingCopyOutcome::Reused)
            state.SkipWithError("the working copy was not reused");
        benchmark::DoNotOptimize(workspace.get());
    }
    QDir(project.layout.workingCopiesRoot).removeRecursively();
}

// What unpacking cannot avoid: writing every file of the folder anew, its bytes already in
// memory.
void openYardstickWriteFiles(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    const QDir source(folder);
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString& path : ks::app::projectFolderFiles(folder)) {
        QFile file(source.filePath(path));
        if (file.open(QIODevice::ReadOnly))
            files.emplace_back(path, file.readAll());
    }
    QTemporaryDir scratch;
    for (auto _ : state) {
        state.PauseTiming();
        const QDir target(QDir(scratch.path()).filePath(u"unpacked"_s));
        QDir(target).removeRecursively();
        for (const QString& sub : {u"objects"_s, u"taxonomy"_s})
            target.mkpath(sub);
        state.ResumeTiming();
        for (const auto& [path, bytes] : files) {
            QFile file(target.filePath(path));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                state.SkipWithError("write failed");
        }
    }
}

// ---- Save after one change ----

// The first document in id order; the generated projects always hold one.
ks::core::Document* firstDocument(ks::app::Workspace& workspace)
{
    for (const auto& [id, object] : workspace.project()->objects())
        if (auto* document = workspace.project()->findAs<ks::core::Document>(id))
            return document;
    return nullptr;
}

// One document's body edited through the undo stack, then saved, round after round.
void editAndSaveRounds(benchmark::State& state, ks::app::Workspace& workspace)
{
    ks::core::Document* changed = firstDocument(workspace);
    const QString body = changed->body();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        workspace.undoStack().push(std::make_unique<ks::core::SetDocumentBodyCommand>(
            changed, body + u" Edit %1."_s.arg(++round)));
        state.ResumeTiming();
        if (auto error = workspace.save())
            state.SkipWithError(error->toStdString().c_str());
    }
}

void saveAfterOneChange(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    if (auto workspace = openOrSkip(state, folder))
        editAndSaveRounds(state, *workspace);
}

// The same in a single project file: the working folder is saved, then packed into the file,
// which must still be the version opened.
void saveProjectFileAfterOneChange(benchmark::State& state)
{
    const BenchProjectFile& project = BenchProjectFile::of(state);
    if (project.file.isEmpty())
        return;
    if (auto workspace = openOrSkip(state, project.file, project.layout))
        editAndSaveRounds(state, *workspace);
    QDir(project.layout.workingCopiesRoot).removeRecursively();
}

// What packing the file cannot avoid: the folder written into a new file of the same size.
void saveYardstickPackFolder(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    const QTemporaryDir scratch;
    const QString file = QDir(scratch.path()).filePath(u"Packed.kestrine"_s);
    for (auto _ : state)
        if (!ks::app::writeProjectFile(folder, file))
            state.SkipWithError("could not pack the project");
}

// ---- Backup ----

// One archive per round, pruned back to one so the disk does not fill; the archive's size is
// reported beside the time.
void backupRounds(benchmark::State& state, const QString& folder,
                  const ks::app::BackupProjectData& projectData)
{
    const QTemporaryDir backups;
    int round = 0;
    for (auto _ : state) {
        const QString stamp = u"20240102-030405%1"_s.arg(++round % 1000, 3, 10, QChar(u'0'));
        const ks::app::BackupResult backup =
            ks::app::createBackup(folder, backups.path(), u"Bench"_s, stamp, 1, {}, projectData);
        if (backup.path.isEmpty()) {
            state.SkipWithError("could not write the backup");
            break;
        }
        state.counters["archive_MB"] = double(QFileInfo(backup.path).size()) / (1024 * 1024);
    }
}

void backupWithOneUnsavedEdit(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    auto workspace = openOrSkip(state, folder);
    if (!workspace)
        return;
    ks::core::Document* changed = firstDocument(*workspace);
    workspace->undoStack().push(std::make_unique<ks::core::SetDocumentBodyCommand>(
        changed, changed->body() + u" Unsaved."_s));
    backupRounds(state, folder, [&workspace](std::vector<ks::app::ZipEntry> onDisk) {
        return workspace->backupProjectData(std::move(onDisk));
    });
}

// Archiving the folder as it is, as for a project with nothing unsaved.
void backupYardstickFolderAsItIs(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (!folder.isEmpty())
        backupRounds(state, folder, {});
}

// What a save after that edit cannot avoid: replacing the object's file and project.json,
// each through a save file that syncs it to disk.
void saveYardstickWriteAndSyncTwoFiles(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    QTemporaryDir scratch;
    const std::vector<QString> files = projectJsonFiles(folder);
    std::vector<std::pair<QString, QByteArray>> targets;
    for (const QString& path : {files.at(0), files.at(1)}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            targets.emplace_back(QDir(scratch.path()).filePath(QFileInfo(path).fileName()),
                                 file.readAll());
    }
    for (auto _ : state) {
        for (const auto& [path, bytes] : targets) {
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
                || !file.commit())
                state.SkipWithError("write failed");
        }
    }
}

// ---- External-change check ----

void noChangeCheckOfAFolder(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    auto workspace = openOrSkip(state, folder);
    if (!workspace)
        return;
    for (auto _ : state)
        if (workspace->hasExternalChange())
            state.SkipWithError("a change was reported where there is none");
}

void statWalk(int directory, long& files)
{
    DIR* dir = fdopendir(directory);
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat status;
        if (fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            const int sub = openat(directory, entry->d_name, O_RDONLY | O_DIRECTORY);
            if (sub >= 0)
                statWalk(sub, files);
        } else {
            ++files;
        }
    }
    closedir(dir);
}

void noChangeYardstickStatWalk(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(folder);
    long files = 0;
    for (auto _ : state) {
        files = 0;
        const int root = open(path.constData(), O_RDONLY | O_DIRECTORY);
        statWalk(root, files);
        benchmark::DoNotOptimize(files);
    }
    state.counters["files"] = double(files);
}

// One object file touched without a change of text: the check then reads that file and
// finds nothing new.
void checkAfterATouch(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    auto workspace = openOrSkip(state, folder);
    if (!workspace)
        return;
    const QString touched = projectJsonFiles(folder).at(1);
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(touched);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTime().addSecs(state.iterations()),
                             QFileDevice::FileModificationTime);
        file.close();
        state.ResumeTiming();
        if (workspace->hasExternalChange())
            state.SkipWithError("a touch was taken for a change");
    }
}

// One object file another program rewrote (an agent's edit), as the window's check takes it
// in: with nothing unsaved here it is adopted file by file; with an unsaved edit of another
// object it is reconciled with it. Either way the other files (assets) are looked at too.
void outsideChangeTakenIn(benchmark::State& state, bool unsavedEdit)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    auto workspace = openOrSkip(state, folder);
    if (!workspace)
        return;
    const std::vector<QString> files = projectJsonFiles(folder);
    const QString changed = files.at(1);
    QFile original(changed);
    if (!original.open(QIODevice::ReadOnly)) {
        state.SkipWithError("could not read an object file");
        return;
    }
    const QByteArray before = original.readAll();
    // One word of its text said twice: the edit an agent's append makes, in small.
    QByteArray after = before;
    for (const char* word : {" the ", " river ", " stone ", " a "}) {
        if (const qsizetype at = before.indexOf(word); at >= 0) {
            after.insert(at, QByteArray(word).chopped(1));
            break;
        }
    }
    if (after == before) {
        state.SkipWithError("the object file holds no word to repeat");
        return;
    }
    if (unsavedEdit)
        workspace->markModified(
            ks::app::projectDataFileOf(QDir(folder).relativeFilePath(files.at(2))).id);
    bool second = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Replaced as another program's save does, never written through the hard link.
        second = !second;
        QSaveFile file(changed);
        if (!file.open(QIODevice::WriteOnly) || file.write(second ? after : before) < 0
            || !file.commit())
            state.SkipWithError("write failed");
        state.ResumeTiming();
        if (unsavedEdit) {
            const auto entries = workspace->reconcileWithDisk();
            benchmark::DoNotOptimize(entries.size());
        } else if (workspace->adoptExternalChanges().outcome
                   != ks::app::Workspace::AdoptOutcome::Adopted) {
            state.SkipWithError("the change was not taken in");
        }
        if (workspace->externalBinaryChanges().hasChanges())
            state.SkipWithError("an asset change was reported where there is none");
    }
}

// A single project file: its size and time only.
void noChangeCheckOfAProjectFile(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    QTemporaryDir scratch;
    const QString file = QDir(scratch.path()).filePath(u"Novel.kestrine"_s);
    if (!ks::app::writeProjectFile(folder, file)) {
        state.SkipWithError("could not pack the project");
        return;
    }
    auto workspace = openOrSkip(
        state, file,
        {QDir(scratch.path()).filePath(u"copies"_s), QDir(scratch.path()).filePath(u"b"_s),
         u"bench"_s});
    if (!workspace)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(workspace->hasExternalChange());
}

// ---- Answered edits meeting another program's pack ----

// A server that answered edits before packing them (pending edits) packs them after another
// program (the writer's window) packed the same file with a change to the same text: the two
// cannot simply be merged, so the pending edits are taken into the file as it is now, keeping
// both texts. What that costs should follow what changed (the one chapter), not the project:
// `read_anew` counts the rounds in which the project was read anew whole.
void pendingEditsMeetingAnotherPack(benchmark::State& state)
{
    const BenchProjectFile& project = BenchProjectFile::of(state);
    if (project.file.isEmpty())
        return;
    QTemporaryDir scratch;
    const QDir root(scratch.path());
    const QString file = root.filePath(u"Novel.kestrine"_s);
    if (!QFile::copy(project.file, file)) {
        state.SkipWithError("could not copy the project file");
        return;
    }
    auto agent = openOrSkip(state, file,
                            {root.filePath(u"agent"_s), root.filePath(u"ab"_s), u"a"_s});
    auto writer = agent ? openOrSkip(state, file,
                                     {root.filePath(u"writer"_s), root.filePath(u"wb"_s), u"w"_s})
                        : nullptr;
    if (!writer)
        return;
    agent->setPackingDeferred(true);
    const ks::core::ContentId chapter = firstDocument(*agent)->id();
    const auto append = [chapter](ks::app::Workspace& workspace, const QString& line) {
        auto* document = workspace.project()->findAs<ks::core::Document>(chapter);
        workspace.undoStack().push(std::make_unique<ks::core::SetDocumentBodyCommand>(
            document, document->body() + u"\n\n"_s + line));
    };
    int round = 0;
    int readAnew = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Both continue the chapter from the same version: the agent answered, the writer
        // saved.
        append(*agent, u"The agent's line %1."_s.arg(round));
        const auto pending = agent->save();
        const auto saved = writer->saveMergingWithDisk();
        append(*writer, u"The writer's line %1."_s.arg(round));
        const auto writerSaved = writer->saveMergingWithDisk();
        if (pending || !saved.saved || !writerSaved.saved) {
            state.SkipWithError("could not set the round up");
            break;
        }
        const std::uint64_t generation = agent->projectGeneration();
        state.ResumeTiming();
        const auto packed = agent->packPendingEdits();
        state.PauseTiming();
        if (!packed.saved) {
            state.SkipWithError(packed.error.toStdString().c_str());
            break;
        }
        const QString body = agent->project()->findAs<ks::core::Document>(chapter)->body();
        if (!body.contains(u"The agent's line %1."_s.arg(round))
            || !body.contains(u"The writer's line %1."_s.arg(round))) {
            state.SkipWithError("an edit was lost");
            break;
        }
        readAnew += agent->projectGeneration() != generation ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["read_anew"] = readAnew;
}

// ---- An agent and the writer on one project file ----

// The writer's window and an agent's server on a copy of the bench project file, each with
// working copies of its own, the agent packing each edit before it answers it (as it does
// while another program has the file open).
struct TwoOpeners
{
    QTemporaryDir scratch;
    QString file;
    std::unique_ptr<ks::app::Workspace> agent;
    std::unique_ptr<ks::app::Workspace> writer;
    ks::core::ContentId chapter;
    int calls = 0;

    explicit TwoOpeners(benchmark::State& state)
    {
        const BenchProjectFile& project = BenchProjectFile::of(state);
        if (project.file.isEmpty())
            return;
        const QDir root(scratch.path());
        file = root.filePath(u"Novel.kestrine"_s);
        if (!QFile::copy(project.file, file)) {
            state.SkipWithError("could not copy the project file");
            return;
        }
        agent = openOrSkip(state, file, {root.filePath(u"agent"_s), root.filePath(u"ab"_s), u"a"_s});
        writer = agent ? openOrSkip(state, file,
                                    {root.filePath(u"writer"_s), root.filePath(u"wb"_s), u"w"_s})
                       : nullptr;
        if (writer)
            chapter = firstDocument(*agent)->id();
    }
    bool ok() const { return writer != nullptr; }

    static void append(ks::app::Workspace& workspace, const ks::core::ContentId& id,
                       const QString& line)
    {
        auto* document = workspace.project()->findAs<ks::core::Document>(id);
        workspace.undoStack().push(std::make_unique<ks::core::SetDocumentBodyCommand>(
            document, document->body() + u"\n\n"_s + line));
    }

    // One editing call as the server makes it: the check for another program's change, the
    // edit, and its pack into the file.
    bool agentCall()
    {
        const auto adopted = agent->adoptExternalChanges();
        if (adopted.outcome != ks::app::Workspace::AdoptOutcome::Current
            && adopted.outcome != ks::app::Workspace::AdoptOutcome::Adopted)
            return false;
        append(*agent, chapter, u"The agent's line %1."_s.arg(++calls));
        return agent->saveMergingWithDisk().saved;
    }
};

// One editing call of the agent's while the writer's window has the file open. `grown_MB` is
// what each call adds to the file on average; `read_anew` counts the calls in which the
// project was read anew whole.
void agentCallWithTheWriterOpen(benchmark::State& state)
{
    TwoOpeners openers(state);
    if (!openers.ok())
        return;
    const qint64 sizeBefore = QFileInfo(openers.file).size();
    const std::uint64_t generation = openers.agent->projectGeneration();
    for (auto _ : state)
        if (!openers.agentCall()) {
            state.SkipWithError("the call's change was not saved");
            break;
        }
    state.counters["grown_MB"] =
        double(QFileInfo(openers.file).size() - sizeBefore) / 1e6 / double(state.iterations());
    state.counters["file_MB"] = double(QFileInfo(openers.file).size()) / 1e6;
    state.counters["read_anew"] = double(openers.agent->projectGeneration() - generation);
}

// The window taking in one call of the agent's, as its check for another program's change
// does: the file read beside the window (ProjectFileScan) and the changed member taken in.
void writerTakesInAnAgentsCall(benchmark::State& state)
{
    TwoOpeners openers(state);
    if (!openers.ok())
        return;
    const std::uint64_t generation = openers.writer->projectGeneration();
    for (auto _ : state) {
        state.PauseTiming();
        const bool called = openers.agentCall();
        state.ResumeTiming();
        if (!called) {
            state.SkipWithError("the call's change was not saved");
            break;
        }
        const auto scan = openers.writer->projectFileScanner()();
        openers.writer->holdProjectFileScan(scan);
        const auto adopted = openers.writer->adoptExternalChanges();
        openers.writer->releaseProjectFileScan();
        if (adopted.outcome != ks::app::Workspace::AdoptOutcome::Adopted) {
            state.SkipWithError("the agent's change was not taken in");
            break;
        }
    }
    state.counters["read_anew"] = double(openers.writer->projectGeneration() - generation);
}

// The writer's save (Ctrl+S) of a line typed into another chapter after the agent's calls
// since the last one (five), which it takes in first.
void writerSaveAmongAgentCalls(benchmark::State& state)
{
    TwoOpeners openers(state);
    if (!openers.ok())
        return;
    ks::core::ContentId other;
    for (const auto& [id, object] : openers.writer->project()->objects())
        if (id != openers.chapter && openers.writer->project()->findAs<ks::core::Document>(id)) {
            other = id;
            break;
        }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool called = true;
        for (int i = 0; i < 5 && called; ++i)
            called = openers.agentCall();
        TwoOpeners::append(*openers.writer, other, u"The writer's line %1."_s.arg(++round));
        state.ResumeTiming();
        const auto saved = openers.writer->saveMergingWithDisk();
        if (!called || !saved.saved) {
            state.SkipWithError("a save did not go through");
            break;
        }
    }
    state.counters["file_MB"] = double(QFileInfo(openers.file).size()) / 1e6;
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(openFolder)->Apply(sizes)->MinTime(2);
BENCHMARK(openYardstickReadAndParse)->Apply(sizes)->MinTime(2);
BENCHMARK(openYardstickParseOnly)->Apply(sizes)->MinTime(2);
BENCHMARK(openProjectFileFirstTime)->Apply(sizes)->MinTime(2);
BENCHMARK(openProjectFileAgain)->Apply(sizes)->MinTime(2);
BENCHMARK(openYardstickWriteFiles)->Apply(sizes)->MinTime(2);
BENCHMARK(saveAfterOneChange)->Apply(sizes)->MinTime(2);
BENCHMARK(saveYardstickWriteAndSyncTwoFiles)->Apply(sizes)->MinTime(1);
BENCHMARK(saveProjectFileAfterOneChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(saveYardstickPackFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(backupWithOneUnsavedEdit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(backupYardstickFolderAsItIs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(noChangeCheckOfAFolder)->Apply(sizes)->MinTime(1);
BENCHMARK(noChangeYardstickStatWalk)->Apply(sizes)->MinTime(1);
BENCHMARK(checkAfterATouch)->Apply(sizes);
BENCHMARK_CAPTURE(outsideChangeTakenIn, adopted, false)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(outsideChangeTakenIn, beside_an_unsaved_edit, true)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(noChangeCheckOfAProjectFile)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(pendingEditsMeetingAnotherPack)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(pendingEditsMeetingAnotherPack)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(agentCallWithTheWriterOpen)->Arg(20000)->Arg(100000)->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(writerTakesInAnAgentsCall)->Arg(20000)->Arg(100000)->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(writerSaveAmongAgentCalls)->Arg(20000)->Arg(100000)->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
