/*
 * Runs runFolderConversion on small temporary folders and checks the ConversionProposal it
 * returns: how files are routed, which AI calls are made and in what order, how replies are merged
 * and what is logged. A scripted AiProvider takes the model's place: it recognises the stage from
 * the system message, records the call and returns what the test's handler decides. The options
 * carry the other inputs, such as chunk size, progress, questions and cancellation. Tests read the
 * recorded calls after the run, and the cancellation callbacks read them during it, so the
 * provider must outlive the run.
 */
#include "app/conversion/folderconversion.h"

#include "app/ai/httpaiprovider.h"
#include "support/tempproject.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <functional>

namespace ks::app {
namespace {

using Log = std::vector<TextPair>;

// Answers by stage, recognised from the start of the system message.
class StageProvider : public AiProvider
{
public:
    using Handler = std::function<AiResponse(const QString& stage, const QString& user)>;
    explicit StageProvider(Handler handler) : handler_(std::move(handler)) {}

    // Needs the system message first and the user message second; at() does not tolerate a missing
    // one. The call is recorded before the handler runs, so an isCancelled callback that looks at
    // calls already counts it.
    AiResponse complete(const AiRequest& request) override
    {
        const QString system = request.messages.at(0).content;
        const QString user = request.messages.at(1).content;
        QString stage = QStringLiteral("?");
        // Each opening must match the start of the stage's prompt. If a prompt is reworded, its
        // calls are recorded as "?" and the tests that compare stage names fail. Names such as
        // Entities and Long tail are also the section names in the log.
        const std::vector<std::pair<const char*, const char*>> stages = {
            {"You convert source notes", "Entities"}, {"You enrich", "Details"},
            {"You build a story timeline", "Timeline"}, {"You lift tabular", "Spreadsheets"},
            {"You finish converting", "Long tail"}, {"You convert tabletop", "TTRPG"},
            {"You place a folder's images", "Media"}};
        // The loop does not stop at a match, so a later entry would win over an earlier one. No
        // opening here is the start of another, so at most one can match.
        for (const auto& [start, name] : stages)
            if (system.startsWith(QLatin1String(start)))
                stage = QString::fromLatin1(name);
        calls.append(stage);
        users.append(user);
        return handler_(stage, user);
    }
    bool isConfigured() const override { return true; }

    // calls and users grow together: users.at(i) is the user message that belongs to calls.at(i).
    QStringList calls;
    QStringList users;

private:
    Handler handler_;
};

// Builds a successful reply whose total is twice the given number, so the default of 1 adds two
// total tokens per call. The doubling is done in int, so tokens must not exceed 1073741823.
AiResponse ok(const QString& text, int tokens = 1)
{
    AiResponse response;
    response.ok = true;
    response.text = text;
    response.usage = {tokens, tokens, 2 * tokens};
    return response;
}

// Handler for tests in which the content of the replies does not matter. The empty array also
// serves stages that expect an object, because they read nothing from it.
AiResponse empty(const QString&, const QString&)
{
    return ok(QStringLiteral("[]"));
}

// Compares section and message in full, so a change of one character in a log text fails the test.
// It says nothing about order or repeats; tests that care about those compare the whole log or
// count the lines.
bool contains(const Log& log, const QString& section, const QString& message)
{
    return std::find(log.cbegin(), log.cend(), TextPair{section, message}) != log.cend();
}

TEST(FolderConversion, EmptyOrMissingFolderMakesNoCall)
{
    test::TempDir dir;
    // The Git data is all the folder holds. It does not count as a file to convert, so this
    // existing folder must give the same result as the missing path.
    ASSERT_TRUE(dir.write(".git/config", "x"));
    for (const QString& folder : {dir.path(), dir.filePath("missing")}) {
        StageProvider provider(empty);
        int progressCalls = 0;
        ConversionOptions options;
        options.progress = [&](int, int, const QString&) { ++progressCalls; };
        const ConversionProposal proposal = runFolderConversion(folder, {}, provider, options);
        EXPECT_EQ(proposal.log, (Log{{"Ingest", "The folder contains no files to convert."}}));
        EXPECT_TRUE(provider.calls.isEmpty());
        // A run normally starts by announcing the number of files, so zero progress calls show
        // that it returned before that point.
        EXPECT_EQ(progressCalls, 0);
    }
}

// A CSV goes straight to tableFiles, so no AI call is planned. Unlike a folder without files, this
// run still goes on to the entity count and the closing line.
TEST(FolderConversion, TableOnlyFolderRoutesWithoutAi)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("items.csv", "a,b\n1,2\n"));
    StageProvider provider(empty);
    std::vector<std::tuple<int, int, QString>> progress;
    ConversionOptions options;
    options.progress = [&](int done, int total, const QString& message) {
        progress.emplace_back(done, total, message);
    };
    const ConversionProposal proposal = runFolderConversion(dir.path(), {}, provider, options);
    EXPECT_TRUE(provider.calls.isEmpty());
    EXPECT_EQ(proposal.tableFiles, QStringList{"items.csv"});
    EXPECT_EQ(proposal.log,
              (Log{{"Ingest", "1 files classified."},
                   {"Ingest", "items.csv: tabular data, ingested as a spreadsheet without AI."},
                   {"Entities", "0 new entities proposed."},
                   {"Run", "Conversion complete."}}));
    // The opening announcement is made even if the plan holds no calls, which is why both numbers
    // are 0. The file count goes into the text unchanged, so a single file reads as "1 files".
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0], std::make_tuple(0, 0, QStringLiteral("Converting 1 files")));
}

TEST(FolderConversion, AWordFileThatCannotBeReadIsLoggedWithTheReason)
{
    test::TempDir dir;
    // The ending alone is enough to list the file under documentFiles, although its content is
    // plain text and not a ZIP archive. The list therefore names routed files, not files whose
    // text was read.
    ASSERT_TRUE(dir.write("notes/fake.docx", "Not a Word document."));
    StageProvider provider(empty);
    const ConversionProposal proposal = runFolderConversion(dir.path(), {}, provider, {});
    EXPECT_TRUE(provider.calls.isEmpty());
    EXPECT_EQ(proposal.documentFiles, QStringList{"notes/fake.docx"});
    EXPECT_TRUE(contains(proposal.log, "Ingest",
                         "notes/fake.docx could not be read: it is not a Word document (it is "
                         "no ZIP archive); the AI stages skipped it."));
}

TEST(FolderConversion, RoutesEveryKindAndPlansTheCalls)
{
    test::TempDir dir;
    // Each paragraph has 90 characters, so two of them cannot share a chunk of 100 and the 70
    // paragraphs give 70 chunks. That exceeds the limit of 64 named in the log line below, so the
    // last six do not reach the AI stages.
    QString big;
    for (int i = 0; i < 70; ++i)
        big += QString(90, QChar(u'a' + i % 26)) + QStringLiteral("\n\n");
    ASSERT_TRUE(dir.write("notes/big.md", big.toUtf8()));
    // This text has 28 characters including the blank line, so both paragraphs fit into one chunk.
    ASSERT_TRUE(dir.write("notes/small.md", "Mara sails.\n\nShe meets Jonn."));
    // Whitespace alone counts as no text: the file is still listed as a document but adds no calls
    // to the plan.
    ASSERT_TRUE(dir.write("notes/empty.txt", "  \n"));
    ASSERT_TRUE(dir.write("pilot.fountain", "INT. HOUSE"));
    ASSERT_TRUE(dir.write("art/face.png", "png"));
    ASSERT_TRUE(dir.write("data.json", "{}"));
    ASSERT_TRUE(dir.write("todo.md", "- [ ] a"));
    ASSERT_TRUE(dir.write("elvish lexicon.txt", "mae: good"));

    // The three stages named here expect an object, the others an array. A matching empty reply
    // lets each stage finish without proposing anything.
    StageProvider provider([](const QString& stage, const QString&) {
        if (stage == QLatin1String("Timeline") || stage == QLatin1String("Long tail")
            || stage == QLatin1String("TTRPG"))
            return ok(QStringLiteral("{}"));
        return ok(QStringLiteral("[]"));
    });
    ConversionOptions options;
    options.chunkSize = 100;
    std::vector<int> totals;
    std::vector<int> dones;
    QStringList messages;
    options.progress = [&](int done, int total, const QString& message) {
        dones.push_back(done);
        totals.push_back(total);
        messages.append(message);
    };
    const ConversionProposal proposal = runFolderConversion(dir.path(), {}, provider, options);

    // 64 + 1 notes chunks cost five calls each; the task list, the lexicon and the images one.
    const int expectedTotal = 5 * (64 + 1) + 1 + 1 + 1;
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.front(), expectedTotal);
    EXPECT_EQ(provider.calls.size(), expectedTotal);
    // The plan is fixed before the first call: 5 * 65 + 3 = 328. Progress is reported before a
    // call with the number of calls already done, so the announcement and the first call both
    // report 0 and the last call reports 327.
    EXPECT_EQ(dones.front(), 0);
    EXPECT_EQ(dones.at(1), 0);
    EXPECT_EQ(dones.back(), expectedTotal - 1);
    EXPECT_EQ(messages.at(0), QStringLiteral("Converting 8 files"));
    EXPECT_EQ(messages.at(1), QStringLiteral("Entities: notes/big.md"));
    // Message 0 is the announcement and messages 1 to 65 belong to the Entities calls, 64 for
    // big.md and one for small.md. The first Details call is therefore message 66.
    EXPECT_EQ(messages.at(1 + 65), QStringLiteral("Details: notes/big.md"));
    EXPECT_EQ(messages.back(), QStringLiteral("Media: 1 images"));
    // The list is in path order, not in the order of writing: empty.txt was written after
    // small.md.
    EXPECT_EQ(proposal.documentFiles,
              (QStringList{"notes/big.md", "notes/empty.txt", "notes/small.md"}));
    EXPECT_EQ(proposal.screenplayFiles, QStringList{"pilot.fountain"});
    EXPECT_EQ(proposal.assetFiles, QStringList{"art/face.png"});
    EXPECT_EQ(proposal.noteFiles, QStringList{"data.json"});
    EXPECT_TRUE(contains(proposal.log, "Ingest",
                         "notes/big.md: very large; only the first 64 chunks feed the AI stages."));
    EXPECT_TRUE(contains(proposal.log, "Ingest",
                         "notes/empty.txt: no readable text, so the AI stages skipped it."));
    EXPECT_TRUE(contains(proposal.log, "Ingest", "pilot.fountain: screenplay, imported directly."));
    EXPECT_TRUE(contains(proposal.log, "Ingest", "data.json: unclassifiable, imported as a plain Note."));
    // ok() reports two total tokens per call, so 328 calls add up to 656.
    EXPECT_EQ(proposal.usage.totalTokens, 2 * expectedTotal);
    // Stage order: all Entities calls first, then four calls per chunk, then the rest.
    EXPECT_EQ(provider.calls.mid(0, 65), QStringList(65, QStringLiteral("Entities")));
    EXPECT_EQ(provider.calls.mid(65, 4),
              (QStringList{"Details", "Timeline", "Spreadsheets", "Long tail"}));
    // The task list needs the Long tail stage alone and the lexicon file TTRPG alone. Media comes
    // last, with one call for the folder's images.
    EXPECT_EQ(provider.calls.mid(provider.calls.size() - 3),
              (QStringList{"Long tail", "TTRPG", "Media"}));
}

TEST(FolderConversion, MergesAcrossChunksAndDropsExistingNames)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("a.md", "first"));
    ASSERT_TRUE(dir.write("b.md", "second"));
    // Names the project already holds. The replies below repeat three of them in another letter
    // case: red, old battle and existing TASK. Jonn is not proposed again but serves as a
    // reference target.
    ConversionExistingNames existing;
    existing.entities = {"Jonn", "Red"};
    existing.timelineEvents = {"Old Battle"};
    existing.tasks = {"Existing task"};

    StageProvider provider([](const QString& stage, const QString& user) {
        // The source text stands at the end of the user message in the stages used here, so the
        // last word tells which of the two files is being read.
        const bool first = user.endsWith(QLatin1String("first"));
        if (stage == QLatin1String("Entities"))
            return ok(first ? QStringLiteral("[{\"name\":\"Mara\"},{\"name\":\"red\"}]")
                            : QStringLiteral("[{\"name\":\"mara \"},{\"name\":\"Ada\"}]"));
        // Both replies describe Mara and end up in one record. A reference key that is already
        // there, ignoring case, keeps its first entry, and a new key is added. Ada is a valid
        // target because the Entities calls for both files come before the first Details call.
        if (stage == QLatin1String("Details"))
            return ok(first
                          ? QStringLiteral("[{\"name\":\"Mara\",\"references\":{\"Ally\":\"Jonn\"},"
                                           "\"timedValues\":[{\"field\":\"Rank\",\"when\":\"Y1\","
                                           "\"value\":\"A\"}]}]")
                          : QStringLiteral("[{\"name\":\"MARA\",\"born\":\"Y0\",\"references\":"
                                           "{\"ally\":\"jonn\",\"Foe\":\"Ada\"},\"timedValues\":"
                                           "[{\"field\":\"rank\",\"when\":\"y1\",\"value\":\"B\"}]}]"));
        // An event is identified by title and date together, so "siege " in "year 12" repeats the
        // first one while Siege in Year 13 is new. Existing events are known by title only, so
        // "old battle" is dropped whatever its date.
        if (stage == QLatin1String("Timeline"))
            return ok(first ? QStringLiteral("{\"events\":[{\"title\":\"Siege\",\"when\":\"Year 12\"},"
                                             "{\"title\":\"old battle\",\"when\":\"1\"}],"
                                             "\"eras\":[{\"name\":\"Dawn\",\"from\":\"0\"}]}")
                            : QStringLiteral("{\"calendarHint\":\"Own months.\",\"events\":["
                                             "{\"title\":\"siege \",\"when\":\"year 12\"},"
                                             "{\"title\":\"Siege\",\"when\":\"Year 13\"}],"
                                             "\"eras\":[{\"name\":\"dawn\",\"from\":\"5\"}]}"));
        if (stage == QLatin1String("Spreadsheets"))
            return ok(QStringLiteral("[{\"title\":\"Gear\",\"headers\":[\"A\"]}]"));
        if (stage == QLatin1String("Long tail"))
            return ok(first ? QStringLiteral("{\"tasks\":[{\"title\":\"existing TASK\"},"
                                             "{\"title\":\"New\"}],\"gmOnly\":true}")
                            : QStringLiteral("{\"tasks\":[{\"title\":\"new\"}],\"gmOnly\":true,"
                                             "\"gmOnlyReason\":\"Spoilers\"}"));
        return ok(QStringLiteral("[]"));
    });
    const ConversionProposal proposal = runFolderConversion(dir.path(), existing, provider, {});

    // Four names come back. "red" exists in the project and "mara " repeats the first file's Mara,
    // which leaves Mara and Ada in the order they were found.
    ASSERT_EQ(proposal.entities.size(), 2u);
    EXPECT_EQ(proposal.entities[0].name, QStringLiteral("Mara"));
    EXPECT_EQ(proposal.entities[1].name, QStringLiteral("Ada"));
    // The second chunk's Entities request lists what the first proposed.
    EXPECT_TRUE(provider.users.at(1).contains(QLatin1String("Jonn, Red, Mara\n")));
    ASSERT_EQ(proposal.entityDetails.size(), 1u);
    const auto& details = proposal.entityDetails[0];
    EXPECT_EQ(details.references, (std::vector<TextPair>{{"Ally", "Jonn"}, {"Foe", "Ada"}}));
    // The first record had no birth date, so the second one fills the gap. A timed value is
    // identified by field and date: rank at y1 repeats Rank at Y1, so A stays and B is dropped.
    EXPECT_EQ(details.born, QStringLiteral("Y0"));
    ASSERT_EQ(details.timedValues.size(), 1u);
    EXPECT_EQ(details.timedValues[0].value, QStringLiteral("A"));
    ASSERT_EQ(proposal.timelineEvents.size(), 2u);
    EXPECT_EQ(proposal.timelineEvents[1].when, QStringLiteral("Year 13"));
    // An era is identified by its name alone, so the second Dawn and its start of 5 are ignored.
    ASSERT_EQ(proposal.eras.size(), 1u);
    EXPECT_EQ(proposal.eras[0].from, QStringLiteral("0"));
    EXPECT_EQ(proposal.calendarHint, QStringLiteral("Own months."));
    EXPECT_EQ(proposal.tables.size(), 1u);
    ASSERT_EQ(proposal.tasks.size(), 1u);
    EXPECT_EQ(proposal.tasks[0].title, QStringLiteral("New"));
    // The judgement is kept per file with its reason. A missing reason is stored as an empty
    // string, and the log line puts "no stated reason" in its place.
    EXPECT_EQ(proposal.gmOnlyFiles,
              (std::vector<TextPair>{{"a.md", ""}, {"b.md", "Spoilers"}}));
    EXPECT_TRUE(contains(proposal.log, "Long tail", "a.md: judged game-master-only (no stated reason)."));
    EXPECT_TRUE(contains(proposal.log, "Entities", "2 new entities proposed."));
}

TEST(FolderConversion, QuestionsFollowModeAndAnswers)
{
    // reply is what the ask callback returns and expectedAnswer is what the proposal must hold.
    // byDefault tells whether the log marks the answer as the recommended default.
    struct Case
    {
        const char* name;
        ConversionMode mode;
        int reply;
        int expectedAnswer;
        bool byDefault;
    };
    // The valid answers are 0 and 1, so -1 and 2 lie just outside the range and fall back to 0.
    // The autonomous row has a reply of 1 so that a run which did ask would end with a different
    // answer.
    const std::vector<Case> cases = {
        {"autonomous never asks", ConversionMode::Autonomous, 1, 0, true},
        {"supervised takes a valid answer", ConversionMode::Supervised, 1, 1, false},
        {"supervised negative answer", ConversionMode::Supervised, -1, 0, true},
        {"supervised answer too large", ConversionMode::Supervised, 2, 0, true},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        ASSERT_TRUE(dir.write("maps/coast.png", "png"));
        // The Media call fails in each case, so a placement found below can come only from the
        // answer to the question.
        StageProvider provider([](const QString&, const QString&) {
            return AiResponse::failure(QStringLiteral("offline"));
        });
        int asked = 0;
        ConversionOptions options;
        options.mode = c.mode;
        options.ask = [&](const ConversionQuestion&) {
            ++asked;
            return c.reply;
        };
        const ConversionProposal proposal = runFolderConversion(dir.path(), {}, provider, options);
        EXPECT_EQ(asked, c.mode == ConversionMode::Supervised ? 1 : 0) << c.name;
        // The question is recorded even if it was not put to the user, together with the answer
        // that was assumed.
        ASSERT_EQ(proposal.questions.size(), 1u) << c.name;
        EXPECT_EQ(proposal.questions[0].answer, c.expectedAnswer) << c.name;
        const QString option = c.expectedAnswer == 0 ? QStringLiteral("Use it as a map backdrop")
                                                     : QStringLiteral("Keep it as gallery art");
        EXPECT_TRUE(contains(proposal.log, "Questions",
                             "maps/coast.png -> " + option
                                 + (c.byDefault ? " (recommended default)" : "")))
            << c.name;
        EXPECT_TRUE(contains(proposal.log, "Media", "The AI call failed for 1 images: offline"))
            << c.name;
        EXPECT_EQ(proposal.assetFiles, QStringList{"maps/coast.png"}) << c.name;
        // A failed Media call still proposes the user's map backdrops.
        if (c.expectedAnswer == 0) {
            ASSERT_EQ(proposal.imagePlacements.size(), 1u) << c.name;
            EXPECT_EQ(proposal.imagePlacements[0].mapTitle, QStringLiteral("coast"));
        } else {
            // Gallery art needs a reply from the model to become a placement, so the failed call
            // leaves nothing to propose.
            EXPECT_TRUE(proposal.imagePlacements.empty()) << c.name;
        }
        EXPECT_EQ(proposal.log.back(), (TextPair{"Run", "Conversion complete."})) << c.name;
    }
}

TEST(FolderConversion, FailedCallsAreLoggedInTheirStageAndTheRunGoesOn)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("a.md", "story"));
    ASSERT_TRUE(dir.write("todo.md", "- [ ] x"));
    ASSERT_TRUE(dir.write("b.csv", "x"));
    StageProvider provider([](const QString&, const QString&) {
        AiResponse response = AiResponse::failure(QStringLiteral("HTTP 500"));
        // Tokens are counted whether or not the call succeeds: six failed calls with 3 prompt
        // tokens each give the 18 expected below.
        response.usage.promptTokens = 3;
        return response;
    });
    const ConversionProposal proposal = runFolderConversion(dir.path(), {}, provider, {});
    Log failures;
    for (const auto& line : proposal.log)
        if (line.second.startsWith(QLatin1String("The AI call failed")))
            failures.push_back(line);
    EXPECT_EQ(failures, (Log{{"Entities", "The AI call failed for a.md: HTTP 500"},
                             {"Details", "The AI call failed for a.md: HTTP 500"},
                             {"Timeline", "The AI call failed for a.md: HTTP 500"},
                             {"Spreadsheets", "The AI call failed for a.md: HTTP 500"},
                             {"Long tail", "The AI call failed for a.md: HTTP 500"},
                             {"Long tail", "The AI call failed for todo.md: HTTP 500"}}));
    EXPECT_EQ(proposal.usage.promptTokens, 18);
    // Routing does not depend on the replies, so the files are listed although no call succeeded.
    EXPECT_EQ(proposal.documentFiles, QStringList{"a.md"});
    EXPECT_EQ(proposal.tableFiles, QStringList{"b.csv"});
    EXPECT_EQ(proposal.log.back(), (TextPair{"Run", "Conversion complete."}));
}

TEST(FolderConversion, ImageAnswersShapeThePlacements)
{
    test::TempDir dir;
    // The inner dot shows that the map title loses only the last extension: "North Coast.old.png"
    // becomes "North Coast.old".
    ASSERT_TRUE(dir.write("maps/North Coast.old.png", "png"));
    ASSERT_TRUE(dir.write("maps/region art.png", "png"));
    ASSERT_TRUE(dir.write("story.md", "Mara"));
    StageProvider provider([](const QString& stage, const QString&) {
        if (stage == QLatin1String("Entities"))
            return ok(QStringLiteral("[{\"name\":\"Mara\"}]"));
        if (stage == QLatin1String("Media"))
            return ok(QStringLiteral(
                "[{\"image\":\"MAPS/north coast.old.png\",\"entity\":\"Mara\",\"cover\":true,"
                "\"caption\":\"c\"},{\"image\":\"maps/region art.png\",\"mapTitle\":\"R\"}]"));
        return ok(QStringLiteral("{}"));
    });
    ConversionOptions options;
    // Gives 1, gallery art, for the region image and 0, map backdrop, for the coast. The mode is
    // left at its default, so the expectations also rely on that mode asking.
    options.ask = [](const ConversionQuestion& question) {
        return question.title.contains(QLatin1String("region")) ? 1 : 0;
    };
    const ConversionProposal proposal = runFolderConversion(dir.path(), {}, provider, options);
    ASSERT_EQ(proposal.imagePlacements.size(), 2u);
    // The user's answer outranks the reply. The coast becomes a map named after its file and loses
    // the entity and the cover flag, while the caption stays.
    EXPECT_EQ(proposal.imagePlacements[0].mapTitle, QStringLiteral("North Coast.old"));
    EXPECT_TRUE(proposal.imagePlacements[0].entity.isEmpty());
    EXPECT_FALSE(proposal.imagePlacements[0].cover);
    EXPECT_EQ(proposal.imagePlacements[0].caption, QStringLiteral("c"));
    // The region image remains a placement but loses the map title "R" that the reply gave it.
    EXPECT_TRUE(proposal.imagePlacements[1].mapTitle.isEmpty());
    // The Media request carries the text of story.md as its context, followed by a blank line.
    EXPECT_TRUE(provider.users.back().endsWith(QLatin1String("Source context:\nMara\n\n")));
    EXPECT_TRUE(contains(proposal.log, "Media", "2 image placements proposed."));
}

TEST(FolderConversion, CancelDuringEntitiesStopsEverything)
{
    test::TempDir dir;
    // With a chunk size of 3 this text makes two chunks, so a second Entities call would follow if
    // the run did not stop.
    ASSERT_TRUE(dir.write("a.md", "one\n\ntwo"));
    ASSERT_TRUE(dir.write("b.png", "png"));
    StageProvider provider([](const QString&, const QString&) {
        return ok(QStringLiteral("[{\"name\":\"Mara\"}]"), 1000000000);
    });
    ConversionOptions options;
    options.chunkSize = 3;
    // Turns true once the first call has been recorded. The lambda refers to provider, which is
    // declared before the options and so outlives them.
    options.isCancelled = [&provider] { return provider.calls.size() >= 1; };
    const ConversionProposal proposal = runFolderConversion(dir.path(), {}, provider, options);
    EXPECT_TRUE(proposal.cancelled);
    EXPECT_EQ(provider.calls, QStringList{"Entities"});
    // The reply that had already arrived is still read, so Mara is kept in the partial result.
    EXPECT_EQ(proposal.entities.size(), 1u);
    // Counting, instead of searching, shows that the line is written once and not again by later
    // stages.
    EXPECT_EQ(std::count(proposal.log.cbegin(), proposal.log.cend(),
                         TextPair{"Run", "Cancelled by the user; the results are partial."}),
              1);
    // The summary lines belong to a finished run and a finished stage, so neither may appear after
    // a cancellation.
    EXPECT_FALSE(contains(proposal.log, "Run", "Conversion complete."));
    EXPECT_FALSE(contains(proposal.log, "Entities", "1 new entities proposed."));
    // Usage saturates instead of wrapping.
    EXPECT_EQ(proposal.usage.totalTokens, 2000000000);
}

TEST(FolderConversion, CancelInGameToolsDropsTheFileBeingRead)
{
    test::TempDir dir;
    // Again two chunks. The first reply holds a stat block, but the run is cancelled before the
    // file is finished, so no record is left for it. Entities differ: those found before a
    // cancellation are kept.
    ASSERT_TRUE(dir.write("a bestiary.md", "one\n\ntwo"));
    StageProvider provider([](const QString&, const QString&) {
        return ok(QStringLiteral("{\"statBlocks\":[{\"name\":\"Wolf\"}]}"));
    });
    ConversionOptions options;
    options.chunkSize = 3;
    options.isCancelled = [&provider] { return provider.calls.size() >= 1; };
    const ConversionProposal proposal = runFolderConversion(dir.path(), {}, provider, options);
    EXPECT_TRUE(proposal.cancelled);
    EXPECT_TRUE(proposal.gameTools.empty());
}

TEST(FolderConversion, GameToolsKeepOneRecordPerFileWithMaterial)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("a lexicon.md", "one\n\ntwo"));
    ASSERT_TRUE(dir.write("b lexicon.md", "three"));
    ASSERT_TRUE(dir.write("c lexicon.md", "zz"));
    ConversionExistingNames existing;
    existing.statBlocks = {"Bear"};
    // The user message of this stage is the bare source text, so it can be compared as a whole.
    // The reply for "zz" names a language but brings no words or stat blocks, which is not enough
    // for a record.
    StageProvider provider([](const QString&, const QString& user) {
        if (user == QLatin1String("zz"))
            return ok(QStringLiteral("{\"languageName\":\"Only\"}"));
        return ok(QStringLiteral("{\"languageName\":\"Elvish\",\"lexicon\":[{\"word\":\"mae\","
                                 "\"meaning\":\"good\"}],\"statBlocks\":[{\"name\":\"bear\"},"
                                 "{\"name\":\"Wolf\"}]}"));
    });
    ConversionOptions options;
    options.chunkSize = 3;
    const ConversionProposal proposal = runFolderConversion(dir.path(), existing, provider, options);
    // Words are merged within a file, so a and b both keep "mae", and a keeps it once despite its
    // two chunks. Stat blocks are unique across the run: "bear" exists in the project, and Wolf
    // goes to a, the first file to offer it, so b has none.
    ASSERT_EQ(proposal.gameTools.size(), 2u);
    EXPECT_EQ(proposal.gameTools[0].file, QStringLiteral("a lexicon.md"));
    EXPECT_EQ(proposal.gameTools[0].lexicon.size(), 1u);
    ASSERT_EQ(proposal.gameTools[0].statBlocks.size(), 1u);
    EXPECT_EQ(proposal.gameTools[0].statBlocks[0].name, QStringLiteral("Wolf"));
    EXPECT_EQ(proposal.gameTools[1].lexicon.size(), 1u);
    EXPECT_TRUE(proposal.gameTools[1].statBlocks.empty());
}

// Writes a real PDF, so that text extraction has something to read. An empty text gives a page
// without a text layer, like a scan. end() completes the document before the function returns, and
// false means that painting could not start or finish. Drawing text uses Qt's fonts and so needs a
// QGuiApplication.
bool writeOnePagePdf(const QString& path, const QString& text)
{
    QPdfWriter writer(path);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    if (!text.isEmpty())
        painter.drawText(QPointF(100, 100), text);
    return painter.end();
}

TEST(FolderConversion, PdfsBecomeTextOrReferences)
{
    test::TempDir dir;
    ASSERT_TRUE(writeOnePagePdf(dir.filePath("story.pdf"), QStringLiteral("Harbour tale")));
    ASSERT_TRUE(writeOnePagePdf(dir.filePath("scan.pdf"), QString()));
    ASSERT_TRUE(dir.write("broken.pdf", "nope"));
    // The PDF writer does not create missing folders, so x and y must exist before it opens its
    // files.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("x")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("y")));
    ASSERT_TRUE(writeOnePagePdf(dir.filePath("x/Rules Handbook.pdf"), QStringLiteral("r")));
    ASSERT_TRUE(writeOnePagePdf(dir.filePath("y/Rules Handbook.pdf"), QStringLiteral("r")));
    StageProvider provider(empty);
    ConversionOptions options;
    // No question is put to the user in this mode, and the handbooks end up as references although
    // their pages contain text.
    options.mode = ConversionMode::Autonomous;
    const ConversionProposal proposal = runFolderConversion(dir.path(), {}, provider, options);

    ASSERT_EQ(proposal.pdfTexts.size(), 1u);
    // The extracted text is stored under the file's relative path. story.pdf then appears neither
    // in documentFiles nor in assetFiles.
    EXPECT_EQ(proposal.pdfTexts[0], (TextPair{"story.pdf", "Harbour tale"}));
    EXPECT_TRUE(proposal.documentFiles.isEmpty());
    EXPECT_EQ(proposal.assetFiles,
              (QStringList{"broken.pdf", "scan.pdf", "x/Rules Handbook.pdf", "y/Rules Handbook.pdf"}));
    QStringList titles;
    for (const auto& source : proposal.sources)
        titles.append(source.title);
    // Four reference files give three sources. A title is the file name without folder and
    // extension, so the second handbook repeats the first and adds no source, though both files
    // remain assets.
    EXPECT_EQ(titles, (QStringList{"broken", "scan", "Rules Handbook"}));
    EXPECT_TRUE(contains(proposal.log, "PDFs",
                         "scan.pdf: no text layer, so it is kept as a reference instead."));
    // This message contains the full path, so the expected text is built from the temporary
    // folder.
    EXPECT_TRUE(contains(proposal.log, "PDFs",
                         "The PDF could not be opened: " + QDir(dir.path()).filePath("broken.pdf")
                             + "; kept as a reference instead."));
    EXPECT_TRUE(contains(proposal.log, "PDFs", "story.pdf: text extracted for conversion."));
}

} // namespace
} // namespace ks::app
