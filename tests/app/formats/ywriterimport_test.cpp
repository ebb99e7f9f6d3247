/*
 * Checks how importYWriter turns the XML text of a yWriter project into a flat list of documents:
 * the root first, then the chapters with their scenes after them, then the scenes no chapter
 * lists. Small helpers build the XML as strings for most cases, and two saved projects cover real
 * files. Besides the documents, a result carries a refusal for text that cannot be read at all and
 * a list of omissions for what was left out; both are compared word for word, so rewording a
 * message means changing it here too.
 */
#include "app/formats/ywriterimport.h"

#include "importchecks.h"
#include "support/tempproject.h"


#include <gtest/gtest.h>

#include <algorithm>

namespace ks::app {
namespace {

using Expected = test::ExpectedDocument;
using test::expectProse;

QString scene(const QString& id, const QString& title, const QString& content = {})
{
    // One arg call fills all three places in a single pass, so a %1 inside a title or content is
    // left alone. Nothing is escaped: callers must pass text that is already valid XML.
    return QStringLiteral("<SCENE><ID>%1</ID><Title>%2</Title><SceneContent>%3</SceneContent>"
                          "</SCENE>")
        .arg(id, title, content);
}

QString chapter(const QString& title, const QStringList& sceneIds)
{
    // Ids are written as given, in order and with repeats and empty ones kept, because the cases
    // below rely on such listings.
    QString ids;
    for (const QString& id : sceneIds)
        ids += QStringLiteral("<ScID>%1</ScID>").arg(id);
    // An empty title leaves the Title element out altogether, which is how the default chapter
    // title is reached.
    const QString titleElement =
        title.isEmpty() ? QString() : QStringLiteral("<Title>%1</Title>").arg(title);
    return QStringLiteral("<CHAPTER>%1<Scenes>%2</Scenes></CHAPTER>").arg(titleElement, ids);
}

QString project(const QString& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><YWRITER7>" + body + "</YWRITER7>";
}

TEST(YWriterImportTest, BuildsChaptersAndScenes)
{
    struct Case
    {
        const char* name;
        QString xml;
        // Columns are the title, the parent's index in this same list (-1 for the root), the
        // position among siblings from 0, then the SceneContent and Desc texts where a case gives
        // them. Adding a document in the middle of a list shifts the parent indexes that follow.
        std::vector<Expected> documents;
    };
    // Some results worth tracing: the untitled chapter comes third, after A and B, so it is named
    // "Chapter 3". Unlisted scenes go under the root after the chapters and sort as text, so "10"
    // (Ten, position 1) precedes "2" (Two, position 2). With ids 1, 9, 2 and no scene 9, the
    // scenes found take positions 0 and 1. When chapter Y lists scene 1 again after X, Y keeps
    // only scene 2, which starts at position 0. In the damaged file the title read before the
    // inner element survives as "Bad", while the chapter after it is lost.
    const std::vector<Case> cases{
        {"chapter lists scenes in its own order",
         project("<PROJECT><Title>Novel</Title></PROJECT>" + chapter("One", {"2", "1"})
                 + "<SCENES><SCENE><ID>1</ID><Title>First</Title><Desc>d1</Desc>"
                   "<SceneContent>Text one</SceneContent></SCENE>"
                 + scene("2", "Second", "Text two") + "</SCENES>"),
         {{"Novel", -1, 0},
          {"One", 0, 0},
          {"Second", 1, 0, "Text two"},
          {"First", 1, 1, "Text one", "d1"}}},
        {"default titles",
         project("<PROJECT><Title></Title></PROJECT>" + chapter("A", {}) + chapter("B", {})
                 + chapter("", {"1"}) + scene("1", "")),
         {{"Imported Project", -1, 0},
          {"A", 0, 0},
          {"B", 0, 1},
          {"Chapter 3", 0, 2},
          {"Untitled scene", 3, 0}}},
        {"unlisted scenes follow by id text",
         project(chapter("C", {"5"}) + scene("5", "Five") + scene("2", "Two")
                 + scene("10", "Ten")),
         {{"Imported Project", -1, 0},
          {"C", 0, 0},
          {"Five", 1, 0},
          {"Ten", 0, 1},
          {"Two", 0, 2}}},
        {"missing scene leaves no gap",
         project(chapter("C", {"1", "9", "2"}) + scene("1", "a") + scene("2", "b")),
         {{"Imported Project", -1, 0}, {"C", 0, 0}, {"a", 1, 0}, {"b", 1, 1}}},
        {"a scene listed twice is one scene, under the chapter that lists it first",
         project(chapter("X", {"1"}) + chapter("Y", {"1", "2"}) + scene("1", "Shared")
                 + scene("2", "Own")),
         {{"Imported Project", -1, 0},
          {"X", 0, 0},
          {"Shared", 1, 0},
          {"Y", 0, 1},
          {"Own", 3, 0}}},
        {"a chapter listing its scene twice has it once",
         project(chapter("X", {"1", "1"}) + scene("1", "Once")),
         {{"Imported Project", -1, 0}, {"X", 0, 0}, {"Once", 1, 0}}},
        {"later scene with the same id wins",
         project(chapter("C", {"1"}) + scene("1", "Old") + scene("1", "New")),
         {{"Imported Project", -1, 0}, {"C", 0, 0}, {"New", 1, 0}}},
        {"scene without id dropped",
         project(chapter("C", {""}) + "<SCENE><Title>Nameless</Title></SCENE>"
                 + scene("", "Empty id")),
         {{"Imported Project", -1, 0}, {"C", 0, 0}}},
        {"chapters after their scenes",
         project(scene("1", "S") + "<PROJECT><Title>P</Title></PROJECT>" + chapter("C", {"1"})),
         {{"P", -1, 0}, {"C", 0, 0}, {"S", 1, 0}}},
        {"element inside a title ends the parse",
         project(chapter("C", {"1"}) + scene("1", "S")
                 + "<CHAPTER><Title>Bad<b/></Title></CHAPTER>" + chapter("Lost", {})),
         {{"Imported Project", -1, 0}, {"C", 0, 0}, {"S", 1, 0}, {"Bad", 0, 1}}},
    };
    for (const Case& c : cases)
        expectProse(importYWriter(c.xml), c.documents, c.name);

    // Text that is no XML is refused rather than imported as an empty project; XML damaged
    // after what was read says what was not.
    const ImportedManuscript notXml = importYWriter("just some words");
    EXPECT_TRUE(notXml.documents.empty());
    EXPECT_EQ(notXml.refusal,
              "it is not a readable yWriter project (Start tag expected at line 1)");
    // Damage after a readable start is an omission, not a refusal: the documents read so far are
    // kept, as the damaged case above shows.
    EXPECT_EQ(importYWriter(project(chapter("C", {"1"}) + scene("1", "S")
                                    + "<CHAPTER><Title>Bad<b/></Title></CHAPTER>"))
                  .omissions,
              QStringList{"The yWriter project is damaged (Expected character data at line 1); "
                          "the chapters and scenes after that place were not imported."});
    // An intact project must report nothing, or users would be warned about every import.
    EXPECT_TRUE(importYWriter(project(chapter("C", {"1"}) + scene("1", "S"))).omissions.isEmpty());
}

// A small file whose many chapters all list one large scene became one copy of the scene per
// chapter: a kilobyte of listings asked for a megabyte of text, and so on up.
TEST(YWriterImportTest, ASceneListedByEveryChapterIsImportedOnce)
{
    // Eleven characters repeated 10,000 times make a body of 110,000 characters.
    const QString text = QString("Long text. ").repeated(10'000);
    QString chapters;
    // Two listings in each of 2,000 chapters make 4,000. The first places the scene and the other
    // 3,999 are repeats, the number the omission message must give. One copy per listing would
    // come to 440 million characters.
    for (int i = 0; i < 2'000; ++i)
        chapters += chapter(QStringLiteral("Chapter %1").arg(i), {"1", "1"});
    const ImportedManuscript result = importYWriter(project(chapters + scene("1", "Big", text)));
    ASSERT_EQ(result.documents.size(), 1 + 2'000 + 1u);
    qsizetype bodies = 0;
    for (const auto& document : result.documents)
        bodies += document->body().size();
    // The sum covers the root and the chapters too, so it matches only if the text is there once
    // and no other document has a body.
    EXPECT_EQ(bodies, text.size());
    EXPECT_EQ(result.omissions,
              QStringList{"3999 of the chapters' scene listings named a scene listed before; "
                          "each scene was imported once, where it was listed first."});
}

TEST(YWriterImportTest, ImportsProjectsSavedByYWriter)
{
    const ImportedManuscript shadow =
        importYWriter(test::fixtureText("ywriter/Shadow Of Death.yw7"));
    // Asserted rather than expected, because the lines below index into the list and would read
    // past its end if it were shorter.
    ASSERT_EQ(shadow.documents.size(), 7u);
    EXPECT_EQ(shadow.documents[0]->title(), "The shadow of death");
    EXPECT_EQ(shadow.documents[1]->title(), "Chapter 1");
    EXPECT_EQ(shadow.documents[2]->title(), "New Scene");
    EXPECT_EQ(shadow.documents[2]->parentId(), shadow.documents[1]->id());
    EXPECT_TRUE(shadow.documents[2]->body().startsWith(
        "The star cluster R136 in the Tarantula Nebula."));
    EXPECT_EQ(shadow.documents[3]->title(), "Chapter 2");
    // Positions count from 0, so the last document is the third among its siblings.
    EXPECT_EQ(shadow.documents[6]->sortIndex(), 2);

    const ImportedManuscript hal =
        importYWriter(test::fixtureText("ywriter/hal-spacejock-sample.yw7"));
    // The root, 34 chapters and 61 scenes, every scene listed by one chapter.
    ASSERT_EQ(hal.documents.size(), 96u);
    EXPECT_EQ(hal.documents[0]->title(), "Hal Spacejock book one - Sample yWriter Project");
    EXPECT_EQ(hal.documents[1]->title(), "Info");
    // Index 6 comes straight after its chapter at index 5, since scenes follow their chapter in
    // the list. The reference stays valid as long as hal does.
    const core::Document& jerling = *hal.documents[6];
    EXPECT_EQ(jerling.title(), "Jerling buys team. Discusses Seraph.");
    EXPECT_EQ(hal.documents[5]->title(), "Chapter 2");
    EXPECT_EQ(jerling.parentId(), hal.documents[5]->id());
    EXPECT_TRUE(jerling.synopsis().startsWith("Walter Jerling is a businessman on Forg"));
    EXPECT_TRUE(jerling.body().startsWith(
        "On planet Forg, a small crowd had gathered outside the local sky hockey stadium."));
    // yWriter's own italics and bold become Markdown's.
    bool important = false;
    for (const auto& document : hal.documents) {
        // An opening italic tag or a closing bold tag left in any body means the markup was not
        // converted; the title printed on failure tells which document it was.
        EXPECT_FALSE(document->body().contains("[i]") || document->body().contains("[/b]"))
            << document->title().toStdString();
        important = important
            || document->body().contains("**please create a new project for your own work**. "
                                         "(*Project - Create Empty Project*, or "
                                         "*Project - New Project Wizard*)");
    }
    EXPECT_TRUE(important);
    // The closing mark has to sit directly after the word, before the full stop.
    EXPECT_TRUE(std::any_of(shadow.documents.cbegin(), shadow.documents.cend(),
                            [](const auto& document) {
                                return document->body().contains("starship *Hyperion*. In");
                            }));
}

TEST(YWriterImportTest, ItalicAndBoldMarkupBecomesMarkdown)
{
    // The CDATA section lets the content hold characters XML would otherwise interpret. No chapter
    // lists the scene, so it lands right after the root at index 1. Any other number of documents
    // gives an empty string, which matches none of the expected bodies.
    const auto body = [](const QString& content) {
        const ImportedManuscript result = importYWriter(
            "<YWRITER7><SCENES><SCENE><ID>1</ID><SceneContent><![CDATA[" + content
            + "]]></SceneContent></SCENE></SCENES></YWRITER7>");
        return result.documents.size() == 2 ? result.documents[1]->body() : QString();
    };
    struct Case
    {
        const char* name;
        QString content;
        QString body;
    };
    // Markdown does not take a star next to inner white space as a closing mark, so in "[i]word
    // [/i]next" the space moves outside: "*word* next". Emphasis cannot cross a blank line either,
    // so each line with text gets its own pair and the blank one gets none.
    const std::vector<Case> cases{
        {"italic and bold", "a [i]b[/i] c [b]d[/b]", "a *b* c **d**"},
        {"marks keep clear of white space", "[i]word [/i]next", "*word* next"},
        {"nested", "[b]bold [i]both[/i][/b]", "**bold *both***"},
        {"over lines, each line marked", "[i]one\ntwo\n\nthree[/i]", "*one*\n*two*\n\n*three*"},
        {"a tag without its partner goes", "a [i]b\nc[/b] d", "a b\nc d"},
        {"other brackets stay", "[Note] and [x]", "[Note] and [x]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(body(c.content), c.body);
    }
}

// A title is a line: a chapter titled with megabytes of text held the window at every list
// of documents that showed it. Every importer cuts a title longer than the limit short.
TEST(YWriterImportTest, ATitleLongerThanALineIsCutShort)
{
    // Six characters repeated 2,000 times make 12,000, far over the limit of 1000 that the message
    // below names.
    const QString longTitle = QString("Title ").repeated(2'000);
    const ImportedManuscript result =
        importYWriter(project(chapter(longTitle, {"1"}) + scene("1", longTitle + "x")));
    ASSERT_EQ(result.documents.size(), 3u);
    // Index 1 is the chapter and 2 the scene; the root has a short default title, so two cuts are
    // reported.
    for (std::size_t i : {1u, 2u}) {
        const QString& title = result.documents[i]->title();
        EXPECT_EQ(title.size(), kMaxImportedTitleLength);
        // The ellipsis counts towards the limit: 999 characters of the title are kept and U+2026
        // is the thousandth.
        EXPECT_EQ(title, longTitle.left(kMaxImportedTitleLength - 1) + QChar(0x2026));
    }
    EXPECT_EQ(result.omissions,
              QStringList{"2 titles longer than 1000 characters were cut short."});
    // A surrogate pair is never cut in two.
    const QString emoji = QString("x").repeated(int(kMaxImportedTitleLength) - 2)
                          + QString::fromUtf8("\xF0\x9F\x90\x89").repeated(3);
    // The title is 998 letters and three emoji of two code units each. Keeping 999 units would end
    // on the first half of an emoji, so the cut must fall before it. The string is copied because
    // the imported result is gone after this statement.
    const QString cut = importYWriter(project(chapter(emoji, {}))).documents[1]->title();
    EXPECT_FALSE(cut.at(cut.size() - 2).isHighSurrogate());
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
}

} // namespace
} // namespace ks::app
