// A seeded random walk over the real window on the sample project: registered actions (their
// questions and dialogs answered at random by the prompts stub), clicks and keys into the
// visible docks and typing into the editor, with a save every few steps. After each save the
// model equals what a fresh load of the saved file gives and the editor shows what its
// document stores.
//
// The suite runs one short walk with a fixed seed. Longer walks with other seeds are run by
// hand (also in the sanitizer build):
//   KS_RANDOM_WALK_SEED=7 KS_RANDOM_WALK_STEPS=2000 ks_desktop_mainwindow_tests
//     --gtest_filter='RandomWalk.*'

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/dockmanager.h"
#include "support/qtprinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Actions the walk never triggers, each with its reason.
const std::map<QString, const char*> kExcludedActions{
    {u"help.checkForUpdates"_s, "asks the update server over the network"},
    {u"read.aloud"_s, "hands text to the platform's speech engine, which has no audio here"},
    {u"read.stop"_s, "belongs to read.aloud"},
    {u"help.aboutQt"_s, "Qt's own About box is modal and bypasses the prompts"},
    {u"window.distractionFree"_s,
     "turns the window full screen, which changes the size every later click aims at"},
    {u"help.tour"_s, "the guided tour puts an overlay over the window and steps on its own"},
};

// A variable that is set but does not begin with a number gives 0 here, since strtoul reports no
// error, and the walk then runs with seed 0. walk() prints the seed in its closing line, so a run
// can be repeated.
std::uint32_t walkSeed()
{
    if (const char* seed = std::getenv("KS_RANDOM_WALK_SEED"))
        return std::uint32_t(std::strtoul(seed, nullptr, 10));
    return 20261215u;
}

// Text that is not a number counts as 0 steps. The loop in walk() is then skipped, but its closing
// saveAndCheck still runs.
int walkSteps()
{
    if (const char* steps = std::getenv("KS_RANDOM_WALK_STEPS"))
        return std::atoi(steps);
    return 60;
}

class RandomWalk : public ks::test::WindowScenario
{
protected:
    // The list must not be empty, since the size is the divisor; callers return early on empty
    // lists or pass fixed ones. The result refers into the list, so the list has to outlive it, as
    // ids does in triggerAction.
    template <typename T>
    const T& pick(const std::vector<T>& items)
    {
        // The remainder of the raw generator output is used because the standard fixes the numbers
        // of mt19937 but not those of its distributions.
        return items[random_() % items.size()];
    }
    // Gives a value from 0 to bound - 1, so below(100) is at most 99. A bound of 0 or less gives 0
    // without drawing, which leaves the sequence where it was.
    int below(int bound) { return bound <= 0 ? 0 : int(random_() % unsigned(bound)); }

    // Built anew for each step rather than kept, so it follows whatever is registered at that
    // moment. Disabled actions stay in the list; triggerAction deals with them.
    std::vector<QString> walkableActions() const
    {
        std::vector<QString> ids;
        for (const QString& id : window().actions().ids()) {
            if (kExcludedActions.contains(id))
                continue;
            QAction* action = window().action(id);
            // Submenus open as pop-ups: their entries are registered actions of their own.
            if (!action || action->menu() || action->isSeparator())
                continue;
            ids.push_back(id);
        }
        return ids;
    }

    std::vector<QDockWidget*> visibleDocks() const
    {
        std::vector<QDockWidget*> docks;
        // isVisible() stays true for a widget that is wholly covered or clipped, so the visible
        // region is checked as well.
        for (QDockWidget* dock : window().findChildren<QDockWidget*>())
            if (dock->isVisible() && !dock->visibleRegion().isEmpty())
                docks.push_back(dock);
        return docks;
    }

    void triggerAction()
    {
        const std::vector<QString> ids = walkableActions();
        const QString& id = pick(ids);
        QAction* action = window().action(id);
        // A disabled action uses up the step: nothing is logged and no other action is drawn in
        // its place.
        if (!action->isEnabled())
            return;
        log(u"action "_s + id);
        action->trigger();
    }

    void clickSomewhere()
    {
        const std::vector<QDockWidget*> docks = visibleDocks();
        if (docks.empty())
            return;
        QDockWidget* dock = pick(docks);
        std::vector<QWidget*> targets;
        for (QWidget* widget : dock->findChildren<QWidget*>()) {
            // findChildren also reaches windows parented to something in the dock, such as
            // pop-ups; these are skipped because they lie outside the dock's own surface.
            if (!widget->isVisible() || widget->visibleRegion().isEmpty()
                || widget->isWindow())
                continue;
            targets.push_back(widget);
        }
        if (targets.empty())
            return;
        QWidget* target = pick(targets);
        const QRect area = target->visibleRegion().boundingRect();
        // The point lies in the target's own coordinates and within its visible part. With left 10
        // and width 5, x runs from 10 to 14.
        const QPoint at(area.left() + below(area.width()), area.top() + below(area.height()));
        // Logged before the click, because the click may delete the target and its class name
        // could no longer be read.
        log(u"click "_s + dock->objectName() + u" "_s
            + QString::fromLatin1(target->metaObject()->className()));
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

    void pressSomeKey()
    {
        static const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys{
            {Qt::Key_Tab, Qt::NoModifier},       {Qt::Key_Tab, Qt::ShiftModifier},
            {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Escape, Qt::NoModifier},
            {Qt::Key_Down, Qt::NoModifier},      {Qt::Key_Up, Qt::NoModifier},
            {Qt::Key_Space, Qt::NoModifier},     {Qt::Key_Backspace, Qt::NoModifier},
            {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Y, Qt::ControlModifier},
            {Qt::Key_A, Qt::NoModifier},         {Qt::Key_Home, Qt::NoModifier},
            {Qt::Key_Delete, Qt::NoModifier},    {Qt::Key_F2, Qt::NoModifier},
        };
        const auto& [key, modifiers] = pick(keys);
        // Keys go wherever earlier steps left the focus, and to the window itself when no widget
        // has it.
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = &window();
        log(u"key "_s + QString::number(key, 16) + u" into "_s
            + QString::fromLatin1(target->metaObject()->className()));
        QTest::keyClick(target, key, modifiers);
    }

    void typeWords()
    {
        ks::desktop::DocumentEditor& shown = editor();
        // A writer brings the editor to the front first.
        if (QDockWidget* dock = window().dockManager().findDock(u"Editor"_s)) {
            dock->show();
            dock->raise();
            // The event loop has to turn before the visibility test below, so that showing and
            // raising have taken effect.
            settle();
        }
        if (!shown.isVisible() || !shown.isEnabled() || shown.isReadOnly())
            return;
        static const std::vector<QString> words{u" the river"_s, u" lantern"_s, u" Aria"_s,
                                                u" [^"_s, u" ![[Wren"_s, u" Cori"_s};
        log(u"type"_s);
        // The click puts the cursor at a random place in the text, so the words land in the middle
        // of existing content as well as at its end.
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, {},
                          QPoint(below(shown.viewport()->width()),
                                 below(shown.viewport()->height())));
        QTest::keyClicks(&shown, pick(words));
    }

    void raiseSomeDock()
    {
        // Hidden docks are included, unlike in visibleDocks(), so a dock closed earlier can come
        // back; hence show() before raise().
        const auto docks = window().findChildren<QDockWidget*>();
        if (docks.isEmpty())
            return;
        QDockWidget* dock = docks.at(below(int(docks.size())));
        log(u"raise "_s + dock->objectName());
        dock->show();
        dock->raise();
    }

    // Closes stray windows, saves through the action, then compares editor, model and file. It
    // returns without counting a save when the workspace no longer holds the sample's project
    // file.
    void saveAndCheck(int step)
    {
        // Whatever the walk left open goes first, as a writer would close it.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &window() && top->isVisible() && !qobject_cast<QMenu*>(top))
                top->close();
        settle();
        if (!window().workspace().hasProjectFile()
            || window().workspace().projectFilePath() != QFileInfo(projectFile()).absoluteFilePath())
            return; // the walk opened something else; nothing of ours to compare
        log(u"save"_s);
        window().action(u"file.save"_s)->trigger();
        settleOpening();
        settle();
        // Counted before the checks, so a save that leaves the workspace modified is included in
        // the total.
        ++saves_;
        const QString where = u"after step "_s + QString::number(step) + u" (seed "_s
                              + QString::number(seed_) + u")\n"_s + trail_.join(u'\n');
        // Comparing with the disk would only repeat this failure in a less clear form, so the
        // round ends here.
        if (window().workspace().isModified()) {
            ADD_FAILURE() << "still modified after saving " << where.toStdString();
            return;
        }
        expectEditorShowsModel(where);
        expectModelMatchesDisk(where);
    }

    void log(const QString& what)
    {
        // Prints each step as it comes, so the whole walk can be read and not just the tail kept
        // in trail_.
        if (std::getenv("KS_RANDOM_WALK_VERBOSE"))
            std::printf("%s\n", qPrintable(what));
        trail_ << what;
        // The last steps are enough to find a fault again with the same seed.
        if (trail_.size() > 30)
            trail_.removeFirst();
    }

    void walk(std::uint32_t seed, int steps)
    {
        seed_ = seed;
        random_.seed(seed);
        // The prompts draw from the same generator as the steps, so the seed settles their answers
        // too, and each answer shifts every later draw.
        answerAtRandom(&random_);
        openDocument(u"Chapter One"_s);
        // Stops at the first failure, so that the trail in its message still ends with the steps
        // that led to it.
        for (int step = 1; step <= steps && !HasFailure(); ++step) {
            // The bounds are cumulative: 35 in 100 steps are actions, 25 clicks, 18 keys, 15
            // typing and 7 raised docks. A roll of 60, for example, is a key press.
            const int roll = below(100);
            if (roll < 35)
                triggerAction();
            else if (roll < 60)
                clickSomewhere();
            else if (roll < 78)
                pressSomeKey();
            else if (roll < 93)
                typeWords();
            else
                raiseSomeDock();
            settle();
            if (step % 15 == 0)
                saveAndCheck(step);
        }
        // Covers the steps since the last multiple of 15: with 50 steps, those from 46 on. It also
        // runs when a failure ended the loop early.
        saveAndCheck(steps);
        // Withdraws the pointer to random_, which belongs to this fixture, before the fixture is
        // destroyed.
        answerAtRandom(nullptr);
        std::printf("random walk: seed %u, %d steps, %d saves checked, %d stray questions "
                    "or windows cancelled\n",
                    seed, steps, saves_, unexpectedCount());
    }

    std::mt19937 random_;
    std::uint32_t seed_ = 0;
    int saves_ = 0;
    QStringList trail_;
};

TEST_F(RandomWalk, ModelMatchesTheSavedFileAfterEverySave)
{
    walk(walkSeed(), walkSteps());
    // Guards against a walk that passes without having compared anything, since saveAndCheck can
    // return before it saves.
    EXPECT_GT(saves_, 0);
}

} // namespace
