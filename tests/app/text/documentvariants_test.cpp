/*
 * Checks the two operations that keep one live document body beside a list of parked, named ones.
 * Both take the list, the active name, the body and a default name, and return a whole new state,
 * so the second test feeds one result into the next call. An empty active name stands for the
 * default, here "Draft 1".
 */
#include "app/text/documentvariants.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using Variants = std::vector<core::DocumentVariant>;

TEST(DocumentVariants, FilingKeepsTheBodyAndParksItUnderTheOldName)
{
    struct Case
    {
        const char* name;
        DocumentVariantState start;
        QString newName;
        DocumentVariantState expected;
    };
    // Filing copies the body and leaves it live: with B active and C asked for, {B, x} joins the
    // end of the list and C carries on with x.
    const std::vector<Case> cases = {
        {"a fresh document parks under the default name", {{}, "", "x"}, "B",
         {{{"Draft 1", "x"}}, "B", "x"}},
        {"a named draft parks under its own name, at the end", {{{"A", "a"}}, "B", "x"}, "C",
         {{{"A", "a"}, {"B", "x"}}, "C", "x"}},
        {"an existing name is filed again", {{{"B", "b"}}, "A", "x"}, "B",
         {{{"B", "b"}, {"A", "x"}}, "B", "x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(addDocumentVariant(c.start.variants, c.start.activeVariant, c.start.body,
                                     c.newName, "Draft 1"),
                  c.expected)
            << c.name;
    }
}

TEST(DocumentVariants, SwitchingExchangesTheBodyWithOneSlot)
{
    DocumentVariantState state = addDocumentVariant({}, "", "x", "B", "Draft 1");
    state = switchDocumentVariant(state.variants, state.activeVariant, state.body, 0, "Draft 1");
    EXPECT_EQ(state, (DocumentVariantState{{{"B", "x"}}, "Draft 1", "x"}));
    // Edited, then switched back: the edit is parked, the other text comes back.
    state = switchDocumentVariant(state.variants, state.activeVariant, "y", 0, "Draft 1");
    EXPECT_EQ(state, (DocumentVariantState{{{"Draft 1", "y"}}, "B", "x"}));

    const Variants three = {{"A", "a"}, {"B", "b"}, {"C", "c"}};
    EXPECT_EQ(switchDocumentVariant(three, "", "live", 1, "Draft 1"),
              (DocumentVariantState{{{"A", "a"}, {"Draft 1", "live"}, {"C", "c"}}, "B", "b"}))
        << "the list keeps its length and order";
    // Index 3 is one past the last slot, so both bounds are tested; a bad index gives back the
    // input state unchanged.
    for (int index : {-1, 3, 100}) {
        EXPECT_EQ(switchDocumentVariant(three, "Live", "live", index, "Draft 1"),
                  (DocumentVariantState{three, "Live", "live"}))
            << index;
    }
}

} // namespace
} // namespace ks::app
