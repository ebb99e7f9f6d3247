#pragma once
// Helpers for the timeline service tests: predictable ids and objects added straight into a
// project, and a library written to a temporary folder and mounted.

#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/project.h"
#include "core/timelineevent.h"
#include "support/tempproject.h"

#include <QLatin1Char>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace ks::test {

// The latest minute a timeline can hold.
inline constexpr std::int64_t maxMinute = std::numeric_limits<std::int64_t>::max();

// A valid id whose text ends in the number, so the id order is the numeric order; 0 is the
// null id.
inline core::ContentId tid(int number)
{
    if (number == 0)
        return {};
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

template <typename T, typename... Args>
T& addObject(core::Project& project, Args&&... args)
{
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *object;
    EXPECT_TRUE(project.addObject(std::move(object)));
    return ref;
}

inline core::Entity& addEntity(core::Project& project, int number, const QString& name)
{
    return addObject<core::Entity>(project, tid(number), core::ContentId(), name);
}

inline core::TimelineEvent& addEvent(core::Project& project, int number, const QString& title,
                                     std::int64_t start, std::int64_t duration,
                                     int location = 0, std::vector<int> participants = {})
{
    auto& event = addObject<core::TimelineEvent>(project, tid(number), tid(900), title);
    event.setStartMinute(start);
    event.setDurationMinutes(duration);
    event.setLocationId(tid(location));
    std::vector<core::ContentId> ids;
    for (const int p : participants)
        ids.push_back(tid(p));
    event.setParticipants(std::move(ids));
    return event;
}

// Writes the library into <folder>/<name>, mounts it into the project and loads it.
inline void mountLibrary(const TempDir& folder, const QString& name, const core::Project& library,
                         core::Project& project, app::MountedLibraries& libraries)
{
    ASSERT_FALSE(app::saveProject(library, folder.filePath(name)));
    auto mounts = project.libraryMounts();
    mounts.push_back({name, name, false});
    project.setLibraryMounts(std::move(mounts));
    libraries.reload(project, folder.path());
    ASSERT_EQ(libraries.libraries().size(), project.libraryMounts().size());
}

} // namespace ks::test
