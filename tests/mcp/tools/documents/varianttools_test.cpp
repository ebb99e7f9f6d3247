/*
 * Runs the draft-management tool on one document and compares the reply, the resulting drafts and
 * the undo stack. A document's live draft is its body together with the active name, while the
 * alternates are stored beside it as name and text. Creating or switching therefore changes
 * several fields at once, and the tests treat them as one state that a single undo must restore.
 * Each row sets its own start state, so no row depends on an earlier one.
 */
#include "mcp/tools/documents/varianttools.h"
#include "mcp/tools/documents/documentfixture.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace ks::app {
namespace {

using State = DocumentVariantState;

// Gathers the three fields that have to change and be undone together, so that one comparison
// covers them all.
State stateOf(const core::Document& document)
{
    return {document.variants(), document.activeVariant(), document.body()};
}

// Each row starts from its own state, runs one call, and checks the text, the new state and
// that one undo (when the call pushed) restores the start.
TEST(McpManageVariants, EachActionFromAGivenState)
{
    // A document that never had drafts: no alternates and an empty active name. The list action
    // shows it as a single unnamed draft, and create parks its body as "Draft 1".
    const State fresh{{}, "", "B body"};
    // The live text "live" belongs to Main and is not among the alternates. Main joins them only
    // when another draft becomes active.
    const State branched{{{"Draft 1", "first text"}, {"Alt", "alt text here"}}, "Main", "live"};
    // Two alternates whose names differ only in case. Names are compared without case, so "alt"
    // matches both, and the switch is refused instead of taking the first.
    const State twins{{{"Alt", "x"}, {"ALT", "y"}}, "Main", "live"};
    struct Case
    {
        const char* name;
        State start;
        QJsonObject arguments;
        bool ok;
        QString text;
        std::optional<State> after; // absent: unchanged and nothing pushed
    };
    // Create copies the live text: the old draft is parked at the end of the alternates and the
    // new one starts with the same body. Switch takes its target out of the alternates and parks
    // the old draft at the end, so Draft 1, Alt with Main live becomes Draft 1, Main with Alt
    // live. A new name is checked against the alternates, the active name and also the "Draft 1"
    // that a fresh document is about to receive. Rename changes the active name alone.
    const std::vector<Case> cases = {
        {"list a fresh document", fresh, {}, true,
         "Active draft of 'Scene': (single unnamed draft)\n"
         "No alternate drafts. Use action \"create\" to branch one.", {}},
        {"list alternates with their words", branched, {{"action", "LIST"}}, true,
         "Active draft of 'Scene': Main\nAlternate drafts (2):\n- Draft 1 (2 words)\n"
         "- Alt (3 words)", {}},
        {"create on a fresh document parks the body as Draft 1", fresh,
         {{"action", " Create "}, {"name", " S "}}, true,
         "Created variant 'S' from the current draft; it is now active.",
         State{{{"Draft 1", "B body"}}, "S", "B body"}},
        {"create parks under the active name", branched, {{"action", "create"}, {"name", "New"}},
         true, "Created variant 'New' from the current draft; it is now active.",
         State{{{"Draft 1", "first text"}, {"Alt", "alt text here"}, {"Main", "live"}}, "New",
               "live"}},
        {"create with an alternate's name in other case", branched,
         {{"action", "create"}, {"name", "alt"}}, false,
         "A draft named 'alt' already exists on 'Scene'.", {}},
        {"create with the active name", branched, {{"action", "create"}, {"name", "MAIN"}}, false,
         "A draft named 'MAIN' already exists on 'Scene'.", {}},
        {"create with the name the live draft is about to be parked under", fresh,
         {{"action", "create"}, {"name", "draft 1"}}, false,
         "A draft named 'draft 1' already exists on 'Scene'.", {}},
        {"create without a name", fresh, {{"action", "create"}, {"name", "  "}}, false,
         "manage_variants \"create\" needs \"name\".", {}},
        {"switch in other case names the draft as stored", branched,
         {{"action", "switch"}, {"name", "alt"}}, true, "Switched to draft 'Alt'.",
         State{{{"Draft 1", "first text"}, {"Main", "live"}}, "Alt", "alt text here"}},
        {"switch to the active draft changes nothing", branched,
         {{"action", "switch"}, {"name", "main"}}, true, "'main' is already the active draft.",
         {}},
        {"switch to a missing draft", branched, {{"action", "switch"}, {"name", "Nope"}}, false,
         "No alternate draft named 'Nope' on 'Scene'.", {}},
        {"switch between two drafts of one name", twins, {{"action", "switch"}, {"name", "alt"}},
         false, "More than one alternate draft is named 'alt'.", {}},
        {"switch without a name", branched, {{"action", "switch"}}, false,
         "manage_variants \"switch\" needs \"name\".", {}},
        {"rename the active draft", branched, {{"action", "rename"}, {"new_name", " Final "}},
         true, "Renamed the active draft to 'Final'.",
         State{branched.variants, "Final", "live"}},
        {"rename to its own name in other case", branched,
         {{"action", "rename"}, {"new_name", "MAIN"}}, true,
         "Renamed the active draft to 'MAIN'.", State{branched.variants, "MAIN", "live"}},
        {"rename gives a fresh document its first name", fresh,
         {{"action", "rename"}, {"new_name", "Opening"}}, true,
         "Renamed the active draft to 'Opening'.", State{{}, "Opening", "B body"}},
        {"rename to an alternate's name", branched, {{"action", "rename"}, {"new_name", "ALT"}},
         false, "A draft named 'ALT' already exists on 'Scene'.", {}},
        {"rename reads new_name, not name", branched,
         {{"action", "rename"}, {"name", "Other"}}, false,
         "manage_variants \"rename\" needs \"new_name\" (renames the active draft).", {}},
        {"delete an alternate", branched, {{"action", "delete"}, {"name", "draft 1"}}, true,
         "Deleted the alternate draft 'draft 1'.",
         State{{{"Alt", "alt text here"}}, "Main", "live"}},
        {"delete the active draft", branched, {{"action", "delete"}, {"name", "Main"}}, false,
         "'Main' is the active draft; switch to another draft before deleting it.", {}},
        {"delete a missing draft", branched, {{"action", "delete"}, {"name", "Gone"}}, false,
         "No alternate draft named 'Gone' on 'Scene'.", {}},
        {"delete without a name", branched, {{"action", "delete"}}, false,
         "manage_variants \"delete\" needs \"name\".", {}},
        {"an unknown action is quoted trimmed and lower-cased", branched,
         {{"action", "  Merge "}}, false,
         "Unknown action 'merge' (use list, create, switch, rename, or delete).", {}},
        {"the document must resolve", branched, {{"title", "Elsewhere"}}, false,
         "No document titled 'Elsewhere' exists.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Manuscript m;
        core::Document& document = m.add({.id = 1, .title = "Scene"});
        // The start state is set on the document directly and not through a tool, so the undo
        // count checked later belongs to the one call.
        document.setVariants(c.start.variants);
        document.setActiveVariant(c.start.activeVariant);
        document.setBody(c.start.body);
        QJsonObject arguments = c.arguments;
        // Rows without a title get the lower-case one. The document is still found, and the
        // replies name it 'Scene' as stored. The row that tests an unknown document brings its own
        // title, which must not be overwritten.
        if (!arguments.contains("title"))
            arguments.insert("title", "scene");

        const McpToolResult result = manageVariants(m.project, m.undoStack, arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
        // Without an expected state the document must equal its start. This holds for refusals and
        // also for accepted calls that change nothing, such as list or a switch to the active
        // draft.
        EXPECT_EQ(stateOf(document), c.after.value_or(c.start));
        // A change must arrive as exactly one command, even when a switch alters alternates,
        // active name and body. Several commands would leave the document half switched after one
        // undo.
        EXPECT_EQ(m.undoStack.count(), c.after ? 1 : 0);
        if (c.after) {
            m.undoStack.undo();
            EXPECT_EQ(stateOf(document), c.start) << "one undo restores all three";
        }
    }
}

} // namespace
} // namespace ks::app
