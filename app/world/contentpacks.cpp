/*
 * Reads, applies and writes folders of reusable project content. Applying loads the folder as a
 * project of its own, compares its ids with the target's and collects what is new in one composite
 * command. Saving goes the other way: it widens the chosen objects through their reference fields,
 * gathers the categories these need, has writeContentPack write both and adds the description file
 * last. The description's path is resolved within the folder before it is read or written.
 */
#include "app/world/contentpacks.h"

#include "app/storage/projectfolder.h"
#include "core/codexcommands.h"
#include "core/command.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/taxonomy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#include <utility>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

const QString packFileName = u"pack.json"_s;

// A missing member gives an undefined value, which is no string either, so absent and wrongly
// typed members take the same way out: a version written as the number 2 reads as an empty text.
QString packString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Indented, every member present (QJsonObject writes them sorted by key).
QByteArray contentPackInfoJson(const ContentPackInfo& info)
{
    QJsonObject object;
    object.insert(u"name"_s, info.name);
    object.insert(u"description"_s, info.description);
    object.insert(u"author"_s, info.author);
    object.insert(u"version"_s, info.version);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

ContentPackInfo readContentPackInfo(const QString& folder)
{
    // The description of a pack is a few lines; a pipe or a huge file in its place is not read.
    constexpr qint64 maxPackFileSize = 1024 * 1024;
    // The empty test comes first because QDir takes an empty path for the current directory, whose
    // own "pack.json" would then be read.
    if (folder.isEmpty() || !resolveProjectPath(folder, packFileName))
        return {};
    const QString path = QDir(folder).filePath(packFileName);
    const QFileInfo info(path);
    QFile file(path);
    // The tests run left to right, so the file is opened only once its kind and size have passed.
    // A file of exactly 1048576 bytes is still read.
    if (!info.isFile() || info.size() > maxPackFileSize || !file.open(QIODevice::ReadOnly))
        return {};
    // Broken JSON gives a null document and an array has no object; object() is empty for both, so
    // they need no error path of their own.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    return {packString(object, u"name"_s), packString(object, u"description"_s),
            packString(object, u"author"_s), packString(object, u"version"_s)};
}

std::unique_ptr<core::Command> applyContentPack(core::Project& project, const QString& folder,
                                                ContentPackStats* stats)
{
    ContentPackStats counts;
    // Reset up front, so that each early return below leaves ok false and zero counts instead of
    // values from an earlier call.
    if (stats)
        *stats = counts;
    // The reader takes a missing folder, or one of other files, for an empty project; here
    // that would report a mistyped path or a folder of notes as a pack with nothing new in it.
    // A pack holds its description or its object or category files; a project its
    // project.json.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return nullptr;
    const QDir dir(folder);
    // One of the four is enough, but the kind counts as well: a folder named "pack.json" or a
    // plain file named "objects" does not make a pack.
    const bool looksLikePack = QFileInfo(dir.filePath(packFileName)).isFile()
        || QFileInfo(dir.filePath(u"project.json"_s)).isFile()
        || QFileInfo(dir.filePath(u"objects"_s)).isDir()
        || QFileInfo(dir.filePath(u"taxonomy"_s)).isDir();
    if (!looksLikePack)
        return nullptr;
    // Runs before loadProject, so that a folder with such a link is refused before its content is
    // loaded.
    if (const auto outward = dataLinkLeadingOut(folder)) {
        counts.problem = u"'%1' is a link leading out of the pack's folder"_s.arg(
            QDir::toNativeSeparators(dir.filePath(*outward)));
        if (stats)
            *stats = counts;
        return nullptr;
    }
    auto loaded = loadProject(folder);
    if (!loaded)
        return nullptr;
    // A reference into what loaded holds, so it is valid only until this function returns.
    core::Project& pack = **loaded;
    counts.ok = true;

    // A pack with nothing new still gives a command, one without steps; null is kept for a folder
    // that was refused.
    auto command = std::make_unique<core::CompositeCommand>(u"Apply content pack"_s);
    // Ids decide, not names: a category with a familiar name but a new id is added beside the old
    // one. Of 3 pack categories with 1 id already present, 2 count as added and 1 as skipped.
    for (const core::ContentId& id : pack.taxonomy().ids()) {
        if (project.taxonomy().find(id)) {
            ++counts.categoriesSkipped;
            continue;
        }
        command->add(std::make_unique<core::AddCategoryCommand>(&project.taxonomy(),
                                                                *pack.taxonomy().find(id)));
        ++counts.categoriesAdded;
    }
    for (const core::ContentId& id : pack.ids()) {
        if (project.contains(id)) {
            ++counts.objectsSkipped;
            continue;
        }
        // The object is taken out of the loaded pack, which is gone on return. The command is
        // given the address of project, so it must be used on that project and while it exists.
        command->add(std::make_unique<core::AddObjectCommand>(&project, pack.takeObject(id)));
        ++counts.objectsAdded;
    }
    if (stats)
        *stats = counts;
    return command;
}

std::vector<core::ContentId> contentPackObjectIds(const core::Project& project,
                                                  const std::vector<core::ContentId>& chosen)
{
    // The result doubles as the set of visited ids, so a target is pushed only once and loops of
    // references end. With A chosen, A naming B and B naming A, B is pushed while A is read, then
    // A is found in the set and the stack runs empty.
    std::set<core::ContentId> result(chosen.begin(), chosen.end());
    std::vector<core::ContentId> stack = chosen;
    while (!stack.empty()) {
        const core::ContentId id = stack.back();
        stack.pop_back();
        const auto* entity = project.findAs<core::Entity>(id);
        if (!entity)
            continue;
        // Only fields that the taxonomy gives for the entity's category are looked at; a value
        // stored under another key pulls nothing in.
        for (const core::FieldDefinition& field :
             project.taxonomy().effectiveFields(entity->categoryId())) {
            if (field.type() != core::FieldType::Reference)
                continue;
            const std::optional<QString> value = entity->value(field.key());
            if (!value)
                continue;
            // Text that is no id parses to a null one, so an empty or garbled value is passed over
            // like a target that is missing or no entity.
            const core::ContentId target(QUuid::fromString(*value));
            if (target.isNull() || result.contains(target)
                || !project.findAs<core::Entity>(target))
                continue;
            result.insert(target);
            stack.push_back(target);
        }
    }
    return {result.begin(), result.end()};
}

void addCategoryWithAncestors(const core::Taxonomy& taxonomy, core::ContentId category,
                              std::set<core::ContentId>& categories)
{
    // Stopping at an id already in the set also ends a cycle of parent links.
    while (!category.isNull()) {
        const core::Category* found = taxonomy.find(category);
        // Stopping early is right only if whoever put the id in the set put its ancestors there
        // too, as this walk does. A set filled with bare categories would lose their parents.
        if (!found || categories.contains(category))
            return;
        categories.insert(category);
        category = found->parentId();
    }
}

bool saveContentPack(const core::Project& project, const std::vector<core::ContentId>& objects,
                     const ContentPackInfo& info, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const std::vector<core::ContentId> objectIds = contentPackObjectIds(project, objects);
    std::set<core::ContentId> categories;
    // Objects that are neither entities nor spreadsheets bring no category, and a null category id
    // ends the walk before its first step.
    for (const core::ContentId& id : objectIds) {
        if (const auto* entity = project.findAs<core::Entity>(id))
            addCategoryWithAncestors(project.taxonomy(), entity->categoryId(), categories);
        else if (const auto* sheet = project.findAs<core::Spreadsheet>(id))
            addCategoryWithAncestors(project.taxonomy(),
                                     core::ContentId(sheet->linkedCategoryId()), categories);
    }
    // The result holds something only on failure, hence the test without a negation. Content
    // written here stays in the folder if a later step returns false.
    if (writeContentPack(project, objectIds, {categories.begin(), categories.end()}, folder))
        return false;

    // QSaveFile writes through a symbolic link: a "pack.json" link leading out of the
    // folder would overwrite a file elsewhere.
    const std::optional<QString> packPath = resolveProjectPath(folder, packFileName);
    if (!packPath)
        return false;
    QSaveFile file(*packPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = contentPackInfoJson(info);
    // QSaveFile writes to a temporary file and drops it unless commit is reached, so a short write
    // leaves an earlier "pack.json" as it was.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace ks::app
