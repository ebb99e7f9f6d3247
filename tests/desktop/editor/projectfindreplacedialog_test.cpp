/*
 * Checks a project-wide find and replace dialog on its own, without a project behind it. The
 * dialog does no searching in these tests: it emits requests when its buttons are clicked, is
 * handed results to show, and reports which occurrence the user activated. Signal spies stand
 * where the receiver would be.
 */
#include "desktop/editor/projectfindreplacedialog.h"

#include "support/qtprinters.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ks::test {
namespace {

TEST(ProjectFindReplaceDialog, ButtonsAndOptionsFollowTheFields)
{
    desktop::ProjectFindReplaceDialog dialog;
    EXPECT_FALSE(dialog.findButton()->isEnabled());
    EXPECT_FALSE(dialog.replaceAllButton()->isEnabled());
    dialog.setFindText(QStringLiteral("harbour"));
    EXPECT_TRUE(dialog.findButton()->isEnabled());
    // Empty text is ignored, so the earlier search term survives.
    dialog.setFindText(QString());
    EXPECT_EQ(dialog.findField()->text(), QStringLiteral("harbour"));

    dialog.wholeWordBox()->setChecked(true);
    EXPECT_TRUE(dialog.findOptions().wholeWord);
    dialog.regexBox()->setChecked(true);
    // The whole-word option is reported as off once regex is on, although the test ticked its box.
    EXPECT_FALSE(dialog.findOptions().wholeWord);
    EXPECT_TRUE(dialog.findOptions().regex);

    QSignalSpy find(&dialog, &desktop::ProjectFindReplaceDialog::findRequested);
    QSignalSpy replace(&dialog, &desktop::ProjectFindReplaceDialog::replaceAllRequested);
    dialog.findButton()->click();
    // Clicking a disabled button emits nothing, so the count of one also shows that this button
    // was enabled by the find text.
    dialog.replaceAllButton()->click();
    EXPECT_EQ(find.size(), 1);
    EXPECT_EQ(replace.size(), 1);
}

TEST(ProjectFindReplaceDialog, ResultsAreGroupedAndActivateTheirOccurrence)
{
    desktop::ProjectFindReplaceDialog dialog;
    const core::ContentId id = core::ContentId::generate();
    std::vector<app::TextMatch> matches(3);
    // The tab and the run of spaces become single spaces and the ends are trimmed, giving "the
    // harbour lights" in the tree.
    matches[0].line = QStringLiteral("  the\tharbour   lights ");
    desktop::ProjectFindReplaceDialog::DocumentResult result{id, QStringLiteral("Chapter"),
                                                             matches};
    dialog.setResults({result}, QStringLiteral("3 matches"));
    EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("3 matches"));
    QTreeWidgetItem* document = dialog.resultsTree()->topLevelItem(0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->text(0), QStringLiteral("Chapter  (3 match(es))"));
    EXPECT_EQ(document->childCount(), 3);
    EXPECT_EQ(document->child(0)->text(0), QStringLiteral("the harbour lights"));

    QSignalSpy activated(&dialog, &desktop::ProjectFindReplaceDialog::matchActivated);
    // A document row is only a heading, so activating it must not report a match.
    Q_EMIT dialog.resultsTree()->itemActivated(document, 0);
    EXPECT_EQ(activated.size(), 0);
    Q_EMIT dialog.resultsTree()->itemActivated(document->child(2), 0);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<core::ContentId>(), id);
    // The second argument is the match's zero-based index within its document, so the third child
    // gives 2.
    EXPECT_EQ(activated.at(0).at(1).toInt(), 2);
}

} // namespace
} // namespace ks::test
