#pragma once
// The codex schema: categories in a forest, each with an ordered list of typed fields, and
// the taxonomy that holds them all. The schema describes fields only; entities keep the
// values as text under the field keys.

#include "core/id.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace ks::core {

// Whatever the type, an entity stores the value as text; the type tells editors and tools
// how to show, check and interpret it.
enum class FieldType : std::uint32_t {
    Text = 0,
    Number = 1,
    Boolean = 2,
    Date = 3,
    Reference = 4,
    Choice = 5,
    Url = 6,
};

// "text", "number", ...; empty for a value outside the table.
QString fieldTypeToString(FieldType type);
// Exact, case-sensitive match of the whole text.
std::optional<FieldType> fieldTypeFromString(QStringView name);

// The value a field of that type stores for the text typed into it. A number, a date and a
// web address are one line: the line breaks before and after them (an Enter that ended the
// typing) are no part of the value. Other types store the text as it is.
QString fieldValueText(FieldType type, const QString& text);

// One typed field of a category. A plain value: key, label and type are fixed at
// construction, so changing them means replacing the definition.
class FieldDefinition
{
public:
    FieldDefinition(QString key, QString label, FieldType type);

    const QString& key() const { return key_; }
    const QString& label() const { return label_; }
    FieldType type() const { return type_; }
    bool isRequired() const { return required_; }
    // The allowed values of a choice field, in display order.
    const QStringList& options() const { return options_; }
    const QString& description() const { return description_; }

    void setRequired(bool required) { required_ = required; }
    void setOptions(QStringList options) { options_ = std::move(options); }
    void setDescription(QString description) { description_ = std::move(description); }

    friend bool operator==(const FieldDefinition&, const FieldDefinition&) = default;

private:
    QString key_;
    QString label_;
    FieldType type_;
    bool required_ = false;
    QStringList options_;
    QString description_;
};

// One codex category. No two of its fields share a key (exact comparison). The parent link
// is not checked: it may name a missing category or, in damaged files, form a cycle.
class Category
{
public:
    Category(ContentId id, QString name);

    ContentId id() const { return id_; }
    const QString& name() const { return name_; }
    ContentId parentId() const { return parentId_; }
    bool isRoot() const { return parentId_.isNull(); }
    const std::vector<FieldDefinition>& fields() const { return fields_; }

    void setName(QString name) { name_ = std::move(name); }
    void setParentId(ContentId parentId) { parentId_ = parentId; }

    // Replaces the field with the same key in place, or appends.
    void addField(FieldDefinition field);
    // The field with that key, or null.
    const FieldDefinition* field(QStringView key) const;
    // Inserts at the index, appending when the index is at or beyond the end. No duplicate
    // check: it exists to put a removed field back where it was.
    void insertField(std::size_t index, FieldDefinition field);
    // Moves the field so it ends at min(index, fields left after taking it out). False,
    // and nothing changes, when no field has the key.
    bool moveField(QStringView key, std::size_t index);
    bool removeField(QStringView key);

    friend bool operator==(const Category&, const Category&) = default;

private:
    // Position of the first field with the key; npos-like (size) when absent.
    std::size_t indexOf(QStringView key) const;

    ContentId id_;
    QString name_;
    ContentId parentId_;
    std::vector<FieldDefinition> fields_;
};

// All categories of a project keyed by id. Listings follow id order, not names or creation
// order. Pointers to a category stay valid until that category is removed.
class Taxonomy
{
public:
    Taxonomy() = default;

    // False, and the argument is dropped, when the id is already present.
    bool addCategory(Category category);
    Category* find(const ContentId& id);
    const Category* find(const ContentId& id) const;
    // Removes the category and moves its children up to its parent (a removed root's
    // children become roots). False when absent.
    bool removeCategory(const ContentId& id);
    // Gives the category a new parent (null: a root). Refuses an unknown category or parent
    // and a move that would make the tree cyclic; the parent changes only on success.
    std::optional<QString> reparentCategory(const ContentId& id, const ContentId& newParentId);
    // Whether ancestorId is reached by following parent links upward from id (id itself is
    // not compared). Ends on a parent cycle already stored.
    bool isAncestor(const ContentId& ancestorId, const ContentId& id) const;

    std::vector<ContentId> ids() const;
    // Categories without a parent. One whose parent is missing is neither a root nor
    // anybody's child.
    std::vector<Category*> roots();
    std::vector<const Category*> roots() const;
    // Categories whose parent is the given id; the null id gives the roots.
    std::vector<Category*> children(const ContentId& parentId);
    std::vector<const Category*> children(const ContentId& parentId) const;

    // The category's own fields together with those inherited from its ancestors: the
    // root-most ancestor's fields first, each generation's new fields after. A field
    // redefined lower down keeps the position its first definer gave it and takes every
    // attribute from the definition nearest the category. Ends on a parent cycle.
    std::vector<FieldDefinition> effectiveFields(const ContentId& id) const;

    const std::map<ContentId, Category>& categories() const { return categories_; }

private:
    std::map<ContentId, Category> categories_;
};

} // namespace ks::core
