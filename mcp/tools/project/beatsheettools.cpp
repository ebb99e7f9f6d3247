// The beat-sheet tools: the story-structure template the project plots against and the
// scene assigned to each of its beats. Assignments name beats by their exact name, so a
// beat whose assignment is spelt otherwise shows as unfilled.

#include "app/world/beattemplates.h"
#include "core/planning.h"
#include "core/undostack.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <memory>

namespace ks::app::projecttools {

namespace {

// A built-in template by exact id, else the first whose id or display name is the same name.
const BeatSheetTemplate* structureTemplateFor(const QString& text)
{
    // The exact id is tried first, so that an id always wins over another template's display name
    // that happens to have the same key.
    if (const BeatSheetTemplate* exact = findBuiltInBeatTemplate(text))
        return exact;
    // The result comes from a second lookup by id, not from the address of the loop variable. Both
    // ways out thus hand back the same kind of pointer, which doesn't depend on how long the list
    // being looped over lives.
    for (const BeatSheetTemplate& candidate : builtInBeatTemplates())
        if (nameKey(candidate.id) == nameKey(text) || nameKey(candidate.name) == nameKey(text))
            return findBuiltInBeatTemplate(candidate.id);
    return nullptr;
}

// Builds the choices for the unknown-template error, each as the display name with its id in
// brackets. Either of the two can be sent back, as structureTemplateFor accepts both.
QString structureTemplateList()
{
    QStringList choices;
    for (const BeatSheetTemplate& candidate : builtInBeatTemplates())
        choices.append(QStringLiteral("%1 (%2)").arg(candidate.name, candidate.id));
    return choices.join(QStringLiteral("; "));
}

// For a project whose stored template id isn't among the built-in ones. Showing and assigning stop
// here because they need the template's beats; applying another template never looks up the old
// one, so that still works.
QString unknownTemplateMessage(const QString& id)
{
    return QStringLiteral("The applied structure template '%1' is not known to this build.")
        .arg(id);
}

// The scene of the beat's first assignment that names a document, the beat's name compared
// exactly; null when that id names no document.
const core::Document* sceneOfBeat(const core::Project& project, const QString& beatName)
{
    // Assignments with a null id are passed over, as a cleared beat keeps its entry with a null
    // id. The first entry with an id decides the result: if that document is gone the beat counts
    // as unfilled, and later entries for the same beat aren't tried.
    for (const core::BeatAssignment& assignment : project.beatSheet().assignments)
        if (assignment.beatName == beatName && !assignment.documentId.isNull())
            return project.findAs<core::Document>(assignment.documentId);
    return nullptr;
}

// Walks the template's beats, not the assignments, so the report follows the template's order and
// an assignment to a beat outside it doesn't appear.
McpToolResult getBeatSheetTool(const core::Project& project, const QJsonObject&)
{
    const core::BeatSheet& sheet = project.beatSheet();
    // Having no template is an ordinary answer for a reader, so this succeeds with a hint;
    // assignBeatTool treats the same state as an error because it has no beats to assign to.
    if (sheet.templateId.isEmpty())
        return {true, QStringLiteral("No beat sheet applied yet. Apply a structure template in "
                                     "the desktop app's Beat Sheet dock.")};
    const BeatSheetTemplate* structure = findBuiltInBeatTemplate(sheet.templateId);
    if (!structure)
        return {false, unknownTemplateMessage(sheet.templateId)};
    // The beat lines are collected apart from the heading, because the heading states the number
    // of filled beats and that is known only after the loop.
    QStringList beatLines;
    int filled = 0;
    for (const BeatSheetTemplateBeat& beat : structure->beats) {
        QString scene;
        if (const core::Document* document = sceneOfBeat(project, beat.name)) {
            // A document excluded from AI still counts as filled, so the total stays true, but its
            // title is withheld from the agent.
            ++filled;
            scene = document->aiExcluded() ? QStringLiteral("(a document excluded from AI)")
                                           : QStringLiteral("'%1'").arg(document->title());
        } else {
            scene = QStringLiteral("unfilled -- %1").arg(beat.description);
        }
        // The cast prints the target as a whole number, with no decimals.
        beatLines.append(QStringLiteral("- **%1** (%2%): %3")
                             .arg(beat.name,
                                  QString::number(static_cast<long long>(beat.targetPercent)),
                                  scene));
    }
    QStringList lines{QStringLiteral("## Beat sheet: %1").arg(structure->name),
                      QStringLiteral("%1 of %2 beats filled.")
                          .arg(filled)
                          .arg(structure->beats.size())};
    lines += beatLines;
    return {true, joinLines(lines)};
}

// Builds a new sheet from the chosen template and those present assignments whose beat it also
// has. Assignments to other beats are left out of the new sheet. For example, with beats A and B
// assigned and a new template that has only B and C, the B assignment stays, A goes and C starts
// unfilled.
McpToolResult applyBeatTemplateTool(core::Project& project, core::UndoStack& stack,
                                    const QJsonObject& args)
{
    const QString text = trimmedText(args, QLatin1String("template"));
    if (text.isEmpty())
        return {false, QStringLiteral("apply_beat_template needs \"template\" (a structure id "
                                      "or name).")};
    const BeatSheetTemplate* structure = structureTemplateFor(text);
    if (!structure)
        return {false, QStringLiteral("Unknown structure template '%1'. Choose one of: %2.")
                           .arg(text, structureTemplateList())};

    const core::BeatSheet& current = project.beatSheet();
    // Starts from an empty sheet, so only what is set below carries over from the present one.
    core::BeatSheet sheet;
    sheet.templateId = structure->id;
    for (const core::BeatAssignment& assignment : current.assignments) {
        const bool kept = std::ranges::any_of(structure->beats, [&](const auto& beat) {
            return nameKey(beat.name) == nameKey(assignment.beatName);
        });
        // The assignment is copied whole, with its own spelling of the beat's name and its
        // document id, even when that id is null.
        if (kept)
            sheet.assignments.push_back(assignment);
    }
    // Applying the same template again usually ends here, with nothing pushed and so no empty undo
    // step. The whole sheets are compared, so if the same template drops a stray assignment it
    // still counts as a change.
    if (sheet == current)
        return {true, QStringLiteral("The '%1' beat sheet is already applied; nothing changed.")
                          .arg(structure->name)};
    stack.push(std::make_unique<core::SetBeatSheetCommand>(&project, std::move(sheet)));
    return {true, QStringLiteral("Applied the '%1' beat sheet (%2 beats). Map scenes with "
                                 "assign_beat.")
                      .arg(structure->name, QString::number(structure->beats.size()))};
}

// Works on a copy of the sheet and replaces the whole sheet through one command, so every failure
// on the way leaves the project as it was. The checks run from the template to the beat to the
// document, each needing the one before.
McpToolResult assignBeatTool(core::Project& project, core::UndoStack& stack,
                             const QJsonObject& args)
{
    core::BeatSheet sheet = project.beatSheet();
    if (sheet.templateId.isEmpty())
        return {false, QStringLiteral("No beat sheet is applied yet; apply a structure template "
                                      "in the desktop app's Beat Sheet dock first.")};
    const BeatSheetTemplate* structure = findBuiltInBeatTemplate(sheet.templateId);
    if (!structure)
        return {false, unknownTemplateMessage(sheet.templateId)};

    const QString beatText = trimmedText(args, QLatin1String("beat"));
    const auto beat = std::ranges::find_if(structure->beats, [&](const auto& candidate) {
        return nameKey(candidate.name) == nameKey(beatText);
    });
    // The refusal lists the template's beats, so that the agent can correct the name without
    // another call.
    if (beat == structure->beats.end()) {
        QStringList names;
        for (const BeatSheetTemplateBeat& candidate : structure->beats)
            names.append(candidate.name);
        return {false, QStringLiteral("'%1' is not a beat of the applied template '%2'. Its "
                                      "beats are: %3.")
                           .arg(beatText, structure->name, names.join(QStringLiteral(", ")))};
    }

    const QString title = trimmedText(args, QLatin1String("document"));
    // Stays null when no title is given, and a null id is what clears the beat. A title that
    // matches nothing is an error instead, so a misspelt title can't clear a beat by accident.
    core::ContentId documentId;
    if (!title.isEmpty()) {
        QString error;
        const core::Document* document = findNamedObject<core::Document>(
            project, title, QStringLiteral("document"), true, error);
        if (!document)
            return {false, error};
        documentId = document->id();
    }

    // Looks for an entry the beat already has, so that assigning again changes that entry and
    // doesn't add a second one. Clearing goes the same way and leaves an entry with a null id.
    const auto assigned = std::ranges::find_if(sheet.assignments, [&](const auto& assignment) {
        return nameKey(assignment.beatName) == nameKey(beat->name);
    });
    if (assigned != sheet.assignments.end())
        assigned->documentId = documentId;
    else
        sheet.assignments.push_back({beat->name, documentId});
    // The sheet is moved away here, so the iterator into its assignments must not be used below.
    // The beat iterator is still good, as it points into the template.
    stack.push(std::make_unique<core::SetBeatSheetCommand>(&project, std::move(sheet)));
    if (documentId.isNull())
        return {true, QStringLiteral("Cleared the '%1' beat.").arg(beat->name)};
    return {true, QStringLiteral("Assigned '%1' to the '%2' beat.").arg(title, beat->name)};
}

} // namespace

// The reader is registered without the change log, and its handler takes a const project and no
// undo stack. The two editing tools get the log and a label, and their handlers push their change
// on the stack they are given.
void registerBeatSheetTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    addReadingTool(
        server, workspace,
        toolDef("get_beat_sheet",
                QStringLiteral("Shows the applied story-structure beat sheet: each beat, its "
                               "target position in the story, and the scene assigned to it (or "
                               "that it is still unfilled)."),
                toolSchema({})),
        getBeatSheetTool);

    addEditingTool(
        server, workspace, log,
        toolDef("apply_beat_template",
                QStringLiteral("Chooses the story-structure template the project plots against "
                               "-- three-act (three-act), the hero's journey (heros-journey), "
                               "Save the Cat! (save-the-cat), or the Snowflake method "
                               "(snowflake) -- by id or display name. Then map scenes to its "
                               "beats with assign_beat. Scene assignments whose beat still "
                               "exists are preserved."),
                toolSchema({{QStringLiteral("template"),
                             stringProperty(QStringLiteral(
                                 "The structure's id or display name (e.g. "
                                 "\"save-the-cat\")."))}},
                           {QStringLiteral("template")})),
        QStringLiteral("MCP: apply beat template"), applyBeatTemplateTool);

    // Only "beat" is required in the schema, because leaving out "document" means the same as an
    // empty one: the beat is cleared.
    addEditingTool(
        server, workspace, log,
        toolDef("assign_beat",
                QStringLiteral("Assigns a document (scene) to one beat of the applied structure "
                               "template, or clears the beat with an empty \"document\"."),
                toolSchema({{QStringLiteral("beat"),
                             stringProperty(QStringLiteral("The beat's name, e.g. \"Catalyst\"."))},
                            {QStringLiteral("document"),
                             stringProperty(QStringLiteral(
                                 "The document to assign; \"\" clears the beat."))}},
                           {QStringLiteral("beat")})),
        QStringLiteral("MCP: assign beat"), assignBeatTool);
}

} // namespace ks::app::projecttools
