/*
 * Checks the reports drawn from a flat list of screenplay elements: how a scene heading breaks
 * into interior, location and time, which scenes and strips the list yields, and who speaks how
 * much. The hand-made cases build their lists with el() and compare whole result structs, so a
 * difference in one compared field is enough to fail. The last test runs a parsed Fountain sample
 * through the same report functions.
 */
#include "app/formats/screenplayreports.h"

#include "screenplaytesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using test::el;
using T = ScreenplayElementType;
using I = SceneInterior;
using S = SceneTime;
using Elements = std::vector<ScreenplayElement>;

TEST(ScreenplayReportsTest, SceneHeadingsSplitIntoTheirParts)
{
    struct Case
    {
        QString heading;
        SceneHeadingInfo info;
    };
    // The time is what follows the last dash, so HOUSE - KITCHEN - DAY keeps HOUSE - KITCHEN as
    // its location. The prefix must be a whole word: INTERIOR DESIGN STUDIO is all location, and
    // INTÉRIEUR stays whole only if É counts as a letter. Text after the dash that names neither
    // day nor night gives Other, no text gives Unspecified. DAY/NIGHT comes out as Night, so night
    // has to win over day.
    const std::vector<Case> cases = {
        {"INT. KITCHEN - NIGHT", {I::Interior, "KITCHEN", S::Night}},
        {"EXT. ROAD - CONTINUOUS", {I::Exterior, "ROAD", S::Other}},
        {"INT./EXT. CAR - DAY", {I::InteriorExterior, "CAR", S::Day}},
        {"EXT/INT CAR - DAY", {I::InteriorExterior, "CAR", S::Day}},
        {"I/E CAR - DAY", {I::InteriorExterior, "CAR", S::Day}},
        {"EST. CITY", {I::Exterior, "CITY", S::Unspecified}},
        {"KITCHEN", {I::Unspecified, "KITCHEN", S::Unspecified}},
        {"INTERIOR DESIGN STUDIO", {I::Unspecified, "INTERIOR DESIGN STUDIO", S::Unspecified}},
        {QStringLiteral("INTÉRIEUR - JOUR"),
         {I::Unspecified, QStringLiteral("INTÉRIEUR"), S::Other}},
        {"INT. HOUSE - KITCHEN - DAY", {I::Interior, "HOUSE - KITCHEN", S::Day}},
        {"int. house - late evening", {I::Interior, "house", S::Night}},
        {"EXT. PARK - SUNDAY", {I::Exterior, "PARK", S::Day}},
        {"EXT. PARK - MIDNIGHT", {I::Exterior, "PARK", S::Night}},
        {"EXT. PARK - DAY/NIGHT", {I::Exterior, "PARK", S::Night}},
        {"EXT. PARK - morning", {I::Exterior, "PARK", S::Day}},
        {"EXT. PARK - ", {I::Exterior, "PARK -", S::Unspecified}},
        {"  INT  HALL  ", {I::Interior, "HALL", S::Unspecified}},
        {"EXT.GARDEN", {I::Exterior, "GARDEN", S::Unspecified}},
        {"", {I::Unspecified, "", S::Unspecified}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseSceneHeading(c.heading), c.info) << c.heading.toStdString();
}

TEST(ScreenplayReportsTest, LabelsOfInteriorAndTime)
{
    EXPECT_EQ(sceneInteriorLabel(I::Interior), "INT");
    EXPECT_EQ(sceneInteriorLabel(I::Exterior), "EXT");
    EXPECT_EQ(sceneInteriorLabel(I::InteriorExterior), "INT/EXT");
    EXPECT_EQ(sceneInteriorLabel(I::Unspecified), "");
    // Values outside the enumerators, above or below, must give empty text just like Unspecified.
    EXPECT_EQ(sceneInteriorLabel(static_cast<I>(9)), "");
    EXPECT_EQ(sceneTimeOfDay(S::Day), "Day");
    EXPECT_EQ(sceneTimeOfDay(S::Night), "Night");
    EXPECT_EQ(sceneTimeOfDay(S::Other), "Other");
    EXPECT_EQ(sceneTimeOfDay(S::Unspecified), "");
    EXPECT_EQ(sceneTimeOfDay(static_cast<S>(-1)), "");
}

TEST(ScreenplayReportsTest, StripboardAndScenesFollowTheHeadings)
{
    const Elements elements = {
        el(T::Character, "EARLY"),           el(T::Dialogue, "Before any scene."),
        el(T::SceneHeading, "INT. KITCHEN - NIGHT"), el(T::Character, "BOB"),
        el(T::Dialogue, "One."),             el(T::Character, "ALICE"),
        el(T::Parenthetical, "(beat)"),      el(T::Dialogue, "Two."),
        el(T::Character, "BOB (V.O.)"),      el(T::Dialogue, "Three."),
        el(T::Character, "(V.O.)"),          el(T::SceneHeading, "EXT. ROAD"),
        el(T::Action, "Empty road."),        el(T::Dialogue, "Stray."),
    };
    // The cast names each speaker once, in order of first cue: BOB (V.O.) folds into BOB, and a
    // cue that is only an extension names nobody. EARLY spoke before the first heading and belongs
    // to no scene.
    EXPECT_EQ(screenplayLocations(elements),
              (std::vector<StripboardScene>{
                  {1, "INT. KITCHEN - NIGHT", "KITCHEN", I::Interior, S::Night, {"BOB", "ALICE"}},
                  {2, "EXT. ROAD", "ROAD", I::Exterior, S::Unspecified, {}}}));
    // Only dialogue adds to the last number: One, Two and Three make 3 for the kitchen, and Stray
    // makes 1 for the road although no cue precedes it there.
    EXPECT_EQ(screenplayScenes(elements),
              (std::vector<ScreenplayScene>{{1, "INT. KITCHEN - NIGHT", 3}, {2, "EXT. ROAD", 1}}));
    EXPECT_TRUE(screenplayLocations({el(T::Action, "No scenes.")}).empty());
    EXPECT_TRUE(screenplayScenes({}).empty());
}

TEST(ScreenplayReportsTest, SpeakersCountLinesAndWords)
{
    struct Case
    {
        const char* name;
        Elements elements;
        std::vector<ScreenplayCharacter> expected;
    };
    // Gives a cue followed by the asked number of one-word lines, so the line and word counts
    // expected from it are equal.
    const auto speech = [](const QString& cue, int lines) {
        Elements out = {el(T::Character, cue)};
        for (int i = 0; i < lines; ++i)
            out.push_back(el(T::Dialogue, "Hi."));
        return out;
    };
    const auto concat = [](std::vector<Elements> parts) {
        Elements out;
        for (Elements& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // A line of nothing but white space counts as a line but adds no words, hence 2 lines and 4
    // words for the first BOB. Ties go by code unit, which puts ZED before Zed because E is U+0045
    // and e is U+0065. A speaker outlives action and headings: "One." and "Two words." give BOB 2
    // lines and 3 words.
    const std::vector<Case> cases = {
        {"words split at runs of white space",
         {el(T::Character, "BOB"), el(T::Dialogue, "Well,  I   don't know."),
          el(T::Dialogue, " \t "), el(T::Parenthetical, "(not counted)")},
         {{"BOB", 2, 4}}},
        {"equal lines in code-unit order, more lines first",
         concat({speech("ZED", 3), speech("Zed", 3), speech("BOB", 3), speech("ALICE", 3),
                 speech("MAX", 4)}),
         {{"MAX", 4, 4}, {"ALICE", 3, 3}, {"BOB", 3, 3}, {"ZED", 3, 3}, {"Zed", 3, 3}}},
        {"extensions name the same speaker",
         concat({speech("BOB", 1), speech("BOB (V.O.)", 1), speech("BOB (CONT'D)", 1),
                 speech("Bob", 1)}),
         {{"BOB", 3, 3}, {"Bob", 1, 1}}},
        {"the last speaker keeps speaking across action and headings",
         {el(T::Character, "BOB"), el(T::Dialogue, "One."), el(T::SceneHeading, "INT. A"),
          el(T::Action, "Later."), el(T::Dialogue, "Two words.")},
         {{"BOB", 2, 3}}},
        {"dialogue before any cue or after an empty cue is nobody's",
         {el(T::Dialogue, "Lost."), el(T::Character, "(V.O.)"), el(T::Dialogue, "Lost too.")},
         {}},
        {"no dialogue", {el(T::Action, "Quiet.")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenplayCharacters(c.elements), c.expected);
    }
}

TEST(ScreenplayReportsTest, SampleScriptReport)
{
    const Elements brick =
        parseFountain(test::fixtureText(QStringLiteral("fountain/Brick-and-Steel.fountain")));
    const std::vector<ScreenplayScene> scenes = screenplayScenes(brick);
    ASSERT_EQ(scenes.size(), 8u);
    EXPECT_EQ(scenes[0], (ScreenplayScene{1, "EXT. BRICK'S PATIO - DAY", 7}));
    EXPECT_EQ(scenes[3], (ScreenplayScene{4, "SNIPER SCOPE POV", 2}));
    const std::vector<StripboardScene> strips = screenplayLocations(brick);
    ASSERT_EQ(strips.size(), 8u);
    EXPECT_EQ(strips[1].cast, (std::vector<QString>{"JACK", "DAN"}));
    EXPECT_EQ(strips[1].interior, I::Interior);
    EXPECT_EQ(strips[1].location, "TRAILER HOME");
    // SNIPER SCOPE POV, the fourth heading, carries no INT or EXT prefix, so its interior stays
    // unspecified.
    EXPECT_EQ(strips[3].interior, I::Unspecified);
    const std::vector<ScreenplayCharacter> cast = screenplayCharacters(brick);
    ASSERT_FALSE(cast.empty());
    EXPECT_EQ(cast.front().name, "STEEL");
    EXPECT_EQ(cast.size(), 7u);
}

} // namespace
} // namespace ks::app
