/*
 * Builds small vaults in temporary folders, runs importObsidian on them and compares the documents
 * that come back. The result is a flat list: the vault's root comes first, then the folders, then
 * the notes, and the tree exists only through parentId and sortIndex. Ids are generated during the
 * import, so the tests never spell out a link target; they find a document by title or body in the
 * same result and build the expected address from it. The last test repeats the main checks on a
 * vault kept as a fixture.
 */
#include "app/formats/obsidianimport.h"

#include "core/contentobject.h"
#include "importchecks.h"
#include "support/tempproject.h"

#include <QFile>
#include <QMap>

#include <algorithm>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using test::findTitled;

using test::documentUrl;

TEST(ObsidianImportTest, BuildsTheNoteTree)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("Vault/Daily/2024-01-01.md", "Entry"));
    // The blanks around the name belong to it: the title must come out as " Spaced ", not trimmed.
    ASSERT_TRUE(dir.write("Vault/ Spaced .md", "Spaced note"));
    ASSERT_TRUE(dir.write("Vault/Hero.MD", "Upper-case suffix"));
    // "Deep" holds no note of its own, only the folder "er". It still needs a document, since "er"
    // hangs below it.
    ASSERT_TRUE(dir.write("Vault/Deep/er/Note.md", "Deep"));
    // None of these three may leave a trace: an attachment is no note, its folder holds no notes
    // and so gets no document, and names starting with a dot are skipped for folders and files
    // alike.
    ASSERT_TRUE(dir.write("Vault/Attachments/pic.png", "png"));
    ASSERT_TRUE(dir.write("Vault/.obsidian/app.md", "hidden settings"));
    ASSERT_TRUE(dir.write("Vault/.hidden.md", "hidden note"));

    const ImportedManuscript result = importObsidian(dir.filePath("Vault"));
    struct Expected
    {
        QString title;
        // Index of the parent within the expected list itself, or -1 for the root, because the
        // real ids are not known beforehand.
        int parent;
        // Position among the children of one parent. Folders and notes share one count: below
        // "Vault" come Daily 0, Deep 1, " Spaced " 2 and Hero 3.
        int sortIndex;
        QString body;
    };
    // Listing order: " Spaced .md", "Daily/2024-01-01.md", "Deep/er/Note.md", "Hero.MD".
    // Each folder lists its folders, then its notes, in natural order of their names.
    const std::vector<Expected> expected{
        {"Vault", -1, 0, ""},
        {"Daily", 0, 0, ""},
        {"Deep", 0, 1, ""},
        {"er", 2, 0, ""},
        {" Spaced ", 0, 2, "Spaced note"},
        {"2024-01-01", 1, 0, "Entry"},
        {"Note", 3, 0, "Deep"},
        {"Hero", 0, 3, "Upper-case suffix"},
    };
    // Must stop the test on a mismatch, since the loop below uses positions of the expected list
    // to index the result.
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
        // Folders and the root are notes too; there is no separate kind for them.
        EXPECT_EQ(document.kind(), core::DocumentKind::Note) << i;
    }

    // A vault without notes, and even a path that does not exist, still gives the root document
    // alone. Callers can therefore rely on a first document.
    test::TempDir empty;
    ASSERT_TRUE(empty.write("Empty Vault/readme.txt", "no notes"));
    const ImportedManuscript none = importObsidian(empty.filePath("Empty Vault"));
    ASSERT_EQ(none.documents.size(), 1u);
    EXPECT_EQ(none.documents[0]->title(), "Empty Vault");
    EXPECT_EQ(importObsidian(empty.filePath("missing")).documents.size(), 1u);
}

// Front matter is removed only if its opening dashes are the first line and a closing line of
// dashes or dots follows. In the other cases the text stays whole, so a note that merely starts
// with a rule loses nothing. The blank line after the closing dots and the line feed at the end of
// the note go as well.
TEST(ObsidianImportTest, DropsFrontMatter)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        QString body;
    };
    const std::vector<Case> cases{
        {"closed by dashes", "---\ntags: x\n---\nHello", "Hello"},
        {"closed by dots", "---\ntags: x\n...\n\nHello\n", "Hello"},
        {"never closed", "---\ntags: x\nHello", "---\ntags: x\nHello"},
        {"not at the start", "Intro\n---\ntags: x\n---\nHello", "Intro\n---\ntags: x\n---\nHello"},
        {"empty note", "", ""},
        {"crlf line ends", "---\r\ntags: x\r\n---\r\nHello", "Hello"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        ASSERT_TRUE(dir.write("V/note.md", c.text));
        const ImportedManuscript result = importObsidian(dir.filePath("V"));
        // The folder "V" is document 0 and the note document 1. An empty note still gets its
        // document.
        ASSERT_EQ(result.documents.size(), 2u) << c.name;
        EXPECT_EQ(result.documents[1]->body(), c.body) << c.name;
    }
}

TEST(ObsidianImportTest, RewritesWikiLinks)
{
    test::TempDir dir;
    test::TempDir outside;
    ASSERT_TRUE(dir.write("V/Hero.md", "hero"));
    ASSERT_TRUE(dir.write("V/A/Twin.md", "first twin"));
    ASSERT_TRUE(dir.write("V/B/Twin.md", "second twin"));
    ASSERT_TRUE(dir.write("V/ Spaced .md", "spaced"));
    ASSERT_TRUE(outside.write("Secret.md", "top secret"));
    // A link inside the vault to a note outside it. The import must not follow it, or text from
    // beyond the chosen folder would end up in the project.
    ASSERT_TRUE(QFile::link(outside.filePath("Secret.md"), dir.filePath("V/Secret.md")));
    // Each entry is one line of the note and is matched by the entry at the same position in the
    // expected list below. The last label contains "%2", which chained QString::arg calls would
    // take for a place marker; it has to come through unchanged.
    const QStringList lines{
        "[[Hero]]",
        "[[hero|the captain]]",
        "[[Folder/Hero#Early life]]",
        "[[A/Twin]] [[b/twin.md|the other]] [[/A/Twin]]",
        "[[Hero^abc]]",
        "[[Hero.md]]",
        "[[Hero#Part|  Alias  ]]",
        "[[Missing note]]",
        "[[image.png]]",
        "![[Hero]]",
        "[[Twin]]",
        "[[spaced]]",
        "[[Secret]]",
        "`[[Hero]]` and ``code [[Hero]] `` and [[Hero]]",
        "```",
        "[[Hero]]",
        "```",
        "~~~~",
        "[[Hero]]",
        "~~~~",
        "[[Hero|50%2 off]]",
    };
    ASSERT_TRUE(dir.write("V/Links.md", lines.join('\n').toUtf8()));

    const ImportedManuscript result = importObsidian(dir.filePath("V"));
    const core::Document* links = findTitled(result, "Links");
    const QString hero = documentUrl(findTitled(result, "Hero"));
    ASSERT_NE(links, nullptr);
    ASSERT_FALSE(hero.isEmpty());
    EXPECT_EQ(findTitled(result, "Secret"), nullptr);
    // Two notes share the title "Twin", so a search by title cannot tell them apart; their bodies
    // can.
    QString firstTwin;
    QString secondTwin;
    for (const auto& document : result.documents) {
        if (document->body() == "first twin")
            firstTwin = documentUrl(document.get());
        if (document->body() == "second twin")
            secondTwin = documentUrl(document.get());
    }
    // Targets match without regard to case, outer blanks, an ".md" suffix or a leading slash. The
    // label is the alias, trimmed, or else the target as written without its "#" or "^" part.
    // "Folder/Hero" stays as it is because a path that fits no note does not fall back to the bare
    // name. Code spans and both kinds of fence are left alone. For the bare "Twin", two notes lie
    // equally deep and the later one, B/Twin, wins.
    const QStringList expected{
        "[Hero](" + hero + ")",
        "[the captain](" + hero + ")",
        "[[Folder/Hero#Early life]]",
        "[A/Twin](" + firstTwin + ") [the other](" + secondTwin + ") [/A/Twin](" + firstTwin + ")",
        "[Hero](" + hero + ")",
        "[Hero.md](" + hero + ")",
        "[Alias](" + hero + ")",
        "[[Missing note]]",
        "[[image.png]]",
        "![Hero](" + hero + ")",
        "[Twin](" + secondTwin + ")",
        "[spaced](" + documentUrl(findTitled(result, " Spaced ")) + ")",
        "[[Secret]]",
        "`[[Hero]]` and ``code [[Hero]] `` and [Hero](" + hero + ")",
        "```",
        "[[Hero]]",
        "```",
        "~~~~",
        "[[Hero]]",
        "~~~~",
        "[50%2 off](" + hero + ")",
    };
    EXPECT_EQ(links->body().split('\n'), expected);
}

TEST(ObsidianImportTest, LinksResolveAsTheVaultDoes)
{
    // A path names that note; a bare name the note of that name in the linking note's own
    // folder, else the one nearest the vault's top.
    test::TempDir dir;
    // The bodies "one", "two" and "deep" serve as keys for finding each note's address, as all
    // three notes have the same title.
    ASSERT_TRUE(dir.write("V/dir1/Note.md", "one"));
    ASSERT_TRUE(dir.write("V/dir2/Note.md", "two"));
    ASSERT_TRUE(dir.write("V/deep/er/Note.md", "deep"));
    ASSERT_TRUE(dir.write("V/dir1/Here.md", "[[Note]]"));
    // "er/Note" finds deep/er/Note.md although the vault's top has no folder "er": the end of a
    // path is enough. The bare "Note" has two candidates one folder down, and dir2 wins as the
    // later one.
    ASSERT_TRUE(dir.write("V/Top.md", "[[dir1/Note]] [[dir2/Note]] [[er/Note]] [[Note]]"));
    ASSERT_TRUE(dir.write("V/deep/Index.md", "[[er/Note]] [[Note]]"));
    const ImportedManuscript result = importObsidian(dir.filePath("V"));
    QMap<QString, QString> urls;
    for (const auto& document : result.documents)
        urls.insert(document->body(), documentUrl(document.get()));
    // A title that is not found gives an empty string, so the comparison fails instead of the test
    // reading through a null pointer.
    const auto body = [&result](const QString& title) {
        const core::Document* document = findTitled(result, title);
        return document ? document->body() : QString();
    };
    EXPECT_EQ(body("Top"), "[dir1/Note](" + urls["one"] + ") [dir2/Note](" + urls["two"]
                               + ") [er/Note](" + urls["deep"] + ") [Note](" + urls["two"] + ")");
    EXPECT_EQ(body("Here"), "[Note](" + urls["one"] + ")");
    // The folder "deep" has no "Note" directly in it, so the bare name goes to the one nearest the
    // top, not to the closer-looking deep/er/Note.md.
    EXPECT_EQ(body("Index"), "[er/Note](" + urls["deep"] + ") [Note](" + urls["two"] + ")");
}

TEST(ObsidianImportTest, NotesKeepTheirNaturalOrder)
{
    test::TempDir dir;
    // Written out of order on purpose. Compared as plain text, "Chapter 10" would come before
    // "Chapter 7"; natural order compares the numbers.
    for (int n : {7, 10, 11, 12, 8, 9})
        ASSERT_TRUE(dir.write(QStringLiteral("V/Book/Chapter %1.md").arg(n), "x"));
    ASSERT_TRUE(dir.write("V/Book/Appendix/a.md", "x"));
    const ImportedManuscript result = importObsidian(dir.filePath("V"));
    const core::Document* book = findTitled(result, "Book");
    ASSERT_NE(book, nullptr);
    std::vector<const core::Document*> children;
    for (const auto& document : result.documents) {
        if (document->parentId() == book->id())
            children.push_back(document.get());
    }
    // Sorted by sortIndex, so the test proves the stored order and does not depend on where the
    // documents stand in the list.
    std::sort(children.begin(), children.end(), [](const auto* a, const auto* b) {
        return a->sortIndex() < b->sortIndex();
    });
    QStringList titles;
    for (const core::Document* child : children)
        titles << child->title();
    EXPECT_EQ(titles, (QStringList{"Appendix", "Chapter 7", "Chapter 8", "Chapter 9", "Chapter 10",
                                   "Chapter 11", "Chapter 12"}));
}

TEST(ObsidianImportTest, ImportsAVault)
{
    const ImportedManuscript result =
        importObsidian(test::fixturePath("obsidian/main-samples"));
    // The root, the folder "subdir" and 20 notes; attachments are not notes.
    ASSERT_EQ(result.documents.size(), 22u);
    EXPECT_EQ(result.documents[0]->title(), "main-samples");
    const QString pure = documentUrl(findTitled(result, "pure-markdown-examples"));
    const QString upper = documentUrl(findTitled(result, "Uppercased-note"));
    const QString frontMatter = documentUrl(findTitled(result, "note-with-frontmatter"));
    ASSERT_FALSE(pure.isEmpty());

    const core::Document* wikilinks = findTitled(result, "obsidian-wikilinks");
    ASSERT_NE(wikilinks, nullptr);
    const QString body = wikilinks->body();
    // Both links reach the same note, but each label keeps the spelling used in the link.
    EXPECT_TRUE(body.startsWith("Link to [pure-markdown-examples](" + pure
                                + ") and the same [Pure-Markdown-Examples](" + pure + ")."));
    EXPECT_TRUE(body.contains("Link to [pure markdown examples](" + pure + ")."));
    EXPECT_TRUE(body.contains("Link to [pure-markdown-examples](" + pure + ")."));
    EXPECT_TRUE(body.contains("Link to [uppercased-note](" + upper + ")."));
    EXPECT_TRUE(body.contains("Link within backticks: `[[pure-markdown-examples]]`"));
    EXPECT_TRUE(body.contains("Within a code block:\n[[pure-markdown-examples]]\n```"));
    EXPECT_TRUE(body.contains("[[unclosed link"));

    const core::Document* note = findTitled(result, "note-with-frontmatter");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->body(), "Note with frontmatter.");

    const core::Document* embeds = findTitled(result, "embeds");
    ASSERT_NE(embeds, nullptr);
    // An embed keeps its "!" in front of the rewritten link, also inside a quoted line. Embeds of
    // missing notes, of pictures and in backticks stay as written.
    EXPECT_TRUE(embeds->body().contains("\n![note-with-frontmatter](" + frontMatter + ")\n"));
    EXPECT_TRUE(embeds->body().contains("> ![note-with-frontmatter](" + frontMatter + ")"));
    EXPECT_TRUE(embeds->body().contains("![[non-existing note]]"));
    EXPECT_TRUE(embeds->body().contains("![[white.png]]"));
    EXPECT_TRUE(embeds->body().contains("`![[note-with-frontmatter]]`"));

    const core::Document* subdir = findTitled(result, "subdir");
    const core::Document* inSubdir = findTitled(result, "note-in-subdir");
    ASSERT_NE(subdir, nullptr);
    ASSERT_NE(inSubdir, nullptr);
    EXPECT_EQ(inSubdir->parentId(), subdir->id());
}

} // namespace
} // namespace ks::app
