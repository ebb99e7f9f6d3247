// The timeline actions as the main window hosts them.

#include "desktop/mainwindow/mainwindow.h"

#include "desktop/mainwindow/timelineactions.h"
#include "support/memorysettings.h"

#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using ks::desktop::MainWindow;
using ks::desktop::UnsavedChoice;

TEST(MainWindowTimeline, ComparisonWindowsCloseBeforeTheProjectIsReplaced)
{
    MainWindow window(std::make_unique<ks::test::MemorySettings>());
    window.prompts().unsavedChanges = [](const QString&, const QString&) {
        return UnsavedChoice::Discard;
    };
    ks::desktop::TimelineActions& actions = window.timelineActions();
    EXPECT_TRUE(window.isAncestorOf(actions.toolBar()));

    actions.compareTimelines();
    actions.compareTimelines();
    EXPECT_EQ(actions.openComparisonCount(), 2);
    window.newProject();
    EXPECT_EQ(actions.openComparisonCount(), 0);
}

} // namespace
