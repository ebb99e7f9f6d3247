/*
 * Checks the dialogs for managing audiences, tagging an object and restricting who may see it.
 * Each works on its own list or boxes until accept(), which compares the result with the stored
 * value and pushes one undo step only if they differ. Names come from a scripted prompt, so one
 * test can run through good, repeated, blank and cancelled input. Stored values that a test sets
 * directly on the entity or project add no undo step.
 */
#include "desktop/codex/visibilitydialogs.h"

#include "codextesting.h"

#include "core/planning.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using test::fixedId;

// Answers each prompt with the next text of the script (no value: cancelled) and records
// the suggestions offered.
struct ScriptedPrompt
{
    // Answers are used in order, one for each prompt shown.
    explicit ScriptedPrompt(std::vector<std::optional<QString>> script)
        : answers(std::move(script))
    {
    }

    std::vector<std::optional<QString>> answers;
    QStringList lastSuggestions;
    std::size_t next = 0;

    // The returned callback points back to this object, which must stay alive and in place for as
    // long as the dialog may ask. Once the answers run out, further prompts count as cancelled.
    NamePrompt prompt()
    {
        return [this](const QString&, const QString&, const QStringList& items) {
            lastSuggestions = items;
            return next < answers.size() ? answers[next++] : std::nullopt;
        };
    }
};

// Reads the dialog's first list widget in display order; a dialog without one gives an empty
// result.
QStringList rows(const QDialog& dialog)
{
    QStringList texts;
    auto* list = dialog.findChild<QListWidget*>();
    for (int i = 0; list && i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

class VisibilityDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        project->setAudiences({QStringLiteral("Players"), QStringLiteral("Public")});
        // The project owns the entity and keeps it when it moves into the workspace, so this
        // pointer stays good for the whole test. Ann starts without tags; Bo's two tags exist only
        // to be offered as suggestions.
        entity = test::addEntity(*project, fixedId(1), fixedId(100), QStringLiteral("Ann"));
        auto* other = test::addEntity(*project, fixedId(2), fixedId(100), QStringLiteral("Bo"));
        other->setTags({QStringLiteral("villain"), QStringLiteral("act one")});
        workspace = test::makeWorkspace(std::move(project));
    }

    core::Entity* entity = nullptr;
    std::unique_ptr<app::Workspace> workspace;
};

TEST_F(VisibilityDialogsTest, AudienceNamesAreTrimmedUniqueAndPushedOnlyWhenChanged)
{
    ManageAudiencesDialog dialog(workspace.get());
    // Five answers yield two new names: " Beta " is trimmed and added, the second "Beta" is a
    // duplicate, the blank and the cancel are ignored, and "beta" counts as different because case
    // matters.
    ScriptedPrompt script({QStringLiteral(" Beta "), QStringLiteral("Beta"),
                           QStringLiteral("   "), std::nullopt, QStringLiteral("beta")});
    dialog.setPrompt(script.prompt());
    for (int i = 0; i < 5; ++i)
        dialog.addAudience();
    EXPECT_EQ(rows(dialog), (QStringList{QStringLiteral("Players"), QStringLiteral("Public"),
                                         QStringLiteral("Beta"), QStringLiteral("beta")}));
    auto* list = dialog.findChild<QListWidget*>();
    // Removes the lower row first, so that "Beta" is still at index 2 afterwards. The list is then
    // back to what is stored, and accepting it must push nothing.
    list->setCurrentRow(3);
    dialog.removeSelected();
    list->setCurrentRow(2);
    dialog.removeSelected();
    dialog.accept();
    EXPECT_EQ(workspace->undoStack().count(), 0);

    ManageAudiencesDialog second(workspace.get());
    second.findChild<QListWidget*>()->setCurrentRow(0);
    second.removeSelected();
    // Ann is restricted to an audience that is about to disappear. Removing it changes only the
    // project's list and leaves her restriction in place.
    entity->setVisibleTo({QStringLiteral("Players")});
    second.accept();
    EXPECT_EQ(workspace->project()->audiences(), std::vector<QString>{QStringLiteral("Public")});
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Edit audiences"));
    EXPECT_EQ(entity->visibleTo(), std::set<QString>{QStringLiteral("Players")});
}

TEST_F(VisibilityDialogsTest, TagsOfferTagsInUseAndAreStoredAsASet)
{
    ObjectTagsDialog dialog(entity, workspace.get());
    // "villain " is trimmed before it is stored, and the repeated "zeta" collapses, so three
    // answers leave two tags.
    ScriptedPrompt script({QStringLiteral("zeta"), QStringLiteral("villain "),
                           QStringLiteral("zeta")});
    dialog.setPrompt(script.prompt());
    for (int i = 0; i < 3; ++i)
        dialog.addTag();
    // Only tags stored in the project are suggested, not those added in this run.
    EXPECT_EQ(script.lastSuggestions,
              (QStringList{QStringLiteral("act one"), QStringLiteral("villain")}));
    dialog.accept();
    EXPECT_EQ(entity->tags(), (std::set<QString>{QStringLiteral("villain"),
                                                 QStringLiteral("zeta")}));
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Set tags"));

    ObjectTagsDialog reopened(entity, workspace.get());
    EXPECT_EQ(rows(reopened), (QStringList{QStringLiteral("villain"), QStringLiteral("zeta")}));
    // Accepting the unchanged tags adds no step, so the count stays at the one from the first
    // dialog.
    reopened.accept();
    EXPECT_EQ(workspace->undoStack().count(), 1);
}

TEST_F(VisibilityDialogsTest, VisibilityChoosesAudiencesOrEveryone)
{
    struct Case
    {
        const char* name;
        std::set<QString> stored;
        bool everyone;
        // Applied to the boxes by index: 0 is Players, 1 is Public, and 2 exists only for a stale
        // audience. Boxes beyond the end of the list keep the state the dialog gave them.
        std::vector<bool> ticks;
        std::set<QString> expected;
        bool pushed;
    };
    const QString players = QStringLiteral("Players");
    const QString gone = QStringLiteral("Gone");
    // Having no box ticked is stored as an empty set, which means everyone. The two stale cases
    // differ only in the third tick: left out, the box stays ticked and {Gone} is kept without a
    // step; set to false, the set becomes empty and a step is pushed.
    const std::vector<Case> cases = {
        {"restrict to one", {}, false, {true, false}, {players}, true},
        {"unchanged", {players}, false, {true, false}, {players}, false},
        {"no box ticked means everyone", {}, false, {false, false}, {}, false},
        {"everyone wins over ticked boxes", {players}, true, {true, true}, {}, true},
        // An audience removed from the project still restricts: OK without a change keeps it.
        {"a stale audience keeps restricting", {gone}, false, {false, false}, {gone}, false},
        {"unticking the stale audience", {gone}, false, {false, false, false}, {}, true},
    };
    for (const Case& c : cases) {
        // Written directly, so the step count below reflects the dialog alone.
        entity->setVisibleTo(c.stored);
        const int before = workspace->undoStack().count();
        ObjectVisibilityDialog dialog(entity, workspace.get());
        // A stored audience the project no longer has gets an extra box, already ticked and
        // labelled as such, after the two real ones.
        if (c.stored.contains(gone)) {
            EXPECT_FALSE(dialog.everyoneBox()->isChecked());
            EXPECT_FALSE(dialog.audienceBoxes()[0]->isChecked());
            ASSERT_EQ(dialog.audienceBoxes().size(), 3u);
            EXPECT_TRUE(dialog.audienceBoxes()[2]->isChecked());
            EXPECT_EQ(dialog.audienceBoxes()[2]->text(), QStringLiteral("Gone (no longer an audience)"));
        }
        dialog.everyoneBox()->setChecked(c.everyone);
        // setChecked() also works on a disabled box, which is how both can be ticked while the
        // everyone box is on.
        for (std::size_t i = 0; i < c.ticks.size(); ++i)
            dialog.audienceBoxes()[i]->setChecked(c.ticks[i]);
        // Ticking the everyone box disables the audience boxes, and clearing it enables them.
        EXPECT_EQ(dialog.audienceBoxes()[0]->isEnabled(), !c.everyone) << c.name;
        dialog.accept();
        EXPECT_EQ(entity->visibleTo(), c.expected) << c.name;
        EXPECT_EQ(workspace->undoStack().count() - before, c.pushed ? 1 : 0) << c.name;
    }
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Set visibility"));
}

TEST_F(VisibilityDialogsTest, VisibilityWithoutAudiencesShowsTheNotice)
{
    workspace->project()->setAudiences({});
    ObjectVisibilityDialog dialog(entity, workspace.get());
    EXPECT_TRUE(dialog.audienceBoxes().empty());
    // The notice is looked for among all labels by how it starts, so its place in the dialog and
    // the rest of its wording are free to change.
    bool notice = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        notice = notice || label->text().startsWith(QStringLiteral("No audiences are defined"));
    EXPECT_TRUE(notice);
}

} // namespace
} // namespace ks::desktop
