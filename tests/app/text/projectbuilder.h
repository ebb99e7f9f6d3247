#pragma once
// Small helpers for the text-service tests: predictable ids, objects added straight into a
// project, mounting a library written to a temporary folder, and the project's full stored
// form for byte-for-byte comparisons.

#include "app/storage/categoryfile.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectfolder.h"
#include "app/storage/projectsettingsfile.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "support/tempproject.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace ks::test {

// A valid id whose text ends in the number, so the id order is the numeric order.
inline core::ContentId nid(int number)
{
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

template <typename T, typename... Args>
T& add(core::Project& project, Args&&... args)
{
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *object;
    EXPECT_TRUE(project.addObject(std::move(object)));
    return ref;
}

inline core::Entity& addEntity(core::Project& project, int number, const QString& name,
                               const core::ContentId& category = {})
{
    return add<core::Entity>(project, nid(number), category, name);
}

inline core::Document& addDocument(core::Project& project, int number, const QString& title,
                                   const QString& body = {})
{
    core::Document& document =
        add<core::Document>(project, nid(number), core::DocumentKind::Prose, title);
    document.setBody(body);
    return document;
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

// Every object, every category and the project-wide settings (pins included) as one compact
// JSON text: two projects with equal bytes store equal files.
inline QByteArray projectBytes(const core::Project& project)
{
    QJsonObject objects;
    for (const auto& [id, object] : project.objects())
        objects.insert(id.toString(), app::objectToJson(*object));
    QJsonObject taxonomy;
    for (const auto& [id, category] : project.taxonomy().categories())
        taxonomy.insert(id.toString(), app::categoryToJson(category));
    const QJsonObject root{{QStringLiteral("objects"), objects},
                           {QStringLiteral("taxonomy"), taxonomy},
                           {QStringLiteral("project"), app::projectJsonObject(project)}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace ks::test
