// The scenario fixture itself: the sample project opens in the shown window as the welcome
// opens it, a writer's typing reaches the model and the file, and a dialog that bypasses the
// prompts fails the test instead of blocking it.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/panels.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

using namespace Qt::StringLiterals;

namespace {

using WindowScenarioTest = ks::test::WindowScenario;

TEST_F(WindowScenarioTest, ShowsTheSampleProjectInItsDocks)
{
    EXPECT_EQ(window().size(), QSize(1280, 800));
    for (const QString& name : {u"Documents"_s, u"Codex"_s, u"Editor"_s, u"Inspector"_s}) {
        QDockWidget* found = raiseDock(name);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->isVisible()) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(projectFile()));
    EXPECT_FALSE(window().workspace().isModified());
}

TEST_F(WindowScenarioTest, TypingReachesTheModelAndTheFileOnSave)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" The lamps went out."_s);
    EXPECT_TRUE(window().workspace().isModified());
    save();
    EXPECT_TRUE(documentTitled(u"Chapter One"_s)->body().contains(u"The lamps went out."_s));
    expectAgreement(u"typed and saved"_s);
}

// The check is no formality: an edit the file does not hold yet, or an editor showing other
// text than its document stores, fails it.
TEST_F(WindowScenarioTest, AgreementCheckSeesWhatIsNotSavedOrNotShown)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Not saved yet."_s);
    window().panels().commitOpenEditors();
    EXPECT_NONFATAL_FAILURE(expectModelMatchesDisk(u"unsaved"_s),
                            "differs between the model and the disk");
    save();
    documentTitled(u"Chapter One"_s)->setBody(u"Changed behind the editor."_s);
    EXPECT_NONFATAL_FAILURE(expectEditorShowsModel(u"behind"_s),
                            "the editor does not show what \"Chapter One\" stores");
}

TEST_F(WindowScenarioTest, AStrayModalDialogFailsInsteadOfBlocking)
{
    EXPECT_NONFATAL_FAILURE(
        {
            QMessageBox box(QMessageBox::Question, u"Stray"_s, u"Nobody answers this."_s,
                            QMessageBox::Yes | QMessageBox::No, &window());
            box.exec();
        },
        "unexpected modal window QMessageBox");
}

TEST_F(WindowScenarioTest, AnUnexpectedQuestionFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(window().prompts().question(u"Delete"_s, u"Delete it?"_s),
                            "unexpected question Delete");
    answerQuestions(true);
    EXPECT_TRUE(window().prompts().question(u"Delete"_s, u"Delete it?"_s));
}

} // namespace
