/*
 * Implements the category forest and the typed fields that categories pass down to their
 * descendants. Categories sit in one map by id and refer to their parent by id alone, so children
 * and roots are found by scanning the map, and ancestors by repeated lookups. Changes made through
 * the taxonomy keep the links free of new cycles, but setParentId does not check, so the upward
 * walks remember which ids they have visited.
 */
#include "core/taxonomy.h"

#include "core/enumnames.h"

#include <algorithm>
#include <array>
#include <set>

namespace ks::core {

namespace {

// Both conversions below use this table. The texts are matched exactly, so a changed text no
// longer matches data that holds the old one.
constexpr std::array<EnumName<FieldType>, 7> fieldTypeNames{{
    {FieldType::Text, u"text"},
    {FieldType::Number, u"number"},
    {FieldType::Boolean, u"boolean"},
    {FieldType::Date, u"date"},
    {FieldType::Reference, u"reference"},
    {FieldType::Choice, u"choice"},
    {FieldType::Url, u"url"},
}};

// Pointer and Map are parameters so that const and non-const callers share one scan. The pointers
// refer to the map's own elements, and the result follows id order.
template <typename Pointer, typename Map>
std::vector<Pointer> categoriesWithParent(Map& categories, const ContentId& parentId)
{
    std::vector<Pointer> result;
    for (auto& [id, category] : categories)
        if (category.parentId() == parentId)
            result.push_back(&category);
    return result;
}

} // namespace

QString fieldTypeToString(FieldType type)
{
    return enumToName<FieldType>(fieldTypeNames, type);
}

std::optional<FieldType> fieldTypeFromString(QStringView name)
{
    return enumFromName<FieldType>(fieldTypeNames, name);
}

// Trims only line breaks at the two ends; spaces, and breaks between other characters, stay.
QString fieldValueText(FieldType type, const QString& text)
{
    if (type != FieldType::Number && type != FieldType::Date && type != FieldType::Url)
        return text;
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
    };
    // For a number typed as "\n12\n", begin stops at 1 and end at 3, which leaves "12". If the
    // text is nothing but breaks, begin reaches end, the second loop does not run and the result
    // is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBreak(text.at(begin)))
        ++begin;
    while (end > begin && isBreak(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

FieldDefinition::FieldDefinition(QString key, QString label, FieldType type)
    : key_(std::move(key)), label_(std::move(label)), type_(type)
{
}

Category::Category(ContentId id, QString name) : id_(id), name_(std::move(name)) {}

std::size_t Category::indexOf(QStringView key) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].key() == key)
            return i;
    return fields_.size();
}

void Category::addField(FieldDefinition field)
{
    // Replacing in place keeps the field's position, which is also its position in
    // effectiveFields().
    const std::size_t index = indexOf(field.key());
    if (index < fields_.size())
        fields_[index] = std::move(field);
    else
        fields_.push_back(std::move(field));
}

const FieldDefinition* Category::field(QStringView key) const
{
    const std::size_t index = indexOf(key);
    // Points into the vector, so adding, inserting, moving or removing a field can invalidate it.
    return index < fields_.size() ? &fields_[index] : nullptr;
}

void Category::insertField(std::size_t index, FieldDefinition field)
{
    // Clamped because inserting beyond the end of a vector is undefined.
    index = std::min(index, fields_.size());
    fields_.insert(fields_.begin() + static_cast<std::ptrdiff_t>(index), std::move(field));
}

bool Category::moveField(QStringView key, std::size_t index)
{
    const std::size_t from = indexOf(key);
    if (from >= fields_.size())
        return false;
    // The index counts positions without the moved field. In a, b, c, d, moving a to 2 first
    // leaves b, c, d and then gives b, c, a, d.
    FieldDefinition moved = std::move(fields_[from]);
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(from));
    insertField(index, std::move(moved));
    return true;
}

bool Category::removeField(QStringView key)
{
    const std::size_t index = indexOf(key);
    if (index >= fields_.size())
        return false;
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool Taxonomy::addCategory(Category category)
{
    const ContentId id = category.id();
    return categories_.try_emplace(id, std::move(category)).second;
}

Category* Taxonomy::find(const ContentId& id)
{
    const auto it = categories_.find(id);
    return it == categories_.end() ? nullptr : &it->second;
}

const Category* Taxonomy::find(const ContentId& id) const
{
    const auto it = categories_.find(id);
    return it == categories_.end() ? nullptr : &it->second;
}

bool Taxonomy::removeCategory(const ContentId& id)
{
    const auto it = categories_.find(id);
    if (it == categories_.end())
        return false;
    // Copied before the erase, which destroys the category it is read from.
    const ContentId grandparent = it->second.parentId();
    categories_.erase(it);
    for (auto& [otherId, category] : categories_)
        if (category.parentId() == id)
            category.setParentId(grandparent);
    return true;
}

// Returns the error text, or nullopt on success.
std::optional<QString> Taxonomy::reparentCategory(const ContentId& id,
                                                  const ContentId& newParentId)
{
    Category* category = find(id);
    if (!category)
        return QStringLiteral("Cannot reparent an unknown category.");
    // Handled before the parent lookup, which would otherwise reject the null id as an unknown
    // category.
    if (newParentId.isNull()) {
        category->setParentId(ContentId());
        return std::nullopt;
    }
    if (!find(newParentId))
        return QStringLiteral("Cannot reparent under an unknown category.");
    // With A above B above C, moving A under C is refused because the walk up from C reaches A.
    // The category itself needs its own test, since isAncestor does not compare the id it starts
    // from.
    if (newParentId == id || isAncestor(id, newParentId))
        return QStringLiteral("Reparenting there would create a cycle.");
    category->setParentId(newParentId);
    return std::nullopt;
}

bool Taxonomy::isAncestor(const ContentId& ancestorId, const ContentId& id) const
{
    const Category* current = find(id);
    if (!current)
        return false;
    std::set<ContentId> visited;
    for (;;) {
        const ContentId parent = current->parentId();
        // Compared before the null test and the lookup, so a link to a category that does not
        // exist still matches its id, and a null ancestorId matches once the walk reaches a root.
        if (parent == ancestorId)
            return true;
        // A loop in damaged data ends the walk rather than running forever.
        if (parent.isNull() || !visited.insert(parent).second)
            return false;
        current = find(parent);
        if (!current)
            return false;
    }
}

std::vector<ContentId> Taxonomy::ids() const
{
    std::vector<ContentId> result;
    result.reserve(categories_.size());
    for (const auto& [id, category] : categories_)
        result.push_back(id);
    return result;
}

std::vector<Category*> Taxonomy::roots()
{
    // A default ContentId is null, the same value a root holds as its parent.
    return categoriesWithParent<Category*>(categories_, ContentId());
}

std::vector<const Category*> Taxonomy::roots() const
{
    return categoriesWithParent<const Category*>(categories_, ContentId());
}

std::vector<Category*> Taxonomy::children(const ContentId& parentId)
{
    return categoriesWithParent<Category*>(categories_, parentId);
}

std::vector<const Category*> Taxonomy::children(const ContentId& parentId) const
{
    return categoriesWithParent<const Category*>(categories_, parentId);
}

std::vector<FieldDefinition> Taxonomy::effectiveFields(const ContentId& id) const
{
    const Category* category = find(id);
    if (!category)
        return {};

    // The category first, then each ancestor; a category enters at most once, so a parent
    // cycle read from damaged files ends the walk instead of looping.
    std::vector<const Category*> chain{category};
    // Starts with the category itself, so a cycle leading back to it stops there without adding it
    // twice.
    std::set<ContentId> visited{category->id()};
    while (!category->isRoot()) {
        const Category* parent = find(category->parentId());
        // A missing parent ends the chain, and the fields gathered up to that point still count.
        if (!parent || !visited.insert(parent->id()).second)
            break;
        chain.push_back(parent);
        category = parent;
    }

    std::vector<FieldDefinition> result;
    // Walks from the farthest ancestor down, so nearer definitions overwrite earlier ones. If the
    // parent has name and age as text, and the child has age as a number and then height, the
    // result is name, age as a number, height.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        for (const FieldDefinition& field : (*link)->fields()) {
            // A linear search rather than a map, because the result has to keep the order in which
            // keys first appear.
            const auto same = std::ranges::find_if(
                result, [&](const FieldDefinition& held) { return held.key() == field.key(); });
            if (same != result.end())
                *same = field;
            else
                result.push_back(field);
        }
    }
    return result;
}

} // namespace ks::core
