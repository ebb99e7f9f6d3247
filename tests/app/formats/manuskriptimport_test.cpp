/*
 * Builds small Manuskript projects in temporary folders or ZIP archives, or takes sample projects,
 * and runs them through importManuskript. The returned list of documents forms a tree through
 * parent ids and sort indexes, so the tests compare it either entry by entry with expectNotes or
 * as indented titles with tree(). Beside the documents, the result carries omissions, which tell
 * what was dropped from a project that was read, and refusal, which tells why a file was not read.
 * Fixture names and expected counts belong together: a changed sample project needs new numbers
 * here.
 */
#include "app/formats/manuskriptimport.h"

#include "app/storage/zipwriter.h"
#include "importchecks.h"
#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ks::app {
namespace {

using Expected = test::ExpectedDocument;
using test::expectNotes;

// One row of the table test: the files of a project, and the documents that must come out of it.
struct ProjectCase
{
    // Passed along with each check, so that a failure names the row and not just a line in the
    // shared loop.
    const char* name;
    // Paths are relative to the project folder "Book", which also gives the root its title when
    // infos.txt has none.
    std::vector<std::pair<QString, QByteArray>> files;
    // Listed in the order in which the importer returns them, not in tree order. The numbers in a
    // row are the position of the parent in this same list, with -1 for the root, and the sort
    // index among its siblings. An empty list means that nothing is imported.
    std::vector<Expected> documents;
};

// The order of the list and the place among siblings are separate results. In "folders and files"
// the list has all outline folders first and then the files, yet the names "0-Part One",
// "0-Top.md" and "1-Second" are numbered together as 0, 1 and 2. "3-Empty" holds only a dot file
// and yields no document.
TEST(ManuskriptImportTest, BuildsOutlineCharactersAndWorld)
{
    // World items are numbered by one running count, not anew under each parent: Places 0, Rome 1,
    // the nameless "Item" 2, Cultures 3. A header needs a colon in its first line, so "Just text:
    // with a colon" is taken as a header and is absent from the body, while a file whose first
    // line has no colon is all body. A character's Title wins over its Name, and the file name
    // serves when both are absent.
    const std::vector<ProjectCase> cases{
        {"not a project without the marker", {{"outline/a.md", "Title: A\n\nText"}}, {}},
        {"marker only", {{"MANUSKRIPT", ""}}, {{"Book", -1, 0}}},
        {"title from infos",
         {{"MANUSKRIPT", ""}, {"infos.txt", "Title: My Book\nAuthor: Me\n"}},
         {{"My Book", -1, 0}}},
        {"empty title in infos",
         {{"MANUSKRIPT", ""}, {"infos.txt", "Title:\n"}},
         {{"Book", -1, 0}}},
        {"folders and files",
         {{"MANUSKRIPT", ""},
          {"outline/0-Part One/folder.txt", "Title: Part One\nsummaryFull: Big\n\nPart body"},
          {"outline/0-Part One/1-Scene.md", "ID: 3\n\nScene text\n"},
          {"outline/0-Part One/2-Notes.txt", "Title: \n\nNotes text"},
          {"outline/1-Second/sub/0-Deep.md", "Deep text"},
          {"outline/0-Top.md", "title:          Lower case title\nID: 1\n\nTop text"},
          {"outline/3-Empty/.keep", ""}},
         // Folders and files of one folder are numbered together, in the order of their names.
         {{"Book", -1, 0},
          {"Part One", 0, 0, "Part body", "Big"},
          {"Second", 0, 2},
          {"sub", 2, 0},
          {"Scene", 1, 0, "Scene text"},
          {"Notes.txt", 1, 1, "Notes text"},
          {"Lower case title", 0, 1, "Top text"},
          {"Deep", 3, 0, "Deep text"}}},
        {"headers continue on indented lines and the body starts at a line without colon",
         {{"MANUSKRIPT", ""},
          {"outline/a.md", "Title: X\nplotSummary: Long text\n  more\nno colon here\nbody"},
          {"outline/b.md", "Just text: with a colon\nand more"},
          {"outline/c.md", "First line has no colon\nTitle: Y"}},
         {{"Book", -1, 0},
          {"X", 0, 0, "no colon here\nbody", "Long text\nmore"},
          {"b", 0, 1, "and more"},
          {"c", 0, 2, "First line has no colon\nTitle: Y"}}},
        {"listed by path, placed in natural order of the names",
         {{"MANUSKRIPT", ""}, {"outline/a.md", "a"}, {"outline/B.md", "B"},
          {"outline/10-Ten.md", "10"}, {"outline/9-Nine.md", "9"}},
         {{"Book", -1, 0},
          {"Ten", 0, 1, "10"},
          {"Nine", 0, 0, "9"},
          {"B", 0, 3, "B"},
          {"a", 0, 2, "a"}}},
        {"a value's empty line is written as spaces and does not end the header",
         {{"MANUSKRIPT", ""},
          {"outline/0-Scene.md",
           "title:          Scene\nnotes:          One\n                \n                "
           "Mention: two\ncompile:        2\n\n\nBody."}},
         {{"Book", -1, 0}, {"Scene", 0, 0, "Body."}}},
        {"characters and world come after the outline",
         {{"MANUSKRIPT", ""},
          {"outline/0-A.md", "a"},
          {"outline/1-B/0-C.md", "c"},
          {"characters/10-Ten.txt", "Name: Ten\n"},
          {"characters/9-Nine.txt", "Name: Nine\n"},
          {"world.opml", "<opml><outline text=\"Sea\"/></opml>"}},
         {{"Book", -1, 0},
          {"B", 0, 1},
          {"A", 0, 0, "a"},
          {"C", 1, 0, "c"},
          {"Characters", 0, 2},
          {"Nine", 4, 0},
          {"Ten", 4, 1},
          {"World", 0, 3},
          {"Sea", 7, 0}}},
        {"characters",
         {{"MANUSKRIPT", ""},
          {"characters/0-Ann.txt", "Name: Ann\nID: 0\n"},
          {"characters/2-Bob.txt", "ID: 1\n\nBob's story"},
          {"characters/1-Cy.txt", "Name: Cy\nTitle: Captain Cy\nNotes: brave\n"},
          {"characters/notes.md", "not a character"}},
         {{"Book", -1, 0},
          {"Characters", 0, 0},
          {"Ann", 1, 0},
          {"Captain Cy", 1, 1, "brave"},
          {"Bob.txt", 1, 2, "Bob's story"}}},
        {"world outline",
         {{"MANUSKRIPT", ""},
          {"world.opml",
           "<opml><body><outline text=\"Places\"><outline name=\"Rome\" _note=\"Capital\"/>"
           "<outline/></outline><outline text=\"Cultures\"/></body></opml></outline>"
           "</outline>"}},
         {{"Book", -1, 0},
          {"World", 0, 0},
          {"Places", 1, 0},
          {"Rome", 2, 1, "Capital"},
          {"Item", 2, 2},
          {"Cultures", 1, 3}}},
        {"world without items",
         {{"MANUSKRIPT", ""}, {"world.opml", "<opml><body/></opml>"}},
         {{"Book", -1, 0}, {"World", 0, 0}}},
        {"blank world", {{"MANUSKRIPT", ""}, {"world.opml", "  \n"}}, {{"Book", -1, 0}}},
        {"broken world keeps the items before the error",
         {{"MANUSKRIPT", ""},
          {"world.opml", "<opml><outline text=\"A\"/><outline text=\"B\"></x>"}},
         {{"Book", -1, 0}, {"World", 0, 0}, {"A", 1, 0}, {"B", 1, 1}}},
    };
    // Each row gets a fresh temporary folder, so no file of an earlier row can show up in a later
    // one.
    for (const ProjectCase& c : cases) {
        test::TempDir dir;
        for (const auto& [path, bytes] : c.files)
            ASSERT_TRUE(dir.write("Book/" + path, bytes)) << c.name;
        // Makes sure the project folder exists even for a row that lists no files; the importer
        // then sees an empty folder instead of a missing path.
        QDir().mkpath(dir.filePath("Book"));
        expectNotes(importManuskript(dir.filePath("Book")), c.documents, c.name);
    }
}

// How many parents stand above the document, up to the root.
std::size_t depthOf(const ImportedManuscript& result, const core::Document& document)
{
    // Documents know their parent only by id, so the way up needs a lookup from id to document.
    std::map<core::ContentId, const core::Document*> byId;
    for (const auto& each : result.documents)
        byId[each->id()] = each.get();
    std::size_t depth = 0;
    // The root has a null parent id and therefore depth 0; its children have depth 1. A parent id
    // that belongs to no document makes at() throw, which fails the test instead of giving a wrong
    // depth. The loop relies on the parent chain having no cycle.
    for (const core::Document* at = &document; !at->parentId().isNull();
         at = byId.at(at->parentId()))
        ++depth;
    return depth;
}

// Both sources of depth, folders on disk and nested XML elements, are held to the same limit, and
// each is tried with content just inside and just outside it. Whatever is cut off must be counted
// in the omissions.
TEST(ManuskriptImportTest, NestsNoDeeperThanTheLimitAndSaysWhatItLeftOut)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("Book/MANUSKRIPT", ""));
    // World items 300 deep: "World" is the root's child, so 255 levels of items fit.
    QString world = "<opml><body>";
    // World has depth 1, so item Wi has depth i + 2. W254 lands on 256 and is the last that fits;
    // W255 to W299 are the 45 items left out.
    for (int i = 0; i < 300; ++i)
        world += QStringLiteral("<outline text=\"W%1\">").arg(i);
    // All 300 items are closed before "After" begins, so it stands at depth 2 beside W0. It shows
    // that the reader finds its way back to the right level after skipping the items that were too
    // deep.
    world += QString("</outline>").repeated(300) + "<outline text=\"After\"/></body></opml>";
    ASSERT_TRUE(dir.write("Book/world.opml", world.toUtf8()));
    // An outline file in 255 folders is 256 levels down; one in 300 folders is too deep.
    const QString folders255 = QString("f/").repeated(255);
    ASSERT_TRUE(dir.write("Book/outline/" + folders255 + "kept.md", "Title: Kept\n\nText"));
    // The first "g" folder is at depth 256 and is still kept; the second would be at 257. Reading
    // stops there, so the omission counts one folder and not the 44 that lie below the limit.
    ASSERT_TRUE(dir.write("Book/outline/" + folders255 + QString("g/").repeated(45) + "deep.md",
                          "Title: Deep\n\nText"));

    const ImportedManuscript result = importManuskript(dir.filePath("Book"));
    std::size_t deepest = 0;
    QStringList titles;
    for (const auto& document : result.documents) {
        deepest = std::max(deepest, depthOf(result, *document));
        titles << document->title();
    }
    // Equality checks both sides of the limit: a smaller value would mean that content which fits
    // was dropped, a larger one that the limit was passed.
    EXPECT_EQ(deepest, kMaxImportNesting);
    EXPECT_TRUE(titles.contains("Kept"));
    EXPECT_FALSE(titles.contains("Deep"));
    EXPECT_TRUE(titles.contains("W254"));
    EXPECT_FALSE(titles.contains("W255"));
    EXPECT_TRUE(titles.contains("After"));
    // Root, 256 folders (the last one holds only what was left out), the kept file, World,
    // 255 world items and "After".
    EXPECT_EQ(result.documents.size(), 1 + 256 + 1 + 1 + 255 + 1u);
    // The order matters too: the outline is read before the world, and their messages follow in
    // that order.
    EXPECT_EQ(result.omissions,
              (QStringList{"1 outline folder nested deeper than 256 levels was not read.",
                           "45 world items nested deeper than 256 levels were left out."}));

    // A world outline cut short keeps what came before and says so.
    ASSERT_TRUE(
        dir.write("Book/world.opml", "<opml><outline text=\"A\"/><outline text=\"B\"></x>"));
    // The deep outline folders are still in the project, so their message comes first again; the
    // one about the damaged world is the last.
    EXPECT_EQ(importManuskript(dir.filePath("Book")).omissions.last(),
              "The world outline (world.opml) is damaged (Opening and ending tag mismatch at "
              "line 1); the items after that place were not imported.");
}

// Symbolic links lead out of the project in three ways: a scene file, the whole characters folder
// and the world file. The targets are valid project content, so if a link were followed, its text
// or titles would show in the result.
TEST(ManuskriptImportTest, ReadsNothingOutsideTheProjectFolder)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("Book/MANUSKRIPT", ""));
    ASSERT_TRUE(dir.write("Book/outline/0-Real.md", "Title: Real\n\nMine"));
    ASSERT_TRUE(dir.write("outside/secret.md", "Title: Secret\n\nTop secret"));
    ASSERT_TRUE(dir.write("outside/chars/0-Spy.txt", "Name: Spy\n\nHidden"));
    ASSERT_TRUE(dir.write("outside/world.opml", "<opml><outline text=\"Leak\"/></opml>"));
    ASSERT_TRUE(QFile::link(dir.filePath("outside/secret.md"),
                            dir.filePath("Book/outline/1-Link.md")));
    ASSERT_TRUE(QFile::link(dir.filePath("outside/chars"), dir.filePath("Book/characters")));
    ASSERT_TRUE(QFile::link(dir.filePath("outside/world.opml"), dir.filePath("Book/world.opml")));

    const ImportedManuscript result = importManuskript(dir.filePath("Book"));
    // The linked scene keeps its place and a title from its file name, but has no body. The linked
    // characters folder and world file add nothing, not even their "Characters" and "World"
    // headings.
    expectNotes(result, {{"Book", -1, 0}, {"Real", 0, 0, "Mine"}, {"Link", 0, 1}},
                "links out of the project");
}

using test::findTitled;

// The outline as the tree shows it: each document's title, then its children by sort index.
QStringList tree(const ImportedManuscript& result)
{
    QStringList lines;
    // A std::function and not a plain lambda with auto, because the walk calls itself by this
    // name. It captures by reference, so it must not outlive this function.
    std::function<void(const core::ContentId&, int)> walk = [&](const core::ContentId& parent,
                                                                int depth) {
        std::vector<const core::Document*> children;
        for (const auto& document : result.documents) {
            if (document->parentId() == parent)
                children.push_back(document.get());
        }
        // Documents with the same sort index keep their order in the result, so the output is the
        // same on each run even if the importer gives out a number twice.
        std::stable_sort(children.begin(), children.end(),
                         [](const core::Document* a, const core::Document* b) {
                             return a->sortIndex() < b->sortIndex();
                         });
        for (const core::Document* child : children) {
            // Two spaces for each level let a test check the depth in the same string as the
            // title: "    Morning" is a grandchild of the root.
            lines << QString(depth * 2, u' ') + child->title();
            walk(child->id(), depth + 1);
        }
    };
    // The root's parent id is null, so starting from a null id prints the root first. A document
    // whose parent is not in the result is never reached, and would show up as a missing line.
    walk(core::ContentId(), 0);
    return lines;
}

TEST(ManuskriptImportTest, KeepsTheProjectsOrderAndMultiLineHeaders)
{
    const ImportedManuscript result =
        importManuskript(test::fixturePath("manuskript/kestrine-harbour"));
    const QStringList lines = tree(result);
    // An assertion that ends the test, because the lines below index into the list and take its
    // last entry.
    ASSERT_EQ(lines.size(), 1 + 12 + 13 + 1 + 11);
    EXPECT_EQ(lines[0], "The Harbour Ledger");
    QStringList chapters;
    for (const QString& line : lines) {
        // The two leading spaces limit the match to children of the root; a deeper title has a
        // further space where the "C" must stand.
        if (line.startsWith("  Chapter"))
            chapters << line.trimmed();
    }
    // Chapter 10 comes after Chapter 9, where a plain comparison of the text would put it right
    // after Chapter 1.
    EXPECT_EQ(chapters, (QStringList{"Chapter 1", "Chapter 2", "Chapter 3", "Chapter 4",
                                     "Chapter 5", "Chapter 6", "Chapter 7", "Chapter 8",
                                     "Chapter 9", "Chapter 10", "Chapter 11", "Chapter 12"}));
    EXPECT_EQ(lines.mid(1, 3), (QStringList{"  Chapter 1", "    The ledger", "    Morning"}));
    EXPECT_EQ(lines.last(), "    Stranger") << "ten characters and more in their order";

    // The notes run over an empty line written as spaces; the text starts after the header.
    const auto ledger = std::find_if(result.documents.begin(), result.documents.end(),
                                     [](const auto& d) { return d->title() == "The ledger"; });
    // The iterator is dereferenced next, so a missing scene must end the test here.
    ASSERT_NE(ledger, result.documents.end());
    // The whole body is compared, not just its start, so header lines that slipped into the text
    // would be noticed.
    EXPECT_EQ((*ledger)->body(),
              "Mara opened the ledger at the last page and ran her finger down the column.");
    const auto morning = std::find_if(result.documents.begin(), result.documents.end(),
                                      [](const auto& d) { return d->title() == "Morning"; });
    ASSERT_NE(morning, result.documents.end());
    EXPECT_EQ((*morning)->synopsis(), "The ship leaves.");
}

TEST(ManuskriptImportTest, ReadsTheSingleFileForm)
{
    // A ".msk" file is the project folder in a ZIP archive, read through the program's own
    // reader; the same project comes out as from the folder.
    const QStringList fromFolder =
        tree(importManuskript(test::fixturePath("manuskript/kestrine-harbour")));
    const ImportedManuscript fromArchive =
        importManuskript(test::fixturePath("manuskript/kestrine-harbour.msk"));
    EXPECT_EQ(tree(fromArchive), fromFolder);
    const auto ledger = std::find_if(fromArchive.documents.begin(), fromArchive.documents.end(),
                                     [](const auto& d) { return d->title() == "The ledger"; });
    ASSERT_NE(ledger, fromArchive.documents.end());
    EXPECT_TRUE((*ledger)->body().startsWith("Mara opened the ledger"));

    // The folder form keeps a ".msk" marker beside the folder: it leads to the folder.
    EXPECT_EQ(tree(importManuskript(test::fixturePath("manuskript/book-of-acts.msk"))),
              tree(importManuskript(test::fixturePath("manuskript/book-of-acts"))));

    // An archive without the marker, a marker beside no folder, and a plain file are no
    // projects.
    test::TempDir dir;
    // Plain text with the right ending and no folder "other" beside it: the ending alone does not
    // make a project.
    ASSERT_TRUE(dir.write("other.msk", "1"));
    ASSERT_TRUE(dir.write("notes.txt", "Title: X\n\nText"));
    EXPECT_TRUE(importManuskript(dir.filePath("other.msk")).documents.empty());
    EXPECT_TRUE(importManuskript(dir.filePath("notes.txt")).documents.empty());
    EXPECT_TRUE(importManuskript(dir.filePath("missing.msk")).documents.empty());
    // Has an outline that could be read but no MANUSKRIPT member, so only the marker decides.
    const auto archive = writeZip({{"outline/0-A.md", "title: A\n\nText"}});
    ASSERT_TRUE(archive.has_value());
    ASSERT_TRUE(dir.write("unmarked.msk", *archive));
    EXPECT_TRUE(importManuskript(dir.filePath("unmarked.msk")).documents.empty());

    // Member names are paths inside the project only; the members are never unpacked.
    const auto hostile = writeZip({{"MANUSKRIPT", "1"},
                                   {"outline/../../escape.md", "title: Escape\n\nx"},
                                   {"outline/.hidden/0-H.md", "title: Hidden\n\nx"},
                                   {"outline/0-Kept.md", "title: Kept\n\nx"}});
    ASSERT_TRUE(hostile.has_value());
    ASSERT_TRUE(dir.write("hostile.msk", *hostile));
    // Without infos.txt the title comes from the archive's file name. The member with ".." is
    // dropped, and so is the one in a folder whose name starts with a dot.
    EXPECT_EQ(tree(importManuskript(dir.filePath("hostile.msk"))),
              (QStringList{"hostile", "  Kept"}));
    // If the members were unpacked into a folder "hostile" beside the archive,
    // "outline/../../escape.md" would lead to exactly this path.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape.md")));
}

TEST(ManuskriptImportTest, LeavesOutMembersWhoseNamesNoFolderCouldHold)
{
    // A name part of 255 bytes is the longest a file system keeps; one of 256 bytes or of
    // 60,000 comes only from an archive made by hand, and is left out with a word.
    test::TempDir dir;
    // 251 letters and the three bytes of ".md" make 255, the longest name that is kept. The next
    // one, with 253 letters, makes 256 and is left out.
    const QString longest = QString(251, u'b') + ".md";
    // The accented name has only 204 characters, but each of its 200 letters takes two bytes in
    // UTF-8, which makes 404 bytes; it shows that bytes are counted. The name of 60,000 letters
    // belongs to a folder, so folder parts are measured as well as file names.
    const auto archive = writeZip({{"MANUSKRIPT", "1"},
                                   {"outline/0-Kept.md", "title: Kept\n\nx"},
                                   {"outline/" + longest, "x"},
                                   {"outline/" + QString(253, u'a') + ".md", "x"},
                                   {"outline/" + QString(60000, u'c') + "/0-In.md", "x"},
                                   {"characters/" + QString(200, u'\u00e9') + ".txt", "x"},
                                   {"characters/1-Ann.txt", "Name: Ann\n\nx"}});
    ASSERT_TRUE(archive.has_value());
    ASSERT_TRUE(dir.write("long.msk", *archive));

    const ImportedManuscript result = importManuskript(dir.filePath("long.msk"));
    EXPECT_EQ(tree(result), (QStringList{"long", "  Kept", "  " + QString(251, u'b'),
                                         "  Characters", "    Ann"}));
    EXPECT_EQ(result.omissions, QStringList{"3 archive members with a file or folder name "
                                            "longer than 255 bytes were left out."});
    // Nothing is unpacked: the folder holds the archive alone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"long.msk"});
}

// Manuskript's older single-file form keeps the whole outline in one XML member and has no
// "MANUSKRIPT" entry; it is told apart from files that are no Manuskript project at all.
TEST(ManuskriptImportTest, TellsTheOlderSingleFileFormApart)
{
    test::TempDir dir;
    // The last member holds a zero byte, so its length of 6 is given; without it QByteArray would
    // stop at that byte.
    const auto older = writeZip(
        {{"outline.xml", "<?xml version='1.0' encoding='UTF-8'?>\n<outlineItem title=\"root\">"
                         "<outlineItem title=\"One\" type=\"md\" text=\"Text\"/></outlineItem>"},
         {"characters.xml", "<root/>"},
         {"settings.pickle", QByteArray("\x80\x03}q\x00.", 6)}});
    ASSERT_TRUE(older.has_value());
    ASSERT_TRUE(dir.write("older.msk", *older));
    const auto unmarked = writeZip({{"outline/0-A.md", "title: A\n\nText"}});
    ASSERT_TRUE(unmarked.has_value());
    ASSERT_TRUE(dir.write("unmarked.msk", *unmarked));
    ASSERT_TRUE(dir.write("other.msk", "1"));
    // One path and the answer expected for it; the label names the row in a failure, through
    // SCOPED_TRACE.
    struct Row
    {
        const char* label;
        QString path;
        bool older;
    };
    const std::vector<Row> rows{
        {"the older form", dir.filePath("older.msk"), true},
        {"the current single file", test::fixturePath("manuskript/kestrine-harbour.msk"), false},
        {"the current folder", test::fixturePath("manuskript/kestrine-harbour"), false},
        {"the marker beside a folder", test::fixturePath("manuskript/book-of-acts.msk"), false},
        {"an archive without either", dir.filePath("unmarked.msk"), false},
        {"a text file", dir.filePath("other.msk"), false},
        {"nothing", dir.filePath("missing.msk"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // A false answer covers two kinds of path: current projects, which importManuskript reads,
        // and things that are no project or do not exist.
        EXPECT_EQ(isOlderManuskriptFile(row.path), row.older);
    }
    // The older form is recognised but not imported: the result is as empty as for a file that is
    // no project, so only isOlderManuskriptFile tells the two apart.
    EXPECT_TRUE(importManuskript(dir.filePath("older.msk")).documents.empty());
}

TEST(ManuskriptImportTest, ImportsTheBookOfActsSample)
{
    const ImportedManuscript result =
        importManuskript(test::fixturePath("manuskript/book-of-acts"));
    ASSERT_FALSE(result.documents.empty());
    EXPECT_EQ(result.documents[0]->title(), "The Acts of the Apostles");
    // Root, 33 outline folders, 41 scene files, Characters with 6, World with 12 items.
    EXPECT_EQ(result.documents.size(), 1u + 33u + 41u + 1u + 6u + 1u + 12u);

    // These pointers refer to documents held by the result, so they are valid only as long as it
    // lives. A title that is not found gives null, hence the assertions before each use.
    const core::Document* jerusalem = findTitled(result, "Jerusalem");
    const core::Document* chapter = findTitled(result, "Chapter 1");
    const core::Document* conversion = findTitled(result, "Saul's conversion");
    ASSERT_NE(jerusalem, nullptr);
    ASSERT_NE(chapter, nullptr);
    ASSERT_NE(conversion, nullptr);
    EXPECT_EQ(jerusalem->parentId(), result.documents[0]->id());
    EXPECT_EQ(chapter->parentId(), jerusalem->id());
    EXPECT_TRUE(conversion->body().startsWith("1 But Saul, still breathing threats"));
    const core::Document* introduction = findTitled(result, "Introduction");
    ASSERT_NE(introduction, nullptr);
    EXPECT_EQ(introduction->parentId(), chapter->id());
    // Sort indexes start at 0 under each outline folder, so the introduction is the first scene of
    // its chapter.
    EXPECT_EQ(introduction->sortIndex(), 0);
    EXPECT_TRUE(introduction->body().startsWith("1 The first book I wrote, Theophilus"));

    const core::Document* characters = findTitled(result, "Characters");
    const core::Document* peter = findTitled(result, "Peter");
    ASSERT_NE(characters, nullptr);
    ASSERT_NE(peter, nullptr);
    EXPECT_EQ(peter->parentId(), characters->id());
    EXPECT_EQ(peter->sortIndex(), 0);

    const core::Document* places = findTitled(result, "Places");
    const core::Document* ephesus = findTitled(result, "Ephesus");
    ASSERT_NE(places, nullptr);
    ASSERT_NE(ephesus, nullptr);
    EXPECT_EQ(ephesus->parentId(), places->id());
}

// A project file that is not read is no proof that it holds no project: the refusal says
// why it was not read (a 1.8 GB ".msk" once read as "no MANUSKRIPT file").
TEST(ManuskriptImportTest, AFileNotReadSaysWhy)
{
    test::TempDir dir;
    QFile large(dir.filePath("Huge.msk"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // 300 MB is above the limit of 256 MB named in the refusal, so the size alone must be enough
    // to turn the file down.
    ASSERT_TRUE(large.resize(qint64(300) * 1024 * 1024)); // sparse: no disk is used
    large.close();
    // Opening a pipe for reading normally waits until someone writes to it, and nobody does here.
    // The importer has to look at the kind of file before opening it, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("Pipe.msk")).constData(), 0600), 0);
    struct Case
    {
        const char* file;
        const char* refusal;
    };
    for (const Case& c : std::vector<Case>{
             {"Huge.msk", "it is 300 MB, and Manuskript project files larger than 256 MB are "
                          "not read"},
             {"Pipe.msk", "it is not a regular file (it is a pipe, a socket or a device)"}}) {
        const ImportedManuscript result = importManuskript(dir.filePath(c.file));
        EXPECT_TRUE(result.documents.empty()) << c.file;
        // The exact text is compared, because an empty list of documents alone would look the same
        // as a file that holds no project.
        EXPECT_EQ(result.refusal, c.refusal) << c.file;
    }
}

} // namespace
} // namespace ks::app
