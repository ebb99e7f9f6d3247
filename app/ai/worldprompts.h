#pragma once
// The codex actions' prompts and reply readers: asking the world a question, the text an
// entity is indexed by, similar entities, drafting an entity's details and generating
// codex entries from the manuscript.

#include "app/ai/chatcompletions.h"
#include "core/id.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

class WorldIndex;

// One entity proposed by a story-bible reply; the name is never empty, a missing category
// reads "Other".
struct StoryBibleEntry
{
    QString name;
    QString category;
    QString summary;

    friend bool operator==(const StoryBibleEntry&, const StoryBibleEntry&) = default;
};

AiRequest buildAskWorldRequest(const QString& question, const QString& facts);
// The canon lines of the hits' entities in hit order; gone or excluded entities are skipped.
QString askWorldContext(const core::Project& project,
                        const std::vector<std::pair<core::ContentId, float>>& hits);
// Name, category name and the non-empty values in key order, joined by spaces; empty for
// anything that must not be indexed (not an entity, or excluded from AI).
QString entityIndexText(const core::Project& project, core::ContentId entityId);
// At most k hits, best first, the entity itself left out; none when it is not indexed.
std::vector<std::pair<core::ContentId, float>>
findSimilarEntities(const WorldIndex& index, core::ContentId entityId, int k);

// Temperature 0.3.
AiRequest buildEntityDetailsRequest(const QString& entityName, const QString& typeName,
                                    const QStringList& fieldNames, const QString& known,
                                    const QString& storyText);
// (field name, value) pairs of the reply's JSON object, both trimmed and non-empty.
std::vector<std::pair<QString, QString>> parseEntityDetailsReply(const QString& reply);

// Temperature 0.2.
AiRequest buildStoryBibleRequest(const QString& manuscriptText,
                                 const QStringList& existingNames);
// The reply array's usable entries in order; of names equal ignoring case the first wins.
std::vector<StoryBibleEntry> parseStoryBibleReply(const QString& reply);

} // namespace ks::app
