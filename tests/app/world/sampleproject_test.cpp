/*
 * Checks the project that createSampleProject builds: how much it holds, that its internal links
 * resolve and that it survives being saved and reopened. Every test builds its own sample, picks
 * objects out through the helpers or the project's own accessors and compares them with fixed
 * counts, texts or dates. Ids are new in each build, so objects are found by name, title or kind
 * and never by a fixed id. Planning dates are relative to the current day, while timeline events
 * follow the project's own calendar. The figures here have to change together with the sample's
 * content.
 */
#include "app/world/sampleproject.h"

#include "app/storage/workspace.h"
#include "core/comment.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/formula.h"
#include "core/map.h"
#include "core/media.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/timelineevent.h"

#include "support/tempproject.h"

#include <QDate>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// Filters with findAs, which gives null for an object of another type, and keeps the order of
// project.ids(). The pointers are borrowed: they are valid only while the project lives and keeps
// those objects.
template <typename T>
std::vector<const T*> objectsOf(const core::Project& project)
{
    std::vector<const T*> result;
    for (const core::ContentId& id : project.ids())
        if (const T* object = project.findAs<T>(id))
            result.push_back(object);
    return result;
}

// Names need not be unique: the first match in ids() order wins. Null means that no entity has the
// name, so callers assert before they use the result.
const core::Entity* entityNamed(const core::Project& project, const QString& name)
{
    for (const core::Entity* entity : objectsOf<core::Entity>(project))
        if (entity->name() == name)
            return entity;
    return nullptr;
}

// The title has to match exactly, letter case included; a document that was renamed gives null.
const core::Document* documentTitled(const core::Project& project, const QString& title)
{
    for (const core::Document* document : objectsOf<core::Document>(project))
        if (document->title() == title)
            return document;
    return nullptr;
}

// A kind without objects has no entry at all, so comparing two of these maps also catches a kind
// that turns up unexpectedly.
std::map<core::ObjectKind, int> kindCounts(const core::Project& project)
{
    std::map<core::ObjectKind, int> counts;
    for (const auto& [id, object] : project.objects())
        ++counts[object->kind()];
    return counts;
}

// Goes through the project's calendar instead of a fixed year length, so the expected minutes
// follow the sample's 360-day year.
std::int64_t yearStart(const core::Project& project, std::int64_t year)
{
    return project.calendar().toMinute({year, 1, 1, 0, 0});
}

TEST(SampleProject, HoldsEveryKindOfContentInTheGivenNumbers)
{
    const auto project = createSampleProject();
    using K = core::ObjectKind;
    const std::map<K, int> expected{
        {K::Entity, 6},      {K::Document, 6},    {K::Timeline, 1},   {K::TimelineEvent, 5},
        {K::Source, 2},      {K::Task, 4},        {K::Media, 1},      {K::Map, 1},
        {K::Spreadsheet, 1}, {K::Chart, 1},       {K::Canvas, 1},     {K::Comment, 2},
        {K::Language, 1},    {K::RandomTable, 1}, {K::StatBlock, 1},
    };
    EXPECT_EQ(kindCounts(*project), expected);
    // The counts above add up to this: 6 + 6 + 1 + 5 + 2 + 4 is 24, and the remaining nine kinds
    // give 10 more, as comments count twice.
    EXPECT_EQ(project->objects().size(), 34u);
    EXPECT_EQ(project->taxonomy().categories().size(), 4u);

    const auto second = createSampleProject();
    EXPECT_EQ(kindCounts(*second), expected);
    // Two samples match in their counts but share no id, neither among the objects nor among the
    // categories.
    for (const core::ContentId& id : project->ids())
        EXPECT_FALSE(second->contains(id));
    for (const core::ContentId& id : project->taxonomy().ids())
        EXPECT_EQ(second->taxonomy().find(id), nullptr);
}

TEST(SampleProject, CodexInheritsFieldsAndEveryReferenceResolves)
{
    const auto project = createSampleProject();
    const core::Entity* aria = entityNamed(*project, u"Aria Sunwell"_s);
    ASSERT_NE(aria, nullptr);
    const core::Category* members = project->taxonomy().find(aria->categoryId());
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->name(), u"Guild Members"_s);
    const core::Category* characters = project->taxonomy().find(members->parentId());
    ASSERT_NE(characters, nullptr);
    EXPECT_EQ(characters->name(), u"Characters"_s);
    QStringList keys;
    for (const core::FieldDefinition& field :
         project->taxonomy().effectiveFields(members->id()))
        keys.append(field.key());
    // QStringList equality checks order too, so reordering the fields breaks this just as renaming
    // a key does.
    EXPECT_EQ(keys, (QStringList{u"role"_s, u"description"_s, u"affiliation"_s, u"mentor"_s,
                                 u"home"_s, u"rank"_s, u"yearsOfService"_s}));

    // Every reference field of every entity names an entity of this project.
    int references = 0;
    for (const core::Entity* entity : objectsOf<core::Entity>(*project)) {
        for (const core::FieldDefinition& field :
             project->taxonomy().effectiveFields(entity->categoryId())) {
            const auto value = entity->value(field.key());
            // A reference field may be unset and is then not counted. The check also guards the
            // dereferences of value below.
            if (field.type() != core::FieldType::Reference || !value)
                continue;
            ++references;
            // Braces get a check of their own, so that the stored text has a single form, the bare
            // id.
            EXPECT_FALSE(value->startsWith(u'{')) << value->toStdString();
            EXPECT_NE(project->findAs<core::Entity>(core::ContentId::fromString(*value)),
                      nullptr)
                << entity->name().toStdString() << " " << field.key().toStdString();
        }
    }
    // Without this count the loop would also pass if no reference were set at all.
    EXPECT_EQ(references, 9);
    EXPECT_EQ(aria->gallery().size(), 1u);
    EXPECT_NE(project->findAs<core::Media>(aria->gallery().front()), nullptr);

    const core::Entity* coriander = entityNamed(*project, u"Master Coriander"_s);
    ASSERT_NE(coriander, nullptr);
    // valueAt gives the value in force at a moment, value() the undated one. The rank is
    // Journeyman at the start of 1230 and Master at the start of 1250, while the undated value is
    // still Apprentice, so dated changes do not overwrite it.
    EXPECT_EQ(coriander->valueAt(u"rank"_s, yearStart(*project, 1230)), u"Journeyman"_s);
    EXPECT_EQ(coriander->valueAt(u"rank"_s, yearStart(*project, 1250)), u"Master"_s);
    EXPECT_EQ(coriander->value(u"rank"_s), u"Apprentice"_s);
}

TEST(SampleProject, ChronologyUsesTheSampleCalendar)
{
    const auto project = createSampleProject();
    EXPECT_EQ(project->calendar().daysPerYear(), 360);
    EXPECT_EQ(project->calendar().eraName(), u"AC"_s);
    std::vector<std::pair<std::int64_t, std::int64_t>> events;
    for (const core::TimelineEvent* event : objectsOf<core::TimelineEvent>(*project))
        events.emplace_back(event->startMinute(), event->durationMinutes());
    // The events arrive in ids() order, which need not be chronological. Sorting the pairs puts
    // them in order of start minute, then duration.
    std::sort(events.begin(), events.end());
    // Durations are in minutes: 1440 is 24 hours, so 30 * 1440 = 43200 is thirty such days.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected{
        {yearStart(*project, 1180), 30 * 1440}, {yearStart(*project, 1185), 1440},
        {yearStart(*project, 1240), 1440},      {yearStart(*project, 1267), 1440},
        {yearStart(*project, 1270), 3 * 1440}};
    EXPECT_EQ(events, expected);
}

TEST(SampleProject, ManuscriptTextsHoldTheirLinks)
{
    const auto project = createSampleProject();
    const core::Document* partOne = documentTitled(*project, u"Part One: The Drowned Quarter"_s);
    const core::Document* one = documentTitled(*project, u"Chapter One"_s);
    const core::Document* two = documentTitled(*project, u"Chapter Two"_s);
    const core::Document* outline = documentTitled(*project, u"Story Outline"_s);
    const core::Document* vault = documentTitled(*project, u"The Vault (screenplay scene)"_s);
    // All five must be found before any is dereferenced; otherwise a changed title would crash the
    // test instead of failing it.
    ASSERT_TRUE(partOne && one && two && outline && vault);

    EXPECT_EQ(one->parentId(), partOne->id());
    EXPECT_EQ(two->parentId(), partOne->id());
    // Both chapters have the same parent, so their order rests on sortIndex alone.
    EXPECT_LT(one->sortIndex(), two->sortIndex());

    struct Row
    {
        const core::Document* document;
        qsizetype length;
        QString start;
    };
    for (const Row& row : {Row{one, 280, u"Aria Sunwell climbed the last stair"_s},
                           Row{two, 267, u"The Drowned Quarter began where the paving"_s},
                           Row{outline, 162, u"# Outline\n\n1. "_s},
                           Row{vault, 314, u"Title: The Vault\n"_s}}) {
        SCOPED_TRACE(row.document->title().toStdString());
        // size() counts UTF-16 code units, not bytes or visible characters. Beyond the start of
        // the text, it catches any edit or lost line break that alters the length.
        EXPECT_EQ(row.document->body().size(), row.length);
        EXPECT_TRUE(row.document->body().startsWith(row.start));
    }
    // A split gives one part more than there are separators, so three parts mean two blank lines
    // in the chapter.
    EXPECT_EQ(one->body().split(u"\n\n"_s).size(), 3);
    EXPECT_TRUE(one->body().contains(u"his knees.[^atlas]"_s));
    // The marker [^atlas] in the body refers to the footnote by its id, so the two have to change
    // together.
    ASSERT_EQ(one->footnotes().size(), 1u);
    EXPECT_EQ(one->footnotes().front().id, u"atlas"_s);
    EXPECT_TRUE(one->body().endsWith(u"She did not say that it had moved politely."_s));
    ASSERT_EQ(one->versions().size(), 1u);
    EXPECT_EQ(one->versions().front().text.size(), 82);
    ASSERT_EQ(one->variants().size(), 1u);
    EXPECT_EQ(one->variants().front().text.size(), 105);
    EXPECT_TRUE(two->body().contains(u"\n\n![[Aria Sunwell]]\n\n"_s));
    EXPECT_TRUE(two->body().endsWith(u"day:\n\n![[Guild Ranks]]\n"_s));
    EXPECT_TRUE(vault->body().endsWith(u"CUT TO:\n"_s));

    // The comment thread anchors to text that is there, and the reply hangs off the note.
    std::vector<const core::Comment*> comments = objectsOf<core::Comment>(*project);
    ASSERT_EQ(comments.size(), 2u);
    // The two comments come in no fixed order, so the note is recognised by its null parent. If
    // both were top-level, the parentId check on the reply would fail.
    const core::Comment* note = comments[0]->parentId().isNull() ? comments[0] : comments[1];
    const core::Comment* reply = note == comments[0] ? comments[1] : comments[0];
    EXPECT_EQ(reply->parentId(), note->id());
    EXPECT_EQ(note->targetId(), one->id());
    EXPECT_TRUE(one->body().contains(note->anchor()));
    // An empty anchor would satisfy contains() for any text, so it is ruled out separately.
    EXPECT_FALSE(note->anchor().isEmpty());

    // Plot-thread tags name existing threads; only one object is restricted.
    QStringList threads;
    for (const core::PlotThread& thread : project->plotThreads())
        threads.append(thread.id);
    for (const core::Document* document : objectsOf<core::Document>(*project))
        for (const QString& id : document->plotThreadIds())
            EXPECT_TRUE(threads.contains(id)) << id.toStdString();
    // An empty visibleTo set means no restriction, so only objects with names in it are counted.
    // Comparing the whole set also rejects any name besides Editor.
    int restricted = 0;
    for (const auto& [id, object] : project->objects())
        if (!object->visibleTo().empty()) {
            ++restricted;
            EXPECT_EQ(object->visibleTo(), std::set<QString>{u"Editor"_s});
        }
    EXPECT_EQ(restricted, 1);
}

TEST(SampleProject, PlanningDatesFollowToday)
{
    const QDate today = QDate::currentDate();
    const auto project = createSampleProject();
    // The sample takes its dates from the current day while it is built. If midnight passes in
    // between, the offsets could be one day off, so the test is skipped instead of failing.
    if (QDate::currentDate() != today)
        GTEST_SKIP() << "the day changed while building";
    std::vector<int> offsets;
    int total = 0;
    for (const auto& [day, words] : project->writingLog().entries()) {
        // daysTo counts from today to the entry's day, so past days are negative: yesterday is -1.
        offsets.push_back(int(today.daysTo(day)));
        total += words;
    }
    // Eleven days have entries, with gaps at -11, -7 and -3. The comparison relies on entries()
    // running from the oldest day to the newest.
    EXPECT_EQ(offsets, (std::vector<int>{-13, -12, -10, -9, -8, -6, -5, -4, -2, -1, 0}));
    EXPECT_EQ(total, 9020);
    EXPECT_EQ(project->writingLog().wordsOn(today), 520);
    EXPECT_EQ(project->writingGoal().deadline(), today.addDays(120));
    EXPECT_EQ(project->pinnedIds().size(), 3u);
}

TEST(SampleProject, RosterFormulasEvaluate)
{
    const auto project = createSampleProject();
    const auto sheets = objectsOf<core::Spreadsheet>(*project);
    ASSERT_EQ(sheets.size(), 1u);
    const core::Spreadsheet& sheet = *sheets.front();
    EXPECT_EQ(core::evaluateCell(sheet, 4, 2), u"109"_s);
    EXPECT_EQ(core::evaluateCell(sheet, 5, 2), u"61"_s);
    EXPECT_NEAR(core::evaluateCell(sheet, 1, 3).toDouble(), 61.0 / 109.0, 1e-9);
    EXPECT_EQ(sheet.cellFormat(2, 3).numberFormat, core::CellNumberFormat::Percent);
}

TEST(SampleProject, SurvivesASaveAndReload)
{
    const ks::test::TempDir dir;
    auto project = createSampleProject();
    // Counted now because the next line moves the project into the workspace.
    const auto counts = kindCounts(*project);
    Workspace workspace(std::move(project));
    // The result is an optional error, so nullopt means the save succeeded.
    ASSERT_EQ(workspace.saveAsFolder(dir.filePath(u"sample"_s)), std::nullopt);
    auto reopened = Workspace::open(dir.filePath(u"sample"_s));
    ASSERT_TRUE(reopened.has_value()) << reopened.error().toStdString();
    // loaded refers to the project held by reopened, which has to stay alive for the checks below.
    // dir is declared first and so outlives both workspaces.
    const core::Project& loaded = *(*reopened)->project();
    EXPECT_EQ(kindCounts(loaded), counts);
    // Counts by kind would not notice an object that came back emptied, so some contents of the
    // map and of the project itself are checked as well.
    const auto maps = objectsOf<core::Map>(loaded);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps.front()->imageAssetPath(), QString::fromLatin1(sampleMapAssetPath));
    EXPECT_EQ(maps.front()->regions().size(), 2u);
    EXPECT_EQ(loaded.savedSearches().size(), 2u);
    EXPECT_EQ(loaded.continuityRules().size(), 1u);
    EXPECT_EQ(loaded.beatSheet().assignments.size(), 2u);
}

} // namespace
} // namespace ks::app
