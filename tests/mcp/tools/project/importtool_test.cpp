// The import_file tool through the server: telling what a file or folder is, running its
// importer and filing the result, with the exact texts.

#include "mcp/tools/project/projecttoolsfixture.h"
#include "support/tempproject.h"

#include "app/formats/manuskriptimport.h"
#include "app/formats/notionimport.h"
#include "app/formats/obsidianimport.h"
#include "app/formats/plaintextimport.h"
#include "app/formats/scrivenerimport.h"
#include "core/document.h"
#include "core/source.h"

#include "app/formats/importfolder.h"
#include "app/storage/zipwriter.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace ks::app {
namespace {

using test::ProjectToolsHarness;

// Walks every object in the project and counts those of one kind. The result is a total for the
// whole project, not for the last call, so callers compare it with a running sum.
int countOf(const ProjectToolsHarness& harness, core::ObjectKind kind)
{
    int count = 0;
    for (const auto& [id, object] : harness.workspace->project()->objects())
        if (object->kind() == kind)
            ++count;
    return count;
}

// The refusal expected for a pipe, shared by the rows that reach one through different importers,
// which shows that they all give the same answer.
QString notRegular(const QString& path)
{
    return "'" + path + "' is not a regular file (it is a pipe, a socket or a device), so it "
           "was not read.";
}

// Builds the expected reply from a direct run of the importer, so the row checks that the tool
// picked that importer and filed all it returned. The result must hold at least one document,
// because the first one's title names the place in the manuscript.
QString imported(const ImportedManuscript& result, const QString& label)
{
    // The number is passed as a string so that one arg call fills all three places in a single
    // pass. With chained calls, a title containing something like %1 would itself be filled in.
    return QStringLiteral("Imported %1 document(s) from %2 into the manuscript under '%3'.")
        .arg(QString::number(result.documents.size()), label,
             result.documents.front()->title());
}

// Rows share one project and run in order, so each successful import adds to what the earlier ones
// left. The counts after each call therefore show both what was added and that nothing else was
// touched.
TEST(McpImportTool, TellsWhatToImportAndFilesIt)
{
    ProjectToolsHarness harness;
    harness.open({});
    const QString root = QDir::cleanPath(harness.dir.path());
    const auto at = [&root](const QString& relative) { return root + "/" + relative; };
    // Thirty-two lower-case hex digits after the page name mark a Notion export. The same digits
    // in capitals, in the folder upper, must not, and that folder then counts as an Obsidian
    // vault.
    const QString hex = "0123456789abcdef0123456789abcdef";
    // This folder holds both a Manuskript marker and a Markdown page, so it would also pass as a
    // vault; the marker has to be tested first.
    ASSERT_TRUE(harness.dir.write("mk/MANUSKRIPT", "0.5"));
    ASSERT_TRUE(harness.dir.write("mk/notes.md", "# Notes"));
    ASSERT_TRUE(QFile::copy(test::fixturePath("manuskript/kestrine-harbour.msk"), at("acts.msk")));
    // The expected reply for this file comes from the same importer, so both sides would agree
    // even if it returned just a top document. This check makes sure that the fixture really
    // yields more.
    ASSERT_GT(importManuskript(at("acts.msk")).documents.size(), 1u);
    // The folder stays empty: its .scriv suffix alone selects the Scrivener importer, which then
    // returns a single document.
    ASSERT_TRUE(QDir().mkpath(at("Novel.scriv")));
    ASSERT_TRUE(harness.dir.write("notion/Page " + hex + ".md", "# Page\n\nText."));
    ASSERT_TRUE(harness.dir.write("upper/Page " + hex.toUpper() + ".md", "# Page\n\nText."));
    ASSERT_TRUE(harness.dir.write("vault/deep/er/note.md", "A note."));
    ASSERT_TRUE(harness.dir.write("plain/readme.txt", "Not Markdown."));
    // Two scenes around a separator become three documents, because the file itself becomes the
    // top document and the scenes go under it.
    ASSERT_TRUE(harness.dir.write("story.txt", "One.\n\n***\n\nTwo."));
    ASSERT_TRUE(harness.dir.write("story.markdown", "Only one scene."));
    // A row of low lines directly under a sentence could be taken for an underline. It has to act
    // as a scene break here, giving the top document, "It was over." and "Dawn.", three in all.
    ASSERT_TRUE(harness.dir.write("over.txt", "It was over.\n__________\nDawn."));
    ASSERT_TRUE(harness.dir.write("refs.bib", "@book{a1, title={Dune}}\n@misc{b2, title={Maps}}"));
    ASSERT_TRUE(harness.dir.write("none.bib", "no entries here"));
    // Each macro joins the one before it to itself, so the length doubles 30 times: from 16
    // characters, a20 reaches 16,777,216 and a30 would reach about 17 billion. The file stays
    // tiny, so a limit on file size cannot catch this; the expansion itself has to be limited.
    QByteArray doubling = "@string{a0 = \"xxxxxxxxxxxxxxxx\"}\n";
    for (int i = 1; i <= 30; ++i)
        doubling += QStringLiteral("@string{a%1 = a%2 # a%2}\n").arg(i).arg(i - 1).toUtf8();
    ASSERT_TRUE(harness.dir.write("doubling.bib", doubling + "@article{k, title = a30}"));
    // White space only, and in the next file separators only: both leave no scene to file, so the
    // import must be refused instead of adding an empty top document.
    ASSERT_TRUE(harness.dir.write("blank.txt", "  \n\t\n   \n"));
    ASSERT_TRUE(harness.dir.write("rules.md", "***\n\n* * *\n"));
    // A ZIP archive with these two entries is recognised as Manuskript's older format and gets a
    // reply that says how to convert it, rather than a general failure.
    const auto older = writeZip({{"outline.xml", "<outlineItem title=\"root\"/>"},
                                 {"settings.pickle", "pickle"}});
    ASSERT_TRUE(older.has_value());
    ASSERT_TRUE(harness.dir.write("older.msk", *older));
    // Reading a pipe blocks until a writer comes, which would stop the server for good.
    for (const char* pipe : {"pipe.txt", "pipe.docx"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(at(pipe)).constData(), 0600), 0);
    // One byte past the limit, kept sparse: no disk is used and nothing should be read.
    QFile huge(at("huge.txt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(kMaxImportFileSize + 1));
    huge.close();
    // Shared by two rows, one reading the file as plain text and one as BibTeX, so both importers
    // must apply the same limit and wording.
    const QString tooLarge = "'" + at("huge.txt") + "' is 65 MB; text files larger than 64 MB "
                             "are not read.";

    // The two counts default to zero, so a row for a refused call can leave them out and still
    // assert that nothing was added.
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        int documents = 0; // added by the call
        int sources = 0;
    };
    // The expected texts are worked out while this table is built, by importing directly from disk
    // before the tool is called. The int casts are needed because brace initialisation rejects
    // narrowing from an unsigned size. Format names are matched without regard to case or
    // surrounding blanks, bib and bibtex are both accepted, and an unknown name is echoed in lower
    // case, so EPUB comes back as 'epub'.
    const std::vector<Case> cases = {
        {"a Manuskript marker wins over Markdown", {{"path", "mk"}}, true,
         imported(importManuskript(at("mk")), "the Manuskript project"),
         int(importManuskript(at("mk")).documents.size())},
        {"a .scriv folder is Scrivener without a .scrivx", {{"path", "Novel.scriv"}}, true,
         imported(importScrivener(at("Novel.scriv")), "the Scrivener project"), 1},
        {"a Notion page name", {{"path", at("notion")}}, true,
         imported(importNotion(at("notion")), "the Notion export"),
         int(importNotion(at("notion")).documents.size())},
        {"upper-case hex is no Notion id: Markdown makes it a vault", {{"path", "upper"}}, true,
         imported(importObsidian(at("upper")), "the Obsidian vault"),
         int(importObsidian(at("upper")).documents.size())},
        {"Markdown only in subfolders is a vault", {{"path", "vault/"}}, true,
         imported(importObsidian(at("vault")), "the Obsidian vault"),
         int(importObsidian(at("vault")).documents.size())},
        {"a plain-text file cut into scenes", {{"path", "story.txt"}}, true,
         imported(importPlainText("One.\n\n***\n\nTwo.", "story"), "plain text"), 3},
        {"a row of low lines under a sentence cuts it", {{"path", "over.txt"}}, true,
         "Imported 3 document(s) from plain text into the manuscript under 'over'.", 3},
        {"format text takes any suffix", {{"path", "story.markdown"}, {"format", " Text "}}, true,
         "Imported 1 document(s) from plain text into the manuscript under 'story'.", 1},
        {"BibTeX into the sources", {{"path", "refs.bib"}}, true,
         "Imported 2 source(s) from BibTeX: Dune; Maps.", 0, 2},
        {"a folder nothing recognises", {{"path", "plain"}}, false,
         "Could not tell what to import from that folder; pass \"format\" (obsidian, notion, "
         "manuskript, or scrivener)."},
        {"a vault without Markdown", {{"path", "plain"}, {"format", "Obsidian"}}, false,
         "No Markdown (.md) pages were found in '" + at("plain") + "'."},
        {"an unsupported suffix", {{"path", "story.markdown"}}, false,
         "Unsupported file type '.markdown'; supported: .txt/.md, .yw7/.yw6, .docx, .scrivx, "
         ".msk, .bib (or pass \"format\")."},
        {"a Manuskript single file", {{"path", "acts.msk"}}, true,
         imported(importManuskript(at("acts.msk")), "the Manuskript project"),
         int(importManuskript(at("acts.msk")).documents.size())},
        {"a text of white space only", {{"path", "blank.txt"}}, false,
         "Nothing could be imported from '" + at("blank.txt") + "'."},
        {"a text of separators only", {{"path", "rules.md"}}, false,
         "Nothing could be imported from '" + at("rules.md") + "'."},
        {"Manuskript's older single file", {{"path", "older.msk"}}, false,
         "'" + at("older.msk") + "' is a Manuskript project in the older single-file format, "
         "which cannot be imported; open it in a current Manuskript and save it to convert it."},
        {"BibTeX without entries", {{"path", "none.bib"}}, false,
         "No BibTeX entries could be parsed from the given text."},
        {"BibTeX whose macros would fill the memory", {{"path", "doubling.bib"}}, false,
         "Could not import '" + at("doubling.bib") + "': its @string macros expand to more "
         "than 32 million characters, far more than any bibliography holds."},
        {"BibTeX that cannot be read", {{"path", "plain"}, {"format", "bib"}}, false,
         "Could not open '" + at("plain") + "'."},
        {"an unknown format", {{"path", "story.txt"}, {"format", "EPUB"}}, false,
         "Unknown import format 'epub'; use text, obsidian, ywriter, scrivener, word, notion, "
         "manuskript, or bibtex."},
        {"nothing at the path", {{"path", "gone.txt"}}, false,
         "'" + at("gone.txt") + "' does not exist."},
        {"the project's own object files", {{"path", "project.json"}, {"format", "text"}}, false,
         "'" + at("project.json") + "' is the project's own data, which this tool neither "
         "reads nor writes; choose a file or folder of its own inside the project folder."},
        {"outside the project folder", {{"path", "/"}, {"format", "obsidian"}}, false,
         "'/' is outside the project folder; this server reads and writes files only inside '"
             + root + "'."},
        {"no path", {{"format", "text"}}, false, "import_file needs \"path\"."},
        {"a pipe read as text", {{"path", "pipe.txt"}}, false, notRegular(at("pipe.txt"))},
        {"a pipe read as BibTeX", {{"path", "pipe.txt"}, {"format", "bibtex"}}, false,
         notRegular(at("pipe.txt"))},
        {"a pipe read as yWriter", {{"path", "pipe.txt"}, {"format", "ywriter"}}, false,
         notRegular(at("pipe.txt"))},
        {"a pipe named as a Word document", {{"path", "pipe.docx"}}, false,
         notRegular(at("pipe.docx"))},
        {"a text file too large to read", {{"path", "huge.txt"}}, false, tooLarge},
        {"BibTeX too large to read", {{"path", "huge.txt"}, {"format", "bib"}}, false, tooLarge},
    };
    // Running totals over all rows so far; they grow by what each row declares.
    int documents = 0;
    int sources = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the call, because the steps of earlier rows stay on the stack and just the
        // difference belongs to this row.
        const int steps = harness.undoSteps();
        test::expectCall(harness.call("import_file", c.arguments), c.ok, c.text);
        documents += c.documents;
        sources += c.sources;
        // Checked after refusals too, where the totals must not move: a failed import may not
        // leave some of its documents or sources behind.
        EXPECT_EQ(countOf(harness, core::ObjectKind::Document), documents);
        EXPECT_EQ(countOf(harness, core::ObjectKind::Source), sources);
        // A success is exactly one undo step however many documents it files, and a refusal is
        // none, so undo never lands on a half-filed import.
        EXPECT_EQ(harness.undoSteps(), steps + (c.ok ? 1 : 0));
    }
}

// Two kinds of outcome are covered: imports that succeed but tell the user what was dropped or
// merged, and files whose contents or type stop the import with a reason. The first kind matters
// most, since a silent cut would look like a complete import.
TEST(McpImportTool, SaysWhatWasRefusedOrLeftOut)
{
    ProjectToolsHarness harness;
    harness.open({});
    const QString root = QDir::cleanPath(harness.dir.path());
    const auto at = [&root](const QString& relative) { return root + "/" + relative; };
    // A binder and a world outline 300 levels deep, a Word document that is none and a
    // yWriter file that is no XML.
    QByteArray binder = "<ScrivenerProject><Binder>";
    // With 300 nested folders and a limit of 256 levels, 300 - 256 = 44 are left out. The 256 that
    // are kept and the top document make the 257 in the reply.
    for (int i = 0; i < 300; ++i)
        binder += "<BinderItem UUID=\"u\" Type=\"Folder\"><Title>x</Title><Children>";
    // Closing tags are repeated as often as the opening ones, so the XML is well formed and depth
    // is the one thing that can limit the import.
    binder += QByteArray("</Children></BinderItem>").repeated(300) + "</Binder></ScrivenerProject>";
    ASSERT_TRUE(harness.dir.write("Deep.scriv/Deep.scrivx", binder));
    ASSERT_TRUE(harness.dir.write("deepmsk/MANUSKRIPT", "1"));
    // The same depth gives 45 left out here, one more than for the binder, while the total is
    // again 257. That fits 255 kept outlines with two documents above them instead of one.
    ASSERT_TRUE(harness.dir.write("deepmsk/world.opml",
                                  "<opml><body>" + QByteArray("<outline text=\"w\">").repeated(300)
                                      + QByteArray("</outline>").repeated(300) + "</body></opml>"));
    ASSERT_TRUE(harness.dir.write("fake.docx", "Not a Word document."));
    ASSERT_TRUE(harness.dir.write("fake.yw7", "Not a yWriter project."));
    // A Word package whose text part claims to unpack to 1.25 GB, and one whose text part is
    // seven bytes shorter than its record says.
    const QByteArray xml = "<w:document xmlns:w=\"urn:w\"><w:body><w:p><w:r><w:t>Text</w:t>"
                           "</w:r></w:p></w:body></w:document>";
    // The archive has a single entry, so it holds one central directory record and one local
    // header, and searching for their signatures finds the fields to patch.
    const auto zip = writeZip({{"word/document.xml", xml}});
    ASSERT_TRUE(zip.has_value());
    const qsizetype central = zip->lastIndexOf("PK\x01\x02");
    const qsizetype local = zip->lastIndexOf("PK\x03\x04");
    // Overwrites four bytes in little-endian order, as ZIP stores its numbers: 0x50000000 becomes
    // 00 00 00 50. The bytes are taken by value, so the archive passed in stays unchanged and both
    // broken files can start from the same one.
    const auto patched = [](QByteArray bytes, qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    // Flags and compression method are neighbouring 16-bit fields, at offset 8 in the central
    // record and 6 in the local header. Writing 8 shifted up by 16 clears the flags and sets the
    // method to deflate in both places, so the two headers agree and a huge unpacked size is
    // plausible.
    const QByteArray deflated =
        patched(patched(*zip, central + 8, quint32(8) << 16), local + 6, quint32(8) << 16);
    // Offset 24 of the central record is the uncompressed size. 0x50000000 bytes are 1280 MB, the
    // figure in the reply, so the refusal must come from the recorded size, before anything is
    // unpacked.
    ASSERT_TRUE(harness.dir.write("bomb.docx", patched(deflated, central + 24, 0x50000000)));
    ASSERT_TRUE(harness.dir.write("lying.docx",
                                  patched(*zip, central + 24, quint32(xml.size() + 7))));
    // A Final Draft script whose entities expand a hundredfold per level.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [<!ENTITY e0 \"ha\">";
    // Entity e0 has two characters and each of the nine levels above repeats the one below 100
    // times, so expanding e9 would give 100^9 copies. The expected reply is about the suffix, not
    // the contents, so the script is turned away as an unsupported type.
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY e%1 \"%2\">")
                      .arg(i)
                      .arg(QStringLiteral("&e%1;").arg(i - 1).repeated(100))
                      .toUtf8();
    laughs += "]>\n<FinalDraft><Content><Paragraph Type=\"Action\"><Text>&e9;</Text>"
              "</Paragraph></Content></FinalDraft>";
    ASSERT_TRUE(harness.dir.write("laughs.fdx", laughs));
    // More scene breaks than one text becomes documents.
    QByteArray scenes;
    // The scenes are numbered 0 to 10001, which makes 10002. The first 9999 get a document each
    // and the remaining 3 share the 10000th; with the top document that is 10001. The separator
    // after the last scene does not count as starting another one.
    for (int i = 0; i < 10'002; ++i)
        scenes += "Scene " + QByteArray::number(i) + ".\n***\n";
    ASSERT_TRUE(harness.dir.write("scenes.txt", scenes));

    struct Case
    {
        const char* name;
        QString path;
        bool ok;
        QString text;
        // No default here, unlike in the test above, so each row has to state its count, with 0
        // for a refusal.
        int documents; // added by the call
    };
    // Where something was left out, the note follows the usual success sentence in the same reply,
    // so a client that shows just the reply text still passes it on.
    const std::vector<Case> cases = {
        {"a binder deeper than the limit", "Deep.scriv", true,
         "Imported 257 document(s) from the Scrivener project into the manuscript under 'Deep'. "
         "44 binder items nested deeper than 256 levels were left out.", 257},
        {"a world outline deeper than the limit", "deepmsk", true,
         "Imported 257 document(s) from the Manuskript project into the manuscript under "
         "'deepmsk'. 45 world items nested deeper than 256 levels were left out.", 257},
        {"a text of more scenes than one text becomes", "scenes.txt", true,
         "Imported 10001 document(s) from plain text into the manuscript under 'scenes'. The "
         "text holds 10002 scenes; the last 3 stay together in scene 10000, since one text "
         "becomes at most 10000 documents.", 10'001},
        {"a Word document that is no ZIP archive", "fake.docx", false,
         "Could not import '" + at("fake.docx") + "': it is not a Word document (it is no ZIP "
         "archive).", 0},
        {"a Word document that is a bomb", "bomb.docx", false,
         "Could not import '" + at("bomb.docx") + "': its text (word/document.xml) would unpack "
         "to 1280 MB, more than the 64 MB that are read.", 0},
        {"a Word document that lies about its size", "lying.docx", false,
         "Could not import '" + at("lying.docx") + "': its text (word/document.xml) is damaged: "
         "its data does not match the size and checksum that the archive records.", 0},
        {"a Final Draft script is no manuscript the server imports", "laughs.fdx", false,
         "Unsupported file type '.fdx'; supported: .txt/.md, .yw7/.yw6, .docx, .scrivx, .msk, "
         ".bib (or pass \"format\").", 0},
        {"a yWriter file that is no XML", "fake.yw7", false,
         "Could not import '" + at("fake.yw7") + "': it is not a readable yWriter project "
         "(Start tag expected at line 1).", 0},
    };
    int documents = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = harness.undoSteps();
        test::expectCall(harness.call("import_file", {{"path", c.path}}), c.ok, c.text);
        documents += c.documents;
        // A shortened import must add exactly the number it reports, and a refused one nothing.
        EXPECT_EQ(countOf(harness, core::ObjectKind::Document), documents);
        EXPECT_EQ(harness.undoSteps(), steps + (c.ok ? 1 : 0));
    }
}

// The other tests count undo steps; this one takes the step back and looks at the project.
TEST(McpImportTool, OneUndoTakesTheWholeImportBack)
{
    ProjectToolsHarness harness;
    harness.open({});
    ASSERT_TRUE(harness.dir.write("story.txt", "One.\n\n***\n\nTwo.\n\n***\n\nThree."));
    ASSERT_TRUE(harness.call("import_file", {{"path", "story.txt"}}).ok);
    // The top document and three scenes make four.
    EXPECT_EQ(countOf(harness, core::ObjectKind::Document), 4);
    harness.workspace->undoStack().undo();
    // A single undo has to remove all four; if scenes were filed in steps of their own, some would
    // remain.
    EXPECT_EQ(countOf(harness, core::ObjectKind::Document), 0);
}

} // namespace
} // namespace ks::app
