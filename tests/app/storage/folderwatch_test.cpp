/*
 * Follows one FolderWatch from start() through repeated take() calls to a move into another
 * object. A take() hands over the paths gathered since the one before, and its complete flag says
 * whether they are the whole story or the caller has to walk the folder.
 */
#include "app/storage/folderwatch.h"

#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

bool lists(const FolderWatch::Events& events, const QByteArray& path)
{
    return std::find(events.paths.begin(), events.paths.end(), path) != events.paths.end();
}

TEST(FolderWatchTest, ReportsWritesBelowTheFolderAndLosesNothingWhenFoldersChange)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write(u"project.json"_s, "{}"));
    ASSERT_TRUE(dir.write(u"objects/a.json"_s, "{}"));
    FolderWatch watch;
    if (!watch.start(dir.path()))
        GTEST_SKIP() << "no file system watch here; the checks walk the folder instead";

    // The files written before start() must not show up as events.
    EXPECT_TRUE(watch.take().paths.empty());
    ASSERT_TRUE(dir.write(u"objects/a.json"_s, "{\"x\": 1}"));
    ASSERT_TRUE(dir.write(u"project.json"_s, "{\"y\": 2}"));
    FolderWatch::Events events = watch.take();
    EXPECT_TRUE(events.complete);
    EXPECT_TRUE(lists(events, "objects/a.json"));
    EXPECT_TRUE(lists(events, "project.json"));
    EXPECT_TRUE(watch.take().paths.empty()) << "each event is reported once";

    // A new folder may hold files written before it was watched: only a walk can tell.
    ASSERT_TRUE(dir.write(u"notes/new.md"_s, "# new"));
    // The same call that reports the gap must also renew the watch, since start() is not called
    // again before the next write.
    EXPECT_FALSE(watch.take().complete);
    ASSERT_TRUE(watch.isActive()) << "the watch starts afresh, new folder included";
    ASSERT_TRUE(dir.write(u"notes/new.md"_s, "# newer"));
    events = watch.take();
    EXPECT_TRUE(events.complete);
    EXPECT_TRUE(lists(events, "notes/new.md"));

    // Moved away, the folder's watch is gone with it.
    FolderWatch moved = std::move(watch);
    // Asking the moved-from object is intended: it must report itself inactive, so that only one
    // object holds the watch.
    EXPECT_FALSE(watch.isActive());
    EXPECT_TRUE(moved.isActive());
}

} // namespace
} // namespace ks::app
