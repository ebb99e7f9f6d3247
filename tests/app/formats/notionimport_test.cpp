/*
 * Writes small Notion exports into temporary folders, or takes sample exports, and checks what
 * importNotion makes of them. Pages and folders become notes in one tree: a page and the folder of
 * the same name merge into one note, and the id at the end of a name is cut from the title. Links
 * between pages are then turned into links to the new documents, which needs all pages to be known
 * first. Expected positions refer to the order of the returned list, which differs from the order
 * among siblings.
 */
#include "app/formats/notionimport.h"

#include "core/contentobject.h"
#include "importchecks.h"
#include "support/tempproject.h"

#include <QFile>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

// 32 hexadecimal digits in both small and capital letters, so both must be recognised as an id.
// The tests give the same id to several pages, so the pages are told apart by the rest of their
// names.
const QString kId = QStringLiteral("0123456789abcdef0123456789ABCDEF");

using test::findTitled;

using test::documentUrl;

// The files are written in an order unlike the expected one, so the result cannot depend on when
// they were created. The CSV table and the image bring no documents, and the folder "Attachments",
// which holds no page, brings none either.
TEST(NotionImportTest, MergesPageFoldersAndNumbersPages)
{
    test::TempDir dir;
    const QString trip = "Trip " + kId;
    ASSERT_TRUE(dir.write("Export/Notes/Other.md", "Other text"));
    ASSERT_TRUE(dir.write("Export/Notes/Chapter 9 " + kId + ".md", "nine"));
    ASSERT_TRUE(dir.write("Export/Notes/Chapter 10 " + kId + ".md", "ten"));
    ASSERT_TRUE(dir.write("Export/" + trip + ".md", "Trip text"));
    // The percent code in the name is decoded, which gives the title "Day 1".
    ASSERT_TRUE(dir.write("Export/" + trip + "/Day%201 " + kId + ".md", "Day text"));
    // With the id cut off, nothing would be left for a title here or in the next name, so the id
    // itself becomes the title of both.
    ASSERT_TRUE(dir.write("Export/" + kId + ".md", "digits only"));
    ASSERT_TRUE(dir.write("Export/  " + kId + ".md", "spaces and digits"));
    ASSERT_TRUE(dir.write("Export/table " + kId + ".csv", "a,b"));
    ASSERT_TRUE(dir.write("Export/Attachments/image.png", "png"));

    const ImportedManuscript result = importNotion(dir.filePath("Export"));
    // Listing order: "  <id>.md", "<id>.md", "Notes/Chapter 10 <id>.md",
    // "Notes/Chapter 9 <id>.md", "Notes/Other.md", "Trip <id>.md" (merged),
    // "Trip <id>/Day%201 <id>.md".
    struct Expected
    {
        QString title;
        int parent;
        int sortIndex;
        QString body;
    };
    // Siblings, pages and page folders alike, are placed in natural order of their names.
    const std::vector<Expected> expected{
        {"Export", -1, 0, ""},
        {"Notes", 0, 2, ""},
        {"Trip", 0, 3, "Trip text"},
        {kId, 0, 0, "spaces and digits"},
        {kId, 0, 1, "digits only"},
        {"Chapter 10", 1, 1, "ten"},
        {"Chapter 9", 1, 0, "nine"},
        {"Other", 1, 2, "Other text"},
        {"Day 1", 2, 0, "Day text"},
    };
    // The loop reads both lists by the same index, so differing lengths must end the test first.
    ASSERT_EQ(result.documents.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const core::Document& document = *result.documents[i];
        EXPECT_EQ(document.title(), expected[i].title) << i;
        EXPECT_EQ(document.parentId(), expected[i].parent < 0
                                           ? core::ContentId()
                                           : result.documents[expected[i].parent]->id())
            << i;
        EXPECT_EQ(document.sortIndex(), expected[i].sortIndex) << i;
        EXPECT_EQ(document.body(), expected[i].body) << i;
        EXPECT_EQ(document.kind(), core::DocumentKind::Note) << i;
    }

    // An export without pages still gives its root. The root's title is the folder name as it
    // stands, with the id left on.
    test::TempDir empty;
    ASSERT_TRUE(empty.write("Export " + kId + "/data.csv", "a"));
    const ImportedManuscript none = importNotion(empty.filePath("Export " + kId));
    ASSERT_EQ(none.documents.size(), 1u);
    EXPECT_EQ(none.documents[0]->title(), "Export " + kId);
}

TEST(NotionImportTest, RewritesLinksBetweenPages)
{
    test::TempDir dir;
    const QString trip = "Trip " + kId;
    const QString encodedTrip = "Trip%20" + kId;
    ASSERT_TRUE(dir.write("Export/A/Hero.md", "first hero"));
    ASSERT_TRUE(dir.write("Export/B/Hero.md", "second hero"));
    ASSERT_TRUE(dir.write("Export/" + trip + ".md", "Trip text"));
    // A link finds its page by file name: "Notes/" does not exist here, yet the prefixed link
    // leads to Trip. An empty link text is filled with the page's title, and the broken percent
    // code in "50%2 off" is only text and stays. A target in capital ".MD", one with "#part", a
    // web address and an unknown page are left alone.
    const QStringList links{
        "[see](" + encodedTrip + ".md)",
        "[](" + encodedTrip + ".md)",
        "[prefixed](Notes/" + encodedTrip + ".md)",
        "[50%2 off](" + encodedTrip + ".md)",
        "[gone](Missing.md)",
        "[caps](" + encodedTrip + ".MD)",
        "[part](" + encodedTrip + ".md#part)",
        "[web](https://example.org/page)",
        "[hero](Hero.md)",
        "[later](Z%20Last.md)",
        "[hidden](Secret.md)",
    };
    ASSERT_TRUE(dir.write("Export/Links.md", links.join('\n').toUtf8()));
    // Listed after the page that links to it, so links can be rewritten only once the later pages
    // have their documents.
    ASSERT_TRUE(dir.write("Export/Z Last.md", "last"));
    // A page that links out of the export is not read, so links to it stay.
    test::TempDir outside;
    ASSERT_TRUE(outside.write("Secret.md", "top secret"));
    ASSERT_TRUE(QFile::link(outside.filePath("Secret.md"), dir.filePath("Export/Secret.md")));

    const ImportedManuscript result = importNotion(dir.filePath("Export"));
    const core::Document* linkPage = findTitled(result, "Links");
    const core::Document* tripPage = findTitled(result, "Trip");
    const core::Document* last = findTitled(result, "Z Last");
    ASSERT_NE(linkPage, nullptr);
    ASSERT_NE(tripPage, nullptr);
    EXPECT_EQ(findTitled(result, "Secret"), nullptr);
    // Both hero pages have the same title, so the second is found by its body. It is the one that
    // "Hero.md" must lead to: of two pages with one file name, the later in the list wins.
    const core::Document* secondHero = nullptr;
    for (const auto& document : result.documents) {
        if (document->body() == "second hero")
            secondHero = document.get();
    }
    ASSERT_NE(secondHero, nullptr);

    const QStringList expected{
        "[see](" + documentUrl(tripPage) + ")",
        "[Trip](" + documentUrl(tripPage) + ")",
        "[prefixed](" + documentUrl(tripPage) + ")",
        "[50%2 off](" + documentUrl(tripPage) + ")",
        links[4],
        links[5],
        links[6],
        links[7],
        "[hero](" + documentUrl(secondHero) + ")",
        "[later](" + documentUrl(last) + ")",
        links[10],
    };
    // Each link is on its own line, so comparing the lines shows which one was changed wrongly.
    EXPECT_EQ(linkPage->body().split('\n'), expected);
}

TEST(NotionImportTest, ImportsMarkdownExports)
{
    const QString folder =
        test::fixturePath("notion/Export-d2b14fbf-86de-4508-a1b2-6515ff8d7aab");
    const ImportedManuscript result = importNotion(folder);
    // The root, three folders (two merged with their pages) and the other 276 pages.
    ASSERT_EQ(result.documents.size(), 280u);
    EXPECT_EQ(result.documents[0]->title(), "Export-d2b14fbf-86de-4508-a1b2-6515ff8d7aab");
    const core::Document* mobile = findTitled(result, "Getting Started on Mobile");
    const core::Document* subPage = findTitled(result, "Example sub page");
    const core::Document* habits = findTitled(result, "Habit Tracker");
    ASSERT_NE(mobile, nullptr);
    ASSERT_NE(subPage, nullptr);
    ASSERT_NE(habits, nullptr);
    EXPECT_EQ(subPage->parentId(), mobile->id());
    EXPECT_TRUE(mobile->body().contains("[Example sub page](" + documentUrl(subPage) + ")"));
    EXPECT_TRUE(subPage->body().contains("In Notion, you can nest pages inside pages"));
    // A folder can hold pages and have no text of its own; the day page below is its child.
    EXPECT_EQ(habits->body(), "");
    const core::Document* day = findTitled(result, "@April 1, 2025");
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->parentId(), habits->id());
    const core::Document* home = findTitled(result, "Home");
    ASSERT_NE(home, nullptr);
    // Links to CSV databases are left as they are.
    EXPECT_TRUE(home->body().contains("My%20tasks%20c86dcb5c74ae4e5399086dd0b8272e87.csv)"));

    const ImportedManuscript disk = importNotion(
        test::fixturePath("notion/Export-861529d6-3958-4104-805e-d57706471426"));
    // Ends the test on another count, since the lines below read the entries 1 and 2 directly.
    ASSERT_EQ(disk.documents.size(), 3u);
    EXPECT_EQ(disk.documents[1]->title(), "Disk");
    EXPECT_EQ(disk.documents[2]->title(), "Passthrough disk");
    EXPECT_TRUE(disk.documents[2]->body().contains("How to passthrough a physical disk to a VM"));
}

} // namespace
} // namespace ks::app
