// Undo and redo with the keyboard in a one-line input of a panel (or in the editor), in the
// real window: the input's own typing is taken back first, and once it has nothing to take
// back, Ctrl+Z and Edit ▸ Undo take back the project's last step (the task the input just
// added, or what the assistant changed on the question asked there); redo brings the steps
// back in the reverse order. The same for every input, by the keys and by the menu bar.

#include "windowscenario.h"

#include "app/ai/aisettings.h"
#include "app/ai/fakeaiserver.h"
#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/task.h"
#include "core/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/ai/aicontroller.h"
#include "desktop/mainwindow/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using ks::test::WindowScenario;

// How the writer asks for the step.
enum class Ask { Keys, Menu };

struct InputCase
{
    std::string name;
    QString dock;
    // Empty for the document editor.
    QString placeholder;
    // Return in the input adds a task with the typed title; otherwise the task is added
    // through the Tasks panel first and the writer then clicks into this input.
    bool addsTask;
    Ask ask;
};

void PrintTo(const InputCase& row, std::ostream* out)
{
    *out << row.name;
}

class InputUndo : public WindowScenario, public testing::WithParamInterface<InputCase>
{
protected:
    QWidget* input(const QString& dockName, const QString& placeholder)
    {
        if (placeholder.isEmpty()) {
            openDocument(u"Chapter One"_s);
            raiseDock(dockName);
            return &editor();
        }
        raiseDock(dockName);
        for (auto* line : dock(dockName)->findChildren<QLineEdit*>())
            if (line->isVisible() && line->placeholderText() == placeholder)
                return line;
        ADD_FAILURE() << "no input " << placeholder.toStdString();
        return nullptr;
    }

    int tasksTitled(const QString& title) const
    {
        int count = 0;
        for (const auto& [id, object] : project().objects())
            if (const auto* task = dynamic_cast<const ks::core::Task*>(object.get()))
                count += task->title().contains(title) ? 1 : 0;
        return count;
    }

    // Clicks into the input and adds a task through it with Return.
    void addTaskThrough(QWidget* line, const QString& title)
    {
        click(line);
        ASSERT_EQ(focusWidget(), line);
        type(title);
        pressEnter();
    }

    static QString textOf(const QWidget* widget)
    {
        if (const auto* line = qobject_cast<const QLineEdit*>(widget))
            return line->text();
        if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
            return rich->toPlainText();
        return {};
    }

    void step(bool undo, Ask ask)
    {
        const QString id = undo ? u"edit.undo"_s : u"edit.redo"_s;
        if (ask == Ask::Menu) {
            // A click on Edit in the menu bar, then one on the entry.
            QMenuBar* bar = window().menuBar();
            QAction* edit = nullptr;
            for (QAction* entry : bar->actions())
                if (entry->menu() && entry->menu()->actions().contains(window().action(id)))
                    edit = entry;
            ASSERT_NE(edit, nullptr) << "no menu of the menu bar holds " << id.toStdString();
            ks::test::chooseInNextMenu(window().action(id)->text());
            click(bar, bar->actionGeometry(edit).center());
            settle(50);
            // As the window system does once the menu is gone; on a loaded machine the
            // offscreen platform can leave the closed menu as the active window.
            const QWidget* active = QApplication::activeWindow();
            if (!active || !active->isVisible()) {
                window().activateWindow();
                QApplication::setActiveWindow(&window());
                settle();
            }
            return;
        }
        // The keys the window binds to the action, typed where the keyboard is.
        const QKeySequence keys = window().action(id)->shortcut();
        ASSERT_FALSE(keys.isEmpty());
        QTest::keySequence(focusWidget(), keys);
        settle();
    }
};

TEST_P(InputUndo, TakesBackTheInputFirstThenTheProject)
{
    const InputCase& row = GetParam();
    const QString title = u"Check the tide tables"_s;
    QWidget* line = nullptr;
    if (row.addsTask) {
        line = input(row.dock, row.placeholder);
        ASSERT_NE(line, nullptr);
        addTaskThrough(line, title);
    } else {
        QWidget* tasks = input(u"Tasks"_s, u"New task…"_s);
        ASSERT_NE(tasks, nullptr);
        addTaskThrough(tasks, title);
        line = input(row.dock, row.placeholder);
        ASSERT_NE(line, nullptr);
        click(line);
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(tasksTitled(title), 1);
    ASSERT_EQ(focusWidget(), line);
    const QString before = textOf(line);

    // Typed but not sent: the input's own typing goes first, the task stays.
    type(u"draft"_s);
    ASSERT_NE(textOf(line), before);
    step(true, row.ask);
    EXPECT_EQ(textOf(line), before);
    EXPECT_EQ(tasksTitled(title), 1);

    // Nothing left to take back in the input: the project's last step goes.
    step(true, row.ask);
    EXPECT_EQ(tasksTitled(title), 0) << "the task just added stays";
    EXPECT_EQ(focusWidget(), line);
    step(false, row.ask);
    EXPECT_EQ(tasksTitled(title), 1) << "redo does not bring the task back";
    EXPECT_EQ(focusWidget(), line);
    EXPECT_EQ(unexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    OneLineInputs, InputUndo,
    testing::Values(
        InputCase{"NewTaskKeys", u"Tasks"_s, u"New task…"_s, true, Ask::Keys},
        InputCase{"NewTaskMenu", u"Tasks"_s, u"New task…"_s, true, Ask::Menu},
        InputCase{"AddCardKeys", u"Board"_s, u"Add card…"_s, true, Ask::Keys},
        InputCase{"AddCardMenu", u"Board"_s, u"Add card…"_s, true, Ask::Menu},
        InputCase{"NewSubmissionKeys", u"Submissions"_s,
                  u"New submission (agent / publisher / contest)…"_s, true, Ask::Keys},
        InputCase{"NewSubmissionMenu", u"Submissions"_s,
                  u"New submission (agent / publisher / contest)…"_s, true, Ask::Menu},
        InputCase{"AskTheAiKeys", u"AI Chat"_s, u"Ask the AI…"_s, false, Ask::Keys},
        InputCase{"AskTheAiMenu", u"AI Chat"_s, u"Ask the AI…"_s, false, Ask::Menu},
        InputCase{"EditorKeys", u"Editor"_s, {}, false, Ask::Keys}),
    [](const testing::TestParamInfo<InputCase>& info) { return info.param.name; });

// The question asked in "Ask the AI…" with the assistant allowed to act: its change is the
// project's last step, and the input, sent and empty, has nothing of its own to take back.
class AssistantUndo : public InputUndo
{
protected:
    bool hasEntity(const QString& name) const
    {
        for (const auto& [id, object] : project().objects())
            if (const auto* entity = dynamic_cast<const ks::core::Entity*>(object.get()))
                if (entity->name() == name)
                    return true;
        return false;
    }

    bool waitForTheAssistant()
    {
        QElapsedTimer waited;
        waited.start();
        while (window().ai().isAssistantBusy() || window().ai().pendingRequests() > 0) {
            if (waited.elapsed() > 30000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        settle(50);
        return true;
    }
};

TEST_P(AssistantUndo, TakesBackWhatTheAssistantChanged)
{
    const Ask ask = GetParam().ask;
    ks::test::FakeAiServer server;
    ks::app::AiSettings ai;
    ai.endpoint = server.url(u"/v1/chat/completions"_s);
    ai.model = u"test-model"_s;
    ks::app::saveAiSettings(settings(), ai);
    server.enqueue(ks::test::CannedReply::json(ks::test::toolCallReply(
        {{u"c1"_s, u"create_category"_s, uR"({"name":"Beasts"})"_s},
         {u"c2"_s, u"create_entity"_s, uR"({"name":"Wyrm","category":"Beasts"})"_s}})));
    server.enqueue(ks::test::CannedReply::json(ks::test::chatReply(u"Added a beast."_s)));

    QWidget* line = input(u"AI Chat"_s, u"Ask the AI…"_s);
    ASSERT_NE(line, nullptr);
    auto* act = docked<QCheckBox>(u"AI Chat"_s);
    ASSERT_NE(act, nullptr);
    if (!act->isChecked())
        click(act);
    ASSERT_TRUE(act->isChecked());
    click(line);
    ASSERT_EQ(focusWidget(), line);
    type(u"Add a beast"_s);
    pressEnter();
    ASSERT_TRUE(waitForTheAssistant());
    ASSERT_TRUE(hasEntity(u"Wyrm"_s)) << "the assistant did not act";
    ASSERT_EQ(textOf(line), QString());
    if (focusWidget() != line)
        click(line);
    ASSERT_EQ(focusWidget(), line);

    step(true, ask);
    EXPECT_FALSE(hasEntity(u"Wyrm"_s)) << "the assistant's change stays";
    EXPECT_EQ(focusWidget(), line);
    step(false, ask);
    EXPECT_TRUE(hasEntity(u"Wyrm"_s)) << "redo does not bring the change back";
    EXPECT_EQ(focusWidget(), line);
    EXPECT_EQ(unexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    AskTheAi, AssistantUndo,
    testing::Values(InputCase{"Keys", u"AI Chat"_s, u"Ask the AI…"_s, false, Ask::Keys},
                    InputCase{"Menu", u"AI Chat"_s, u"Ask the AI…"_s, false, Ask::Menu}),
    [](const testing::TestParamInfo<InputCase>& info) { return info.param.name; });

} // namespace
