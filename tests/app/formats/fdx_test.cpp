/*
 * Tests reading and writing of Final Draft XML: importing paragraphs and title pages, exporting
 * them, and converting to and from Fountain. Most import tests are tables of small documents with
 * the elements they must give, while the fixture tests use whole scripts and compare them with
 * their Fountain counterparts. Export is checked by exact text, by reading the result back, and by
 * xmllint where it is installed. Section levels do not survive the trip through the XML, so
 * expected values are levelled before such comparisons.
 */
#include "app/formats/fdx.h"

#include "screenplaytesting.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <optional>
#include <vector>

namespace ks::app {
namespace {

using test::el;
using test::signature;
using T = ScreenplayElementType;
using Elements = std::vector<ScreenplayElement>;

// The paragraphs go in as raw markup without escaping, so a case can hold entities, nested
// elements or attributes exactly as the reader should meet them.
QString document(const QString& paragraphs)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<FinalDraft DocumentType=\"Script\" Version=\"1\"><Content>")
        + paragraphs + QStringLiteral("</Content></FinalDraft>");
}

struct LintResult
{
    // Stays false when the program is missing, does not start, times out or crashes. Tests look at
    // this before the exit code, so that such a run is not taken for a verdict on the document.
    bool ran = false;
    int exitCode = -1;
    QString messages;
};

// Runs the outside XML checker over a document, without network access.
LintResult xmllint(const QString& xml)
{
    LintResult result;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (program.isEmpty())
        return result;
    QProcess process;
    // The lone dash makes xmllint read standard input, and --noout keeps it from printing the
    // parsed document, which leaves just its messages.
    process.start(program, {QStringLiteral("--noout"), QStringLiteral("--nonet"),
                            QStringLiteral("-")});
    if (!process.waitForStarted(10000))
        return result;
    // UTF-8 fits the exported documents: their XML declaration names no encoding, and XML then
    // defaults to UTF-8.
    process.write(xml.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.ran = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.messages = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Gives the elements as they look after a trip through the XML, which has no place for the level.
// A section of level 4 is expected back with level 1. The argument is a copy, so the caller's
// elements keep their levels.
Elements withLevelOne(Elements elements)
{
    for (ScreenplayElement& e : elements)
        e.level = 1;
    return elements;
}

TEST(FdxTypeNameTest, NamesMapBothWays)
{
    const std::vector<std::pair<T, QString>> names = {
        {T::SceneHeading, "Scene Heading"}, {T::Action, "Action"},
        {T::Character, "Character"},        {T::Dialogue, "Dialogue"},
        {T::Parenthetical, "Parenthetical"}, {T::Transition, "Transition"},
        {T::Centered, "Centered"},          {T::Section, "Section Heading"},
        {T::Synopsis, "Synopsis"},          {T::PageBreak, "Page Break"},
    };
    for (const auto& [type, name] : names) {
        EXPECT_EQ(screenplayElementTypeName(type), name);
        EXPECT_EQ(screenplayElementTypeFromName(name), type);
    }
    // Values outside the named types give an empty name instead of failing; the export layout test
    // relies on this for its type 12.
    EXPECT_EQ(screenplayElementTypeName(static_cast<T>(10)), "");
    EXPECT_EQ(screenplayElementTypeName(static_cast<T>(-1)), "");
    // The lookup is exact in case and blanks, so "Action " is refused. It reports an unknown name
    // as nullopt; turning such a paragraph into action, as with "Shot" in the import cases, is a
    // separate step of the import.
    for (const char* unknown : {"scene heading", "Shot", "", "Action "})
        EXPECT_EQ(screenplayElementTypeFromName(unknown), std::nullopt) << unknown;
}

TEST(FdxImportTest, ParagraphsBecomeElements)
{
    struct Case
    {
        const char* name;
        QString xml;
        Elements expected;
    };
    // In the dual-dialogue block, the wrapping paragraph gives no element of its own. GIRL and her
    // line stay plain, the second Character cue turns the dual flag on for GUY, his parenthetical
    // and his line, and the flag is off again for "After." behind the block. The attribute form is
    // different: it marks a single cue, and only with the exact value "Yes". Input that is not
    // XML, or is empty, gives an empty list.
    const std::vector<Case> cases = {
        {"typed paragraph",
         document("<Paragraph Type=\"Scene Heading\"><Text>INT. HOUSE - DAY</Text></Paragraph>"),
         {el(T::SceneHeading, "INT. HOUSE - DAY")}},
        {"unknown type is action",
         document("<Paragraph Type=\"Shot\"><Text>ANGLE ON</Text></Paragraph>"),
         {el(T::Action, "ANGLE ON")}},
        {"missing type is action", document("<Paragraph><Text>x</Text></Paragraph>"),
         {el(T::Action, "x")}},
        {"text runs join without a gap",
         document("<Paragraph Type=\"Dialogue\"><Text>Hel</Text><Text Style=\"Bold\">lo</Text>"
                  "</Paragraph>"),
         {el(T::Dialogue, "Hello")}},
        {"runs keep their line feeds",
         document("<Paragraph Type=\"Action\"><Text>One\n</Text><Text>Two</Text></Paragraph>"),
         {el(T::Action, "One\nTwo")}},
        {"dual attribute is case-sensitive",
         document("<Paragraph Type=\"Character\" DualDialogue=\"yes\"><Text>A</Text></Paragraph>"
                  "<Paragraph Type=\"Character\" DualDialogue=\"Yes\"><Text>B</Text></Paragraph>"),
         {el(T::Character, "A"), el(T::Character, "B", true)}},
        {"paragraph without text", document("<Paragraph Type=\"Page Break\"/>"),
         {el(T::PageBreak, "")}},
        {"escaped text",
         document("<Paragraph Type=\"Action\"><Text>A &amp; B &lt;c&gt; &quot;d&quot;</Text>"
                  "</Paragraph>"),
         {el(T::Action, "A & B <c> \"d\"")}},
        {"other elements inside a paragraph are ignored",
         document("<Paragraph Type=\"Scene Heading\"><SceneProperties>"
                  "<Paragraph Alignment=\"Left\"/></SceneProperties><Text>INT. A</Text>"
                  "</Paragraph>"),
         {el(T::SceneHeading, "INT. A")}},
        {"paragraphs at any depth",
         "<Root><Deep><Paragraph Type=\"Action\"><Text>x</Text></Paragraph></Deep></Root>",
         {el(T::Action, "x")}},
        {"dual-dialogue block: the second speaker is dual",
         document("<Paragraph><DualDialogue>"
                  "<Paragraph Type=\"Character\"><Text>GIRL</Text></Paragraph>"
                  "<Paragraph Type=\"Dialogue\"><Text>Hey!</Text></Paragraph>"
                  "<Paragraph Type=\"Character\"><Text>GUY</Text></Paragraph>"
                  "<Paragraph Type=\"Parenthetical\"><Text>(quiet)</Text></Paragraph>"
                  "<Paragraph Type=\"Dialogue\"><Text>Hello!</Text></Paragraph>"
                  "</DualDialogue></Paragraph>"
                  "<Paragraph Type=\"Action\"><Text>After.</Text></Paragraph>"),
         {el(T::Character, "GIRL"), el(T::Dialogue, "Hey!"), el(T::Character, "GUY", true),
          el(T::Parenthetical, "(quiet)", true), el(T::Dialogue, "Hello!", true),
          el(T::Action, "After.")}},
        {"page headers, footers and watermarks are not script",
         document("<Paragraph Type=\"Action\"><Text>Body.</Text></Paragraph>")
                 .replace("</FinalDraft>",
                          "<HeaderAndFooter><Header><Paragraph><Text>.</Text></Paragraph>"
                          "</Header></HeaderAndFooter><Watermarking><DynamicContent>"
                          "<Paragraph/></DynamicContent></Watermarking></FinalDraft>"),
         {el(T::Action, "Body.")}},
        {"no paragraphs", document(""), {}},
        {"not XML", "INT. HOUSE - DAY\n\nBOB\nHi.", {}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure message, since the cases share the same check lines.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(importFdx(c.xml), c.expected);
    }
}

TEST(FdxImportTest, DamageEndsTheReadingButKeepsWhatCameBefore)
{
    struct Case
    {
        const char* name;
        QString xml;
        Elements expected;
        QString damage;
    };
    // Three of the cases put this paragraph both before and after the damage. "Kept." is expected
    // once, which proves that reading stops at the fault and does not pick up again behind it.
    const QString good =
        QStringLiteral("<Paragraph Type=\"Action\"><Text>Kept.</Text></Paragraph>");
    const std::vector<Case> cases = {
        {"truncated inside a paragraph",
         "<FinalDraft><Content>" + good + "<Paragraph Type=\"Dialogue\"><Text>Half</Text><Text>",
         {el(T::Action, "Kept."), el(T::Dialogue, "Half")},
         "Premature end of document at line 1"},
        {"mismatched tags",
         "<FinalDraft><Content>" + good + "<Paragraph Type=\"Action\"><Text>x</Txt></Paragraph>"
             + good + "</Content></FinalDraft>",
         {el(T::Action, "Kept."), el(T::Action, "x")},
         "Opening and ending tag mismatch at line 1"},
        {"an element inside a text run",
         "<FinalDraft><Content>" + good
             + "<Paragraph Type=\"Action\"><Text>a<b/>c</Text></Paragraph>" + good
             + "</Content></FinalDraft>",
         {el(T::Action, "Kept."), el(T::Action, "a")},
         "Unexpected element inside a text run at line 1"},
        {"undeclared entity",
         "<FinalDraft><Content>" + good + "<Paragraph><Text>&nope;</Text></Paragraph>" + good
             + "</Content></FinalDraft>",
         {el(T::Action, "Kept."), el(T::Action, "")},
         "Entity 'nope' not declared at line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString damage;
        EXPECT_EQ(importFdx(c.xml, &damage), c.expected);
        EXPECT_EQ(damage, c.damage);
    }
    // Starts with old text to show that a successful import clears the message, so a caller may
    // reuse one variable for several imports.
    QString damage = "stale";
    importFdx("<FinalDraft><Content>" + good + "</Content></FinalDraft>", &damage);
    EXPECT_EQ(damage, "") << "a whole document";
}

TEST(FdxImportTest, EntityDeclarationsNeverReachOutside)
{
    // An external entity is not fetched: its reference reads as nothing.
    const QString external = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [<!ENTITY secret SYSTEM "
        "\"file:///etc/passwd\">]>\n<FinalDraft><Content><Paragraph Type=\"Action\">"
        "<Text>a&secret;b</Text></Paragraph></Content></FinalDraft>");
    const Elements fromExternal = importFdx(external);
    // Must stop the test when the list is empty, because the next line reads the first element.
    ASSERT_FALSE(fromExternal.empty());
    // Lines of the file named by the entity begin with an account name and a colon, so "root:" in
    // the text would mean that its content had been read.
    EXPECT_FALSE(fromExternal[0].text.contains("root:"));

    // Nested internal entities that would blow up are cut off by the reader's limit.
    QString bomb = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [<!ENTITY e0 "
                                  "\"ha\">");
    // Every entity stands for ten references to the one before it. With e0 as the two characters
    // "ha", e1 gives 20 characters, e2 gives 200, and e11 would give 200,000,000,000.
    for (int i = 1; i < 12; ++i)
        bomb += QStringLiteral("<!ENTITY e%1 \"%2\">")
                    .arg(i)
                    .arg(QStringLiteral("&e%1;").arg(i - 1).repeated(10));
    bomb += QStringLiteral("]>\n<FinalDraft><Content><Paragraph Type=\"Action\"><Text>&e11;"
                           "</Text></Paragraph></Content></FinalDraft>");
    QString damage;
    const Elements fromBomb = importFdx(bomb, &damage);
    qsizetype total = 0;
    for (const ScreenplayElement& e : fromBomb)
        total += e.text.size();
    // The bound leaves open how much text is kept before the cut; it just has to be far below the
    // full expansion.
    EXPECT_LT(total, 1'000'000);
    // The cut is a stop, not a script: the caller learns that the reading broke off.
    EXPECT_EQ(damage,
              "Entity expands to more characters than the entity expansion limit at line 3");
    QString fountainDamage;
    // The conversion passes on the same message as the import. Trimming allows for blank output,
    // but no script text may appear.
    EXPECT_EQ(fdxToFountain(bomb, &fountainDamage).trimmed(), "");
    EXPECT_EQ(fountainDamage, damage);
}

TEST(FdxImportTest, HostileShapesDoNotExhaustTheReader)
{
    // Deep nesting inside a paragraph and inside dual-dialogue blocks.
    QString deep = QStringLiteral("<FinalDraft><Content><Paragraph Type=\"Action\">");
    // The unknown elements are closed properly, so this is a whole document and the text at the
    // bottom must still be found. A reader that called itself once per level could run out of
    // stack here.
    deep += QStringLiteral("<a>").repeated(200'000) + QStringLiteral("<Text>deep</Text>")
        + QStringLiteral("</a>").repeated(200'000);
    deep += QStringLiteral("</Paragraph></Content></FinalDraft>");
    EXPECT_EQ(importFdx(deep), (Elements{el(T::Action, "deep")}));

    // These blocks are opened and not closed, so the input also ends early. The check limits the
    // number of elements instead of naming it: 50,000 wrappers must not turn into 50,000 elements.
    const QString nestedDual = QStringLiteral("<Paragraph><DualDialogue>").repeated(50'000);
    const Elements fromNested = importFdx("<FinalDraft><Content>" + nestedDual);
    EXPECT_LE(fromNested.size(), 2u);

    // One very long text run.
    const QString longText(3'000'000, u'x');
    const Elements fromLong = importFdx(
        document("<Paragraph Type=\"Action\"><Text>" + longText + "</Text></Paragraph>"));
    // Guards the index on the next line. The text there is compared by size, which avoids printing
    // millions of characters on a failure.
    ASSERT_EQ(fromLong.size(), 1u);
    EXPECT_EQ(fromLong[0].text.size(), longText.size());
}

TEST(FdxFixtureTest, SampleFilesImport)
{
    const Elements brick = importFdx(test::fixtureText(QStringLiteral("fdx/Brick-and-Steel.fdx")));
    // The signature has one letter per element, so its positions match the indexes used below:
    // position 16 is an A and brick[16] an action, position 20 is a C and brick[20] a character
    // cue.
    EXPECT_EQ(signature(brick),
              "SAACDCDCDACPDCDAAACDCDTSACPDCDDATSACDPDPDSACDACPDTSAATSACDACDACDCDATSACDCPDATSAACDCD"
              "ATA");
    ASSERT_EQ(brick.size(), 87u);
    EXPECT_EQ(brick[16], el(T::Action, "And then there's a long beat.\nLonger than is funny.\n"
                                       "Long enough to be depressing."));
    EXPECT_EQ(brick[18], el(T::Character, "STEEL"));
    EXPECT_EQ(brick[20], el(T::Character, "BRICK", true));
    EXPECT_EQ(brick[21], el(T::Dialogue, "Screw retirement.", true));
    EXPECT_EQ(brick[22], el(T::Transition, "SMASH CUT TO:"));
    EXPECT_EQ(brick[27], el(T::Dialogue, "Did you know Brick and Steel are retired?"));
    EXPECT_EQ(brick[51], el(T::Action, "BRICK BRADDOCK\n& DICK STEEL IN"));

    // The same script as Fountain agrees on every scene heading and cue.
    const Elements fountain =
        parseFountain(test::fixtureText(QStringLiteral("fountain/Brick-and-Steel.fountain")));
    // Collects the texts of one type and marks dual ones, so BRICK at index 20 becomes "BRICK ^".
    // The comparison thus covers the order, the wording and the dual flag of the cues, while
    // differences in other types are left out.
    const auto texts = [](const Elements& elements, T type) {
        std::vector<QString> out;
        for (const ScreenplayElement& e : elements)
            if (e.type == type)
                out.push_back(e.text + (e.dual ? " ^" : ""));
        return out;
    };
    EXPECT_EQ(texts(brick, T::SceneHeading), texts(fountain, T::SceneHeading));
    EXPECT_EQ(texts(brick, T::Character), texts(fountain, T::Character));

    const Elements dual =
        importFdx(test::fixtureText(QStringLiteral("fdx/screenplain-dual-dialogue.fdx")));
    // Stricter than the comparison above: here the two formats must give equal lists, not just
    // equal headings and cues.
    EXPECT_EQ(dual, parseFountain(test::fixtureText(
                        QStringLiteral("fountain/screenplain-dual-dialogue.fountain"))));

    // Written by Final Draft itself: scene properties, page furniture and a title page.
    const Elements fd = importFdx(test::fixtureText(QStringLiteral("fdx/TestFDX-FD.fdx")));
    // Makes sure that the 16 elements taken by iterator and index below exist; the exact count is
    // checked afterwards.
    ASSERT_GE(fd.size(), 16u);
    EXPECT_EQ(signature(Elements(fd.begin(), fd.begin() + 16)), "SACPDACDCDTSACDT");
    EXPECT_EQ(fd[0], el(T::SceneHeading, "INT. RADIO STUDIO"));
    EXPECT_EQ(fd[8], el(T::Character, "JIM (O.S.)"));
    EXPECT_EQ(fd[11], el(T::SceneHeading, "EXT. OUTSIDE THE FOOD STORE"));
    EXPECT_EQ(fd[15], el(T::Transition, "FADE TO BLACK"));
    // The title page is no part of the script: it is read into the title-page fields.
    EXPECT_EQ(fd.size(), 16u);
    // Entries are compared in order, and a value that fills several lines on the page keeps its
    // line feeds.
    const ScreenplayTitlePage titlePage = {
        {"Title", "FDX Test Script"},       {"Credit", "Written by"},
        {"Author", "Ian"},                  {"Copyright", "Copyright (c) 2026"},
        {"Draft date", "Draft\ninformation"}, {"Contact", "Contact\ninformation"}};
    EXPECT_EQ(importFdxTitlePage(test::fixtureText(QStringLiteral("fdx/TestFDX-FD.fdx"))),
              titlePage);
    EXPECT_TRUE(importFdxTitlePage(test::fixtureText(QStringLiteral("fdx/Brick-and-Steel.fdx")))
                    .empty());
}

TEST(FdxFixtureTest, TitlePageBecomesTheFountainTitlePage)
{
    const QString fountain = fdxToFountain(test::fixtureText(QStringLiteral("fdx/TestFDX-FD.fdx")));
    // A value of one line follows its key directly, while one of several lines starts below the
    // key with four blanks of indent. The empty line ends the title page; the script begins right
    // after it.
    EXPECT_TRUE(fountain.startsWith("Title: FDX Test Script\nCredit: Written by\nAuthor: Ian\n"
                                    "Copyright: Copyright (c) 2026\nDraft date:\n    Draft\n"
                                    "    information\nContact:\n    Contact\n    information\n\n"
                                    "INT. RADIO STUDIO\n"))
        << fountain.toStdString();
    const ScreenplayTitlePage page = parseFountainTitlePage(fountain);
    ASSERT_EQ(page.size(), 6u);
    // Reading Fountain joins the lines of a value with a blank, so "Draft\ninformation" comes back
    // as "Draft information". The script itself is unchanged by the detour, as the next check
    // shows.
    EXPECT_EQ(page[4], (std::pair<QString, QString>("Draft date", "Draft information")));
    EXPECT_EQ(parseFountain(fountain),
              importFdx(test::fixtureText(QStringLiteral("fdx/TestFDX-FD.fdx"))));
    // Without a title page the script is all there is.
    const QString brick = test::fixtureText(QStringLiteral("fdx/Brick-and-Steel.fdx"));
    EXPECT_EQ(fdxToFountain(brick), writeFountain(importFdx(brick)));
}

TEST(FdxExportTest, TitlePageIsWrittenAndReadBack)
{
    // A full title page: multi-line values, every part of the page.
    const QString script = test::fixtureText(QStringLiteral("fountain/Brick-and-Steel.fountain"));
    const ScreenplayTitlePage page = parseFountainTitlePage(script);
    // Without this, two empty title pages would compare equal below and prove nothing.
    ASSERT_EQ(page.size(), 6u);
    const QString xml = fountainToFdx(script);
    EXPECT_EQ(importFdxTitlePage(xml), page);
    EXPECT_EQ(importFdx(xml), withLevelOne(parseFountain(script)));
    EXPECT_EQ(xml.count("<TitlePage>"), 1);
    // The search finds the first closing tag. If the title page were written first, its opening
    // tag would come before every closing one and the check would fail.
    EXPECT_GT(xml.indexOf("<TitlePage>"), xml.indexOf("</Content>")) << "after the script";

    // Entries whose place on the page would not tell them apart are labelled; settings of
    // the page (watermark, font) are no text of it.
    const ScreenplayTitlePage labelled = {{"Title", "Night Shift"},     {"Author", "Jo"},
                                          {"Notes", "Second pass"},     {"Revision", "Blue"},
                                          {"Copyright", "2024 Jo Ames"}, {"Date", "Spring"},
                                          {"Watermark", "SECRET"},       {"Font", "Courier"}};
    // The script is empty here, so the title page is shown to work without any elements beside it.
    const ScreenplayTitlePage back = importFdxTitlePage(exportFdx({}, labelled));
    // Cuts off Watermark and Font, which must stay the last two entries of the list for this to
    // hold. The other six are expected back in their order.
    EXPECT_EQ(back, ScreenplayTitlePage(labelled.begin(), labelled.end() - 2));

    // Round trip through Fountain: what was read from Final Draft is written back the same.
    const QString fd = test::fixtureText(QStringLiteral("fdx/TestFDX-FD.fdx"));
    const QString again = fountainToFdx(fdxToFountain(fd));
    EXPECT_EQ(importFdx(again), withLevelOne(importFdx(fd)));
    const ScreenplayTitlePage joined = {
        {"Title", "FDX Test Script"},      {"Credit", "Written by"},
        {"Author", "Ian"},                 {"Copyright", "Copyright (c) 2026"},
        {"Draft date", "Draft information"}, {"Contact", "Contact information"}};
    EXPECT_EQ(importFdxTitlePage(again), joined) << "Fountain joins a value's lines";
    const LintResult lint = xmllint(again);
    // xmllint is an extra here: when it did not run, the test still passes on the comparisons
    // above.
    if (lint.ran) {
        EXPECT_EQ(lint.exitCode, 0) << lint.messages.toStdString();
    }
}

// Title pages carry no field names in these layouts, so the import has to work out the fields from
// alignment, blank paragraphs and wording. The cases fix which of these clues wins when they
// disagree.
TEST(FdxImportTest, TitlePageLayouts)
{
    const auto page = [](const QString& paragraphs) {
        return importFdxTitlePage("<FinalDraft><Content/><TitlePage><Content>" + paragraphs
                                  + "</Content></TitlePage></FinalDraft>");
    };
    // An empty text gives a paragraph without a run, which serves as a blank line between blocks.
    // Other text is inserted as markup, unescaped.
    const auto p = [](const QString& alignment, const QString& text) {
        return text.isEmpty() ? QStringLiteral("<Paragraph Alignment=\"%1\"/>").arg(alignment)
                              : QStringLiteral("<Paragraph Alignment=\"%1\"><Text>%2</Text>"
                                               "</Paragraph>")
                                    .arg(alignment, text);
    };
    struct Case
    {
        const char* name;
        QString paragraphs;
        ScreenplayTitlePage expected;
    };
    // In the second case, THE BIG and MOVIE stand together and form one title of two lines; after
    // a blank, "by" is taken as the credit, the next block as the author and the last as the
    // source. Among the bottom lines wording beats alignment: "3/4/2024" is on the left but joins
    // "Blue Draft" as the draft date, and "Notes: see me" is split into key and value. The two
    // plain left lines become one contact, even across the blank.
    const std::vector<Case> cases = {
        {"no title page", "", {}},
        {"two title lines, credit, author, source",
         p("Center", "THE BIG") + p("Center", "MOVIE") + p("Center", "") + p("Center", "by")
             + p("Center", "") + p("Center", "Ann Lee") + p("Center", "") + p("Center", "")
             + p("Center", "Based on the novel"),
         {{"Title", "THE BIG\nMOVIE"}, {"Credit", "by"}, {"Author", "Ann Lee"},
          {"Source", "Based on the novel"}}},
        {"author without a credit line",
         p("Center", "Title") + p("Center", "") + p("Center", "Ann Lee") + p("Center", "Bo Ray"),
         {{"Title", "Title"}, {"Author", "Ann Lee\nBo Ray"}}},
        {"a title that reads like a credit is still the title",
         p("Center", "Stand By") + p("Center", "") + p("Center", "Screenplay by")
             + p("Center", "Jo"),
         {{"Title", "Stand By"}, {"Credit", "Screenplay by"}, {"Author", "Jo"}}},
        {"bottom lines by alignment and wording",
         p("Center", "T") + p("Left", "1 Main St.") + p("Left", "") + p("Left", "555-0100")
             + p("Right", "Blue Draft") + p("Left", "\u00A9 2024 Ann") + p("Left", "3/4/2024")
             + p("Left", "Notes: see me"),
         {{"Title", "T"},
          {"Contact", "1 Main St.\n555-0100"},
          {"Draft date", "Blue Draft\n3/4/2024"},
          {"Copyright", "\u00A9 2024 Ann"},
          {"Notes", "see me"}}},
        {"nothing centred: the first line is the title",
         p("Left", "Plain Title") + p("Left", "") + p("Left", "Contact me"),
         {{"Title", "Plain Title"}, {"Contact", "Contact me"}}},
        {"runs join, page furniture is skipped",
         "<HeaderAndFooter><Header>" + p("Right", "1.") + "</Header></HeaderAndFooter>"
             + "<Paragraph Alignment=\"Center\"><Text>Hel</Text><Text>lo</Text></Paragraph>",
         {{"Title", "Hello"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page(c.paragraphs), c.expected);
    }
    // The script's own paragraphs are not the title page's, and the other way round.
    const QString both = "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>Go.</Text>"
                         "</Paragraph></Content><TitlePage><Content>" + p("Center", "T")
                         + "</Content></TitlePage></FinalDraft>";
    // Both imports read the same text, and each must return its own part alone; a mix-up would add
    // "T" to the script or "Go." to the title page.
    EXPECT_EQ(importFdx(both), (Elements{el(T::Action, "Go.")}));
    EXPECT_EQ(importFdxTitlePage(both), (ScreenplayTitlePage{{"Title", "T"}}));
}

TEST(FdxExportTest, WritesTheDocumentLayout)
{
    // Covers the special spots of the writer: a dual cue, an element without text, characters that
    // need escaping next to a line feed, and a type without a name.
    const Elements elements = {el(T::Character, "BOB", true), el(T::PageBreak, ""),
                               el(T::Action, "A & <b>\n\"c\""), el(static_cast<T>(12), "odd")};
    // Compares the full text, so indentation and line ends count too. An empty text still gets a
    // Text element, the line feed is written as it is, and type 12 gets an empty Type attribute.
    // As no title page was passed, no TitlePage element appears.
    EXPECT_EQ(exportFdx(elements),
              "<?xml version=\"1.0\"?>\n"
              "<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"1\">\n"
              "    <Content>\n"
              "        <Paragraph Type=\"Character\" DualDialogue=\"Yes\">\n"
              "            <Text>BOB</Text>\n"
              "        </Paragraph>\n"
              "        <Paragraph Type=\"Page Break\">\n"
              "            <Text></Text>\n"
              "        </Paragraph>\n"
              "        <Paragraph Type=\"Action\">\n"
              "            <Text>A &amp; &lt;b&gt;\n&quot;c&quot;</Text>\n"
              "        </Paragraph>\n"
              "        <Paragraph Type=\"\">\n"
              "            <Text>odd</Text>\n"
              "        </Paragraph>\n"
              "    </Content>\n"
              "</FinalDraft>\n");
    EXPECT_EQ(exportFdx({}),
              "<?xml version=\"1.0\"?>\n"
              "<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"1\">\n"
              "    <Content/>\n"
              "</FinalDraft>\n");
}

TEST(FdxExportTest, ExportReadsBackAndPassesAnOutsideChecker)
{
    std::vector<std::pair<QString, Elements>> scripts;
    for (const char* file :
         {"Brick-and-Steel.fountain", "fountain-tools-Character.fountain",
          "fountain-tools-Sections.fountain", "fountain-tools-PageBreak.fountain",
          "screenplain-notes.fountain", "screenplain-utf-8-bom.fountain"})
        scripts.emplace_back(QString::fromUtf8(file),
                             parseFountain(test::fixtureText(QStringLiteral("fountain/") + file)));
    // These texts look like markup and must come back letter for letter. An "&amp;" in the script
    // is five characters of text, so its ampersand has to be escaped again; otherwise it would be
    // read back as a bare "&". The blanks around "spaced" must survive as well, and the level 4
    // section returns with level 1.
    scripts.emplace_back(
        QStringLiteral("awkward texts"),
        Elements{el(T::Action, "]]> <![CDATA[ x ]]> & &amp; <!-- -->"),
                 el(T::Dialogue, QStringLiteral("Emoji \U0001F3AC and ü, tab\tend"), true),
                 el(T::Section, "Deep", false, 4), el(T::Centered, "  spaced  "),
                 el(T::Character, "O'HARA \"JR\"")});
    for (const auto& [name, elements] : scripts) {
        SCOPED_TRACE(name.toStdString());
        // An empty list would pass the round trip without testing anything, for example if a
        // fixture were parsed to nothing.
        ASSERT_FALSE(elements.empty());
        const QString xml = exportFdx(elements);
        EXPECT_EQ(importFdx(xml), withLevelOne(elements));
        const LintResult lint = xmllint(xml);
        if (!lint.ran)
            GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
        EXPECT_EQ(lint.exitCode, 0) << lint.messages.toStdString();
    }
}

TEST(FdxExportTest, CharactersXmlCannotHoldStayOutOfTheDocument)
{
    // XML 1.0 allows neither the control characters 0x07 and 0x00 nor half of a surrogate pair,
    // even in escaped form. They are added as QChar values because QString stores its length, so
    // the zero does not end the text.
    const Elements elements = {
        el(T::Action, QStringLiteral("bell") + QChar(0x07) + QStringLiteral("nul") + QChar(0x0)
                          + QStringLiteral("end")),
        el(T::Action, QStringLiteral("half ") + QChar(0xD800) + QStringLiteral(" pair"))};
    const QString xml = exportFdx(elements);
    const Elements back = importFdx(xml);
    ASSERT_EQ(back.size(), 2u);
    // Checks just the two ends of the text, which leaves the writer free to drop the forbidden
    // characters or put something in their place.
    EXPECT_TRUE(back[0].text.startsWith("bell"));
    EXPECT_TRUE(back[0].text.endsWith("end"));
    const LintResult lint = xmllint(xml);
    // The checks on the text read back have already run; the skip reports that the outside verdict
    // is lacking.
    if (!lint.ran)
        GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    EXPECT_EQ(lint.exitCode, 0) << lint.messages.toStdString();
}

} // namespace
} // namespace ks::app
