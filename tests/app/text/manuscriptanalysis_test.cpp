/*
 * Builds small projects in memory and checks the reports drawn from their documents: reading order
 * with word counts, the tension curve, plot thread coverage and the balance of points of view. The
 * tests create documents through addDoc, then compare whole result lists, so order matters. The
 * reports differ in what they take in: a document whose parent is missing is absent from the
 * reading order and the tension curve, yet counts for plot threads and points of view.
 */
#include "app/text/manuscriptanalysis.h"

#include "core/document.h"

#include "projectbuilder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ks::app {

// Placed outside the unnamed namespace so that GoogleTest can find it through the type of its
// argument. It shortens the id to its last three characters to keep failure messages readable.
void PrintTo(const SceneMetric& m, std::ostream* os)
{
    *os << "{" << m.id.toString().right(3).toStdString() << ", " << m.title.toStdString()
        << ", " << m.value << "}";
}

void PrintTo(const PointOfViewShare& s, std::ostream* os)
{
    *os << "{\"" << s.pointOfView.toStdString() << "\", " << s.words << ", " << s.scenes << "}";
}

namespace {

using namespace Qt::StringLiterals;

using test::nid;

// A parent of 0 means top level, so real documents are numbered from 1. The returned reference is
// to the document in the project, which lets a caller set a tension level or threads in the same
// statement.
core::Document& addDoc(core::Project& project, int number, const QString& title, int parent,
                       int sortIndex, const QString& body,
                       core::DocumentKind kind = core::DocumentKind::Prose)
{
    core::Document& document = test::add<core::Document>(project, nid(number), kind, title);
    if (parent)
        document.setParentId(nid(parent));
    document.setSortIndex(sortIndex);
    document.setBody(body);
    return document;
}

// Leaves a space after the last word as well, which must not add to the count: wordRun(3) is three
// words.
QString wordRun(int count)
{
    return QStringLiteral("w ").repeated(count);
}

// Top level: "A" (5) and "A" (2) at index 0, "B" (3) at 1; under 5: a note (6) and an HTML
// scene (7); 8 hangs under a missing parent.
void buildTree(core::Project& project)
{
    // Added before 2 with the same title and sort index, yet expected after it, so the order of
    // adding does not settle a tie.
    addDoc(project, 5, "A", 0, 0, "one two").setTensionLevel(3);
    addDoc(project, 2, "A", 0, 0, "");
    addDoc(project, 3, "B", 0, 1, "");
    addDoc(project, 6, "A1", 5, 0, "three", core::DocumentKind::Note);
    // The two paragraphs touch in the markup, but the expected count is 3: five and six must not
    // run together into one word.
    addDoc(project, 7, "A2", 5, 1, "<!DOCTYPE html><p>four five</p><p>six</p>")
        .setTensionLevel(10);
    addDoc(project, 8, "Orphan", 99, 0, "w w").setTensionLevel(5);
    test::addEntity(project, 1, "Not a document");
}

TEST(ManuscriptAnalysisTest, ReadingOrderWithWordCounts)
{
    core::Project project;
    buildTree(project);
    // Children follow their parent before the next sibling: 6 and 7 come after 5 and ahead of 3.
    // Notes and empty documents are listed too, the latter with 0 words.
    EXPECT_EQ(manuscriptScenes(project),
              (std::vector<SceneMetric>{{nid(2), "A", 0},
                                        {nid(5), "A", 2},
                                        {nid(6), "A1", 1},
                                        {nid(7), "A2", 3},
                                        {nid(3), "B", 0}}));
    EXPECT_TRUE(manuscriptScenes(core::Project()).empty());
}

TEST(ManuscriptAnalysisTest, TensionCurveSkipsUnsetLevels)
{
    core::Project project;
    buildTree(project);
    // Here the value is the tension level and no longer a word count. The orphan has level 5 and
    // still does not appear.
    EXPECT_EQ(tensionCurve(project),
              (std::vector<SceneMetric>{{nid(5), "A", 3}, {nid(7), "A2", 10}}));
}

TEST(ManuscriptAnalysisTest, PlotThreadScenesAndUntaggedScenes)
{
    core::Project project;
    // The bodies probe what counts as blank. Spaces, tabs and wide Unicode spaces do, but empty
    // paragraph tags do not, so that document is reported as untagged. An untagged note is passed
    // over even when it has text.
    addDoc(project, 1, "empty prose", 0, 0, "");
    addDoc(project, 2, "blank prose", 0, 0, " \n\t");
    addDoc(project, 3, "note with text", 0, 0, "text", core::DocumentKind::Note);
    addDoc(project, 4, "markup only", 0, 0, "<p></p>");
    addDoc(project, 5, "screenplay", 0, 0, "INT. ROOM", core::DocumentKind::Screenplay);
    addDoc(project, 6, "tagged", 0, 0, "text").setPlotThreadIds({"main"});
    // No document 9 exists, and the note has no text, yet a search for main must find it; main
    // being second in its list makes no difference.
    addDoc(project, 7, "tagged note", 9, 0, "", core::DocumentKind::Note)
        .setPlotThreadIds({"side", "main"});
    // Thread ids match by case, so this is no result for main, but having some thread keeps it out
    // of the untagged list.
    addDoc(project, 8, "other case", 0, 0, "text").setPlotThreadIds({"Main"});
    addDoc(project, 10, "blank beyond ASCII", 0, 0, u" \u00A0\u3000\u2029 "_s);
    addDoc(project, 11, "text after wide spaces", 0, 0, u"\u00A0\u3000x"_s);

    std::vector<QString> untagged;
    for (const core::Document* document : plotThreadCoverage(project))
        untagged.push_back(document->title());
    EXPECT_EQ(untagged,
              (std::vector<QString>{"markup only", "screenplay", "text after wide spaces"}));

    std::vector<QString> main;
    for (const core::Document* document : documentsWithPlotThread(project, "main"))
        main.push_back(document->title());
    EXPECT_EQ(main, (std::vector<QString>{"tagged", "tagged note"}));
    EXPECT_TRUE(documentsWithPlotThread(project, "none").empty());
}

TEST(ManuscriptAnalysisTest, PointOfViewBalance)
{
    struct Doc
    {
        QString pointOfView;
        QString body;
        int parent = 0;
    };
    struct Case
    {
        const char* name;
        std::vector<Doc> documents;
        std::vector<PointOfViewShare> expected;
    };
    // Groups come with the most words first, and equal totals fall back to the text, so Ivo
    // precedes Mara at 800 each. Mara's third document is empty and does not raise the scene count
    // above 2. Anna's 2 and 4 words add up to 6 although one document has a missing parent, and
    // the title in an HTML head adds no words.
    const std::vector<Case> cases = {
        {"equal totals by text",
         {{"Mara", wordRun(500)}, {"Mara", wordRun(300)}, {"Ivo", wordRun(800)}, {"Mara", ""}},
         {{"Ivo", 800, 1}, {"Mara", 800, 2}}},
        {"exact texts; no point of view is a group; orphans count",
         {{"Anna", wordRun(2)}, {"anna", wordRun(3)}, {"", wordRun(1)}, {"Anna", wordRun(4), 99}},
         {{"Anna", 6, 2}, {"anna", 3, 1}, {"", 1, 1}}},
        {"plain text of HTML bodies",
         {{"Ivo", "<!DOCTYPE html><head><title>x y z</title></head><p>a b</p>"}},
         {{"Ivo", 2, 1}}},
        {"no documents", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        int number = 1;
        for (const Doc& d : c.documents)
            addDoc(project, number++, "D", d.parent, 0, d.body).setPointOfView(d.pointOfView);
        EXPECT_EQ(pointOfViewBalance(project), c.expected);
    }
}

} // namespace
} // namespace ks::app
