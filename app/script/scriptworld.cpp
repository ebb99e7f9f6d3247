/*
 * Answers the calls a macro makes on the project by turning id text into project objects and back.
 * Reads look straight into the project or its taxonomy and hand out strings, lists and maps, so a
 * script holds copies and ids but no project object. Edits check their arguments first, then push
 * a command on the undo stack instead of changing the object here. Entities and documents share
 * the project's id space and are told apart by type, while categories live in the taxonomy and
 * have lookups of their own.
 */
#include "app/script/scriptworld.h"

#include "core/codexcommands.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/undostack.h"

#include <QVariantMap>

#include <memory>

namespace ks::app {

namespace {

// The single place where script text becomes an id. Callers test the result with isNull() and
// treat a null id as naming nothing, so bad text ends in an empty answer and not in a lookup.
core::ContentId parseId(const QString& text)
{
    return core::ContentId::fromString(text);
}

// The type asked for is part of the lookup: a document's id passed to an entity method finds
// nothing, just as an unknown id does.
template <typename T>
const T* findAs(const core::Project& project, const QString& id)
{
    const core::ContentId parsed = parseId(id);
    return parsed.isNull() ? nullptr : project.findAs<T>(parsed);
}

// The edits need this overload, since their commands take a pointer to a changeable object. A
// const method of ScriptWorld can reach it too: its const covers the pointer project_, not the
// project behind it.
template <typename T>
T* findAs(core::Project& project, const QString& id)
{
    const core::ContentId parsed = parseId(id);
    return parsed.isNull() ? nullptr : project.findAs<T>(parsed);
}

// Walks the ids of all objects and lets the typed lookup filter them; the order of project.ids()
// is the order of the resulting list.
template <typename T, typename Visit>
void forEachOf(const core::Project& project, Visit&& visit)
{
    for (const core::ContentId& id : project.ids())
        if (const T* object = project.findAs<T>(id))
            visit(id, *object);
}

} // namespace

// The methods use both pointers without testing them, so neither may be null.
ScriptWorld::ScriptWorld(core::Project* project, core::UndoStack* undoStack, QObject* parent)
    : QObject(parent), project_(project), undoStack_(undoStack)
{
}

QStringList ScriptWorld::entityIds() const
{
    QStringList ids;
    forEachOf<core::Entity>(*project_, [&](const core::ContentId& id, const core::Entity&) {
        ids.append(id.toString());
    });
    return ids;
}

QVariantList ScriptWorld::entities() const
{
    QVariantList list;
    forEachOf<core::Entity>(*project_, [&](const core::ContentId& id, const core::Entity& e) {
        // An entity without a category, or with one the taxonomy doesn't hold, stays in the list
        // with an empty category name.
        const core::Category* category =
            e.categoryId().isNull() ? nullptr : project_->taxonomy().find(e.categoryId());
        QVariantMap map;
        // These keys are the property names macros read, as in list[i].name; renaming one breaks
        // saved scripts.
        map.insert(QStringLiteral("id"), id.toString());
        map.insert(QStringLiteral("name"), e.name());
        map.insert(QStringLiteral("category"), category ? category->name() : QString());
        list.append(map);
    });
    return list;
}

QString ScriptWorld::entityName(const QString& id) const
{
    const core::Entity* entity = findAs<core::Entity>(*project_, id);
    return entity ? entity->name() : QString();
}

// Compares the whole name, case included: "mira" doesn't find "Mira". When several entities share
// a name, the first in id order wins.
QString ScriptWorld::findEntity(const QString& name) const
{
    for (const core::ContentId& id : project_->ids())
        if (const auto* entity = project_->findAs<core::Entity>(id);
            entity && entity->name() == name)
            return id.toString();
    return {};
}

// An unknown entity, a field without a value and an empty value all read as an empty string. The
// shipped example that lists missing summaries relies on this when it compares with ''.
QString ScriptWorld::field(const QString& id, const QString& key) const
{
    const core::Entity* entity = findAs<core::Entity>(*project_, id);
    return entity ? entity->value(key).value_or(QString()) : QString();
}

QStringList ScriptWorld::documentIds() const
{
    QStringList ids;
    forEachOf<core::Document>(*project_, [&](const core::ContentId& id, const core::Document&) {
        ids.append(id.toString());
    });
    return ids;
}

QVariantList ScriptWorld::documents() const
{
    QVariantList list;
    forEachOf<core::Document>(*project_,
                              [&](const core::ContentId& id, const core::Document& document) {
                                  QVariantMap map;
                                  map.insert(QStringLiteral("id"), id.toString());
                                  map.insert(QStringLiteral("title"), document.title());
                                  // The kind crosses as text, which the shipped document example
                                  // prints in brackets after the title.
                                  map.insert(QStringLiteral("kind"),
                                             core::documentKindToString(document.kind()));
                                  list.append(map);
                              });
    return list;
}

QString ScriptWorld::documentTitle(const QString& id) const
{
    const core::Document* document = findAs<core::Document>(*project_, id);
    return document ? document->title() : QString();
}

QString ScriptWorld::documentBody(const QString& id) const
{
    const core::Document* document = findAs<core::Document>(*project_, id);
    return document ? document->body() : QString();
}

QStringList ScriptWorld::categoryIds() const
{
    QStringList ids;
    for (const core::ContentId& id : project_->taxonomy().ids())
        ids.append(id.toString());
    return ids;
}

QVariantList ScriptWorld::categories() const
{
    QVariantList list;
    for (const core::ContentId& id : project_->taxonomy().ids()) {
        const core::Category* category = project_->taxonomy().find(id);
        if (!category)
            continue;
        QVariantMap map;
        map.insert(QStringLiteral("id"), id.toString());
        map.insert(QStringLiteral("name"), category->name());
        list.append(map);
    }
    return list;
}

QString ScriptWorld::categoryName(const QString& id) const
{
    const core::ContentId parsed = parseId(id);
    const core::Category* category = parsed.isNull() ? nullptr : project_->taxonomy().find(parsed);
    return category ? category->name() : QString();
}

// Names needn't be unique, as createCategory doesn't check them; the first match in id order is
// returned.
QString ScriptWorld::findCategory(const QString& name) const
{
    for (const core::ContentId& id : project_->taxonomy().ids())
        if (const core::Category* category = project_->taxonomy().find(id);
            category && category->name() == name)
            return id.toString();
    return {};
}

QString ScriptWorld::createEntity(const QString& name)
{
    return createEntityInCategory(name, QString());
}

// Neither key nor value is checked or compared with what the entity holds, so setting the same
// value twice pushes two commands.
bool ScriptWorld::setField(const QString& id, const QString& key, const QString& value)
{
    core::Entity* entity = findAs<core::Entity>(*project_, id);
    if (!entity)
        return false;
    undoStack_->push(std::make_unique<core::SetFieldValueCommand>(entity, key, value));
    return true;
}

bool ScriptWorld::renameEntity(const QString& id, const QString& name)
{
    core::Entity* entity = findAs<core::Entity>(*project_, id);
    // An empty name is refused here as it is on creation, so a script can't leave an entity
    // nameless.
    if (!entity || name.isEmpty())
        return false;
    undoStack_->push(std::make_unique<core::SetEntityNameCommand>(entity, name));
    return true;
}

QString ScriptWorld::createEntityInCategory(const QString& name, const QString& categoryId)
{
    if (name.isEmpty())
        return {};
    // An unknown category doesn't refuse the call: the id is reset to null and the entity is
    // created without one. The returned id doesn't show this; entities() does, by an empty
    // category.
    core::ContentId category = parseId(categoryId);
    if (!category.isNull() && !project_->taxonomy().find(category))
        category = {};
    // Generated up front and kept in a local, because the entity itself moves into the command and
    // the script still needs its id.
    const core::ContentId id = core::ContentId::generate();
    undoStack_->push(std::make_unique<core::AddObjectCommand>(
        project_, std::make_unique<core::Entity>(id, category, name)));
    return id.toString();
}

// Scripts can create prose documents only; the kind is fixed here.
QString ScriptWorld::createDocument(const QString& title)
{
    if (title.isEmpty())
        return {};
    const core::ContentId id = core::ContentId::generate();
    undoStack_->push(std::make_unique<core::AddObjectCommand>(
        project_, std::make_unique<core::Document>(id, core::DocumentKind::Prose, title)));
    return id.toString();
}

// An empty body is accepted and clears the text, whereas setDocumentTitle refuses an empty title.
bool ScriptWorld::setDocumentBody(const QString& id, const QString& body)
{
    core::Document* document = findAs<core::Document>(*project_, id);
    if (!document)
        return false;
    undoStack_->push(std::make_unique<core::SetDocumentBodyCommand>(document, body));
    return true;
}

bool ScriptWorld::setDocumentTitle(const QString& id, const QString& title)
{
    core::Document* document = findAs<core::Document>(*project_, id);
    if (!document || title.isEmpty())
        return false;
    undoStack_->push(std::make_unique<core::SetDocumentTitleCommand>(document, title));
    return true;
}

QString ScriptWorld::createCategory(const QString& name)
{
    if (name.isEmpty())
        return {};
    const core::ContentId id = core::ContentId::generate();
    // The command works on the taxonomy inside the project through a bare pointer, so the project
    // must outlive the commands on the stack.
    undoStack_->push(std::make_unique<core::AddCategoryCommand>(&project_->taxonomy(),
                                                                core::Category(id, name)));
    return id.toString();
}

} // namespace ks::app
