/*
 * Checks the built-in beat sheet templates and how a project's beat sheet fills them with scenes.
 * The first two tests pin the list and its lookup by id; the fixture tests then use that lookup to
 * ask which beats are unfilled. A sheet names one template and assigns document ids to beat names,
 * and both documentForBeat and unfilledBeats work from it.
 */
#include "app/world/beattemplates.h"

#include "core/document.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/task.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

TEST(BeatTemplatesTest, BuiltInTemplatesInOrder)
{
    struct Expected
    {
        QString id;
        QString name;
        std::size_t beats;
        QString firstBeat;
        double firstTarget;
        QString lastBeat;
    };
    const std::vector<Expected> expected = {
        {"three-act", "Three-Act Structure", 7, "Setup", 0, "Resolution"},
        {"heros-journey", "The Hero's Journey", 12, "Ordinary World", 0, "Return with the Elixir"},
        {"save-the-cat", "Save the Cat!", 15, "Opening Image", 1, "Final Image"},
        {"snowflake", "The Snowflake Method", 10, "One-Sentence Summary", 0, "First Draft"},
    };
    const std::vector<BeatSheetTemplate> templates = builtInBeatTemplates();
    // Fatal, because the loop below indexes templates up to the expected size.
    ASSERT_EQ(templates.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const BeatSheetTemplate& t = templates[i];
        SCOPED_TRACE(t.id.toStdString());
        EXPECT_EQ(t.id, expected[i].id);
        EXPECT_EQ(t.name, expected[i].name);
        EXPECT_FALSE(t.description.isEmpty());
        ASSERT_EQ(t.beats.size(), expected[i].beats);
        EXPECT_EQ(t.beats.front().name, expected[i].firstBeat);
        EXPECT_EQ(t.beats.front().targetPercent, expected[i].firstTarget);
        EXPECT_EQ(t.beats.back().name, expected[i].lastBeat);
        EXPECT_EQ(t.beats.back().targetPercent, 100);
        // Targets rise strictly and the last is 100, so no two beats share a position.
        for (std::size_t b = 1; b < t.beats.size(); ++b)
            EXPECT_LT(t.beats[b - 1].targetPercent, t.beats[b].targetPercent);
    }
    EXPECT_EQ(templates[0].description,
              "The classic setup / confrontation / resolution shape.");
}

TEST(BeatTemplatesTest, FindsByExactIdAndKeepsOneList)
{
    EXPECT_EQ(findBuiltInBeatTemplate("Three-Act"), nullptr);
    EXPECT_EQ(findBuiltInBeatTemplate(""), nullptr);
    EXPECT_EQ(findBuiltInBeatTemplate(" snowflake"), nullptr);
    const BeatSheetTemplate* snowflake = findBuiltInBeatTemplate("snowflake");
    ASSERT_NE(snowflake, nullptr);
    EXPECT_EQ(snowflake->beats.back().name, "First Draft");
    // The same address on a second call shows that the list is not rebuilt for each lookup.
    EXPECT_EQ(findBuiltInBeatTemplate("snowflake"), snowflake);

    // A copy from the list is separate from what the lookup returns.
    std::vector<BeatSheetTemplate> copy = builtInBeatTemplates();
    // Index 3 is the snowflake template, by the order checked in the first test.
    copy[3].beats.clear();
    EXPECT_EQ(findBuiltInBeatTemplate("snowflake")->beats.size(), 10u);
}

class BeatAssignmentTest : public ::testing::Test
{
protected:
    // Returns the id rather than a pointer, because the project takes over the document and
    // assignments refer to it by id.
    core::ContentId addScene(const QString& title)
    {
        const core::ContentId id = core::ContentId::generate();
        project.addObject(std::make_unique<core::Document>(id, core::DocumentKind::Prose, title));
        return id;
    }

    // The id must be a built-in one: the lookup gives null for others, and its result is
    // dereferenced at once.
    QStringList unfilledNames(const QString& templateId)
    {
        QStringList names;
        for (const BeatSheetTemplateBeat& beat :
             unfilledBeats(project, *findBuiltInBeatTemplate(templateId)))
            names.append(beat.name);
        return names;
    }

    core::Project project;
};

TEST_F(BeatAssignmentTest, FillsBeatsOnlyOfTheSheetsTemplate)
{
    const core::ContentId scene = addScene("Turn");
    project.setBeatSheet({"three-act", {{"Midpoint", scene}}});

    EXPECT_EQ(documentForBeat(project, "Midpoint"), project.find(scene));
    EXPECT_EQ(documentForBeat(project, "midpoint"), nullptr);
    // One of seven beats is filled, which leaves six. The other template keeps its 15 because the
    // sheet does not belong to it.
    EXPECT_EQ(unfilledNames("three-act").size(), 6);
    EXPECT_FALSE(unfilledNames("three-act").contains("Midpoint"));
    EXPECT_EQ(unfilledNames("save-the-cat").size(), 15);

    // Setting a sheet replaces the previous one, so three-act is back to seven unfilled beats.
    project.setBeatSheet({"save-the-cat", {{"Midpoint", scene}}});
    EXPECT_EQ(unfilledNames("three-act").size(), 7);
    EXPECT_FALSE(unfilledNames("save-the-cat").contains("Midpoint"));

    project.setBeatSheet({"", {{"Midpoint", scene}, {"Setup", scene}}});
    EXPECT_EQ(unfilledNames("three-act").size(), 7);
    // documentForBeat goes by the beat name and takes no template, so it finds the scene even
    // though no three-act beat counts as filled.
    EXPECT_EQ(documentForBeat(project, "Setup"), project.find(scene));
}

TEST_F(BeatAssignmentTest, UsesTheFirstAssignmentWithAnId)
{
    const core::ContentId kept = addScene("Kept");
    const core::ContentId deleted = core::ContentId::generate(); // names nothing
    const core::ContentId task = core::ContentId::generate();
    project.addObject(std::make_unique<core::Task>(task, "not a scene"));

    struct Case
    {
        const char* name;
        std::vector<core::BeatAssignment> assignments;
        bool found;
    };
    // The first assignment of the beat with a non-null id decides, even if that id names nothing
    // or a task. Later ones are not tried as a fallback.
    const std::vector<Case> cases = {
        {"a null id is skipped", {{"Climax", {}}, {"Climax", kept}}, true},
        {"a deleted scene is not replaced by a later one", {{"Climax", deleted}, {"Climax", kept}},
         false},
        {"an object of another kind is no scene", {{"Climax", task}, {"Climax", kept}}, false},
        {"other beats do not count", {{"Setup", kept}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.setBeatSheet({"three-act", c.assignments});
        EXPECT_EQ(documentForBeat(project, "Climax"), c.found ? project.find(kept) : nullptr);
        // Both functions must agree: with a sheet of this template, a beat is unfilled exactly
        // when no scene is found for it.
        EXPECT_EQ(unfilledNames("three-act").contains("Climax"), !c.found);
    }
}

} // namespace
} // namespace ks::app
