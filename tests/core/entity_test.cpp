/*
 * Pins down how an entity stores its plain values, aliases and life dates, how a value is looked
 * up at an instant, and that each entity command can be undone. The lookup and the commands run
 * from tables, with a new entity per case. For the commands, describe turns the entity into text
 * and expectApplyRevertApply returns that text from before and after, leaving the command applied.
 * The checks on new values rely on this, and a final revert then tests the undone state.
 */
#include "core/entity.h"
#include "core/entitycommands.h"

#include "commandroundtrip.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// Shared by the lookup table and the command cases, so plain and timed values meet under the same
// key.
const QString rank = QStringLiteral("rank");

// Keeps "no value" apart from "empty value": an absent value stays nullopt, while a null or empty
// QString becomes "". Comparisons with a plain literal then work.
std::optional<std::string> text(const std::optional<QString>& value)
{
    return value ? std::optional<std::string>(value->toStdString()) : std::nullopt;
}

TEST(EntityTest, NewEntityAndPlainValues)
{
    Entity entity(numberedId(1), numberedId(2), QStringLiteral("Ann"));
    EXPECT_EQ(static_cast<const ContentObject&>(entity).kind(), ObjectKind::Entity);
    EXPECT_EQ(entity.categoryId(), numberedId(2));
    EXPECT_TRUE(entity.values().empty());
    EXPECT_FALSE(entity.birthInstant() || entity.deathInstant());

    // An empty string is a stored value, not a removal: the key stays until removeValue, which
    // returns true once and then false.
    entity.setValue(QStringLiteral("title"), QString());
    EXPECT_TRUE(entity.hasValue(QStringLiteral("title")));
    EXPECT_EQ(text(entity.value(QStringLiteral("title"))), "");
    EXPECT_FALSE(entity.hasValue(QStringLiteral("Title")));
    entity.setValue(QStringLiteral("title"), QStringLiteral("Queen"));
    EXPECT_EQ(text(entity.value(QStringLiteral("title"))), "Queen");
    EXPECT_TRUE(entity.removeValue(QStringLiteral("title")));
    EXPECT_FALSE(entity.removeValue(QStringLiteral("title")));
    EXPECT_FALSE(entity.value(QStringLiteral("title")).has_value());

    // The exact repeat of "Bob" collapses, but "bob" stays because case counts. Capitals sort
    // first, so "Bob" is at the front.
    entity.setAliases({QStringLiteral("Bob"), QStringLiteral("bob"), QStringLiteral("Bob")});
    EXPECT_EQ(entity.aliases(), (std::set<QString>{QStringLiteral("Bob"), QStringLiteral("bob")}));
    EXPECT_EQ(*entity.aliases().begin(), QStringLiteral("Bob"));

    // A death before the birth is kept as given, neither swapped nor refused.
    entity.setBirthInstant(500);
    entity.setDeathInstant(100);
    EXPECT_EQ(entity.birthInstant(), 500);
    EXPECT_EQ(entity.deathInstant(), 100);
}

TEST(EntityTest, ValueAtAnInstant)
{
    struct Case
    {
        const char* name;
        // When unset, the key is never stored, which is what the cases expecting nullopt need.
        std::optional<QString> plain;
        std::vector<TimedValue> timed;
        std::int64_t instant;
        std::optional<std::string> expected;
    };
    // The later instant comes first, so a lookup that trusted the vector's order would give wrong
    // answers.
    const std::vector<TimedValue> ranks = {{rank, 100, QStringLiteral("S")},
                                           {rank, 50, QStringLiteral("C")}};
    const QString P = QStringLiteral("P");
    // The winner is the entry for the exact key with the greatest instant not after the one asked
    // for, and among equal instants the last in the vector. Asked at 20 with entries at 10, 10 and
    // 5, the second 10 wins although the 5 comes after it. If no entry applies, the plain value is
    // used, and without one there is no result.
    const std::vector<Case> cases = {
        {"before the first timed value: plain", P, ranks, 49, "P"},
        {"exactly at the first instant", P, ranks, 50, "C"},
        {"between the two", P, ranks, 99, "C"},
        {"at the later instant, though earlier in the vector", P, ranks, 100, "S"},
        {"long after", P, ranks, 1'000'000, "S"},
        {"tie: the later entry in the vector wins", P,
         {{rank, 10, QStringLiteral("first")}, {rank, 10, QStringLiteral("second")}}, 10,
         "second"},
        {"tie below a later value", P,
         {{rank, 10, QStringLiteral("first")}, {rank, 10, QStringLiteral("second")},
          {rank, 5, QStringLiteral("early")}},
         20, "second"},
        {"another key never applies", P, {{QStringLiteral("age"), 0, QStringLiteral("9")}},
         10, "P"},
        {"a key differing only in case never applies", P,
         {{QStringLiteral("Rank"), 0, QStringLiteral("X")}}, 10, "P"},
        {"an empty timed value still wins", P, {{rank, 0, QString()}}, 10, ""},
        {"no plain value and nothing applicable", std::nullopt, {}, 10, std::nullopt},
        {"only timed values, asked before the first", std::nullopt, ranks, 0, std::nullopt},
        {"negative instants", P, {{rank, -100, QStringLiteral("old")}}, -50, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entity entity(numberedId(1), numberedId(2), QStringLiteral("Ann"));
        if (c.plain)
            entity.setValue(rank, *c.plain);
        entity.setTimedValues(c.timed);
        EXPECT_EQ(text(entity.valueAt(rank, c.instant)), c.expected);
    }
}

// Every field of an entity as text, so a round trip compares them all.
std::string describe(const Entity& e)
{
    // A dash marks an unset instant, so clearing one differs from setting it to 0.
    QStringList parts{e.name(), e.categoryId().toString(),
                      e.birthInstant() ? QString::number(*e.birthInstant()) : QStringLiteral("-"),
                      e.deathInstant() ? QString::number(*e.deathInstant()) : QStringLiteral("-")};
    for (const auto& [key, value] : e.values())
        parts << QStringLiteral("value %1=%2").arg(key, value);
    for (const TimedValue& t : e.timedValues())
        parts << QStringLiteral("timed %1@%2=%3").arg(t.fieldKey).arg(t.instant).arg(t.value);
    for (const QString& alias : e.aliases())
        parts << QStringLiteral("alias ") + alias;
    // Written in order and with repeats, since a gallery may hold the same id twice.
    for (const ContentId& id : e.gallery())
        parts << QStringLiteral("image ") + id.toString();
    return parts.join(QLatin1Char('|')).toStdString();
}

TEST(EntityCommandsTest, EachCommandRoundTrips)
{
    struct Case
    {
        // Separate from the label because several cases share the label "Set field value".
        const char* name;
        const char* label;
        std::function<std::unique_ptr<Command>(Entity*)> make;
        std::function<void(const Entity&)> check;
    };
    const std::vector<Case> cases = {
        {"rename", "Rename entity",
         [](Entity* e) { return std::make_unique<SetEntityNameCommand>(e, QStringLiteral("Bo")); },
         [](const Entity& e) { EXPECT_EQ(e.name(), QStringLiteral("Bo")); }},
        {"aliases", "Set aliases",
         [](Entity* e) {
             // The set is replaced, not merged: "Nan" goes, which is why the check expects a size
             // of 1.
             return std::make_unique<SetEntityAliasesCommand>(
                 e, std::set<QString>{QStringLiteral("Annie")});
         },
         [](const Entity& e) { EXPECT_EQ(e.aliases().size(), 1u); }},
        {"gallery", "Set entity gallery",
         [](Entity* e) {
             return std::make_unique<SetEntityGalleryCommand>(
                 e, std::vector<ContentId>{numberedId(9), numberedId(8), numberedId(9)});
         },
         [](const Entity& e) { EXPECT_EQ(e.gallery().size(), 3u); }},
        {"overwrite a value", "Set field value",
         [](Entity* e) {
             return std::make_unique<SetFieldValueCommand>(e, rank, QStringLiteral("General"));
         },
         [](const Entity& e) { EXPECT_EQ(text(e.value(rank)), "General"); }},
        {"empty value keeps the key", "Set field value",
         [](Entity* e) { return std::make_unique<SetFieldValueCommand>(e, rank, QString()); },
         [](const Entity& e) { EXPECT_EQ(text(e.value(rank)), ""); }},
        {"a key the entity did not have is removed again on undo", "Set field value",
         [](Entity* e) {
             // Key and value both matter here: the entity has no "age", so undo must remove the
             // key. Putting back an empty value would leave "value age=" in the text.
             return std::make_unique<SetFieldValueCommand>(e, QStringLiteral("age"), QString());
         },
         [](const Entity& e) { EXPECT_TRUE(e.hasValue(QStringLiteral("age"))); }},
        {"lifespan with one end cleared", "Edit lifespan",
         [](Entity* e) {
             return std::make_unique<SetEntityLifespanCommand>(e, 900, std::nullopt);
         },
         [](const Entity& e) {
             EXPECT_EQ(e.birthInstant(), 900);
             EXPECT_FALSE(e.deathInstant().has_value());
         }},
        {"values over time", "Set state over time",
         [](Entity* e) {
             // At 7 the timed entry applies from its own instant on and wins over the plain
             // "Captain".
             return std::make_unique<SetEntityTimedValuesCommand>(
                 e, std::vector<TimedValue>{{rank, 7, QStringLiteral("Sergeant")}});
         },
         [](const Entity& e) { EXPECT_EQ(text(e.valueAt(rank, 7)), "Sergeant"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entity entity(numberedId(1), numberedId(2), QStringLiteral("Ann"));
        entity.setValue(rank, QStringLiteral("Captain"));
        entity.setAliases({QStringLiteral("Nan")});
        entity.setGallery({numberedId(8)});
        entity.setBirthInstant(100);
        entity.setDeathInstant(200);
        entity.setTimedValues({{rank, 5, QStringLiteral("Major")}});
        auto command = c.make(&entity);
        EXPECT_EQ(command->description(), QString::fromUtf8(c.label));
        const auto [before, after] =
            expectApplyRevertApply(*command, [&] { return describe(entity); });
        EXPECT_NE(before, after);
        c.check(entity);
        // The helper left the command applied, so this undoes it once more. Only the "age" case
        // adds that key, and the check confirms that it is gone.
        command->revert();
        EXPECT_FALSE(entity.hasValue(QStringLiteral("age")));
    }
}

} // namespace
} // namespace ks::core
