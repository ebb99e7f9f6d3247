/*
 * Checks the tools through which the model changes a project: what they accept, the exact reply,
 * and the state they leave behind. Most tests hand a table of cases to runCases, which builds a
 * new World for each, runs one tool inside an undo macro, lets the case inspect the result and
 * then undoes it. The serialized project is compared before and after, so a change that bypasses
 * the undo stack makes a case fail even if its reply is right. Replies are compared literally,
 * which means that rewording a message in the tools needs the same edit here.
 */
#include "app/ai/agentwritetools.h"

#include "aitestsupport.h"
#include "core/spreadsheet.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "core/undostack.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::nid;

// A small world: People (1) with a text "Home Town" and a number "Age" field, its child
// Nobles (2), and Places (3); Mara Vell (11, alias The Fox), an excluded heir (12), Jonn
// (13, no category), Lord Aren (14, Nobles); two documents, one excluded. The calendar has
// the month Harvestmoon.
struct World
{
    // The details each serve a case below. Harvestmoon is the second month, so "25 Harvestmoon
    // 1250" has to become year 1250, month 2, day 25. The birth instant of 1000 shows whether a
    // later edit keeps it. Nobles has no fields of its own, so Lord Aren can only get "Home Town"
    // and "Age" from People.
    World()
    {
        core::Calendar calendar;
        calendar.setMonths({{u"Frostmoon"_s, 30}, {u"Harvestmoon"_s, 30}});
        calendar.setEraName({});
        project.setCalendar(calendar);
        test::addCategory(project, 1, u"People"_s,
                          {{u"summary"_s, u"Summary"_s, core::FieldType::Text},
                           {u"home_town"_s, u"Home Town"_s, core::FieldType::Text},
                           {u"age"_s, u"Age"_s, core::FieldType::Number}});
        test::addCategory(project, 2, u"Nobles"_s, {}, nid(1));
        test::addCategory(project, 3, u"Places"_s);
        core::Entity& mara = test::addEntity(project, 11, u"Mara Vell"_s, nid(1));
        mara.setAliases({u"The Fox"_s});
        mara.setBirthInstant(1000);
        test::addEntity(project, 12, u"Secret Heir"_s, nid(1)).setAiExcluded(true);
        test::addEntity(project, 13, u"Jonn"_s);
        test::addEntity(project, 14, u"Lord Aren"_s, nid(2));
        test::addDocument(project, 21, u"Chapter One"_s, u"Old text"_s);
        test::addDocument(project, 22, u"Hidden Notes"_s, u"private"_s).setAiExcluded(true);
    }

    // The tool gets the project and the undo stack together. It opens no macro itself, so callers
    // that want a single undo step have to wrap the call.
    WriteToolResult run(const QString& tool, const QString& arguments)
    {
        return runAgentWriteTool(project, undo, {u"call"_s, tool, arguments});
    }

    // Matches the exact name, excluded entities included, and knows nothing of aliases or case.
    // The tools are more lenient, so checks have to use the stored name. Gives null when nothing
    // matches.
    core::Entity* entity(const QString& name)
    {
        for (const auto& [id, object] : project.objects()) {
            if (object->kind() == core::ObjectKind::Entity
                && static_cast<core::Entity&>(*object).name() == name)
                return static_cast<core::Entity*>(object.get());
        }
        return nullptr;
    }
    // The comparison with T::staticKind is what makes the static_cast valid, as the cast itself
    // checks nothing. Excluded objects are returned too and count towards the expected sizes. The
    // pointers are borrowed from the project.
    template <typename T>
    std::vector<T*> all()
    {
        std::vector<T*> found;
        for (const auto& [id, object] : project.objects()) {
            if (object->kind() == T::staticKind)
                found.push_back(static_cast<T*>(object.get()));
        }
        return found;
    }
    // Compares the exact stored name and gives null when there is none, unlike create_category,
    // which ignores case and outer spaces.
    const core::Category* category(const QString& name) const
    {
        for (const auto& [id, category] : project.taxonomy().categories()) {
            if (category.name() == name)
                return &category;
        }
        return nullptr;
    }

    core::Project project;
    // Declared after the project and therefore destroyed before it, so the stack goes while the
    // project still exists.
    core::UndoStack undo;
};

struct Case
{
    const char* name;
    QString tool;
    QString arguments;
    // True also when part of the input was not stored; the text then names what was left out.
    // False means that nothing was changed.
    bool ok;
    QString text;
    // Runs after the macro is closed and before the undo, so it sees the world as the tool left
    // it. An empty function is skipped.
    std::function<void(World&)> check = {};
};

// Runs each case on a fresh world inside one macro: a refused call must push nothing, and
// undoing the macro must give back the world exactly as it was.
void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Taken before the tool runs and used twice: right after a refused call, and after the
        // undo for every case.
        const QByteArray before = test::projectBytes(world.project);
        // One call may need several changes, such as a new category and the entity in it. The
        // macro joins them, so that the single undo below takes back all of them.
        world.undo.beginMacro(u"Assistant: test"_s);
        const WriteToolResult result = world.run(c.tool, c.arguments);
        // Has to come before the count and the undo, which look at finished steps. A macro in
        // which nothing was pushed must leave the count at 0.
        world.undo.endMacro();
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
        if (c.check)
            c.check(world);
        if (!c.ok) {
            EXPECT_EQ(world.undo.count(), 0) << "a refused call pushes nothing";
            EXPECT_EQ(test::projectBytes(world.project), before);
        }
        // Also runs after a refused call, when the stack is empty and the undo must change
        // nothing.
        world.undo.undo();
        EXPECT_EQ(test::projectBytes(world.project), before) << "one undo step takes it back";
    }
}

TEST(AgentWriteToolsTest, DispatchAndCategories)
{
    // Names are trimmed and compared without case, so "  pEOPLE " finds People. That counts as
    // success, not as a refusal, and so the empty undo stack is checked by the case itself. Tool
    // names, in contrast, must match exactly.
    runCases({
        {"arguments not an object", u"create_category"_s, u"[\"x\"]"_s, false,
         u"The arguments for create_category were not a JSON object."_s},
        {"unknown tool", u"delete_everything"_s, u"{}"_s, false,
         u"Unknown write tool 'delete_everything'."_s},
        {"name is case-sensitive", u"Create_Category"_s, u"{}"_s, false,
         u"Unknown write tool 'Create_Category'."_s},
        {"create_category without name", u"create_category"_s, uR"({"name":"  "})"_s, false,
         u"create_category needs a non-empty \"name\"."_s},
        {"existing category by case and spaces", u"create_category"_s,
         uR"({"name":"  pEOPLE "})"_s, true, u"Category 'People' already exists."_s,
         [](World& w) { EXPECT_EQ(w.undo.count(), 0); }},
        {"new category starts with a summary field", u"create_category"_s,
         uR"({"name":" Ships "})"_s, true, u"Created category 'Ships'."_s,
         [](World& w) {
             const core::Category* ships = w.category(u"Ships"_s);
             ASSERT_TRUE(ships);
             // The tool was given no parent, so the category lands at the top level.
             EXPECT_TRUE(ships->isRoot());
             ASSERT_EQ(ships->fields().size(), 1u);
             EXPECT_EQ(ships->fields()[0],
                       core::FieldDefinition(u"summary"_s, u"Summary"_s, core::FieldType::Text));
         }},
        {"arguments wrapped in prose are read", u"create_category"_s,
         uR"(Here: {"name":"Ships"})"_s, true, u"Created category 'Ships'."_s},
    });
}

TEST(AgentWriteToolsTest, CreatingEntities)
{
    // An alias blocks a new entity just as a name does: " the fox " is refused because of Mara
    // Vell. An excluded namesake does not, and the reply gives no hint of it. In that case the
    // four entities of the world and the new one make five, as the excluded heir is counted too.
    runCases({
        {"missing category", u"create_entity"_s, uR"({"name":"Kell"})"_s, false,
         u"create_entity needs \"name\" and \"category\"."_s},
        {"name taken by an alias", u"create_entity"_s,
         uR"({"name":" the fox ","category":"People"})"_s, false,
         u"An entity named 'the fox' already exists."_s},
        {"new category, summary, fields by label, key and new name", u"create_entity"_s,
         uR"({"name":"Kell","category":"Sailors","summary":" A cook. ",)"
         uR"("fields":{"Rank":"Mate","Summary":"Overwritten?","Empty":" "}})"_s,
         true,
         u"Created entity 'Kell' (Sailors) with 2 field(s). Not stored: 'Empty' has an empty "
         u"value."_s,
         [](World& w) {
             const core::Category* sailors = w.category(u"Sailors"_s);
             ASSERT_TRUE(sailors);
             core::Entity* kell = w.entity(u"Kell"_s);
             ASSERT_TRUE(kell);
             // Sailors did not exist before, so the entity must point to the category made in the
             // same call.
             EXPECT_EQ(kell->categoryId(), sailors->id());
             const std::map<QString, QString> values = {{u"rank"_s, u"Mate"_s},
                                                        {u"summary"_s, u"Overwritten?"_s}};
             // The "summary" argument and the member "Summary" lead to the same key, and the
             // member wins over " A cook. ". With rank this gives the two fields of the reply.
             EXPECT_EQ(kell->values(), values);
             QStringList keys;
             for (const auto& field : sailors->fields())
                 keys.append(field.key());
             // QJsonObject keeps its members sorted by key, so Empty comes before Rank although
             // the arguments list Rank first. Summary is already there as the first field of a new
             // category.
             EXPECT_EQ(keys, (QStringList{u"summary"_s, u"empty"_s, u"rank"_s}))
                 << "a new member adds a text field even when its value is empty";
         }},
        {"number field skipped, label matched in other case", u"create_entity"_s,
         uR"({"name":"Tam","category":"people","fields":{"AGE":41,"home town":"Lir"}})"_s,
         true,
         u"Created entity 'Tam' (people) with 1 field(s). Not stored: 'AGE' is a number field "
         u"(only text fields can be set this way)."_s,
         [](World& w) {
             core::Entity* tam = w.entity(u"Tam"_s);
             ASSERT_TRUE(tam);
             // The category is found without regard to case, while the reply repeats "people" as
             // it was given.
             EXPECT_EQ(tam->categoryId(), nid(1));
             // Comparing the whole map also shows that 41 was not stored under some other key. The
             // label "home town" leads to the key home_town.
             EXPECT_EQ(tam->values(), (std::map<QString, QString>{{u"home_town"_s, u"Lir"_s}}));
             // Both members match existing labels, so no field definition is added.
             EXPECT_EQ(w.category(u"People"_s)->fields().size(), 3u);
         }},
        {"an excluded namesake does not block", u"create_entity"_s,
         uR"({"name":"Secret Heir","category":"People"})"_s, true,
         u"Created entity 'Secret Heir' (People) with 0 field(s)."_s,
         [](World& w) { EXPECT_EQ(w.all<core::Entity>().size(), 5u); }},
    });
}

TEST(AgentWriteToolsTest, EditingEntities)
{
    // Entities are found by name or alias in any case, and an excluded one is refused with its
    // stored name. For lifespans the birth date is read first: with two bad dates only the birth
    // is reported. A readable birth followed by a bad death is refused as a whole, so the good
    // date must not be stored either.
    runCases({
        {"field needs entity and field", u"set_entity_field"_s, uR"({"entity":"Mara Vell"})"_s,
         false, u"set_entity_field needs \"entity\" and \"field\"."_s},
        {"unknown entity", u"set_entity_field"_s,
         uR"({"entity":"Nobody","field":"x","value":"y"})"_s, false,
         u"No entity named 'Nobody' exists."_s},
        {"excluded entity", u"set_entity_field"_s,
         uR"({"entity":"secret heir","field":"Home Town","value":"y"})"_s, false,
         u"'Secret Heir' is excluded from AI and cannot be changed."_s},
        {"non-text field", u"set_entity_field"_s,
         uR"({"entity":"Mara Vell","field":" age ","value":30})"_s, false,
         u"Field 'age' exists with a non-text type; it cannot be set this way."_s},
        {"inherited non-text field is not retyped", u"set_entity_field"_s,
         uR"({"entity":"Lord Aren","field":"Age","value":"50"})"_s, false,
         u"Field 'Age' exists with a non-text type; it cannot be set this way."_s},
        {"inherited text field keeps its key", u"set_entity_field"_s,
         uR"({"entity":"Lord Aren","field":"home town","value":"Highkeep"})"_s, true,
         u"Set Lord Aren's 'home town' to \"Highkeep\"."_s,
         [](World& w) {
             // The field is defined on People, the parent of Nobles. The value has to go under
             // that key and not under the typed "home town".
             EXPECT_EQ(w.entity(u"Lord Aren"_s)->value(u"home_town"_s), u"Highkeep"_s);
             // Finding the inherited field must not add a copy of it to the child category.
             EXPECT_TRUE(w.category(u"Nobles"_s)->fields().empty());
         }},
        {"by alias, number value as text", u"set_entity_field"_s,
         uR"({"entity":"The Fox","field":"Home Town","value":12})"_s, true,
         u"Set Mara Vell's 'Home Town' to \"12\"."_s,
         [](World& w) {
             // The JSON number 12 is stored as the text "12". The entity was addressed by its
             // alias, and the reply gives its real name.
             EXPECT_EQ(w.entity(u"Mara Vell"_s)->value(u"home_town"_s), u"12"_s);
         }},
        {"no category: stored under the lower-cased name", u"set_entity_field"_s,
         uR"({"entity":"Jonn","field":"Eye Colour","value":" "})"_s, true,
         u"Set Jonn's 'Eye Colour' to \"\"."_s,
         [](World& w) {
             // Jonn has no category and so no definition that could supply a key. The name is
             // lower-cased and keeps its space, unlike home_town. The value of one space is
             // trimmed to nothing.
             EXPECT_EQ(w.entity(u"Jonn"_s)->value(u"eye colour"_s), u""_s);
         }},
        {"aliases need entity", u"set_entity_aliases"_s, uR"({"aliases":["x"]})"_s, false,
         u"set_entity_aliases needs \"entity\"."_s},
        {"aliases replaced, sorted and deduplicated", u"set_entity_aliases"_s,
         uR"({"entity":"Mara Vell","aliases":[" Red ","Red","fox",7,""]})"_s, true,
         u"Set 3 alias(es) on 'Mara Vell'."_s,
         [](World& w) {
             // Five items become three: " Red " and "Red" are equal once trimmed, 7 turns into
             // text and the empty string is dropped. The old alias The Fox is gone, since the list
             // replaces and does not add.
             EXPECT_EQ(w.entity(u"Mara Vell"_s)->aliases(),
                       (std::set<QString>{u"7"_s, u"Red"_s, u"fox"_s}));
         }},
        {"empty alias list removes them", u"set_entity_aliases"_s,
         uR"({"entity":"Mara Vell","aliases":[]})"_s, true,
         u"Set 0 alias(es) on 'Mara Vell'."_s,
         [](World& w) { EXPECT_TRUE(w.entity(u"Mara Vell"_s)->aliases().empty()); }},
        {"lifespan needs entity", u"set_entity_lifespan"_s, u"{}"_s, false,
         u"set_entity_lifespan needs \"entity\"."_s},
        {"unreadable birth date", u"set_entity_lifespan"_s,
         uR"({"entity":"Jonn","born":"Blursday","died":"also bad"})"_s, false,
         u"The birth date 'Blursday' was not understood; use the project calendar (e.g. "
         "\"25 Harvestmoon 1250\" or \"1250\")."_s},
        {"unreadable death date", u"set_entity_lifespan"_s,
         uR"({"entity":"Jonn","born":"1250","died":"soon"})"_s, false,
         u"The death date 'soon' was not understood; use the project calendar (e.g. "
         "\"25 Harvestmoon 1250\" or \"1250\")."_s},
        {"only died keeps the birth", u"set_entity_lifespan"_s,
         uR"({"entity":"Mara Vell","died":"25 Harvestmoon 1250"})"_s, true,
         u"Set the lifespan of 'Mara Vell'."_s,
         [](World& w) {
             core::Entity* mara = w.entity(u"Mara Vell"_s);
             EXPECT_EQ(mara->birthInstant(), 1000);
             // A date without a time means midnight, hence the two zeros.
             EXPECT_EQ(mara->deathInstant(),
                       w.project.calendar().toMinute({1250, 2, 25, 0, 0}));
         }},
        {"neither date changes nothing but succeeds", u"set_entity_lifespan"_s,
         uR"({"entity":"Mara Vell"})"_s, true, u"Set the lifespan of 'Mara Vell'."_s,
         [](World& w) {
             // A date that is not given leaves the stored one alone; it does not clear it.
             EXPECT_EQ(w.entity(u"Mara Vell"_s)->birthInstant(), 1000);
             EXPECT_FALSE(w.entity(u"Mara Vell"_s)->deathInstant());
         }},
    });
}

TEST(AgentWriteToolsTest, Documents)
{
    // Titles are found after trimming and without regard to case. The replies differ in what they
    // quote: replacing a body gives the stored title 'Chapter One', while renaming repeats the
    // trimmed argument 'CHAPTER one'. The kind is trimmed and lower-cased as well, so "SCREENPLAY
    // " is accepted and " Poem " is reported as 'poem'.
    runCases({
        {"title needed", u"create_document"_s, uR"({"body":"x"})"_s, false,
         u"create_document needs a non-empty \"title\"."_s},
        {"unknown kind", u"create_document"_s, uR"({"title":"T","kind":" Poem "})"_s, false,
         u"Unknown document kind 'poem' (use prose, note, or screenplay)."_s},
        {"screenplay in capitals", u"create_document"_s,
         uR"({"title":" Pilot ","kind":"SCREENPLAY ","body":"INT. SHIP - NIGHT\n"})"_s, true,
         u"Created the screenplay document 'Pilot' (18 characters)."_s,
         [](World& w) {
             const auto documents = w.all<core::Document>();
             // The two documents of the world, the excluded one among them, plus the new one.
             ASSERT_EQ(documents.size(), 3u);
             const auto pilot = std::ranges::find_if(
                 documents, [](auto* d) { return d->title() == u"Pilot"_s; });
             ASSERT_NE(pilot, documents.end());
             EXPECT_EQ((*pilot)->kind(), core::DocumentKind::Screenplay);
             // The \n is a JSON escape inside a raw string, so it arrives as one newline: 17
             // visible characters and spaces plus 1 give the 18 of the reply.
             EXPECT_EQ((*pilot)->body(), u"INT. SHIP - NIGHT\n"_s) << "the body is not trimmed";
             EXPECT_TRUE((*pilot)->parentId().isNull());
         }},
        {"no kind is prose", u"create_document"_s, uR"({"title":"Notes"})"_s, true,
         u"Created the prose document 'Notes' (0 characters)."_s},
        {"note", u"create_document"_s, uR"({"title":"Notes","kind":"note"})"_s, true,
         u"Created the note document 'Notes' (0 characters)."_s},
        {"body needs title", u"set_document_body"_s, uR"({"body":"x"})"_s, false,
         u"set_document_body needs \"title\"."_s},
        {"missing body empties the document", u"set_document_body"_s,
         uR"({"title":"chapter one"})"_s, true,
         u"Replaced the body of 'Chapter One' (0 characters)."_s,
         [](World& w) {
             // A missing body counts as empty text and is no error, so "Old text" is lost until
             // the undo.
             EXPECT_TRUE(w.project.findAs<core::Document>(nid(21))->body().isEmpty());
         }},
        {"excluded document", u"set_document_body"_s,
         uR"({"title":"Hidden Notes","body":"x"})"_s, false,
         u"'Hidden Notes' is excluded from AI and cannot be changed."_s},
        {"unknown document", u"set_document_title"_s,
         uR"({"title":"Chapter Two","new_title":"x"})"_s, false,
         u"No document titled 'Chapter Two' exists."_s},
        {"rename needs both", u"set_document_title"_s, uR"({"title":"Chapter One"})"_s, false,
         u"set_document_title needs \"title\" and \"new_title\"."_s},
        {"rename", u"set_document_title"_s,
         uR"({"title":" CHAPTER one ","new_title":" The Storm "})"_s, true,
         u"Renamed 'CHAPTER one' to 'The Storm'."_s,
         [](World& w) {
             // Looked up by id, which shows that the same document was renamed and not replaced by
             // a new one.
             EXPECT_EQ(w.project.findAs<core::Document>(nid(21))->title(), u"The Storm"_s);
         }},
    });
}

TEST(AgentWriteToolsTest, TimelineEventsAndSpreadsheets)
{
    // Only a missing title or an unusable start date refuses an event. A bad end date or
    // participant is left out and named in the reply, and the event is still created. The start is
    // quoted as it was given, so the number 1250 and the text "1250" both read "at 1250".
    runCases({
        {"event needs when", u"create_timeline_event"_s, uR"({"title":"Battle"})"_s, false,
         u"create_timeline_event needs \"title\" and \"when\"."_s},
        {"unreadable date", u"create_timeline_event"_s,
         uR"({"title":"Battle","when":"someday"})"_s, false,
         u"The date 'someday' was not understood; use the project calendar (e.g. "
         "\"25 Harvestmoon 1250\" or \"1250\")."_s},
        {"no timeline yet: one is made; number date; an early until and names that find no "
         "entity are named as not stored",
         u"create_timeline_event"_s,
         uR"({"title":"Battle","when":1250,"until":"1249","description":" Bloody ",)"
         uR"("participants":["the fox","Secret Heir","Nobody","Mara Vell",""]})"_s,
         true,
         u"Created the event 'Battle' at 1250. Not stored: the end date '1249' (not after the "
         "start); the participant 'Secret Heir' (excluded from AI); the participant 'Nobody' "
         "(no entity of that name)."_s,
         [](World& w) {
             const auto timelines = w.all<core::Timeline>();
             // The world starts without a timeline, so this one was made by the call and has to
             // vanish in the same undo step as the event.
             ASSERT_EQ(timelines.size(), 1u);
             EXPECT_EQ(timelines[0]->title(), u"Timeline"_s);
             const auto events = w.all<core::TimelineEvent>();
             ASSERT_EQ(events.size(), 1u);
             const core::TimelineEvent& event = *events[0];
             EXPECT_EQ(event.timelineId(), timelines[0]->id());
             // A year alone means midnight on the first day of its first month.
             EXPECT_EQ(event.startMinute(), w.project.calendar().toMinute({1250, 1, 1, 0, 0}));
             // The end of 1249 lies before the start of 1250 and is dropped, which leaves a
             // duration of zero and not a negative one.
             EXPECT_EQ(event.durationMinutes(), 0);
             EXPECT_EQ(event.description(), u"Bloody"_s);
             // "the fox" is an alias of Mara Vell, so two of the five names lead to id 11. The
             // empty name is dropped without a mention in the reply.
             EXPECT_EQ(event.participants(), (std::vector<core::ContentId>{nid(11), nid(11)}))
                 << "excluded and unknown names skipped, duplicates kept";
         }},
        {"an unreadable until and participants not in a list are named as not stored",
         u"create_timeline_event"_s,
         uR"({"title":"Flood","when":"1250","until":"someday","participants":"Mara Vell"})"_s,
         true,
         u"Created the event 'Flood' at 1250. Not stored: the end date 'someday' (not a date "
         "of the project calendar); the participants (not a list of entity names)."_s,
         [](World& w) {
             const auto events = w.all<core::TimelineEvent>();
             ASSERT_EQ(events.size(), 1u);
             EXPECT_EQ(events[0]->durationMinutes(), 0);
             // A single string is not taken as a list of one, even though it names an existing
             // entity.
             EXPECT_TRUE(events[0]->participants().empty());
         }},
        {"until sets the duration", u"create_timeline_event"_s,
         uR"({"title":"Siege","when":"1 Harvestmoon 1250","until":"3 Harvestmoon 1250"})"_s,
         true, u"Created the event 'Siege' at 1 Harvestmoon 1250."_s,
         [](World& w) {
             const auto events = w.all<core::TimelineEvent>();
             ASSERT_EQ(events.size(), 1u);
             // A day has 1440 minutes, and from the 1st to the 3rd are two of them: 2880. The end
             // is the start of the 3rd, so that day itself is not included.
             EXPECT_EQ(events[0]->durationMinutes(), 2 * 1440);
         }},
        {"sheet needs title", u"create_spreadsheet"_s, uR"({"rows":[]})"_s, false,
         u"create_spreadsheet needs a non-empty \"title\"."_s},
        {"headers, an array row and a plain row", u"create_spreadsheet"_s,
         uR"({"title":"Crew","headers":[" Name ","Age"],"rows":[[1,2.5,true],"Solo"]})"_s,
         true, u"Created the spreadsheet 'Crew' (2 rows)."_s,
         [](World& w) {
             const auto sheets = w.all<core::Spreadsheet>();
             ASSERT_EQ(sheets.size(), 1u);
             const core::Spreadsheet& sheet = *sheets[0];
             // The header takes row 0 and the two data rows follow, which makes three. The reply
             // counts data rows alone and says 2.
             EXPECT_EQ(sheet.rowCount(), 3u);
             // The widest row sets the width: [1,2.5,true] has three cells although there are just
             // two headers.
             EXPECT_EQ(sheet.columnCount(), 3u);
             EXPECT_EQ(sheet.cellText(0, 0), u"Name"_s);
             EXPECT_EQ(sheet.cellText(1, 0), u"1"_s);
             EXPECT_EQ(sheet.cellText(1, 1), u"2.5"_s);
             EXPECT_EQ(sheet.cellText(1, 2), u"true"_s);
             // A row that is a plain value and not an array fills the first column.
             EXPECT_EQ(sheet.cellText(2, 0), u"Solo"_s);
             // Two headers, three values and "Solo" make six. The other three positions of the 3
             // by 3 grid hold no cell.
             EXPECT_EQ(sheet.cells().size(), 6u);
         }},
        {"empty sheet is one cell", u"create_spreadsheet"_s,
         uR"({"title":"Blank","headers":"x","rows":[[{"a":1},[2]]]})"_s, true,
         u"Created the spreadsheet 'Blank' (1 rows)."_s,
         [](World& w) {
             const core::Spreadsheet& sheet = *w.all<core::Spreadsheet>()[0];
             // The headers value "x" is not an array, so no header row is made and the data row is
             // the only one.
             EXPECT_EQ(sheet.rowCount(), 1u);
             // An object and an array cannot become cell text, yet each still takes up its column.
             EXPECT_EQ(sheet.columnCount(), 2u);
             EXPECT_TRUE(sheet.cells().empty()) << "nested values give empty cells";
         }},
    });
}

TEST(AgentWriteToolsTest, EventGoesOnTheFirstTimeline)
{
    World world;
    // Added first but with the higher id, so the order of adding and the order of ids disagree.
    // The event has to land on 40, which shows that the lowest id decides.
    test::add<core::Timeline>(world.project, nid(41), u"Second"_s);
    test::add<core::Timeline>(world.project, nid(40), u"First"_s);
    const WriteToolResult result =
        world.run(u"create_timeline_event"_s, uR"({"title":"Siege","when":"1250"})"_s);
    ASSERT_TRUE(result.ok);
    // With a timeline present, no further one may be made.
    EXPECT_EQ(world.all<core::Timeline>().size(), 2u);
    EXPECT_EQ(world.all<core::TimelineEvent>().at(0)->timelineId(), nid(40));
}

TEST(AgentWriteToolsTest, DefinitionsCarryValidSchemas)
{
    const std::vector<AiToolDefinition> tools = agentWriteTools();
    // The ten tools are the ones used by the cases above. A new tool has to raise this number.
    ASSERT_EQ(tools.size(), 10u);
    for (const AiToolDefinition& tool : tools) {
        SCOPED_TRACE(tool.name.toStdString());
        EXPECT_TRUE(QJsonDocument::fromJson(tool.parameters.toUtf8()).isObject());
        // Every tool is dispatched (an unknown name would say so).
        World world;
        // The text is compared because ok would not tell an unknown tool from a known one that
        // lacks its arguments.
        EXPECT_NE(world.run(tool.name, u"{}"_s).text,
                  u"Unknown write tool '%1'."_s.arg(tool.name));
    }
}

} // namespace
} // namespace ks::app
