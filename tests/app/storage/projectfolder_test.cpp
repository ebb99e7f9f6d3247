/*
 * Checks how a project folder is loaded, saved, checked for outside changes and kept clear of
 * links that lead away from it. Most tests write a throwaway folder with TempDir, call loadProject
 * or a save function on it, and compare error texts, project contents or bytes on disk with
 * literal expectations. The helpers filesBelow and wholeProject turn a folder and a project into
 * plain values that can be compared with one equality. Tests of incremental saves first load with
 * a ProjectFileRecord, then edit, then pass that same record to saveProjectChanges, because the
 * record is what tells this program's bytes from another's. The tests that compare inodes or
 * expect a save to refuse links are built on Unix only.
 */
#include "app/storage/categoryfile.h"
#include "app/storage/filerecord.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectfolder.h"
#include "app/storage/projectsettingsfile.h"
#include "core/changeset.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "support/tempproject.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// Derived from the path of this source file as the compiler saw it, so the tests need the source
// tree at run time. A relative path is resolved against the working directory.
QString fixtureFolder()
{
    return QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().filePath(u"fixtures/project"_s);
}

// Every file below the folder, by relative path, with its bytes.
std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    // A sorted map makes two folders comparable with a single equality, whatever order the file
    // system lists them in.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // A file that cannot be opened therefore fails the test but still gets an entry, with
        // empty bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

// The project's whole content as JSON, for comparing two projects.
QJsonObject wholeProject(const core::Project& project)
{
    // Objects and categories are keyed by id, so neither file names nor the order of loading
    // affects whether two projects compare equal.
    QJsonObject objects;
    for (const auto& [id, object] : project.objects())
        objects.insert(id.toString(), objectToJson(*object));
    QJsonObject categories;
    for (const auto& id : project.taxonomy().ids())
        categories.insert(id.toString(), categoryToJson(*project.taxonomy().find(id)));
    // Objects and categories sit under separate keys, so one of each may share an id without one
    // replacing the other.
    return {{u"objects"_s, objects},
            {u"categories"_s, categories},
            {u"settings"_s, projectJsonObject(project)}};
}

// Loads a folder that is expected to be good. On failure it records the error text and returns an
// empty project instead of null, so callers can dereference the result without a check. A test
// that needs content, for example the first id, has to make sure for itself that there is some.
std::unique_ptr<core::Project> load(const QString& folder, ProjectFileRecord* record = nullptr)
{
    auto loaded = loadProject(folder, record);
    EXPECT_TRUE(loaded.has_value()) << (loaded ? "" : loaded.error().toStdString());
    return loaded ? std::move(*loaded) : std::make_unique<core::Project>();
}

// The folder's files as unpacking a project file would hand them over after writing them:
// paths with a hidden part left out, each with its stamp on disk and its bytes from memory.
WrittenFolder writtenFolderOf(const QString& folder)
{
    // The stamps describe the disk at the time of this call, so call it after the last file of the
    // folder is written. A later write would leave a stamp that no longer fits the file.
    WrittenFolder written;
    auto contents = std::make_shared<std::vector<QByteArray>>();
    for (const auto& [path, bytes] : filesBelow(folder)) {
        // Every part of the path is examined, not only the file name: .git/config is left out for
        // its folder and objects/.hidden.json for its own name.
        const QStringList parts = path.split(u'/');
        if (std::any_of(parts.cbegin(), parts.cend(),
                        [](const QString& part) { return part.startsWith(u'.'); }))
            continue;
        const auto stamp = ProjectFileRecord::stampOf(QDir(folder).filePath(path));
        EXPECT_TRUE(stamp.has_value()) << path.toStdString();
        // The path and the bytes are appended in step, because the loader asks for bytes by index:
        // files[i] must belong to the i-th entry of the contents. A skip between the two appends
        // would hand out the bytes of the wrong file.
        written.files.push_back({path, stamp.value_or(ProjectFileRecord::Stamp{})});
        contents->push_back(bytes);
    }
    // The lambda holds the shared pointer by value, which keeps the bytes alive after this
    // function returns and lets copies of the result share them.
    written.bytes = [contents](std::size_t i) { return std::optional((*contents)[i]); };
    return written;
}

// Builds the smallest object file. The extra text is placed straight after the type and before the
// closing brace, so it has to bring its own leading comma, as in , "tags": [] for instance.
QByteArray objectFile(const QString& id, const QString& type, const QString& extra = {})
{
    return (u"{\"id\": \"%1\", \"type\": \"%2\"%3}"_s.arg(id, type, extra)).toUtf8();
}

// Expectations that list both ids put idA first, so keep idA sorting before idB when changing
// either.
const QString idA = u"aaaaaaaa-0000-4000-8000-000000000001"_s;
const QString idB = u"bbbbbbbb-0000-4000-8000-000000000002"_s;
// Carries idA just as many object files here do. Ids need to be unique among objects and among
// categories, but an object and a category may have the same one.
const QByteArray category =
    u"{\"id\": \"%1\", \"name\": \"C\", \"fields\": []}"_s.arg(idA).toUtf8();

TEST(ProjectFolderTest, FixtureLoadsSavesAndReloadsByteForByte)
{
    // The counts are asserted first, since load hands back an empty project on failure and the
    // lookups below would then only report missing objects.
    auto project = load(fixtureFolder());
    ASSERT_EQ(project->objects().size(), 4u);
    ASSERT_EQ(project->taxonomy().ids().size(), 3u);

    // A few values from every file, so a reader that drops keys fails here and not only
    // in the byte comparison.
    const auto* queen = project->findAs<core::Entity>(
        core::ContentId::fromString(u"e0000000-0000-4000-8000-000000000003"));
    ASSERT_NE(queen, nullptr);
    EXPECT_EQ(queen->name(), "Queen Anna");
    EXPECT_EQ(queen->tags(), std::set<QString>{u"royal"_s});
    const auto* royals = project->taxonomy().find(queen->categoryId());
    ASSERT_NE(royals, nullptr);
    EXPECT_EQ(project->taxonomy().effectiveFields(royals->id()).size(), 3u);
    const auto* opening = project->findAs<core::Document>(
        core::ContentId::fromString(u"d0c00000-0000-4000-8000-000000000001"));
    // Fatal, as the pointer is dereferenced next. findAs gives null when the id is missing or
    // belongs to an object of another type.
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->kind(), core::DocumentKind::Screenplay);
    EXPECT_EQ(opening->visibleTo(), (std::set<QString>{u"GM"_s, u"Players"_s}));
    EXPECT_EQ(project->calendar().eraName(), "AR");
    EXPECT_EQ(project->pinnedIds().size(), 2u);

    // Saving into an empty folder means that each file found there came from this save. Nothing
    // left over from the fixture can make the comparison pass.
    test::TempDir saved;
    ASSERT_EQ(saveProject(*project, saved.path()), std::nullopt);
    const auto expected = filesBelow(fixtureFolder());
    const auto written = filesBelow(saved.path());
    // Equal counts together with a lookup of each expected path prove that both sides hold the
    // same files, so a surplus file fails here without being looked for by name.
    ASSERT_EQ(written.size(), expected.size());
    for (const auto& [path, bytes] : expected) {
        ASSERT_TRUE(written.contains(path)) << path.toStdString();
        EXPECT_EQ(written.at(path), bytes) << path.toStdString();
    }
    // Loading the saved copy once more checks that the written files are readable and not merely
    // equal to the fixture's.
    EXPECT_EQ(wholeProject(*load(saved.path())), wholeProject(*project));
}

// One bad folder and the error text it must give. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct LoadFailure
{
    const char* name;
    // The order matters: the first entry is the file the message must blame, whatever its place in
    // name order. List the culprit first and its harmless companions after it.
    std::vector<std::pair<QString, QByteArray>> files;
    QString message; // %1 is the path of the first file listed
};

class ProjectFolderLoadFailureTest : public testing::TestWithParam<LoadFailure>
{
};

TEST_P(ProjectFolderLoadFailureTest, EndsWithTheMessage)
{
    const LoadFailure& c = GetParam();
    test::TempDir dir;
    for (const auto& [path, bytes] : c.files)
        ASSERT_TRUE(dir.write(path, bytes));
    // Read from the folder, or taken from memory as the files were just written.
    const WrittenFolder written = writtenFolderOf(dir.path());
    // The cast gives both list elements the same pointer type. A bare nullptr beside &written
    // would leave the loop's element type impossible to deduce.
    for (const WrittenFolder* from : {static_cast<const WrittenFolder*>(nullptr), &written}) {
        SCOPED_TRACE(from ? "from memory" : "from disk");
        // A null last argument makes the loader read the folder itself. Both ways have to fail
        // with the same text, so the message cannot depend on where the bytes came from.
        const auto loaded = loadProject(dir.path(), nullptr, nullptr, from);
        ASSERT_FALSE(loaded.has_value());
        // Messages carry the absolute path, so the relative path of the first listed file is
        // completed with the temporary folder before it is filled in.
        EXPECT_EQ(loaded.error(), c.message.arg(dir.filePath(c.files.front().first)));
    }
}

// Type names are matched with their case, so Document and Number are refused. In DuplicateId,
// b.json is listed first because a.json is earlier in name order and claims the id, which makes
// b.json the duplicate. That message is filled in twice: the first arg sets the id and puts a
// literal %1 in place of %2, which the test later replaces with the path.
INSTANTIATE_TEST_SUITE_P(
    Messages, ProjectFolderLoadFailureTest,
    testing::Values(
        LoadFailure{"TypeWithCapital",
                    {{u"objects/x.json"_s, objectFile(idA, u"Document"_s)}},
                    u"Malformed object file: %1"_s},
        LoadFailure{"NoType", {{u"objects/x.json"_s, u"{\"id\": \"%1\"}"_s.arg(idA).toUtf8()}},
                    u"Malformed object file: %1"_s},
        LoadFailure{"IdNotAUuid",
                    {{u"objects/x.json"_s, objectFile(u"nonsense"_s, u"entity"_s)}},
                    u"Malformed object file: %1"_s},
        // The later file in name order is named.
        LoadFailure{"DuplicateId",
                    {{u"objects/b.json"_s, objectFile(idA, u"entity"_s)},
                     {u"objects/a.json"_s, objectFile(idA, u"source"_s)}},
                    u"Duplicate object id %1 in %2"_s.arg(idA, u"%1"_s)},
        LoadFailure{"ObjectNotJson", {{u"objects/x.json"_s, "{\"id\": "}},
                    u"Invalid JSON in file: %1"_s},
        LoadFailure{"ObjectIsArray", {{u"objects/x.json"_s, "[]"}},
                    u"Invalid JSON in file: %1"_s},
        // Every object file is fine; the category still sinks the load.
        LoadFailure{"CategoryNotJson",
                    {{u"taxonomy/c.json"_s, "nope"},
                     {u"objects/x.json"_s, objectFile(idA, u"entity"_s)}},
                    u"Invalid JSON in file: %1"_s},
        LoadFailure{"CategoryWithoutId", {{u"taxonomy/c.json"_s, "{\"name\": \"C\"}"}},
                    u"Malformed category file: %1"_s},
        LoadFailure{"FieldTypeWithCapital",
                    {{u"taxonomy/c.json"_s,
                      u"{\"id\": \"%1\", \"fields\": [{\"key\": \"k\", \"type\": \"Number\"}]}"_s
                          .arg(idA)
                          .toUtf8()}},
                    u"Malformed field in category: %1"_s},
        LoadFailure{"ProjectJsonNotJson",
                    {{u"project.json"_s, "{,}"}, {u"taxonomy/c.json"_s, category}},
                    u"Invalid JSON in file: %1"_s}),
    [](const testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

// A folder of many objects is read several files at once, up to a window of files ahead of
// those joining the project; what a load finds must not depend on that: every object
// arrives, and of several bad files (near each other or far apart) the first in name order
// is the one reported. A bad file early stops readers that wait for the window to move on.
TEST(ProjectFolderTest, ManyFilesLoadAsIfReadOneAfterAnother)
{
    // Files are referred to by number throughout: number 12 is objects/o0012.json. The sets say
    // which of them are spoiled and reported says which one the error has to name.
    struct Case
    {
        const char* name;
        std::set<int> unreadable;
        std::set<int> duplicates; // each takes the id of the file before it
        int reported;             // -1: the load succeeds
        // Selects the expected message: a duplicate id when true, invalid JSON otherwise.
        bool duplicate = false;
    };
    // The faults are placed so that a later one could be met first by a reader running ahead. With
    // 401, 402, 650 and 999 unreadable, 401 must be named. With 800 unreadable and 530 repeating
    // the id of 529, the duplicate at 530 must win although it only shows when the object joins
    // the project.
    const std::vector<Case> cases = {
        {"all good", {}, {}, -1},
        {"one bad file late", {977}, {}, 977},
        {"a bad file, then more in later batches", {401, 402, 650, 999}, {}, 401},
        {"a duplicate before a bad file", {800}, {530}, 530, true},
        {"a bad file before a duplicate", {12}, {530}, 12},
        {"a bad file beyond the first window", {2100, 2400}, {}, 2100},
    };
    // Pads the number to twelve decimal digits, the length of the last group of a UUID, so 7 ends
    // in 000000000007 and each number gives a distinct valid id.
    const auto idOf = [](int number) {
        return u"00000000-0000-4000-8000-%1"_s.arg(number, 12, 10, QLatin1Char('0'));
    };
    // Must stay above the highest number used in the cases, 2400, or that file would never be
    // written and the case would test less than it says.
    constexpr int count = 2500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        for (int i = 0; i < count; ++i) {
            // An unreadable file is JSON cut off after the key, so parsing fails before any id is
            // known. A duplicate is valid by itself and only clashes with its neighbour: file 530
            // carries the id of file 529.
            const QByteArray bytes = c.unreadable.contains(i)
                                         ? QByteArray("{\"id\": ")
                                         : objectFile(idOf(c.duplicates.contains(i) ? i - 1 : i),
                                                      u"entity"_s);
            // Four padded digits make name order equal to numeric order. Without the padding
            // o1000.json would sort before o977.json and the reported file would no longer be the
            // lowest number.
            ASSERT_TRUE(dir.write(u"objects/o%1.json"_s.arg(i, 4, 10, QLatin1Char('0')), bytes));
        }
        const auto loaded = loadProject(dir.path());
        if (c.reported < 0) {
            ASSERT_TRUE(loaded.has_value()) << loaded.error().toStdString();
            EXPECT_EQ((*loaded)->objects().size(), std::size_t(count));
            // The last object is looked up as well, as the one most easily lost if the readers
            // stopped a step early.
            EXPECT_NE((*loaded)->find(core::ContentId::fromString(idOf(count - 1))), nullptr);
            continue;
        }
        ASSERT_FALSE(loaded.has_value());
        const QString path =
            dir.filePath(u"objects/o%1.json"_s.arg(c.reported, 4, 10, QLatin1Char('0')));
        // For a duplicate the message names the shared id and the later path. With 530 reported,
        // that is the id made from 529 and the file o0530.json.
        EXPECT_EQ(loaded.error(), c.duplicate
                                      ? u"Duplicate object id %1 in %2"_s.arg(idOf(c.reported - 1),
                                                                               path)
                                      : u"Invalid JSON in file: %1"_s.arg(path));
    }
}

// A folder just unpacked is loaded from the bytes written rather than read back: the project,
// the names found wanting and the record the change checks and saves rely on must be what
// reading the folder gives.
TEST(ProjectFolderTest, AFolderJustWrittenLoadsAsReadingItBack)
{
    // The folder is built from copyOf, if given, with the listed files written on top.
    struct Case
    {
        const char* name;
        QString copyOf; // a folder to start from
        std::vector<std::pair<QString, QByteArray>> files;
    };
    // Between them the cases cover files whose names and ids differ, files the loader ignores, and
    // a file or folder standing where the other kind is expected. No outcome is stated here,
    // because loading from disk is itself the reference.
    const std::vector<Case> cases = {
        {"the fixture project", fixtureFolder(), {}},
        {"files named other than their ids",
         {},
         {{u"objects/first.json"_s, objectFile(idA, u"entity"_s)},
          {u"taxonomy/c.json"_s, category},
          {u"project.json"_s, "{}"}}},
        {"files the load passes over",
         fixtureFolder(),
         {{u"objects/UPPER.JSON"_s, objectFile(idB, u"entity"_s)},
          {u"objects/.hidden.json"_s, "not read"},
          {u"objects/nested/deeper.json"_s, "not read"},
          {u"objects/notes.md"_s, "# notes"},
          {u"taxonomy/readme.txt"_s, "text"},
          {u"notes/plot.md"_s, "plot"},
          {u".git/config"_s, "x"}}},
        {"no project.json", {}, {{u"objects/x.json"_s, objectFile(idA, u"source"_s)}}},
        {"no data at all", {}, {{u"notes.txt"_s, "only notes"}}},
        {"objects is a file", {}, {{u"objects"_s, "plain"}, {u"project.json"_s, "{}"}}},
        {"taxonomy is a file", {}, {{u"taxonomy"_s, "plain"}, {u"project.json"_s, "{}"}}},
        {"project.json is a folder", {}, {{u"project.json/inside.json"_s, "{}"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The fixture is copied file by file, so the additions of a case never end up in the
        // source tree.
        if (!c.copyOf.isEmpty()) {
            for (const auto& [path, bytes] : filesBelow(c.copyOf))
                ASSERT_TRUE(dir.write(path, bytes));
        }
        for (const auto& [path, bytes] : c.files)
            ASSERT_TRUE(dir.write(path, bytes));
        const WrittenFolder written = writtenFolderOf(dir.path());

        // Each load gets its own record and flag. Sharing them would let the second load overwrite
        // what the first one found and hide a difference.
        ProjectFileRecord readRecord;
        ProjectFileRecord writtenRecord;
        bool readMisnamed = false;
        bool writtenMisnamed = false;
        const auto read = loadProject(dir.path(), &readRecord, &readMisnamed);
        const auto fromMemory = loadProject(dir.path(), &writtenRecord, &writtenMisnamed, &written);
        // Some folders may fail to load. That is acceptable as long as both ways fail alike, with
        // the same text, and there is then no project or record left to compare.
        ASSERT_EQ(read.has_value(), fromMemory.has_value());
        if (!read) {
            EXPECT_EQ(fromMemory.error(), read.error());
            continue;
        }
        EXPECT_EQ(wholeProject(**fromMemory), wholeProject(**read));
        // Both flags start as false, so what is compared is whether each load raised its own.
        EXPECT_EQ(writtenMisnamed, readMisnamed);
        // As an opening goes on: the other text files are read from disk either way.
        readRecord.recordOtherTextFiles();
        // Has to be done for both records before comparing, otherwise one would list files such as
        // notes/plot.md that the other had not yet looked at.
        writtenRecord.recordOtherTextFiles();
        QStringList paths = writtenRecord.paths();
        // Sorted because the two loads may add their files in different orders, which does not
        // matter here.
        paths.sort();
        QStringList expectedPaths = readRecord.paths();
        expectedPaths.sort();
        EXPECT_EQ(paths, expectedPaths);
        // Both records hold the same bytes with stamps that vouch for the files on disk.
        const auto onDisk = filesBelow(dir.path());
        for (const QString& path : std::as_const(paths)) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_TRUE(writtenRecord.holds(path, onDisk.at(path)));
            EXPECT_TRUE(writtenRecord.safeToReplace(path, dir.filePath(path)));
            EXPECT_EQ(writtenRecord.recordedBytes(path), readRecord.recordedBytes(path));
        }
        // Straight after loading, a walk over the folder must find nothing changed. If the stamps
        // taken at writing did not fit the files, the program's own files would be reported as
        // edited by someone else.
        EXPECT_TRUE(writtenRecord.walkForChanges().isEmpty());
    }
}

TEST(ProjectFolderTest, EmptyAndMissingFoldersLoadAsEmptyProjects)
{
    // A missing folder loads as an empty project and not as an error. Code that wants to turn such
    // a folder away has to call checkProjectFolder first, which does refuse it.
    test::TempDir dir;
    ASSERT_TRUE(dir.write(u"project.json"_s, "{}"));
    for (const QString& folder : {dir.path(), dir.filePath(u"missing"_s)}) {
        auto project = load(folder);
        EXPECT_TRUE(project->objects().empty());
        EXPECT_TRUE(project->taxonomy().ids().empty());
        EXPECT_EQ(project->calendar(), core::Calendar());
    }
}

TEST(ProjectFolderTest, FileNamesAreNotIdsAndStaleFilesGo)
{
    // The folder holds files that the load takes in under names other than their ids, and files it
    // ignores. Saving back into it must rename the first group and leave the second untouched.
    test::TempDir dir;
    ASSERT_TRUE(dir.write(u"objects/old-name.json"_s, objectFile(idA, u"entity"_s)));
    // The suffix is matched without regard to case when loading, so this file yields idB and is
    // later replaced by one named after the id.
    ASSERT_TRUE(dir.write(u"objects/LOUD.JSON"_s, objectFile(idB, u"source"_s)));
    ASSERT_TRUE(dir.write(u"objects/.hidden.json"_s, "not even json"));
    ASSERT_TRUE(dir.write(u"objects/notes.txt"_s, "keep me"));
    ASSERT_TRUE(dir.write(u"objects/sub/inner.json"_s, "not looked into"));
    ASSERT_TRUE(dir.write(u"taxonomy/stale.json"_s, category));
    ASSERT_TRUE(dir.write(u"assets/a.png"_s, "png"));

    auto project = load(dir.path());
    EXPECT_EQ(project->ids(), (std::vector{core::ContentId::fromString(idA),
                                           core::ContentId::fromString(idB)}));
    ASSERT_EQ(saveProject(*project, dir.path()), std::nullopt);

    // Hidden files are included, since one of the things to prove is that .hidden.json survives.
    // Both old names are gone, as the save removes object files that no object in the project
    // accounts for.
    QStringList objects = QDir(dir.filePath(u"objects"_s)).entryList(QDir::Files | QDir::Hidden);
    objects.sort();
    EXPECT_EQ(objects, (QStringList{u".hidden.json"_s, idA + u".json"_s, idB + u".json"_s,
                                    u"notes.txt"_s}));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"objects/sub/inner.json"_s)));
    // stale.json held the category with idA, so the category itself remains and only its file name
    // changes.
    EXPECT_EQ(QDir(dir.filePath(u"taxonomy"_s)).entryList(QDir::Files),
              QStringList{idA + u".json"_s});
    EXPECT_EQ(dir.read(u"assets/a.png"_s), "png");
}

// Only files, and links that lead to one inside the project, are object files: a folder, a
// dangling link or a named pipe (whose reading would never end) with the suffix is passed
// over.
TEST(ProjectFolderTest, OnlyFilesAndLinksToFilesAreRead)
{
    // The second folder only supplies a path for the dangling link: gone.json is never created
    // there.
    test::TempDir dir;
    test::TempDir outside;
    ASSERT_TRUE(dir.write(u"objects/a.json"_s, objectFile(idA, u"entity"_s)));
    // Lies inside the project but not in objects, so idB can only arrive by way of the link made
    // next.
    ASSERT_TRUE(dir.write(u"store/b.json"_s, objectFile(idB, u"source"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"store/b.json"_s), dir.filePath(u"objects/b.json"_s)));
    ASSERT_TRUE(QFile::link(outside.filePath(u"gone.json"_s), dir.filePath(u"objects/c.json"_s)));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"objects/folder.json"_s)));
#if defined(Q_OS_UNIX)
    // Opening a pipe for reading waits until something writes to it, so a loader that tried would
    // hang this test and not merely fail it.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(u"objects/pipe.json"_s)).constData(), 0600), 0);
#endif
    auto project = load(dir.path());
    // Exactly two ids: the plain file and the link that stays inside. The folder, the dangling
    // link and the pipe add nothing and cause no error.
    EXPECT_EQ(project->ids(), (std::vector{core::ContentId::fromString(idA),
                                           core::ContentId::fromString(idB)}));
}

// An object or a category file that is a link to a file outside the project folder is no
// part of the project, whatever it holds: it is passed over and named, as a pipe is, and
// nothing of it reaches the project. A link to a file inside the project is read.
TEST(ProjectFolderTest, ALinkToAFileOutsideTheProjectIsPassedOverAndNamed)
{
    struct Case
    {
        const char* name;
        QString link;   // relative to the project folder
        QString target; // relative to the project folder; "../" leads out of it
        bool read;
    };
    // Uses idB, which nothing else in the taxonomy has, so finding that id in the loaded taxonomy
    // would show that the outside file had been read.
    const QString categoryFile =
        u"{\"id\": \"%1\", \"name\": \"Outside\", \"parentId\": \"\", \"fields\": []}"_s.arg(idB);
    const std::vector<Case> cases{
        {"object file linked outside", u"objects/b.json"_s, u"../outside/b.json"_s, false},
        {"category file linked outside", u"taxonomy/b.json"_s, u"../outside/c.json"_s, false},
        {"object file linked outside through a linked folder", u"objects/b.json"_s,
         u"../outside/away/b.json"_s, false},
        {"object file linked inside", u"objects/b.json"_s, u"project/store/b.json"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        // The project is a subfolder of the temporary root, which leaves room for a sibling folder
        // that is outside the project yet removed together with it.
        const QString project = root.filePath(u"project"_s);
        ASSERT_TRUE(root.write(u"project/objects/a.json"_s, objectFile(idA, u"entity"_s)));
        ASSERT_TRUE(QDir().mkpath(root.filePath(u"project/taxonomy"_s)));
        ASSERT_TRUE(root.write(u"outside/b.json"_s, objectFile(idB, u"document"_s)));
        ASSERT_TRUE(root.write(u"outside/c.json"_s, categoryFile.toUtf8()));
        ASSERT_TRUE(root.write(u"project/store/b.json"_s, objectFile(idB, u"document"_s)));
        // Made in every case, though just one goes through it. The link lies in the project folder
        // itself, where it is neither an object nor a category file.
        ASSERT_TRUE(QFile::link(root.filePath(u"outside"_s), root.filePath(u"project/away"_s)));
        const QString target = c.target.startsWith(u"../"_s)
                                   ? QDir::cleanPath(project + u"/"_s + c.target)
                                   : root.filePath(c.target);
        // Through the folder inside that links out, when the case names it.
        const QString via = c.target.contains(u"/away/"_s)
                                ? project + u"/away/b.json"_s
                                : target;
        // In the linked folder case the link points to project/away/b.json, which looks like a
        // path inside the project. Only following away as well shows that it ends in the outside
        // folder, so a check of the first target alone would let it through.
        ASSERT_TRUE(QFile::link(via, QDir(project).filePath(c.link)));

        QStringList passed;
        auto loaded = loadProject(project, nullptr, nullptr, nullptr, &passed);
        ASSERT_TRUE(loaded.has_value()) << loaded.error().toStdString();
        const QString linkPath = QDir(project).filePath(c.link);
        if (c.read) {
            EXPECT_TRUE(passed.isEmpty());
            EXPECT_NE((*loaded)->find(core::ContentId::fromString(idB)), nullptr);
            continue;
        }
        // The full path of the link is reported, not that of its target, because the link is what
        // the user can find in the project folder.
        EXPECT_EQ(passed, QStringList{linkPath});
        EXPECT_EQ((*loaded)->ids(), std::vector{core::ContentId::fromString(idA)});
        EXPECT_EQ((*loaded)->taxonomy().find(core::ContentId::fromString(idB)), nullptr);
        // The reason is worked out afresh from the path alone, so it can be asked for after the
        // load without anything kept from it.
        const PassedOverFile file = passedOverFile(linkPath);
        EXPECT_TRUE(file.linkOutside);
        EXPECT_EQ(passedOverReasonText(file),
                  u": it is a link that leads out of the project folder, so it is not read."_s);
        // A save writes nothing through the link.
        ASSERT_EQ(saveProject(**loaded, project), std::nullopt);
        // The outside files must still hold their first bytes after a save into a project that
        // contains links to them.
        EXPECT_EQ(root.read(u"outside/b.json"_s), objectFile(idB, u"document"_s));
        EXPECT_EQ(root.read(u"outside/c.json"_s), categoryFile.toUtf8());
    }
}

// A pipe or a device where the loader must read (project.json), or a file of gigabytes
// there, ends the load with the file's path and the reason; nothing waits on the pipe and
// nothing is read from the device. One named like an object or a category file holds no
// object: it is passed over as the pipes above are, and named for the writer.
TEST(ProjectFolderTest, APipeADeviceOrAHugeFileIsNeverReadAndAlwaysNamed)
{
#if defined(Q_OS_UNIX)
    // True when the pipe was made, so that it can be joined with the other setup steps of a case.
    const auto pipe = [](const QString& path) {
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    };
    const QString notRegular = u"(it is not a regular file but a pipe, a socket or a device)"_s;
    struct Case
    {
        const char* name;
        // Prepares the special file and returns whether that worked. A setup that fails stops the
        // test before the load is judged.
        std::function<bool(const test::TempDir&)> make;
        QString error;      // %1: the folder; empty when the load succeeds
        QStringList passed; // relative to the folder
    };
    // The same kinds of file are placed as project.json and as object or category files, because
    // the outcome differs: the first ends the load, the others are left out and named. Oversized
    // files are one byte past the limit and get their length from resize, without any content
    // being written. A name that is not UTF-8 ends the load even in the objects folder, and the
    // message shows its bytes as \xE9 and \xFF.
    const std::vector<Case> cases{
        {"project.json a pipe",
         [&](const test::TempDir& dir) { return pipe(dir.filePath(u"project.json"_s)); },
         u"Cannot read file: %1/project.json "_s + notRegular, {}},
        {"project.json a link to /dev/zero",
         [](const test::TempDir& dir) {
             return QFile::link(u"/dev/zero"_s, dir.filePath(u"project.json"_s));
         },
         u"Cannot read file: %1/project.json "_s + notRegular, {}},
        {"project.json larger than a project file may be",
         [](const test::TempDir& dir) {
             QFile file(dir.filePath(u"project.json"_s));
             return file.open(QIODevice::WriteOnly)
                    && file.resize(ProjectFileRecord::kMaxReadSize + 1);
         },
         u"Cannot read file: %1/project.json (it is larger than the 256 MB a project file may "
         u"be)"_s,
         {}},
        {"an object file a link to /dev/zero, a category file a pipe",
         [&](const test::TempDir& dir) {
             return QFile::link(u"/dev/zero"_s, dir.filePath(u"objects/zero.json"_s))
                    && QDir().mkpath(dir.filePath(u"taxonomy"_s))
                    && pipe(dir.filePath(u"taxonomy/pipe.json"_s));
         },
         {},
         {u"objects/zero.json"_s, u"taxonomy/pipe.json"_s}},
        {"an object file larger than a project file may be: only it is left out",
         [](const test::TempDir& dir) {
             QFile file(dir.filePath(u"objects/huge.json"_s));
             return file.open(QIODevice::WriteOnly)
                    && file.resize(ProjectFileRecord::kMaxReadSize + 1);
         },
         {},
         {u"objects/huge.json"_s}},
        {"an object file whose name is not UTF-8",
         [](const test::TempDir& dir) {
             // Made with the name's own bytes: a QString could not hold them.
             const QByteArray name =
                 QFile::encodeName(dir.filePath(u"objects"_s)) + "/caf\xe9\xff.json";
             const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
             const QByteArray bytes = objectFile(idB, u"entity"_s);
             const bool written = fd >= 0 && ::write(fd, bytes.constData(), bytes.size())
                                                 == ssize_t(bytes.size());
             // The file is closed even when the write fell short, as close is called before the
             // write's result is looked at.
             return fd >= 0 && ::close(fd) == 0 && written;
         },
         u"Cannot read file: %1/objects/caf\\xE9\\xFF.json (its name is not valid UTF-8; rename "
         u"it)"_s,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // One good object is present in each case, so a load that succeeds can be seen to keep it
        // while passing over the bad file.
        ASSERT_TRUE(dir.write(u"objects/a.json"_s, objectFile(idA, u"entity"_s)));
        ASSERT_TRUE(c.make(dir));
        QStringList passed;
        // The result is judged only after the file below is unlinked. A failing ASSERT leaves the
        // test at once and would otherwise keep the temporary folder from being removed.
        auto loaded = loadProject(dir.path(), nullptr, nullptr, nullptr, &passed);
        // The folder is removed through QString names, which cannot hold that one.
        ::unlink(QByteArray(QFile::encodeName(dir.filePath(u"objects"_s)) + "/caf\xe9\xff.json")
                     .constData());
        if (!c.error.isEmpty()) {
            ASSERT_FALSE(loaded.has_value());
            EXPECT_EQ(loaded.error(), c.error.arg(dir.path()));
            continue;
        }
        ASSERT_TRUE(loaded.has_value()) << loaded.error().toStdString();
        EXPECT_EQ((*loaded)->ids(), std::vector{core::ContentId::fromString(idA)});
        QStringList expected;
        for (const QString& relative : c.passed)
            expected.append(dir.filePath(relative));
        // Lists compare in order, so files passed over in objects must be named before those in
        // taxonomy.
        EXPECT_EQ(passed, expected);
    }
#endif
}

// A save never writes a file that a load would refuse: nothing at all is written, and the
// message names the object. A project that holds such a file already opens without it; it is
// named, and no save deletes or replaces it.
TEST(ProjectFolderTest, AnObjectFileTooLargeToReadIsNeverWrittenAndNeverKeepsTheProjectShut)
{
    test::TempDir dir;
    core::Project project;
    project.addObject(std::make_unique<core::Document>(core::ContentId::fromString(idA),
                                                       core::DocumentKind::Prose, u"Notes"_s));
    auto sheet = std::make_unique<core::Spreadsheet>(core::ContentId::fromString(idB),
                                                     u"Big \"Ledger\""_s);
    // 2000 rows of five cells make 10000 cells, enough to take the file past 64 KB. The size is
    // asserted below, since the rest of the test has no meaning if the file fits.
    std::vector<core::SpreadsheetCell> cells;
    for (int row = 0; row < 2000; ++row)
        for (int column = 0; column < 5; ++column)
            cells.push_back({row, column, u"cell %1"_s.arg(row)});
    sheet->setCells(cells);
    // Kept before ownership moves to the project. The pointer remains good because the project
    // lives to the end of the test and never gives the sheet up.
    core::Spreadsheet* big = sheet.get();
    project.addObject(std::move(sheet));
    // Saved under the usual limit, so that a complete file of the sheet is on disk before the
    // limit is lowered.
    ASSERT_EQ(saveProject(project, dir.path()), std::nullopt);
    const QString bigPath = dir.filePath(objectFileRelativePath(big->id()));
    const qint64 bigSize = QFileInfo(bigPath).size();
    ASSERT_GT(bigSize, 64 * 1024);

    // With a limit the sheet's file is beyond, a save writes nothing at all.
    {
        // The lower limit lasts for this block only and covers both the saves and the loads inside
        // it.
        const ProjectFileRecord::ScopedReadLimit limit(64 * 1024);
        const auto before = filesBelow(dir.path());
        // Two objects are changed, one too large and one small. The small one must not reach the
        // disk either, which shows that sizes are checked before the first file is written.
        big->setCellText(0, 0, u"changed"_s);
        project.findAs<core::Document>(core::ContentId::fromString(idA))->setTitle(u"Renamed"_s);
        const auto refused = saveProject(project, dir.path());
        ASSERT_TRUE(refused.has_value());
        // The size is rounded up to whole kilobytes: 65537 bytes give (65537 + 1023) / 1024 = 65.
        // Rounding down would say 64 KB and claim that this is larger than 64 KB.
        EXPECT_EQ(*refused,
                  u"Nothing was saved: the spreadsheet \u201CBig \"Ledger\"\u201D would take a file "
                  u"of %1 KB, larger than the 64 KB a project file may be, and the project could "
                  u"not be opened again (%2). Make it smaller or split it into parts, then save "
                  u"again."_s.arg((objectFileBytes(*big).size() + 1023) / 1024)
                      .arg(QDir::toNativeSeparators(bigPath)));
        EXPECT_EQ(filesBelow(dir.path()), before);

        // The file on disk (written before) now holds what the load refuses: the project
        // opens without it, and says which it is.
        QStringList passed;
        // Filled by the load that leaves the sheet out, and used below for a save that has to cope
        // with a file on disk which no loaded object accounts for.
        ProjectFileRecord record;
        auto loaded = loadProject(dir.path(), &record, nullptr, nullptr, &passed);
        ASSERT_TRUE(loaded.has_value()) << loaded.error().toStdString();
        EXPECT_EQ((*loaded)->ids(), std::vector{core::ContentId::fromString(idA)});
        EXPECT_EQ(passed, QStringList{bigPath});
        const PassedOverFile file = passedOverFile(bigPath);
        EXPECT_TRUE(file.tooLarge);
        // Equals the size from the first save, as the refused save wrote nothing. Kind and title
        // are still given, so the user can tell which object is meant although it was not opened.
        EXPECT_EQ(file.size, bigSize);
        EXPECT_EQ(file.kind, u"spreadsheet"_s);
        EXPECT_EQ(file.title, u"Big \"Ledger\""_s);
        EXPECT_EQ(passedOverReasonText(file),
                  u" (the spreadsheet \u201CBig \"Ledger\"\u201D): at %1 KB it is larger than the "
                  u"64 KB a project file may be, so it is not opened; it stays on disk as it is."_s
                      .arg((bigSize + 1023) / 1024));
        EXPECT_FALSE(passedOverFile(dir.filePath(objectFileRelativePath(
                                        core::ContentId::fromString(idA))))
                         .tooLarge);

        // Saves of what did open, with the record and afresh, leave the file as it is.
        const QByteArray bigBytes = filesBelow(dir.path()).at(objectFileRelativePath(big->id()));
        (*loaded)->findAs<core::Document>(core::ContentId::fromString(idA))->setTitle(u"B"_s);
        // Marks everything as changed, the widest save there is. The sheet is absent from this
        // project, so its file looks just like the stale files that a save normally removes, and
        // it still has to stay.
        core::ChangeSet everything;
        everything.touchEverything();
        ASSERT_EQ(saveProjectChanges(**loaded, dir.path(), record, everything), std::nullopt);
        // This save has no record to go by, so the file's protection cannot rest on what the load
        // remembered.
        ASSERT_EQ(saveProject(**loaded, dir.path()), std::nullopt);
        EXPECT_EQ(filesBelow(dir.path()).at(objectFileRelativePath(big->id())), bigBytes);
    }
    // Under the usual limit the file opens again, as written before.
    const auto reopened = load(dir.path());
    ASSERT_TRUE(reopened->findAs<core::Spreadsheet>(big->id()));
    // The cells are those from before the edit: the text "changed" was only ever in memory,
    // because its save was refused.
    EXPECT_EQ(reopened->findAs<core::Spreadsheet>(big->id())->cells(), cells);
}

TEST(ProjectFolderTest, CommonKeys)
{
    struct Case
    {
        const char* name;
        // Handed to objectFile as its extra text, hence the leading comma in each non-empty value.
        QString keys;
        std::set<QString> visibleTo;
        std::set<QString> tags;
        bool aiExcluded;
    };
    // Values of the wrong type count as absent and are no error: a string for visibleTo gives an
    // empty set. An element that is not a string becomes the empty name, so [1, "Players"] gives
    // "" and "Players". Repeated tags collapse, so b, a, b gives a and b.
    const std::vector<Case> cases{
        {"absent", {}, {}, {}, false},
        {"empty arrays", u", \"visibleTo\": [], \"tags\": []"_s, {}, {}, false},
        {"string instead of array", u", \"visibleTo\": \"Players\""_s, {}, {}, false},
        {"non-string element is the empty name",
         u", \"visibleTo\": [1, \"Players\"], \"tags\": [\"b\", \"a\", \"b\"]"_s,
         {u""_s, u"Players"_s}, {u"a"_s, u"b"_s}, false},
        {"string true is not true", u", \"aiExcluded\": \"true\""_s, {}, {}, false},
        {"true", u", \"aiExcluded\": true"_s, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject json =
            QJsonDocument::fromJson(objectFile(idA, u"task"_s, c.keys)).object();
        const auto object = objectFromJson(core::ContentId::fromString(idA),
                                           core::ObjectKind::Task, json);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->visibleTo(), c.visibleTo);
        EXPECT_EQ(object->tags(), c.tags);
        EXPECT_EQ(object->aiExcluded(), c.aiExcluded);
        // Written back only when not default.
        const QJsonObject written = objectToJson(*object);
        // Defaults are left out of the written JSON, so an empty array in the input is gone after
        // a save, and so is a value that was ignored for its type.
        EXPECT_EQ(written.contains(u"visibleTo"_s), !c.visibleTo.empty());
        EXPECT_EQ(written.contains(u"tags"_s), !c.tags.empty());
        EXPECT_EQ(written.contains(u"aiExcluded"_s), c.aiExcluded);
    }
}

TEST(ProjectFolderTest, KindsWithoutReaderKeepTheirKindAndCommonKeys)
{
    // The base class is used directly: the kind says document but the object is not a
    // core::Document. A writer that cast on the kind alone would read members that are not there,
    // so only the id, type and tags may come out.
    core::ContentObject plain(core::ContentId::fromString(idA), core::ObjectKind::Document);
    plain.setTags({u"x"_s});
    // A plain object that only carries the document kind must not be written as one.
    EXPECT_EQ(objectToJson(plain),
              (QJsonObject{{u"id"_s, idA}, {u"type"_s, u"document"_s},
                           {u"tags"_s, QJsonArray{u"x"_s}}}));
    // A kind value with no reader must still give an object that keeps that value, not null.
    const auto outside = objectFromJson(core::ContentId::fromString(idA),
                                        static_cast<core::ObjectKind>(99), {});
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->kind(), static_cast<core::ObjectKind>(99));
}

TEST(ProjectFolderTest, DuplicateGetsNewIdAndSameContent)
{
    auto project = load(fixtureFolder());
    for (const auto& [id, object] : project->objects()) {
        // Two copies are made of each object, to show that new ids differ from each other and not
        // only from the original.
        const auto first = duplicateObject(*object);
        const auto second = duplicateObject(*object);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first->id(), id);
        EXPECT_NE(first->id(), second->id());
        QJsonObject copy = objectToJson(*first);
        // The original id is put back into the copy's JSON, after which a plain comparison covers
        // every other key, including those a new kind of object may add.
        copy.insert(u"id"_s, id.toString());
        EXPECT_EQ(copy, objectToJson(*object));
    }
}

TEST(ProjectFolderTest, ContentPackHoldsOnlyWhatWasChosen)
{
    auto project = load(fixtureFolder());
    const auto doc = core::ContentId::fromString(u"d0c00000-0000-4000-8000-000000000001");
    const auto cat = core::ContentId::fromString(u"a0000000-0000-4000-8000-0000000000a2");
    // A fresh id that matches no object and no category. Packing it must be passed over in
    // silence, and it is tried in both lists.
    const auto nothing = core::ContentId::generate();

    test::TempDir withCategories;
    ASSERT_EQ(writeContentPack(*project, {doc, nothing}, {nothing, cat}, withCategories.path()),
              std::nullopt);
    // A pack carries no project settings. It can still be loaded below, since a folder without
    // project.json is accepted by loadProject.
    EXPECT_FALSE(QFileInfo::exists(projectJsonPath(withCategories.path())));
    auto pack = load(withCategories.path());
    EXPECT_EQ(pack->ids(), std::vector{doc});
    EXPECT_EQ(pack->taxonomy().ids(), std::vector{cat});

    test::TempDir withoutCategories;
    ASSERT_EQ(writeContentPack(*project, {doc}, {}, withoutCategories.path()), std::nullopt);
    // With no category chosen the taxonomy folder is not even created, so the pack contains no
    // empty folder.
    EXPECT_FALSE(QFileInfo::exists(taxonomyFolderPath(withoutCategories.path())));
}

TEST(ProjectFolderTest, SaveFailuresAreReported)
{
    // Each step of a save is blocked in turn by putting a file where a folder is needed, or the
    // reverse. The error is returned as text and names the path that could not be made.
    test::TempDir dir;
    core::Project project;
    ASSERT_TRUE(dir.write(u"blocked"_s, "a file where the folder should be"));
    EXPECT_EQ(saveProject(project, dir.filePath(u"blocked"_s)),
              u"Cannot create project folder: %1"_s.arg(dir.filePath(u"blocked/objects"_s)));
    // Only the taxonomy is blocked here, so the objects folder can be made and the save gets as
    // far as the second one.
    ASSERT_TRUE(dir.write(u"p/taxonomy"_s, "a file"));
    EXPECT_EQ(saveProject(project, dir.filePath(u"p"_s)),
              u"Cannot create taxonomy folder: %1"_s.arg(dir.filePath(u"p/taxonomy"_s)));
    EXPECT_EQ(writeContentPack(project, {}, {}, dir.filePath(u"blocked"_s)),
              u"Cannot create pack folder: %1"_s.arg(dir.filePath(u"blocked/objects"_s)));
    // A folder named project.json cannot be replaced by a file, which makes the write itself fail
    // although both data folders can be created.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"q/project.json"_s)));
    EXPECT_EQ(saveProject(project, dir.filePath(u"q"_s)),
              u"Cannot write file: %1"_s.arg(dir.filePath(u"q/project.json"_s)));
}

TEST(ProjectFolderTest, ReadAndWriteSingleFiles)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"a.json"_s);
    // The keys are given as b, a and come out as a, b, because QJsonObject keeps its keys sorted.
    // Files are therefore the same whatever order the code inserts keys in.
    ASSERT_EQ(writeJsonFile(path, {{u"b"_s, 1}, {u"a"_s, QJsonObject()}}), std::nullopt);
    // Fixes the layout to the byte: four spaces of indent, an empty object over two lines and a
    // newline at the end. Changing any of it would alter the files of existing projects and break
    // the byte comparison with the fixture.
    EXPECT_EQ(dir.read(u"a.json"_s), "{\n    \"a\": {\n    },\n    \"b\": 1\n}\n");
    // The reader returns either the object or an error text. std::get throws when the other one is
    // held, which also fails the test.
    EXPECT_EQ(std::get<QJsonObject>(readJsonObject(path)).value(u"b"_s).toInt(), 1);
    EXPECT_EQ(std::get<QString>(readJsonObject(dir.filePath(u"none.json"_s))),
              u"Cannot read file: %1"_s.arg(dir.filePath(u"none.json"_s)));
}

TEST(ProjectFolderTest, ProjectDataPaths)
{
    const std::vector<std::pair<QString, bool>> cases{
        {u"project.json"_s, true},       {u"objects/a.json"_s, true},
        {u"taxonomy/a.json"_s, true},    {u"objects/sub/a.json"_s, false},
        {u"objects/a.JSON"_s, false},    {u"Objects/a.json"_s, false},
        {u"assets/a.json"_s, false},     {u"./project.json"_s, false},
        {u"objects/a.txt"_s, false},     {u"Project.json"_s, false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(isProjectDataPath(path), expected) << path.toStdString();
}

TEST(ProjectFolderTest, OpenersCheckTheFolder)
{
    // A path that leads to a file gets the same message as one that leads nowhere, while an
    // existing folder without project.json gets a message of its own.
    test::TempDir dir;
    ASSERT_TRUE(dir.write(u"real/project.json"_s, "{}"));
    ASSERT_TRUE(dir.write(u"plain/notes.txt"_s, "x"));
    const QString missing = dir.filePath(u"missing"_s);
    const QString plain = dir.filePath(u"plain"_s);
    EXPECT_EQ(checkProjectFolder(missing),
              u"The project folder does not exist: %1"_s.arg(missing));
    EXPECT_EQ(checkProjectFolder(dir.filePath(u"plain/notes.txt"_s)),
              u"The project folder does not exist: %1"_s.arg(dir.filePath(u"plain/notes.txt"_s)));
    EXPECT_EQ(checkProjectFolder(plain),
              u"The folder is not an Kestrine project (no project.json): %1"_s.arg(plain));
    EXPECT_EQ(checkProjectFolder(dir.filePath(u"real"_s)), std::nullopt);
}

TEST(ProjectFolderTest, ProjectRelativePathsStayInside)
{
    test::TempDir dir;
    test::TempDir outside;
    ASSERT_TRUE(dir.write(u"assets/a.png"_s, "png"));
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath(u"assets/away"_s)));
    // A path need not exist to be accepted, as assets/new/b.png shows, so it can be resolved
    // before a file is created. Dots within the project are fine, but assets/.. is refused because
    // it ends at the project folder itself and not below it. Drive letters are refused on each
    // platform, with or without a slash after the colon.
    const std::vector<std::pair<QString, bool>> cases{
        {u"assets/a.png"_s, true},
        {u"assets/new/b.png"_s, true},
        {u"assets/./a.png"_s, true},
        {u"assets/../../x"_s, false},
        {u"../x"_s, false},
        {u"assets/.."_s, false},
        {outside.filePath(u"x"_s), false},
        {u"/etc/passwd"_s, false},
        {u"C:/Windows/win.ini"_s, false},
        {u"C:win.ini"_s, false},
        {u""_s, false},
        {u"assets/away/x.png"_s, false}, // through a link to elsewhere
    };
    for (const auto& [relative, inside] : cases) {
        const auto resolved = resolveProjectPath(dir.path(), relative);
        EXPECT_EQ(resolved.has_value(), inside) << relative.toStdString();
        // The prefix is compared with its slash. Without it a sibling folder whose name merely
        // begins with the project's, such as p2 beside p, would pass as inside.
        if (resolved) {
            EXPECT_TRUE(resolved->startsWith(dir.path() + u'/')) << resolved->toStdString();
        }
    }
    EXPECT_EQ(resolveProjectPath(dir.path(), u"assets/a.png"_s), dir.filePath(u"assets/a.png"_s));
}

#ifdef Q_OS_UNIX

TEST(ProjectFolderTest, SymbolicLinksNeverLeadASaveOutside)
{
    auto project = load(fixtureFolder());
    // Load gives an empty project on failure, and taking the first id of an empty list would be
    // undefined, so this has to be a fatal check.
    ASSERT_FALSE(project->ids().empty()) << "the fixture project did not load";
    // A real id is needed so that the save wants to write at the link's path. A link under any
    // other name would count as stale and be removed, which is the separate check after the loop.
    const QString someId = project->ids().front().toString();
    struct Case
    {
        const char* name;
        QString link;   // relative path made a link
        QString target; // relative to the outside folder
    };
    const std::vector<Case> cases{
        {"objects folder", u"objects"_s, u"elsewhere"_s},
        {"taxonomy folder", u"taxonomy"_s, u"elsewhere"_s},
        {"one object file", u"objects/"_s + someId + u".json"_s, u"victim.txt"_s},
        {"dangling object file", u"objects/"_s + someId + u".json"_s, u"missing.txt"_s},
        {"project.json", u"project.json"_s, u"victim.txt"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::TempDir outside;
        ASSERT_TRUE(outside.write(u"victim.txt"_s, "precious"));
        ASSERT_TRUE(outside.write(u"elsewhere/keep.json"_s, "precious"));
        // Makes the folder the link will sit in: objects for a linked object file, and the project
        // folder itself for the others.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.filePath(c.link)).path()));
        ASSERT_TRUE(QFile::link(outside.filePath(c.target), dir.filePath(c.link)));
        const auto error = saveProject(*project, dir.path());
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->startsWith(u"Refusing to write outside the project folder: "_s));
        // The whole outside folder is compared, which covers victims overwritten or removed as
        // well as a missing.txt created through the dangling link.
        EXPECT_EQ(filesBelow(outside.path()),
                  (std::map<QString, QByteArray>{{u"victim.txt"_s, "precious"},
                                                 {u"elsewhere/keep.json"_s, "precious"}}));
    }

    // A stale link is removed as a link; what it points at stays.
    test::TempDir dir;
    test::TempDir outside;
    ASSERT_TRUE(outside.write(u"victim.json"_s, "precious"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"objects"_s)));
    ASSERT_TRUE(
        QFile::link(outside.filePath(u"victim.json"_s), dir.filePath(u"objects/s.json"_s)));
    ASSERT_EQ(saveProject(*project, dir.path()), std::nullopt);
    // QFileInfo reports a link as such even when its target is gone, so false here means that the
    // link itself was removed.
    EXPECT_FALSE(QFileInfo(dir.filePath(u"objects/s.json"_s)).isSymLink());
    EXPECT_EQ(outside.read(u"victim.json"_s), "precious");

    // Folders that are links within the project are fine, except onto each other.
    test::TempDir inner;
    ASSERT_TRUE(QDir().mkpath(inner.filePath(u"store/objects"_s)));
    ASSERT_TRUE(QFile::link(inner.filePath(u"store/objects"_s), inner.filePath(u"objects"_s)));
    EXPECT_EQ(saveProject(*project, inner.path()), std::nullopt);
    // The save just before made a real taxonomy folder, which must go before a link can take its
    // name.
    ASSERT_TRUE(QDir(inner.filePath(u"taxonomy"_s)).removeRecursively());
    // Now both names lead to the same folder. A save that went ahead would treat the object files
    // as stale category files and delete them, so it has to refuse, and the load after it shows
    // that all objects are still there.
    ASSERT_TRUE(QFile::link(inner.filePath(u"store/objects"_s), inner.filePath(u"taxonomy"_s)));
    EXPECT_TRUE(saveProject(*project, inner.path()).has_value());
    EXPECT_EQ(load(inner.path())->ids(), project->ids()); // nothing was swept away
}

// Identity of the file at a path: a rewrite through QSaveFile replaces the inode.
ino_t inodeOf(const QString& path)
{
    // Gives 0 when the path cannot be examined. Links are followed, so the inode is that of the
    // file behind them.
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST(ProjectFolderTest, SavesWriteOnlyChangedFilesAndNeverOverOthersChanges)
{
    const QString docFile = u"objects/d0c00000-0000-4000-8000-000000000001.json"_s;
    const QString entityFile = u"objects/e0000000-0000-4000-8000-000000000003.json"_s;
    const auto docId = core::ContentId::fromString(u"d0c00000-0000-4000-8000-000000000001");
    const auto entityId = core::ContentId::fromString(u"e0000000-0000-4000-8000-000000000003");
    // Each case starts from a freshly loaded copy of the fixture and states which files the save
    // may replace.
    struct Case
    {
        const char* name;
        // Runs between the load and the save; may edit the project or the disk, and says what
        // changed in memory.
        std::function<void(core::Project&, test::TempDir&, ProjectFileRecord&, core::ChangeSet&)>
            change;
        std::set<QString> rewritten; // {"*"}: every file
        QString conflict;            // the file the save refuses to write over
    };
    // Touching an object only makes the save look at it: a file is written when the new bytes
    // differ from the recorded ones. So a foreign edit to an unedited entity is left alone, while
    // the same foreign edit to an entity renamed here is a conflict that also holds back the
    // edited document. A record pointed at another folder cannot vouch for any file, so all are
    // written.
    const std::vector<Case> cases{
        {"nothing changed", [](auto&, auto&, auto&, auto&) {}, {}, {}},
        {"everything said to have changed, nothing did",
         [](auto&, auto&, auto&, core::ChangeSet& changes) { changes.touchEverything(); }, {}, {}},
        {"one document edited",
         [&](core::Project& p, auto&, auto&, core::ChangeSet& changes) {
             p.findAs<core::Document>(docId)->setTitle(u"New"_s);
             changes.touchObject(docId);
         },
         {docFile}, {}},
        {"one document removed",
         [&](core::Project& p, auto&, auto&, core::ChangeSet& changes) {
             p.takeObject(docId);
             changes.touchObject(docId);
         },
         {u"project.json"_s}, {}}, // it was pinned
        {"a file changed by someone else is left alone",
         [&](auto&, test::TempDir& dir, auto&, core::ChangeSet& changes) {
             // A failing ASSERT inside a lambda leaves only the lambda, and the test body carries
             // on with the save.
             ASSERT_TRUE(dir.write(entityFile, "{}"));
             changes.touchEverything();
         },
         {}, {}},
        {"an object edited here whose file someone else changed",
         [&](core::Project& p, test::TempDir& dir, auto&, core::ChangeSet& changes) {
             ASSERT_TRUE(dir.write(entityFile, "{}"));
             p.findAs<core::Entity>(entityId)->setName(u"Mine"_s);
             changes.touchObject(entityId);
             p.findAs<core::Document>(docId)->setTitle(u"New"_s);
             changes.touchObject(docId);
         },
         {}, entityFile},
        {"record of another folder",
         [](auto&, auto&, ProjectFileRecord& record, auto&) { record.useFolder(u"/elsewhere"_s); },
         {u"*"_s}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The fixture is saved to a temporary folder first, so the cases can edit files without
        // touching the source tree.
        ASSERT_EQ(saveProject(*load(fixtureFolder()), dir.path()), std::nullopt);
        ProjectFileRecord record;
        auto project = load(dir.path(), &record);
        // Four objects, three categories and project.json make eight files.
        EXPECT_EQ(record.size(), 8u);
        core::ChangeSet changes;
        // Runs after the load, so the record holds the state before the change, and ahead of the
        // snapshot below, so files edited on disk by the case itself are not counted as written by
        // the save.
        c.change(*project, dir, record, changes);
        std::map<QString, ino_t> before;
        std::map<QString, QByteArray> contents;
        for (const auto& [path, bytes] : filesBelow(dir.path())) {
            before[path] = inodeOf(dir.filePath(path));
            contents[path] = bytes;
        }

        SaveConflict conflict;
        const auto error = saveProjectChanges(*project, dir.path(), record, changes, &conflict);
        EXPECT_EQ(error.has_value(), !c.conflict.isEmpty());
        EXPECT_EQ(conflict.path, c.conflict);
        // The refusal must come before the first write, not halfway through. The byte comparison
        // at the end of the loop checks the same on disk.
        EXPECT_FALSE(conflict.partial);
        // Inodes are compared and not bytes, because a file replaced by an identical one must
        // count as rewritten. Removed files do not appear, as only those still present are walked.
        std::set<QString> rewritten;
        for (const auto& [path, bytes] : filesBelow(dir.path()))
            if (!before.contains(path) || before[path] != inodeOf(dir.filePath(path)))
                rewritten.insert(path);
        if (c.rewritten == std::set<QString>{u"*"_s})
            EXPECT_EQ(rewritten.size(), 8u);
        else
            EXPECT_EQ(rewritten, c.rewritten);
        // The branch is picked by the start of the case's name. If that case were renamed, the
        // folder would be reloaded with an entity file holding only {}, which has no id or type
        // and so fails to load.
        if (c.conflict.isEmpty() && QByteArray(c.name).startsWith("a file changed"))
            EXPECT_EQ(dir.read(entityFile), "{}");
        else if (c.conflict.isEmpty())
            EXPECT_EQ(wholeProject(*load(dir.path())), wholeProject(*project));
        else
            for (const auto& [path, bytes] : filesBelow(dir.path()))
                EXPECT_EQ(bytes, contents[path]) << "nothing written: " << path.toStdString();
    }
}

// A save of many files (an import, a save after many edits) flushes the disk once for all of
// them; it writes the same files, and keeps the same checks, as one that syncs each file.
TEST(ProjectFolderTest, ASaveOfManyFilesWritesThemAllOrNoneOverOthersChanges)
{
    // Each document takes one file and project.json one more, so adding 500 to the 40 must leave
    // 541 files. There are no categories to add to that.
    constexpr int documents = 40;
    const auto idOf = [](int n) {
        return core::ContentId::fromString(
            u"d0c00000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0')));
    };
    const auto fileOf = [&idOf](int n) { return u"objects/"_s + idOf(n).toString() + u".json"_s; };
    struct Case
    {
        const char* name;
        int edited;     // documents 1.. edited here
        int added;      // new documents
        int theirs = 0; // the file of this document changed by another program meanwhile
    };
    const std::vector<Case> cases{
        {"many documents edited", documents, 0},
        {"many documents added", 0, 500},
        {"many edited, one changed by another program", documents, 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        {
            // This project serves only to put the files on disk. The one edited below is loaded
            // from them, so that its record matches.
            core::Project project;
            for (int n = 1; n <= documents; ++n)
                project.addObject(std::make_unique<core::Document>(
                    idOf(n), core::DocumentKind::Prose, u"Scene %1"_s.arg(n)));
            ASSERT_EQ(saveProject(project, dir.path()), std::nullopt);
        }
        ProjectFileRecord record;
        auto project = load(dir.path(), &record);
        core::ChangeSet changes;
        for (int n = 1; n <= c.edited; ++n) {
            project->findAs<core::Document>(idOf(n))->setBody(u"Edited %1"_s.arg(n));
            changes.touchObject(idOf(n));
        }
        for (int n = 1; n <= c.added; ++n) {
            // New documents are numbered from 1001, well clear of the 1 to 40 already on disk, so
            // none of them replaces an existing file.
            const core::ContentId id = idOf(1000 + n);
            project->addObject(
                std::make_unique<core::Document>(id, core::DocumentKind::Prose, u"New"_s));
            changes.touchObject(id);
        }
        if (c.theirs > 0) {
            // Written after the load, so the record still describes the earlier bytes. Document 17
            // is also edited here, which makes its file a real conflict.
            ASSERT_TRUE(dir.write(fileOf(c.theirs), "{}"));
        }
        // Taken after the foreign edit, so the comparison also proves that the other program's {}
        // is kept.
        const std::map<QString, QByteArray> before = filesBelow(dir.path());

        SaveConflict conflict;
        const auto error = saveProjectChanges(*project, dir.path(), record, changes, &conflict);
        if (c.theirs > 0) {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(conflict.path, fileOf(c.theirs));
            EXPECT_EQ(filesBelow(dir.path()), before) << "nothing is written";
            continue;
        }
        ASSERT_EQ(error, std::nullopt);
        EXPECT_EQ(wholeProject(*load(dir.path())), wholeProject(*project));
        // Every file in place, no temporary left beside them.
        EXPECT_EQ(filesBelow(dir.path()).size(), std::size_t(documents + c.added + 1));
        // Saved again, nothing is rewritten.
        const std::map<QString, QByteArray> saved = filesBelow(dir.path());
        // Reuses the same record, which the first save must have brought up to date. Otherwise the
        // files it had just written would look like another program's changes and this save would
        // be refused.
        core::ChangeSet again;
        again.touchEverything();
        ASSERT_EQ(saveProjectChanges(*project, dir.path(), record, again), std::nullopt);
        EXPECT_EQ(filesBelow(dir.path()), saved);
    }
}

#endif

} // namespace
} // namespace ks::app
