/*
 * Supplies the built-in beat sheet templates and compares a template with the beats a project has
 * already given documents. Each template is built by its own function, gathered into one list, and
 * looked up by id in a copy of that list that lives as long as the program. On the project side, a
 * beat is tied to a document only through the text of its name, in the assignments of the
 * project's beat sheet. The check for unfilled beats therefore first compares template ids, and
 * only then trusts a match by name.
 */
#include "app/world/beattemplates.h"

#include "core/document.h"
#include "core/planning.h"
#include "core/project.h"

namespace ks::app {

namespace {

BeatSheetTemplate threeAct()
{
    // The initialisers are positional, here and in the other templates, so they must follow the
    // member order of the template and beat types. Beat names also act as keys: documentForBeat
    // compares them exactly, so rewording one here separates it from assignments stored under the
    // old name. Within a template each name must stay unique, or two beats would resolve to the
    // same assignment.
    return {QStringLiteral("three-act"),
            QStringLiteral("Three-Act Structure"),
            QStringLiteral("The classic setup / confrontation / resolution shape."),
            {
                {QStringLiteral("Setup"), 0,
                 QStringLiteral("Establish the ordinary world, protagonist, and stakes.")},
                {QStringLiteral("Inciting Incident"), 10,
                 QStringLiteral("The event that disrupts the status quo.")},
                {QStringLiteral("First Plot Point"), 25,
                 QStringLiteral("The protagonist commits; the end of Act I.")},
                {QStringLiteral("Midpoint"), 50,
                 QStringLiteral("A major turn that raises the stakes.")},
                {QStringLiteral("Second Plot Point"), 75,
                 QStringLiteral("The low point that launches Act III.")},
                {QStringLiteral("Climax"), 90, QStringLiteral("The final confrontation.")},
                {QStringLiteral("Resolution"), 100,
                 QStringLiteral("The new normal; loose ends tied.")},
            }};
}

BeatSheetTemplate herosJourney()
{
    // The id differs from the displayed title, which has an article, capitals and an apostrophe; a
    // search by the title finds nothing. The description speaks of twelve stages, so it has to
    // change along with the list if a beat is added or removed.
    return {QStringLiteral("heros-journey"),
            QStringLiteral("The Hero's Journey"),
            QStringLiteral("Joseph Campbell's twelve-stage monomyth as adapted for writers by "
                           "Christopher Vogler."),
            {
                {QStringLiteral("Ordinary World"), 0,
                 QStringLiteral("The hero's normal life before the adventure.")},
                {QStringLiteral("Call to Adventure"), 8,
                 QStringLiteral("A problem or challenge is presented.")},
                {QStringLiteral("Refusal of the Call"), 15,
                 QStringLiteral("The hero hesitates or resists.")},
                {QStringLiteral("Meeting the Mentor"), 20,
                 QStringLiteral("Guidance and tools for the journey.")},
                {QStringLiteral("Crossing the Threshold"), 25,
                 QStringLiteral("The hero commits and enters the special world.")},
                {QStringLiteral("Tests, Allies, Enemies"), 35,
                 QStringLiteral("Learning the rules of the new world.")},
                {QStringLiteral("Approach to the Inmost Cave"), 45,
                 QStringLiteral("Preparing for the central ordeal.")},
                {QStringLiteral("The Ordeal"), 50,
                 QStringLiteral("The hero's greatest fear; a life-or-death crisis.")},
                {QStringLiteral("Reward"), 60,
                 QStringLiteral("The hero survives and seizes the prize.")},
                {QStringLiteral("The Road Back"), 75,
                 QStringLiteral("Driven to complete the journey home.")},
                {QStringLiteral("Resurrection"), 90,
                 QStringLiteral("The final test; the hero is purified.")},
                {QStringLiteral("Return with the Elixir"), 100,
                 QStringLiteral("Home, transformed, with a boon for the world.")},
            }};
}

BeatSheetTemplate saveTheCat()
{
    // The numbers start at 1 here, not at 0 as in the other templates, so code reading them cannot
    // count on a first beat at 0. "Midpoint" also occurs in the three-act template, which makes a
    // beat name alone ambiguous between templates.
    return {QStringLiteral("save-the-cat"),
            QStringLiteral("Save the Cat!"),
            QStringLiteral("Blake Snyder's fifteen-beat sheet for tightly paced commercial "
                           "stories."),
            {
                {QStringLiteral("Opening Image"), 1,
                 QStringLiteral("A snapshot of the hero's world before.")},
                {QStringLiteral("Theme Stated"), 5,
                 QStringLiteral("The story's thematic premise, spoken.")},
                {QStringLiteral("Set-Up"), 8,
                 QStringLiteral("The hero, their flaw, and what's missing.")},
                {QStringLiteral("Catalyst"), 10, QStringLiteral("The life-changing event.")},
                {QStringLiteral("Debate"), 15,
                 QStringLiteral("The hero doubts the journey ahead.")},
                {QStringLiteral("Break into Two"), 20,
                 QStringLiteral("The hero chooses to act; the adventure begins.")},
                {QStringLiteral("B Story"), 22,
                 QStringLiteral("The secondary (often love/theme) storyline starts.")},
                {QStringLiteral("Fun and Games"), 35,
                 QStringLiteral("The promise of the premise; set pieces.")},
                {QStringLiteral("Midpoint"), 50,
                 QStringLiteral("A false victory or false defeat; stakes raised.")},
                {QStringLiteral("Bad Guys Close In"), 60,
                 QStringLiteral("Pressure mounts, internal and external.")},
                {QStringLiteral("All Is Lost"), 75,
                 QStringLiteral("The lowest point; a whiff of death.")},
                {QStringLiteral("Dark Night of the Soul"), 78,
                 QStringLiteral("The hero's despair before the answer.")},
                {QStringLiteral("Break into Three"), 80,
                 QStringLiteral("The solution is found; theme and plot converge.")},
                {QStringLiteral("Finale"), 90, QStringLiteral("The hero proves change and wins.")},
                {QStringLiteral("Final Image"), 100,
                 QStringLiteral("The mirror of the opening; how far they've come.")},
            }};
}

BeatSheetTemplate snowflake()
{
    // These beats are steps of writing a book rather than moments in its story, though their
    // numbers climb to 100 in the same way. The description counts ten steps, matching the ten
    // entries.
    return {QStringLiteral("snowflake"),
            QStringLiteral("The Snowflake Method"),
            QStringLiteral("Randy Ingermanson's ten escalating steps that lead from a "
                           "one-line outline to a full manuscript."),
            {
                {QStringLiteral("One-Sentence Summary"), 0,
                 QStringLiteral("A single sentence that sells the whole novel.")},
                {QStringLiteral("One-Paragraph Summary"), 10,
                 QStringLiteral("Five sentences: setup, three disasters, ending.")},
                {QStringLiteral("Character Summaries"), 20,
                 QStringLiteral("A page per major character: goal, motivation, conflict.")},
                {QStringLiteral("One-Page Plot Summary"), 30,
                 QStringLiteral("Expand each paragraph sentence into its own paragraph.")},
                {QStringLiteral("Character Charts"), 45,
                 QStringLiteral("Detailed backstory and worldview for each character.")},
                {QStringLiteral("Four-Page Synopsis"), 60,
                 QStringLiteral("Expand each plot paragraph into a full page.")},
                {QStringLiteral("Character Bibles"), 70,
                 QStringLiteral("Everything about each character.")},
                {QStringLiteral("Scene List"), 85,
                 QStringLiteral("A list of every scene: POV and what happens.")},
                {QStringLiteral("Scene Briefs"), 95,
                 QStringLiteral("A paragraph per scene before writing.")},
                {QStringLiteral("First Draft"), 100,
                 QStringLiteral("Write the manuscript from the scene briefs.")},
            }};
}

// The first assignment of the beat that names a document id; null when there is none.
const core::BeatAssignment* firstAssignment(const core::BeatSheet& sheet,
                                            const QString& beatName)
{
    // Iterates by reference because the address of an element is returned; with a copy it would
    // dangle. The pointer stays good only while the sheet exists and its assignments are not
    // changed.
    for (const core::BeatAssignment& assignment : sheet.assignments) {
        // An entry with a null document id is passed over instead of ending the search, so a later
        // entry for the same beat can still supply the document.
        if (assignment.beatName == beatName && !assignment.documentId.isNull())
            return &assignment;
    }
    return nullptr;
}

} // namespace

std::vector<BeatSheetTemplate> builtInBeatTemplates()
{
    // A new template has to be added to this list to be found by id, since findBuiltInBeatTemplate
    // searches what this returns. Each call builds a fresh list that the caller owns.
    return {threeAct(), herosJourney(), saveTheCat(), snowflake()};
}

const BeatSheetTemplate* findBuiltInBeatTemplate(const QString& id)
{
    // Static, so that the returned pointers outlive the call: the list is built on the first call
    // and not changed afterwards. With an ordinary local, each returned pointer would dangle.
    static const std::vector<BeatSheetTemplate> templates = builtInBeatTemplates();
    for (const BeatSheetTemplate& beatTemplate : templates) {
        // An exact, case-sensitive match: "three-act" is found, "Three-Act" is not.
        if (beatTemplate.id == id)
            return &beatTemplate;
    }
    return nullptr;
}

core::Document* documentForBeat(core::Project& project, const QString& beatName)
{
    const core::BeatAssignment* assignment = firstAssignment(project.beatSheet(), beatName);
    // Null can mean that no assignment names a document for the beat, or that the lookup of the
    // named id gave none; callers cannot tell the two apart. Only the first assignment with an id
    // is tried, even when its lookup fails and a later one exists.
    return assignment ? project.findAs<core::Document>(assignment->documentId) : nullptr;
}

std::vector<BeatSheetTemplateBeat> unfilledBeats(core::Project& project,
                                                 const BeatSheetTemplate& beatTemplate)
{
    // Guards against names shared between templates: with a document assigned to "Midpoint" under
    // "three-act", asking about "save-the-cat" must still report its own "Midpoint" as unfilled.
    const bool sameTemplate = project.beatSheet().templateId == beatTemplate.id;
    std::vector<BeatSheetTemplateBeat> unfilled;
    for (const BeatSheetTemplateBeat& beat : beatTemplate.beats) {
        // For another template the first test settles it, and every beat is returned without a
        // lookup. For the project's own template, a beat whose assigned document can't be found
        // counts as unfilled too. Beats are copied in template order, so an empty result means
        // that none is left to fill.
        if (!sameTemplate || !documentForBeat(project, beat.name))
            unfilled.push_back(beat);
    }
    return unfilled;
}

} // namespace ks::app
