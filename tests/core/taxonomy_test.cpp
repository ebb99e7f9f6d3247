/*
 * Tests the names of field types, the editing of a category's field list and the tree that a
 * taxonomy builds from categories. A category refers to its parent only by id, so the parent may
 * be missing, or several categories may form a loop. Inherited fields are gathered by following
 * those ids upwards, which has to end even in a loop. Helpers turn fields into plain strings, so a
 * table row can state the whole expected list, order included.
 */
#include "core/taxonomy.h"

#include "categorytesting.h"
#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ks::core {
namespace {

using ks::test::category;
using ks::test::idsOf;
using ks::test::numberedId;

// Most tests care only about keys, so the label is empty and the type is text unless given.
FieldDefinition field(const char* key, const char* label = "", FieldType type = FieldType::Text)
{
    return FieldDefinition(QString::fromUtf8(key), QString::fromUtf8(label), type);
}

// "key:label:type" for each field, in order.
std::vector<std::string> describe(const std::vector<FieldDefinition>& fields)
{
    // Joining key, label and type lets a single comparison cover the order as well as which
    // definition won an override.
    std::vector<std::string> result;
    for (const FieldDefinition& f : fields)
        result.push_back(QStringLiteral("%1:%2:%3")
                             .arg(f.key(), f.label(), fieldTypeToString(f.type()))
                             .toStdString());
    return result;
}

std::vector<std::string> keysOf(const Category& category)
{
    // The parameter hides the category() helper inside this function.
    std::vector<std::string> keys;
    for (const FieldDefinition& f : category.fields())
        keys.push_back(f.key().toStdString());
    return keys;
}

TEST(FieldTypeTest, NamesAreExactAndLowerCase)
{
    const std::vector<std::pair<FieldType, const char16_t*>> table = {
        {FieldType::Text, u"text"},       {FieldType::Number, u"number"},
        {FieldType::Boolean, u"boolean"}, {FieldType::Date, u"date"},
        {FieldType::Reference, u"reference"}, {FieldType::Choice, u"choice"},
        {FieldType::Url, u"url"},
    };
    // Both directions are checked against the same row, so the two conversions can't drift apart.
    for (const auto& [type, name] : table) {
        EXPECT_EQ(fieldTypeToString(type), QStringView(name));
        EXPECT_EQ(fieldTypeFromString(name), type);
    }
    // No case folding and no trimming: a capital letter or a trailing space makes the name
    // unknown.
    EXPECT_FALSE(fieldTypeFromString(u"Text").has_value());
    EXPECT_FALSE(fieldTypeFromString(u"text ").has_value());
    // A number without a name gives an empty text.
    EXPECT_TRUE(fieldTypeToString(static_cast<FieldType>(9)).isEmpty());
}

TEST(CategoryTest, FieldListOperations)
{
    struct Case
    {
        const char* name;
        std::function<bool(Category&)> act; // returns the operation's result
        // Operations that report nothing have a lambda that returns true, so for them the row
        // really tests only the keys.
        bool result;
        std::vector<std::string> keys;
    };
    // Adding a known key replaces the label and type in place, which the second row checks inside
    // its lambda. The index for moveField is the final position: moving "a" to 2 in a, b, c gives
    // b, c, a. Positions past the end are cut back to the last place, and keys are matched with
    // regard to case, so "B" is unknown.
    const std::vector<Case> cases = {
        {"addField with a new key appends",
         [](Category& c) { c.addField(field("d")); return true; }, true, {"a", "b", "c", "d"}},
        {"addField with an existing key keeps the position",
         [](Category& c) {
             c.addField(field("b", "Bee", FieldType::Number));
             return c.field(u"b")->type() == FieldType::Number &&
                    c.field(u"b")->label() == QStringLiteral("Bee");
         },
         true, {"a", "b", "c"}},
        {"insertField in the middle",
         [](Category& c) { c.insertField(1, field("x")); return true; }, true,
         {"a", "x", "b", "c"}},
        {"insertField past the end appends",
         [](Category& c) { c.insertField(99, field("x")); return true; }, true,
         {"a", "b", "c", "x"}},
        {"moveField to the front", [](Category& c) { return c.moveField(u"b", 0); }, true,
         {"b", "a", "c"}},
        {"moveField far past the end goes last",
         [](Category& c) { return c.moveField(u"b", 99); }, true, {"a", "c", "b"}},
        {"moveField of the first to index 2", [](Category& c) { return c.moveField(u"a", 2); },
         true, {"b", "c", "a"}},
        {"moveField of an unknown key", [](Category& c) { return c.moveField(u"B", 0); },
         false, {"a", "b", "c"}},
        {"removeField", [](Category& c) { return c.removeField(u"b"); }, true, {"a", "c"}},
        {"removeField of an unknown key", [](Category& c) { return c.removeField(u"z"); },
         false, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh category for each row, as the operations change it. The third argument is the
        // number of the parent, with 0 for none.
        Category cat = category(1, "People", 0, {field("a"), field("b"), field("c")});
        EXPECT_EQ(c.act(cat), c.result);
        EXPECT_EQ(keysOf(cat), c.keys);
    }
    const Category plain(numberedId(1), QStringLiteral("Places"));
    EXPECT_TRUE(plain.isRoot());
    EXPECT_EQ(plain.field(u"a"), nullptr);
}

TEST(TaxonomyTest, EffectiveFieldsInheritAndOverride)
{
    struct Case
    {
        const char* name;
        std::vector<Category> categories;
        int asked;
        // In the form that describe() produces, from the topmost ancestor down to the category
        // itself.
        std::vector<std::string> fields;
    };
    // A field redefined further down takes the new label and type but keeps its first position, so
    // "name" stays in front. Loops end at the first category seen twice. Asking for A when A and B
    // name each other visits A, then B, and lists B first: "s" keeps B's position but has A's
    // label. In the three-step loop, D leads to A, C and B, which gives b, c, a, d.
    const std::vector<Case> cases = {
        {"a grandchild redefining a grandparent field keeps its position",
         {category(1, "Being", 0, {field("name", "Name"), field("age", "Age", FieldType::Number)}),
          category(2, "Person", 1, {field("job", "Job")}),
          category(3, "Hero", 2, {field("quest", "Quest"), field("name", "True name",
                                                                FieldType::Reference)})},
         3, {"name:True name:reference", "age:Age:number", "job:Job:text", "quest:Quest:text"}},
        {"a middle category sees only its ancestors",
         {category(1, "Being", 0, {field("name", "Name")}),
          category(2, "Person", 1, {field("job", "Job")}),
          category(3, "Hero", 2, {field("quest", "Quest")})},
         2, {"name:Name:text", "job:Job:text"}},
        {"a missing parent gives the category's own fields",
         {category(2, "Lost", 9, {field("x", "X")})}, 2, {"x:X:text"}},
        {"two categories naming each other: both once, then it ends",
         {category(1, "A", 2, {field("a", "A"), field("s", "from A")}),
          category(2, "B", 1, {field("b", "B"), field("s", "from B")})},
         1, {"b:B:text", "s:from A:text", "a:A:text"}},
        {"a category naming itself", {category(1, "Self", 1, {field("a", "A")})}, 1,
         {"a:A:text"}},
        {"a three-step loop below a chain",
         {category(1, "A", 3, {field("a", "A")}), category(2, "B", 1, {field("b", "B")}),
          category(3, "C", 2, {field("c", "C")}), category(4, "D", 1, {field("d", "D")})},
         4, {"b:B:text", "c:C:text", "a:A:text", "d:D:text"}},
        {"an unknown category", {category(1, "A", 0, {field("a", "A")})}, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Taxonomy taxonomy;
        for (const Category& cat : c.categories)
            taxonomy.addCategory(cat);
        EXPECT_EQ(describe(taxonomy.effectiveFields(numberedId(c.asked))), c.fields);
    }
}

TEST(TaxonomyTest, RootsChildrenAndRemovalReparenting)
{
    Taxonomy taxonomy;
    // Added out of id order; listings follow id order.
    for (Category c : {category(3, "C", 2), category(1, "P", 0), category(2, "A", 1),
                       category(4, "D", 2), category(5, "R", 0), category(6, "Orphan", 42)})
        EXPECT_TRUE(taxonomy.addCategory(std::move(c)));
    // Listing through a const reference shows that reading the tree needs no write access.
    const Taxonomy& view = taxonomy;
    // "Orphan" is not a root: its parent id is set, even though no category 42 exists.
    EXPECT_EQ(idsOf(view.roots()), (std::vector<ContentId>{numberedId(1), numberedId(5)}));
    // A null id asks for the categories without a parent.
    EXPECT_EQ(idsOf(view.children({})), idsOf(view.roots()));
    EXPECT_EQ(idsOf(view.children(numberedId(2))),
              (std::vector<ContentId>{numberedId(3), numberedId(4)}));
    EXPECT_EQ(taxonomy.ids().size(), 6u);

    // A second category with a known id is refused as a whole. The name, parent and fields of the
    // first must all survive, which the next three lines check.
    EXPECT_FALSE(taxonomy.addCategory(category(2, "Impostor", 0, {field("z")})));
    EXPECT_EQ(taxonomy.find(numberedId(2))->name(), QStringLiteral("A"));
    EXPECT_EQ(taxonomy.find(numberedId(2))->parentId(), numberedId(1));
    EXPECT_TRUE(taxonomy.find(numberedId(2))->fields().empty());

    // Removing the middle A moves C and D up to P; removing the root P makes them roots.
    EXPECT_TRUE(taxonomy.removeCategory(numberedId(2)));
    // The children go to the parent of the removed category, so the tree below it stays attached.
    EXPECT_EQ(taxonomy.find(numberedId(3))->parentId(), numberedId(1));
    EXPECT_EQ(taxonomy.find(numberedId(4))->parentId(), numberedId(1));
    EXPECT_TRUE(taxonomy.removeCategory(numberedId(1)));
    EXPECT_TRUE(taxonomy.find(numberedId(3))->isRoot());
    // C and D have now moved up twice and stand beside R, still in id order.
    EXPECT_EQ(idsOf(view.roots()),
              (std::vector<ContentId>{numberedId(3), numberedId(4), numberedId(5)}));
    // The id is already gone, so a second removal reports failure.
    EXPECT_FALSE(taxonomy.removeCategory(numberedId(1)));
    // Reparenting touches only children of the removed category. A parent id that leads nowhere is
    // kept as it is.
    EXPECT_EQ(taxonomy.find(numberedId(6))->parentId(), numberedId(42));
}

} // namespace
} // namespace ks::core
