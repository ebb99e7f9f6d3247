/*
 * Checks the functions that turn a project into input for AI tasks and turn the results into text
 * or commands. Most cases fill a Project in memory with numbered objects, call one function and
 * compare the exact string or list, so a change in wording or spacing fails here. The category
 * case goes further: it collects commands first and applies them at the end, to show that the ids
 * given out earlier are then valid.
 */
#include "desktop/mainwindow/ai/aitaskinputs.h"

#include "app/timeline/continuitychecker.h"
#include "core/command.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/source.h"
#include "core/taxonomy.h"
#include "core/timelineevent.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;

// Pads the number to twelve decimal digits, so 1 gives 00000000-0000-4000-8000-000000000001. The
// ids are the same in every run, and objects in one project need different numbers.
ContentId nid(int number)
{
    return ContentId::fromString(
        u"00000000-0000-4000-8000-%1"_s.arg(number, 12, 10, QLatin1Char('0')));
}

// The project takes ownership, and the returned reference lets a test change the object
// afterwards. The static_cast holds because the object was created as a Document just above.
ks::core::Document& addDocument(ks::core::Project& project, int number, const QString& title,
                                const QString& body)
{
    auto document =
        std::make_unique<ks::core::Document>(nid(number), ks::core::DocumentKind::Prose, title);
    document->setBody(body);
    return static_cast<ks::core::Document&>(*project.addObject(std::move(document)));
}

// The entity gets a default ContentId as its category, so it belongs to none.
ks::core::Entity& addEntity(ks::core::Project& project, int number, const QString& name)
{
    return static_cast<ks::core::Entity&>(
        *project.addObject(std::make_unique<ks::core::Entity>(nid(number), ContentId(), name)));
}

// Of the five objects, 2 is dropped as blank, 3 as excluded from AI and 5 as no document, which
// leaves 1 and 4.
TEST(AiTaskInputs, BatchCandidatesAreNonBlankDocumentsAllowedToAiAsPlainText)
{
    ks::core::Project project;
    addDocument(project, 1, u"Rich"_s, u"<html><body><p><b>Bold</b> words</p></body></html>"_s);
    addDocument(project, 2, u"Blank"_s, u"  \n "_s);
    addDocument(project, 3, u"Hidden"_s, u"secret"_s).setAiExcluded(true);
    addDocument(project, 4, QString(), u"Plain *markdown*"_s);
    addEntity(project, 5, u"Not a document"_s);

    const auto documents = ks::desktop::batchDocuments(project);
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].documentId, nid(1).toString());
    EXPECT_EQ(documents[0].title, u"Rich"_s);
    // Trimmed first, so that blank space left at the ends by the HTML conversion doesn't matter.
    EXPECT_EQ(documents[0].text.trimmed(), u"Bold words"_s);
    // The title stays empty here; the "(untitled)" text belongs to the places that display it.
    EXPECT_EQ(documents[1].title, QString());
    EXPECT_EQ(documents[1].text, u"Plain *markdown*"_s);
}

TEST(AiTaskInputs, BatchReportHasOneSectionPerResultAndSumsUsage)
{
    std::vector<ks::app::BatchResult> results(3);
    results[0] = {u"a"_s, u"One"_s, true, u"first"_s, {}, {1, 2, 3}};
    // A failed result: its section shows the error in place of the text, and its tokens are still
    // added to the total.
    results[1] = {u"b"_s, QString(), false, {}, u"HTTP 500"_s, {0, 0, 4}};
    results[2] = {u"c"_s, u"Three"_s, true, u"third"_s, {}, {5, 5, 10}};
    // Starts at one instead of zero to show that the function adds to the caller's total: 1+1+0+5
    // = 7, 1+2+0+5 = 8 and 1+3+4+10 = 18.
    ks::app::AiUsage usage{1, 1, 1};

    const QString report = ks::desktop::batchReportText(results, usage);
    EXPECT_EQ(report, u"=== One ===\nfirst\n\n=== (untitled) ===\n[error] HTTP 500\n\n"
                      "=== Three ===\nthird\n\n"_s);
    EXPECT_EQ(usage, (ks::app::AiUsage{7, 8, 18}));
}

TEST(AiTaskInputs, ExistingNamesListEntitiesWithAliasesAndOtherKinds)
{
    ks::core::Project project;
    addEntity(project, 1, u"Mara"_s).setAliases({u"The Widow"_s});
    project.addObject(std::make_unique<ks::core::TimelineEvent>(nid(2), ContentId(), u"Siege"_s));
    project.addObject(
        std::make_unique<ks::core::Source>(nid(3), ks::core::SourceType::Book, u"Annals"_s));
    ks::core::PlotThread thread;
    thread.name = u"Revenge"_s;
    project.setPlotThreads({thread});

    const auto names = ks::desktop::collectExistingNames(project);
    // An alias follows its entity's name in the same flat list, so both spellings count as
    // existing names.
    EXPECT_EQ(names.entities, (QStringList{u"Mara"_s, u"The Widow"_s}));
    EXPECT_EQ(names.timelineEvents, QStringList{u"Siege"_s});
    EXPECT_EQ(names.sources, QStringList{u"Annals"_s});
    EXPECT_EQ(names.plotThreads, QStringList{u"Revenge"_s});
    EXPECT_TRUE(names.tasks.isEmpty());
}

TEST(AiTaskInputs, ApplySummaryGoesUnderAppliedWithSkippedLinesLast)
{
    ks::app::ConversionApplyReport report;
    report.categories = 2;
    report.entities = 5;
    report.documents = 3;
    report.gmRestricted = 1;
    report.media = 4;
    report.skipped = {u"Skipped map.png: unreadable"_s};
    // The log already has a line, which must stay first. With three summary lines and one skipped
    // line after it, the size becomes 5.
    ks::app::ConversionLog log{{u"Files"_s, u"found 3"_s}};

    ks::desktop::appendApplySummary(log, report);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1], (std::pair{u"Applied"_s, u"Codex: 2 categories, 5 entities."_s}));
    EXPECT_EQ(log[2].second,
              u"Writing: 3 documents (1 GM-restricted), 0 events, 0 eras, 0 spreadsheets."_s);
    // Counts left at their default are still written out as 0, so the line has the same form for
    // every report.
    EXPECT_EQ(log[3].second, u"World: 0 sources, 0 tasks, 0 plot threads, 0 languages, "
                             "0 stat blocks, 0 roll tables, 0 maps, 4 media."_s);
    EXPECT_EQ(log[4], (std::pair{u"Applied"_s, u"Skipped map.png: unreadable"_s}));
}

TEST(AiTaskInputs, VoiceReferenceLeavesOutTheCurrentAndBlankDocuments)
{
    ks::core::Project project;
    addDocument(project, 1, u"A"_s, u"First body"_s);
    addDocument(project, 2, u"Current"_s, u"Current body"_s);
    addDocument(project, 3, u"Blank"_s, u"   "_s);
    addDocument(project, 4, u"B"_s, u"<p>Second</p>"_s);

    // Document 2 is left out as the current one and 3 as blank. The bodies are joined by an empty
    // line and keep their markup, unlike the batch documents.
    EXPECT_EQ(ks::desktop::voiceReferenceSample(project, nid(2)),
              u"First body\n\n<p>Second</p>"_s);
    // The manuscript text leaves nothing out: the blank document's three spaces stay between two
    // separators.
    EXPECT_EQ(ks::desktop::manuscriptText(project),
              u"First body\n\nCurrent body\n\n   \n\n<p>Second</p>"_s);
}

TEST(AiTaskInputs, ConflictEventsAreDescribedWithPlaceAndPeople)
{
    ks::core::Project project;
    addEntity(project, 1, u"Mara"_s);
    addEntity(project, 2, u"Harbour"_s);
    auto event = std::make_unique<ks::core::TimelineEvent>(nid(3), ContentId(), QString());
    event->setStartMinute(60);
    event->setDurationMinutes(30);
    event->setLocationId(nid(2));
    event->setParticipants({nid(1)});
    project.addObject(std::move(event));

    // No object has the id nid(9). It must be passed over without leaving an empty line or a stray
    // separator in the description.
    const ks::app::TimelineConflict conflict{u"Mara is in two places"_s, {nid(3), nid(9)}};
    EXPECT_EQ(ks::desktop::describeConflictEvents(project, conflict),
              u"(untitled event), starts at minute 60, lasts 30 min, at Harbour, with Mara"_s);
}

TEST(AiTaskInputs, ResolveCategoryMatchesIgnoringCaseAndCreatesOnce)
{
    ks::core::Project project;
    ks::core::Taxonomy& taxonomy = project.taxonomy();
    taxonomy.addCategory(ks::core::Category(nid(1), u"Places"_s));
    ks::core::Category people(nid(2), u"People"_s);
    people.addField(ks::core::FieldDefinition(u"summary"_s, u"Summary"_s,
                                              ks::core::FieldType::Text));
    taxonomy.addCategory(std::move(people));

    // The cache remembers names already resolved, and pending collects the commands to run later.
    // Both are shared by all calls below, and the taxonomy itself stays unchanged until the
    // commands are applied.
    std::map<QString, ContentId> cache;
    std::vector<std::unique_ptr<ks::core::Command>> pending;
    const auto resolve = [&](const QString& name) {
        return ks::desktop::resolveCategory(taxonomy, name, u"Summary"_s, cache, pending);
    };

    EXPECT_EQ(resolve(u"people"_s), nid(2));
    EXPECT_TRUE(pending.empty()) << "an existing summary field is kept";
    EXPECT_EQ(resolve(u"PLACES"_s), nid(1));
    // "Places" has no summary field, so one command is queued; "People" already had one and queued
    // none.
    EXPECT_EQ(pending.size(), 1u) << "a summary field is added to a category without one";
    const ContentId beasts = resolve(u"Beasts"_s);
    // The new category isn't in the taxonomy yet, so this second spelling can be matched only
    // through what the first call left behind. Without that, a second "beasts" category would be
    // queued.
    EXPECT_EQ(resolve(u"beasts"_s), beasts);
    EXPECT_EQ(pending.size(), 3u) << "one new category and one field for both spellings";

    // Applied in the order they were queued, because the new category has to exist before its
    // field can be added.
    for (auto& command : pending)
        command->apply();
    ASSERT_NE(taxonomy.find(beasts), nullptr);
    // The name keeps the spelling of the first request, "Beasts", not that of the later one.
    EXPECT_EQ(taxonomy.find(beasts)->name(), u"Beasts"_s);
    EXPECT_NE(taxonomy.find(beasts)->field(u"summary"), nullptr);
    EXPECT_NE(taxonomy.find(nid(1))->field(u"summary"), nullptr);
}

TEST(AiTaskInputs, MatchLineRoundsThePercentageHalfAwayFromZero)
{
    // 0.875 can be held exactly in a float, so it gives a true 87.5 and must round up to 88, while
    // 0.874 gives 87.4 and goes down to 87.
    const std::vector<std::pair<float, QString>> rows{
        {0.5f, u"Mara  (50% match)"_s},
        {0.874f, u"Mara  (87% match)"_s},
        {0.875f, u"Mara  (88% match)"_s},
        {1.0f, u"Mara  (100% match)"_s},
    };
    for (const auto& [score, line] : rows)
        EXPECT_EQ(ks::desktop::entityMatchLine(u"Mara"_s, score), line) << score;
}

} // namespace
