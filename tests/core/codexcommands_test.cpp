/*
 * Checks the undoable commands that edit a taxonomy: adding, renaming and removing categories, and
 * adding, moving and removing their fields. Each table case builds a small sample tree, makes one
 * command on it and runs it through the apply, revert, apply helper, with describe() turning the
 * whole taxonomy into comparable text. Commands aimed at an id that is not there must leave that
 * text unchanged. The last test chains several commands on an UndoStack, where one of them removes
 * the category that the earlier ones edited.
 */
#include "core/codexcommands.h"
#include "core/entity.h"
#include "core/undostack.h"

#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// The sample puts the first five ids into its tree. The id named missing is not added to any
// taxonomy here, so commands can aim at a category that does not exist.
const ContentId P = numberedId(1), B = numberedId(2), C = numberedId(3), D = numberedId(4),
                R = numberedId(5), missing = numberedId(99);

QString key(const char* text)
{
    return QString::fromUtf8(text);
}

// The description is derived from the label, so each field carries a text of its own, and a
// command that drops or mixes up descriptions on revert shows in describe().
FieldDefinition describedField(const char* key, const char* label, FieldType type = FieldType::Text)
{
    FieldDefinition f(QString::fromUtf8(key), QString::fromUtf8(label), type);
    f.setDescription(QStringLiteral("about ") + f.label());
    return f;
}

// P (root) > B > C, D; R (root). B has fields a, b, c; b is a choice with options.
Taxonomy sample()
{
    Taxonomy taxonomy;
    Category p(P, QStringLiteral("Beings"));
    Category b(B, QStringLiteral("People"));
    b.setParentId(P);
    b.addField(describedField("a", "A"));
    // This field has options and is required, unlike its neighbours. Removing and restoring it
    // therefore tests more attributes than key, label and type.
    FieldDefinition choice = describedField("b", "Bee", FieldType::Choice);
    choice.setOptions({QStringLiteral("x"), QStringLiteral("y")});
    choice.setRequired(true);
    b.addField(choice);
    b.addField(describedField("c", "Sea", FieldType::Number));
    Category c(C, QStringLiteral("Heroes"));
    c.setParentId(B);
    Category d(D, QStringLiteral("Villains"));
    d.setParentId(B);
    // Parents go in before their children, and the root R follows on its own below.
    for (Category* each : {&p, &b, &c, &d})
        taxonomy.addCategory(*each);
    taxonomy.addCategory(Category(R, QStringLiteral("Places")));
    return taxonomy;
}

// Name, parent, and every attribute of every field of every category, in id order.
std::vector<std::string> describe(const Taxonomy& taxonomy)
{
    // Plain strings make two states comparable with one equality check, and a failed check prints
    // them readably.
    std::vector<std::string> result;
    for (const auto& [id, c] : taxonomy.categories()) {
        QString line = QStringLiteral("%1 %2 <%3>").arg(id.toString(), c.name(),
                                                          c.parentId().toString());
        // The values go in through separate arg() calls because the form that takes several values
        // at once accepts only strings, and the required flag is a bool. Each call fills the
        // lowest markers still open: first %1 to %3, then %4 with the flag, then %5 and %6.
        for (const FieldDefinition& f : c.fields())
            line += QStringLiteral(" [%1|%2|%3|%4|%5|%6]")
                        .arg(f.key(), f.label(), fieldTypeToString(f.type()))
                        .arg(f.isRequired())
                        .arg(f.options().join(u','), f.description());
        result.push_back(line.toStdString());
    }
    return result;
}

std::vector<std::string> keysOf(const Taxonomy& taxonomy, const ContentId& id)
{
    // A category that is not found gives an empty list, the same as a category without fields.
    std::vector<std::string> keys;
    if (const Category* c = taxonomy.find(id))
        for (const FieldDefinition& f : c->fields())
            keys.push_back(f.key().toStdString());
    return keys;
}

TEST(CodexCommandsTest, EachCommandRoundTrips)
{
    // The maker gets the taxonomy of its own case, and the check sees it after the second apply,
    // so it judges the redone state.
    struct Case
    {
        const char* name;
        const char* label;
        std::function<std::unique_ptr<Command>(Taxonomy*)> make;
        std::function<void(const Taxonomy&)> check;
    };
    const std::vector<Case> cases = {
        {"add a category", "Add category",
         [](Taxonomy* t) {
             Category added(numberedId(6), QStringLiteral("Items"));
             added.setParentId(R);
             return std::make_unique<AddCategoryCommand>(t, std::move(added));
         },
         [](const Taxonomy& t) {
             // A failed assertion leaves only this lambda, which is enough to keep the next line
             // from reading through a null pointer.
             ASSERT_NE(t.find(numberedId(6)), nullptr);
             EXPECT_EQ(t.find(numberedId(6))->parentId(), R);
         }},
        {"add a category whose id is taken", "Add category",
         [](Taxonomy* t) {
             // The id belongs to People already. Apply must keep the existing category, and revert
             // must not remove it as if the command had added it.
             return std::make_unique<AddCategoryCommand>(t, Category(B, QStringLiteral("X")));
         },
         [](const Taxonomy& t) { EXPECT_EQ(t.find(B)->name(), QStringLiteral("People")); }},
        {"add a new field appends", "Add field",
         [](Taxonomy* t) {
             return std::make_unique<AddFieldCommand>(t, B, describedField("d", "D"));
         },
         [](const Taxonomy& t) {
             EXPECT_EQ(keysOf(t, B), (std::vector<std::string>{"a", "b", "c", "d"}));
         }},
        {"add a field over an existing key replaces it in place", "Add field",
         [](Taxonomy* t) {
             // The key c sits at index 2 as a number field. The new date field takes over that
             // index, and revert must bring back the number field with its old label and
             // description.
             return std::make_unique<AddFieldCommand>(
                 t, B, describedField("c", "Age", FieldType::Date));
         },
         [](const Taxonomy& t) {
             EXPECT_EQ(keysOf(t, B), (std::vector<std::string>{"a", "b", "c"}));
             EXPECT_EQ(t.find(B)->fields()[2].type(), FieldType::Date);
         }},
        {"move a field to the front", "Move field",
         [](Taxonomy* t) { return std::make_unique<MoveFieldCommand>(t, B, key("b"), 0); },
         [](const Taxonomy& t) {
             // The field b moves from index 1 to index 0, which shifts a back by one and leaves c
             // where it was.
             EXPECT_EQ(keysOf(t, B), (std::vector<std::string>{"b", "a", "c"}));
         }},
        {"move a field past the end", "Move field",
         [](Taxonomy* t) { return std::make_unique<MoveFieldCommand>(t, B, key("a"), 7); },
         [](const Taxonomy& t) {
             // Index 7 lies beyond the three fields, so the move is held to the last place: a
             // leaves the front, and b and c close up before it.
             EXPECT_EQ(keysOf(t, B), (std::vector<std::string>{"b", "c", "a"}));
         }},
        {"move an unknown field", "Move field",
         [](Taxonomy* t) { return std::make_unique<MoveFieldCommand>(t, B, key("z"), 0); },
         [](const Taxonomy& t) {
             EXPECT_EQ(keysOf(t, B), (std::vector<std::string>{"a", "b", "c"}));
         }},
        {"remove a middle category", "Remove category",
         [](Taxonomy* t) { return std::make_unique<RemoveCategoryCommand>(t, B); },
         [](const Taxonomy& t) {
             // The children of the removed category are handed to its parent, so C and D now hang
             // directly below P. Revert must put both back below B.
             EXPECT_EQ(t.find(B), nullptr);
             EXPECT_EQ(t.find(C)->parentId(), P);
             EXPECT_EQ(t.find(D)->parentId(), P);
         }},
        {"remove a root", "Remove category",
         [](Taxonomy* t) { return std::make_unique<RemoveCategoryCommand>(t, P); },
         [](const Taxonomy& t) { EXPECT_TRUE(t.find(B)->isRoot()); }},
        {"remove a field", "Remove field",
         [](Taxonomy* t) { return std::make_unique<RemoveFieldCommand>(t, B, key("b")); },
         [](const Taxonomy& t) {
             EXPECT_EQ(keysOf(t, B), (std::vector<std::string>{"a", "c"}));
         }},
        {"remove an unknown field", "Remove field",
         [](Taxonomy* t) { return std::make_unique<RemoveFieldCommand>(t, B, key("B")); },
         [](const Taxonomy& t) {
             // The key asked for is the capital B, while the field is called b. Keys are compared
             // by exact case, so nothing is removed.
             EXPECT_EQ(keysOf(t, B), (std::vector<std::string>{"a", "b", "c"}));
         }},
        {"rename a category", "Rename category",
         [](Taxonomy* t) { return std::make_unique<RenameCategoryCommand>(t, B, QString()); },
         [](const Taxonomy& t) { EXPECT_TRUE(t.find(B)->name().isEmpty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own tree, since the helper leaves the command applied.
        Taxonomy taxonomy = sample();
        auto command = c.make(&taxonomy);
        EXPECT_EQ(command->description(), QString::fromUtf8(c.label));
        expectApplyRevertApply(*command, [&] { return describe(taxonomy); });
        c.check(taxonomy);
    }
}

TEST(CodexCommandsTest, CommandsOnAMissingCategoryChangeNothing)
{
    const std::vector<std::function<std::unique_ptr<Command>(Taxonomy*)>> makers = {
        [](Taxonomy* t) {
            return std::make_unique<AddFieldCommand>(t, missing, describedField("a", "A"));
        },
        [](Taxonomy* t) { return std::make_unique<MoveFieldCommand>(t, missing, key("a"), 0); },
        [](Taxonomy* t) { return std::make_unique<RemoveCategoryCommand>(t, missing); },
        [](Taxonomy* t) { return std::make_unique<RemoveFieldCommand>(t, missing, key("a")); },
        [](Taxonomy* t) { return std::make_unique<RenameCategoryCommand>(t, missing, key("N")); },
    };
    for (const auto& make : makers) {
        Taxonomy taxonomy = sample();
        auto command = make(&taxonomy);
        // The makers carry no case names, so the command's label tells which of them failed.
        SCOPED_TRACE(command->description().toStdString());
        const auto [before, after] =
            expectApplyRevertApply(*command, [&] { return describe(taxonomy); });
        // The helper alone would accept a command that makes a change and undoes it properly. This
        // comparison adds that applying changes nothing in the first place.
        EXPECT_EQ(after, before);
    }
}

// The category object is destroyed and re-created by the removal's undo and redo; the
// commands before it must find the new object by id.
TEST(CodexCommandsTest, HistoryAcrossARemovedAndRestoredCategory)
{
    Taxonomy taxonomy = sample();
    // The entity refers to its category by id only and is not part of the taxonomy. It shows that
    // neither removing the field nor removing the category touches an entity's category id or
    // stored values.
    Entity entity(numberedId(50), B, QStringLiteral("Ann"));
    entity.setValue(QStringLiteral("b"), QStringLiteral("x"));
    const auto initial = describe(taxonomy);

    UndoStack stack;
    // Pushing also applies the command. The fields of B go from a, b, c to a, c and then to a, c,
    // e, before the category itself is removed.
    stack.push(std::make_unique<RenameCategoryCommand>(&taxonomy, B, QStringLiteral("Folk")));
    stack.push(std::make_unique<RemoveFieldCommand>(&taxonomy, B, key("b")));
    stack.push(std::make_unique<AddFieldCommand>(&taxonomy, B, describedField("e", "E")));
    stack.push(std::make_unique<RemoveCategoryCommand>(&taxonomy, B));
    const auto final = describe(taxonomy);
    EXPECT_EQ(entity.categoryId(), B);
    EXPECT_EQ(entity.value(QStringLiteral("b")), QStringLiteral("x"));

    // The first undo brings B back, and the other three then work on that restored object. A
    // pointer kept from before the removal would no longer be valid here.
    for (int i = 0; i < 4; ++i)
        stack.undo();
    EXPECT_EQ(describe(taxonomy), initial);
    EXPECT_EQ(taxonomy.find(C)->parentId(), B);
    for (int i = 0; i < 4; ++i)
        stack.redo();
    EXPECT_EQ(describe(taxonomy), final);
    // Undoing only the removal must restore B as the three earlier commands left it, with the new
    // name and with e in place of b, and not as it was in the sample.
    stack.undo();
    EXPECT_EQ(keysOf(taxonomy, B), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_EQ(taxonomy.find(B)->name(), QStringLiteral("Folk"));
}

} // namespace
} // namespace ks::core
