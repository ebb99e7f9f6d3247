/*
 * Checks moving categories within a tree and moving an entity to another category. The tests
 * number their categories: sampleTaxonomy() builds a small tree, idOf() turns a number into an id,
 * and parents() turns the tree back into numbers so that whole trees can be compared. Moves are
 * tested first as direct calls that give a reason for refusing, then as commands that refuse
 * quietly and can be reverted.
 */
#include "core/categorycommands.h"
#include "core/entity.h"
#include "core/taxonomy.h"

#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// Categories 1..5: 1 root, 2 under 1, 3 under 2, 4 root, 5 under a missing category 9.
Taxonomy sampleTaxonomy()
{
    Taxonomy taxonomy;
    // Pairs of id and parent, where parent 0 means a root.
    const std::vector<std::pair<int, int>> links = {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 9}};
    for (const auto& [id, parent] : links) {
        Category category(numberedId(id), QStringLiteral("C%1").arg(id));
        // A root gets no parent id at all, since numberedId(0) would name a category instead of
        // leaving the parent unset.
        if (parent)
            category.setParentId(numberedId(parent));
        taxonomy.addCategory(std::move(category));
    }
    return taxonomy;
}

// Each category's parent as a number (0 for a root), for comparing whole trees.
std::map<int, int> parents(const Taxonomy& taxonomy)
{
    std::map<int, int> result;
    for (const auto& [id, category] : taxonomy.categories()) {
        const QString parent = category.parentId().toString();
        // Reads the last twelve characters of the id as a decimal number, which works only for ids
        // made the way numberedId makes them.
        result[id.toString().right(12).toInt()] =
            category.isRoot() ? 0 : parent.right(12).toInt();
    }
    return result;
}

// Maps 0 to the null id, which as a new parent means the top level and for an entity means no
// category.
ContentId idOf(int number)
{
    return number ? numberedId(number) : ContentId();
}

TEST(ReparentCategoryTest, MovesOrRefusesWithTheReason)
{
    struct Case
    {
        const char* name;
        int category;
        int newParent;
        std::optional<std::string> error;
        // -1 marks a category that is not in the tree and so has no parent to expect.
        int parentAfter;
    };
    // Category 7 does not exist and neither does 8, so the case naming both shows which check
    // comes first. Moving to the parent it already has, or a root to the top level, is accepted
    // without an error.
    const std::vector<Case> cases = {
        {"under another root", 2, 4, std::nullopt, 4},
        {"to the top level", 3, 0, std::nullopt, 0},
        {"a root to the top level again", 1, 0, std::nullopt, 0},
        {"dangling parent to the top level", 5, 0, std::nullopt, 0},
        {"the parent it already has", 3, 2, std::nullopt, 2},
        {"under its own child", 1, 2, "Reparenting there would create a cycle.", 0},
        {"under a deeper descendant", 1, 3, "Reparenting there would create a cycle.", 0},
        {"under itself", 2, 2, "Reparenting there would create a cycle.", 1},
        {"under an unknown category", 2, 8, "Cannot reparent under an unknown category.", 1},
        {"an unknown category is tested first", 7, 8, "Cannot reparent an unknown category.",
         -1},
        {"an unknown category to the top level", 7, 0, "Cannot reparent an unknown category.",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Taxonomy taxonomy = sampleTaxonomy();
        // Starts from the whole tree before the move, so the comparison also catches a change to
        // any other category.
        std::map<int, int> expected = parents(taxonomy);
        const auto error = taxonomy.reparentCategory(idOf(c.category), idOf(c.newParent));
        EXPECT_EQ(error ? std::optional(error->toStdString()) : std::nullopt, c.error);
        // Without this test the [] below would create an entry for the missing category, and the
        // trees could not match.
        if (c.parentAfter >= 0)
            expected[c.category] = c.parentAfter;
        EXPECT_EQ(parents(taxonomy), expected);
    }
}

TEST(ReparentCategoryTest, AncestorWalkFollowsParentsAndEndsOnLoops)
{
    Taxonomy taxonomy = sampleTaxonomy();
    // 6 -> 7 -> 8 -> 7: a loop in stored data that does not pass through 1.
    for (const auto& [id, parent] : std::vector<std::pair<int, int>>{{6, 7}, {7, 8}, {8, 7}}) {
        // These are added directly with their parents already set, as reparentCategory would
        // refuse to close a loop.
        Category category(numberedId(id), QStringLiteral("L"));
        category.setParentId(numberedId(parent));
        taxonomy.addCategory(std::move(category));
    }
    struct Case
    {
        const char* name;
        int ancestor;
        int id;
        bool expected;
    };
    // The walk starts at the parent of the id, so 2 is not found above itself. From 6 it goes to
    // 7, then 8, which is a match when 8 is asked for. When 1 is asked for, it comes round to 7
    // again and has to stop there with false.
    const std::vector<Case> cases = {
        {"parent", 1, 2, true},
        {"grandparent", 1, 3, true},
        {"child is no ancestor", 3, 1, false},
        {"itself is not compared", 2, 2, false},
        {"other tree", 4, 3, false},
        {"unknown id", 1, 99, false},
        {"loop not through the candidate", 1, 6, false},
        {"member of the loop", 8, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(taxonomy.isAncestor(numberedId(c.ancestor), numberedId(c.id)), c.expected);
    }
}

TEST(ReparentCategoryTest, CommandAppliesRevertsAndRefusesQuietly)
{
    struct Case
    {
        const char* name;
        int category;
        int newParent;
        int parentAfter;
    };
    // Category 5 starts under the missing 9, so its revert must bring back that dangling parent
    // and not leave it at the top level. A refused move leaves the tree as it was on apply and on
    // revert alike.
    const std::vector<Case> cases = {
        {"under another parent", 3, 4, 4},
        {"a root under another root", 4, 1, 1},
        {"to the top level", 3, 0, 0},
        {"dangling parent to the top level and back", 5, 0, 0},
        {"refused cycle changes nothing", 1, 3, 0},
        {"missing category changes nothing", 7, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Taxonomy taxonomy = sampleTaxonomy();
        ReparentCategoryCommand command(&taxonomy, idOf(c.category), idOf(c.newParent));
        EXPECT_EQ(command.description(), "Move category");
        const auto [before, after] =
            expectApplyRevertApply(command, [&] { return parents(taxonomy); });
        // Built from the state before the command, so a refused command is expected to give the
        // same tree again.
        std::map<int, int> expected = before;
        if (c.parentAfter >= 0)
            expected[c.category] = c.parentAfter;
        EXPECT_EQ(after, expected);
    }
}

TEST(SetEntityCategoryTest, RevertRestoresTheExactPreviousCategory)
{
    // Runs once with a category and once with none, because the revert must also be able to
    // restore the null id.
    for (const int previous : {2, 0}) {
        SCOPED_TRACE(previous);
        Entity entity(numberedId(1), idOf(previous), QStringLiteral("Ann"));
        SetEntityCategoryCommand command(&entity, numberedId(3));
        EXPECT_EQ(command.description(), "Move entity to category");
        const auto [before, after] =
            expectApplyRevertApply(command, [&] { return entity.categoryId(); });
        EXPECT_EQ(before, idOf(previous));
        EXPECT_EQ(after, numberedId(3));
    }
}

} // namespace
} // namespace ks::core
