/*
 * Tests ids, object kinds and links, then the project that owns the objects, then the commands
 * that change it. A project takes each object over by unique_ptr and hands back a raw pointer,
 * which the tests keep to tell whether the very same object is still there. The command tests push
 * onto an undo stack, which applies the command, and then step back and forth. Pins are held by id
 * apart from the objects, so they outlast a removal.
 */
#include "core/canvas.h"
#include "core/chart.h"
#include "core/map.h"
#include "core/objectcommands.h"
#include "core/objectsof.h"
#include "core/project.h"
#include "core/undostack.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <vector>

namespace ks::core {
namespace {

using namespace Qt::StringLiterals;

// Gives a bare object that nobody owns yet. The caller hands it to a project or to a command.
std::unique_ptr<ContentObject> object(ContentId id, ObjectKind kind = ObjectKind::Document)
{
    return std::make_unique<ContentObject>(id, kind);
}

// The written form is the 36 characters of a UUID in lower case without braces. Parsing accepts
// more than that: braces and upper case lead to the same id.
TEST(ContentIdTest, TextFormAndParsing)
{
    const ContentId id = ContentId::generate();
    const QString text = id.toString();
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(text, text.toLower());
    EXPECT_EQ(ContentId::fromString(text), id);
    EXPECT_EQ(ContentId::fromString(QString(u'{' + text.toUpper() + u'}')), id);
    // Unreadable text is reported as a null id, so callers test isNull() after parsing.
    EXPECT_TRUE(ContentId::fromString(u"not an id").isNull());
    EXPECT_TRUE(ContentId().isNull());
}

// Ids order as their UUIDs do: stored ids keep their order, whatever compares them.
TEST(ContentIdTest, OrderAndNullnessAreTheUuids)
{
    // The fourth number steps over the borders 0x80, 0xc0 and 0xe0, where the UUID variant
    // changes. The last four entries share their start and differ in one place at a time: 7,2,4
    // must come after 7,2,3 even though its final byte is smaller.
    std::vector<QUuid> uuids = {
        QUuid(),
        QUuid(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1),
        QUuid(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
        QUuid(0, 0, 0, 0x7f, 0xff, 0, 0, 0, 0, 0, 0),
        QUuid(0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0),
        QUuid(0xffffffff, 0xffff, 0xffff, 0xbf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff),
        QUuid(5, 1, 1, 0xc0, 0, 0, 0, 0, 0, 0, 0),
        QUuid(5, 1, 1, 0xdf, 0, 0, 0, 0, 0, 0, 0),
        QUuid(0, 0, 0, 0xe0, 0, 0, 0, 0, 0, 0, 0),
        QUuid(0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff),
        QUuid(7, 2, 3, 0x90, 1, 2, 3, 4, 5, 6, 7),
        QUuid(7, 2, 3, 0x90, 1, 2, 3, 4, 5, 6, 8),
        QUuid(7, 2, 4, 0x90, 1, 2, 3, 4, 5, 6, 0),
        QUuid(7, 3, 0, 0x90, 0, 0, 0, 0, 0, 0, 0),
    };
    // Random ids add ordinary values to the hand-picked edge cases.
    for (int i = 0; i < 50; ++i)
        uuids.push_back(QUuid::createUuid());
    for (const QUuid& a : uuids) {
        EXPECT_EQ(ContentId(a).isNull(), a.isNull()) << a.toString().toStdString();
        // Every pair is compared both ways, and each id with itself, which must not be less. With
        // 14 fixed and 50 random ids that makes 4096 comparisons. QUuid's own operator is the
        // reference.
        for (const QUuid& b : uuids)
            EXPECT_EQ(ContentId(a) < ContentId(b), a < b)
                << a.toString().toStdString() << " < " << b.toString().toStdString();
    }
}

// Names are lower case with underscores and must match exactly: a capital letter or a trailing
// space makes them unknown.
TEST(ObjectKindTest, NamesBothWays)
{
    EXPECT_EQ(objectKindToString(ObjectKind::TimelineEvent), "timeline_event");
    EXPECT_EQ(objectKindFromString(u"stat_block"), ObjectKind::StatBlock);
    EXPECT_EQ(objectKindFromString(u"Document"), std::nullopt);
    EXPECT_EQ(objectKindFromString(u"document "), std::nullopt);
    // 15 is the first value past the last kind, and it gives an empty name instead of a fallback
    // kind's name.
    EXPECT_EQ(objectKindToString(static_cast<ObjectKind>(15)), "");
    // The values 0 to 14 must each have a name that leads back to the same value. A kind added at
    // the end needs both this bound and the value tested above raised.
    for (std::uint32_t k = 0; k < 15; ++k)
        EXPECT_EQ(objectKindFromString(objectKindToString(static_cast<ObjectKind>(k))),
                  static_cast<ObjectKind>(k));
}

// A link is a fixed prefix followed by the id's text. A null id gives an empty link, and a link
// that cannot be read gives a null id.
TEST(ObjectUrlTest, LinksBothWays)
{
    const ContentId id = ContentId::generate();
    EXPECT_EQ(objectUrl(id), "kestrine://object/" + id.toString());
    EXPECT_EQ(objectIdFromUrl(objectUrl(id)), id);
    EXPECT_EQ(objectUrl(ContentId()), "");
    // The prefix is compared with its case, unlike the id behind it, which parses in either case.
    EXPECT_TRUE(objectIdFromUrl(QString("KESTRINE://object/" + id.toString())).isNull());
    EXPECT_TRUE(objectIdFromUrl(u"kestrine://object/nonsense").isNull());
    // The version text is fixed here, so raising the version means changing this line too.
    EXPECT_EQ(applicationVersion(), "0.1.2");
}

// With no audiences set, the object is visible to the empty audience. Once some are set, a name
// has to match one of them exactly.
TEST(ContentObjectTest, VisibilityIsCaseSensitive)
{
    ContentObject o(ContentId::generate(), ObjectKind::Entity);
    EXPECT_TRUE(o.isVisibleTo(""));
    o.setVisibleTo({"Players"});
    EXPECT_TRUE(o.isVisibleTo("Players"));
    EXPECT_FALSE(o.isVisibleTo("players"));
}

// An id belongs to the first object added under it. A refused add returns null and leaves the
// first object, with its kind, in place.
TEST(ProjectTest, AddRefusesDuplicatesAndNull)
{
    Project project;
    const ContentId id = ContentId::generate();
    ContentObject* first = project.addObject(object(id));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(project.addObject(object(id, ObjectKind::Entity)), nullptr);
    EXPECT_EQ(project.find(id), first);
    EXPECT_EQ(project.find(id)->kind(), ObjectKind::Document);
    EXPECT_EQ(project.addObject(nullptr), nullptr);
}

// Ids come out sorted whatever the order of adding, and taking an object moves it out to the
// caller.
TEST(ProjectTest, TakeAndIdsOrder)
{
    Project project;
    EXPECT_TRUE(project.ids().empty());
    for (int i = 0; i < 20; ++i)
        project.addObject(object(ContentId::generate()));
    const auto ids = project.ids();
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // In a sorted list equal ids would stand side by side, so finding no equal neighbours shows
    // that there are no duplicates.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    // Taking an id that the project does not hold gives null and removes nothing.
    EXPECT_EQ(project.takeObject(ContentId::generate()), nullptr);
    auto taken = project.takeObject(ids[3]);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(project.find(ids[3]), nullptr);
    EXPECT_EQ(project.ids().size(), 19u);
}

// The objects of one kind are found by objectsOf whatever was added, refused, refilled or
// taken before, and a kind the project does not hold is found empty.
TEST(ProjectTest, ObjectsOfAKindFollowEveryAddAndTake)
{
    Project project;
    const ContentId map = ContentId::generate();
    const ContentId chart = ContentId::generate();
    EXPECT_TRUE(objectsOf<Map>(project).empty());
    project.addObject(std::make_unique<Map>(map, u"Coast"_s));
    project.addObject(std::make_unique<Chart>(chart, u"Heights"_s));
    for (int i = 0; i < 5; ++i)
        project.addObject(object(ContentId::generate()));
    // The id already belongs to the chart, so the map is refused. The refusal must not raise the
    // count of maps, which is checked below.
    EXPECT_EQ(project.addObject(std::make_unique<Map>(chart, u"Same id"_s)), nullptr);
    // A refill replaces the object held under the same id, and works only when the kind is the
    // same too. The count stays at 1 and the new title shows.
    EXPECT_TRUE(project.refillObject(std::make_unique<Map>(map, u"Coast again"_s)));
    EXPECT_FALSE(project.refillObject(std::make_unique<Chart>(map, u"Other kind"_s)));
    EXPECT_EQ(project.countOf(ObjectKind::Map), 1u);
    EXPECT_EQ(project.countOf(ObjectKind::Chart), 1u);
    EXPECT_EQ(project.countOf(ObjectKind::Document), 5u);
    EXPECT_EQ(project.countOf(ObjectKind::Canvas), 0u);
    ASSERT_EQ(objectsOf<Map>(project).size(), 1u);
    EXPECT_EQ(objectsOf<Map>(project).front()->title(), u"Coast again"_s);
    // The removed map is kept alive in this variable so that the same object can be added again
    // below.
    auto taken = project.takeObject(map);
    EXPECT_TRUE(objectsOf<Map>(project).empty());
    EXPECT_EQ(project.countOf(ObjectKind::Map), 0u);
    project.addObject(std::move(taken));
    EXPECT_EQ(objectsOf<Map>(project).size(), 1u);
    EXPECT_EQ(objectsOf<Chart>(project).size(), 1u);
    EXPECT_TRUE(objectsOf<Canvas>(project).empty());
}

// A pin is a stored id. The list of pinned ids leaves out those without an object, while
// isPinned() answers from the stored pins.
TEST(ProjectTest, PinsOfAbsentObjectsAreHiddenNotErased)
{
    Project project;
    const ContentId id = ContentId::generate();
    const ContentId ghost = ContentId::generate();
    project.addObject(object(id));
    project.setPinned(id, true);
    // Pinning an id that has no object is accepted; it merely does not show in the list.
    project.setPinned(ghost, true);
    EXPECT_EQ(project.pinnedIds(), std::vector<ContentId>{id});
    auto taken = project.takeObject(id);
    EXPECT_TRUE(project.isPinned(id));
    EXPECT_TRUE(project.pinnedIds().empty());
    project.addObject(std::move(taken));
    // The pin shows again as soon as the object is back, with no second call to setPinned().
    EXPECT_EQ(project.pinnedIds(), std::vector<ContentId>{id});
}

// The removed object must be kept whole, not rebuilt on undo, so that raw pointers to it and its
// tags stay good.
TEST(ObjectCommandsTest, RemoveThenUndoRestoresTheSameObject)
{
    Project project;
    UndoStack stack;
    const ContentId id = ContentId::generate();
    ContentObject* original = project.addObject(object(id, ObjectKind::Entity));
    original->setTags({"hero"});
    stack.push(std::make_unique<RemoveObjectCommand>(&project, id));
    EXPECT_FALSE(project.contains(id));
    // An unrelated step on top, for an id the project does not hold. The first undo takes this one
    // back and the second brings the object back.
    stack.push(std::make_unique<SetPinnedCommand>(&project, ContentId::generate(), true));
    stack.undo();
    stack.undo();
    ASSERT_EQ(project.find(id), original);
    EXPECT_EQ(original->tags(), std::set<QString>{"hero"});
}

// Ownership passes between the command and the project: undo takes the object out, and redo puts
// in the same one, at the same address.
TEST(ObjectCommandsTest, AddUndoRedo)
{
    Project project;
    UndoStack stack;
    const ContentId id = ContentId::generate();
    stack.push(std::make_unique<AddObjectCommand>(&project, object(id)));
    ContentObject* added = project.find(id);
    ASSERT_NE(added, nullptr);
    stack.undo();
    EXPECT_FALSE(project.contains(id));
    stack.redo();
    EXPECT_EQ(project.find(id), added);
}

// A refused add must not take the object that was there first out on undo.
TEST(ObjectCommandsTest, RefusedAddLeavesThePreexistingObjectOnUndo)
{
    Project project;
    UndoStack stack;
    const ContentId id = ContentId::generate();
    ContentObject* existing = project.addObject(object(id, ObjectKind::Entity));
    stack.push(std::make_unique<AddObjectCommand>(&project, object(id, ObjectKind::Document)));
    EXPECT_EQ(project.find(id), existing);
    stack.undo();
    EXPECT_EQ(project.find(id), existing);
    // The redo is refused just like the first try, as the id is still taken.
    stack.redo();
    EXPECT_EQ(project.find(id), existing);
}

// Three commands on different fields of one object, undone and redone as a row.
TEST(ObjectCommandsTest, FieldCommandsRoundTrip)
{
    Project project;
    UndoStack stack;
    const ContentId id = ContentId::generate();
    ContentObject* o = project.addObject(object(id));
    // Starting from a tag, not from an empty set, shows that undo restores the earlier value
    // instead of clearing the field.
    o->setTags({"a"});

    stack.push(std::make_unique<SetObjectTagsCommand>(o, std::set<QString>{"b", "c"}));
    stack.push(std::make_unique<SetObjectVisibilityCommand>(o, std::set<QString>{"GM"}));
    stack.push(std::make_unique<SetAiExclusionCommand>(o, true));
    EXPECT_EQ(stack.undoText(), "Set AI exclusion");
    for (int i = 0; i < 3; ++i)
        stack.undo();
    EXPECT_EQ(o->tags(), std::set<QString>{"a"});
    EXPECT_TRUE(o->visibleTo().empty());
    EXPECT_FALSE(o->aiExcluded());
    for (int i = 0; i < 3; ++i)
        stack.redo();
    EXPECT_EQ(o->tags(), (std::set<QString>{"b", "c"}));
    EXPECT_EQ(o->visibleTo(), std::set<QString>{"GM"});
    EXPECT_TRUE(o->aiExcluded());
}

// The label depends on the value asked for and not on the present state: the id is already pinned,
// yet asking for true still reads "Pin".
TEST(ObjectCommandsTest, PinLabelFollowsNewValue)
{
    Project project;
    const ContentId id = ContentId::generate();
    project.setPinned(id, true);
    EXPECT_EQ(SetPinnedCommand(&project, id, true).description(), "Pin");
    EXPECT_EQ(SetPinnedCommand(&project, id, false).description(), "Unpin");
    UndoStack stack;
    stack.push(std::make_unique<SetPinnedCommand>(&project, id, false));
    EXPECT_FALSE(project.isPinned(id));
    stack.undo();
    EXPECT_TRUE(project.isPinned(id));
}

// The exclusion is already off on a new object, so this command changes nothing in it, and it must
// still count as a step and mark the stack modified.
TEST(ObjectCommandsTest, UnchangedValueStillMakesAStep)
{
    Project project;
    UndoStack stack;
    ContentObject* o = project.addObject(object(ContentId::generate()));
    stack.push(std::make_unique<SetAiExclusionCommand>(o, false));
    EXPECT_TRUE(stack.isModified());
    EXPECT_EQ(stack.count(), 1);
}

} // namespace
} // namespace ks::core
