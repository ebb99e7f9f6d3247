/*
 * Exercises the undo stack: pushing, undoing and redoing, macros, the saved-state marker, change
 * notifications, the record of touched objects, and the dropping of steps after an outside change.
 * A final test refills an object stored in a project. JournalCommand writes down its applies and
 * reverts, so tests can compare their order, while TouchingCommand does no work and only reports
 * what it touches. Pushing applies a command at once and hands it to the stack, which later
 * reverts or reapplies that same command.
 */
#include "core/document.h"
#include "core/entity.h"
#include "core/documentcommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ks::core {
namespace {

// Records its applies and reverts into a shared journal.
class JournalCommand : public Command
{
public:
    // The journal is borrowed, and must stay alive for as long as the command can still be applied
    // or reverted.
    JournalCommand(std::vector<std::string>* journal, std::string name)
        : journal_(journal), name_(std::move(name))
    {
    }
    // Entries go at the end, so the journal lists calls in the order in which they happened,
    // across the commands that share it.
    void apply() override { journal_->push_back("apply " + name_); }
    void revert() override { journal_->push_back("revert " + name_); }
    QString description() const override { return QString::fromStdString(name_); }

private:
    std::vector<std::string>* journal_;
    std::string name_;
};

// Members are destroyed in reverse order, so the stack and the commands in it go before the
// journal they point to. The test framework builds a new fixture for each test, which therefore
// starts with an empty journal and no history.
class UndoStackTest : public testing::Test
{
protected:
    std::unique_ptr<Command> command(const char* name)
    {
        return std::make_unique<JournalCommand>(&journal, name);
    }

    std::vector<std::string> journal;
    UndoStack stack;
};

TEST_F(UndoStackTest, NullPushChangesNothing)
{
    stack.push(command("A"));
    // Leaves A waiting to be redone. A null push treated as a real step would clear that redo
    // list, and the check on canRedo would fail.
    stack.undo();
    stack.push(nullptr);
    EXPECT_TRUE(stack.canRedo());
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(UndoStackTest, PushAppliesAndUndoRedoMoveOneStep)
{
    stack.push(command("A"));
    stack.push(command("B"));
    EXPECT_EQ(stack.undoText(), "B");
    stack.undo();
    EXPECT_EQ(stack.redoText(), "B");
    stack.redo();
    // Redo goes through apply again, which is why B is applied twice with one revert between.
    EXPECT_EQ(journal, (std::vector<std::string>{"apply A", "apply B", "revert B", "apply B"}));
    EXPECT_EQ(stack.count(), 2);
    EXPECT_FALSE(stack.canRedo());
}

// The saved-state marker after the sequences where undo bugs hide. Each step is one of
// push, undo, redo, save; after each step the modified state must match.
TEST_F(UndoStackTest, CleanIndexScenarios)
{
    struct Step
    {
        char action; // p push, u undo, r redo, s save
        // The state expected once the action has run.
        bool modified;
    };
    struct Scenario
    {
        const char* name;
        std::vector<Step> steps;
    };
    // In the last scenario two steps are saved, one is undone and a new one pushed, so the length
    // is 2 again although the contents differ. Comparing lengths alone would call that state
    // clean. In the first, the push after two undos discards the saved third step, so even undoing
    // down to 0 stays modified until the save there sets a new marker.
    const std::vector<Scenario> scenarios = {
        {"save at 3, undo twice, push: never clean again until saved",
         {{'p', true}, {'p', true}, {'p', true}, {'s', false}, {'u', true}, {'u', true},
          {'p', true}, {'u', true}, {'u', true}, {'s', false}, {'p', true}}},
        {"save at 3, undo twice, redo twice: clean",
         {{'p', true}, {'p', true}, {'p', true}, {'s', false}, {'u', true}, {'u', true},
          {'r', true}, {'r', false}}},
        {"fresh project: push, undo is clean",
         {{'p', true}, {'u', false}, {'p', true}, {'u', false}}},
        {"save at 1, undo, push: saved state destroyed",
         {{'p', true}, {'s', false}, {'u', true}, {'p', true}, {'u', true}}},
        {"save at 2, undo once, push at length 1: the saved length 2 is gone",
         {{'p', true}, {'p', true}, {'s', false}, {'u', true}, {'p', true}, {'u', true}}},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Each scenario gets its own stack, so no marker or history carries over from the one
        // before.
        UndoStack s;
        int i = 0;
        for (const auto& step : scenario.steps) {
            switch (step.action) {
            case 'p': s.push(command("X")); break;
            case 'u': s.undo(); break;
            case 'r': s.redo(); break;
            case 's': s.setClean(); break;
            }
            // Checked after each single step, so a wrong state in the middle of a sequence is not
            // hidden by a right one at its end. The reported index counts from 0.
            EXPECT_EQ(s.isModified(), step.modified) << "after step " << i;
            ++i;
        }
    }
}

TEST_F(UndoStackTest, NestedMacrosMakeOneStepWithTheOuterLabel)
{
    stack.beginMacro("A");
    stack.beginMacro("B");
    stack.push(command("X"));
    // Closes the inner level only, so the stack is still in a macro until the second endMacro.
    stack.endMacro();
    EXPECT_TRUE(stack.isInMacro());
    EXPECT_FALSE(stack.isModified()) << "a macro's children count only once it is closed";
    stack.undo();
    stack.redo();
    EXPECT_EQ(journal, std::vector<std::string>{"apply X"}) << "undo and redo inert in a macro";
    stack.endMacro();
    EXPECT_FALSE(stack.isInMacro());
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), "A");
    EXPECT_TRUE(stack.isModified());
    // A single undo takes back the child pushed two levels deep, since both macros ended up in one
    // step.
    stack.undo();
    EXPECT_EQ(journal.back(), "revert X");
}

TEST_F(UndoStackTest, EmptyMacroLeavesNoStepAndKeepsRedo)
{
    stack.push(command("A"));
    stack.undo();
    // Opening a macro must not clear the redo list by itself, as it may close without having
    // changed anything.
    stack.beginMacro("M");
    stack.endMacro();
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(stack.canRedo());
    EXPECT_FALSE(stack.isModified());
    stack.endMacro(); // no macro open: nothing happens
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(UndoStackTest, PushInsideMacroClearsRedoAtOnce)
{
    stack.push(command("A"));
    stack.undo();
    stack.beginMacro("M");
    stack.push(command("B"));
    // The child was applied at once, so the undone A no longer fits the current state and cannot
    // wait for the macro to close before it goes.
    EXPECT_FALSE(stack.canRedo());
    stack.endMacro();
}

TEST_F(UndoStackTest, CompositeAppliesInOrderAndRevertsInReverse)
{
    std::vector<std::unique_ptr<Command>> children;
    children.push_back(command("A"));
    children.push_back(command("B"));
    children.push_back(command("C"));
    auto composite = std::make_unique<CompositeCommand>("All", std::move(children));
    // A null child is ignored, so the size below stays 3.
    composite->add(nullptr);
    EXPECT_EQ(composite->size(), 3u);
    stack.push(std::move(composite));
    stack.undo();
    // Reverting backwards lets each child find the state it left behind, before the children ahead
    // of it are taken back.
    EXPECT_EQ(journal, (std::vector<std::string>{"apply A", "apply B", "apply C", "revert C",
                                                 "revert B", "revert A"}));
}

TEST_F(UndoStackTest, ResetDropsHistoryAndDiscardedMacroStaysApplied)
{
    stack.push(command("A"));
    stack.beginMacro("M");
    stack.push(command("B"));
    // Called with the macro still open. The journal shows no revert of A or B: their effects stay,
    // while the stack forgets them and takes the present state as unmodified.
    stack.reset();
    EXPECT_FALSE(stack.isInMacro());
    EXPECT_FALSE(stack.isModified());
    EXPECT_FALSE(stack.canUndo());
    EXPECT_EQ(journal, (std::vector<std::string>{"apply A", "apply B"}));
}

TEST_F(UndoStackTest, TheObserverHearsEveryChangeOfTheSteps)
{
    int heard = 0;
    stack.setChangeObserver([&heard] { ++heard; });
    struct Step
    {
        const char* name;
        std::function<void()> run;
        int heard; // notifications after the step, counted from the start
    };
    // The totals run on from row to row, and each row starts from the stack the previous one left.
    // In the double undo only the first finds a step, so the total goes from 3 to 4 and not to 5.
    // The row after it leaves its outer macro open for the next row to close.
    const std::vector<Step> steps{
        {"a push", [this] { stack.push(command("A")); }, 1},
        {"a null push", [this] { stack.push(nullptr); }, 1},
        {"undo", [this] { stack.undo(); }, 2},
        {"redo", [this] { stack.redo(); }, 3},
        {"only an undo that takes a step",
         [this] {
             stack.undo();
             stack.undo();
         },
         4},
        {"pushes inside a macro wait for its close",
         [this] {
             stack.beginMacro(QStringLiteral("M"));
             stack.push(command("B"));
             stack.beginMacro(QStringLiteral("inner"));
             stack.push(command("C"));
             stack.endMacro();
         },
         4},
        {"the outer close is one change", [this] { stack.endMacro(); }, 5},
        {"an empty macro is none",
         [this] {
             stack.beginMacro(QStringLiteral("E"));
             stack.endMacro();
         },
         5},
        {"marking clean is none", [this] { stack.setClean(); }, 5},
        {"reset", [this] { stack.reset(); }, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(heard, step.heard);
    }
    // An empty function detaches the observer, so the push below leaves the total at 6. It also
    // drops the reference to the local counter, which the fixture's stack outlives.
    stack.setChangeObserver({});
    stack.push(command("D"));
    EXPECT_EQ(heard, 6);
}

TEST_F(UndoStackTest, MarkNeverCleanHoldsUntilSave)
{
    stack.markNeverClean();
    EXPECT_TRUE(stack.isModified());
    stack.push(command("A"));
    // Returns to the starting length, which on a fresh stack would count as unmodified again.
    stack.undo();
    EXPECT_TRUE(stack.isModified());
    stack.setClean();
    EXPECT_FALSE(stack.isModified());
}

} // namespace
} // namespace ks::core

namespace ks::core {
namespace {

// Pads the number to 12 decimal digits as the last group of the id, so 1 gives
// 00000000-0000-4000-8000-000000000001. Expects a number that is not negative.
ContentId numbered(int n)
{
    return ContentId::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10,
                                                                                   QChar(u'0')));
}

// What a save may limit itself to: the objects and categories the applied, undone and redone
// commands touched; a command that cannot say marks everything.
TEST(UndoStackChanges, CollectWhatCommandsTouched)
{
    Project project;
    project.addObject(std::make_unique<Document>(numbered(1), DocumentKind::Prose, u"one"_qs));
    project.addObject(std::make_unique<Document>(numbered(2), DocumentKind::Prose, u"two"_qs));
    auto* one = project.findAs<Document>(numbered(1));
    UndoStack stack;
    // The two documents were added straight to the project and not through a command, so the stack
    // has recorded nothing.
    EXPECT_TRUE(stack.changes().isEmpty());

    stack.push(std::make_unique<SetDocumentTitleCommand>(one, u"renamed"_qs));
    EXPECT_EQ(stack.changes().objects(), std::set<ContentId>{numbered(1)});
    // The record is emptied between operations, so each check sees just what the next undo or redo
    // adds.
    stack.clearChanges();
    stack.undo();
    EXPECT_EQ(stack.changes().objects(), std::set<ContentId>{numbered(1)});
    stack.clearChanges();
    stack.redo();
    EXPECT_EQ(stack.changes().objects(), std::set<ContentId>{numbered(1)});
    stack.clearChanges();

    // A macro: its children, as they are applied and when the whole step is undone.
    stack.beginMacro(u"two edits"_qs);
    stack.push(std::make_unique<RemoveObjectCommand>(&project, numbered(2)));
    stack.push(std::make_unique<AddObjectCommand>(
        &project, std::make_unique<Document>(numbered(3), DocumentKind::Note, u"three"_qs)));
    stack.endMacro();
    EXPECT_EQ(stack.changes().objects(), (std::set<ContentId>{numbered(2), numbered(3)}));
    stack.clearChanges();
    // One undo reverts both children, so both ids have to be reported again.
    stack.undo();
    EXPECT_EQ(stack.changes().objects(), (std::set<ContentId>{numbered(2), numbered(3)}));
    EXPECT_FALSE(stack.changes().categories());

    // Project-wide settings need no mention; a command that cannot say marks everything.
    stack.clearChanges();
    stack.push(std::make_unique<SetPinnedCommand>(&project, numbered(1), true));
    EXPECT_TRUE(stack.changes().isEmpty());
    std::vector<std::string> journal;
    // JournalCommand does not override collectChanges, which makes it the command that cannot say
    // what it touched.
    stack.push(std::make_unique<JournalCommand>(&journal, "opaque"));
    EXPECT_TRUE(stack.changes().everything());
    // Reset empties the record of changes along with the history.
    stack.reset();
    EXPECT_TRUE(stack.changes().isEmpty());
}

// A step that says which objects it touches: 0 touches the categories, a negative number
// cannot say (everything).
class TouchingCommand : public Command
{
public:
    TouchingCommand(std::string label, std::vector<int> touched)
        : label_(std::move(label)), touched_(std::move(touched))
    {
    }
    // Applying and reverting do nothing, as these tests look at the reported numbers and not at
    // effects.
    void apply() override {}
    void revert() override {}
    QString description() const override { return QString::fromStdString(label_); }
    void collectChanges(ChangeSet& changes) const override
    {
        // One step may list several numbers and so report categories and objects together. An
        // empty list reports nothing.
        for (const int n : touched_) {
            if (n < 0)
                changes.touchEverything();
            else if (n == 0)
                changes.touchCategories();
            else
                changes.touchObject(numbered(n));
        }
    }

private:
    std::string label_;
    std::vector<int> touched_;
};

// Another program changed some objects: the steps that touch them go with every older one,
// the redo list goes whole when one of its steps touches them, and the saved state stays
// where the steps kept still lead to it.
TEST(UndoStackOutsideChange, DropsWhatTouchesItAndKeepsTheRest)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> steps; // pushed in order, labelled A, B, C, ...
        int undone;                          // steps undone afterwards (the redo list)
        int savedAt;                         // the clean index; -1: never clean
        std::vector<int> outside;            // objects changed outside (0: categories)
        std::string keptUndo;                // labels left to undo, oldest first
        std::string keptRedo;                // labels left to redo, next first
        bool modified;
    };
    // In the third row B touches object 2, so A and B go and CD is left. In the row keeping redo
    // BC, the state was saved at 3 and two steps were undone. Dropping A moves the saved position
    // to 2 while no step is applied, so the stack is modified, yet redoing both would reach the
    // saved state.
    const std::vector<Case> cases = {
        {"nominal: nothing touches it", {{1}, {2}}, 0, 2, {9}, "AB", "", false},
        {"nominal: the newest step touches it", {{1}, {2}}, 0, 2, {2}, "", "", false},
        {"nominal: an older step goes with all before it", {{1}, {2}, {3}, {4}}, 0, 4, {2},
         "CD", "", false},
        {"the saved state goes with the dropped steps", {{1}, {2}, {3}}, 0, 1, {2}, "C", "",
         true},
        {"the saved state right after the dropped step is the new start", {{1}, {2}, {3}}, 0, 2,
         {2}, "C", "", true},
        {"saved at the newest step stays saved", {{1}, {2}, {3}}, 0, 3, {1}, "BC", "", false},
        {"a step of several objects", {{1, 5}, {2}}, 0, 2, {5}, "B", "", false},
        {"a step that cannot say what it touched", {{-1}, {2}}, 0, 2, {7}, "B", "", false},
        {"categories against categories", {{0}, {2}}, 0, 2, {0}, "B", "", false},
        {"a redo step touching it drops the redo list", {{1}, {2}, {3}}, 2, 1, {3}, "A", "",
         false},
        {"a redo list that does not touch it stays", {{1}, {2}, {3}}, 2, 3, {1}, "", "BC",
         true},
        {"saved inside a redo list that goes", {{1}, {2}, {3}}, 1, 3, {3}, "AB", "", true},
        {"never clean stays so", {{1}, {2}}, 0, -1, {9}, "AB", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoStack stack;
        // Labels are one letter each, which the collecting loop below relies on when it takes only
        // the first character.
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            stack.push(std::make_unique<TouchingCommand>(std::string(1, char('A' + i)),
                                                         c.steps[i]));
        if (c.savedAt < 0) {
            stack.markNeverClean();
        } else {
            // Walks back to the saved position, marks it, then walks forward again. With three
            // steps and a saved position of 1, that is two undos, the mark and two redos.
            for (std::size_t i = c.steps.size(); i > std::size_t(c.savedAt); --i)
                stack.undo();
            stack.setClean();
            for (std::size_t i = std::size_t(c.savedAt); i < c.steps.size(); ++i)
                stack.redo();
        }
        for (int i = 0; i < c.undone; ++i)
            stack.undo();
        ChangeSet outside;
        for (const int n : c.outside) {
            if (n == 0)
                outside.touchCategories();
            else
                outside.touchObject(numbered(n));
        }
        // Counts both lists, because the returned number covers steps dropped from the undo list
        // and the redo list together.
        const int before = stack.count() + stack.redoCount();
        const int dropped = stack.dropStepsTouching(outside);
        EXPECT_EQ(dropped, before - stack.count() - stack.redoCount());
        std::string undo;
        std::string redo;
        while (stack.canUndo()) {
            // Undo yields the newest label first, so inserting at the front leaves the string
            // oldest first.
            undo.insert(undo.begin(), stack.undoText().toStdString().front());
            stack.undo();
        }
        // Goes forward by just the steps that were kept for undo, back to the position the drop
        // left. The modified state belongs to that position, and what remains to redo is then the
        // kept redo list.
        for (int i = 0; i < int(c.keptUndo.size()); ++i)
            stack.redo();
        EXPECT_EQ(undo, c.keptUndo);
        EXPECT_EQ(stack.isModified(), c.modified);
        while (stack.canRedo()) {
            redo += stack.redoText().toStdString();
            stack.redo();
        }
        EXPECT_EQ(redo, c.keptRedo);
    }
}

TEST(ProjectRefill, KeepsTheStoredInstanceOfTheSameKind)
{
    Project project;
    // The cast is valid because the object just handed over is a Document. The raw pointer is kept
    // to compare identity later.
    Document* stored =
        static_cast<Document*>(project.addObject(std::make_unique<Document>(
            numbered(1), DocumentKind::Prose, u"before"_qs)));
    // Prose against Note is no obstacle to refilling: both are Documents, and that is the kind
    // that has to match.
    auto replacement = std::make_unique<Document>(numbered(1), DocumentKind::Note, u"after"_qs);
    replacement->setBody(u"new body"_qs);
    replacement->setTags({u"kept"_qs});
    EXPECT_TRUE(project.refillObject(std::move(replacement)));
    // The same address with new contents shows that the object was filled in place, so pointers
    // held elsewhere remain usable.
    EXPECT_EQ(project.find(numbered(1)), stored);
    EXPECT_EQ(stored->title(), u"after"_qs);
    EXPECT_EQ(stored->body(), u"new body"_qs);
    EXPECT_EQ(stored->tags(), std::set<QString>{u"kept"_qs});
    EXPECT_EQ(stored->id(), numbered(1));

    // Another kind under the same id is refused; a new id is stored.
    EXPECT_FALSE(project.refillObject(std::make_unique<Entity>(numbered(1), ContentId(), u"E"_qs)));
    // A refused refill must leave the stored document where it was.
    EXPECT_EQ(project.find(numbered(1)), stored);
    EXPECT_TRUE(project.refillObject(std::make_unique<Entity>(numbered(2), ContentId(), u"E"_qs)));
    EXPECT_NE(project.find(numbered(2)), nullptr);
    EXPECT_FALSE(project.refillObject(nullptr));
}

} // namespace
} // namespace ks::core
