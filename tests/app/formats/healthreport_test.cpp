/*
 * Builds small projects in memory and checks the Markdown health report made from them, once as a
 * whole against golden files and otherwise one table at a time against literal rows. One helper
 * fills a project with numbered documents, another makes texts with a known word count, and a
 * third cuts a single table out of the report by its heading. A changed heading, column, row order
 * or rounding therefore shows up here. The last two tests leave the report aside and check the
 * style category labels and the joined text of all documents.
 */
#include "app/formats/healthreport.h"

#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/timeline.h"
#include "exportchecks.h"
#include "support/ids.h"

#include <gtest/gtest.h>

#include <memory>

namespace ks::app {
namespace {

using core::ContentId;

using ks::test::idNumber;

// The project takes over the document, so the returned pointer owns nothing; it lets a caller set
// further properties after the document was added.
core::Document* addDocument(core::Project& project, int n, const QString& body,
                            const QString& pointOfView = {},
                            core::DocumentKind kind = core::DocumentKind::Prose)
{
    // The number gives both the id and the title (1 gives "D1"), so callers use a different one
    // for each object of a project.
    auto document =
        std::make_unique<core::Document>(idNumber(n), kind, QStringLiteral("D%1").arg(n));
    document->setBody(body);
    document->setPointOfView(pointOfView);
    return static_cast<core::Document*>(project.addObject(std::move(document)));
}

// A count of 0 gives an empty string, which the dialogue test uses to get a pair of quotes with
// nothing inside.
QString repeated(const QString& word, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << word;
    return words.join(u' ');
}

// The table lines of one report section, from its heading to the next blank line.
QStringList sectionLines(const QString& report, const QString& heading)
{
    const QStringList lines = report.split(u'\n');
    // Whole lines are compared, so the heading must be passed with its "## " marks. A missing
    // heading gives an empty list, which then fails the caller's comparison.
    const qsizetype start = lines.indexOf(heading);
    if (start < 0)
        return {};
    QStringList result;
    // Skips the heading and the line after it: with the heading at index 4 the table starts at
    // index 6.
    for (qsizetype i = start + 2; i < lines.size() && !lines[i].isEmpty(); ++i)
        result << lines[i];
    return result;
}

TEST(HealthReportTest, MatchesGoldenFiles)
{
    test::expectMatchesGolden(manuscriptHealthReport(core::Project()), "health-empty.md");

    core::Project project;
    addDocument(project, 1,
                "\"Run,\" said Ann. The door was opened by the wind. She really ran quickly.",
                "Ann");
    addDocument(project, 2, "Bo waited in the rain. It was very cold.", "Bo|Cy");
    addDocument(project, 3, "Notes on the harbor.", "", core::DocumentKind::Note);
    addDocument(project, 4, "");
    auto entity = std::make_unique<core::Entity>(idNumber(10), ContentId(), "Mara");
    entity->setValue("age", "40");
    project.addObject(std::move(entity));
    project.addObject(std::make_unique<core::Entity>(idNumber(11), ContentId(), "Empty"));
    project.addObject(std::make_unique<core::Timeline>(idNumber(12), "History"));
    test::expectMatchesGolden(manuscriptHealthReport(project), "health-sample.md");
}

TEST(HealthReportTest, DialogueShares)
{
    struct Case
    {
        int dialogue;
        int narration;
        QStringList expected;
    };
    // Shares are rounded to the nearest whole percent: 1 of 3 words is 33.3 and gives 33%, 2 of 3
    // is 66.7 and gives 67%.
    const std::vector<Case> cases = {
        {30, 70, {"| Dialogue | 30 | 30% |", "| Narration | 70 | 70% |"}},
        {1, 2, {"| Dialogue | 1 | 33% |", "| Narration | 2 | 67% |"}},
        {1, 1, {"| Dialogue | 1 | 50% |", "| Narration | 1 | 50% |"}},
        {0, 3, {"| Dialogue | 0 | 0% |", "| Narration | 3 | 100% |"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogue);
        core::Project project;
        // Words between the quotes count as dialogue and the rest as narration; the case {1, 2}
        // gives the body "talk" tell tell, with the quotes around the first word.
        addDocument(project, 1,
                    "\"" + repeated("talk", c.dialogue) + "\" " + repeated("tell", c.narration));
        const QStringList lines =
            sectionLines(manuscriptHealthReport(project), "## Dialogue and narration");
        // The first two lines are the column titles and the separator row.
        EXPECT_EQ(lines.mid(2), c.expected);
    }
}

TEST(HealthReportTest, PointOfViewRows)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<QString, int>> scenes; // point of view, words
        QStringList expected;
    };
    // In the second case the two "Line\r\nbreak" scenes merge into one row with 2 words and 2
    // scenes, and each of the two line break characters becomes a space. Of 6 words in all, 3, 2
    // and 1 give 50%, 33% and 17%. Three equal shares of 33% add up to 99.
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"bars escaped, line breaks flattened, empty named",
         {{"Ann|Bo", 3}, {"Line\r\nbreak", 1}, {"", 1}, {"Line\r\nbreak", 1}},
         {"| Ann\\|Bo | 3 | 1 | 50% |", "| Line  break | 2 | 2 | 33% |",
          "| (unassigned) | 1 | 1 | 17% |"}},
        {"equal shares need not add up to 100",
         {{"A", 1}, {"B", 1}, {"C", 1}},
         {"| A | 1 | 1 | 33% |", "| B | 1 | 1 | 33% |", "| C | 1 | 1 | 33% |"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        int n = 0;
        for (const auto& [pointOfView, words] : c.scenes)
            addDocument(project, ++n, repeated("word", words), pointOfView);
        const QStringList lines =
            sectionLines(manuscriptHealthReport(project), "## Point-of-view balance");
        // The two header lines are expected even for a project without scenes; stopping here keeps
        // a missing section from being reported as wrong rows.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.mid(0, 2), QStringList({"| Point of view | Words | Scenes | Share |",
                                                "| --- | --- | --- | --- |"}));
        EXPECT_EQ(lines.mid(2), c.expected);
    }
}

TEST(HealthReportTest, StyleIssuesByCount)
{
    core::Project project;
    // Five passive constructions, five crutch words and nine adverbs, on separate lines so
    // no word repeats on one line.
    QStringList lines;
    for (int i = 0; i < 5; ++i)
        lines << "The gate was opened." << "It was very dark.";
    for (int i = 0; i < 9; ++i)
        lines << "He left quickly.";
    addDocument(project, 1, lines.join(u'\n'));
    // The highest count comes first. Passive voice and crutch words tie at 5 and stand in the
    // order of their category values, 1 and 2. Categories without issues get no row, and the total
    // is 9 + 5 + 5 = 19.
    EXPECT_EQ(sectionLines(manuscriptHealthReport(project), "## Writing style"),
              QStringList({"| Category | Issues |", "| --- | --- |", "| Weak adverbs | 9 |",
                           "| Passive voice | 5 |", "| Crutch words | 5 |",
                           "| **Total** | 19 |"}));
}

TEST(HealthReportTest, StyleCategoryLabels)
{
    // The categories are given as numbers and cast, so reordering the enumerators fails here. Both
    // 7 and -1 must give "Other".
    const std::vector<std::pair<int, QString>> labels = {
        {0, "Hard-to-read sentences"}, {1, "Passive voice"}, {2, "Crutch words"},
        {3, "Repeated words"},         {4, "Wordy phrases"}, {5, "Weak adverbs"},
        {6, QStringLiteral("Clich\u00e9s")}, {7, "Other"}, {-1, "Other"},
    };
    for (const auto& [value, label] : labels)
        EXPECT_EQ(styleCategoryLabel(static_cast<StyleCategory>(value)), label) << value;
}

TEST(HealthReportTest, AllDocumentText)
{
    core::Project project;
    addDocument(project, 1, "");
    addDocument(project, 2, "First");
    project.addObject(std::make_unique<core::Entity>(idNumber(3), ContentId(), "Not a document"));
    addDocument(project, 4, "");
    addDocument(project, 5, "Note", "", core::DocumentKind::Note)->setVisibleTo({"GM"});
    // A blank line is put before a document only once there is text: the empty first document
    // leaves no trace, while the empty one after "First" adds its own separator, which makes four
    // line breaks before "Note". The entity adds nothing, and the note counts although its
    // visibility is limited.
    EXPECT_EQ(allDocumentText(project), "First\n\n\n\nNote");
    EXPECT_EQ(allDocumentText(core::Project()), "");
}

} // namespace
} // namespace ks::app
