// What one run of the program leaves in the platform settings store for the next: each test
// runs a window over the real store, destroys it as quitting does, and starts a second window
// over the same file.

#include "desktop/mainwindow/mainwindow.h"

#include "desktop/frame/settingsdialog.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include "app/frame/qsettingsstore.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "support/qtprinters.h"
#include "support/settingsfile.h"
#include "support/tempproject.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDockWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using ks::desktop::MainWindow;

const QString reopenText = u"Reopen the last project when Kestrine starts"_s;
const QString updatesText = u"Check for updates automatically (at most once a day)"_s;

class RestartTest : public testing::Test
{
protected:
    // A window over the platform store, as the program starts it; questions the test did not
    // expect fail it instead of waiting on a dialog.
    std::unique_ptr<MainWindow> startWindow()
    {
        auto window = std::make_unique<MainWindow>();
        auto& prompts = window->prompts();
        prompts.warning = [](const QString& title, const QString& text) {
            ADD_FAILURE() << "warning: " << title.toStdString() << ": " << text.toStdString();
        };
        prompts.information = [](const QString&, const QString&) {};
        prompts.question = [](const QString&, const QString&) { return false; };
        prompts.unsavedChanges = [](const QString&, const QString&) {
            ADD_FAILURE() << "unexpected unsaved-changes question";
            return ks::desktop::UnsavedChoice::Cancel;
        };
        prompts.runDialog = [this](QDialog& dialog) {
            if (answerDialog_)
                answerDialog_(dialog);
            return int(QDialog::Accepted);
        };
        return window;
    }

    // Quitting: the window is closed and destroyed; the next run reads the file afresh.
    static void quit(std::unique_ptr<MainWindow>& window)
    {
        QCloseEvent close;
        QCoreApplication::sendEvent(window.get(), &close);
        ASSERT_TRUE(close.isAccepted());
        window.reset();
        ASSERT_TRUE(ks::test::rereadSettingsFileAsANewRun());
    }

    QString makeProject()
    {
        ks::app::Workspace workspace;
        workspace.project()->addObject(std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Draft"_s));
        const QString folder = dir_.filePath(u"Novel"_s);
        EXPECT_EQ(workspace.saveAsFolder(folder), std::nullopt);
        return folder;
    }

    // The preferences, shown, and each named box clicked with the mouse.
    void clickInPreferences(MainWindow& window, const QStringList& boxes)
    {
        answerDialog_ = [&boxes](QDialog& dialog) {
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            for (const QString& text : boxes) {
                QCheckBox* found = nullptr;
                for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                    if (box->text() == text)
                        found = box;
                ASSERT_NE(found, nullptr) << text.toStdString();
                found->window()->activateWindow();
                QTest::mouseClick(found, Qt::LeftButton, {}, QPoint(8, found->height() / 2));
            }
            dialog.hide();
        };
        window.action(u"edit.preferences"_s)->trigger();
        answerDialog_ = nullptr;
    }

    // Whether each named box of the preferences is ticked.
    std::vector<bool> ticksInPreferences(MainWindow& window, const QStringList& boxes)
    {
        std::vector<bool> ticks;
        answerDialog_ = [&](QDialog& dialog) {
            for (const QString& text : boxes)
                for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                    if (box->text() == text)
                        ticks.push_back(box->isChecked());
        };
        window.action(u"edit.preferences"_s)->trigger();
        answerDialog_ = nullptr;
        return ticks;
    }

    ks::test::TempDir dir_;
    std::function<void(QDialog&)> answerDialog_;
};

TEST_F(RestartTest, UntickedGeneralPreferencesHoldInTheNextRun)
{
    const QString folder = makeProject();
    auto first = startWindow();
    ASSERT_TRUE(first->lifecycle().openProjectAt(folder));
    EXPECT_EQ(ticksInPreferences(*first, {reopenText, updatesText}),
              (std::vector<bool>{true, true}));
    clickInPreferences(*first, {reopenText, updatesText});
    EXPECT_EQ(ticksInPreferences(*first, {reopenText, updatesText}),
              (std::vector<bool>{false, false}));
    quit(first);

    auto second = startWindow();
    EXPECT_EQ(ticksInPreferences(*second, {reopenText, updatesText}),
              (std::vector<bool>{false, false}));
    second->reopenLastProject();
    second->lifecycle().waitForOpening();
    EXPECT_FALSE(second->workspace().hasSaveLocation()) << "the last project was reopened";
    second->maybeCheckForUpdates();
    EXPECT_FALSE(ks::app::QSettingsStore().contains(u"general/lastUpdateCheck"))
        << "an automatic update check was scheduled";
    quit(second);

    // Ticked again, both hold as well.
    auto third = startWindow();
    clickInPreferences(*third, {reopenText, updatesText});
    quit(third);
    auto fourth = startWindow();
    EXPECT_EQ(ticksInPreferences(*fourth, {reopenText, updatesText}),
              (std::vector<bool>{true, true}));
    fourth->reopenLastProject();
    fourth->lifecycle().waitForOpening();
    EXPECT_TRUE(fourth->workspace().hasSaveLocation()) << "the last project did not reopen";
    quit(fourth);
}

// Screenshot mode grabs the window as it comes up, perhaps off screen and at another size;
// the layout the writer left behind must be there for the next ordinary run.
TEST_F(RestartTest, AScreenshotRunLeavesTheSavedLayoutAlone)
{
    auto first = startWindow();
    first->resize(1000, 700);
    first->dockManager().findDock(u"Codex"_s)->close();
    quit(first);
    const auto geometry = ks::app::QSettingsStore().value(u"window/geometry");
    const auto docks = ks::app::QSettingsStore().value(u"window/dockState");
    ASSERT_TRUE(geometry && docks);

    auto capture = startWindow();
    capture->enterScreenshotMode();
    capture->resize(640, 480);
    capture->dockManager().findDock(u"Timeline"_s)->close();
    quit(capture);
    EXPECT_EQ(ks::app::QSettingsStore().value(u"window/geometry"), geometry);
    EXPECT_EQ(ks::app::QSettingsStore().value(u"window/dockState"), docks);

    auto next = startWindow();
    EXPECT_EQ(next->size(), QSize(1000, 700));
    EXPECT_TRUE(next->dockManager().findDock(u"Codex"_s)->isHidden());
    EXPECT_FALSE(next->dockManager().findDock(u"Timeline"_s)->isHidden());
    quit(next);
}

} // namespace
