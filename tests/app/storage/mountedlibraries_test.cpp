/*
 * Exercises the library projects that are mounted beside an open project: how they are found,
 * searched, written back and reported when they cannot be used. The fixture gives each test a
 * temporary folder in which "home" stands for the open project's folder and the libraries are real
 * projects saved next to it, which is why relative mounts begin with "../". Mounting only records
 * the configuration in the open project; reload() has to follow before a lookup or a save can see
 * a library. Tests of writing compare the files on disk, not just the objects in memory.
 */
#include "app/storage/mountedlibraries.h"

#include "app/storage/projectfolder.h"
#include "core/changeset.h"
#include "core/document.h"
#include "core/project.h"
#include "support/ids.h"
#include "support/tempproject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <utility>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

using ks::test::idNumber;

// Builds a project in memory whose documents have ids made from small numbers, so that a test can
// speak of object 1 or 4. Nothing reaches the disk until library() saves it.
std::unique_ptr<core::Project> projectWith(std::initializer_list<std::pair<int, QString>> docs)
{
    auto project = std::make_unique<core::Project>();
    for (const auto& [n, title] : docs)
        project->addObject(
            std::make_unique<core::Document>(idNumber(n), core::DocumentKind::Prose, title));
    return project;
}

// The cast is unchecked, so the object must be a Document, as those made in these tests are. A
// null pointer gives a null QString, which compares equal to an empty one; the tests expect
// QString() where an object is not found.
QString titleOf(const core::ContentObject* object)
{
    return object ? static_cast<const core::Document*>(object)->title() : QString();
}

// Holds one open project and one set of mounted libraries for each test. The open project itself
// is never saved, so "home" has no project.json unless a test writes one.
class MountedLibrariesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        base_ = dir_.filePath(u"home"_s);
        ASSERT_TRUE(QDir().mkpath(base_));
    }

    // Saves a library project into a folder below the temporary folder.
    QString library(const QString& name, std::unique_ptr<core::Project> project)
    {
        const QString folder = dir_.filePath(name);
        // An empty optional means that the save succeeded. This is EXPECT and not ASSERT because
        // ASSERT can only be used in a function that returns void.
        EXPECT_FALSE(saveProject(*project, folder).has_value());
        return folder;
    }

    // Replaces the whole list of mounts. Libraries loaded earlier stay as they are until the next
    // reload().
    void mount(std::vector<core::LibraryMount> mounts)
    {
        open_.setLibraryMounts(std::move(mounts));
    }

    // Declared first and so destroyed last: the folder outlives the libraries that were read from
    // it.
    test::TempDir dir_;
    QString base_;
    core::Project open_;
    MountedLibraries libraries_;
};

TEST_F(MountedLibrariesTest, LookupsGoToTheOpenProjectFirstThenLibrariesInMountOrder)
{
    // Object 1 is also in the first library and object 4 is in both libraries, which gives one
    // clash with the open project and one between libraries.
    open_.addObject(std::make_unique<core::Document>(idNumber(1), core::DocumentKind::Prose,
                                                     u"own"_s));
    library(u"readonly"_s, projectWith({{1, u"shadowed"_s}, {2, u"read only"_s}, {4, u"first"_s}}));
    library(u"writable"_s, projectWith({{3, u"writable"_s}, {4, u"second"_s}}));
    // The first path is relative and resolved against "home", the second is absolute, and the
    // third leads nowhere. The order of the list decides which library wins a clash.
    mount({{u"../readonly"_s, u"Read"_s, false},
           {dir_.filePath(u"writable"_s), u"Write"_s, true},
           {u"../missing"_s, u"Gone"_s, true}});
    libraries_.reload(open_, base_);

    ASSERT_EQ(libraries_.libraries().size(), 2u) << "a missing library is skipped silently";
    EXPECT_EQ(libraries_.libraries()[0].name, u"Read"_s);
    EXPECT_EQ(libraries_.libraries()[0].path, u"../readonly"_s) << "the path as configured";
    EXPECT_TRUE(libraries_.libraries()[1].writable);

    struct Case
    {
        int id;
        QString title;
        const core::Project* holder;
        bool writable;
    };
    // Object 4 is in both libraries, and the copy in the first one hides the other. That library
    // is read-only, so the object counts as not writable although the second library, which also
    // has it, is writable. Object 9 is nowhere and has no holder.
    const std::vector<Case> cases{
        {1, u"own"_s, &open_, true},
        {2, u"read only"_s, libraries_.libraries()[0].project.get(), false},
        {3, u"writable"_s, libraries_.libraries()[1].project.get(), true},
        {4, u"first"_s, libraries_.libraries()[0].project.get(), false},
        {9, QString(), nullptr, false},
    };
    // Lookups go through this const reference as well as through the object itself, so that both
    // ways of calling findObject are checked.
    const MountedLibraries& lookups = libraries_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(titleOf(lookups.findObject(open_, idNumber(c.id))), c.title);
        EXPECT_EQ(titleOf(libraries_.findObject(open_, idNumber(c.id))), c.title);
        EXPECT_EQ(lookups.projectContaining(open_, idNumber(c.id)), c.holder);
        EXPECT_EQ(lookups.isObjectWritable(open_, idNumber(c.id)), c.writable);
    }
    // The order is that of the ids, not of the holders: 4 comes from the first library and still
    // follows 3 from the second. Ids 1 and 4 exist twice and are listed once.
    EXPECT_EQ(libraries_.allObjectIds(open_),
              (std::vector<core::ContentId>{idNumber(1), idNumber(2), idNumber(3), idNumber(4)}));
    // Walked side by side: every id once, in order, with the object the lookup gives.
    QStringList walked;
    lookups.forEachObject(open_, [&](const core::ContentId& id, const core::ContentObject& object) {
        // Compares addresses, since the hidden copy of an object would have the same id.
        EXPECT_EQ(lookups.findObject(open_, id), &object);
        walked.append(titleOf(&object));
    });
    EXPECT_EQ(walked, (QStringList{u"own"_s, u"read only"_s, u"writable"_s, u"first"_s}));

    libraries_.clear();
    EXPECT_TRUE(libraries_.isEmpty());
    // Only the libraries are forgotten; the open project's own object is still listed.
    EXPECT_EQ(libraries_.allObjectIds(open_), std::vector<core::ContentId>{idNumber(1)});
}

TEST_F(MountedLibrariesTest, OnlyExistingProjectsOtherThanTheOpenOneAreMounted)
{
    library(u"good"_s, projectWith({{2, u"good"_s}}));
    // Has an objects folder but no project.json, which is not enough to count as a project.
    ASSERT_TRUE(dir_.write(u"notaproject/objects/x.json"_s, "{}"));
    // Makes "home" look like a project. Without it the two mounts of "home" would be left out for
    // lack of a project.json, and the check for the open project's own folder would not be
    // reached.
    ASSERT_TRUE(dir_.write(u"home/project.json"_s, "{}"));
    // The entries "." and "../home/" resolve to the same folder, so the comparison has to be made
    // on resolved paths and not on their spelling.
    mount({{u"../good"_s, u"Good"_s, true},
           {u"../notaproject"_s, u"No project.json"_s, true},
           {u"."_s, u"The project itself"_s, true},
           {u"../home/"_s, u"The project itself, spelled otherwise"_s, true},
           {u"../absent"_s, u"Missing"_s, true}});
    libraries_.reload(open_, base_, {base_});
    ASSERT_EQ(libraries_.libraries().size(), 1u);
    EXPECT_EQ(libraries_.libraries()[0].name, u"Good"_s);

    // Nothing to resolve a relative path against: it is not taken from the working directory.
    libraries_.reload(open_, QString());
    EXPECT_TRUE(libraries_.isEmpty());
}

TEST_F(MountedLibrariesTest, WritesBackOnlyWritableLibrariesUnchangedOnDisk)
{
    const QString readonly = library(u"readonly"_s, projectWith({{2, u"r"_s}}));
    const QString writable = library(u"writable"_s, projectWith({{3, u"w"_s}}));
    const QString changed = library(u"changed"_s, projectWith({{4, u"c"_s}}));
    mount({{readonly, u"Read"_s, false},
           {writable, u"Write"_s, true},
           {changed, u"Changed"_s, true}});
    libraries_.reload(open_, base_);
    ASSERT_EQ(libraries_.libraries().size(), 3u);

    // Every library gets object 10, the read-only one too, so the presence of that object on disk
    // tells which libraries were written.
    for (const MountedLibrary& library : libraries_.libraries())
        library.project->addObject(std::make_unique<core::Document>(
            idNumber(10), core::DocumentKind::Prose, u"added"_s));
    // Someone else edits the third library meanwhile.
    const QString theirs =
        QDir(changed).filePath(u"objects/"_s + idNumber(11).toString() + u".json"_s);
    // write() is given a path relative to the temporary folder, hence the conversion from the
    // absolute one.
    ASSERT_TRUE(dir_.write(QDir(dir_.path()).relativeFilePath(theirs),
                           u"{\"id\": \"%1\", \"type\": \"document\", \"title\": \"theirs\"}"_s
                               .arg(idNumber(11).toString())
                               .toUtf8()));

    // The returned message names the library that was refused, while the other writable library is
    // saved by the same call.
    const auto error = libraries_.saveWritable();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(u"\"Changed\""_s)) << error->toStdString();

    // Reads the folder afresh, so it reports what is on disk. A missing object gives an empty
    // title and a project that fails to load gives "<unreadable>", which keeps the two apart.
    const auto reloadTitle = [](const QString& folder, int n) {
        auto project = loadProject(folder);
        return project ? titleOf((*project)->find(idNumber(n))) : u"<unreadable>"_s;
    };
    EXPECT_EQ(reloadTitle(writable, 10), u"added"_s);
    EXPECT_EQ(reloadTitle(readonly, 10), QString()) << "read-only libraries are never written";
    // The refusal covers the library's own new object as well, not just the file the other program
    // wrote.
    EXPECT_EQ(reloadTitle(changed, 10), QString());
    EXPECT_EQ(reloadTitle(changed, 11), u"theirs"_s) << "the other program's file survives";

    // The library's own write is not taken for someone else's on the next save.
    libraries_.libraries()[1].project->addObject(
        std::make_unique<core::Document>(idNumber(12), core::DocumentKind::Prose, u"again"_s));
    libraries_.saveWritable();
    EXPECT_EQ(reloadTitle(writable, 12), u"again"_s);
}

// A writable library's files another program wrote in a form of its own are left as they
// are: a write-back writes the file of the object edited, and only it, never project.json or
// a category file; a read-only library is never written, edited or not.
TEST_F(MountedLibrariesTest, AWriteBackWritesOnlyTheObjectsEdited)
{
    // These files are compact JSON with few keys, so a save of the whole project would change
    // their bytes and show up in the comparison.
    const auto handWritten = [this](const QString& folder) {
        EXPECT_TRUE(dir_.write(folder + u"/project.json"_s, "{\"mounts\":[]}"));
        for (int n : {2, 3})
            EXPECT_TRUE(dir_.write(folder + u"/objects/"_s + idNumber(n).toString() + u".json"_s,
                                   u"{\"id\":\"%1\",\"type\":\"document\",\"title\":\"t%2\"}"_s
                                       .arg(idNumber(n).toString())
                                       .arg(n)
                                       .toUtf8()));
        return dir_.filePath(folder);
    };
    const QString writable = handWritten(u"writable"_s);
    const QString readonly = handWritten(u"readonly"_s);
    mount({{writable, u"Write"_s, true}, {readonly, u"Read"_s, false}});
    libraries_.reload(open_, base_);
    ASSERT_EQ(libraries_.libraries().size(), 2u);
    // Takes the bytes and the modification time of each file. The time reveals a file that was
    // written again with the same contents, which the bytes alone would hide.
    const auto files = [](const QString& folder) {
        std::map<QString, std::pair<QByteArray, QDateTime>> found;
        for (const QString& name : {u"project.json"_s, u"objects/"_s + idNumber(2).toString()
                                                           + u".json"_s,
                                    u"objects/"_s + idNumber(3).toString() + u".json"_s}) {
            QFile file(QDir(folder).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            found[name] = {file.readAll(),
                           QFileInfo(file).fileTime(QFileDevice::FileModificationTime)};
        }
        return found;
    };
    const auto writableBefore = files(writable);
    const auto readonlyBefore = files(readonly);

    // Edits of the open project only, then changes that cannot say what they touched.
    core::ChangeSet elsewhere;
    // No library holds object 1, and the settings touched are the open project's, so there is
    // nothing to write to a library.
    elsewhere.touchObject(idNumber(1));
    elsewhere.touchSettings();
    EXPECT_EQ(libraries_.saveWritable(elsewhere), std::nullopt);
    EXPECT_EQ(libraries_.saveWritable(), std::nullopt);
    EXPECT_EQ(files(writable), writableBefore);

    // One document of each library edited.
    for (const MountedLibrary& library : libraries_.libraries())
        library.project->findAs<core::Document>(idNumber(3))->setTitle(u"edited"_s);
    // Both libraries hold an object 3 and both copies were edited, so this one change set applies
    // to each; only the writable library's file may change.
    core::ChangeSet edit;
    edit.touchObject(idNumber(3));
    EXPECT_EQ(libraries_.saveWritable(edit), std::nullopt);
    const auto writableAfter = files(writable);
    EXPECT_EQ(writableAfter.at(u"project.json"_s), writableBefore.at(u"project.json"_s));
    const QString two = u"objects/"_s + idNumber(2).toString() + u".json"_s;
    const QString three = u"objects/"_s + idNumber(3).toString() + u".json"_s;
    EXPECT_EQ(writableAfter.at(two), writableBefore.at(two));
    // Compares only the bytes, which must differ however coarse the file system's clock is.
    EXPECT_NE(writableAfter.at(three).first, writableBefore.at(three).first);
    auto reread = loadProject(writable);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(titleOf((*reread)->find(idNumber(3))), u"edited"_s);
    EXPECT_EQ(files(readonly), readonlyBefore) << "read-only libraries are never written";

    // Written once: the next save has nothing left to write.
    const auto written = files(writable);
    // The change set still names object 3, but its edit is already on disk, so not even the
    // modification time may move.
    EXPECT_EQ(libraries_.saveWritable(edit), std::nullopt);
    EXPECT_EQ(files(writable), written);
}

// A mount that cannot be read is not loaded, without waiting on a pipe, and is named with
// the reason.
TEST_F(MountedLibrariesTest, MountsThatCannotBeReadAreNamedWithTheReason)
{
#if defined(Q_OS_UNIX)
    // Opening a pipe for reading normally waits until something opens it for writing, so careless
    // code would hang here. One pipe stands where the library's folder should be, the other in
    // place of a project.json inside a real folder.
    const QString pipe = dir_.filePath(u"pipe"_s);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(u"piped"_s)));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir_.filePath(u"piped/project.json"_s)).constData(), 0600),
              0);
    library(u"good"_s, projectWith({{2, u"good"_s}}));
    ASSERT_TRUE(dir_.write(u"home/project.json"_s, "{}"));
    mount({{u"../piped"_s, u"Piped"_s, true},
           {u"../pipe"_s, u"Pipe"_s, false},
           {u"../good"_s, u"Good"_s, false},
           {u"../absent"_s, u"Missing"_s, true},
           {u"."_s, u"Itself"_s, true}});
    libraries_.reload(open_, base_, {base_});
    ASSERT_EQ(libraries_.libraries().size(), 1u);
    EXPECT_EQ(libraries_.libraries()[0].name, u"Good"_s);
    std::vector<std::pair<QString, QString>> named;
    for (const UnmountedLibrary& skipped : libraries_.unmounted())
        named.emplace_back(skipped.name, skipped.problem);
    // The skipped mounts are listed in mount order with the loaded one left out. The reasons give
    // resolved paths, not the "../" forms from the configuration.
    EXPECT_EQ(named,
              (std::vector<std::pair<QString, QString>>{
                  {u"Piped"_s, u"Cannot read file: %1/project.json (it is not a regular file but "
                               u"a pipe, a socket or a device)"_s.arg(dir_.filePath(u"piped"_s))},
                  {u"Pipe"_s, u"It is not a folder: %1"_s.arg(pipe)},
                  {u"Missing"_s,
                   u"The project folder does not exist: %1"_s.arg(dir_.filePath(u"absent"_s))},
                  {u"Itself"_s, u"It is the open project itself: %1"_s.arg(base_)}}));
    libraries_.clear();
    EXPECT_TRUE(libraries_.unmounted().empty());
#endif
}

// A library's own object and category files that are no files to read (a pipe, a link to
// a device), and object files too large to read, are passed over as the open project's are,
// and kept with the library so that they can be told.
TEST_F(MountedLibrariesTest, ALibrarysPassedOverFilesAreKeptWithIt)
{
#if defined(Q_OS_UNIX)
    const QString shelf = library(u"shelf"_s, projectWith({{1, u"kept"_s}}));
    const QString pipe = shelf + u"/objects/"_s + idNumber(2).toString() + u".json"_s;
    // The name is that of a proper object file, so only the kind of file can be the reason for
    // passing it over.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(shelf + u"/taxonomy"_s));
    const QString zero = shelf + u"/taxonomy/"_s + idNumber(3).toString() + u".json"_s;
    // Reading /dev/zero never reaches an end. The link lies among the categories, so that folder
    // is covered as well as the objects.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, zero));
    const QString big = library(u"big"_s, projectWith({{4, u"big"_s}}));
    const QString huge = big + u"/objects/"_s + idNumber(5).toString() + u".json"_s;
    {
        // The surrounding block closes the file before the library is read.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(ProjectFileRecord::kMaxReadSize + 1)); // sparse: costs nothing
    }
    mount({{u"../shelf"_s, u"Shelf"_s, false}, {u"../big"_s, u"Big"_s, false}});
    libraries_.reload(open_, base_);

    // An object file too large to read keeps only itself out, not its whole library.
    ASSERT_EQ(libraries_.libraries().size(), 2u);
    const MountedLibrary& loaded = libraries_.libraries()[0];
    EXPECT_EQ(loaded.name, u"Shelf"_s);
    // Full paths, with the object file ahead of the category file.
    EXPECT_EQ(loaded.passedOver, (QStringList{pipe, zero}));
    EXPECT_EQ(titleOf(libraries_.findObject(open_, idNumber(1))), u"kept"_s);
    const MountedLibrary& bigLibrary = libraries_.libraries()[1];
    EXPECT_EQ(bigLibrary.name, u"Big"_s);
    EXPECT_EQ(bigLibrary.passedOver, QStringList{huge});
    EXPECT_EQ(titleOf(libraries_.findObject(open_, idNumber(4))), u"big"_s);
    EXPECT_TRUE(libraries_.unmounted().empty());
    // Read again, a library tells only what it holds now.
    ASSERT_TRUE(QFile::remove(pipe));
    ASSERT_TRUE(QFile::remove(huge));
    // References taken before this reload are not used after it; the checks below index the new
    // list instead.
    libraries_.reload(open_, base_);
    ASSERT_EQ(libraries_.libraries().size(), 2u);
    EXPECT_EQ(libraries_.libraries()[0].passedOver, QStringList{zero});
    EXPECT_TRUE(libraries_.libraries()[1].passedOver.isEmpty());
#endif
}

} // namespace
} // namespace ks::app
