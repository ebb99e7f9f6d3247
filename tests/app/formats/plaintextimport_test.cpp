/*
 * Exercises the path from raw text to documents. splitScenes cuts the text at separator lines,
 * sceneTitle names a scene after its first line, and importPlainText puts a document for the file
 * first and the scenes below it as children. With fewer than two scenes there are no children and
 * the file's document holds the text itself. importedNothing then tells whether a result carries
 * any text. The later tests cover the limit on scenes, the kinds of line ending and whole files
 * from fixtures.
 */
#include "app/formats/plaintextimport.h"

#include "support/tempproject.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

struct SplitCase
{
    const char* name;
    QString text;
    std::vector<QString> scenes;
};

// A separator is a line with at least three marks such as stars, hyphens or full stops, which may
// be mixed and have blanks between them. Two marks, or marks followed by words, are text. No blank
// lines are needed around it.
TEST(PlainTextImportTest, SplitsScenesAtSeparatorLines)
{
    // Scenes are trimmed at both ends and dropped if nothing remains, so separators at the edges
    // or in a row never make an empty scene. Trimming takes the indentation of the first line
    // only: "  120\n  244" becomes "120\n  244".
    const std::vector<SplitCase> cases{
        {"empty text", "", {}},
        {"only separators and blanks", "***\n\n---\n  \n", {}},
        {"no separator keeps inner gaps", "Only one scene\n\n\nwith a gap",
         {"Only one scene\n\n\nwith a gap"}},
        {"spaced stars", "A\n\n* * *\n\nB", {"A", "B"}},
        {"spaced hyphens", "A\n\n- - -\n\nB", {"A", "B"}},
        {"tildes", "A\n\n~~~\n\nB", {"A", "B"}},
        {"full stops", "A\n\n...\n\nB", {"A", "B"}},
        {"equals signs", "A\n\n===\n\nB", {"A", "B"}},
        {"bullets", u"A\n\n\u2022\u2022\u2022\n\nB"_qs, {"A", "B"}},
        {"spaced em dashes", u"A\n\n\u2014 \u2014 \u2014\n\nB"_qs, {"A", "B"}},
        {"number signs", "A\n\n# # #\n\nB", {"A", "B"}},
        {"mixed separator characters", u"A\n\n*-\u00B7_\n\nB"_qs, {"A", "B"}},
        {"blank lines of spaces count", "A\n  \n***\n\t\nB", {"A", "B"}},
        {"at the start and the end", "***\n\nA\n\n***", {"A"}},
        {"a rule between two lines cuts", "Once.\n***\nTwice.", {"Once.", "Twice."}},
        {"a rule under a short line cuts", "He left the harbour.\n---\nShe stayed.",
         {"He left the harbour.", "She stayed."}},
        {"spaced hyphens under a line cut", "A\n- - -\nB", {"A", "B"}},
        {"a rule right after text cuts", "A\n***\n\nB", {"A", "B"}},
        // A row of "=", "-" or "_" right under a line is a separator like any other, whatever
        // it seems to underline.
        {"equals signs under a line", "A\n===\nB", {"A", "B"}},
        {"hyphens under a short sentence", "No.\n---\nYes.", {"No.", "Yes."}},
        {"thirty hyphens under a sentence", "He left the harbour at dawn.\n" + QString(30, u'-')
             + "\nShe stayed.", {"He left the harbour at dawn.", "She stayed."}},
        {"low lines under a sentence", "It was over.\n__________\nDawn.",
         {"It was over.", "Dawn."}},
        {"a heading's underline", "Part One\n========\n\nText", {"Part One", "Text"}},
        {"a rule under a column of figures", "  120\n  244\n_____\n  364\n\nThen",
         {"120\n  244", "364\n\nThen"}},
        {"a table header's dashed underline", "Name    Qty\n----    ---\nRope    12",
         {"Name    Qty", "Rope    12"}},
        {"two stars are text", "A\n\n**\n\nB", {"A\n\n**\n\nB"}},
        {"two hyphens and a space are text", "A\n\n-- \n\nB", {"A\n\n-- \n\nB"}},
        {"heading is text", "A\n\n### Heading\n\nB", {"A\n\n### Heading\n\nB"}},
        {"a run of separator lines is one break", "A\n\n***\n***\n\nB", {"A", "B"}},
        {"runs of separators give no empty scenes", "***\n\nA\n\n***\n\n***\n\nB\n\n***",
         {"A", "B"}},
        {"later indentation stays", "  First\n    indented\nlast  ", {"First\n    indented\nlast"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(splitScenes(c.text), c.scenes) << c.name;
}

TEST(PlainTextImportTest, SceneTitleIsTheFirstLineShortenedToSixtyCharacters)
{
    // Sixty characters is the longest title kept whole. With 61, the first 59 stay and the
    // ellipsis is the sixtieth, so the shortened title is not longer than the limit.
    const QString sixty(60, u'x');
    const QString sixtyOne = QString(59, u'y') + "zz";
    EXPECT_EQ(sceneTitle(sixty + "\nmore"), sixty);
    EXPECT_EQ(sceneTitle(sixtyOne), QString(59, u'y') + u"\u2026"_qs);
    EXPECT_EQ(sceneTitle(sixtyOne).size(), 60);
    EXPECT_EQ(sceneTitle("Once upon\na time"), "Once upon");
}

// With two or more scenes the file's document has an empty body and serves only as their parent.
TEST(PlainTextImportTest, BuildsFileDocumentWithSceneChildren)
{
    const ImportedManuscript result = importPlainText("Once.\n\n***\n\nTwice.", "Draft");
    ASSERT_EQ(result.documents.size(), 3u);
    const core::Document& file = *result.documents[0];
    EXPECT_EQ(file.title(), "Draft");
    EXPECT_EQ(file.body(), "");
    EXPECT_TRUE(file.parentId().isNull());
    EXPECT_EQ(file.sortIndex(), 0);
    EXPECT_EQ(file.kind(), core::DocumentKind::Prose);
    const QStringList bodies{"Once.", "Twice."};
    // Document 0 is the file, so scene i sits at position i and its sortIndex starts at 1, not 0.
    // Each scene is one short line, which makes its title equal to its body.
    for (int i = 1; i <= 2; ++i) {
        const core::Document& scene = *result.documents[i];
        EXPECT_EQ(scene.title(), bodies[i - 1]);
        EXPECT_EQ(scene.body(), bodies[i - 1]);
        EXPECT_EQ(scene.parentId(), file.id());
        EXPECT_EQ(scene.sortIndex(), i);
        EXPECT_EQ(scene.kind(), core::DocumentKind::Prose);
        EXPECT_FALSE(scene.id().isNull());
        EXPECT_NE(scene.id(), file.id());
    }
}

TEST(PlainTextImportTest, SingleOrNoSceneStaysInTheFileDocument)
{
    // The file's title is the name passed in, even an empty one; it is not filled from the text.
    const ImportedManuscript one = importPlainText("  Only one scene\n\nwith a gap\n", "");
    ASSERT_EQ(one.documents.size(), 1u);
    EXPECT_EQ(one.documents[0]->title(), "");
    EXPECT_EQ(one.documents[0]->body(), "Only one scene\n\nwith a gap");

    // Text made only of separators gives no scene, but a document for the file still comes back.
    // Callers must ask importedNothing, as the list is never empty here.
    const ImportedManuscript none = importPlainText("***\n\n", "Empty");
    ASSERT_EQ(none.documents.size(), 1u);
    EXPECT_EQ(none.documents[0]->title(), "Empty");
    EXPECT_EQ(none.documents[0]->body(), "");
    // What the importers' callers take for "nothing could be imported".
    EXPECT_TRUE(importedNothing(none));
    EXPECT_TRUE(importedNothing(importPlainText(" \n\t\r\n ", "Blank")));
    EXPECT_FALSE(importedNothing(one));
    // The file's own body is empty here, yet the children hold text, so the answer has to take
    // them into account.
    EXPECT_FALSE(importedNothing(importPlainText("Once.\n\n***\n\nTwice.", "Two")));
}

// 200,000 scenes made as many documents and took minutes to save: past the limit the scenes
// stay together in the last one, and nothing of the text is lost.
TEST(PlainTextImportTest, ScenesPastTheLimitStayTogetherInTheLast)
{
    // 2,000 over the limit of 10,000 makes 12,000 scenes, numbered 0 to 11,999. The separator
    // after the last one adds no empty scene to the count.
    const int scenes = int(kMaxImportedScenes) + 2'000;
    QString text;
    for (int i = 0; i < scenes; ++i)
        text += QStringLiteral("Scene %1.\n***\n").arg(i);
    const ImportedManuscript result = importPlainText(text, "Many");
    // The limit counts scenes only; the file's document comes on top.
    ASSERT_EQ(result.documents.size(), 1 + kMaxImportedScenes);
    // Scenes 0 to 9,998 get a document each. The last document takes 9,999 to 11,999, which is
    // 2,001 scenes.
    const QString& last = result.documents.back()->body();
    // The scenes kept together are joined by a fresh "***" between blank lines, though the source
    // had only single line feeds. The breaks stay visible and could be cut again.
    EXPECT_TRUE(last.startsWith(QStringLiteral("Scene %1.\n\n***\n\nScene %2.")
                                    .arg(kMaxImportedScenes - 1)
                                    .arg(kMaxImportedScenes)));
    EXPECT_TRUE(last.endsWith(QStringLiteral("Scene %1.").arg(scenes - 1)));
    // 2,001 scenes have 2,000 gaps between them.
    EXPECT_EQ(last.count(u"***"), 2'000);
    // The message counts scenes from 1, so "scene 10000" is the one whose text starts with "Scene
    // 9999.".
    EXPECT_EQ(result.omissions,
              QStringList{"The text holds 12000 scenes; the last 2001 stay together in scene "
                          "10000, since one text becomes at most 10000 documents."});
    EXPECT_TRUE(importPlainText("One.\n***\nTwo.", "Few").omissions.isEmpty());
}

// A lone carriage return has to end a line as well. Otherwise "A\r***\rB" would be a single line
// with no separator, and would stay one scene.
TEST(PlainTextImportTest, CarriageReturnsSplitLikeLineFeeds)
{
    for (const QString& text :
         {u"A\r\n\r\n***\r\n\r\nB"_qs, u"A\r\r***\r\rB"_qs, u"A\n\n***\n\nB"_qs,
          u"A\r\n***\r\nB"_qs, u"A\r***\rB"_qs, u"A\n***\nB"_qs}) {
        const ImportedManuscript result = importPlainText(text, "T");
        ASSERT_EQ(result.documents.size(), 3u);
        EXPECT_EQ(result.documents[1]->body(), "A");
        EXPECT_EQ(result.documents[2]->body(), "B");
    }
}

TEST(PlainTextImportTest, TheRuleUnderASumCutsTheSceneLikeTheStars)
{
    // A file from an ordinary editor: the rule of low lines under the column of figures is a
    // separator line like the centred stars, so both cut.
    const ImportedManuscript result =
        importPlainText(test::fixtureText("plaintext/kestrine-ledger.txt"), "Ledger");
    // The file's document and three scenes, from two separator lines.
    ASSERT_EQ(result.documents.size(), 4u);
    EXPECT_EQ(result.documents[1]->title(), "The Harbour Ledger");
    EXPECT_TRUE(result.documents[1]->body().endsWith("Lamp oil                      56"));
    // The sum below the rule opens the next scene and so becomes its title.
    EXPECT_EQ(result.documents[2]->title(), "364");
    EXPECT_TRUE(result.documents[2]->body().endsWith("swore it was three hundred."));
    EXPECT_EQ(result.documents[3]->body(),
              "By morning the ship was gone, and the ledger with it.");
}

TEST(PlainTextImportTest, ImportsNovelsCutAtStarRows)
{
    struct Novel
    {
        const char* path;
        // Only the start of the first title is given, while the second is compared whole, since it
        // shows the shortening at work.
        const char* firstTitlePrefix;
        const char* secondTitle;
        const char* knownSentence;
    };
    const std::vector<Novel> novels{
        {"plaintext/alice29.txt", "ALICE'S ADVENTURES IN WONDERLAND",
         "`What a curious feeling!' said Alice; `I must be shutting up",
         "`Curiouser and curiouser!' cried Alice"},
        {"plaintext/alice-pg11.txt", "Project Gutenberg\u2019s Alice\u2019s Adventures",
         "\u2018What a curious feeling!\u2019 said Alice; \u2018I must be shutting u\u2026",
         "\u2018Curiouser and curiouser!\u2019 cried Alice"},
    };
    for (const Novel& novel : novels) {
        const QString text = test::fixtureText(novel.path);
        ASSERT_FALSE(text.isEmpty()) << novel.path;
        const ImportedManuscript result = importPlainText(text, "Alice");
        // The three star-row breaks give four scenes; the header's "*** START" line is text.
        ASSERT_EQ(result.documents.size(), 5u) << novel.path;
        // The expected strings are narrow literals with curly quotes in them, so they are decoded
        // as UTF-8 before comparing.
        EXPECT_TRUE(result.documents[1]->title().startsWith(QString::fromUtf8(
            novel.firstTitlePrefix)))
            << novel.path;
        // The two editions sit on either side of the title limit: the first file's line is exactly
        // 60 characters and stays whole, the second's is longer and is cut to 59 and an ellipsis.
        EXPECT_EQ(result.documents[2]->title(), QString::fromUtf8(novel.secondTitle))
            << novel.path;
        EXPECT_TRUE(result.documents[3]->title().startsWith("CHAPTER II")) << novel.path;
        EXPECT_TRUE(result.documents[3]->body().contains(QString::fromUtf8(novel.knownSentence)))
            << novel.path;
        EXPECT_TRUE(result.documents[4]->body().contains("Alice")) << novel.path;
    }
}

} // namespace
} // namespace ks::app
