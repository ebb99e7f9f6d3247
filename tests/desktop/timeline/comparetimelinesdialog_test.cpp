/*
 * Checks how the compare dialog pairs the events of two timelines and labels each pair. The tests
 * fill a project, construct the dialog on it, and read the result from the tree rows and the
 * summary label. Pairing goes by title, ignoring case and surrounding spaces, and uses each event
 * once. Events of the first timeline come first in the tree, followed by those found only in the
 * second. Changing a combo compares again at once.
 */
#include "desktop/timeline/comparetimelinesdialog.h"

#include "timelinedialogfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using test::idFrom;

// The parts of a tree row the tests compare, copied out as plain strings.
struct Row
{
    QString title;
    QString change;
    QString id;
};

// Reads the title from column 0 and the change from column 3. The event's id is not visible text:
// it is stored as a string under Qt::UserRole on column 0.
std::vector<Row> rowsOf(const QTreeWidget* tree)
{
    std::vector<Row> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        rows.push_back({item->text(0), item->text(3), item->data(0, Qt::UserRole).toString()});
    }
    return rows;
}

TEST(CompareTimelinesDialog, WithoutTimelinesAsksForOne)
{
    core::Project project;
    CompareTimelinesDialog dialog(&project);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare Timelines"));
    EXPECT_EQ(dialog.firstCombo()->count(), 0);
    EXPECT_EQ(dialog.tree()->topLevelItemCount(), 0);
    // Without timelines both the combo and the tree stay empty, and the label tells the writer
    // what is missing instead of showing zero counts.
    EXPECT_EQ(dialog.summaryLabel()->text(), QStringLiteral("Add a second timeline to compare."));
}

TEST(CompareTimelinesDialog, OneTimelineComparesWithItself)
{
    core::Project project;
    test::addTimeline(project, 1, "Draft");
    test::addEvent(project, 10, 1, "A", 0, 10);
    test::addEvent(project, 11, 1, "B", 50);
    CompareTimelinesDialog dialog(&project);
    // With nothing else to offer, the second combo falls back to the same timeline, so each event
    // meets itself and counts as unchanged.
    EXPECT_EQ(dialog.secondCombo()->currentIndex(), 0);
    ASSERT_EQ(dialog.tree()->topLevelItemCount(), 2);
    for (const Row& row : rowsOf(dialog.tree()))
        EXPECT_EQ(row.change, QStringLiteral("Unchanged"));
    EXPECT_EQ(dialog.summaryLabel()->text(),
              QStringLiteral("0 moved · 0 only in the first · 0 only in the second"));
}

TEST(CompareTimelinesDialog, ClassifiesRowsAndActivatesTheirIds)
{
    core::Project project;
    // Sorted by title: "Draft" comes first and "Revision" second.
    test::addTimeline(project, 1, "Revision");
    test::addTimeline(project, 2, "Draft");
    test::addEvent(project, 10, 2, "Same", 100, 10);
    test::addEvent(project, 11, 2, "Longer", 100, 10);
    test::addEvent(project, 12, 2, "Later", 100);
    // These two titles differ only in case, so both could match "TWIN" in the other timeline. That
    // one pairs with the event at minute 1, and the event at minute 2 is left as "Only in first".
    test::addEvent(project, 13, 2, "twin", 1);
    test::addEvent(project, 14, 2, "Twin", 2);
    test::addEvent(project, 20, 1, " same ", 100, 10);
    // Starts at 100 like its partner and differs only in the last value, 20 against 10. That is
    // enough to count as moved, and the expected label is "Moved earlier".
    test::addEvent(project, 21, 1, "Longer", 100, 20);
    test::addEvent(project, 22, 1, "Later", 5000);
    test::addEvent(project, 23, 1, "TWIN", 1);
    test::addEvent(project, 24, 1, "New", 7);

    CompareTimelinesDialog dialog(&project);
    EXPECT_EQ(dialog.firstCombo()->currentText(), QStringLiteral("Draft"));
    EXPECT_EQ(dialog.secondCombo()->currentText(), QStringLiteral("Revision"));
    const std::vector<Row> rows = rowsOf(dialog.tree());
    ASSERT_EQ(rows.size(), 6u);
    // Rows keep the first timeline's spelling: "Same" and "twin", not " same " and "TWIN". They
    // are not sorted by time either, since the twins at minutes 1 and 2 come after events at
    // minute 100.
    const std::vector<std::pair<QString, QString>> expected = {
        {"Same", "Unchanged"},   {"Longer", "Moved earlier"}, {"Later", "Moved later"},
        {"twin", "Unchanged"},   {"Twin", "Only in first"},   {"New", "Only in second"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].title, expected[i].first) << i;
        EXPECT_EQ(rows[i].change, expected[i].second) << i;
    }
    EXPECT_EQ(rows[4].id, idFrom(14).toString());
    EXPECT_EQ(rows[5].id, idFrom(24).toString());
    // An event missing from the first timeline has a dash in column 1, and its column 2 is
    // coloured.
    EXPECT_EQ(dialog.tree()->topLevelItem(5)->text(1), QStringLiteral("—"));
    EXPECT_EQ(dialog.tree()->topLevelItem(5)->foreground(2).color(), QColor(192, 57, 43));
    // The two moved events are Longer and Later; Twin and New are the two left without a partner.
    EXPECT_EQ(dialog.summaryLabel()->text(),
              QStringLiteral("2 moved · 1 only in the first · 1 only in the second"));

    QSignalSpy activated(&dialog, &CompareTimelinesDialog::eventActivated);
    // Emitting the tree's own signal takes the place of a real double click, so the dialog need
    // not be shown. The activated id must be that of the clicked row, here the event found only in
    // the second timeline.
    Q_EMIT dialog.tree()->itemDoubleClicked(dialog.tree()->topLevelItem(5), 2);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<core::ContentId>(), idFrom(24));

    // Choosing the same timeline in both combos compares it with itself.
    dialog.secondCombo()->setCurrentIndex(0);
    // Index 0 is "Draft", which has five events. The twins no longer compete for one partner, and
    // the row for "New" is gone.
    EXPECT_EQ(dialog.tree()->topLevelItemCount(), 5);
}

} // namespace
} // namespace ks::desktop
