/*
 * Builds a complete demonstration project in memory, from its invented calendar and codex to a
 * manuscript, map, tasks and project settings. createSampleProject runs the build steps in a fixed
 * order, handing each one the project that takes ownership of the new objects. The steps share a
 * table of ids: one step creates an object and stores its id, and later steps use that id to link
 * to it. World dates are worked out as minutes through the sample calendar, while tasks, the
 * writing log and the goal count from the current day. Some links go by plain text instead of ids,
 * such as embeds, footnote keys, plot thread keys and audience names, so those strings must stay
 * spelled alike wherever they appear.
 */
#include "app/world/sampleproject.h"

#include "core/calendar.h"
#include "core/canvas.h"
#include "core/cellformat.h"
#include "core/chart.h"
#include "core/comment.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/language.h"
#include "core/map.h"
#include "core/media.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/randomtable.h"
#include "core/source.h"
#include "core/spreadsheet.h"
#include "core/statblock.h"
#include "core/task.h"
#include "core/taxonomy.h"
#include "core/timeline.h"
#include "core/timelineevent.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <array>
#include <utility>
#include <vector>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

using core::ContentId;
using ValuePairs = std::vector<std::pair<QString, QString>>;

// The ids the build steps share; a step fills the slots of what it creates and later steps
// read them to link objects.
struct SampleIds
{
    // The values index the id array directly, so they must stay consecutive from zero. SlotCount
    // has to remain last because its value is the length of the array; a new slot goes above it.
    enum Slot {
        Characters,
        GuildMembers,
        Locations,
        Factions,
        Evermere,
        DrownedQuarter,
        Guild,
        Wren,
        Coriander,
        Aria,
        PartOne,
        ChapterOne,
        ChapterTwo,
        StoryOutline,
        Atlas,
        MapPicture,
        SlotCount
    };
    // The braces start every slot as a default ContentId, the same value the steps pass as {} for
    // "no parent". Reading a slot before its step has filled it therefore raises no error and just
    // yields a link to nothing.
    std::array<ContentId, SlotCount> slots{};

    // Works only on a non-const SampleIds. Steps that take the ids as const read the slots array
    // directly instead. The text form below is for entity values, which are strings even when the
    // field is a reference.
    ContentId& operator[](Slot slot) { return slots[slot]; }
    QString text(Slot slot) const { return slots[slot].toString(); }
};

// ---- Texts -------------------------------------------------------------------------------

const QString chapterOneBody =
    u"Aria Sunwell climbed the last stair into Evermere just as the river caught the light. "
    u"Master Coriander waited at the top, the atlas open across his knees.[^atlas]\n\n"
    u"\"You are late,\" Coriander told her gently.\n\n"
    u"\"The stair moved,\" said Ari. She did not say that it had moved politely."_s;

// Stored as a saved version of Chapter One, separate from the current body, so changing one does
// not change the other.
const QString chapterOneFirstDraft =
    u"Aria climbed into Evermere. Coriander was waiting with the atlas. The stair moved."_s;

// An alternative opening that is attached to Chapter One as a variant; the chapter's body does not
// contain it.
const QString chapterOneColderOpen =
    u"The stair moved again, and Aria let it.\n\n"
    u"Coriander did not look up. \"Late,\" he said, and turned the page."_s;

// The ![[...]] lines embed other objects by title, so they must match the entity "Aria Sunwell"
// and the chart "Guild Ranks" exactly. The chart is created in a later step than this chapter,
// which works here because the text carries a title and not an id.
const QString chapterTwoBody =
    u"The Drowned Quarter began where the paving stopped. Aria waded until the river was at "
    u"her knees.\n\n"
    u"![[Aria Sunwell]]\n\n"
    u"Coriander had warned her that the survey and the atlas would disagree.\n\n"
    u"The Guild's ranks had thinned since Wren the Charter's day:\n\n"
    u"![[Guild Ranks]]\n"_s;

// Markdown: the leading # makes a heading, and the numbered lines form a list only because a blank
// line and the "1." style markers are kept.
const QString storyOutlineBody =
    u"# Outline\n\n"
    u"1. Aria is sent to map the drowned quarter.\n"
    u"2. The old atlas shows a street that no longer exists.\n"
    u"3. The Guild has been hiding what the maps remember."_s;

// Written in Fountain, where layout carries the meaning. The key and value lines at the top are
// the title page, which ends at the first blank line. A name in capitals followed directly by text
// is a speaker with dialogue, so a blank line inserted between them would turn the speech into
// action.
const QString vaultScreenplay =
    u"Title: The Vault\n"
    u"Credit: Written by\n"
    u"Author: A. Sunwell\n"
    u"Draft date: Highsun 1270 AC\n\n"
    u"INT. GUILD VAULT - NIGHT\n\n"
    u"Shelves of atlases. ARIA holds a lamp too close to a page.\n\n"
    u"CORIANDER\n(not turning around)\nThe lamp, Ari.\n\n"
    u"ARIA\nIt's showing a street that isn't there.\n\n"
    u"CORIANDER\nIt's showing a street that was.\n\n"
    u"CUT TO:\n"_s;

// ---- Building blocks ---------------------------------------------------------------------

core::Calendar sampleCalendar()
{
    // Eight months of 45 days give a year of 360 days, and the week has five days. Stored instants
    // depend on these lengths, so a change here moves the minute value of every sample date after
    // the calendar's starting point.
    core::Calendar calendar;
    std::vector<core::CalendarMonth> months;
    for (const QString& name : {u"Thawmoon"_s, u"Seedmoon"_s, u"Highsun"_s, u"Emberfall"_s,
                                u"Harvestmoon"_s, u"Duskmoon"_s, u"Frostmoon"_s, u"Longnight"_s})
        months.push_back({name, 45});
    // The month list is moved in and must not be used afterwards.
    calendar.setMonths(std::move(months));
    calendar.setWeekdays(
        {u"Riverday"_s, u"Chartday"_s, u"Stoneday"_s, u"Windday"_s, u"Starday"_s});
    calendar.setEraName(u"AC"_s);
    return calendar;
}

// The first day of Thawmoon, midnight, of the year.
std::int64_t startOfYear(const core::Calendar& calendar, std::int64_t year)
{
    // Month and day count from 1, hour and minute from 0. The result is only meaningful together
    // with the calendar that produced it, so callers pass the same one that the project holds.
    return calendar.toMinute(core::CalendarDate{year, 1, 1, 0, 0});
}

// Covers field types that need no further setup; choice fields go through makeChoiceField because
// they also need their list of options.
core::FieldDefinition makeField(const QString& key, const QString& label, core::FieldType type)
{
    return core::FieldDefinition(key, label, type);
}

// Entity values for such a field are written as plain strings elsewhere in the sample, so the
// ranks given to the guild members must be spelled as they are in the options.
core::FieldDefinition makeChoiceField(const QString& key, const QString& label,
                                      QStringList options)
{
    core::FieldDefinition field(key, label, core::FieldType::Choice);
    field.setOptions(std::move(options));
    return field;
}

// Builds the category completely before handing it to the taxonomy. An empty parentId makes it a
// top-level category; a real one must belong to a category that has already been added.
ContentId addSampleCategory(core::Project& project, const QString& name, ContentId parentId,
                            std::vector<core::FieldDefinition> fields)
{
    core::Category category(ContentId::generate(), name);
    category.setParentId(parentId);
    for (core::FieldDefinition& field : fields)
        category.addField(std::move(field));
    // The id is copied out first because the category is moved into the taxonomy on the next line.
    const ContentId id = category.id();
    project.taxonomy().addCategory(std::move(category));
    return id;
}

// Creates the entity with its values and gives it to the project. The returned reference lets the
// caller add dates, tags and aliases afterwards; it does not own the entity and is valid only as
// long as the project keeps it.
core::Entity& addSampleEntity(core::Project& project, ContentId categoryId, const QString& name,
                              const ValuePairs& values)
{
    auto entity = std::make_unique<core::Entity>(ContentId::generate(), categoryId, name);
    // Values are set as given, with no check against the category's fields, so a mistyped key
    // would not be caught here.
    for (const auto& [key, value] : values)
        entity->setValue(key, value);
    // The downcast relies on addObject returning the very object it was given, which was created
    // as an Entity just above.
    return *static_cast<core::Entity*>(project.addObject(std::move(entity)));
}

// Start is an absolute calendar minute and duration a number of minutes: 1440 is one day of 24
// hours, 4320 is three days and 43200 is thirty. Nothing is returned because no later step links
// to an event.
void addSampleEvent(core::Project& project, ContentId timelineId, const QString& title,
                    std::int64_t start, std::int64_t duration, std::vector<ContentId> participants,
                    ContentId locationId, const QString& description)
{
    auto event = std::make_unique<core::TimelineEvent>(ContentId::generate(), timelineId, title);
    event->setStartMinute(start);
    event->setDurationMinutes(duration);
    // The participant list is taken by value so that it can be moved into the event without
    // another copy.
    event->setParticipants(std::move(participants));
    event->setLocationId(locationId);
    event->setDescription(description);
    project.addObject(std::move(event));
}

// Works like addSampleEntity: the project owns the document, and the reference is for the settings
// that only some documents need. The sort index orders siblings, as with Chapter One at 0 and
// Chapter Two at 1 under the same part. An empty parentId places the document at the top level.
core::Document& addSampleDocument(core::Project& project, core::DocumentKind kind,
                                  const QString& title, const QString& body, ContentId parentId,
                                  int sortIndex)
{
    auto document = std::make_unique<core::Document>(ContentId::generate(), kind, title);
    document->setBody(body);
    document->setParentId(parentId);
    document->setSortIndex(sortIndex);
    return *static_cast<core::Document*>(project.addObject(std::move(document)));
}

// Returns the comment without adding it to the project, so that the caller can still set an anchor
// or a parent. The caller must then pass it to addObject, or it is destroyed with the pointer.
std::unique_ptr<core::Comment> makeSampleComment(ContentId id, ContentId targetId,
                                                 const QString& author, const QString& body,
                                                 const QDateTime& createdAt)
{
    auto comment = std::make_unique<core::Comment>(id, targetId, author, body, createdAt);
    // Giving both timestamps the same value keeps a newly built comment from carrying an update
    // time that differs from its creation time.
    comment->setUpdatedAt(createdAt);
    return comment;
}

// Without a time zone argument QDateTime uses local time, so the same numbers show the same clock
// time on every machine but stand for different absolute moments in different zones.
QDateTime localTime(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// ---- World (codex, chronology, sources, map and data) ------------------------------------

void addSampleCodex(core::Project& project, const core::Calendar& calendar, SampleIds& ids)
{
    using core::FieldType;
    // Must come before Guild Members, which takes this category's id as its parent.
    ids[SampleIds::Characters] = addSampleCategory(
        project, u"Characters"_s, {},
        {makeField(u"role"_s, u"Role"_s, FieldType::Text),
         makeField(u"description"_s, u"Description"_s, FieldType::Text),
         makeField(u"affiliation"_s, u"Affiliation"_s, FieldType::Reference),
         makeField(u"mentor"_s, u"Mentor"_s, FieldType::Reference),
         makeField(u"home"_s, u"Home"_s, FieldType::Reference)});
    // Holds only the two fields specific to the Guild. Its entities also carry values such as
    // role, home and affiliation, whose definitions sit on the parent category Characters.
    ids[SampleIds::GuildMembers] = addSampleCategory(
        project, u"Guild Members"_s, ids[SampleIds::Characters],
        {makeChoiceField(u"rank"_s, u"Rank"_s, {u"Apprentice"_s, u"Journeyman"_s, u"Master"_s}),
         makeField(u"yearsOfService"_s, u"Years of Service"_s, FieldType::Number)});
    // Reference fields such as region store the text of another entity's id, and numbers and
    // booleans are stored as text too, for example "40000" and "true".
    ids[SampleIds::Locations] = addSampleCategory(
        project, u"Locations"_s, {},
        {makeField(u"description"_s, u"Description"_s, FieldType::Text),
         makeField(u"region"_s, u"Region"_s, FieldType::Reference),
         makeField(u"population"_s, u"Population"_s, FieldType::Number),
         makeField(u"charted"_s, u"Fully charted"_s, FieldType::Boolean)});
    ids[SampleIds::Factions] = addSampleCategory(
        project, u"Factions"_s, {},
        {makeField(u"description"_s, u"Description"_s, FieldType::Text),
         makeField(u"headquarters"_s, u"Headquarters"_s, FieldType::Reference)});

    // Evermere is the first entity because the Quarter, the Guild and the guild members all store
    // its id as text. Built later, those values would be made from an unfilled slot.
    core::Entity& evermere = addSampleEntity(
        project, ids[SampleIds::Locations], u"Evermere"_s,
        {{u"description"_s, u"A tiered city built around a slow green river."_s},
         {u"population"_s, u"40000"_s},
         {u"charted"_s, u"true"_s}});
    evermere.setTags({u"act-one"_s, u"city"_s});
    ids[SampleIds::Evermere] = evermere.id();

    // Its region points back to Evermere, so its slot must already be filled at this point.
    core::Entity& quarter = addSampleEntity(
        project, ids[SampleIds::Locations], u"The Drowned Quarter"_s,
        {{u"description"_s, u"Streets the river took back. The old maps still show them."_s},
         {u"region"_s, ids.text(SampleIds::Evermere)},
         {u"charted"_s, u"false"_s}});
    quarter.setTags({u"mystery"_s});
    ids[SampleIds::DrownedQuarter] = quarter.id();

    // Comes before the three guild members, whose affiliation uses this id. The entity needs no
    // further settings, so its id is taken straight from the returned reference.
    ids[SampleIds::Guild] =
        addSampleEntity(project, ids[SampleIds::Factions], u"The Cartographers' Guild"_s,
                        {{u"description"_s, u"An order sworn to chart the world truthfully."_s},
                         {u"headquarters"_s, ids.text(SampleIds::Evermere)}})
            .id();

    // Wren's rank has to stay "Master": a continuity rule added with the project settings compares
    // this value with exactly that word.
    core::Entity& wren = addSampleEntity(
        project, ids[SampleIds::GuildMembers], u"Wren the Charter"_s,
        {{u"role"_s, u"Founder"_s},
         {u"description"_s, u"Drew the first true map of Evermere, then stopped drawing."_s},
         {u"affiliation"_s, ids.text(SampleIds::Guild)},
         {u"home"_s, ids.text(SampleIds::Evermere)},
         {u"rank"_s, u"Master"_s},
         {u"yearsOfService"_s, u"61"_s}});
    // Birth and death are calendar minutes. The span from 1140 to 1201 contains both events that
    // list Wren as a participant, in 1180 and 1185.
    wren.setBirthInstant(startOfYear(calendar, 1140));
    wren.setDeathInstant(startOfYear(calendar, 1201));
    wren.setTags({u"historical"_s});
    ids[SampleIds::Wren] = wren.id();

    // Created before Aria because her mentor field stores this entity's id.
    core::Entity& coriander = addSampleEntity(
        project, ids[SampleIds::GuildMembers], u"Master Coriander"_s,
        {{u"role"_s, u"Mentor"_s},
         {u"description"_s, u"Keeper of the Cartographers' Guild's oldest atlases."_s},
         {u"affiliation"_s, ids.text(SampleIds::Guild)},
         {u"home"_s, ids.text(SampleIds::Evermere)},
         {u"rank"_s, u"Apprentice"_s},
         {u"yearsOfService"_s, u"45"_s}});
    coriander.setBirthInstant(startOfYear(calendar, 1198));
    coriander.setAliases({u"Cori"_s, u"the old cartographer"_s});
    coriander.setTags({u"mentor"_s});
    // Rank changes over time here: the plain value above is Apprentice, with dated entries for
    // Journeyman from 1225 and Master from 1240. The last date matches the chronology event in
    // which Coriander takes the Master's seat, so the two should be changed together.
    coriander.setTimedValues({{u"rank"_s, startOfYear(calendar, 1225), u"Journeyman"_s},
                              {u"rank"_s, startOfYear(calendar, 1240), u"Master"_s}});
    ids[SampleIds::Coriander] = coriander.id();

    // The last of the codex entities, since it refers to the Guild, Coriander and Evermere.
    core::Entity& aria = addSampleEntity(
        project, ids[SampleIds::GuildMembers], u"Aria Sunwell"_s,
        {{u"role"_s, u"Protagonist"_s},
         {u"description"_s,
          u"A young cartographer who can read the living maps of Evermere."_s},
         {u"affiliation"_s, ids.text(SampleIds::Guild)},
         {u"mentor"_s, ids.text(SampleIds::Coriander)},
         {u"home"_s, ids.text(SampleIds::Evermere)},
         {u"rank"_s, u"Apprentice"_s},
         {u"yearsOfService"_s, u"3"_s}});
    aria.setBirthInstant(startOfYear(calendar, 1252));
    // The short name is used in the prose and in the screenplay dialogue as well as on the map
    // token, so the alias ties those mentions to this entity.
    aria.setAliases({u"Ari"_s});
    aria.setTags({u"pov"_s, u"protagonist"_s});
    ids[SampleIds::Aria] = aria.id();
}

// Needs the codex step first, because participants and locations are read from its slots.
void addSampleChronology(core::Project& project, const core::Calendar& calendar,
                         SampleIds& ids)
{
    auto timeline = std::make_unique<core::Timeline>(ContentId::generate(), u"Main Chronology"_s);
    timeline->setDescription(
        u"The Age of Charts, from the first true map to Aria's apprenticeship."_s);
    // The timeline's id is read before the pointer is moved into the project; after the move the
    // pointer is null.
    const ContentId timelineId = timeline->id();
    project.addObject(std::move(timeline));

    const ContentId evermere = ids[SampleIds::Evermere];
    addSampleEvent(project, timelineId, u"Wren charts the river"_s, startOfYear(calendar, 1180),
                   43200, {ids[SampleIds::Wren]}, evermere,
                   u"The first true map of Evermere is drawn."_s);
    addSampleEvent(project, timelineId, u"The Cartographers' Guild is founded"_s,
                   startOfYear(calendar, 1185), 1440, {ids[SampleIds::Wren]}, evermere,
                   u"Wren's charter binds the Guild to map the world truthfully."_s);
    addSampleEvent(project, timelineId, u"Coriander takes the Master's seat"_s,
                   startOfYear(calendar, 1240), 1440, {ids[SampleIds::Coriander]}, evermere,
                   u"The keeper of the oldest atlases is raised to Master."_s);
    addSampleEvent(project, timelineId, u"Aria is apprenticed to the Guild"_s,
                   startOfYear(calendar, 1267), 1440,
                   {ids[SampleIds::Aria], ids[SampleIds::Coriander]}, evermere,
                   u"Coriander takes on a student who reads maps too well."_s);
    // Starts at the first minute of 1270 and lasts 4320 minutes, which is three days. Chapter One
    // is set at its start and Chapter Two exactly at its end, so a change of date or length here
    // also concerns those scene instants.
    addSampleEvent(project, timelineId, u"Aria is sent to the Drowned Quarter"_s,
                   startOfYear(calendar, 1270), 4320, {ids[SampleIds::Aria]},
                   ids[SampleIds::DrownedQuarter], u"The survey that opens the book."_s);
}

void addSampleSources(core::Project& project, SampleIds& ids)
{
    // The year in the citation key and in the issued field agrees with the 1180 event in which
    // Wren charts the river. Only this source gets a slot, as Chapter One, a task and the research
    // canvas link to it.
    auto atlas = std::make_unique<core::Source>(ContentId::generate(),
                                                core::SourceType::Manuscript,
                                                u"The Evermere Atlas"_s);
    atlas->setCitationKey(u"wren1180"_s);
    atlas->setField(u"author"_s, u"Wren the Charter"_s);
    atlas->setField(u"issued"_s, u"1180"_s);
    atlas->setField(u"publisher"_s, u"The Cartographers' Guild"_s);
    atlas->setField(u"archive"_s, u"Guild Vault, Evermere"_s);
    ids[SampleIds::Atlas] = atlas->id();
    project.addObject(std::move(atlas));

    // Nothing links to the survey by id, so its id is not kept.
    auto survey = std::make_unique<core::Source>(
        ContentId::generate(), core::SourceType::Report, u"Survey of the Lower River"_s);
    survey->setCitationKey(u"guild1268"_s);
    survey->setField(u"author"_s, u"The Cartographers' Guild"_s);
    survey->setField(u"issued"_s, u"1268"_s);
    project.addObject(std::move(survey));
}

void addSampleSpreadsheet(core::Project& project, const SampleIds& ids)
{
    auto sheet = std::make_unique<core::Spreadsheet>(ContentId::generate(), u"Guild Roster"_s);
    // The link takes the raw uuid of the category and not the ContentId itself.
    sheet->setLinkedCategoryId(ids.slots[SampleIds::GuildMembers].uuid());
    // The size matches the 6 by 4 array below and the bounds of the loops that copy it. An added
    // row or column must be changed in all of these places.
    sheet->setRowCount(6);
    sheet->setColumnCount(4);
    // Formulas count rows from 1 while the array and the cell calls count from 0, so C2 is row 1,
    // column 2. The dollar signs pin the total in C5: 61 + 45 + 3 = 109, which gives shares of
    // about 56, 41 and 3 percent. Inserting a member row means moving the ranges and $C$5 as well.
    const std::array<std::array<QString, 4>, 6> cells{{
        {u"Name"_s, u"Rank"_s, u"Years of Service"_s, u"Share"_s},
        {u"Wren the Charter"_s, u"Master"_s, u"61"_s, u"=C2/$C$5"_s},
        {u"Master Coriander"_s, u"Master"_s, u"45"_s, u"=C3/$C$5"_s},
        {u"Aria Sunwell"_s, u"Apprentice"_s, u"3"_s, u"=C4/$C$5"_s},
        {u"Total"_s, {}, u"=SUM(C2:C4)"_s, {}},
        {u"Longest serving"_s, {}, u"=MAX(C2:C4)"_s, {}},
    }};
    // Empty entries are skipped, so no text is written for the blank cells beside the totals.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 4; ++column)
            if (!cells[row][column].isEmpty())
                sheet->setCellText(row, column, cells[row][column]);

    core::CellFormat header;
    header.bold = true;
    header.backgroundColor = u"#e8e0cc"_s;
    header.alignment = core::CellAlignment::Center;
    for (int column = 0; column < 4; ++column)
        sheet->setCellFormat(0, column, header);
    core::CellFormat years;
    years.numberFormat = core::CellNumberFormat::Number;
    years.decimalPlaces = 0;
    core::CellFormat share;
    share.numberFormat = core::CellNumberFormat::Percent;
    share.decimalPlaces = 0;
    // Covers only the three member rows. Row 0 keeps the header format, and the totals in rows 4
    // and 5 get bold labels below but no number format.
    for (int row = 1; row <= 3; ++row) {
        sheet->setCellFormat(row, 2, years);
        sheet->setCellFormat(row, 3, share);
    }
    core::CellFormat bold;
    bold.bold = true;
    sheet->setCellFormat(4, 0, bold);
    sheet->setCellFormat(5, 0, bold);
    project.addObject(std::move(sheet));
}

void addSampleMapAndData(core::Project& project, SampleIds& ids)
{
    // One path serves both the media object and the map, so they show the same picture. The map
    // refers to it by path, while Aria's gallery refers to the media object by id.
    const QString picture = QString::fromLatin1(sampleMapAssetPath);
    auto media = std::make_unique<core::Media>(ContentId::generate(), core::MediaKind::Image,
                                               u"Evermere and the lower river"_s);
    media->setAssetPath(picture);
    ids[SampleIds::MapPicture] = media->id();
    project.addObject(std::move(media));
    // If the lookup finds no entity under that id, the gallery is left out and the build carries
    // on.
    if (auto* aria = project.findAs<core::Entity>(ids[SampleIds::Aria]))
        aria->setGallery({ids[SampleIds::MapPicture]});

    auto map = std::make_unique<core::Map>(ContentId::generate(), u"Evermere"_s);
    map->setImageAssetPath(picture);
    map->setDistanceUnit(u"leagues"_s);
    // The picture is 12 leagues wide, so at 1.5 leagues per hour crossing its full width takes 8
    // hours.
    map->setWidthDistance(12.0);
    map->setTravelSpeedPerHour(1.5);
    map->setGridKind(core::MapGridKind::Square);
    map->setGridColumns(24);
    // Points are fractions of the picture from 0 to 1, not pixels, so they do not depend on its
    // resolution. The two outlines do not overlap: the lower edge of Evermere lies between 0.55
    // and 0.58, and the Quarter starts at 0.60.
    map->setRegions({
        {u"Evermere"_s,
         {{0.30, 0.28}, {0.62, 0.26}, {0.66, 0.55}, {0.33, 0.58}},
         ids[SampleIds::Evermere],
         {},
         u"Cities"_s,
         true},
        {u"The Drowned Quarter"_s,
         {{0.36, 0.60}, {0.55, 0.61}, {0.54, 0.74}, {0.37, 0.72}},
         ids[SampleIds::DrownedQuarter],
         {},
         u"Secrets"_s,
         false},
    });
    map->setRoutes({{ids[SampleIds::Evermere], ids[SampleIds::DrownedQuarter], 2.0}});
    // Each pin lies within one of the regions above: the Guild Hall at (0.40, 0.33) in Evermere
    // and the moved stair at (0.39, 0.71) in the Drowned Quarter.
    map->setPins({
        {{0.40, 0.33}, u"Guild Hall"_s, u"The vault is beneath the reading room."_s},
        {{0.39, 0.71}, u"The moved stair"_s, u"Chapter One opens here."_s},
    });
    // Tokens carry an entity id besides their label. Ari stands inside the Quarter's outline and
    // Cori inside Evermere's, so moving a region may leave its token outside.
    map->setTokens({
        {{0.51, 0.63}, u"Ari"_s, u"#a8552f"_s, ids[SampleIds::Aria]},
        {{0.58, 0.36}, u"Cori"_s, u"#2f6f8f"_s, ids[SampleIds::Coriander]},
    });
    project.addObject(std::move(map));

    addSampleSpreadsheet(project, ids);

    // The title must stay "Guild Ranks", because Chapter Two embeds the chart by that name.
    auto chart = std::make_unique<core::Chart>(ContentId::generate(), u"Guild Ranks"_s);
    chart->setKind(core::ChartKind::Bar);
    chart->setCategories({u"Apprentice"_s, u"Journeyman"_s, u"Master"_s});
    // Values match the categories by position: in the first series 14 are apprentices, 9
    // journeymen and 6 masters. Adding a category calls for another number in each series.
    chart->setSeries({{u"1180 AC"_s, {14, 9, 6}}, {u"1270 AC"_s, {5, 3, 2}}});
    chart->setValueAxisTitle(u"Members"_s);
    chart->setCategoryAxisTitle(u"Rank"_s);
    project.addObject(std::move(chart));
}

// ---- Manuscript, planning, research and settings ----------------------------------------

void addSampleManuscript(core::Project& project, const core::Calendar& calendar,
                         SampleIds& ids)
{
    using core::DocumentKind;
    // The part is created before its chapters because they take its id as their parent. It has no
    // body of its own.
    core::Document& partOne = addSampleDocument(project, DocumentKind::Prose,
                                                u"Part One: The Drowned Quarter"_s, {}, {}, 0);
    partOne.setSynopsis(u"Aria is sent to map streets that should not still exist."_s);
    ids[SampleIds::PartOne] = partOne.id();

    core::Document& chapterOne = addSampleDocument(project, DocumentKind::Prose,
                                                   u"Chapter One"_s, chapterOneBody,
                                                   ids[SampleIds::PartOne], 0);
    chapterOne.setSynopsis(
        u"Coriander gives Aria the survey \u2014 and the atlas that disagrees with it."_s);
    chapterOne.setStatus(u"Draft"_s);
    chapterOne.setPointOfView(u"Aria Sunwell"_s);
    chapterOne.setTensionLevel(3);
    chapterOne.setWordCountTarget(2500);
    chapterOne.setSceneInstant(startOfYear(calendar, 1270));
    // Links the atlas by id, so the sources step must already have run.
    chapterOne.setSourceIds({ids[SampleIds::Atlas]});
    // The key "atlas" must equal the [^atlas] marker in the chapter's body, since the marker is
    // what places the note in the text.
    chapterOne.setFootnotes({{u"atlas"_s,
                              u"Wren's original, copied twice and never corrected. See the "
                              u"Guild vault catalogue."_s,
                              false}});
    // The version has a fixed timestamp, unlike the tasks, whose dates move with the current day.
    chapterOne.setVersions(
        {{u"First draft"_s, chapterOneFirstDraft, localTime(2026, 2, 3, 9, 15)}});
    chapterOne.setVariants({{u"Colder open"_s, chapterOneColderOpen}});
    ids[SampleIds::ChapterOne] = chapterOne.id();

    core::Document& chapterTwo = addSampleDocument(project, DocumentKind::Prose,
                                                   u"Chapter Two"_s, chapterTwoBody,
                                                   ids[SampleIds::PartOne], 1);
    chapterTwo.setSynopsis(u"The survey and the atlas disagree. The atlas is right."_s);
    chapterTwo.setStatus(u"Outline"_s);
    chapterTwo.setPointOfView(u"Aria Sunwell"_s);
    chapterTwo.setTensionLevel(6);
    chapterTwo.setWordCountTarget(3000);
    // Three days in minutes, 3 * 24 * 60 = 4320, after Chapter One's scene.
    chapterTwo.setSceneInstant(startOfYear(calendar, 1270) + 3 * 24 * 60);
    ids[SampleIds::ChapterTwo] = chapterTwo.id();

    // A note with no parent, so it stands outside Part One; its slot is kept for pinning.
    core::Document& outline = addSampleDocument(project, DocumentKind::Note,
                                                u"Story Outline"_s, storyOutlineBody, {}, 0);
    outline.setTags({u"planning"_s});
    ids[SampleIds::StoryOutline] = outline.id();

    addSampleDocument(project, DocumentKind::Screenplay, u"The Vault (screenplay scene)"_s,
                      vaultScreenplay, {}, 0);
}

// All due dates count from the given day, so the tasks look current whenever the sample is built.
// The targets come from the manuscript and sources steps, which must run earlier.
void addSampleTasks(core::Project& project, const SampleIds& ids, const QDate& today)
{
    auto vault = std::make_unique<core::Task>(ContentId::generate(),
                                              u"Finish the vault scene"_s);
    vault->setBoard(u"Writing"_s);
    vault->setStatus(u"Doing"_s);
    vault->setDescription(u"Coriander should not explain the atlas. Let the page do it."_s);
    vault->setPriority(core::TaskPriority::High);
    vault->setDueDate(today.addDays(2));
    vault->setTargetId(ids.slots[SampleIds::ChapterTwo]);
    project.addObject(std::move(vault));

    auto catalogue = std::make_unique<core::Task>(ContentId::generate(),
                                                  u"Check the Guild vault catalogue"_s);
    catalogue->setBoard(u"Writing"_s);
    catalogue->setStatus(u"To Do"_s);
    catalogue->setDueDate(today.addDays(9));
    catalogue->setTargetId(ids.slots[SampleIds::Atlas]);
    project.addObject(std::move(catalogue));

    auto river = std::make_unique<core::Task>(ContentId::generate(), u"Name the river"_s);
    river->setBoard(u"Writing"_s);
    river->setStatus(u"Done"_s);
    // The Done status and the done flag are separate settings, so both are set to keep them in
    // agreement.
    river->setDone(true);
    project.addObject(std::move(river));

    auto submission = std::make_unique<core::Task>(
        ContentId::generate(), u"Chapter One \u2014 Riverlight Quarterly"_s);
    submission->setBoard(u"Submissions"_s);
    submission->setStatus(u"Submitted"_s);
    submission->setTargetId(ids.slots[SampleIds::ChapterOne]);
    submission->setDueDate(today.addDays(30));
    // The sending date lies 14 days back and the due date 30 days ahead, which shows a submission
    // still waiting for its answer.
    submission->setSubmission({u"Riverlight Quarterly"_s, core::SubmissionKind::Magazine,
                               today.addDays(-14), u"Simultaneous submissions allowed."_s});
    project.addObject(std::move(submission));
}

void addSamplePlanning(core::Project& project, SampleIds& ids)
{
    // Plot threads are identified by these strings and not by a ContentId. The named constants
    // make sure that the thread definitions and the chapters use the same key.
    const QString drownedQuarter = u"thread-drowned-quarter"_s;
    const QString ariaArc = u"thread-aria-arc"_s;
    project.setPlotThreads({
        {drownedQuarter, u"The Drowned Quarter"_s, u"#2f6f8f"_s,
         u"The mystery the maps keep remembering."_s, {}},
        {ariaArc, u"Aria's arc"_s, u"#a8552f"_s,
         u"Apprentice who trusts the map over the Guild."_s, ids[SampleIds::Aria]},
    });
    // The thread lists are set here and not in the manuscript step, because the threads themselves
    // are defined just above. A chapter that cannot be found is skipped.
    if (auto* chapterOne = project.findAs<core::Document>(ids[SampleIds::ChapterOne]))
        chapterOne->setPlotThreadIds({drownedQuarter, ariaArc});
    if (auto* chapterTwo = project.findAs<core::Document>(ids[SampleIds::ChapterTwo]))
        chapterTwo->setPlotThreadIds({drownedQuarter});

    // Beats point to chapters by id, so this needs the manuscript step to have filled both slots.
    project.setBeatSheet({u"three-act"_s,
                          {{u"Opening Image"_s, ids[SampleIds::ChapterOne]},
                           {u"Inciting Incident"_s, ids[SampleIds::ChapterTwo]}}});

    // The day is read once and shared by the tasks, the writing log and the goal, so they agree
    // with each other even if midnight passes during the build.
    const QDate today = QDate::currentDate();
    addSampleTasks(project, ids, today);

    // Fourteen days up to today; days without writing get no entry.
    const std::array<int, 14> words{320, 780, 0, 1150, 640, 900, 0,
                                    410, 1220, 980, 0, 760, 1340, 520};
    // The offset runs from -13 to 0, so words[0] belongs to the day 13 days ago and words[13], 520
    // words, to today. The loop bound, the offset and the array length must change together.
    for (int i = 0; i < 14; ++i)
        project.writingLog().addWords(today.addDays(i - 13), words[i]);

    core::WritingGoal goal;
    // The figures fit each other: 800 words a day for 120 days make 96,000, a little above the
    // manuscript target. Of the logged days, five reach the daily target, and 780 falls just
    // short.
    goal.setDailyWordTarget(800);
    goal.setManuscriptWordTarget(90000);
    goal.setDeadline(today.addDays(120));
    project.writingGoal() = goal;
}

void addSampleResearch(core::Project& project, SampleIds& ids)
{
    auto canvas = std::make_unique<core::Canvas>(ContentId::generate(),
                                                 u"What the maps remember"_s);
    // A card is identified by the id of the object it shows, so the codex, sources and manuscript
    // steps must come first. The connections below use the same ids, and both ends of each one
    // have a card here.
    canvas->setCardPosition(ids[SampleIds::DrownedQuarter], 60, 80);
    canvas->setCardPosition(ids[SampleIds::Atlas], 320, 70);
    canvas->setCardPosition(ids[SampleIds::ChapterTwo], 190, 250);
    canvas->addConnection(ids[SampleIds::DrownedQuarter], ids[SampleIds::Atlas]);
    canvas->addConnection(ids[SampleIds::Atlas], ids[SampleIds::ChapterTwo]);
    project.addObject(std::move(canvas));

    auto note = makeSampleComment(
        ContentId::generate(), ids[SampleIds::ChapterOne], u"Editor"_s,
        u"The stair moving is lovely \u2014 but don't explain it here."_s,
        localTime(2026, 3, 2, 11, 5));
    // The anchor is a literal piece of Chapter One's body, found in the line that Ari speaks.
    // Rewording that sentence without changing the anchor would leave the comment without its
    // passage.
    note->setAnchor(u"The stair moved"_s);
    // The id is saved before the note is moved away, because the reply needs it as its parent.
    const ContentId noteId = note->id();
    project.addObject(std::move(note));
    // The reply targets the same chapter as the note and is joined to it by the parent id. Its
    // timestamp is later than the note's, which keeps the thread in order.
    auto reply = makeSampleComment(ContentId::generate(), ids[SampleIds::ChapterOne],
                                   u"A. Sunwell"_s, u"Agreed. Cutting the second sentence."_s,
                                   localTime(2026, 3, 2, 14, 40));
    reply->setParentId(noteId);
    project.addObject(std::move(reply));

    auto language = std::make_unique<core::Language>(ContentId::generate(), u"Chart-cant"_s);
    // Sounds are separated by spaces, so "th" counts as a single consonant. The lexicon fits the
    // patterns: "kartha" is CVC then CV, and "mereth" is CV then CVC.
    language->setConsonants(u"p t k m n s l r v th"_s);
    language->setVowels(u"a e i o u ae"_s);
    language->setPatterns(u"CVC CV CVCV"_s);
    language->setMinSyllables(1);
    language->setMaxSyllables(3);
    language->setGrammarNotes(
        u"Head-final. The verb closes the clause. Place names take the -mere suffix "
        u"('water-town'); a drowned place takes -mereth."_s);
    language->setLexicon({
        {u"mere"_s, u"still water"_s, u"noun"_s, u"Root of Evermere."_s},
        {u"mereth"_s, u"drowned place"_s, u"noun"_s, u"What the Guild calls the Quarter."_s},
        {u"kartha"_s, u"to chart, to tell the truth"_s, u"verb"_s,
         u"The Guild's oath uses this sense."_s},
        {u"silvan"_s, u"stair"_s, u"noun"_s, {}},
    });
    project.addObject(std::move(language));

    auto table = std::make_unique<core::RandomTable>(ContentId::generate(),
                                                     u"What the river gives up"_s);
    table->setEntries({
        {4, u"A boot, and then its pair."_s},
        {3, u"A door with the number still on it."_s},
        {2, u"A Guild seal, cut from its page."_s},
        {1, u"A map of a street that never was."_s},
    });
    project.addObject(std::move(table));

    auto warden = std::make_unique<core::StatBlock>(ContentId::generate(), u"River Warden"_s);
    warden->setSystem(u"D&D 5e"_s);
    // Stats and actions are plain text, so their averages are worked out by hand. 7d8+21 averages
    // 31.5 + 21 = 52.5, rounded down to 52, and 2d6+2 averages 9. Changing the dice means changing
    // the number beside them.
    warden->setStats({{u"Armor Class"_s, u"14"_s},
                      {u"Hit Points"_s, u"52 (7d8+21)"_s},
                      {u"Speed"_s, u"30 ft., swim 30 ft."_s},
                      {u"Challenge"_s, u"3 (700 XP)"_s}});
    warden->setActions(
        {{u"Grasping Current"_s,
          u"Melee Weapon Attack: +5 to hit, reach 10 ft. Hit: 9 (2d6+2) bludgeoning damage, "
          u"and the target is grappled (escape DC 13)."_s},
         {u"Drag Under"_s,
          u"A grappled creature is pulled into the water and must make a DC 13 Constitution "
          u"save or begin drowning."_s}});
    warden->setNotes(u"The Quarter keeps its own watch. Wardens do not leave the water."_s);
    project.addObject(std::move(warden));
}

void addSampleProjectSettings(core::Project& project, SampleIds& ids)
{
    // Audiences are known by name. The hidden note below lists "Editor" in its visibility, so
    // renaming an audience here means renaming it there too.
    project.setAudiences({u"Beta Readers"_s, u"Editor"_s});

    core::Document& hidden = addSampleDocument(
        project, core::DocumentKind::Note, u"What the Guild hid"_s,
        u"Wren stopped drawing because the maps started disagreeing with the city. The Guild "
        u"has been redrawing them since."_s,
        {}, 0);
    hidden.setVisibleTo({u"Editor"_s});
    hidden.setTags({u"spoiler"_s});

    // Each entry pairs a title with its search text. "rank" is the key of a guild member field,
    // and "mystery" is the tag on the Drowned Quarter.
    project.setSavedSearches({{u"Guild members"_s, u"rank"_s},
                              {u"Unresolved mysteries"_s, u"mystery"_s}});

    // The keys are those of the Characters and Guild Members fields, and references are again
    // stored as id text. A new member therefore starts as an Apprentice of the Guild, living in
    // Evermere, with 0 years of service.
    project.setEntityTemplates({{u"New Guild Member"_s,
                                 ids[SampleIds::GuildMembers],
                                 {{u"rank"_s, u"Apprentice"_s},
                                  {u"affiliation"_s, ids.text(SampleIds::Guild)},
                                  {u"home"_s, ids.text(SampleIds::Evermere)},
                                  {u"yearsOfService"_s, u"0"_s}}}});

    // The rule names an entity, a field key and the expected value. Wren's stored rank is
    // "Master", so the sample as built agrees with it.
    project.setContinuityRules({{u"rule-wren-master"_s, u"Wren is remembered as a Master"_s,
                                 ids[SampleIds::Wren], u"rank"_s,
                                 core::ContinuityComparison::Equals, u"Master"_s, std::nullopt}});

    project.setPinned(ids[SampleIds::ChapterOne], true);
    project.setPinned(ids[SampleIds::Aria], true);
    project.setPinned(ids[SampleIds::StoryOutline], true);
}

} // namespace

// The caller receives sole ownership of the finished project, and nothing is kept here between
// calls.
std::unique_ptr<core::Project> createSampleProject()
{
    auto project = std::make_unique<core::Project>();
    const core::Calendar calendar = sampleCalendar();
    // The project gets the same calendar that the steps use for their dates. With a different one,
    // the stored minutes would turn into other days and years.
    project->setCalendar(calendar);
    SampleIds ids;
    // Each step reads only the slots earlier steps filled.
    addSampleCodex(*project, calendar, ids);
    // The codex has to come first, since every later step links to its entities or categories or
    // to objects built from them, apart from the sources, which only fill a slot.
    addSampleChronology(*project, calendar, ids);
    addSampleSources(*project, ids);
    addSampleManuscript(*project, calendar, ids);
    // Runs after the manuscript because it looks up both chapters, and after the sources because
    // one task targets the atlas.
    addSamplePlanning(*project, ids);
    addSampleMapAndData(*project, ids);
    addSampleResearch(*project, ids);
    addSampleProjectSettings(*project, ids);
    return project;
}

} // namespace ks::app
