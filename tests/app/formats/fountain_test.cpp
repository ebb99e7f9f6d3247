/*
 * Checks the Fountain screenplay code in both directions and the editing helpers that follow the
 * same rules. parseFountain turns text into a flat list of ScreenplayElement values,
 * parseFountainTitlePage reads the entries in front of the body, and fountainLine and
 * writeFountain turn elements back into text. Sample scripts, loaded through test::fixtureText,
 * cover whole documents, while tables of short cases pin down single rules. A table test loops
 * over its rows and names the current one with SCOPED_TRACE, so a new rule usually needs just one
 * more row. The tests share no state and can run in any order.
 */
#include "app/formats/fountain.h"

#include "screenplaytesting.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>
#include <vector>

namespace ks::app {
namespace {

using test::el;
using test::signature;
using T = ScreenplayElementType;
using Elements = std::vector<ScreenplayElement>;

// An empty entry stands for a blank line, so {"A", "", "B"} gives "A\n\nB". No newline follows the
// last entry, which matters to the title page cases: "Title: Night Shift", "Author: Jo" ends right
// after "Jo", with no blank line to close the block.
QString lines(const QStringList& parts)
{
    return parts.join(u'\n');
}

// ---------------------------------------------------------------------------------------
// Sample scripts written by other programs.

struct FixtureCase
{
    const char* file;
    // One letter for each parsed element, in order: S heading, A action, C cue, D dialogue, P
    // parenthetical, T transition, M centred, B page break, # section, = synopsis. The letter
    // shows neither the dual flag nor the section level: "CDCD" is the expected string for a dual
    // pair, and a section of level 6 is still one #. Those details need an entry in spots.
    const char* signature;
    // Keys in the order and spelling of the script. An empty list is an expectation too: the
    // script must be read as having no title page.
    std::vector<QString> titleKeys;
    // Elements checked in full at their index.
    std::vector<std::pair<std::size_t, ScreenplayElement>> spots;
};

TEST(FountainFixtureTest, SampleScriptsParseIntoTheirElements)
{
    // Spot indexes count from 0 into the result of parseFountain, which leaves out title page
    // entries. In Brick-and-Steel, index 0 is therefore the first scene heading, although six
    // title entries precede it. A parser change that adds or drops an early element shifts every
    // later spot, so compare the signature first when many spots fail together.
    const std::vector<FixtureCase> cases = {
        {"Brick-and-Steel.fountain",
         "SAACDCDCDACPDCDAAACDCDTSACPDCDDATSACDPDPDSACDACPDTSMMMMTSACDACDACDCDATSACDCPDATSAA"
         "CDCDATM",
         {"Title", "Credit", "Author", "Source", "Draft date", "Contact"},
         {{0, el(T::SceneHeading, "EXT. BRICK'S PATIO - DAY")},
          {16, el(T::Action, "And then there's a long beat.\nLonger than is funny.\n"
                             "Long enough to be depressing.")},
          {18, el(T::Character, "STEEL")},
          {19, el(T::Dialogue, "Screw retirement.")},
          {20, el(T::Character, "BRICK", true)},
          {21, el(T::Dialogue, "Screw retirement.", true)},
          {22, el(T::Transition, "SMASH CUT TO:")},
          {25, el(T::Character, "JACK")},
          {26, el(T::Parenthetical, "(in Vietnamese, subtitled)")},
          {27, el(T::Dialogue, "*Did you know Brick and Steel are retired?*")},
          {30, el(T::Dialogue, "_Permanently_.")},
          {32, el(T::Transition, "CUT TO:")},
          {41, el(T::SceneHeading, "SNIPER SCOPE POV")},
          {51, el(T::Centered, "BRICK BRADDOCK")},
          {52, el(T::Centered, "& DICK STEEL IN")},
          {87, el(T::Transition, "BURN TO PINK.")},
          {88, el(T::Centered, "THE END")}}},
        {"fountain-tools-Character.fountain",
         "CDCDCDAAACDACDCDCDCDCDCDCDCDAACDCD",
         {},
         {{2, el(T::Character, "STEEL")},
          {4, el(T::Character, "STEEL (CONT'D)")},
          {6, el(T::Action, "BOB (test extension)\nThis one has an extension.")},
          {7, el(T::Action, "BOB")},
          {11, el(T::Action, "Han (O. S.) \nThis shouldn't work.")},
          {12, el(T::Character, "Han (O.S.)")},
          {14, el(T::Character, "STEEL (V.O.) (CONT'D)")},
          {24, el(T::Character, "DONT")},
          {25, el(T::Dialogue, "Forget padding.")},
          {26, el(T::Character, "ME")},
          {28, el(T::Action, "BUT (Dual) ^\nShould work.")},
          {29, el(T::Action, "AND ^ (Dual)\nShouldn't work")},
          {31, el(T::Dialogue, "Proper dual.")},
          {32, el(T::Character, "TEST2", true)},
          {33, el(T::Dialogue, "Proper dual.", true)}}},
        {"fountain-tools-Formatted.fountain",
         "AAAAAAAAAA",
         {},
         {{0, el(T::Action, "*italics*\n**bold**\n***bold italics***\n_underline_")},
          {2, el(T::Action, "Steel enters the code on the keypad: **\\*9765\\***")},
          {9, el(T::Action, "This is going to be BAD.*")}}},
        {"fountain-tools-Lyrics.fountain",
         "ACDDACD",
         {},
         {{3, el(T::Dialogue, "~ This a lyric")},
          {4, el(T::Action, "~ This is a lyric\nAnd more action.\n~ And another lyric")},
          {6, el(T::Dialogue, "~ What happens here?")}}},
        {"fountain-tools-Notes.fountain",
         "SACPDAAA",
         {},
         // Notes are the writer's, not the script's: a note of its own is no paragraph, and
         // a line of two spaces does not end a note.
         {{1, el(T::Action, "This is the home of THE BOY BAND, AKA DAN and JACK. They too are "
                            "drinking beer, and counting the take from their last "
                            "smash-and-grab. Money, drugs, and ridiculous props are strewn "
                            "about the table.")},
          {5, el(T::Action, "His hand is an inch from the receiver when the phone RINGS. Scott "
                            "pauses for a moment, suspicious for some reason. He looks around. "
                            "Phone ringing.")},
          // An empty line inside ends it: no note.
          {6, el(T::Action, "Testing a note without spaces[[This\ndoesn't have spaces. "
                            "Shouldn't work.")}}},
        {"fountain-tools-PageBreak.fountain",
         "ACDMBBMA",
         {},
         {{3, el(T::Centered, "**End of Act One**")},
          {4, el(T::PageBreak, "")},
          {5, el(T::PageBreak, "")},
          {6, el(T::Centered, "**Act Two**")}}},
        {"fountain-tools-Sections.fountain",
         "T#SAS#########=S=A",
         {},
         {{1, el(T::Section, "This is a Section")},
          {4, el(T::SceneHeading, "INT. PALACE BALLROOM #1a#")},
          {6, el(T::Section, "Sequence", false, 2)},
          {10, el(T::Section, "Something Really Small", false, 6)},
          {11, el(T::Section, "Another Sequence", false, 2)},
          {14, el(T::Synopsis, "Set up the characters and the story.")}}},
        // Its title page is not followed by a blank line, so it is no title page.
        {"fountain-tools-TitlePage.fountain", "A", {}, {}},
        // The boneyard holds a cut scene: none of it is script.
        {"screenplain-boneyard.fountain",
         "ATSA",
         {},
         {{1, el(T::Transition, "CUT TO:")},
          {2, el(T::SceneHeading, "EXT. PALATIAL MANSION - DAY")}}},
        {"screenplain-dual-dialogue.fountain",
         "CDCD",
         {},
         {{0, el(T::Character, "GIRL")},
          {1, el(T::Dialogue, "Hey!")},
          {2, el(T::Character, "GUY", true)},
          {3, el(T::Dialogue, "Hello!", true)}}},
        {"screenplain-notes.fountain",
         "AAAAAAAAAA",
         {},
         {{0, el(T::Action, "Before1 After1")},
          {1, el(T::Action, "Before2 After2")},
          {2, el(T::Action, "Before3 After3")},
          {3, el(T::Action, "Multiple on one")},
          {4, el(T::Action, "This is not [[\na proper note")},
          {7, el(T::Action, "After full paragraph note")}}},
        {"screenplain-sections.fountain",
         "#=#=S=A#SA",
         {},
         {{0, el(T::Section, "First level")},
          {1, el(T::Synopsis, "Synopsis for level one.")},
          {2, el(T::Section, "Second level", false, 2)},
          {4, el(T::SceneHeading, "EXT. STREET - DAWN")}}},
        {"screenplain-title-page.fountain",
         "AA",
         {"Title", "Author", "Contact"},
         {{0, el(T::Action, "FADE IN:")}, {1, el(T::Action, "SPACE")}}},
        {"screenplain-utf-8-bom.fountain",
         "SAACDCDDDCD",
         {},
         {{0, el(T::SceneHeading, "EXT. SOMEWHERE - DAY")},
          {2, el(T::Action, "It's a sunny day.\nSunnier than normal.\nToo sunny to be funny.")},
          {8, el(T::Dialogue, "And you?")}}},
    };
    for (const FixtureCase& c : cases) {
        // Rows share the same assertion lines, so without this trace a failure would not tell
        // which script it came from.
        SCOPED_TRACE(c.file);
        const QString text = test::fixtureText(QStringLiteral("fountain/") + c.file);
        // An unreadable or empty script would otherwise show up as a confusing signature mismatch.
        // ASSERT leaves the whole test function, so the scripts after this one are not checked in
        // that run.
        ASSERT_FALSE(text.isEmpty());
        const Elements elements = parseFountain(text);
        EXPECT_EQ(signature(elements), QString::fromUtf8(c.signature));
        for (const auto& [index, expected] : c.spots) {
            // operator[] on a vector does no bounds check. The index must be tested with ASSERT,
            // which stops here, because EXPECT would carry on into the read below when the parser
            // returns too few elements.
            ASSERT_LT(index, elements.size());
            EXPECT_EQ(elements[index], expected) << "element " << index;
        }
        // Only the keys are compared for the whole set; the joined values are checked for two
        // scripts in the next test.
        std::vector<QString> keys;
        for (const auto& entry : parseFountainTitlePage(text))
            keys.push_back(entry.first);
        EXPECT_EQ(keys, c.titleKeys);
        // Line ends and the byte-order mark belong to the file, not to the script. This runs over
        // all elements, so a carriage return left at the end of a line is caught even where no
        // spot looks at that element.
        for (const ScreenplayElement& e : elements)
            EXPECT_FALSE(e.text.contains(u'\r') || e.text.contains(QChar(0xFEFF)))
                << e.text.toStdString();
    }
}

TEST(FountainFixtureTest, TitlePageValuesJoinTheirIndentedLines)
{
    const ScreenplayTitlePage brick = parseFountainTitlePage(
        test::fixtureText(QStringLiteral("fountain/Brick-and-Steel.fountain")));
    // The size is asserted first because the checks below index up to 5 directly.
    ASSERT_EQ(brick.size(), 6u);
    // The title takes two lines in the value, joined by one space, and its emphasis marks stay as
    // typed. The title page reader strips layout but not markup.
    EXPECT_EQ(brick[0].second, "_**BRICK & STEEL**_ _**FULL RETIRED**_");
    EXPECT_EQ(brick[1].second, "Written by");
    EXPECT_EQ(brick[4].second, "1/27/2012");
    EXPECT_EQ(brick[5].second, "Next Level Productions 1588 Mission Dr. Solvang, CA 93463");

    const ScreenplayTitlePage small = parseFountainTitlePage(
        test::fixtureText(QStringLiteral("fountain/screenplain-title-page.fountain")));
    ASSERT_EQ(small.size(), 3u);
    // Index 2 is the Contact entry, the last one before the blank line. Its two parts are joined
    // by a single space in the same way.
    EXPECT_EQ(small[2].second, "your.email@example.com (555) 123-4567");
}

// Whatever a sample script holds, writing its elements and parsing them again gives them back.
TEST(FountainFixtureTest, WrittenElementsReadBackUnchanged)
{
    // The promise is about elements, not characters: blank lines, indentation and marks in the
    // text may change as long as the second parse gives equal elements. The title page sample
    // takes part as well. It parses to a single action, and written alone it again has no blank
    // line after it, so it is not mistaken for a title page on the way back.
    for (const char* file : {"Brick-and-Steel.fountain", "fountain-tools-Character.fountain",
                             "fountain-tools-Lyrics.fountain", "fountain-tools-PageBreak.fountain",
                             "fountain-tools-Sections.fountain", "screenplain-boneyard.fountain",
                             "screenplain-sections.fountain", "screenplain-utf-8-bom.fountain",
                             "fountain-tools-TitlePage.fountain"}) {
        SCOPED_TRACE(file);
        const Elements elements =
            parseFountain(test::fixtureText(QStringLiteral("fountain/") + file));
        // An empty list would be written as empty text and read back as an empty list, so the
        // comparison below would pass without having tested anything.
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(parseFountain(writeFountain(elements)), elements);
    }
}

// ---------------------------------------------------------------------------------------
// Title page.

TEST(FountainTitlePageTest, EntriesAndWhereTheBodyStarts)
{
    // Both expectations come from the same text, because the two parsers must agree on where the
    // title page ends. A line must not be lost between them or turn up in both.
    struct Case
    {
        const char* name;
        QString text;
        ScreenplayTitlePage entries;
        Elements body;
    };
    // Two conditions make a title page: the first line that isn't blank has a known key, and a
    // blank line closes the block. "Story: Night" fails the first, so both its lines become
    // action. Once the block has begun, a later key such as "Whatever" is accepted unchecked. A
    // line without a colon extends the value before it, indented or not: "b" and "no colon here"
    // give "b no colon here". After "Credit:" with no value of its own, the joined text starts
    // without a space.
    const std::vector<Case> cases = {
        {"two entries and a blank line before the script",
         lines({"Title: Night Shift", "Author: Jo", "", "INT. HOUSE - DAY"}),
         {{"Title", "Night Shift"}, {"Author", "Jo"}},
         {el(T::SceneHeading, "INT. HOUSE - DAY")}},
        {"no blank line after the entries: no title page",
         lines({"Title: Night Shift", "Author: Jo"}),
         {},
         {el(T::Action, "Title: Night Shift\nAuthor: Jo")}},
        {"leading blank lines before the title page",
         lines({"", "  ", "title: Lower", "", "Hi there."}),
         {{"title", "Lower"}},
         {el(T::Action, "Hi there.")}},
        {"first key unknown: no title page",
         lines({"Story: Night", "Author: Jo", "", "Text."}),
         {},
         {el(T::Action, "Story: Night\nAuthor: Jo"), el(T::Action, "Text.")}},
        {"continuation lines join with one space",
         lines({"Credit:", "    written by", "\tand more", "", "X."}),
         {{"Credit", "written by and more"}},
         {el(T::Action, "X.")}},
        {"later keys are taken as typed, lines without a colon continue",
         lines({"Title: A", "Whatever: b", "no colon here", "", "Y."}),
         {{"Title", "A"}, {"Whatever", "b no colon here"}},
         {el(T::Action, "Y.")}},
        {"keys are trimmed and compared without case",
         lines({"DRAFT DATE :  1 May  ", "", "Z."}),
         {{"DRAFT DATE", "1 May"}},
         {el(T::Action, "Z.")}},
        {"blank text", QStringLiteral(" \n\t\n"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseFountainTitlePage(c.text), c.entries);
        // When no title page is recognised, its lines must come back here as action instead of
        // vanishing, as in the second and fourth cases.
        EXPECT_EQ(parseFountain(c.text), c.body);
    }
}

// ---------------------------------------------------------------------------------------
// Body rules.

TEST(FountainParseTest, LinesBecomeTheirElements)
{
    struct Case
    {
        const char* name;
        QString text;
        // The full list is compared, so a row also fixes the number of elements, the dual flags
        // and the section levels, not just types and text.
        Elements expected;
    };
    // The type of a line depends on its neighbours as well as its text. "BOB" is a cue only with a
    // line directly under it; alone, or before a blank line, it is action. Inside a speech or an
    // action paragraph a heading loses its meaning, so "He waits.\nINT. HOUSE - DAY" stays one
    // action. Notes and closed boneyards are cut out without touching the spaces round them, hence
    // two spaces in "He runs  *now*." A line holding nothing but a note disappears instead of
    // turning blank; a blank line there would end BOB's speech.
    const std::vector<Case> cases = {
        {"scene heading", "INT. HOUSE - DAY", {el(T::SceneHeading, "INT. HOUSE - DAY")}},
        {"scene heading in lower case", "int. house - day",
         {el(T::SceneHeading, "int. house - day")}},
        {"scene heading without space", "EXT.GARDEN", {el(T::SceneHeading, "EXT.GARDEN")}},
        {"scene heading I/E", "I/E CAR", {el(T::SceneHeading, "I/E CAR")}},
        {"scene heading INT./EXT.", "INT./EXT. CAR", {el(T::SceneHeading, "INT./EXT. CAR")}},
        {"scene heading EST", "EST. CITY", {el(T::SceneHeading, "EST. CITY")}},
        {"INTERIOR is no heading", "INTERIOR HOUSE", {el(T::Action, "INTERIOR HOUSE")}},
        {"bare INT is no heading", "INT", {el(T::Action, "INT")}},
        {"forced heading", ".FLASHBACK", {el(T::SceneHeading, "FLASHBACK")}},
        {"ellipsis is action", "...and then", {el(T::Action, "...and then")}},
        {"a lone dot is action", ".", {el(T::Action, ".")}},
        {"transition", "CUT TO:", {el(T::Transition, "CUT TO:")}},
        {"FADE OUT. is action", "FADE OUT.", {el(T::Action, "FADE OUT.")}},
        {"forced transition", ">FADE OUT.", {el(T::Transition, "FADE OUT.")}},
        {"centred", "> THE END <", {el(T::Centered, "THE END")}},
        {"forced action", "!CUT TO:", {el(T::Action, "CUT TO:")}},
        {"forced action keeps inner space", "  ! INT. X", {el(T::Action, " INT. X")}},
        {"section", "###  Act Two", {el(T::Section, "Act Two", false, 3)}},
        {"page break", "===", {el(T::PageBreak, "")}},
        {"long page break", "=====", {el(T::PageBreak, "")}},
        {"two equals is a synopsis", "==", {el(T::Synopsis, "=")}},
        {"synopsis", "= Intro", {el(T::Synopsis, "Intro")}},
        {"cue and speech", "BOB\nHello.", {el(T::Character, "BOB"), el(T::Dialogue, "Hello.")}},
        {"cue before a blank line is action", "BOB\n\nHello.",
         {el(T::Action, "BOB"), el(T::Action, "Hello.")}},
        {"cue at the end is action", "BOB", {el(T::Action, "BOB")}},
        {"forced cue", "@McKAY\nHi.", {el(T::Character, "McKAY"), el(T::Dialogue, "Hi.")}},
        {"dual cue", "BOB ^\nYes.\n(beat)",
         {el(T::Character, "BOB", true), el(T::Dialogue, "Yes.", true),
          el(T::Parenthetical, "(beat)", true)}},
        {"dual pair",
         "ANN\nNo.\n\nBOB^\nYes.",
         {el(T::Character, "ANN"), el(T::Dialogue, "No."), el(T::Character, "BOB", true),
          el(T::Dialogue, "Yes.", true)}},
        {"parenthetical only when the whole line is one",
         "BOB\n(beat)\n(beat) Yes.\n  INT. HOUSE - DAY",
         {el(T::Character, "BOB"), el(T::Parenthetical, "(beat)"), el(T::Dialogue, "(beat) Yes."),
          el(T::Dialogue, "INT. HOUSE - DAY")}},
        {"cue with digits and extension", "R2D2 (V.O.)\nBeep.",
         {el(T::Character, "R2D2 (V.O.)"), el(T::Dialogue, "Beep.")}},
        {"mixed case is no cue", "Bob\nHello.", {el(T::Action, "Bob\nHello.")}},
        {"non-Latin capitals are a cue", QStringLiteral("ÉLODIE\nSalut."),
         {el(T::Character, QStringLiteral("ÉLODIE")), el(T::Dialogue, "Salut.")}},
        {"action keeps its lines and indentation",
         "One line.\n    Two indented.\nThree.",
         {el(T::Action, "One line.\n    Two indented.\nThree.")}},
        {"a heading inside an action paragraph stays action",
         "He waits.\nINT. HOUSE - DAY",
         {el(T::Action, "He waits.\nINT. HOUSE - DAY")}},
        {"heading, cue and line without blank lines",
         "INT. HOUSE - DAY\nBOB\nHi.",
         {el(T::SceneHeading, "INT. HOUSE - DAY"), el(T::Character, "BOB"),
          el(T::Dialogue, "Hi.")}},
        {"notes go, emphasis and lyrics stay as typed",
         "He runs [[fast?]] *now*.\n~ la la",
         {el(T::Action, "He runs  *now*.\n~ la la")}},
        {"a note or boneyard on lines of its own splits no block",
         "BOB\n[[say it slower]]\nHello.\n/* cut:\nGoodbye. */\nAgain.",
         {el(T::Character, "BOB"), el(T::Dialogue, "Hello."), el(T::Dialogue, "Again.")}},
        {"a boneyard joins the text round it",
         "Before /* gone\n\nINT. CUT - DAY\n\n*/ after.",
         {el(T::Action, "Before  after.")}},
        {"unclosed boneyard and note stay text",
         "Open /* never closed\n\nOpen [[never closed",
         {el(T::Action, "Open /* never closed"), el(T::Action, "Open [[never closed")}},
        {"carriage returns end lines",
         "INT. HOUSE - DAY\r\n\r\nOne.\r\nTwo.\r\n\r\nBOB\r\nHi.\r\n",
         {el(T::SceneHeading, "INT. HOUSE - DAY"), el(T::Action, "One.\nTwo."),
          el(T::Character, "BOB"), el(T::Dialogue, "Hi.")}},
        {"byte-order mark before a heading",
         QChar(0xFEFF) + QStringLiteral("EXT. ROAD - DAY"),
         {el(T::SceneHeading, "EXT. ROAD - DAY")}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseFountain(c.text), c.expected);
    }
}

TEST(FountainParseTest, HostileInputStaysLinear)
{
    // No time limit is asserted; the sizes do the work. With 2,000,000 characters, a step that
    // rescanned the line for each character would need about 4,000,000,000,000 steps, and the test
    // would seem to hang.
    const QString longLine(2'000'000, u'a');
    Elements elements = parseFountain(longLine);
    ASSERT_EQ(elements.size(), 1u);
    // Comparing lengths shows that nothing was cut off, without printing two million characters on
    // failure.
    EXPECT_EQ(elements[0].text.size(), longLine.size());

    // The level is the number of # marks and has no upper limit, so 100,000 marks must give
    // exactly level 100,000. Code that uses level for indentation or nesting has to cope with such
    // values.
    elements = parseFountain(QString(100'000, u'#') + QStringLiteral(" deep"));
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].level, 100'000);
    EXPECT_EQ(elements[0].text, "deep");

    // Many tiny paragraphs and blank lines.
    QString many;
    for (int i = 0; i < 50'000; ++i)
        many += QStringLiteral("BOB\nHi.\n\n\n");
    // Each round gives a cue and a speech, so 50,000 rounds make 100,000 elements. The two blank
    // lines after each speech add none of their own.
    EXPECT_EQ(parseFountain(many).size(), 100'000u);

    // A title page that never ends is no title page, and costs one pass.
    QString keys = QStringLiteral("Title: x\n");
    for (int i = 0; i < 100'000; ++i)
        keys += QStringLiteral("Author: y\n");
    // Drops the newline after the last entry, so the text stops at a key and no blank line can
    // close the block.
    keys.chop(1);
    EXPECT_TRUE(parseFountainTitlePage(keys).empty());
    // With no title page, the 100,001 lines form one paragraph, and so one action element.
    EXPECT_EQ(parseFountain(keys).size(), 1u);

    // Openings of boneyards and notes that never close, or close only after an empty line.
    QString openings;
    for (int i = 0; i < 200'000; ++i)
        openings += QStringLiteral("/* [[");
    // The blank line splits the text into two paragraphs: the run of openings and the lone "]]". A
    // count of 2 shows that the late "]]" closed no note across the blank line and that the
    // openings stayed as text. A search to the end of the text for each of the 400,000 openings
    // would be far too slow here.
    EXPECT_EQ(parseFountain(openings + QStringLiteral("\n\n]]")).size(), 2u);
}

// ---------------------------------------------------------------------------------------
// Writing.

TEST(FountainWriteTest, ElementsBecomeFountainLines)
{
    // fountainLine sees one element and no neighbours. It therefore has to decide from the element
    // alone whether a mark is needed.
    struct Case
    {
        const char* name;
        ScreenplayElement element;
        QString line;
    };
    // A mark is added only where the plain text would be read as another type. "CUT TO:" as action
    // needs "!", while as a transition it stands bare; "FADE OUT." as a transition needs ">",
    // because without it the parser reads action. Capitals matter only with text below:
    // "JOHN\nwaves." would turn into a cue and a speech, but "JOHN\n  " has just a blank line
    // under it and needs no mark. A section level of 0 is raised to one #, and a type value with
    // no written form gives an empty line.
    const std::vector<Case> cases = {
        {"heading", el(T::SceneHeading, "INT. HOUSE - DAY"), "INT. HOUSE - DAY"},
        {"forced heading", el(T::SceneHeading, "FLASHBACK"), ".FLASHBACK"},
        {"plain action", el(T::Action, "He runs."), "He runs."},
        {"action read as transition", el(T::Action, "CUT TO:"), "!CUT TO:"},
        {"action read as heading", el(T::Action, "INT. HOUSE"), "!INT. HOUSE"},
        {"action starting with a mark", el(T::Action, "> not centred"), "!> not centred"},
        {"action in capitals with a line under it", el(T::Action, "JOHN\nwaves."),
         "!JOHN\nwaves."},
        {"action in capitals alone", el(T::Action, "JOHN"), "JOHN"},
        {"action in capitals with blank lines under it", el(T::Action, "JOHN\n  "), "JOHN\n  "},
        {"cue", el(T::Character, "BOB"), "BOB"},
        {"forced dual cue", el(T::Character, "McKay", true), "@McKay ^"},
        {"dialogue", el(T::Dialogue, "Hello."), "Hello."},
        {"parenthetical", el(T::Parenthetical, "(beat)"), "(beat)"},
        {"transition", el(T::Transition, "CUT TO:"), "CUT TO:"},
        {"forced transition", el(T::Transition, "FADE OUT."), "> FADE OUT."},
        {"centred", el(T::Centered, "THE END"), "> THE END <"},
        {"section", el(T::Section, "Act One", false, 2), "## Act One"},
        {"section of level 0", el(T::Section, "Act", false, 0), "# Act"},
        {"synopsis", el(T::Synopsis, "Intro"), "= Intro"},
        {"page break", el(T::PageBreak, ""), "==="},
        {"unknown type", el(static_cast<T>(10), "lost"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fountainLine(c.element), c.line);
    }
}

TEST(FountainWriteTest, BlankLinesSeparateAllButSpeech)
{
    // The order covers the joins between neighbours: cue to parenthetical to dialogue, speech to a
    // new cue, dialogue after dialogue, and dialogue directly after action.
    const Elements elements = {
        el(T::SceneHeading, "INT. HOUSE - DAY"), el(T::Action, "CUT TO:"),
        el(T::Character, "BOB"), el(T::Parenthetical, "(beat)"), el(T::Dialogue, "Hi."),
        el(T::Character, "McKay", true), el(T::Dialogue, "Yo.", true),
        el(T::Dialogue, "Stray line after action?"), el(T::Action, "JOHN\nwaves."),
        el(T::Dialogue, "after action"),
    };
    // A blank line goes between two elements unless the second continues a speech. "Stray line
    // after action?" follows "Yo." and so stays attached to it, although its dual flag differs.
    // "after action" has an action before it and gets a blank line. These blank lines also protect
    // fountainLine's choices: an action "JOHN" may be written without "!" only because nothing is
    // put directly under it.
    EXPECT_EQ(writeFountain(elements),
              lines({"INT. HOUSE - DAY", "", "!CUT TO:", "", "BOB", "(beat)", "Hi.", "",
                     "@McKay ^", "Yo.", "Stray line after action?", "", "!JOHN", "waves.", "",
                     "after action"}));
    EXPECT_EQ(writeFountain({}), "");
}

TEST(FountainWriteTest, MarkedElementsComeBackUnchanged)
{
    // These elements rely on marks, levels or flags to survive the trip. The dual flag is written
    // just once, as "^" on the cue, so "Hi." gets its flag back from McKay's cue when parsed. The
    // two actions that start with "@" and "===" must come back as action with those characters
    // still in the text.
    const Elements elements = {
        el(T::Centered, "THE END"),
        el(T::Synopsis, "Intro"),
        el(T::Section, "Act One", false, 2),
        el(T::Transition, "FADE OUT."),
        el(T::SceneHeading, "FLASHBACK"),
        el(T::Action, "CUT TO:"),
        el(T::Action, "JOHN\nwaves."),
        el(T::Character, "McKay", true),
        el(T::Dialogue, "Hi.", true),
        el(T::Action, "@home"),
        el(T::PageBreak, ""),
        el(T::Action, "=== not a break"),
    };
    EXPECT_EQ(parseFountain(writeFountain(elements)), elements);
}

// ---------------------------------------------------------------------------------------
// Tidy, Tab cycle, revisions, cue names.

TEST(FountainTidyTest, CapitalisesHeadingsCuesAndTransitions)
{
    struct Case
    {
        const char* name;
        QString text;
        QString tidy;
    };
    // Tidying is more than parsing and writing back, since parseFountain drops notes and boneyards
    // while here they must survive. Marks are worked out again after the capitals: "@bob" becomes
    // "BOB", which is a cue by itself and loses its "@", whereas "> FADE OUT." still needs its
    // ">". Centred text keeps its case. A title page keeps its lines and even the blank line
    // before it, but the gap after it shrinks to one blank line. Without a title page, leading
    // blank lines go.
    const std::vector<Case> cases = {
        {"heading and forced cue",
         lines({"int. house - day", "", "@bob", "Hi there."}),
         lines({"INT. HOUSE - DAY", "", "BOB", "Hi there."})},
        {"lower-case name without @ stays action",
         lines({"bob", "Hi there."}),
         lines({"bob", "Hi there."})},
        {"forced transition in lower case",
         lines({"> fade out.", "", "> the end <"}),
         lines({"> FADE OUT.", "", "> the end <"})},
        {"title page kept line for line",
         lines({"", "Title:  Night ", "  Shift", "", "", "int. a - day"}),
         lines({"", "Title:  Night ", "  Shift", "", "INT. A - DAY"})},
        {"spacing normalised", lines({"", "", "One.", "", "", "", "BOB", "Hi."}),
         lines({"One.", "", "BOB", "Hi."})},
        {"the writer's notes and boneyard are kept",
         lines({"int. a - day", "", "[[call Sam]]", "", "/*", "Cut line.", "*/"}),
         lines({"INT. A - DAY", "", "[[call Sam]]", "", "/*", "Cut line.", "*/"})},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tidyScreenplay(c.text), c.tidy);
    }
}

TEST(FountainAutoFormatTest, TabCyclesTheLineType)
{
    struct Case
    {
        const char* name;
        QString line;
        // True steps through action, heading, cue, transition and back to action; false walks the
        // same ring the other way.
        bool forward;
        QString result;
    };
    // The type is judged from this single line. "BOB" has no speech under it and therefore counts
    // as action, so the next step gives ".BOB"; "@Bob" is clearly a cue and moves on to "> Bob".
    // The old mark is removed before the new one is added, as "!CUT TO:" to ".CUT TO:" shows.
    // Centred text is the exception: it counts as action and keeps its signs, giving ".> END <".
    // Going back from a natural heading to action needs "!", or the line would still be read as a
    // heading.
    const std::vector<Case> cases = {
        {"action to heading", "BOB", true, ".BOB"},
        {"heading to cue", ".BOB", true, "BOB"},
        {"cue to transition", "@Bob", true, "> Bob"},
        {"transition to action", "> Bob", true, "Bob"},
        {"back from action to transition", "Bob walks.", false, "> Bob walks."},
        {"back from heading to action", "INT. HOUSE - DAY", false, "!INT. HOUSE - DAY"},
        {"heading to cue in capitals", "INT. HOUSE", true, "INT. HOUSE"},
        {"natural transition back to cue", "CUT TO:", false, "CUT TO:"},
        {"forced action to heading", "!CUT TO:", true, ".CUT TO:"},
        {"centred line counts as action", "> END <", true, ".> END <"},
        {"lower-case cue to transition", "@mara", true, "> mara"},
        {"text is trimmed", "  walks  ", true, ".walks"},
        {"empty line", "", true, "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(autoFormatScreenplayLine(c.line, c.forward), c.result);
    }
}

TEST(FountainRevisionTest, MarksWhatIsOutsideTheLongestCommonPart)
{
    const ScreenplayElement a = el(T::Action, "A");
    const ScreenplayElement b = el(T::Action, "B");
    const ScreenplayElement c = el(T::Action, "C");
    const ScreenplayElement x = el(T::Action, "X");
    struct Case
    {
        const char* name;
        Elements current;
        Elements baseline;
        // One flag for each element of current, in the same order. Elements found only in the
        // baseline have no place here, which is why a deletion leaves no trace.
        std::vector<bool> marks;
    };
    // An element is marked when it is not in the longest common subsequence of the two lists. For
    // {c, a, b} against {a, b, c} that is a, b, so only c is marked. Ties are fixed so that
    // results stay stable: comparing from the end, {a, b} against {b, a} can keep either element,
    // and stepping back in the current script drops b and keeps a. An empty baseline means there
    // is nothing to compare with and marks nothing, unlike a baseline with no match, which marks
    // everything.
    const std::vector<Case> cases = {
        {"changed middle", {a, x, c}, {a, b, c}, {false, true, false}},
        {"deletion leaves no mark", {a, c}, {a, b, c}, {false, false}},
        {"moved element", {c, a, b}, {a, b, c}, {true, false, false}},
        {"empty baseline marks nothing", {a, b}, {}, {false, false}},
        {"empty current", {}, {a}, {}},
        {"all new", {x, x}, {a, b}, {true, true}},
        {"a tie steps back in the current script", {a, a}, {a}, {true, false}},
        {"swapped pair keeps the earlier element", {a, b}, {b, a}, {false, true}},
        {"case counts", {el(T::Action, "a")}, {a}, {true}},
        {"type counts", {el(T::Dialogue, "A")}, {a}, {true}},
        {"dual flag counts", {el(T::Action, "A", true)}, {a}, {true}},
        {"level counts", {el(T::Section, "A", false, 2)}, {el(T::Section, "A")}, {true}},
        {"repeated lines", {a, b, a, b}, {b, a, b}, {true, false, false, false}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(screenplayRevisionMarks(t.current, t.baseline), t.marks);
    }
}

TEST(FountainCueTest, BaseNameDropsOneTrailingExtension)
{
    // Only a closed bracket group at the very end counts, and only one is removed, so "BOB (V.O.)
    // (CONT'D)" keeps "(V.O.)". Text after the bracket or a missing closing bracket leaves the cue
    // whole. A cue that is nothing but an extension gives an empty name, which callers that group
    // speeches by name have to expect.
    const std::vector<std::pair<QString, QString>> cases = {
        {"BOB (V.O.)", "BOB"},
        {"BOB (O.S.)", "BOB"},
        {"BOB (V.O.) (CONT'D)", "BOB (V.O.)"},
        {"(V.O.)", ""},
        {"  BOB  ", "BOB"},
        {"BOB (V.O.) says", "BOB (V.O.) says"},
        {"BOB (", "BOB ("},
        {"", ""},
    };
    // The cue is printed on failure because these rows have no name of their own.
    for (const auto& [cue, base] : cases)
        EXPECT_EQ(characterBaseName(cue), base) << cue.toStdString();
}

} // namespace
} // namespace ks::app
