/*
 * Drives the inspector the way a user would, by setting its child widgets and emitting their Qt
 * signals by hand, then checks the result in three places: the document held by the project, the
 * number of commands on the workspace's undo stack, and the inspector's own labels and signals.
 * The fixture adds its two documents straight to the project, so the undo stack starts empty and
 * each count comes from the inspector alone. Most tests must select a document first, because the
 * inspector starts without one and keeps its fields disabled.
 */
#include "desktop/editor/documentinspector.h"

#include "app/storage/workspace.h"
#include "core/calendar.h"
#include "core/document.h"
#include "core/project.h"
#include "support/qtprinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ks::test {
namespace {

class DocumentInspectorTest : public testing::Test
{
protected:
    DocumentInspectorTest()
    {
        // Two months of 30 days give the month box exactly two entries and make day 30 of the
        // second month a valid scene date.
        core::Calendar calendar;
        calendar.setMonths({{QStringLiteral("Frost"), 30}, {QStringLiteral("Thaw"), 30}});
        workspace.project()->setCalendar(calendar);
        first = add(QStringLiteral("One"), QStringLiteral("Ana"));
        second = add(QStringLiteral("Two"), QStringLiteral("Bo"));
        inspector.setSession(&workspace);
    }

    core::ContentId add(const QString& title, const QString& pointOfView)
    {
        auto document = std::make_unique<core::Document>(core::ContentId::generate(),
                                                         core::DocumentKind::Prose, title);
        document->setPointOfView(pointOfView);
        document->setBody(QStringLiteral("three little words"));
        // The id is copied before the move, since the pointer is null once the project owns the
        // document.
        const core::ContentId id = document->id();
        workspace.project()->addObject(std::move(document));
        return id;
    }

    // Looks the document up afresh on each call, so checks see the project's state and not a
    // widget's. Callers dereference the result directly, so pass only ids returned by add.
    core::Document* doc(const core::ContentId& id)
    {
        return workspace.project()->findAs<core::Document>(id);
    }

    // Declared before the inspector so that it is destroyed after it: the inspector is given a
    // pointer to this workspace.
    app::Workspace workspace;
    desktop::DocumentInspector inspector;
    core::ContentId first;
    core::ContentId second;
};

TEST_F(DocumentInspectorTest, ShowsTheDocumentAndDisablesWithoutOne)
{
    EXPECT_FALSE(inspector.statusBox()->isEnabled());
    inspector.setCurrentDocument(first);
    EXPECT_TRUE(inspector.statusBox()->isEnabled());
    EXPECT_EQ(inspector.titleLabel()->text(), QStringLiteral("One"));
    EXPECT_EQ(inspector.kindLabel()->text(), QStringLiteral("prose"));
    // One entry more than the two names, Ana and Bo, that the fixture's documents use.
    EXPECT_EQ(inspector.pointOfViewBox()->count(), 3);
    EXPECT_EQ(inspector.pointOfViewBox()->currentText(), QStringLiteral("Ana"));
    EXPECT_EQ(inspector.monthBox()->count(), 2);
    EXPECT_EQ(inspector.wordsLabel()->text(), QStringLiteral("3 words"));
    EXPECT_FALSE(inspector.yearBox()->isEnabled());
    // Filling the widgets from a document must not count as an edit, so selecting one leaves the
    // undo stack empty.
    EXPECT_EQ(workspace.undoStack().count(), 0);

    // A body the editor committed is a whole HTML document; only its text is counted.
    doc(second)->setBody(QStringLiteral(
        "<!DOCTYPE HTML><html><head><style type=\"text/css\">p { margin: 0; }</style>"
        "</head><body><p>two words</p></body></html>"));
    inspector.setCurrentDocument(second);
    EXPECT_EQ(inspector.wordsLabel()->text(), QStringLiteral("2 words"));
}

TEST_F(DocumentInspectorTest, WordProgressFollowsTheTarget)
{
    inspector.setCurrentDocument(first);
    // A child of a window that was never shown reports isVisible() as false, so without this call
    // the later check for a visible bar could not pass.
    inspector.show();
    inspector.setWordCount(800, first);
    EXPECT_EQ(inspector.wordsLabel()->text(), QStringLiteral("800 words"));
    EXPECT_FALSE(inspector.progressBar()->isVisible());
    inspector.targetBox()->setValue(500);
    EXPECT_EQ(inspector.wordsLabel()->text(), QStringLiteral("800 / 500 words"));
    EXPECT_TRUE(inspector.progressBar()->isVisible());
    // The bar stops at the target: 800 words against 500 reads 500, while the label still shows
    // the real count.
    EXPECT_EQ(inspector.progressBar()->value(), 500);
    // Setting the value from code updates the display but does not emit editingFinished, so the
    // signal is sent by hand to store the target in the document.
    Q_EMIT inspector.targetBox()->editingFinished();
    EXPECT_EQ(doc(first)->wordCountTarget(), 500);
}

TEST_F(DocumentInspectorTest, EachFieldPushesOneCommandOnlyWhenChanged)
{
    inspector.setCurrentDocument(first);
    QSignalSpy changed(&inspector, &desktop::DocumentInspector::documentChanged);
    inspector.statusBox()->setEditText(QStringLiteral("Draft"));
    Q_EMIT inspector.statusBox()->lineEdit()->editingFinished();
    // Picking an entry and leaving the line edit both commit. The second signal finds the status
    // already stored as Draft, so the count stays at one.
    Q_EMIT inspector.statusBox()->activated(0);
    EXPECT_EQ(doc(first)->status(), QStringLiteral("Draft"));
    EXPECT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(changed.size(), 0);

    inspector.pointOfViewBox()->setEditText(QStringLiteral("Cy"));
    Q_EMIT inspector.pointOfViewBox()->lineEdit()->editingFinished();
    inspector.tensionBox()->setValue(7);
    Q_EMIT inspector.tensionBox()->editingFinished();
    Q_EMIT inspector.tensionBox()->editingFinished();
    EXPECT_EQ(doc(first)->pointOfView(), QStringLiteral("Cy"));
    EXPECT_EQ(doc(first)->tensionLevel(), 7);
    // One command each for status, point of view and tension; the repeated tension signal adds
    // nothing. Only the last two announce documentChanged, hence 2 below.
    EXPECT_EQ(workspace.undoStack().count(), 3);
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(DocumentInspectorTest, SceneDateIsSetAndClearedByTheCheckBox)
{
    inspector.setCurrentDocument(first);
    // The date fields are still disabled here, but code can set them, and ticking the box then
    // takes over what they hold.
    inspector.yearBox()->setValue(3);
    inspector.monthBox()->setCurrentIndex(1);
    inspector.dayBox()->setValue(30);
    inspector.dateBox()->setChecked(true);
    ASSERT_TRUE(doc(first)->sceneInstant().has_value());
    // The month box counts from 0 and the calendar date from 1, so index 1 becomes month 2.
    EXPECT_EQ(*doc(first)->sceneInstant(),
              workspace.project()->calendar().toMinute({3, 2, 30, 0, 0}));
    EXPECT_TRUE(inspector.yearBox()->isEnabled());
    inspector.dateBox()->setChecked(false);
    EXPECT_FALSE(doc(first)->sceneInstant().has_value());
    EXPECT_FALSE(inspector.dayBox()->isEnabled());
    EXPECT_EQ(workspace.undoStack().count(), 2);
}

TEST_F(DocumentInspectorTest, SwitchingDocumentsCommitsThePendingSynopsis)
{
    inspector.setCurrentDocument(first);
    inspector.synopsisEdit()->setPlainText(QStringLiteral("She leaves."));
    // Nothing signals that the synopsis edit is finished, so the switch itself must store the
    // text, and in the first document, not the one being opened.
    inspector.setCurrentDocument(second);
    EXPECT_EQ(doc(first)->synopsis(), QStringLiteral("She leaves."));
    EXPECT_TRUE(inspector.synopsisEdit()->toPlainText().isEmpty());

    inspector.synopsisEdit()->setPlainText(QStringLiteral("typed"));
    // Unlike a switch, a refresh reloads from the document and drops uncommitted text, so the
    // count stays at the one command from the switch.
    inspector.refresh();
    EXPECT_TRUE(inspector.synopsisEdit()->toPlainText().isEmpty());
    EXPECT_EQ(workspace.undoStack().count(), 1);
}

} // namespace
} // namespace ks::test
