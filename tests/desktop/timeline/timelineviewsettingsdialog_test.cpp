/*
 * Checks the timeline settings dialog from outside: it is built from stored settings, its controls
 * are found by object name and changed, and settings() is compared with what should come back. One
 * test covers the limits of the two size fields, the other that edits arrive and the remaining
 * fields survive. Renaming a control's object name must be followed here.
 */
#include "desktop/timeline/timelineviewsettingsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

TEST(TimelineViewSettingsDialog, ClampsStoredSizesAndShowsSpecialTextsForZero)
{
    struct Case
    {
        const char* name;
        int rowHeight;
        int eventSize;
        int shownRow;
        int shownSize;
    };
    // The limits are 0 to 64 for the row height and 0 to 16 for the event size: 100 and 40 come
    // back as 64 and 16, and -5 and -1 as 0. An out-of-range stored value is thus replaced even
    // when the user edits nothing.
    const Case cases[] = {
        {"zero shows Auto and Default", 0, 0, 0, 0},
        {"in range", 20, 5, 20, 5},
        {"above the limits", 100, 40, 64, 16},
        {"negative", -5, -1, 0, 0},
    };
    for (const Case& c : cases) {
        core::TimelineViewSettings stored;
        stored.rowHeight = c.rowHeight;
        stored.eventSize = c.eventSize;
        TimelineViewSettingsDialog dialog(stored);
        auto* row = dialog.findChild<QSpinBox*>(QStringLiteral("rowHeight"));
        auto* size = dialog.findChild<QSpinBox*>(QStringLiteral("eventSize"));
        ASSERT_TRUE(row && size);
        EXPECT_EQ(row->value(), c.shownRow) << c.name;
        EXPECT_EQ(size->value(), c.shownSize) << c.name;
        EXPECT_EQ(dialog.settings().rowHeight, c.shownRow) << c.name;
        EXPECT_EQ(dialog.settings().eventSize, c.shownSize) << c.name;
        // A spin box shows its special text at its minimum, so a negative value clamped to 0 reads
        // Auto and Default too. Both texts are checked on the row height alone, so a row expecting
        // 0 there must expect 0 for the size as well.
        if (c.shownRow == 0) {
            EXPECT_EQ(row->text(), QStringLiteral("Auto")) << c.name;
            EXPECT_EQ(size->text(), QStringLiteral("Default")) << c.name;
        }
    }
}

TEST(TimelineViewSettingsDialog, ReturnsEditedFieldsAndPassesTheOthersThrough)
{
    core::TimelineViewSettings stored;
    stored.colorBy = core::TimelineColorBy::Tag;
    stored.groupBy = core::TimelineGroupBy::Location;
    stored.showLabels = false;
    stored.labelPlacement = core::TimelineLabelPlacement::Below;
    stored.labelFormat = core::TimelineLabelFormat::TitleAndYear;
    stored.laneArrangements = {{core::TimelineGroupBy::Location, "Bree", true, false}};
    stored.seriesArrangements = {{"Gold", false, true}};
    stored.seriesShape = core::TimelineSeriesShape::Area;
    stored.density = core::TimelineDensity::Compact;

    TimelineViewSettingsDialog dialog(stored);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Timeline View Settings"));
    // Before any edit the settings must make the round trip unchanged, so a difference found at
    // the end comes from the edits.
    EXPECT_EQ(dialog.settings(), stored);

    // Chosen by index, which fixes the order of the entries: density 0 is Comfortable and series
    // shape 2 is Stepped.
    dialog.findChild<QComboBox*>(QStringLiteral("density"))->setCurrentIndex(0);
    dialog.findChild<QComboBox*>(QStringLiteral("seriesShape"))->setCurrentIndex(2);
    dialog.findChild<QSpinBox*>(QStringLiteral("rowHeight"))->setValue(7);
    dialog.findChild<QSpinBox*>(QStringLiteral("eventSize"))->setValue(2);
    dialog.findChild<QCheckBox*>(QStringLiteral("gridlines"))->setChecked(false);
    dialog.findChild<QCheckBox*>(QStringLiteral("densityStrip"))->setChecked(false);
    dialog.findChild<QCheckBox*>(QStringLiteral("conflictMarks"))->setChecked(false);
    dialog.findChild<QCheckBox*>(QStringLiteral("ordinalMode"))->setChecked(true);

    // Starts from the stored settings, so fields not edited above, such as the grouping and the
    // lane arrangements, must come through as they were.
    core::TimelineViewSettings expected = stored;
    expected.density = core::TimelineDensity::Comfortable;
    expected.seriesShape = core::TimelineSeriesShape::Stepped;
    expected.rowHeight = 7;
    expected.eventSize = 2;
    expected.showGridlines = false;
    expected.showDensityStrip = false;
    expected.showConflictMarks = false;
    expected.ordinalMode = true;
    EXPECT_EQ(dialog.settings(), expected);
}

} // namespace
} // namespace ks::desktop
