#include "app/storage/checkedreplace.h"

#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void saveAsAnEditorWould(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

struct ReplaceCase
{
    const char* name;
    std::optional<QByteArray> before; // on disk when the replacement starts; none: absent
    bool expectExisting;              // the caller expects a file holding "recorded"
    // Saved by the other program while the file taken out of place is being checked.
    std::optional<QByteArray> duringCheck;
    ReplaceOutcome outcome;
    std::optional<QByteArray> after; // on disk afterwards; none: absent
};

TEST(CheckedReplaceTest, NeverLosesAnotherProgramsSaveOrDelete)
{
    const std::vector<ReplaceCase> cases = {
        {"the file holds what was recorded", "recorded", true, std::nullopt,
         ReplaceOutcome::Replaced, "new"},
        {"another program saved just before", "theirs", true, std::nullopt,
         ReplaceOutcome::ChangedOutside, "theirs"},
        {"another program saves again during the check", "theirs", true,
         QByteArray("theirs, later"), ReplaceOutcome::ChangedOutside, "theirs, later"},
        {"another program saves over the checked file during the check", "recorded", true,
         QByteArray("theirs, later"), ReplaceOutcome::ChangedOutside, "theirs, later"},
        {"another program deleted the file", std::nullopt, true, std::nullopt,
         ReplaceOutcome::ChangedOutside, std::nullopt},
        {"a new file is created", std::nullopt, false, std::nullopt, ReplaceOutcome::Replaced,
         "new"},
        {"another program created the new file first", "theirs", false, std::nullopt,
         ReplaceOutcome::ChangedOutside, "theirs"},
    };
    // Replaced on its own; or staged with others, synced once and then placed, with the
    // file on disk as it was before the staging, or as another program left it between the
    // staging and the placing.
    enum class Road { Alone, StagedAfter, StagedBefore };
    for (const Road road : {Road::Alone, Road::StagedAfter, Road::StagedBefore}) {
        for (const ReplaceCase& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(int(road));
            ks::test::TempDir dir;
            const QString path = dir.filePath("a.json");
            if (c.before && road != Road::StagedBefore) {
                ASSERT_TRUE(dir.write("a.json", *c.before));
            }
            const ExpectedFile expected = [&](const QString& onDisk) {
                if (c.duringCheck)
                    saveAsAnEditorWould(path, *c.duringCheck);
                return contentOf(onDisk) == "recorded";
            };
            ReplaceOutcome outcome = ReplaceOutcome::Failed;
            if (road == Road::Alone) {
                outcome = replaceFileChecked(path, QByteArray("new"),
                                             c.expectExisting ? expected : ExpectedFile());
            } else {
                StagedFiles staged;
                ASSERT_TRUE(staged.stage(dir.filePath("other.json"), "other"));
                ASSERT_TRUE(staged.stage(path, "new"));
                ASSERT_TRUE(staged.sync());
                if (c.before && road == Road::StagedBefore)
                    saveAsAnEditorWould(path, *c.before);
                outcome = staged.place(1, c.expectExisting ? expected : ExpectedFile());
                // The other staged file is never placed: it goes with the stage.
            }
            EXPECT_EQ(int(outcome), int(c.outcome));
            if (c.after) {
                EXPECT_EQ(contentOf(path), *c.after);
            } else {
                EXPECT_FALSE(QFileInfo::exists(path));
            }
            // Nothing is left beside it.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                      c.after ? 1 : 0);
        }
    }
}

// Staged files are placed each with its own expectation, in any order; one that is not
// placed, or placed twice, changes nothing.
TEST(CheckedReplaceTest, StagedFilesArePlacedOneByOne)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("kept.json", "recorded"));
    ASSERT_TRUE(dir.write("theirs.json", "theirs"));
    {
        StagedFiles staged;
        ASSERT_TRUE(staged.stage(dir.filePath("new.json"), "new"));
        ASSERT_TRUE(staged.stage(dir.filePath("kept.json"), "kept, new"));
        ASSERT_TRUE(staged.stage(dir.filePath("theirs.json"), "mine"));
        ASSERT_TRUE(staged.stage(dir.filePath("never.json"), "never placed"));
        ASSERT_FALSE(staged.stage(dir.filePath("no-such-folder/x.json"), "x"));
        ASSERT_TRUE(staged.sync());
        const ExpectedFile recorded = [](const QString& onDisk) {
            return contentOf(onDisk) == "recorded";
        };
        EXPECT_EQ(int(staged.place(1, recorded)), int(ReplaceOutcome::Replaced));
        EXPECT_EQ(int(staged.place(0, {})), int(ReplaceOutcome::Replaced));
        EXPECT_EQ(int(staged.place(2, recorded)), int(ReplaceOutcome::ChangedOutside));
        EXPECT_EQ(int(staged.place(0, {})), int(ReplaceOutcome::Failed));
        EXPECT_EQ(int(staged.place(9, {})), int(ReplaceOutcome::Failed));
    }
    EXPECT_EQ(contentOf(dir.filePath("new.json")), "new");
    EXPECT_EQ(contentOf(dir.filePath("kept.json")), "kept, new");
    EXPECT_EQ(contentOf(dir.filePath("theirs.json")), "theirs");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"kept.json"_s, u"new.json"_s, u"theirs.json"_s}));
}

// A file that is not what the caller expects stays in place, whole.
TEST(CheckedReplaceTest, LeavesTheOtherProgramsFileInPlace)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("project.json", "theirs, written at the last moment"));
    const QString path = dir.filePath("project.json");
    QString seen;
    const ReplaceOutcome outcome =
        replaceFileChecked(path, QByteArray("mine"), [&](const QString& onDisk) {
            seen = QString::fromUtf8(contentOf(onDisk));
            return false;
        });
    EXPECT_EQ(int(outcome), int(ReplaceOutcome::ChangedOutside));
    EXPECT_EQ(seen, u"theirs, written at the last moment"_s);
    EXPECT_EQ(contentOf(path), "theirs, written at the last moment");
}

TEST(CheckedReplaceTest, KeepsTheFilesPermissions)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("a.json", "recorded"));
    const QString path = dir.filePath("a.json");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_EQ(int(replaceFileChecked(path, QByteArray("new"),
                                     [](const QString&) { return true; })),
              int(ReplaceOutcome::Replaced));
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & everyone, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(CheckedReplaceTest, RemovesOnlyWhatWasExpected)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> before;
        ReplaceOutcome outcome;
        bool remains;
    };
    for (const Case& c : std::vector<Case>{
             {"the recorded file goes", "recorded", ReplaceOutcome::Replaced, false},
             {"a file another program changed stays", "theirs", ReplaceOutcome::ChangedOutside,
              true},
             {"a file already gone counts as removed", std::nullopt, ReplaceOutcome::Replaced,
              false}}) {
        SCOPED_TRACE(c.name);
        ks::test::TempDir dir;
        if (c.before) {
            ASSERT_TRUE(dir.write("a.json", *c.before));
        }
        const QString path = dir.filePath("a.json");
        EXPECT_EQ(int(removeFileChecked(path,
                                        [](const QString& onDisk) {
                                            return contentOf(onDisk) == "recorded";
                                        })),
                  int(c.outcome));
        EXPECT_EQ(QFileInfo::exists(path), c.remains);
        if (c.remains) {
            EXPECT_EQ(contentOf(path), *c.before);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                  c.remains ? 1 : 0);
    }
}

} // namespace
} // namespace ks::app
