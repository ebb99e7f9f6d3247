#include "mcp/server/indexes.h"

#include "app/formats/objecttitle.h"
#include "app/storage/categoryfile.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectsettingsfile.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/taxonomy.h"
#include "core/undostack.h"
#include "mcp/server/documentlookup.h"
#include "mcp/server/manuscriptindex.h"
#include "mcp/server/manuscripttree.h"
#include "mcp/server/nameindex.h"
#include "mcp/server/program.h"
#include "mcp/server/textindex.h"
#include "mcp/toolharness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <memory>
#include <vector>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace ks::app {
namespace {

using test::mcpId;

// A small world whose texts mention its entities by name and alias, in every letter case,
// with an object kept from AI on each side.
std::unique_ptr<core::Project> smallWorld()
{
    auto project = std::make_unique<core::Project>();
    core::Category people(mcpId(900), "People");
    project->taxonomy().addCategory(std::move(people));
    const auto entity = [&](int number, const char* name, std::set<QString> aliases = {},
                            const char* notes = "", bool excluded = false) {
        auto made = std::make_unique<core::Entity>(mcpId(number), mcpId(900), name);
        made->setAliases(std::move(aliases));
        if (*notes)
            made->setValue("notes", notes);
        made->setAiExcluded(excluded);
        project->addObject(std::move(made));
    };
    entity(1, "Aldric", {"The Grey"}, "Brother of Mara.");
    entity(2, "Mara", {}, "Rides with ALDRIC to the river.");
    entity(3, "Veyl", {}, "Named by nobody.", true);
    entity(4, "Bo", {"Bö"}, "");
    const auto document = [&](int number, const char* title, int parent, int sortIndex,
                              const char* body, bool excluded = false) {
        auto made =
            std::make_unique<core::Document>(mcpId(number), core::DocumentKind::Prose, title);
        if (parent)
            made->setParentId(mcpId(parent));
        made->setSortIndex(sortIndex);
        made->setBody(body);
        made->setAiExcluded(excluded);
        project->addObject(std::move(made));
    };
    document(10, "Part One", 0, 0, "");
    document(11, "Arrival", 10, 0, "Aldric came with mara at dawn. The grey rain fell.");
    document(12, "Departure", 10, 1, "Nobody saw Zed leave; bo waved from the gate.");
    document(13, "Secret", 10, 2, "Veyl and Aldric plotted.", true);
    document(14, "Epilogue", 0, 1,
             "<!DOCTYPE html><html><body><p>The <b>grey</b> road, and Mara.</p></body></html>");
    document(15, "Arrival", 0, 2, "A second arrival, of nobody.");
    return project;
}

// Every read the indexes serve, asked through the real tools: each answer must be the one a
// walk through the whole project gives.
struct Probe
{
    const char* tool;
    QJsonObject arguments;
};

const std::vector<Probe>& probes()
{
    static const std::vector<Probe> all = {
        {"get_entity", {{"name", "Aldric"}}},
        {"get_entity", {{"name", "the grey"}}},
        {"get_entity", {{"name", "Mara"}}},
        {"get_entity", {{"name", "Marra"}}},
        {"get_entity", {{"name", "Zed"}}},
        {"get_entity", {{"name", "Bo"}}},
        {"get_entity", {{"name", "Veyl"}}},
        {"get_entity", {{"name", "Nobody"}}},
        {"get_entity", {{"name", "dawn"}}},
        {"search", {{"query", "aldric"}}},
        {"search", {{"query", "GREY"}}},
        {"search", {{"query", "nobody"}}},
        {"search", {{"query", "arr"}}},
        {"search", {{"query", "zed"}}},
        {"search", {{"query", "o"}}},
        {"search", {{"query", "plotted"}}},
        {"get_manuscript_tree", {}},
        {"get_document", {{"title", "arrival"}}},
        {"get_document", {{"title", " Departure "}}},
        {"get_document", {{"title", "Prologue"}}},
        {"list_category", {{"category", "People"}}},
    };
    return all;
}

class McpIndexesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        harness.open(smallWorld(), registerMcpToolGroups);
        ASSERT_TRUE(harness.workspace);
        indexes = std::make_unique<McpIndexes>(*harness.workspace);
        harness.server->setBeforeToolCall(mcpExternalChangeHook(*harness.workspace, harness.log));
    }

    void TearDown() override { indexes.reset(); }

    void expectIndexesAgreeWithAWalk()
    {
        // Indexes that were not in use would agree with the walk trivially.
        for (const bool used : {McpIndexes::find<McpNameIndex>(*harness.workspace->project())
                                    != nullptr,
                                McpIndexes::find<McpManuscriptIndex>(*harness.workspace->project())
                                    != nullptr,
                                McpIndexes::find<McpTextIndex>(*harness.workspace->project())
                                    != nullptr})
            EXPECT_TRUE(used);
        for (const Probe& probe : probes()) {
            SCOPED_TRACE(QJsonDocument(probe.arguments).toJson(QJsonDocument::Compact)
                             .toStdString());
            SCOPED_TRACE(probe.tool);
            const test::McpCallResult indexed = harness.call(probe.tool, probe.arguments);
            const McpIndexes::WalkOnly walk;
            const test::McpCallResult walked = harness.call(probe.tool, probe.arguments);
            EXPECT_EQ(indexed.ok, walked.ok);
            EXPECT_EQ(indexed.text, walked.text);
        }
        core::Project& project = *harness.workspace->project();
        for (const int parent : {0, 10, 11, 16}) {
            const core::ContentId id = parent ? mcpId(parent) : core::ContentId();
            const int indexed = childDocumentCount(project, id);
            const McpIndexes::WalkOnly walk;
            EXPECT_EQ(indexed, childDocumentCount(project, id)) << parent;
        }
        for (const QString title : {"arrival", "Arrival 2", "secret"}) {
            const std::vector<core::Document*> indexed = documentsTitled(project, title);
            const McpIndexes::WalkOnly walk;
            EXPECT_EQ(indexed, documentsTitled(project, title)) << title.toStdString();
        }
    }

    // Calls a tool that must succeed.
    void call(const char* tool, const QJsonObject& arguments)
    {
        const test::McpCallResult result = harness.call(tool, arguments);
        ASSERT_TRUE(result.ok) << tool << ": " << result.text.toStdString();
    }

    // Rewrites an object's file as another program would, then reloads as the server does
    // before its next call.
    void rewriteOnDisk(int number, const std::function<void(QJsonObject&)>& change)
    {
        QFile file(QDir(harness.dir.path()).filePath("objects/" + mcpId(number).toString()
                                                     + ".json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        change(object);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(object).toJson());
        file.close();
        ASSERT_EQ(harness.workspace->reload(), std::nullopt);
    }

    test::McpToolHarness harness;
    std::unique_ptr<McpIndexes> indexes;
};

TEST_F(McpIndexesTest, AnswerAsAWalkDoesAfterEveryKindOfChange)
{
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    core::UndoStack* stack = nullptr;
    const std::vector<Step> steps = {
        {"as opened", [] {}},
        {"a document created",
         [&] {
             call("create_document", {{"title", "Arrival 2"}, {"parent", "Part One"},
                                      {"body", "Mara and the Grey met Zed."}});
         }},
        {"an entity created whose name the texts already hold",
         [&] { call("create_entity", {{"name", "Zed"}, {"category", "People"}}); }},
        {"a body updated",
         [&] { call("update_document", {{"title", "Departure"}, {"body", "Aldric left alone."}}); }},
        {"a document renamed",
         [&] { call("update_document", {{"title", "Epilogue"}, {"new_title", "Arrival"}}); }},
        {"a document moved under another",
         [&] {
             call("update_document", {{"title", "Arrival 2"}, {"parent", "Departure"}});
         }},
        {"an entity renamed, its old name left in the texts",
         [&] { call("update_entity", {{"entity", "Mara"}, {"new_name", "Marra"}}); }},
        {"an alias replaced", [&] {
             call("update_entity", {{"entity", "Aldric"}, {"aliases", QJsonArray{"Dawn"}}});
         }},
        {"a short name given", [&] {
             call("update_entity", {{"entity", "Bo"}, {"aliases", QJsonArray{"Al"}}});
         }},
        {"an entity's notes updated",
         [&] {
             call("update_entity",
                  {{"entity", "Zed"}, {"fields", QJsonObject{{"notes", "Sworn to aldric."}}}});
         }},
        {"a document deleted", [&] { call("delete_object", {{"name", "Arrival 2"}}); }},
        {"an entity deleted", [&] { call("delete_object", {{"name", "Marra"}}); }},
        {"the deletion undone", [&] { call("undo_last", {}); }},
        {"undone and redone on the stack, unsaved",
         [&] {
             stack = &harness.workspace->undoStack();
             stack->undo();
             stack->undo();
             stack->redo();
         }},
        {"a document kept from AI",
         [&] { call("set_ai_exclusion", {{"name", "Departure"}, {"excluded", true}}); }},
        {"an entity kept from AI",
         [&] { call("set_ai_exclusion", {{"name", "Aldric"}, {"excluded", true}}); }},
        {"an entity let back",
         [&] { call("set_ai_exclusion", {{"name", "Veyl"}, {"excluded", false}}); }},
        {"reloaded after another program renamed and rewrote a document",
         [&] {
             ASSERT_EQ(harness.workspace->save(), std::nullopt);
             rewriteOnDisk(11, [](QJsonObject& object) {
                 object.insert("title", "Homecoming");
                 object.insert("body", "Veyl and zed and Bo.");
             });
         }},
        {"created after the reload",
         [&] {
             call("create_document", {{"title", "Coda"}, {"body", "Veyl, at last, and Bo."}});
         }},
    };
    EXPECT_TRUE(harness.call("get_entity", {{"name", "Aldric"}})
                    .text.endsWith("Mentioned in: Mara, Arrival."));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        expectIndexesAgreeWithAWalk();
        if (HasFatalFailure())
            return;
    }
}

// Until the index of the texts is ready (right after the project opened, while it is built
// ahead) an entity's mentions are found by searching the texts for it alone: each answer is the
// one the index gives once it is there, with the entity's own notes, its aliases, names in
// other letter cases, objects kept from AI and a name no text holds among them.
TEST_F(McpIndexesTest, AnEntityReadBeforeTheIndexIsReadyIsReadAsTheIndexReadsIt)
{
    for (const char* name : {"Aldric", "the grey", "Mara", "Zed", "Bo", "Nobody"}) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        call("create_entity", {{"name", "Zed"}, {"category", "People"}});
        call("update_entity",
             {{"entity", "Bo"}, {"fields", QJsonObject{{"notes", "Knows the GREY."}}}});
        // The first question about mentions: the index is not there yet.
        const QString before = harness.call("get_entity", {{"name", name}}).text;
        ASSERT_NE(McpIndexes::find<McpTextIndex>(*harness.workspace->project()), nullptr);
        EXPECT_EQ(harness.call("get_entity", {{"name", name}}).text, before);
        if (QString(name) == "Aldric") {
            EXPECT_TRUE(before.endsWith("Mentioned in: Mara, Bo, Arrival."))
                << before.toStdString();
        }
        if (QString(name) == "Zed") {
            EXPECT_TRUE(before.endsWith("Mentioned in: Departure.")) << before.toStdString();
        }
    }
}

// In a project of many texts, an entity read while they are still being read for the index
// (the builds stand still while a call goes first) is answered at once, without reading them
// again for its mentions: its mentions line says plainly that they are not counted yet, never a
// count that may be short. Once the index is there the line lists them, as a walk does, the
// edits made meanwhile taken in.
TEST_F(McpIndexesTest, AnEntityReadWhileManyTextsAreStillReadSaysItsMentionsAreNotCountedYet)
{
    indexes.reset();
    auto project = smallWorld();
    // Past what one entity's mentions are searched in at once: plain filler, and one chapter
    // in the middle that names Aldric.
    const QString filler = QString("The road went on under the rain. ").repeated(2000);
    qint64 bytes = 0;
    for (int i = 0; bytes < McpTextIndex::searchOneEntityBelowBytes; ++i) {
        auto chapter = std::make_unique<core::Document>(mcpId(1000 + i), core::DocumentKind::Prose,
                                                        QString("Filler %1").arg(i));
        chapter->setBody(i == 20 ? filler + "Aldric waited." + filler : filler);
        bytes += chapter->bodyUtf8().size();
        project->addObject(std::move(chapter));
    }
    harness.open(std::move(project), registerMcpToolGroups);
    ASSERT_TRUE(harness.workspace);
    indexes = std::make_unique<McpIndexes>(*harness.workspace);
    const core::Project& open = *harness.workspace->project();
    {
        const McpIndexes::CallFirst first;
        indexes->buildAhead<McpNameIndex, McpTextIndex>();
        ASSERT_EQ(McpIndexes::findReady<McpTextIndex>(open), nullptr);
        const test::McpCallResult read = harness.call("get_entity", {{"name", "aldric"}});
        ASSERT_TRUE(read.ok) << read.text.toStdString();
        EXPECT_TRUE(read.text.startsWith("# Aldric (People)\nAliases: The Grey\n"))
            << read.text.toStdString();
        EXPECT_TRUE(read.text.endsWith("\nMentioned in: not counted yet (the project's texts are "
                                       "still being read since it opened; ask again in a "
                                       "moment)."))
            << read.text.toStdString();
        call("update_document", {{"title", "Departure"}, {"body", "Aldric left at dawn."}});
    }
    ASSERT_NE(McpIndexes::find<McpTextIndex>(open), nullptr);
    const test::McpCallResult counted = harness.call("get_entity", {{"name", "aldric"}});
    EXPECT_TRUE(counted.text.endsWith("\nMentioned in: Mara, Arrival, Departure, Filler 20."))
        << counted.text.toStdString();
    const McpIndexes::WalkOnly walk;
    EXPECT_EQ(harness.call("get_entity", {{"name", "aldric"}}).text, counted.text);
}

// A search right after the project opened looks at the objects (in runs, on a few threads)
// instead of waiting for every text to be read for the index: the build stands still while the
// search goes, and the answers, capped lists and counts in id order, are those the index gives
// once it is there.
TEST_F(McpIndexesTest, ASearchWhileTheTextsAreStillReadDoesNotWaitAndAnswersAsTheIndexDoes)
{
    indexes.reset();
    auto project = smallWorld();
    // More objects than the search looks at in one run.
    for (int i = 0; i < 450; ++i) {
        auto filler = std::make_unique<core::Document>(
            core::ContentId::generate(), core::DocumentKind::Prose, QString("Filler %1").arg(i));
        filler->setBody(i % 7 ? QString("A lantern in the rain, number %1.").arg(i)
                              : QString("Aldric saw nothing, %1.").arg(i));
        filler->setAiExcluded(i % 101 == 0);
        project->addObject(std::move(filler));
    }
    harness.open(std::move(project), registerMcpToolGroups);
    ASSERT_TRUE(harness.workspace);
    indexes = std::make_unique<McpIndexes>(*harness.workspace);
    const core::Project& open = *harness.workspace->project();
    const QStringList queries{"lantern", "filler 14", "aldric", "GREY", "number 449", "o",
                              "nowhere"};
    QStringList walked;
    {
        const McpIndexes::CallFirst first;
        indexes->buildAhead<McpTextIndex>();
        for (const QString& query : queries)
            walked.append(harness.call("search", {{"query", query}}).text);
        EXPECT_EQ(McpIndexes::findReady<McpTextIndex>(open), nullptr);
    }
    ASSERT_NE(McpIndexes::find<McpTextIndex>(open), nullptr);
    for (qsizetype i = 0; i < queries.size(); ++i)
        EXPECT_EQ(harness.call("search", {{"query", queries[i]}}).text, walked[i])
            << queries[i].toStdString();
    EXPECT_TRUE(walked[0].endsWith("Showing 50 of 381 matches; refine the query to see the "
                                   "rest."))
        << walked[0].toStdString();
}

// The nice values of this process's threads, from /proc.
std::vector<int> threadNiceValues()
{
    std::vector<int> values;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/self/task/" + task + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the command's closing parenthesis; the nice value is the 19th field
        // of the line, the 17th of these.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16)
            values.push_back(fields[16].toInt());
    }
    return values;
}

// The reading of every text for search and mentions, which no call waits for, runs below the
// serving thread's priority, so that on a busy machine the calls go first; the builds a call
// may wait for (the binder tree) and the serving thread keep theirs.
TEST_F(McpIndexesTest, TheTextsAreReadForTheIndexBelowTheCallsPriority)
{
#if defined(Q_OS_LINUX)
    // Lowered below the process's own, whatever the process was started with (a build run
    // under nice, say).
    const int own = getpriority(PRIO_PROCESS, pid_t(gettid()));
    const auto lowered = [own] {
        const std::vector<int> values = threadNiceValues();
        return std::count_if(values.begin(), values.end(), [own](int nice) { return nice > own; });
    };
    ASSERT_EQ(lowered(), 0);
    {
        // The builds stand still, their threads alive, while a call goes first.
        const McpIndexes::CallFirst first;
        indexes->buildAhead<McpTextIndex>();
        for (int wait = 0; wait < 5000 && lowered() == 0; ++wait)
            QThread::msleep(1);
        EXPECT_GE(lowered(), 1);
        EXPECT_EQ(getpriority(PRIO_PROCESS, pid_t(gettid())), own);
    }
    ASSERT_NE(McpIndexes::find<McpTextIndex>(*harness.workspace->project()), nullptr);
    EXPECT_TRUE(harness.call("get_entity", {{"name", "Aldric"}})
                    .text.endsWith("Mentioned in: Mara, Arrival."));
#else
    GTEST_SKIP() << "thread priorities are set on Linux only";
#endif
}

// The binder index built ahead writes the manuscript tree once every word is counted: the
// first call finds the text the tool writes walking the project, the documents below one kept
// from AI counted. Where documents hang below no document that exists, which only the tool
// names, it leaves the writing to the tool.
TEST_F(McpIndexesTest, TheTreeWrittenAheadIsTheTreeTheToolWrites)
{
    for (const bool unplaced : {false, true}) {
        SCOPED_TRACE(unplaced ? "with a document below a missing parent" : "every document placed");
        indexes.reset();
        auto project = smallWorld();
        auto below = std::make_unique<core::Document>(mcpId(16), core::DocumentKind::Note,
                                                      "Below the secret");
        below->setParentId(mcpId(13));
        below->setBody("Three words here.");
        project->addObject(std::move(below));
        if (unplaced) {
            auto lost = std::make_unique<core::Document>(mcpId(17), core::DocumentKind::Prose,
                                                         "Lost");
            lost->setParentId(mcpId(99));
            project->addObject(std::move(lost));
        }
        harness.open(std::move(project), registerMcpToolGroups);
        ASSERT_TRUE(harness.workspace);
        indexes = std::make_unique<McpIndexes>(*harness.workspace);
        indexes->buildAhead<McpManuscriptIndex>();
        const McpManuscriptIndex* index =
            McpIndexes::find<McpManuscriptIndex>(*harness.workspace->project());
        ASSERT_NE(index, nullptr);
        ASSERT_EQ(index->treeText() != nullptr, !unplaced);
        const test::McpCallResult first = harness.call("get_manuscript_tree", {});
        const McpIndexes::WalkOnly walk;
        const test::McpCallResult walked = harness.call("get_manuscript_tree", {});
        EXPECT_EQ(first.text, walked.text);
        EXPECT_TRUE(walked.text.contains("1 document(s) below a document excluded from AI."))
            << walked.text.toStdString();
        EXPECT_EQ(walked.text.contains("'Lost'"), unplaced);
    }
}

// A tree of more documents than the tree text is written in at once (it is written in pieces
// on a few threads, then joined) reads line by line as the documents stand: every document
// once, in order, with its kind and words, a subtree kept from AI left out and counted.
TEST(McpManuscriptTreeWalk, ALongTreeIsWrittenWholeAndInOrder)
{
    const core::DocumentKind kinds[] = {core::DocumentKind::Prose, core::DocumentKind::Note,
                                        core::DocumentKind::Screenplay};
    std::unordered_map<core::ContentId, std::vector<core::ContentId>> children;
    std::unordered_map<core::ContentId, ManuscriptLine> lines;
    QStringList expected;
    long long words = 0;
    for (int i = 0; i < 1300; ++i) {
        // Every tenth document stands below the one before it; the 500th is kept from AI,
        // and so the 501st below it is hidden too.
        const bool below = i % 10 == 1;
        children[below ? mcpId(1000 + i - 1) : core::ContentId()].push_back(mcpId(1000 + i));
        lines[mcpId(1000 + i)] = {QString("Doc %1").arg(i), kinds[i % 3], i == 500, i % 7};
        if (i == 500 || i == 501)
            continue;
        expected.append(QString(below ? "  " : "") + QString("- Doc %1 (%2, %3 words)")
                                                         .arg(i)
                                                         .arg(core::documentKindToString(kinds[i % 3]))
                                                         .arg(i % 7));
        words += i % 7;
    }
    const ManuscriptTreeWalk walk = walkManuscriptTree(
        [&children](const core::ContentId& parent) -> const std::vector<core::ContentId>& {
            return children[parent];
        },
        [&lines](const core::ContentId& id) -> const ManuscriptLine* {
            const auto found = lines.find(id);
            return found == lines.end() ? nullptr : &found->second;
        },
        lines.size());
    EXPECT_EQ(manuscriptTreeText(walk, {}),
              QString("# Manuscript (%1 document(s), %2 words)\n\n")
                      .arg(expected.size())
                      .arg(words)
                  + expected.join('\n')
                  + "\n\nNot in the tree: 1 document(s) below a document excluded from AI.");
}

// While a call goes first the builds ahead stand still, but not one the call then waits
// for: the one it takes before its turn and the one under way both finish, and the answers
// are those of a walk.
TEST_F(McpIndexesTest, ABuildACallWaitsForGoesOnWhileTheCallGoesFirst)
{
    const core::Project& project = *harness.workspace->project();
    {
        const McpIndexes::CallFirst first;
        indexes->buildAhead<McpManuscriptIndex, McpTextIndex, McpNameIndex>();
        EXPECT_NE(McpIndexes::find<McpNameIndex>(project), nullptr);
        EXPECT_NE(McpIndexes::find<McpManuscriptIndex>(project), nullptr);
    }
    expectIndexesAgreeWithAWalk();
}

// The indexes the server builds ahead from the project as it opened take in what the calls
// changed before a call first asked for them: texts rewritten, a name given to an entity
// that the texts already hold, an entity renamed, documents added and moved. A reload while
// they are pending drops them, and the walk's answers come back all the same.
TEST_F(McpIndexesTest, IndexesBuiltAheadTakeInTheEditsMadeMeanwhile)
{
    for (const bool reloadFirst : {false, true}) {
        SCOPED_TRACE(reloadFirst ? "reloaded before the first question" : "as opened");
        TearDown();
        SetUp();
        indexes->buildAhead<McpNameIndex, McpManuscriptIndex, McpTextIndex>();
        if (reloadFirst) {
            ASSERT_EQ(harness.workspace->save(), std::nullopt);
            rewriteOnDisk(12, [](QJsonObject& object) { object.insert("body", "Zed and Bo."); });
        }
        call("update_document", {{"title", "Departure"}, {"body", "Zed rode with Mara."}});
        call("create_entity", {{"name", "Zed"}, {"category", "People"}});
        call("update_entity", {{"entity", "Mara"}, {"new_name", "Marra"}});
        call("create_document", {{"title", "Coda"}, {"parent", "Part One"},
                                 {"body", "Marra and the grey, and zed."}});
        call("update_document", {{"title", "Coda"}, {"parent", "Epilogue"}});
        expectIndexesAgreeWithAWalk();
        EXPECT_TRUE(harness.call("get_entity", {{"name", "Zed"}})
                        .text.endsWith("Mentioned in: Departure, Coda."));
    }
}

// The project's data as text, file by file, as a save would write it.
QMap<QString, QString> projectFiles(const core::Project& project)
{
    QMap<QString, QString> files;
    for (const auto& [id, object] : project.objects())
        files.insert("objects/" + id.toString(), objectFileText(*object));
    for (const core::ContentId& id : project.taxonomy().ids())
        files.insert("taxonomy/" + id.toString(),
                     QJsonDocument(categoryToJson(*project.taxonomy().find(id))).toJson());
    files.insert("project.json", QJsonDocument(projectJsonObject(project)).toJson());
    return files;
}

// Another program changes the served folder between two calls; the server takes it in before
// its next call, file by file where it can. Every read then answers as a walk does, the
// project equals a fresh load of the folder, and the agent's last step can still be undone
// unless the change touched what it would undo (or took the whole-reload road).
struct OutsideChange
{
    const char* name;
    std::function<void(const QDir&)> change;
    bool undoKept;
    bool refused = false; // a file a load refuses: nothing is taken in
};

const std::vector<OutsideChange>& outsideChanges()
{
    // Static, as the rows that use them outlive this call.
    static const auto objectFile = [](const QDir& folder, int number) {
        return folder.filePath("objects/" + mcpId(number).toString() + ".json");
    };
    static const auto rewrite = [](const QDir& folder, int number,
                                   const std::function<void(QJsonObject&)>& change) {
        QFile file(objectFile(folder, number));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        change(object);
        // Laid out as another program might: compact, on one line.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    };
    static const auto writeText = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    static const std::vector<OutsideChange> rows = {
        {"one document's title and body",
         [&](const QDir& folder) {
             rewrite(folder, 11, [](QJsonObject& o) {
                 o.insert("title", "Homecoming");
                 o.insert("body", "Veyl and zed and Bo met the grey one.");
             });
         },
         true},
        {"several files: a body and an entity renamed",
         [&](const QDir& folder) {
             rewrite(folder, 12, [](QJsonObject& o) { o.insert("body", "Marra waved."); });
             rewrite(folder, 2, [](QJsonObject& o) { o.insert("name", "Marra"); });
         },
         true},
        {"a document added under a part",
         [&](const QDir& folder) {
             core::Document added(mcpId(16), core::DocumentKind::Prose, "Interlude");
             added.setParentId(mcpId(10));
             added.setSortIndex(3);
             added.setBody("Aldric and Bo, the grey road.");
             writeText(objectFile(folder, 16), QJsonDocument(objectToJson(added)).toJson());
         },
         true},
        {"an entity deleted", [&](const QDir& folder) { QFile::remove(objectFile(folder, 2)); },
         true},
        {"the document the last step edited",
         [&](const QDir& folder) {
             rewrite(folder, 14, [](QJsonObject& o) { o.insert("body", "Rewritten outside."); });
         },
         false},
        {"a file renamed to a name that is not its id",
         [&](const QDir& folder) {
             ASSERT_TRUE(QFile::rename(objectFile(folder, 12),
                                       folder.filePath("objects/departure.json")));
         },
         false},
        {"a malformed file",
         [&](const QDir& folder) { writeText(objectFile(folder, 11), "{ \"id\": "); }, true,
         true},
        {"project.json",
         [&](const QDir& folder) {
             QFile file(folder.filePath("project.json"));
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
             file.close();
             // As the desktop program's save does when the day's words grow.
             object.insert("writingLog",
                           QJsonArray{QJsonObject{{"date", "2026-03-14"}, {"words", 50}}});
             object.insert("audiences", QJsonArray{"Players"});
             writeText(folder.filePath("project.json"), QJsonDocument(object).toJson());
         },
         true},
        {"a category file",
         [&](const QDir& folder) {
             const QString path = folder.filePath("taxonomy/" + mcpId(900).toString() + ".json");
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
             file.close();
             object.insert("name", "Folk");
             writeText(path, QJsonDocument(object).toJson());
         },
         false},
    };
    return rows;
}

class McpOutsideChangeTest : public McpIndexesTest, public testing::WithParamInterface<int>
{
};

TEST_P(McpOutsideChangeTest, IsTakenInAsAFreshLoadWouldWithUndoKeptWhereItCan)
{
    const OutsideChange& row = outsideChanges()[std::size_t(GetParam())];
    {
        // The indexes in use, and one step of the agent's to undo.
        expectIndexesAgreeWithAWalk();
        call("update_document", {{"title", "Epilogue"}, {"body", "The road ends with Mara."}});
        const QMap<QString, QString> before = projectFiles(*harness.workspace->project());
        const core::Document* kept = harness.document(11);

        row.change(QDir(harness.dir.path()));
        if (HasFatalFailure())
            return;
        expectIndexesAgreeWithAWalk();
        if (row.refused) {
            EXPECT_EQ(projectFiles(*harness.workspace->project()), before);
            EXPECT_FALSE(harness.call("create_document", {{"title", "Blocked"}}).ok);
            EXPECT_TRUE(harness.log.unadoptedChangeError.startsWith("Invalid JSON in file: "));
        } else {
            const auto fresh = harness.reopened();
            ASSERT_TRUE(fresh);
            EXPECT_EQ(projectFiles(*harness.workspace->project()),
                      projectFiles(*fresh->project()));
        }
        // Objects the change did not replace keep their instances across file-by-file takes.
        if (row.undoKept && harness.document(11)) {
            EXPECT_EQ(harness.document(11), kept);
        }

        const test::McpCallResult undo = harness.call("undo_last");
        if (row.refused) {
            EXPECT_FALSE(undo.ok);
            return;
        }
        EXPECT_EQ(undo.ok, row.undoKept) << undo.text.toStdString();
        if (row.undoKept) {
            EXPECT_EQ(harness.document(14)->body(),
                      "<!DOCTYPE html><html><body><p>The <b>grey</b> road, and Mara.</p></body>"
                      "</html>");
            const auto fresh = harness.reopened();
            ASSERT_TRUE(fresh);
            EXPECT_EQ(projectFiles(*harness.workspace->project()),
                      projectFiles(*fresh->project()));
        }
        // A load that met a misnamed file writes the whole project at its next save and
        // indexes nothing until then; the save an agent makes next brings the indexes back.
        ASSERT_TRUE(harness.call("save_project").ok);
        expectIndexesAgreeWithAWalk();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, McpOutsideChangeTest,
                         testing::Range(0, int(outsideChanges().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name = outsideChanges()[std::size_t(info.param)].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The names of a large project, read in runs on a few threads and merged, give for every name
// the objects a walk finds, in id order: names shared across runs, an alias that is another
// object's title, letter case and spaces around a name.
TEST(McpNameIndexTest, NamesReadInRunsAreFoundAsAWalkFindsThem)
{
    auto project = std::make_unique<core::Project>();
    for (int i = 0; i < 1200; ++i) {
        const QString title = QString(i % 3 ? "Scene %1" : "  SCENE %1 ").arg(i % 97);
        if (i % 5 == 0) {
            auto entity = std::make_unique<core::Entity>(core::ContentId::generate(),
                                                         core::ContentId(), title);
            entity->setAliases({QString("Scene %1").arg(i % 89 + 97)});
            project->addObject(std::move(entity));
        } else {
            project->addObject(std::make_unique<core::Document>(
                core::ContentId::generate(), core::DocumentKind::Prose, title));
        }
    }
    test::McpToolHarness harness;
    harness.open(std::move(project), registerMcpToolGroups);
    ASSERT_TRUE(harness.workspace);
    McpIndexes indexes(*harness.workspace);
    const core::Project& open = *harness.workspace->project();
    const McpNameIndex* index = McpIndexes::find<McpNameIndex>(open);
    ASSERT_NE(index, nullptr);
    std::map<QString, std::vector<core::ContentId>> walked;
    for (const auto& [id, object] : open.objects()) {
        std::set<QString> names{objectTitle(object.get()).trimmed().toLower()};
        if (object->kind() == core::ObjectKind::Entity)
            for (const QString& alias : static_cast<const core::Entity&>(*object).aliases())
                names.insert(alias.trimmed().toLower());
        for (const QString& name : names)
            walked[name].push_back(id);
    }
    ASSERT_EQ(walked.size(), 186u);
    for (const auto& [name, ids] : walked)
        EXPECT_EQ(index->candidates(name), ids) << name.toStdString();
    EXPECT_TRUE(index->candidates("scene 400").empty());
}

// A signature never rules out a text that a case-insensitive search finds in it, whatever
// the letters: folded ones, letters outside the basic plane, markup, a query across words.
TEST(McpTextIndexTest, RulesOutOnlyTextsThatCannotHoldTheQuery)
{
    const std::vector<QString> bodies = {
        "Straße of the KELVIN \u212A scale",
        "Long \u017Fwords and ſt ligatures",
        "\U0001D49C\U0001D49D mathematical and \U00010400\U00010428 Deseret",
        "<p>The <b>grey</b> road</p>",
        "ΣΊΣΥΦΟΣ and σίσυφος",
        QString(3000, QLatin1Char('a')) + "needle at the end",
        "",
    };
    const std::vector<QString> queries = {
        "STRASSE", "straße", "kelvin", "k scale", "\u017Fwor", "swor", "ST LIG",
        "\U0001D49C\U0001D49D", "\U00010428\U00010428", "\U00010400 Des", "grey</b>",
        "b>grey", "σίσυφος", "ΣΊΣΥΦΟΣ AND", "needle", "aaaa", "zzz", "a", "ro",
    };
    test::McpToolHarness harness;
    auto project = std::make_unique<core::Project>();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        auto document = std::make_unique<core::Document>(mcpId(int(i) + 1),
                                                         core::DocumentKind::Prose, "Text");
        document->setBody(bodies[i]);
        project->addObject(std::move(document));
    }
    harness.open(std::move(project), registerMcpToolGroups);
    const McpIndexes indexes(*harness.workspace);
    const McpTextIndex* index = McpIndexes::find<McpTextIndex>(*harness.workspace->project());
    ASSERT_NE(index, nullptr);
    int ruledOut = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (const QString& query : queries) {
            const bool holds = bodies[i].contains(query, Qt::CaseInsensitive);
            const bool may = index->mayContain(mcpId(int(i) + 1), McpTextIndex::Probe(query));
            EXPECT_TRUE(may || !holds) << i << " " << query.toStdString();
            ruledOut += !may;
        }
    }
    EXPECT_GT(ruledOut, 60) << "the signatures rule out most texts that lack the query";
}

} // namespace
} // namespace ks::app
