// The AI actions that answer questions about the codex: the agent, the world index with
// "Ask Your World", similar entities and semantic search with their result list, and the
// timeline conflict fix suggestion.

#include "desktop/mainwindow/ai/aicontroller.h"

#include "app/ai/agentconversation.h"
#include "app/ai/aisettings.h"
#include "app/ai/embeddings.h"
#include "app/ai/timelinefixrequest.h"
#include "app/ai/worldprompts.h"
#include "app/ai/worldsnapshot.h"
#include "app/storage/workspace.h"
#include "app/timeline/continuitychecker.h"
#include "core/entity.h"
#include "core/project.h"
#include "desktop/mainwindow/ai/aicontrollertask.h"
#include "desktop/mainwindow/ai/aitaskinputs.h"
#include "desktop/mainwindow/mainwindowprompts.h"

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

constexpr int agentSteps = 6;
// This count decides how many hits feed the context of the chat request, so raising it makes the
// prompt longer. The two counts below affect just the lists shown to the user.
constexpr int askWorldHits = 8;
constexpr int similarHits = 10;
constexpr int searchHits = 12;

} // namespace

void AiController::askAgent()
{
    const app::AiSettings settings = loadSettings();
    // Checked before the question is asked, so that the user does not type one that cannot be
    // sent.
    if (!checkChatConfigured(settings))
        return;
    app::Workspace* workspace = currentWorkspace();
    if (!workspace)
        return;
    const QString question = prompts_.text(tr("Ask an Agent"),
                                           tr("Ask the AI agent a question about your world:"));
    if (question.trimmed().isEmpty())
        return;
    // Built on the GUI thread because it reads the project. The worker then shares this constant
    // copy, so edits made while the agent runs neither disturb it nor show up in its answer.
    auto snapshot = std::make_shared<const app::WorldSnapshot>(
        app::buildWorldSnapshot(*workspace->project()));

    showBusy(tr("The agent is working…"));
    startTask<app::AiAgentResult>(
        [settings, snapshot, question] {
            return app::askWorldAgent(settings, *snapshot, question, agentSteps);
        },
        [this](app::AiAgentResult result) {
            // Counted before the failure test, because a request that fails can have used tokens
            // as well.
            recordTokenUsage(result.usage);
            if (!result.ok) {
                prompts_.warning(tr("Agent"), result.error);
                return;
            }
            QString text = result.answer;
            // The tool list is added when the agent took at least one step, so a direct answer has
            // no empty heading under it.
            if (!result.steps.isEmpty())
                text += tr("\n\n— Tools used —\n") + result.steps.join(u'\n');
            showAiResult(tr("Agent Answer"), text);
        });
}

void AiController::buildWorldIndex()
{
    const app::AiSettings settings = loadSettings();
    if (!checkEmbeddingsConfigured(settings))
        return;
    app::Workspace* workspace = currentWorkspace();
    if (!workspace)
        return;
    std::vector<core::ContentId> ids;
    std::vector<QString> texts;
    for (const core::ContentId& id : workspace->project()->ids()) {
        QString text = app::entityIndexText(*workspace->project(), id);
        // The walk covers the ids of the whole project; an empty index text is what marks an
        // object as having nothing to embed.
        if (text.isEmpty())
            continue;
        // Both vectors grow together, so ids[i] belongs to texts[i]. The completion relies on this
        // to match each vector to its entity.
        ids.push_back(id);
        texts.push_back(std::move(text));
    }
    if (ids.empty()) {
        prompts_.information(tr("Build World Index"),
                             tr("There are no codex entities to index yet."));
        return;
    }

    showBusy(tr("Building world index…"));
    // The texts go to the worker and the ids stay with the completion. Nothing but position links
    // them, so the embeddings must come back in the order of the texts.
    startTask<app::AiEmbeddingResponse>(
        [settings, texts = std::move(texts)] { return app::requestEmbeddings(settings, texts); },
        [this, ids = std::move(ids)](app::AiEmbeddingResponse response) {
            recordTokenUsage(response.usage);
            if (!response.ok) {
                prompts_.warning(tr("World Index"), response.error);
                return;
            }
            // Cleared after the failure test, so a failed request keeps the old index usable.
            // Clearing it, instead of just updating, also drops entities that have since been
            // deleted.
            worldIndex_.clear();
            // Guards against a reply of a different length: five ids with four embeddings index
            // the first four entities and leave the fifth out.
            const std::size_t count = std::min(ids.size(), response.embeddings.size());
            for (std::size_t i = 0; i < count; ++i)
                worldIndex_.update(ids[i], std::move(response.embeddings[i]));
            // The count is taken from the index itself, so it reports what was stored and not what
            // was sent.
            showStatus(tr("Indexed %n codex entity(s) for semantic search.", nullptr,
                          static_cast<int>(worldIndex_.size())),
                       statusTimeoutMs);
        });
}

// The build runs in the background and this returns at once. The callers return after it too, so
// the user has to start the search again when the index is ready.
void AiController::offerIndexBuild(const QString& title, const QString& text)
{
    if (prompts_.question(title, text))
        buildWorldIndex();
}

// Makes two requests in a row: the first embeds the question, and its completion searches the
// index and sends the chat request with the hits as context.
void AiController::askYourWorld()
{
    const app::AiSettings settings = loadSettings();
    if (!checkEmbeddingsConfigured(settings))
        return;
    if (worldIndex_.size() == 0) {
        offerIndexBuild(tr("Ask Your World"),
                        tr("The world index is empty. Build it now (embeds your codex "
                           "entities)?"));
        return;
    }
    const QString question =
        prompts_.text(tr("Ask Your World"), tr("Ask a question about your world:"));
    if (question.trimmed().isEmpty())
        return;

    showBusy(tr("Searching your world…"));
    startTask<app::AiEmbeddingResponse>(
        [settings, question] { return app::requestEmbeddings(settings, {question}); },
        [this, question](app::AiEmbeddingResponse response) {
            recordTokenUsage(response.usage);
            if (!response.ok) {
                prompts_.warning(tr("Ask Your World"), response.error);
                return;
            }
            // A reply can be ok and still hold no vector; calling front() on an empty vector is
            // undefined, so this test has to precede the search.
            if (response.embeddings.empty()) {
                prompts_.warning(tr("Ask Your World"),
                                 tr("No embedding was returned for the question."));
                return;
            }
            // Asked for again, since the workspace seen at the start may have been closed or
            // replaced while the request ran.
            app::Workspace* workspace = currentWorkspace();
            if (!workspace)
                return;
            const auto hits = worldIndex_.search(response.embeddings.front(), askWorldHits);
            // The index supplies ids and scores; the text for the prompt is read from the project
            // now, so it reflects edits made since the index was built.
            const QString context = app::askWorldContext(*workspace->project(), hits);
            runAiRequest(tr("Answering"), app::buildAskWorldRequest(question, context),
                         [this](const QString& answer) {
                             showAiResult(tr("Ask Your World"), answer);
                         },
                         false);
        });
}

void AiController::showSimilarEntities()
{
    app::Workspace* workspace = currentWorkspace();
    const core::ContentId id = selection().entity;
    // A missing workspace and a selection that is not an entity both give null and lead to the
    // same message.
    const auto* entity = workspace ? workspace->project()->findAs<core::Entity>(id) : nullptr;
    if (!entity) {
        prompts_.information(tr("Find Similar Entities"), tr("Select a codex entity first."));
        return;
    }
    // Tests this entity and not just for an empty index, because one created after the last build
    // has no vector to compare with.
    if (!worldIndex_.contains(id)) {
        offerIndexBuild(tr("Find Similar Entities"),
                        tr("The world index does not yet cover this entity. Build it now "
                           "(embeds your codex entities)?"));
        return;
    }
    // Works from the vectors already stored, so no service call is made here and the embedding
    // settings need no check.
    const auto hits = app::findSimilarEntities(worldIndex_, id, similarHits);
    if (hits.empty()) {
        prompts_.information(tr("Find Similar Entities"),
                             tr("No semantically similar entities were found."));
        return;
    }
    showSearchResults(tr("Similar Entities"),
                      tr("Entities most similar to “%1”:").arg(entity->name()), hits);
}

// Takes the same embedding step as askYourWorld but lists the hits directly, with no chat request
// after it.
void AiController::semanticSearch()
{
    const app::AiSettings settings = loadSettings();
    if (!checkEmbeddingsConfigured(settings))
        return;
    if (worldIndex_.size() == 0) {
        offerIndexBuild(tr("Semantic Search"),
                        tr("The world index is empty. Build it now (embeds your codex "
                           "entities)?"));
        return;
    }
    const QString phrase = prompts_.text(tr("Semantic Search"),
                                         tr("Find codex entities by meaning or mood:"));
    if (phrase.trimmed().isEmpty())
        return;

    showBusy(tr("Searching your world…"));
    startTask<app::AiEmbeddingResponse>(
        [settings, phrase] { return app::requestEmbeddings(settings, {phrase}); },
        [this, phrase](app::AiEmbeddingResponse response) {
            recordTokenUsage(response.usage);
            if (!response.ok) {
                prompts_.warning(tr("Semantic Search"), response.error);
                return;
            }
            // Keeps front() below from being called on an empty list, as in askYourWorld.
            if (response.embeddings.empty()) {
                prompts_.warning(tr("Semantic Search"),
                                 tr("No embedding was returned for the query."));
                return;
            }
            // Needs no workspace of its own: showSearchResults looks the hits up in the project
            // and copes with a closed workspace.
            const auto hits = worldIndex_.search(response.embeddings.front(), searchHits);
            if (hits.empty()) {
                prompts_.information(tr("Semantic Search"),
                                     tr("No entities matched “%1”.").arg(phrase));
                return;
            }
            showSearchResults(tr("Semantic Search"),
                              tr("Entities matching “%1”:").arg(phrase), hits);
        });
}

void AiController::showSearchResults(const QString& title, const QString& heading,
                                  const std::vector<std::pair<core::ContentId, float>>& matches)
{
    app::Workspace* workspace = currentWorkspace();
    std::vector<EntityMatch> lines;
    for (const auto& [id, score] : matches) {
        // The index outlives edits and project changes: stale ids are left out.
        const auto* entity = workspace ? workspace->project()->findAs<core::Entity>(id) : nullptr;
        // The list can be shorter than the hits: twelve matches of which two were deleted give ten
        // lines. With no workspace open it is empty, and the dialog is still shown.
        if (entity)
            lines.push_back({id, entityMatchLine(entity->name(), score)});
    }
    // The callback receives an id and not an entity pointer, so a line clicked later does not
    // depend on the object found here.
    dialogs_.showMatches(title, heading, lines,
                         [this](core::ContentId id) { services().openObject(id); });
}

void AiController::suggestTimelineFix(const app::TimelineConflict& conflict)
{
    app::Workspace* workspace = currentWorkspace();
    if (!workspace)
        return;
    // The events are put into words before the request starts. The callback holds no reference to
    // the conflict, so the caller need not keep it alive until the answer comes.
    const QString events = describeConflictEvents(*workspace->project(), conflict);
    runAiRequest(tr("Suggesting a fix"),
                 app::buildTimelineFixRequest(conflict.description, events),
                 [this](const QString& answer) { showAiResult(tr("Timeline Fix"), answer); },
                 false);
}

} // namespace ks::desktop
