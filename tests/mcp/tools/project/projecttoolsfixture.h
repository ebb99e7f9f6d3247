#pragma once
// A small project built in memory with ids chosen by the test (so that id order is known),
// served by the project tools through an McpServer exactly as the program serves it.

#include "core/contentobject.h"
#include "core/entity.h"
#include "core/project.h"
#include "mcp/server/program.h"
#include "mcp/toolharness.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <utility>

namespace ks::test {

// A project under construction; every object gets the id mcpId(number).
struct ProjectSeed
{
    std::unique_ptr<core::Project> project = std::make_unique<core::Project>();

    template <typename T, typename... Args>
    T& add(int number, Args&&... args)
    {
        auto object = std::make_unique<T>(mcpId(number), std::forward<Args>(args)...);
        return static_cast<T&>(*project->addObject(std::move(object)));
    }

    template <typename T, typename... Args>
    T& addExcluded(int number, Args&&... args)
    {
        T& object = add<T>(number, std::forward<Args>(args)...);
        object.setAiExcluded(true);
        return object;
    }

    core::Entity& entity(int number, const QString& name, std::set<QString> aliases = {},
                         bool excluded = false)
    {
        core::Entity& entity = add<core::Entity>(number, core::ContentId(), name);
        entity.setAliases(std::move(aliases));
        entity.setAiExcluded(excluded);
        return entity;
    }
};

// The project tools over a saved copy of the seed.
class ProjectToolsHarness : public McpToolHarness
{
public:
    void open(ProjectSeed seed)
    {
        McpToolHarness::open(std::move(seed.project), app::registerMcpProjectTools);
    }

    core::Project& project() { return *workspace->project(); }

    template <typename T>
    T* object(int number)
    {
        return project().findAs<T>(mcpId(number));
    }

    // The one object of kind T that the seed did not have.
    template <typename T>
    T* created()
    {
        T* found = nullptr;
        for (const core::ContentId& id : project().ids()) {
            T* object = project().findAs<T>(id);
            if (object && id.toString().left(8) != QLatin1String("00000000")) {
                EXPECT_EQ(found, nullptr) << "more than one new object";
                found = object;
            }
        }
        return found;
    }

    int undoSteps() { return workspace->undoStack().count(); }
};

inline void expectCall(const McpCallResult& result, bool ok, const QString& text)
{
    EXPECT_EQ(result.text, text);
    EXPECT_EQ(result.ok, ok);
}

} // namespace ks::test
