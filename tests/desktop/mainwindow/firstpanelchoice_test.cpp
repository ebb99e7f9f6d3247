// A panel chosen from the Windows menu for the first time in a session, as every later time:
// the Outline takes the keyboard at the document the editor shows and leaves the editor on it,
// and the Goals panel takes the digits typed into its first box.

#include "windowscenario.h"

#include "app/world/documenttreemodel.h"
#include "core/planning.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/panels.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QTreeView>

#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

class FirstPanelChoice : public ks::test::WindowScenario
{
};

TEST_F(FirstPanelChoice, TheOutlineLeavesTheEditorOnTheDocumentItShows)
{
    const ks::desktop::Panels& panels = window().panels();
    const ks::core::ContentId chapterOne = documentTitled(u"Chapter One"_s)->id();
    for (const char* time : {"the first time", "the second time"}) {
        SCOPED_TRACE(time);
        // The writer is in Chapter One, chosen in the Documents tree; the Outline lies behind
        // another tab.
        openDocument(u"Chapter Two"_s);
        openDocument(u"Chapter One"_s);
        raiseDock(u"Style"_s);
        trigger(u"window.panel.Outline"_s);
        EXPECT_EQ(editor().currentId(), chapterOne);
        EXPECT_EQ(focusWidget(), panels.outlineView);
        // The keyboard starts where the writer is the first time, where they left the
        // outline the second: down from there the outline shows the document it moves to.
        if (std::string_view(time) == "the first time") {
            EXPECT_EQ(panels.documentModel->documentIdAt(panels.outlineView->currentIndex()),
                      chapterOne);
        }
        pressKey(Qt::Key_Down);
        const ks::core::ContentId below =
            panels.documentModel->documentIdAt(panels.outlineView->currentIndex());
        EXPECT_FALSE(below.isNull());
        EXPECT_EQ(editor().currentId(), below);
    }
}

TEST_F(FirstPanelChoice, GoalsTakeTheDigitsTypedIntoTheirFirstBox)
{
    ASSERT_EQ(project().writingGoal().dailyWordTarget(), 800) << "the sample's daily goal";
    for (const auto& [time, typed, stored] :
         {std::tuple{"the first time", u"750"_s, 750},
          std::tuple{"the second time", u"1250"_s, 1250}}) {
        SCOPED_TRACE(time);
        openDocument(u"Chapter One"_s);
        raiseDock(u"Style"_s);
        trigger(u"window.panel.Goals"_s);
        auto* box = qobject_cast<QAbstractSpinBox*>(focusWidget());
        ASSERT_NE(box, nullptr) << "the Goals panel has not the keyboard";
        type(typed);
        pressTab();
        EXPECT_EQ(project().writingGoal().dailyWordTarget(), stored) << box->text().toStdString();
    }
}

} // namespace
