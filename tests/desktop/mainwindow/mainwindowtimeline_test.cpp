// The timeline controller as the main window hosts it.

#include "desktop/mainwindow/mainwindow.h"

#include "app/storage/workspace.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/timeline/timelinecontroller.h"
#include "support/memorysettings.h"
#include "support/tempproject.h"

#include <QToolBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::desktop::MainWindow;
using ks::desktop::UnsavedChoice;

// Opens two comparison windows through the controller the window hosts, then has the window open
// another project, saved beforehand to a temporary folder. The count of open comparisons must go
// from 2 to 0 with that replacement.
TEST(MainWindowTimeline, ComparisonWindowsCloseBeforeTheProjectIsReplaced)
{
    MainWindow window(std::make_unique<ks::test::MemorySettings>());
    window.prompts().unsavedChanges = [](const QString&, const QString&) {
        return UnsavedChoice::Discard;
    };
    ks::desktop::TimelineController& actions = window.timeline();
    EXPECT_TRUE(window.isAncestorOf(actions.toolBar()));

    actions.compareTimelines();
    actions.compareTimelines();
    EXPECT_EQ(actions.openComparisonCount(), 2);
    ks::test::TempDir dir;
    {
        // The braces end this workspace before the window opens the same folder, so the two do not
        // hold it at once.
        ks::app::Workspace other;
        ASSERT_EQ(other.saveAsFolder(dir.filePath(u"Other"_s)), std::nullopt);
    }
    ASSERT_TRUE(window.lifecycle().openProjectAt(dir.filePath(u"Other"_s)));
    EXPECT_EQ(actions.openComparisonCount(), 0);
}

} // namespace
