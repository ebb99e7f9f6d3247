#pragma once
// A small codex built in memory for the world tool tests, served through McpToolHarness with
// the core and world tools registered, plus an optional mounted library saved in a folder of
// its own. Ids come from mcpId, so id order is the numeric order.

#include "app/storage/workspace.h"
#include "core/comment.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "mcp/tools/core/coretools.h"
#include "mcp/server/program.h"
#include "mcp/toolharness.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <vector>

namespace ks::test {

// Builds a project object by object.
class WorldBuilder
{
public:
    WorldBuilder() : project_(std::make_unique<core::Project>()) {}

    core::Project& project() { return *project_; }
    std::unique_ptr<core::Project> take() { return std::move(project_); }

    core::Category& category(int number, const QString& name, int parent = 0,
                             std::vector<core::FieldDefinition> fields = {})
    {
        core::Category category(mcpId(number), name);
        if (parent)
            category.setParentId(mcpId(parent));
        for (core::FieldDefinition& field : fields)
            category.addField(std::move(field));
        project_->taxonomy().addCategory(std::move(category));
        return *project_->taxonomy().find(mcpId(number));
    }

    core::Entity& entity(int number, const QString& name, int category = 0)
    {
        return add(std::make_unique<core::Entity>(
            mcpId(number), category ? mcpId(category) : core::ContentId(), name));
    }

    core::Document& document(int number, const QString& title, const QString& body = {})
    {
        auto document =
            std::make_unique<core::Document>(mcpId(number), core::DocumentKind::Prose, title);
        document->setBody(body);
        return add(std::move(document));
    }

    core::Comment& comment(int number, int target, const QString& body, int minute,
                           int parent = 0)
    {
        const QDateTime created =
            QDateTime(QDate(2024, 3, 9), QTime(8, 0), QTimeZone::utc()).addSecs(minute * 60);
        auto comment = std::make_unique<core::Comment>(mcpId(number), mcpId(target),
                                                       QStringLiteral("Ada"), body, created);
        if (parent)
            comment->setParentId(mcpId(parent));
        return add(std::move(comment));
    }

    template <typename T>
    T& add(std::unique_ptr<T> object)
    {
        T& ref = *object;
        project_->addObject(std::move(object));
        return ref;
    }

private:
    std::unique_ptr<core::Project> project_;
};

inline core::FieldDefinition field(const QString& key, const QString& label,
                                   core::FieldType type = core::FieldType::Text)
{
    return core::FieldDefinition(key, label, type);
}

// What an editing tool answers after the quoted name of an object of the mounted library.
inline const QString libraryText =
    "' lives in the mounted library 'Lore'; this server edits only the open project. Open the "
    "library as its own project to change it.";

// Saves the library project into its own folder and mounts it into the project as "Lore".
inline void mountLibrary(core::Project& project, std::unique_ptr<core::Project> library,
                         const TempDir& folder, const QString& name = QStringLiteral("Lore"))
{
    app::Workspace seed(std::move(library));
    ASSERT_FALSE(seed.saveAsFolder(folder.path()).has_value());
    project.setLibraryMounts({{folder.path(), name, false}});
}

inline void registerWorldAndCore(app::McpServer& server, app::Workspace& workspace,
                                 app::McpChangeLog& log)
{
    app::registerMcpCoreTools(server, workspace, log);
    app::registerMcpWorldTools(server, workspace, log);
}

// One call and the result it must give, verbatim.
struct WorldCase
{
    const char* name;
    const char* tool;
    QJsonObject arguments;
    bool ok;
    QString text;
};

// Runs each case on the served project, in order.
inline void expectCalls(McpToolHarness& harness, const std::vector<WorldCase>& cases)
{
    for (const WorldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const McpCallResult result = harness.call(QString::fromUtf8(c.tool), c.arguments);
        EXPECT_EQ(result.ok, c.ok) << result.text.toStdString();
        EXPECT_EQ(result.text, c.text);
    }
}

inline QString idText(int number)
{
    return mcpId(number).toString();
}

} // namespace ks::test
