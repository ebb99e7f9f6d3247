/*
 * Turns the loosely typed arguments of a tool call into the objects, texts and instants that the
 * data tool bodies work with. A body is wrapped in a handler at registration; when a call arrives,
 * its arguments are read as text and names are resolved to live objects by scanning the ids.
 * Lookups by title, entity name or alias compare through sameName, so letter case and outer spaces
 * do not matter. Lookups that must name one object give null plus a message for the agent when
 * there are none or several. The lookups need an open project, since its pointer is dereferenced
 * directly.
 */
#include "mcp/tools/data/datalookup.h"

#include "app/storage/workspace.h"
#include "app/world/worlddate.h"
#include "core/chart.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/media.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/timeline.h"
#include "mcp/server/session.h"
#include "mcp/server/worldlookup.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <vector>

namespace ks::app::datatools {

namespace {

QJsonObject typed(const char* type, const QString& description)
{
    return {{QStringLiteral("type"), QLatin1String(type)},
            {QStringLiteral("description"), description}};
}

// The schema of a list: "array" as the type, with "items" naming the type of its elements. For
// strings this gives {"type":"array","description":...,"items":{"type":"string"}}.
QJsonObject arrayOf(const char* itemType, const QString& description)
{
    QJsonObject property = typed("array", description);
    property.insert(QStringLiteral("items"),
                    QJsonObject{{QStringLiteral("type"), QLatin1String(itemType)}});
    return property;
}

// The text a lookup by title compares: a media item has a caption instead of a title.
const QString& titleText(const core::Chart& object) { return object.title(); }
const QString& titleText(const core::Map& object) { return object.title(); }
const QString& titleText(const core::Media& object) { return object.caption(); }
const QString& titleText(const core::Spreadsheet& object) { return object.title(); }
const QString& titleText(const core::Timeline& object) { return object.title(); }

// Null when the id gives no T or when the title differs, so a caller can run it over ids of mixed
// kinds without testing the kind first.
template <typename T>
T* titledAs(core::Project& project, const core::ContentId& id, const QString& title)
{
    T* object = project.findAs<T>(id);
    return object && sameName(titleText(*object), title) ? object : nullptr;
}

} // namespace

QJsonObject numberProperty(const QString& description)
{
    return typed("number", description);
}

QJsonObject objectProperty(const QString& description)
{
    return typed("object", description);
}

QJsonObject stringArrayProperty(const QString& description)
{
    return arrayOf("string", description);
}

QJsonObject objectArrayProperty(const QString& description)
{
    return arrayOf("object", description);
}

// The handler owns the moved body but holds the workspace by reference, so the workspace must
// outlive the registered tool.
void addReadingTool(McpServer& server, Workspace& workspace, McpToolDef definition,
                    ArgumentsBody body)
{
    server.registerTool(std::move(definition),
                        [&workspace, body = std::move(body)](const QJsonObject& arguments) {
                            return body(workspace, arguments);
                        });
}

void addListingTool(McpServer& server, Workspace& workspace, McpToolDef definition,
                    WorkspaceReader body)
{
    server.registerTool(std::move(definition),
                        [&workspace, body = std::move(body)](const QJsonObject&) {
                            return body(workspace);
                        });
}

// The handler outlives this call, so the label is copied into it, while workspace and log are held
// by reference and must live as long as the tool.
void addEditingTool(McpServer& server, Workspace& workspace, McpChangeLog& log,
                    McpToolDef definition, const QString& undoLabel, ArgumentsBody body)
{
    server.registerTool(std::move(definition), [&workspace, &log, undoLabel,
                                                body = std::move(body)](
                                                   const QJsonObject& arguments) {
        // The inner lambda borrows the body and the arguments from the running handler, so it is
        // valid just until this call returns and must not be stored.
        return runMutation(workspace, log, undoLabel,
                           [&workspace, &body, &arguments] { return body(workspace, arguments); });
    });
}

// A missing key and a value of the wrong type both come back empty, so the caller cannot tell them
// apart here; clearingTextArgument does.
QString textArgument(const QJsonObject& arguments, QLatin1StringView key)
{
    return arguments.value(key).toString().trimmed();
}

QString scalarText(const QJsonValue& value)
{
    return mcpScalarText(value);
}

QString scalarArgument(const QJsonObject& arguments, QLatin1StringView key)
{
    return scalarText(arguments.value(key)).trimmed();
}

std::optional<QString> clearingTextArgument(const QJsonObject& arguments, QLatin1StringView key,
                                            QString& error)
{
    const QJsonValue value = arguments.value(key);
    if (value.isString())
        return value.toString().trimmed();
    // A missing key gives the same empty text as null, so a caller for which absence means
    // "unchanged" has to test for the key first.
    if (value.isNull() || value.isUndefined())
        return QString();
    // For the key "until" and the value 42 this reads: "until" must be a string ("" clears it),
    // not 42.
    error = QStringLiteral("\"%1\" must be a string (\"\" clears it), not %2.")
                .arg(key, jsonValueText(value));
    return std::nullopt;
}

QString jsonValueText(const QJsonValue& value)
{
    // A document holds only objects and arrays: the value goes in an array of one, whose
    // brackets are then cut off.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The number 42 is written as [42]; dropping the first and last byte leaves 42. A string keeps
    // its quotes, and so shows as a string in the message.
    return QString::fromUtf8(json.sliced(1, json.size() - 2));
}

// " Old Map" equals "old map", but spaces inside a name count. Two blank names are equal too, so a
// blank title matches an object without one.
bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().toLower() == b.trimmed().toLower();
}

// Scans the whole project instead of stopping at the first hit, because a second visible match
// must turn the answer into a refusal.
template <typename T>
T* resolveUniqueByTitle(Workspace& workspace, const QString& kindWord, const QString& title,
                        bool forChange, QString& error)
{
    core::Project& project = *workspace.project();
    std::vector<T*> matches;
    // Excluded matches are remembered apart from the others: they neither make a visible match
    // ambiguous nor get returned, and matter just for choosing the message.
    bool excludedSeen = false;
    for (const core::ContentId& id : project.ids()) {
        T* object = titledAs<T>(project, id, title);
        if (!object)
            continue;
        if (object->aiExcluded())
            excludedSeen = true;
        else
            matches.push_back(object);
    }
    if (matches.size() == 1)
        return matches.front();
    if (matches.size() > 1) {
        // All three texts go into one arg() call, which fills the places in a single pass, so a
        // title that itself contains "%1" is quoted unchanged.
        error = QStringLiteral("%1 different %2s are named '%3'; this tool cannot tell them "
                               "apart -- rename one in Kestrine and retry.")
                    .arg(QString::number(matches.size()), kindWord, title);
        return nullptr;
    }
    // Tested before the libraries, so a change that hits an excluded object is told so even when a
    // library holds the same title. A read falls through to the messages below.
    if (excludedSeen && forChange) {
        error = excludedMessage(title, true);
        return nullptr;
    }
    const QString library = libraryHoldingTitle<T>(workspace, title);
    error = library.isEmpty()
                ? QStringLiteral("No %1 named '%2' exists.").arg(kindWord, title)
                : QStringLiteral("'%1' lives in the mounted library '%2'; this server works on "
                                 "the open project's own content.")
                      .arg(title, library);
    return nullptr;
}

template <typename T>
QString libraryHoldingTitle(Workspace& workspace, const QString& title)
{
    for (const MountedLibrary& library : workspace.libraries().libraries()) {
        // A library entry can be without a loaded project; it is skipped, since there are no ids
        // to scan.
        if (!library.project)
            continue;
        for (const core::ContentId& id : library.project->ids())
            if (titledAs<T>(*library.project, id, title))
                return library.name;
    }
    return {};
}

#define KS_DATA_TITLED_KIND(T)                                                               \
    template T* resolveUniqueByTitle<T>(Workspace&, const QString&, const QString&, bool,    \
                                        QString&);                                           \
    template QString libraryHoldingTitle<T>(Workspace&, const QString&);

// The template bodies live in this source file, so other files can link just the kinds listed
// here. A further kind needs a line here and a titleText overload above.
KS_DATA_TITLED_KIND(core::Chart)
KS_DATA_TITLED_KIND(core::Map)
KS_DATA_TITLED_KIND(core::Media)
KS_DATA_TITLED_KIND(core::Spreadsheet)
KS_DATA_TITLED_KIND(core::Timeline)

#undef KS_DATA_TITLED_KIND

bool entityMatchesName(const core::Entity& entity, const QString& name)
{
    if (sameName(entity.name(), name))
        return true;
    for (const QString& alias : entity.aliases())
        if (sameName(alias, name))
            return true;
    return false;
}

// Works like resolveUniqueByTitle, but the ids come from the project and the mounted libraries
// together, so two entities of the same name in different places are ambiguous.
core::Entity* findEntityByName(Workspace& workspace, const QString& name, QString& error)
{
    core::Project& project = *workspace.project();
    MountedLibraries& libraries = workspace.libraries();
    std::vector<core::Entity*> matches;
    bool excludedSeen = false;
    for (const core::ContentId& id : libraries.allObjectIds(project)) {
        core::ContentObject* object = libraries.findObject(project, id);
        // The kind is checked first because the static_cast below does no check of its own.
        if (!object || object->kind() != core::ObjectKind::Entity)
            continue;
        auto* entity = static_cast<core::Entity*>(object);
        // An entity is added once even if both its name and an alias match, so it cannot become
        // ambiguous with itself.
        if (!entityMatchesName(*entity, name))
            continue;
        if (entity->aiExcluded())
            excludedSeen = true;
        else
            matches.push_back(entity);
    }
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty()) {
        error = excludedSeen
                    ? QStringLiteral("'%1' is excluded from AI and cannot be used here.").arg(name)
                    : QStringLiteral("No entity named '%1' exists.").arg(name);
        return nullptr;
    }
    error = QStringLiteral("'%1' matches %2 entities; this tool cannot tell them apart -- "
                           "rename one, or address it by a unique alias.")
                .arg(name, QString::number(matches.size()));
    return nullptr;
}

QString referencedEntityName(Workspace& workspace, const core::ContentId& id)
{
    if (id.isNull())
        return {};
    const core::ContentObject* object = workspace.libraries().findObject(*workspace.project(), id);
    if (!object)
        return QStringLiteral("(missing)");
    // Comes before the kind test, so an excluded object gives an empty name whatever its kind, the
    // same answer as for no reference at all.
    if (object->aiExcluded())
        return {};
    if (object->kind() != core::ObjectKind::Entity)
        return QStringLiteral("(missing)");
    return static_cast<const core::Entity*>(object)->name();
}

McpToolResult badDateResult(const QString& dateText)
{
    return {false, QStringLiteral("The date '%1' was not understood; use the project calendar "
                                  "(e.g. \"25 Harvestmoon 1250\" or \"1250\").")
                       .arg(dateText)};
}

// Blank and unreadable texts both give no value; a caller that treats a blank date as "not given"
// must test for it before answering with badDateResult.
std::optional<std::int64_t> parseDateMinute(const core::Project& project, const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto date = parseWorldDate(project.calendar(), text);
    if (!date)
        return std::nullopt;
    return project.calendar().toMinute(*date);
}

} // namespace ks::app::datatools
