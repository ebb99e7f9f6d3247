// Two agents, each with its own real kestrine-mcp, on one project: both read a list, one
// replaces it with an element more, and then the other replaces it from its older read with
// an element of its own. The first one's element must survive (it was acknowledged), or the
// second call must be refused so that its agent reads again; never "Updated" over it. Every
// tool that replaces a whole list, on a project folder and on a single project file.

#include "app/storage/workspace.h"
#include "core/project.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// QStringLiteral builds its UTF-16 data at compile time by prefixing its argument, so
// KS_MCP_BINARY has to expand to a plain string literal; a path worked out at run time would not
// compile here.
const QString binary = QStringLiteral(KS_MCP_BINARY);

// One tool invocation kept as data, so that the tables below can list calls and the test can send
// them later. A default-constructed Call has an empty tool name, and Row relies on that as its
// mark for "no such step": the test checks tool.isEmpty() before it uses aAgain or check.
struct Call
{
    QString tool;
    QJsonObject arguments;
};

// An entry in its object form, for rows where the weight matters; other tables pass bare strings.
// Opal is set up with the default weight of 1, so B's 3 and A's 5 both differ from the start and
// from each other, which makes the two changes collide.
QJsonObject entry(const char* text, int weight = 1)
{
    return {{"text", text}, {"weight", weight}};
}

// The keys are parameters as well as the values, so the same helper serves stat blocks (label and
// value) and lexicons (word and gloss).
QJsonObject pair(const char* first, const char* firstValue, const char* second,
                 const char* secondValue)
{
    return {{first, firstValue}, {second, secondValue}};
}

// What both servers start from, made through the server itself.
const std::vector<Call> setup = {
    {"create_random_table", {{"title", "Loot"}, {"entries", QJsonArray{"Copper", "Silver"}}}},
    {"create_random_table", {{"title", "Gems"}, {"entries", QJsonArray{entry("Opal")}}}},
    {"create_random_table", {{"title", "Coins"}, {"entries", QJsonArray{"Penny"}}}},
    {"create_entity", {{"name", "Mara"}, {"category", "People"}}},
    {"create_entity", {{"name", "Anna"}, {"category", "People"}}},
    {"create_entity", {{"name", "Bran"}, {"category", "People"}}},
    {"update_entity",
     {{"entity", "Mara"},
      {"tags", QJsonArray{"brave"}},
      {"aliases", QJsonArray{"the fox"}},
      {"timed_values",
       QJsonArray{QJsonObject{{"field", "mood"}, {"when", "1250"}, {"value", "calm"}}}}}},
    {"add_field",
     {{"category", "People"},
      {"label", "Temper"},
      {"type", "choice"},
      {"options", QJsonArray{"mild", "hot"}}}},
    {"create_statblock",
     {{"title", "Goblin"},
      {"stats", QJsonArray{pair("label", "AC", "value", "15"),
                           pair("label", "HP", "value", "7")}}}},
    {"create_language",
     {{"name", "Elvish"}, {"lexicon", QJsonArray{pair("word", "mel", "gloss", "love")}}}},
    {"update_calendar",
     {{"months", QJsonArray{QJsonObject{{"name", "Spring"}, {"days", 30}},
                            QJsonObject{{"name", "Autumn"}, {"days", 30}}}}}},
    {"create_chart",
     {{"title", "Sales"},
      {"categories", QJsonArray{"Q1", "Q2"}},
      {"series", QJsonArray{QJsonObject{{"name", "North"}, {"values", QJsonArray{1, 2}}}}}}},
    {"create_document", {{"title", "Chapter"}}},
    {"create_plot_thread", {{"name", "Main"}}},
    {"create_plot_thread", {{"name", "Romance"}}},
    {"create_plot_thread", {{"name", "Mystery"}}},
    {"create_timeline_event",
     {{"title", "Battle"}, {"when", "1250"}, {"participants", QJsonArray{"Mara"}}}},
};

// One scenario, run in the order aFirst, bFirst, bReplaces, aReplaces, aAgain. The rows are filled
// in by position, so a new field in the middle shifts every row of the table; one with a default
// can go at the end, as absent does.
struct Row
{
    const char* name;
    // This fixes the older state that A works from. Audiences and plot threads have no reading
    // tool in their rows, so there A's own write takes that role. The Coins row reads Loot on
    // purpose, leaving A with a read that does not cover the list it then replaces.
    Call aFirst; // what A reads (or writes) of the list first
    // Empty where B goes straight to its replacement. In those two rows B's list already repeats
    // what A wrote ("players", "Main") and adds one element to it.
    std::optional<Call> bFirst;
    // Has to succeed in each row, refused ones included, since it is the acknowledged change that
    // A must not overwrite.
    Call bReplaces;
    // Written as if from A's first call, so it leaves out B's element: for Loot, A sends Copper,
    // Silver, Ruby while Gold is already stored.
    Call aReplaces;
    // A's replacement is refused (the two changed the same element, or A never read a list
    // another changed); else it is merged, its reply naming what B added.
    bool aRefused;
    // Looked for in A's reply only when the call is merged, so refused rows leave it empty. A
    // merged row needs real text here, because every string contains the empty one and the check
    // would pass on anything. It may be wording from the reply and not the element itself, as with
    // "mood from".
    QString bAdded;
    // A replaces the list once more from what it sent, without reading: what B added, which
    // A's last reply only named, stays all the same (no tool named: nothing more).
    Call aAgain;
    // Read by a third server once both have ended: every text must be there, none of the
    // absent ones. No tool reads some lists: then (no tool named) A's reply, which names the
    // list stored, is checked instead.
    Call check;
    // Matched as substrings, so one text can pin a whole list and its order: "Tags: bold, brave,
    // sly, tall" fails if a tag is missing or if another stands between them.
    QStringList present;
    // Examined only in the third server's loop, so it has no effect in a row whose check names no
    // tool.
    QStringList absent = {};
};

// Builds the months array in the order given. Spring and Autumn must be passed with the same 30
// days as in the setup, so that the added month is the only difference between the two agents'
// lists.
QJsonArray months(std::initializer_list<std::pair<const char*, int>> list)
{
    QJsonArray json;
    for (const auto& [name, days] : list)
        json.append(QJsonObject{{"name", name}, {"days", days}});
    return json;
}

// Derives each series' values from its position: {"North", "South"} gives North 1, 2 and South 2,
// 3. North has to come first to match the values it was set up with; in second place it would
// become 2, 3 and count as a change of its own. South and East are both second in their lists, so
// both are expected as 2, 3.
QJsonArray series(std::initializer_list<const char*> names)
{
    QJsonArray json;
    int value = 1;
    // The increment is joined to the append by a comma so that both belong to the unbraced loop
    // body. As a statement of its own it would run once, after the loop, and each series would get
    // 1, 2.
    for (const char* name : names)
        json.append(QJsonObject{{"name", name}, {"values", QJsonArray{value, value + 1}}}), ++value;
    return json;
}

// The field is fixed to the "mood" used in the setup, so timed("1250", "calm") repeats the
// starting value exactly and only the second value in each agent's list is new.
QJsonObject timed(const char* when, const char* value)
{
    return {{"field", "mood"}, {"when", when}, {"value", value}};
}

// All rows run on one project and through the same two servers, so what a row stores is still
// there for the later ones. For Loot, B stores Gold, A then sends Ruby without Gold and once more
// with Pearl, still without Gold, and all five entries must remain. The Coins row depends on A not
// having touched that table before, so no earlier row may make A read or write it. In the Gems row
// the heading's d3 shows that B's weight of 3 was kept and A's 5 was not stored.
const std::vector<Row> rows = {
    {"random table entries",
     {"get_random_table", {{"table", "Loot"}}},
     Call{"get_random_table", {{"table", "Loot"}}},
     {"update_random_table", {{"table", "Loot"}, {"entries", QJsonArray{"Copper", "Silver", "Gold"}}}},
     {"update_random_table", {{"table", "Loot"}, {"entries", QJsonArray{"Copper", "Silver", "Ruby"}}}},
     false, "Gold",
     {"update_random_table",
      {{"table", "Loot"}, {"entries", QJsonArray{"Copper", "Silver", "Ruby", "Pearl"}}}},
     {"get_random_table", {{"table", "Loot"}}},
     {"Copper", "Silver", "Gold", "Ruby", "Pearl"}},
    {"entity tags through update_entity",
     {"get_entity", {{"name", "Mara"}}},
     Call{"get_entity", {{"name", "Mara"}}},
     {"update_entity", {{"entity", "Mara"}, {"tags", QJsonArray{"brave", "tall"}}}},
     {"update_entity", {{"entity", "Mara"}, {"tags", QJsonArray{"brave", "sly"}}}},
     false, "tall",
     {"update_entity", {{"entity", "Mara"}, {"tags", QJsonArray{"brave", "sly", "bold"}}}},
     {"get_entity", {{"name", "Mara"}}},
     {"Tags: bold, brave, sly, tall"}},
    {"entity aliases",
     {"get_entity", {{"name", "Mara"}}},
     Call{"get_entity", {{"name", "Mara"}}},
     {"update_entity", {{"entity", "Mara"}, {"aliases", QJsonArray{"the fox", "Red"}}}},
     {"update_entity", {{"entity", "Mara"}, {"aliases", QJsonArray{"the fox", "Vixen"}}}},
     false, "Red",
     {},
     {"get_entity", {{"name", "Mara"}}},
     {"Aliases: Red, Vixen, the fox"}},
    {"entity state over time",
     {"get_entity", {{"name", "Mara"}}},
     Call{"get_entity", {{"name", "Mara"}}},
     {"update_entity",
      {{"entity", "Mara"}, {"timed_values", QJsonArray{timed("1250", "calm"), timed("1260", "grim")}}}},
     {"update_entity",
      {{"entity", "Mara"}, {"timed_values", QJsonArray{timed("1250", "calm"), timed("1255", "glad")}}}},
     false, "mood from",
     {},
     {"get_entity", {{"name", "Mara"}}},
     {"\"calm\"", "\"grim\"", "\"glad\""}},
    {"stat block stats",
     {"get_statblock", {{"title", "Goblin"}}},
     Call{"get_statblock", {{"title", "Goblin"}}},
     {"update_statblock",
      {{"title", "Goblin"},
       {"stats", QJsonArray{pair("label", "AC", "value", "15"), pair("label", "HP", "value", "7"),
                            pair("label", "Speed", "value", "30")}}}},
     {"update_statblock",
      {{"title", "Goblin"},
       {"stats", QJsonArray{pair("label", "AC", "value", "15"), pair("label", "HP", "value", "7"),
                            pair("label", "STR", "value", "8")}}}},
     false, "Speed",
     {},
     {"get_statblock", {{"title", "Goblin"}}},
     {"- AC: 15", "- HP: 7", "- Speed: 30", "- STR: 8"}},
    {"language lexicon",
     {"get_language", {{"name", "Elvish"}}},
     Call{"get_language", {{"name", "Elvish"}}},
     {"update_language",
      {{"language", "Elvish"},
       {"lexicon", QJsonArray{pair("word", "mel", "gloss", "love"),
                              pair("word", "aur", "gloss", "gold")}}}},
     {"update_language",
      {{"language", "Elvish"},
       {"lexicon", QJsonArray{pair("word", "mel", "gloss", "love"),
                              pair("word", "lin", "gloss", "song")}}}},
     false, "aur",
     {},
     {"get_language", {{"name", "Elvish"}}},
     {"mel = love", "aur = gold", "lin = song"}},
    {"calendar months",
     {"get_calendar", {}},
     Call{"get_calendar", {}},
     {"update_calendar", {{"months", months({{"Spring", 30}, {"Autumn", 30}, {"Thaw", 20}})}}},
     {"update_calendar", {{"months", months({{"Spring", 30}, {"Autumn", 30}, {"Frost", 10}})}}},
     false, "Thaw",
     {},
     {"get_calendar", {}},
     {"Spring -- 30 days", "Autumn -- 30 days", "Thaw -- 20 days", "Frost -- 10 days"}},
    {"chart series",
     {"get_chart", {{"chart", "Sales"}}},
     Call{"get_chart", {{"chart", "Sales"}}},
     {"update_chart", {{"chart", "Sales"}, {"series", series({"North", "South"})}}},
     {"update_chart", {{"chart", "Sales"}, {"series", series({"North", "East"})}}},
     false, "South",
     {},
     {"get_chart", {{"chart", "Sales"}}},
     {"- North: 1, 2", "- South: 2, 3", "- East: 2, 3"}},
    {"an object's audiences, which only the reply to setting them shows",
     {"set_visibility", {{"name", "Chapter"}, {"audiences", QJsonArray{"players"}}}},
     std::nullopt,
     {"set_visibility", {{"name", "Chapter"}, {"audiences", QJsonArray{"players", "gm"}}}},
     {"set_visibility", {{"name", "Chapter"}, {"audiences", QJsonArray{"players", "editors"}}}},
     false, "gm",
     {},
     {},
     {"'Chapter' is now visible only to: editors, gm, players."}},
    {"a scene's plot threads, which only the reply to setting them shows",
     {"set_document_threads", {{"document", "Chapter"}, {"threads", QJsonArray{"Main"}}}},
     std::nullopt,
     {"set_document_threads", {{"document", "Chapter"}, {"threads", QJsonArray{"Main", "Romance"}}}},
     {"set_document_threads", {{"document", "Chapter"}, {"threads", QJsonArray{"Main", "Mystery"}}}},
     false, "Romance",
     {},
     {"list_plot_threads", {}},
     {"**Main** -- 1 tagged scene(s)", "**Romance** -- 1 tagged scene(s)",
      "**Mystery** -- 1 tagged scene(s)"}},
    {"timeline event participants",
     {"get_timeline", {}},
     Call{"get_timeline", {}},
     {"update_timeline_event", {{"event", "Battle"}, {"participants", QJsonArray{"Mara", "Anna"}}}},
     {"update_timeline_event", {{"event", "Battle"}, {"participants", QJsonArray{"Mara", "Bran"}}}},
     false, "Anna",
     {},
     {"get_timeline", {}},
     {"**Battle** (with Mara", "Bran", "Anna"}},
    {"a choice field's options",
     {"get_category", {{"category", "People"}}},
     Call{"get_category", {{"category", "People"}}},
     {"add_field",
      {{"category", "People"}, {"label", "Temper"}, {"type", "choice"},
       {"options", QJsonArray{"mild", "hot", "cold"}}}},
     {"add_field",
      {{"category", "People"}, {"label", "Temper"}, {"type", "choice"},
       {"options", QJsonArray{"mild", "hot", "wry"}}}},
     false, "cold",
     {},
     {"get_category", {{"category", "People"}}},
     {"options: mild, hot, ", "wry", "cold"}},
    {"both change the same entry: refused, the other's change kept",
     {"get_random_table", {{"table", "Gems"}}},
     Call{"get_random_table", {{"table", "Gems"}}},
     {"update_random_table", {{"table", "Gems"}, {"entries", QJsonArray{entry("Opal", 3)}}}},
     {"update_random_table", {{"table", "Gems"}, {"entries", QJsonArray{entry("Opal", 5)}}}},
     true, {},
     {},
     {"get_random_table", {{"table", "Gems"}}},
     {"## Gems  (d3)"}},
    {"a list another changed before this session read it: refused until read",
     {"get_random_table", {{"table", "Loot"}}},
     Call{"get_random_table", {{"table", "Coins"}}},
     {"update_random_table", {{"table", "Coins"}, {"entries", QJsonArray{"Penny", "Mark"}}}},
     {"update_random_table", {{"table", "Coins"}, {"entries", QJsonArray{"Penny", "Crown"}}}},
     true, {},
     {},
     {"get_random_table", {{"table", "Coins"}}},
     {"Penny", "Mark"},
     {"Crown"}},
};

// Returns the reply text for failed calls too, since the refusal's wording is checked as well as
// the flag.
QString call(test::McpServerProcess& server, const Call& c, bool& failed)
{
    return server.callTool(c.tool, c.arguments, &failed);
}

// The parameter chooses how the project is stored: false for a folder, true for a single file.
class ListReplacementTest : public testing::TestWithParam<bool>
{
};

// The phases are separated by scopes: seed an empty project, fill it through one server, let two
// servers compete, then read with a fresh one. Each scope ends the workspace or processes of its
// phase before the next begins. Inside the rows, ASSERT guards the steps a scenario rests on,
// while EXPECT covers the outcome, so that one wrong merge still lets the other rows run.
TEST_P(ListReplacementTest, AnElementAnotherAgentAddedSinceTheReadIsKeptOrTheCallRefused)
{
    const bool projectFile = GetParam();
    // Declared before every server, and so destroyed after them, because they all work inside this
    // directory.
    test::TempDir dir;
    QString project = dir.filePath(u"Shared"_s);
    {
        Workspace seed(std::make_unique<core::Project>());
        if (projectFile) {
            // The suffix is added to the variable itself, because the servers are later started
            // with this same path.
            project += u".kestrine"_s;
            ASSERT_EQ(seed.saveAsWithLayout(project, {dir.filePath(u"seed"_s),
                                                      dir.filePath(u"seed-backups"_s), u"s"_s}),
                      std::nullopt);
        } else {
            ASSERT_EQ(seed.saveAsFolder(project), std::nullopt);
        }
    }
    {
        test::McpServerProcess maker(binary, dir.path(), project);
        ASSERT_TRUE(maker.started());
        for (const Call& c : setup) {
            // Starts as true so that a call that left the flag alone would count as a failure.
            bool failed = true;
            const QString reply = call(maker, c, failed);
            // Ends the test at the first setup step that fails, since later steps build on earlier
            // ones: Mara must exist before she is updated or takes part in the battle.
            ASSERT_FALSE(failed) << c.tool.toStdString() << ": " << reply.toStdString();
        }
    }

    {
        // Both servers stay alive through all rows, so that A still holds its older read when B's
        // change arrives from another process.
        test::McpServerProcess a(binary, dir.path(), project);
        test::McpServerProcess b(binary, dir.path(), project);
        ASSERT_TRUE(a.started() && b.started());
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            bool failed = true;
            QString reply = call(a, row.aFirst, failed);
            ASSERT_FALSE(failed) << reply.toStdString();
            if (row.bFirst) {
                reply = call(b, *row.bFirst, failed);
                ASSERT_FALSE(failed) << reply.toStdString();
            }
            // Must come after A's first call and before A's replacement; that order is what makes
            // A's list out of date.
            reply = call(b, row.bReplaces, failed);
            ASSERT_FALSE(failed) << reply.toStdString();
            reply = call(a, row.aReplaces, failed);
            if (row.aRefused) {
                EXPECT_TRUE(failed) << reply.toStdString();
                // The flag alone would also accept an unrelated error, such as a bad argument, so
                // the opening words must show that the refusal came from the other agent's change.
                EXPECT_TRUE(reply.startsWith(u"The change was not saved: another program changed "
                                             u"the same part of the project"_s))
                    << reply.toStdString();
                EXPECT_TRUE(reply.contains(u"read it again"_s)) << reply.toStdString();
            } else {
                EXPECT_FALSE(failed) << reply.toStdString();
                EXPECT_TRUE(reply.contains(row.bAdded)) << "the reply names what was kept: "
                                                        << reply.toStdString();
            }
            // Sent with no read in between. The reply is overwritten here, so in a row with this
            // step the check below would see the second reply.
            if (!row.aAgain.tool.isEmpty()) {
                reply = call(a, row.aAgain, failed);
                EXPECT_FALSE(failed) << reply.toStdString();
            }
            // Has to happen now, while A's reply is at hand; the loop after this scope skips these
            // rows.
            if (row.check.tool.isEmpty())
                for (const QString& expected : row.present)
                    EXPECT_TRUE(reply.contains(expected)) << reply.toStdString();
        }
    }

    // Started after A and B have ended, so what it reports comes from the stored project and not
    // from what either session held in memory.
    test::McpServerProcess reader(binary, dir.path(), project);
    ASSERT_TRUE(reader.started());
    // Checking only after all rows have run also shows that later writes left earlier lists alone:
    // Mara's merged tags must outlast the later updates of her aliases and timed values.
    for (const Row& row : rows) {
        if (row.check.tool.isEmpty())
            continue;
        SCOPED_TRACE(row.name);
        bool failed = true;
        const QString text = call(reader, row.check, failed);
        ASSERT_FALSE(failed) << text.toStdString();
        for (const QString& expected : row.present)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " missing from\n"
                                                 << text.toStdString();
        // For Coins this shows that the refused call stored nothing: B's Mark is present and A's
        // Crown is not.
        for (const QString& unexpected : row.absent)
            EXPECT_FALSE(text.contains(unexpected)) << unexpected.toStdString() << " in\n"
                                                    << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(OnAFolderAndAProjectFile, ListReplacementTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Replaces the default numeric suffix, so that a failure names the
                             // kind of storage. GoogleTest accepts only letters, digits and
                             // underscores here, and the names must differ from each other.
                             return info.param ? std::string("project_file")
                                               : std::string("folder");
                         });

} // namespace
} // namespace ks::app
