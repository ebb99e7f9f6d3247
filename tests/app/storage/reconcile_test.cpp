/*
 * Pins down how the base, local and remote versions of a project's files are brought together and
 * how the outcome reaches a folder. The first tests work on texts in memory: reconcileTexts gives
 * entries with a status, from which reconcileChangeSet takes what can be written, while
 * applyReconcile takes the same or refuses the whole. The later tests save a real project into a
 * temporary folder, put merged files into it or into the loaded project, and check that it loads
 * as expected or, on failure, is left as it was.
 */
#include "app/storage/reconcile.h"

#include "app/storage/foldersnapshot.h"
#include "app/storage/projectfolder.h"
#include "core/document.h"
#include "core/planning.h"
#include "core/project.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <optional>

namespace ks::app {

// Beside the entry's own namespace, so that a failed comparison prints the entry's texts.
void PrintTo(const ReconcileEntry& e, std::ostream* out)
{
    *out << "{" << e.path.toStdString() << " " << int(e.status) << " resolved \""
         << e.resolvedText.toStdString() << "\" marked \"" << e.markedText.toStdString()
         << "\" local \"" << e.localText.toStdString() << "\" remote \""
         << e.remoteText.toStdString() << "\"";
    // Bars part the texts, so an empty base or label still shows as a gap in its place.
    for (const MergeConflict& c : e.conflicts)
        *out << " conflict [" << c.kind.toStdString() << "|" << c.title.toStdString() << "|"
             << c.field.toStdString() << "|" << c.fieldLabel.toStdString() << "|"
             << c.baseText.toStdString() << "|" << c.mineText.toStdString() << "|"
             << c.theirsText.toStdString() << "|" << c.canKeepBoth << "]";
    *out << "}";
}

namespace {

using namespace Qt::StringLiterals;
using S = ReconcileStatus;

using Text = std::optional<QString>;

struct FileCase
{
    QString path;
    Text base;
    Text local;
    Text remote;
    std::optional<ReconcileEntry> expected; // none: the path gives no entry
};

// These three differ in the title alone, so a merge by key has exactly one clash to report.
const QString objectBase = u"{\n    \"id\": \"1\",\n    \"title\": \"Old\"\n}\n"_s;
const QString objectLocal = u"{\n    \"id\": \"1\",\n    \"title\": \"Local\"\n}\n"_s;
const QString objectRemote = u"{\n    \"id\": \"1\",\n    \"title\": \"Remote\"\n}\n"_s;

// The cases stand in path order because the test compares entries with them by position. Capitals
// sort before small letters, which puts Zeta.md ahead of chapter.md. A new case has to go to its
// sorted place, and one ahead of chapter.md would also shift the index by which the test picks
// that entry.
std::vector<FileCase> everyStatus()
{
    // Local edits the second line and remote the fourth, with an unchanged line between them, so a
    // merge by lines can take both edits without a conflict.
    const QString chapter = u"# One\nFirst line.\nMiddle.\nLast line.\n"_s;
    return {
        {"Zeta.md", "a\n", "b\n", "b\n", ReconcileEntry{"Zeta.md", S::Same, "b\n", {}, {}, {}}},
        {"chapter.md", chapter, u"# One\nFirst line, edited here.\nMiddle.\nLast line.\n"_s,
         u"# One\nFirst line.\nMiddle.\nLast line, edited there.\n"_s,
         ReconcileEntry{"chapter.md", S::Merged,
                        "# One\nFirst line, edited here.\nMiddle.\nLast line, edited there.\n",
                        {}, {}, {}}},
        {"deleted/both.md", "x", std::nullopt, std::nullopt, std::nullopt},
        {"deleted/conflict-local.md", "x", "y", std::nullopt,
         ReconcileEntry{"deleted/conflict-local.md", S::DeleteConflict, "y", {}, "y", {}, "x",
                        {{"file", "deleted/conflict-local.md", {}, "whole file", "x", "y", {},
                          false}}}},
        {"deleted/conflict-remote.md", "x", std::nullopt, "z",
         ReconcileEntry{"deleted/conflict-remote.md", S::DeleteConflict, "z", {}, {}, "z", "x",
                        {{"file", "deleted/conflict-remote.md", {}, "whole file", "x", {}, "z",
                          false}}}},
        {"deleted/locally.md", "x", std::nullopt, "x",
         ReconcileEntry{"deleted/locally.md", S::DeletedLocally, {}, {}, {}, {}}},
        {"deleted/remotely.md", "x", "x", std::nullopt,
         ReconcileEntry{"deleted/remotely.md", S::DeletedRemotely, {}, {}, {}, {}}},
        {"empty.txt", "", "", "", ReconcileEntry{"empty.txt", S::Same, "", {}, {}, {}}},
        {"local.md", "one\n", "two\n", "one\n",
         ReconcileEntry{"local.md", S::LocalChanged, "two\n", {}, {}, {}}},
        {"new/alike.json", std::nullopt, "{}", "{}",
         ReconcileEntry{"new/alike.json", S::Merged, "{}", {}, {}, {}}},
        {"new/differ.json", std::nullopt, "{\n\"a\": 1\n}\n", "{\n\"a\": 2\n}\n",
         // Merged by meaning: the conflict is the one key, and a number cannot stand beside
         // another, so the marked text keeps mine.
         ReconcileEntry{"new/differ.json", S::AddConflict, "{\n    \"a\": 1\n}\n",
                        "{\n    \"a\": 1\n}\n", "{\n\"a\": 1\n}\n", "{\n\"a\": 2\n}\n", {},
                        {{"file", "new/differ.json", "a", "a", {}, "1", "2", false}}}},
        {"new/local.json", std::nullopt, "[1]", std::nullopt,
         ReconcileEntry{"new/local.json", S::AddedLocally, "[1]", {}, {}, {}}},
        {"new/remote.json", std::nullopt, std::nullopt, "[2]",
         ReconcileEntry{"new/remote.json", S::AddedRemotely, "[2]", {}, {}, {}}},
        {"objects/conflict.json", objectBase, objectLocal, objectRemote,
         ReconcileEntry{"objects/conflict.json", S::Conflict, objectLocal,
                        "{\n    \"id\": \"1\",\n    \"title\": \"Local / Remote\"\n}\n",
                        objectLocal, objectRemote, objectBase,
                        {{"file", "Local", "title", "title", "Old", "Local", "Remote", true}}}},
        {"remote.md", "one\n", "one\n", "three\n",
         ReconcileEntry{"remote.md", S::RemoteChanged, "three\n", {}, {}, {}}},
    };
}

// Sends the table through the whole chain: the three-way comparison, the lenient change set, and
// the strict application, which has to refuse because conflicts are left.
TEST(ReconcileTest, EveryStatusWithItsTexts)
{
    QMap<QString, QString> base;
    QMap<QString, QString> local;
    QMap<QString, QString> remote;
    std::vector<ReconcileEntry> expected;
    // Filled in reverse so that the order of the result comes from the paths alone.
    const auto cases = everyStatus();
    for (auto it = cases.rbegin(); it != cases.rend(); ++it) {
        // A side without the file gets no key in its map. Inserting an empty string instead would
        // turn a deletion into a file emptied by an edit.
        if (it->base)
            base.insert(it->path, *it->base);
        if (it->local)
            local.insert(it->path, *it->local);
        if (it->remote)
            remote.insert(it->path, *it->remote);
    }
    for (const FileCase& c : cases)
        if (c.expected)
            expected.push_back(*c.expected);

    const auto entries = reconcileTexts(base, local, remote);
    // This has to stop the test on failure, since the loop below indexes expected by the size of
    // entries.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
        EXPECT_EQ(entries[k], expected[k]);
    // The two files under deleted/conflict-*, new/differ.json and objects/conflict.json make four.
    EXPECT_EQ(reconcileConflictCount(entries), 4);

    // The change set is taken although conflicts are left: the conflicting paths are simply
    // missing from its lists.
    const ReconcileChangeSet changes = reconcileChangeSet(entries);
    // Index 1 is chapter.md, as Zeta.md comes before it. Zeta.md is not written although it
    // differs from the base, because both sides hold the same text already. new/alike.json is
    // equal on both sides too, but it has no base, counts as Merged and is written.
    const QMap<QString, QString> writes = {
        {"chapter.md", expected[1].resolvedText}, {"local.md", "two\n"},
        {"new/alike.json", "{}"}, {"new/local.json", "[1]"},
        {"new/remote.json", "[2]"}, {"remote.md", "three\n"}};
    EXPECT_EQ(changes.writes, writes);
    // Deletions made on either side are listed, not just the remote ones.
    EXPECT_EQ(changes.deletions,
              (std::vector<QString>{"deleted/locally.md", "deleted/remotely.md"}));
    // Unresolved conflicts leave this flag true; it speaks of the JSON texts that would be
    // written.
    EXPECT_TRUE(changes.allValid);

    // The strict form is all or nothing: the conflicts hold back the six writes and two deletions
    // found above as well.
    const ReconcileApplyResult applied = applyReconcile(entries);
    EXPECT_FALSE(applied.ok);
    EXPECT_EQ(applied.error, "the reconcile has conflicts to resolve first");
    EXPECT_TRUE(applied.writes.isEmpty());
    EXPECT_TRUE(applied.deletions.empty());
}

// Works on the enum's numeric values, so a status inserted ahead of one of the three conflict
// statuses shifts the numbers and fails here until 4, 7 and 10 are adjusted.
TEST(ReconcileTest, ConflictStatusesAreExactlyTheThree)
{
    for (int value = 0; value <= 10; ++value) {
        const ReconcileEntry entry{"p", S(value), {}, {}, {}, {}};
        EXPECT_EQ(isReconcileConflict(entry), value == 4 || value == 7 || value == 10) << value;
    }
}

// The ending of the path decides, whatever its case: broken text is refused for .JSON and .Json,
// while a.json.bak and a file named just json are not checked. Empty text is no JSON document, so
// it fails for a .json path and passes for notes.txt.
TEST(ReconcileTest, OnlyJsonPathsMustParse)
{
    struct ValidityCase
    {
        const char* path;
        const char* text;
        bool valid;
    };
    const std::vector<ValidityCase> cases = {
        {"objects/a.json", "{\"a\": 1}", true},
        {"objects/a.json", "[1, 2]", true},
        {"objects/a.json", "{\"a\": 1,}", false},
        {"objects/a.json", "{\n", false},
        {"objects/a.json", "", false},
        {"objects/a.JSON", "not json", false},
        {"project.Json", "{} trailing", false},
        {"notes.MD", "{ not json", true},
        {"notes.txt", "", true},
        {"a.json.bak", "{", true},
        {"json", "{", true},
    };
    for (const ValidityCase& c : cases)
        EXPECT_EQ(mergedTextIsValid(c.path, c.text), c.valid) << c.path << " " << c.text;
}

// Runs the same hand-made entries through the lenient and the strict function to show where they
// part. The lenient one leaves out what cannot be written and reports bad JSON through a flag; the
// strict one returns an error with empty lists.
TEST(ReconcileTest, ChangeSetsAndStrictApplication)
{
    struct ApplyCase
    {
        const char* name;
        std::vector<ReconcileEntry> entries;
        QMap<QString, QString> writes;
        std::vector<QString> deletions;
        // Becomes false when a JSON text that was due to be written does not parse. The conflict
        // on c.json holds "{" and still leaves it true, since a conflict is not written in the
        // first place.
        bool allValid;
        QString error; // empty: the strict application succeeds with the same lists
    };
    // In the invalid case both x.json and y.JSON are broken, and the error names x.json because it
    // comes first in the entries. The deletion of z.json stays in the change set, as there is no
    // text to check.
    const std::vector<ApplyCase> cases = {
        {"all same", {{"a.json", S::Same, "{}", {}, {}, {}}, {"b.md", S::Same, "b", {}, {}, {}}},
         {}, {}, true, {}},
        {"every writing and deleting status",
         {{"a.json", S::LocalChanged, "{}", {}, {}, {}},
          {"b.json", S::RemoteChanged, "[]", {}, {}, {}},
          {"c.md", S::Merged, "c", {}, {}, {}},
          {"d.md", S::AddedLocally, "d", {}, {}, {}},
          {"e.md", S::AddedRemotely, "e", {}, {}, {}},
          {"f.md", S::DeletedLocally, {}, {}, {}, {}},
          {"g.md", S::DeletedRemotely, {}, {}, {}, {}},
          {"h.md", S::Same, "h", {}, {}, {}}},
         {{"a.json", "{}"}, {"b.json", "[]"}, {"c.md", "c"}, {"d.md", "d"}, {"e.md", "e"}},
         {"f.md", "g.md"}, true, {}},
        {"invalid JSON is left out; the strict application names the first",
         {{"a.md", S::LocalChanged, "ok", {}, {}, {}},
          {"notes.MD", S::AddedRemotely, "{{{", {}, {}, {}},
          {"objects/x.json", S::Merged, "{\n", {}, {}, {}},
          {"objects/y.JSON", S::RemoteChanged, "[1, 2", {}, {}, {}},
          {"objects/z.json", S::DeletedLocally, {}, {}, {}, {}}},
         {{"a.md", "ok"}, {"notes.MD", "{{{"}}, {"objects/z.json"}, false,
         "the merged file 'objects/x.json' would not be valid"},
        {"conflicts block only the strict application",
         {{"a.md", S::LocalChanged, "a", {}, {}, {}},
          {"b.md", S::DeleteConflict, "b", {}, "b", {}},
          {"c.json", S::Conflict, "{", "marked", "{", "}"}},
         {{"a.md", "a"}}, {}, true, "the reconcile has conflicts to resolve first"},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReconcileChangeSet changes = reconcileChangeSet(c.entries);
        EXPECT_EQ(changes.writes, c.writes);
        EXPECT_EQ(changes.deletions, c.deletions);
        EXPECT_EQ(changes.allValid, c.allValid);

        const ReconcileApplyResult applied = applyReconcile(c.entries);
        EXPECT_EQ(applied.error, c.error);
        EXPECT_EQ(applied.ok, c.error.isEmpty());
        // On an error the lists must be empty even where the change set had something to offer,
        // such as a.md in the last two cases, so a caller cannot apply half of a merge.
        if (c.error.isEmpty()) {
            EXPECT_EQ(applied.writes, c.writes);
            EXPECT_EQ(applied.deletions, c.deletions);
        } else {
            EXPECT_TRUE(applied.writes.isEmpty());
            EXPECT_TRUE(applied.deletions.empty());
        }
    }
}

TEST(ReconcileTest, CleanLineMergeThatBreaksJsonIsNeverWritten)
{
    // The disk copy gained a stray closing brace (a slip in a text editor) while the program
    // changed a value: the lines merge without conflict into text that is not JSON.
    const QString path = "objects/a.json";
    // The maps are base, local and remote in that order. Local changes the second line from 1 to 2
    // and remote adds a fourth line, so the edits do not overlap.
    const auto entries = reconcileTexts({{path, "{\n\"a\": 1\n}"}}, {{path, "{\n\"a\": 2\n}"}},
                                        {{path, "{\n\"a\": 1\n}\n}"}});
    ASSERT_EQ(entries.size(), 1u);
    // Broken JSON has no status of its own here. The entry still says Merged and carries the bad
    // text; it is held back later, when the change set is built.
    EXPECT_EQ(entries[0].status, S::Merged);
    EXPECT_EQ(entries[0].resolvedText, "{\n\"a\": 2\n}\n}");
    const ReconcileChangeSet changes = reconcileChangeSet(entries);
    EXPECT_TRUE(changes.writes.isEmpty());
    EXPECT_FALSE(changes.allValid);
    EXPECT_EQ(applyReconcile(entries).error,
              "the merged file 'objects/a.json' would not be valid");
}

// Every file below the folder with its bytes.
std::map<QString, QByteArray> filesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // Hidden files are included so that a leftover with a hidden name shows up in a comparison
    // too. Directories are not listed, so an added empty folder would go unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // ASSERT_TRUE needs a function that returns void, so a failed open is recorded here and
        // the walk goes on, with empty bytes for that file.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Keys relative to the folder are independent of where the temporary folder lies.
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

// A project folder saved by the program, with one document.
struct SavedProject
{
    ks::test::TempDir dir;
    QString id;
    QString objectPath; // relative
    QByteArray objectBytes;

    // Each instance saves a new project under a generated id, so tests have to build their paths
    // and expected messages from the members instead of fixed texts.
    SavedProject()
    {
        core::Project project;
        // This local hides the member of the same name; the member, reached through this->id,
        // keeps the text form.
        const auto id = core::ContentId::generate();
        this->id = id.toString();
        project.addObject(
            std::make_unique<core::Document>(id, core::DocumentKind::Prose, u"Chapter"_s));
        EXPECT_EQ(saveProject(project, dir.path()), std::nullopt);
        objectPath = u"objects/"_s + this->id + u".json"_s;
        // Reading the bytes back from disk gives the tests the very text the program writes, which
        // they then alter by replacing parts of it.
        objectBytes = dir.read(objectPath);
    }
};

// A second object for the saved project, with an id derived from the first one's, so that
// every call gives the same.
QString otherId(const SavedProject& p)
{
    // An id that starts with "a" gets "b" and every other one gets "a", so the result differs from
    // the first id in either case.
    const QString first = p.id.startsWith(u'a') ? u"b"_s : u"a"_s;
    // The id is copied first because QString::replace changes the string it is called on.
    return core::ContentId::fromString(QString(p.id).replace(0, 1, first)).toString();
}

// Swaps the id wherever it occurs in the saved text and keeps the rest, so the result is a
// complete object file that differs in its id alone.
QString otherObject(const SavedProject& p)
{
    return QString::fromUtf8(p.objectBytes).replace(p.id, otherId(p));
}

// Merged settings are put onto the loaded project as a load of the merged folder reads them:
// a pin the merge dropped is gone, even that of an object the project does not hold.
TEST(ReconcileTest, MergedSettingsOnTheLoadedProjectEqualAFreshLoad)
{
    SavedProject saved;
    // No object has this id, which makes its pin the one that a walk over the project's objects
    // would miss.
    const QString gone = otherId(saved);
    saved.dir.write("project.json", ("{\"pinned\": [\"" + saved.id + "\", \"" + gone
                                     + "\"]}").toUtf8());
    auto loaded = loadProject(saved.dir.path());
    ASSERT_TRUE(loaded.has_value());
    std::unique_ptr<core::Project> project = std::move(*loaded);
    // Loading has to keep the pin of the absent object; if it dropped it, the comparison below
    // would hold without the merge having removed anything.
    ASSERT_TRUE(project->isPinned(core::ContentId::fromString(gone)));

    const QMap<QString, QString> writes{
        {"project.json", "{\"pinned\": [], \"savedSearches\": [{\"name\": \"Kept\", "
                         "\"query\": \"river\"}]}"}};
    // The merge into the loaded project runs while the folder still holds the old settings. The
    // new ones are written afterwards, so they must have come from writes and not from disk.
    ASSERT_EQ(mergeIntoLoadedProject(project, false, writes, {}, saved.dir.path()),
              std::nullopt);
    ASSERT_TRUE(writeFilesIntoFolder(saved.dir.path(), writes));
    auto fresh = loadProject(saved.dir.path());
    ASSERT_TRUE(fresh.has_value());
    for (const QString& id : {saved.id, gone})
        EXPECT_EQ(project->isPinned(core::ContentId::fromString(id)),
                  (*fresh)->isPinned(core::ContentId::fromString(id)))
            << id.toStdString();
    // Without the fixed count, two empty lists would compare equal and hide that the saved search
    // was lost on both ways.
    ASSERT_EQ(project->savedSearches().size(), 1u);
    EXPECT_EQ(project->savedSearches().size(), (*fresh)->savedSearches().size());
    EXPECT_EQ(project->savedSearches(), (*fresh)->savedSearches());
}

// Applies change sets to real folders. Success means that the files are there and the project
// loads; failure means the exact message and a folder whose files are the same byte for byte.
TEST(ReconcileTest, ChangesReachTheFolderOnlyWhenTheProjectStillLoads)
{
    // The members are functions because the id, the paths and the object's bytes are not known
    // until the loop has saved a fresh project for the case.
    struct FolderCase
    {
        const char* name;
        // Given the saved project, the change set to apply.
        std::function<QMap<QString, QString>(const SavedProject&)> writes;
        std::function<std::vector<QString>(const SavedProject&)> deletions;
        // Given the saved project, the expected message (empty: applied).
        std::function<QString(const SavedProject&)> error;
        // What another program left in the folder before the change set is applied.
        std::function<void(const SavedProject&)> onDisk = {};
    };
    const auto none = [](const SavedProject&) { return std::vector<QString>{}; };
    const auto applied = [](const SavedProject&) { return QString(); };
    // The quotes are part of the search, so just the whole JSON string "Chapter" is replaced and
    // not the word inside a longer text.
    const auto renamed = [](const SavedProject& p) {
        return QString::fromUtf8(p.objectBytes).replace(u"\"Chapter\""_s, u"\"Renamed\""_s);
    };
    const std::vector<FolderCase> cases = {
        {"an edited object applies",
         [&](const SavedProject& p) { return QMap<QString, QString>{{p.objectPath, renamed(p)}}; },
         none, applied},
        {"an object file without a kind parses but does not load",
         [](const SavedProject& p) {
             // This is valid JSON, so a check of the syntax alone would let it through; it takes a
             // trial load to find the missing kind.
             return QMap<QString, QString>{{p.objectPath, "{\"id\": \"" + p.id + "\"}"}};
         },
         none,
         [](const SavedProject& p) {
             return "the merged project would not load: Malformed object file: "
                 + p.dir.filePath(p.objectPath);
         }},
        {"a sync tool's copy of an object repeats its id",
         [](const SavedProject& p) {
             // The bytes are the saved ones under a second file name, so the folder would hold two
             // files with one id. The expected message names the file called after the id, not the
             // copy.
             return QMap<QString, QString>{
                 {"objects/" + p.id + " (conflicted copy).json", QString::fromUtf8(p.objectBytes)}};
         },
         none,
         [](const SavedProject& p) {
             return "the merged project would not load: Duplicate object id " + p.id + " in "
                 + p.dir.filePath("objects/" + p.id + ".json");
         }},
        {"project.json holding an array",
         [](const SavedProject&) { return QMap<QString, QString>{{"project.json", "[]"}}; },
         none,
         [](const SavedProject& p) {
             return "the merged project would not load: Invalid JSON in file: "
                 + p.dir.filePath("project.json");
         }},
        {"deletion and a new object apply together",
         [](const SavedProject& p) {
             // A random id will do here because writes is called once per case. The cases that
             // need the id again for their message use otherId, which gives the same one on each
             // call.
             const QString other = core::ContentId::generate().toString();
             QString text = QString::fromUtf8(p.objectBytes).replace(p.id, other);
             return QMap<QString, QString>{{"objects/new.json", text}, {"notes.md", "free text"}};
         },
         [](const SavedProject& p) { return std::vector<QString>{p.objectPath}; }, applied},
        {"an unsafe path is refused before anything is written",
         [&](const SavedProject& p) {
             // The edit of the object would be fine by itself. It stands beside the bad path to
             // show that one refused path keeps the others from being written as well.
             return QMap<QString, QString>{{"../outside.json", "{}"}, {p.objectPath, renamed(p)}};
         },
         none,
         [](const SavedProject&) {
             return u"could not prepare a copy of the project to check the changes"_s;
         }},
        {"an object named by its id whose id a file under another name already holds",
         [](const SavedProject& p) {
             return QMap<QString, QString>{{"objects/" + otherId(p) + ".json", otherObject(p)}};
         },
         none,
         [](const SavedProject& p) {
             return "the merged project would not load: Duplicate object id " + otherId(p)
                 + " in " + p.dir.filePath("objects/~misnamed.json");
         },
         [](const SavedProject& p) {
             // This file is in the folder before the merge and loads without trouble by itself.
             // The clash arises when the merge adds the same id under its proper name, and the
             // message then blames the misnamed file.
             p.dir.write("objects/~misnamed.json", otherObject(p).toUtf8());
         }},
        {"new project settings beside an edited object apply",
         [&](const SavedProject& p) {
             return QMap<QString, QString>{
                 {p.objectPath, renamed(p)},
                 {"project.json", "{\"pinned\": [\"" + p.id + "\"], \"writingLog\": []}"}};
         },
         none, applied},
        {"a merge that mends a file the folder cannot load as it is",
         [&](const SavedProject& p) { return QMap<QString, QString>{{p.objectPath, renamed(p)}}; },
         none, applied,
         [](const SavedProject& p) { p.dir.write(p.objectPath, "{"); }},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SavedProject saved;
        // The foreign files have to be in place before the snapshot is taken, or they would look
        // like changes made by the call under test.
        if (c.onDisk)
            c.onDisk(saved);
        const QMap<QString, QString> writes = c.writes(saved);
        const std::vector<QString> deletions = c.deletions(saved);
        // The message is worked out before the change set is applied, from the project as it was
        // saved.
        const QString expectedError = c.error(saved);

        const auto before = filesUnder(saved.dir.path());
        const auto result = applyChangesToProjectFolder(saved.dir.path(), writes, deletions);
        if (expectedError.isEmpty()) {
            EXPECT_EQ(result, std::nullopt);
            for (auto it = writes.begin(); it != writes.end(); ++it)
                EXPECT_EQ(saved.dir.read(it.key()), it.value().toUtf8()) << it.key().toStdString();
            for (const QString& path : deletions)
                EXPECT_FALSE(QFileInfo::exists(saved.dir.filePath(path)));
            // The last case starts from a folder that cannot be loaded, so this shows that the
            // merged state counts and not the state before it.
            EXPECT_TRUE(loadProject(saved.dir.path()).has_value());
        } else {
            EXPECT_EQ(result, expectedError);
            EXPECT_EQ(filesUnder(saved.dir.path()), before);
            // The path leads beside the folder, where the snapshot does not look, so it needs a
            // check of its own.
            EXPECT_FALSE(QFileInfo::exists(saved.dir.filePath("../outside.json")));
        }
    }
}

} // namespace
} // namespace ks::app
