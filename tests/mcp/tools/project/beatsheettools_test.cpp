// The beat-sheet tools through the server: applying a structure template, assigning scenes
// to its beats and reading the sheet, with their exact texts.

#include "mcp/tools/project/projecttoolsfixture.h"

#include "core/document.h"
#include "core/planning.h"

namespace ks::app {
namespace {

using test::mcpId;
using test::ProjectSeed;
using test::ProjectToolsHarness;

// Builds a project with two ordinary documents and an excluded one, and sets the given sheet on it
// directly. The ids 1, 2 and 3 are the ones the tables refer to through mcpId.
ProjectSeed scenes(core::BeatSheet sheet)
{
    ProjectSeed seed;
    seed.add<core::Document>(1, core::DocumentKind::Prose, "Chapter One");
    seed.add<core::Document>(2, core::DocumentKind::Prose, "Finale");
    seed.addExcluded<core::Document>(3, core::DocumentKind::Prose, "Secret");
    seed.project->setBeatSheet(std::move(sheet));
    return seed;
}

// Output follows the template's beats, not the stored assignments, so beats without an assignment
// are listed too, with their description.
TEST(McpBeatSheetTools, GetBeatSheetShowsEveryBeatAndItsScene)
{
    ProjectToolsHarness harness;
    // Three beats count as filled: Setup, Midpoint and Climax. Midpoint counts although its
    // document is excluded, and its title is withheld. Climax has an empty assignment followed by
    // one to Finale, and the empty one does not hide the other. Reading needs the exact spelling,
    // so "inciting incident" leaves its beat unfilled.
    harness.open(scenes({"three-act",
                         {{"Setup", mcpId(1)},
                          {"inciting incident", mcpId(2)}, // spelt otherwise: unfilled
                          {"Midpoint", mcpId(3)},
                          {"Climax", {}},
                          {"Climax", mcpId(2)}}}));
    test::expectCall(
        harness.call("get_beat_sheet"), true,
        "## Beat sheet: Three-Act Structure\n"
        "3 of 7 beats filled.\n"
        "- **Setup** (0%): 'Chapter One'\n"
        "- **Inciting Incident** (10%): unfilled -- The event that disrupts the status quo.\n"
        "- **First Plot Point** (25%): unfilled -- The protagonist commits; the end of Act I.\n"
        "- **Midpoint** (50%): (a document excluded from AI)\n"
        "- **Second Plot Point** (75%): unfilled -- The low point that launches Act III.\n"
        "- **Climax** (90%): 'Finale'\n"
        "- **Resolution** (100%): unfilled -- The new normal; loose ends tied.");

    struct Case
    {
        const char* name;
        core::BeatSheet sheet;
        bool ok;
        QString text;
    };
    // A sheet with no template is a normal answer, while a template id that cannot be found is an
    // error.
    const std::vector<Case> cases = {
        {"none applied", {}, true,
         "No beat sheet applied yet. Apply a structure template in the desktop app's Beat "
         "Sheet dock."},
        {"an unknown template", {"romance-arc", {}}, false,
         "The applied structure template 'romance-arc' is not known to this build."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectToolsHarness other;
        other.open(scenes(c.sheet));
        test::expectCall(other.call("get_beat_sheet"), c.ok, c.text);
    }
}

// Applying a template filters the assignments by the beats of the new template and stores the rest
// under its id. The outcome counts as a change when the template or the list of assignments
// differs from before.
TEST(McpBeatSheetTools, ApplyTemplateKeepsAssignmentsOfBeatsThatRemain)
{
    const QString choices = "Three-Act Structure (three-act); The Hero's Journey "
                            "(heros-journey); Save the Cat! (save-the-cat); The Snowflake "
                            "Method (snowflake)";
    struct Case
    {
        const char* name;
        core::BeatSheet before;
        QJsonObject arguments;
        bool ok;
        QString text;
        core::BeatSheet after;
        // Undo steps the call must leave: 1 for a change, 0 for a refusal or when the sheet stays
        // the same.
        int steps;
    };
    // "midpoint" differs in case from the template's "Midpoint". Applying three-act again still
    // keeps it and reports no change, so matching here ignores case and leaves the stored spelling
    // alone.
    const core::BeatSheet threeAct{"three-act", {{"Setup", mcpId(1)}, {"midpoint", mcpId(2)}}};
    // The template may be given by id or display name, in any case and with blanks around it.
    // Moving to Save the Cat! drops Setup and keeps midpoint. Applying the same template is not
    // always idle: with a Catalyst assignment, which three-act lacks, it removes that entry and
    // pushes one step.
    const std::vector<Case> cases = {
        {"by display name in other case; only beats that remain are kept",
         threeAct, {{"template", "  SAVE THE CAT! "}}, true,
         "Applied the 'Save the Cat!' beat sheet (15 beats). Map scenes with assign_beat.",
         {"save-the-cat", {{"midpoint", mcpId(2)}}}, 1},
        {"the same template with the same assignments changes nothing", threeAct,
         {{"template", "three-act"}}, true,
         "The 'Three-Act Structure' beat sheet is already applied; nothing changed.", threeAct,
         0},
        {"the same template drops assignments of beats it lacks",
         {"three-act", {{"Setup", mcpId(1)}, {"Catalyst", mcpId(2)}}},
         {{"template", "Three-Act"}}, true,
         "Applied the 'Three-Act Structure' beat sheet (7 beats). Map scenes with assign_beat.",
         {"three-act", {{"Setup", mcpId(1)}}}, 1},
        {"an unknown template lists the choices", threeAct, {{"template", "Romance"}}, false,
         "Unknown structure template 'Romance'. Choose one of: " + choices + ".", threeAct, 0},
        {"no template", threeAct, {}, false,
         "apply_beat_template needs \"template\" (a structure id or name).", threeAct, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectToolsHarness harness;
        harness.open(scenes(c.before));
        test::expectCall(harness.call("apply_beat_template", c.arguments), c.ok, c.text);
        // The sheet is compared whole, so template id, spelling and order of the assignments all
        // have to match.
        EXPECT_EQ(harness.project().beatSheet(), c.after);
        EXPECT_EQ(harness.undoSteps(), c.steps);
    }
}

// Leaving out the document is how a beat is cleared. A beat name is matched without case and
// blanks and stored as the template spells it, which is the spelling get_beat_sheet needs to find
// it.
TEST(McpBeatSheetTools, AssignBeatSetsOrClearsTheBeatsScene)
{
    struct Case
    {
        const char* name;
        core::BeatSheet before;
        QJsonObject arguments;
        bool ok;
        QString text;
        core::BeatSheet after;
    };
    const core::BeatSheet threeAct{"three-act", {{"Setup", mcpId(1)}}};
    // Assigning to a beat already in the list replaces its entry in place, as with Setup;
    // otherwise an entry is appended. Clearing Climax, which had none, therefore adds one with an
    // empty id. The reply names the beat as the template does but the document as the caller typed
    // it: 'finale', although the title is Finale.
    const std::vector<Case> cases = {
        {"a beat in other case is reported as the template spells it", threeAct,
         {{"beat", " midpoint "}, {"document", "finale"}}, true,
         "Assigned 'finale' to the 'Midpoint' beat.",
         {"three-act", {{"Setup", mcpId(1)}, {"Midpoint", mcpId(2)}}}},
        {"reassigning replaces the first assignment of the beat", threeAct,
         {{"beat", "setup"}, {"document", "Finale"}}, true,
         "Assigned 'Finale' to the 'Setup' beat.", {"three-act", {{"Setup", mcpId(2)}}}},
        {"clearing a beat never assigned appends an empty assignment", threeAct,
         {{"beat", "Climax"}}, true, "Cleared the 'Climax' beat.",
         {"three-act", {{"Setup", mcpId(1)}, {"Climax", {}}}}},
        {"an empty beat is no beat", threeAct, {{"document", "Finale"}}, false,
         "'' is not a beat of the applied template 'Three-Act Structure'. Its beats are: "
         "Setup, Inciting Incident, First Plot Point, Midpoint, Second Plot Point, Climax, "
         "Resolution.",
         threeAct},
        {"an excluded document", threeAct, {{"beat", "Climax"}, {"document", "Secret"}}, false,
         "'Secret' is excluded from AI and cannot be changed.", threeAct},
        {"an unknown document", threeAct, {{"beat", "Climax"}, {"document", "Nope"}}, false,
         "No document named 'Nope' exists.", threeAct},
        {"no sheet applied", {}, {{"beat", "Setup"}}, false,
         "No beat sheet is applied yet; apply a structure template in the desktop app's Beat "
         "Sheet dock first.",
         {}},
        {"an unknown template", {"romance-arc", {}}, {{"beat", "Setup"}}, false,
         "The applied structure template 'romance-arc' is not known to this build.",
         {"romance-arc", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectToolsHarness harness;
        harness.open(scenes(c.before));
        test::expectCall(harness.call("assign_beat", c.arguments), c.ok, c.text);
        // Refused calls are compared too: their expected sheet equals the one they started with,
        // so a refusal that still altered an assignment would fail here.
        EXPECT_EQ(harness.project().beatSheet(), c.after);
    }
}

} // namespace
} // namespace ks::app
