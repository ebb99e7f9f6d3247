#include "app/storage/fileopeners.h"

#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <functional>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

constexpr QFileDevice::Permissions kModeBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QFileDevice::Permissions mode(int octal)
{
    QFileDevice::Permissions permissions;
    const std::pair<int, QFileDevice::Permission> bits[] = {
        {0400, QFileDevice::ReadOwner}, {0200, QFileDevice::WriteOwner},
        {0100, QFileDevice::ExeOwner},  {0040, QFileDevice::ReadGroup},
        {0020, QFileDevice::WriteGroup}, {0010, QFileDevice::ExeGroup},
        {0004, QFileDevice::ReadOther}, {0002, QFileDevice::WriteOther},
        {0001, QFileDevice::ExeOther}};
    for (const auto& [bit, permission] : bits)
        if (octal & bit)
            permissions |= permission;
    return permissions;
}

QString projectFileIn(const test::TempDir& dir, int octal)
{
    const QString file = dir.filePath(u"Book.kestrine"_s);
    EXPECT_TRUE(dir.write(u"Book.kestrine"_s, "not read here"));
    EXPECT_TRUE(QFile::setPermissions(file, mode(octal)));
    return file;
}

// The folder beside the file grants no one more than the file does: whoever may read the file
// may read the records, whoever may write it may leave them; a private file keeps them private.
TEST(ProjectFileOpenersTest, TheFolderBesideTheFileIsNoMoreOpenThanTheFile)
{
    const struct
    {
        const char* name;
        int file;
        int folder;
    } rows[] = {{"private file", 0600, 0700},
                {"readable by the group", 0640, 0750},
                {"shared with the group", 0660, 0770},
                {"readable by everyone", 0644, 0755}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        const QString file = projectFileIn(dir, row.file);
        const auto opener = joinProjectFileOpeners(file, dir.filePath(u"copies/book"_s));
        ASSERT_TRUE(opener.has_value());
        const QFileInfo folder(projectFileOpenersFolder(file));
        EXPECT_EQ(folder.fileName(), u".Book.kestrine.openers"_s);
        EXPECT_EQ(folder.permissions() & kModeBits, mode(row.folder));
        EXPECT_EQ(QFileInfo(opener->recordStem).absolutePath(), folder.absoluteFilePath());
    }
}

// A folder that is a link, is no folder, or shows more than the file does is not used: the
// opening keeps its records beside its working folder instead.
TEST(ProjectFileOpenersTest, AFolderThatCannotBeTrustedIsLeftAlone)
{
    const struct
    {
        const char* name;
        std::function<bool(const QString& folder, const test::TempDir& dir)> make;
    } rows[] = {
        {"a link to another folder",
         [](const QString& folder, const test::TempDir& dir) {
             return QDir().mkpath(dir.filePath(u"elsewhere"_s))
                    && QFile::link(dir.filePath(u"elsewhere"_s), folder);
         }},
        {"a file", [](const QString& folder, const test::TempDir&) {
             QFile file(folder);
             return file.open(QIODevice::WriteOnly);
         }},
        {"open to everyone beside a private file",
         [](const QString& folder, const test::TempDir&) {
             return QDir().mkdir(folder) && QFile::setPermissions(folder, mode(0777));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        const QString file = projectFileIn(dir, 0600);
        ASSERT_TRUE(row.make(projectFileOpenersFolder(file), dir));
        EXPECT_FALSE(joinProjectFileOpeners(file, dir.filePath(u"copies/book"_s)).has_value());
        EXPECT_FALSE(projectFileOpenElsewhere(file, dir.filePath(u"copies/other"_s)));
    }
}

// An opening counts as having the file open for as long as it keeps its place, in this
// process or another; an opening that has ended, however it ended, does not.
TEST(ProjectFileOpenersTest, AnOpeningCountsWhileItKeepsItsPlace)
{
    test::TempDir dir;
    const QString file = projectFileIn(dir, 0600);
    auto first = joinProjectFileOpeners(file, dir.filePath(u"copies/first"_s));
    ASSERT_TRUE(first.has_value());
    // The same working folder again (a program opening the file anew before it lets go of
    // the workspace it replaces) shares the place.
    const auto again = joinProjectFileOpeners(file, dir.filePath(u"copies/first"_s));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->recordStem, first->recordStem);
    EXPECT_EQ(again->presence, first->presence);

    const QString second = dir.filePath(u"copies/second"_s);
    auto other = joinProjectFileOpeners(file, second);
    ASSERT_TRUE(other.has_value());
    EXPECT_NE(other->recordStem, first->recordStem);
    EXPECT_TRUE(projectFileOpenElsewhere(file, first->recordStem));
    EXPECT_TRUE(projectFileOpenElsewhere(file, other->recordStem));

    // Another opening that left its lock behind without running any more (killed): its lock
    // names a process that is gone.
    const QString gone = QFileInfo(first->recordStem).absolutePath() + u"/"_s + QString(32, u'0');
    {
        QFile stale(openerLockPath(gone));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("999999999\nkestrine-mcp\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    }
    other.reset();
    EXPECT_FALSE(projectFileOpenElsewhere(file, first->recordStem))
        << "the second opening has ended";
    EXPECT_TRUE(projectFileOpenElsewhere(file, dir.filePath(u"copies/third"_s)))
        << "the first one still has the file open";
}

} // namespace
} // namespace ks::app
