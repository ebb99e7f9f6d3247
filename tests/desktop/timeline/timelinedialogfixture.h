/*
 * Builds timelines, events and entities for the dialog and panel tests from small numbers, which
 * are turned into ids, so a test can name any object again by its number. Each helper hands the
 * new object over to the project and returns a plain pointer for further setup.
 */
#pragma once
// Small projects for the timeline dialog tests: deterministic ids and a few timelines,
// events and entities.

#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "support/ids.h"

#include <QString>

#include <memory>

namespace ks::test {

// The project owns the result, so the pointer is good only while the object stays in it.
inline core::Timeline* addTimeline(core::Project& project, int n, const QString& title)
{
    return static_cast<core::Timeline*>(
        project.addObject(std::make_unique<core::Timeline>(idFrom(n), title)));
}

// The timeline is given by number only and is not looked up here. Start and duration are in
// minutes and default to zero.
inline core::TimelineEvent* addEvent(core::Project& project, int n, int timeline,
                                     const QString& title, std::int64_t start = 0,
                                     std::int64_t duration = 0)
{
    auto event = std::make_unique<core::TimelineEvent>(idFrom(n), idFrom(timeline), title);
    event->setStartMinute(start);
    event->setDurationMinutes(duration);
    return static_cast<core::TimelineEvent*>(project.addObject(std::move(event)));
}

inline core::Entity* addEntity(core::Project& project, int n, const QString& name)
{
    return static_cast<core::Entity*>(
        project.addObject(std::make_unique<core::Entity>(idFrom(n), core::ContentId(), name)));
}

} // namespace ks::test
