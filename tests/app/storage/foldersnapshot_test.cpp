/*
 * Checks the functions that turn a folder into maps from path to value, compare two such maps,
 * list what to watch, and write or remove files below a folder. textSnapshot and hashSnapshot
 * divide the visible files between them: tracked text files appear with their text, the others
 * with a hash of their bytes. Tests that touch the disk put the project one level down in a
 * temporary folder, so that a path climbing out with ".." leads to a place they can inspect.
 */
#include "app/storage/foldersnapshot.h"

#include "support/tempproject.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using Snapshot = QMap<QString, QString>;

// Gives lower-case hex, the form in which hashSnapshot is expected to return its values.
QString sha1(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

TEST(FolderSnapshot, TrackedTextPaths)
{
    // Only the last extension of the file name counts, in either letter case. A bare "json" has
    // none, and the ".json" of a folder name does not make x.bin a text file.
    const std::pair<const char*, bool> rows[] = {
        {"notes.MD", true},         {"a.tar.json", true}, {"objects/x.json", true},
        {"list.txt", true},         {"c.yaml", true},      {"c.YML", true},
        {"README", false},          {"image.png", false},  {"json", false},
        {"objects.json/x.bin", false},
    };
    for (const auto& [path, tracked] : rows)
        EXPECT_EQ(ks::app::isTrackedTextPath(QString::fromUtf8(path)), tracked) << path;
}

TEST(FolderSnapshot, SnapshotsOfAFolder)
{
    ks::test::TempDir dir;
    ks::test::TempDir outside;
    ASSERT_TRUE(dir.write("project/objects/a.json", "{\r\n  \"a\": 1\r\n}\r\n"));
    // Only a carriage return followed by a line feed is normalised: "one\rtwo\r\n" becomes
    // "one\rtwo\n", with the lone one kept.
    ASSERT_TRUE(dir.write("project/notes.MD", "one\rtwo\r\n"));
    ASSERT_TRUE(dir.write("project/assets/b.png", "\x89PNG"));
    ASSERT_TRUE(dir.write("project/README", "read me"));
    // Hidden entries belong in neither snapshot, even with a tracked extension or inside a hidden
    // folder.
    ASSERT_TRUE(dir.write("project/.hidden.json", "{}"));
    ASSERT_TRUE(dir.write("project/.git/config.txt", "x"));
    ASSERT_TRUE(outside.write("secret.txt", "outside"));
    ASSERT_TRUE(outside.write("dir/other.json", "{}"));
    const QString project = dir.filePath("project");
    // Links never lead a snapshot out of the folder; one that stays inside is followed.
    ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), project + "/leak.txt"));
    ASSERT_TRUE(QFile::link(outside.filePath("dir"), project + "/linked"));
    // The link's own name decides where it goes: README is hashed, while alias.md, which leads to
    // it, appears as text with the same content.
    ASSERT_TRUE(QFile::link(project + "/README", project + "/alias.md"));

    EXPECT_EQ(ks::app::textSnapshot(project),
              (Snapshot{{"objects/a.json", "{\n  \"a\": 1\n}\n"},
                        {"notes.MD", "one\rtwo\n"},
                        {"alias.md", "read me"}}));
    EXPECT_EQ(ks::app::hashSnapshot(project),
              (Snapshot{{"assets/b.png", sha1("\x89PNG")}, {"README", sha1("read me")}}));
    EXPECT_TRUE(ks::app::textSnapshot(dir.filePath("missing")).isEmpty());
    EXPECT_TRUE(ks::app::hashSnapshot(dir.filePath("missing")).isEmpty());
}

TEST(FolderSnapshot, Differences)
{
    struct Row
    {
        const char* label;
        Snapshot before;
        Snapshot after;
        QStringList added, removed, changed;
    };
    const Snapshot base{{"a.json", "1"}, {"b.json", "2"}, {"c.json", "3"}};
    // The expected lists are in path order, as diffSnapshots must return them. A move is not
    // recognised as such: c.json turning into d.json with the same value "3" is one file added and
    // one removed, so changeCount() is 2. In "everything at once" it is 2 + 2 + 1 = 5.
    const Row rows[] = {
        {"equal", base, base, {}, {}, {}},
        {"edited", base, {{"a.json", "1"}, {"b.json", "2!"}, {"c.json", "3"}}, {}, {}, {"b.json"}},
        {"moved", base, {{"a.json", "1"}, {"b.json", "2"}, {"d.json", "3"}}, {"d.json"},
         {"c.json"}, {}},
        {"everything at once", base, {{"0.json", "0"}, {"a.json", "x"}, {"z.json", "z"}},
         {"0.json", "z.json"}, {"b.json", "c.json"}, {"a.json"}},
        {"from nothing", {}, base, {"a.json", "b.json", "c.json"}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const ks::app::FolderDiff diff = ks::app::diffSnapshots(row.before, row.after);
        EXPECT_EQ(diff.added, row.added);
        EXPECT_EQ(diff.removed, row.removed);
        EXPECT_EQ(diff.changed, row.changed);
        EXPECT_EQ(diff.changeCount(), row.added.size() + row.removed.size() + row.changed.size());
        EXPECT_EQ(diff.hasChanges(), diff.changeCount() > 0);
    }
}

TEST(FolderSnapshot, WatchList)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("p/objects/a.json", "{}"));
    ASSERT_TRUE(dir.write("p/assets/b.png", "png"));
    const QString project = QDir(dir.filePath("p")).absolutePath();
    QStringList watched = ks::app::projectFilesToWatch(project);
    ASSERT_FALSE(watched.isEmpty());
    // The project folder itself has to come first; the order of the rest is left open, hence the
    // sort. The image is not listed, only the folder that holds it.
    EXPECT_EQ(watched.takeFirst(), project);
    watched.sort();
    EXPECT_EQ(watched, (QStringList{project + "/assets", project + "/objects",
                                    project + "/objects/a.json"}));
    EXPECT_TRUE(ks::app::projectFilesToWatch(dir.filePath("missing")).isEmpty());
}

TEST(FolderSnapshot, WritesAChangeSetInsideTheFolderOnly)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("p/objects/old.json", "old"));
    const QString project = dir.filePath("p");
    // Entries are judged one by one: the refused first path does not stop the good ones after it,
    // but makes the result false. A backslash counts as a separator too.
    const bool written = ks::app::writeFilesIntoFolder(
        project, {{"../outside.json", "no"},
                  {"objects/old.json", "new"},
                  {"objects/deep/new.md", QStringLiteral("Zoë\n")},
                  {"..\\outside2.json", "no"}});
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read("p/objects/old.json"), QByteArray("new"));
    // The text is stored as UTF-8, where "ë" takes the two bytes C3 AB, and the missing folder
    // "deep" is created on the way.
    EXPECT_EQ(dir.read("p/objects/deep/new.md"), QByteArray("Zo\xc3\xab\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath("outside.json")));
    EXPECT_FALSE(QFile::exists(dir.filePath("outside2.json")));
    EXPECT_TRUE(ks::app::writeFilesIntoFolder(project, {{"a.json", "{}"}}));
}

TEST(FolderSnapshot, RemovesFilesInsideTheFolderOnly)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("outside.json", "keep"));
    ASSERT_TRUE(dir.write("p/objects/a.json", "{}"));
    const QString project = dir.filePath("p");
    // Unlike writing, removing still returns true when an entry is missing, empty or outside the
    // folder; such entries are passed over.
    EXPECT_TRUE(ks::app::removeFilesFromFolder(
        project, {"objects/a.json", "objects/missing.json", "../outside.json", ""}));
    EXPECT_FALSE(QFile::exists(dir.filePath("p/objects/a.json")));
    EXPECT_TRUE(QFile::exists(dir.filePath("outside.json")));
}

TEST(FolderSnapshot, SafeFolderPaths)
{
    // ".." is refused only as a whole path segment, so "..a/b" passes. "a/../b" is refused
    // although it would end up inside the folder.
    const std::pair<const char*, bool> rows[] = {
        {"", false},       {"/abs.json", false}, {"\\abs.json", false}, {"a/../b", false},
        {"a\\..\\b", false}, {"..", false},      {"a.json", true},      {"./a.json", true},
        {"a//b.json", true}, {"..a/b", true},
    };
    for (const auto& [path, safe] : rows)
        EXPECT_EQ(ks::app::isSafeFolderPath(QString::fromUtf8(path)), safe) << path;
}

} // namespace
