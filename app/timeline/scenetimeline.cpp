/*
 * Inverts the mention index from entity-to-mentions into document-to-entities, then turns each
 * dated document into an event and looks its participants up in that inverted map. The map has to
 * be complete before the second pass over the objects, which reads it once per dated document.
 */
#include "app/timeline/scenetimeline.h"

#include "app/text/mentions.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"

#include <algorithm>
#include <map>
#include <set>

namespace ks::app {

GeneratedTimeline generateTimelineFromScenes(const core::Project& project)
{
    GeneratedTimeline result{QStringLiteral("Manuscript"), {}};

    const MentionIndex index(&project);
    std::map<core::ContentId, std::set<core::ContentId>> mentionedIn;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Entity)
            continue;
        // Keying on the mention's source collects an entity named several times in one document
        // just once, and the order of the set gives ascending participant ids.
        for (const MentionRef& mention : index.mentionsOf(id))
            mentionedIn[mention.sourceId].insert(id);
    }

    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Document)
            continue;
        const auto* document = static_cast<const core::Document*>(object.get());
        const std::optional<std::int64_t> date = document->sceneInstant();
        // Tests for a missing date, not a zero one: a scene at minute 0 still becomes an event.
        if (!date)
            continue;
        GeneratedTimelineEvent event{document->title(), *date, {}};
        if (const auto found = mentionedIn.find(id); found != mentionedIn.end())
            event.participantIds.assign(found->second.begin(), found->second.end());
        result.events.push_back(std::move(event));
    }
    // Stable: documents dated alike keep their id order.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const GeneratedTimelineEvent& a, const GeneratedTimelineEvent& b) {
                         return a.startMinute < b.startMinute;
                     });
    return result;
}

} // namespace ks::app
