// The AI actions that fill the codex from the prose: drafting the selected entity's details
// and generating new entities from the manuscript, each reviewed by the user before one
// undo step applies what was kept.

#include "desktop/mainwindow/ai/aicontroller.h"

#include "app/ai/worldprompts.h"
#include "app/storage/workspace.h"
#include "core/codexcommands.h"
#include "core/command.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/mainwindow/ai/aitaskinputs.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QStringList>

#include <map>

using namespace Qt::StringLiterals;

namespace ks::desktop {

// Sends the entity's name, its category's field labels, the values already filled in and the
// manuscript to the AI; the reply goes on to reviewDraftedDetails(). The callback carries the
// entity's id rather than its pointer, because the entity may be gone when the answer arrives.
void AiController::draftEntityDetails()
{
    app::Workspace* workspace = currentWorkspace();
    const core::ContentId id = selection().entity;
    const auto* entity = workspace ? workspace->project()->findAs<core::Entity>(id) : nullptr;
    if (!entity) {
        prompts_.information(tr("Draft Details with AI"), tr("Select a codex entity first."));
        return;
    }
    const core::Project& project = *workspace->project();
    const core::Category* category = project.taxonomy().find(entity->categoryId());
    QStringList labels;
    QStringList known;
    if (category) {
        for (const auto& field : category->fields()) {
            labels.append(field.label());
            const auto value = entity->value(field.key());
            // Blank values are left out, so a field holding only spaces counts as not yet known.
            // Its label is still sent.
            if (value && !value->trimmed().isEmpty())
                known.append(u"%1: %2"_s.arg(field.label(), *value));
        }
    }
    // Without a category the request still goes out, with a general name and no field labels.
    const QString categoryName = category ? category->name() : tr("Entity");
    runAiRequest(tr("Drafting details"),
                 app::buildEntityDetailsRequest(entity->name(), categoryName, labels,
                                                known.join(u'\n'), manuscriptText(project)),
                 [this, id](const QString& answer) { reviewDraftedDetails(id, answer); },
                 false);
}

// Looks the entity up again by id, parses the reply and lets the user tick what to keep. If the
// project or the entity has gone in the meantime, the reply is dropped without a message.
void AiController::reviewDraftedDetails(core::ContentId entityId, const QString& reply)
{
    app::Workspace* workspace = currentWorkspace();
    const auto* entity =
        workspace ? workspace->project()->findAs<core::Entity>(entityId) : nullptr;
    if (!entity)
        return;
    const auto details = app::parseEntityDetailsReply(reply);
    if (details.empty()) {
        prompts_.information(tr("Draft Details with AI"),
                             tr("The AI did not return any details to add."));
        return;
    }
    // One line for each detail in the same order, so that the row numbers the checklist returns
    // can index the details directly.
    QStringList lines;
    for (const auto& [label, value] : details)
        lines.append(u"%1:  %2"_s.arg(label, value));
    const auto kept = dialogs_.reviewChecklist(
        tr("Drafted Details for “%1”").arg(entity->name()), tr("Select the details to apply:"),
        lines, tr("Apply Selected"));
    // No value means the review was dismissed. An empty list of rows passes this test and ends in
    // applyDraftedDetails(), which does nothing with it.
    if (!kept)
        return;
    std::vector<std::pair<QString, QString>> chosen;
    for (int row : *kept)
        chosen.push_back(details.at(static_cast<std::size_t>(row)));
    applyDraftedDetails(entityId, chosen);
}

// Turns each kept label and value into a field command and pushes them together as one composite.
// Labels are matched to the category's fields without regard to case; one that matches none is
// dropped, except "Summary", which has a fixed key of its own.
void AiController::applyDraftedDetails(core::ContentId entityId,
                                    const std::vector<std::pair<QString, QString>>& details)
{
    app::Workspace* workspace = currentWorkspace();
    auto* entity =
        workspace ? workspace->project()->findAs<core::Entity>(entityId) : nullptr;
    if (details.empty() || !entity)
        return;
    core::Taxonomy& taxonomy = workspace->project()->taxonomy();
    const core::Category* category = taxonomy.find(entity->categoryId());

    std::map<QString, QString> keysByLabel;
    bool hasSummary = false;
    if (category) {
        for (const auto& field : category->fields()) {
            keysByLabel.emplace(field.label().toLower(), field.key()); // the first field wins
            // Tested by key, not by label. If the field with key "summary" is labelled "About", a
            // reply labelled "Summary" finds no label but is still written to that key, and no
            // second field is added.
            hasSummary = hasSummary || field.key() == u"summary"_s;
        }
    }
    std::vector<std::unique_ptr<core::Command>> commands;
    bool addSummaryField = false;
    for (const auto& [label, value] : details) {
        QString key;
        // A field labelled "Age" is filed as "age", so a reply labelled "AGE" finds its key here.
        if (const auto it = keysByLabel.find(label.toLower()); it != keysByLabel.end()) {
            key = it->second;
        } else if (label.compare(u"Summary"_s, Qt::CaseInsensitive) == 0) {
            key = u"summary"_s;
            // Once set the flag stays set, so several "Summary" details still add the field just
            // once.
            addSummaryField = addSummaryField || !hasSummary;
        } else {
            continue;
        }
        commands.push_back(std::make_unique<core::SetFieldValueCommand>(entity, key, value));
    }
    if (commands.empty())
        return;
    // A field can only be added to a category that exists; the value is kept either way.
    if (addSummaryField && category) {
        // Goes to the front of the list, so the field's definition stands before the commands that
        // give it a value.
        commands.insert(commands.begin(),
                        std::make_unique<core::AddFieldCommand>(
                            &taxonomy, category->id(),
                            core::FieldDefinition(u"summary"_s, tr("Summary"),
                                                  core::FieldType::Text)));
    }
    pushCommand(std::make_unique<core::CompositeCommand>(tr("Draft entity details"),
                                                         std::move(commands)));
    showStatus(tr("Applied %1 drafted fields to “%2”.").arg(details.size()).arg(entity->name()),
               statusTimeoutMs);
}

// Collects the names of the entities already in the codex and sends them along with the
// manuscript, so the request tells the AI what exists. An empty manuscript ends here, before a
// request is made; the answer goes to reviewProposedEntities().
void AiController::generateCodexFromManuscript()
{
    app::Workspace* workspace = currentWorkspace();
    if (!workspace)
        return;
    const core::Project& project = *workspace->project();
    QStringList knownNames;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Entity)
            continue;
        // The kind check above is what permits this static_cast.
        const QString& name = static_cast<const core::Entity&>(*object).name();
        if (!name.trimmed().isEmpty())
            knownNames.append(name);
    }
    const QString text = manuscriptText(project);
    if (text.trimmed().isEmpty()) {
        prompts_.information(tr("Generate Codex from Manuscript"),
                             tr("There is no manuscript text to read yet."));
        return;
    }
    runAiRequest(tr("Reading the manuscript"), app::buildStoryBibleRequest(text, knownNames),
                 [this](const QString& answer) { reviewProposedEntities(answer); }, false);
}

// Shows each proposal as name and category, with the summary on a second line when there is one,
// and passes the ticked ones to applyProposedEntities(). Each entry gives exactly one string, even
// with two lines of text, so row numbers still match the entries.
void AiController::reviewProposedEntities(const QString& reply)
{
    const auto entries = app::parseStoryBibleReply(reply);
    if (entries.empty()) {
        prompts_.information(tr("Generate Codex from Manuscript"),
                             tr("The AI did not propose any new entities."));
        return;
    }
    QStringList lines;
    for (const auto& entry : entries) {
        lines.append(entry.summary.isEmpty()
                         ? u"%1  —  %2"_s.arg(entry.name, entry.category)
                         : u"%1  —  %2\n%3"_s.arg(entry.name, entry.category, entry.summary));
    }
    const auto kept = dialogs_.reviewChecklist(tr("New Entities from the Manuscript"),
                                               tr("Select the entities to add to your Codex:"),
                                               lines, tr("Create Selected"));
    if (!kept)
        return;
    std::vector<app::StoryBibleEntry> chosen;
    for (int row : *kept)
        chosen.push_back(entries.at(static_cast<std::size_t>(row)));
    applyProposedEntities(chosen);
}

// Builds every new entity, together with what its category needs, into one composite command, then
// selects the first of them in the codex.
void AiController::applyProposedEntities(const std::vector<app::StoryBibleEntry>& entities)
{
    app::Workspace* workspace = currentWorkspace();
    if (entities.empty() || !workspace)
        return;
    core::Project& project = *workspace->project();
    std::map<QString, core::ContentId> cache;
    std::vector<std::unique_ptr<core::Command>> commands;
    core::ContentId firstId;
    for (const auto& entry : entities) {
        const QString categoryName = entry.category.isEmpty() ? tr("Other") : entry.category;
        // The cache and the command list are shared by all entries, so that a category resolved
        // for one entry can serve the next. Whatever this call appends to the list stands before
        // the command that adds the entity referring to it.
        const core::ContentId categoryId =
            resolveCategory(project.taxonomy(), categoryName, tr("Summary"), cache, commands);
        auto entity =
            std::make_unique<core::Entity>(core::ContentId::generate(), categoryId, entry.name);
        // Set directly rather than through a command, because the entity is not in the project
        // yet; it arrives with its summary already in place.
        if (!entry.summary.isEmpty())
            entity->setValue(u"summary"_s, entry.summary);
        // Has to be read before the entity is moved into its command below, which leaves the
        // pointer null.
        if (firstId.isNull())
            firstId = entity->id();
        commands.push_back(std::make_unique<core::AddObjectCommand>(&project, std::move(entity)));
    }
    pushCommand(std::make_unique<core::CompositeCommand>(tr("Generate codex from manuscript"),
                                                         std::move(commands)));
    // Comes after the push because the entity enters the project only through the pushed command.
    services().selectCodexItem(firstId, {});
    showStatus(tr("Added %1 entities to the Codex.").arg(entities.size()), statusTimeoutMs);
}

} // namespace ks::desktop
