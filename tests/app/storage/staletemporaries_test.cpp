// Temporary files of interrupted saves beside a project file, and their removal when the
// project is opened.

#include "app/storage/staletemporaries.h"

#include "app/storage/singlefile.h"
#include "app/storage/workspace.h"
#include "support/tempproject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

// Writes a file of the given age in minutes (its modification time set that far back).
void writeAged(const test::TempDir& dir, const QString& name, int minutes)
{
    ASSERT_TRUE(dir.write(name, "partial archive"));
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutes),
                                 QFileDevice::FileModificationTime));
}

QStringList filesIn(const test::TempDir& dir)
{
    QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden
                                                   | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

TEST(StaleTemporaries, RemovesOnlyOldTemporariesOfThisProjectFilesSave)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("book.kestrine", "the project"));
    const int old = 60 * 24;
    writeAged(dir, "book.kestrine.aB3xYz", old);  // a killed save
    writeAged(dir, "book.kestrine.QwErTy", 16);   // just past the age
    writeAged(dir, "book.kestrine.Fresh1", 1);    // a save running now may own it
    writeAged(dir, "book.kestrine.short", old);   // not six characters
    writeAged(dir, "book.kestrine.toolong", old); // seven
    writeAged(dir, "book.kestrine.ab-cde", old);  // not a letter or digit
    writeAged(dir, "book.kestrine.bak123.txt", old);
    writeAged(dir, "other.kestrine.aB3xYz", old); // another project's
    writeAged(dir, "Book.kestrine.aB3xYz", old);  // another name, on a case-sensitive disk
    writeAged(dir, "elsewhere.txt", old);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("book.kestrine.Folder")));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.txt"), dir.filePath("book.kestrine.Link12")));

    QStringList removed = removeStaleSaveTemporaries(dir.filePath("book.kestrine"));
    removed.sort();
    EXPECT_EQ(removed, (QStringList{dir.filePath("book.kestrine.QwErTy"),
                                    dir.filePath("book.kestrine.aB3xYz")}));
    EXPECT_EQ(filesIn(dir),
              (QStringList{"Book.kestrine.aB3xYz", "book.kestrine", "book.kestrine.Folder",
                           "book.kestrine.Fresh1", "book.kestrine.Link12",
                           "book.kestrine.ab-cde", "book.kestrine.bak123.txt",
                           "book.kestrine.short", "book.kestrine.toolong", "elsewhere.txt",
                           "other.kestrine.aB3xYz"}));
    EXPECT_EQ(dir.read("elsewhere.txt"), "partial archive") << "a link's target is left alone";
}

TEST(StaleTemporaries, OpeningAProjectFileClearsItsOwn)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("source/project.json", "{}"));
    ASSERT_TRUE(writeProjectFile(dir.filePath("source"), dir.filePath("book.kestrine")));
    writeAged(dir, "book.kestrine.k1lLed", 90);
    writeAged(dir, "book.kestrine.Now123", 0);

    const WorkingCopyLayout layout{dir.filePath("copies"), dir.filePath("backups"), "stamp"};
    const auto opened = Workspace::openWithLayout(dir.filePath("book.kestrine"), layout);
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("book.kestrine.k1lLed")));
    EXPECT_TRUE(QFile::exists(dir.filePath("book.kestrine.Now123")));
}

} // namespace
} // namespace ks::app
