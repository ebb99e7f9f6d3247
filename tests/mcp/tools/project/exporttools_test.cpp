// The export tools through the server: what they write, where they may write it, and what
// they keep out of the files (content excluded from AI).

#include "mcp/tools/project/projecttoolsfixture.h"

#include "app/formats/codexexport.h"
#include "app/formats/compile.h"
#include "app/formats/fdx.h"
#include "app/formats/fountain.h"
#include "app/formats/healthreport.h"
#include "app/storage/zipreader.h"
#include "core/document.h"
#include "core/entity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ks::app {
namespace {

using test::ProjectSeed;
using test::ProjectToolsHarness;

// The title page, the blank lines and the final newline all count: the Fountain export must give
// this text back exactly, and the Final Draft test reads the title and author back.
const QString screenplay = "Title: Pilot\nAuthor: Jo\n\nINT. HALL - DAY\n\nBOB\nHello there.\n";

// A chapter that embeds a visible and an excluded entity, a screenplay, and the two
// entities with their summaries.
ProjectSeed book(bool withExcludedDocument = false)
{
    ProjectSeed seed;
    auto& chapter = seed.add<core::Document>(1, core::DocumentKind::Prose, "Chapter One");
    // One visible embed, one excluded embed and one picture. The picture's file is not made here;
    // a test that needs it writes assets/map.png itself.
    chapter.setBody("It began.\n\n![[Mara]]\n\n![[Secret]]\n\n![map](assets/map.png)");
    chapter.setSynopsis("The start.");
    auto& script = seed.add<core::Document>(2, core::DocumentKind::Screenplay, "Pilot");
    script.setBody(screenplay);
    script.setSortIndex(1);
    seed.entity(3, "Mara").setValue("summary", "A courier.");
    // Mara's summary is the text that must turn up where embeds are rendered. The last argument of
    // the next entity marks it as excluded, so "hidden-fact" must turn up in no export.
    seed.entity(4, "Secret", {}, true).setValue("summary", "hidden-fact");
    // While this document is present, manuscript and website exports are refused, so most tests of
    // those remove id 5 first. The screenplay and codex tests keep it: there it must merely not be
    // found, or not matter.
    seed.addExcluded<core::Document>(5, core::DocumentKind::Screenplay, "Hidden Script");
    // Id 6 stays when a test removes id 5, leaving exactly the "1 document(s)" that the refusal
    // counts.
    if (withExcludedDocument)
        seed.addExcluded<core::Document>(6, core::DocumentKind::Note, "Diary");
    return seed;
}

// The last part of the temporary folder's path, which differs from run to run and so cannot be
// written into an expected text.
QString folderName(const ProjectToolsHarness& harness)
{
    return QFileInfo(QDir::cleanPath(harness.dir.path())).fileName();
}

// The expected text comes from the report function itself, so this pins only that the tool passes
// the report on unchanged and that an argument it does not know is no error.
TEST(McpExportTools, AnalyticsIsTheHealthReport)
{
    ProjectToolsHarness harness;
    harness.open(book());
    test::expectCall(harness.call("get_analytics", {{"ignored", 1}}), true,
                     manuscriptHealthReport(harness.project()));
}

TEST(McpExportTools, ExportManuscriptChecksInOrderAndWritesInsideTheProject)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text; // %1: the project folder
        // Null for a refused export; a case that writes names its file relative to the project
        // folder.
        const char* written = nullptr;
        bool excludedDocument = false;
    };
    // The cases overlap on purpose to fix the order of checks: 'PDF' is tried with an excluded
    // document present, yet the reply is about the format. Formats are trimmed and put in lower
    // case, hence 'pdf' in the reply. The 2 sections are the chapter and the screenplay.
    const std::vector<Case> cases = {
        {"Shunn is RTF", {{"format", " Shunn "}, {"output_path", "out/book.rtf"}}, true,
         "Exported the manuscript (2 section(s)) to %1/out/book.rtf.", "out/book.rtf"},
        {"Markdown", {{"format", "MD"}, {"output_path", " book.md "}}, true,
         "Exported the manuscript (2 section(s)) to %1/book.md.", "book.md"},
        {"an unknown format, before everything else",
         {{"format", "PDF"}, {"output_path", "book.pdf"}}, false,
         "Unknown format 'pdf'; use md, html, docx, epub, or rtf.", nullptr, true},
        {"no output path", {{"format", "md"}}, false,
         "export_manuscript needs \"output_path\" (relative = inside the project folder)."},
        {"an excluded document refuses the whole export",
         {{"format", "md"}, {"output_path", "book.md"}}, false,
         "1 document(s) are marked \"Exclude from AI\"; a compiled export would include them, "
         "so this AI-driven export is refused. Clear the exclusion or export from the desktop "
         "app.",
         nullptr, true},
        {"outside the project folder", {{"format", "md"}, {"output_path", "../book.md"}}, false,
         "'../book.md' (that is, '%2/book.md') is outside the project folder; this server reads "
         "and writes files only inside '%1'."},
        {"over the project's own data", {{"format", "md"}, {"output_path", "project.json"}},
         false,
         "'%1/project.json' is the project's own data, which this tool neither reads nor "
         "writes; choose a file or folder of its own inside the project folder."},
        {"an audience that sees nothing",
         {{"format", "html"}, {"output_path", "book.html"}, {"audience", "Players"}}, false,
         "There is nothing to export for that selection yet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectSeed seed = book(c.excludedDocument);
        // Documents still visible are limited to "Editors", so a request for "Players" finds
        // nothing to export. The successful cases name no audience and still get both sections, so
        // leaving it out must not filter.
        for (const core::ContentId& id : seed.project->ids())
            if (auto* document = seed.project->findAs<core::Document>(id);
                document && !document->aiExcluded())
                document->setVisibleTo({"Editors"});
        // The excluded screenplay of the book would refuse every export.
        seed.project->takeObject(test::mcpId(5));
        // A new project for each case, because the set of excluded documents differs and open()
        // takes the seed over.
        ProjectToolsHarness harness;
        harness.open(std::move(seed));
        const QString root = QDir::cleanPath(harness.dir.path());
        // %1 stands for the project folder and %2 for the folder above it, where "../book.md"
        // leads. A text without the marks passes through unchanged, so one line serves all cases.
        test::expectCall(harness.call("export_manuscript", c.arguments), c.ok,
                         QString(c.text).replace("%1", root).replace(
                             "%2", QFileInfo(root).path()));
        // Only that something was written is checked here; what each format contains is the matter
        // of the tests below.
        if (c.written) {
            EXPECT_FALSE(harness.dir.read(c.written).isEmpty());
        }
        // This is where the "../book.md" case would have landed had it been written.
        EXPECT_FALSE(QFile::exists(QFileInfo(root).path() + "/book.md"));
        EXPECT_EQ(harness.undoSteps(), 0);
    }
}

// One project is exported several times, and between the calls only the picture's file changes.
// Each export has its own file name, so that a check cannot be met by bytes an earlier call left.
TEST(McpExportTools, ExportedManuscriptLeavesExcludedEmbedsOut)
{
    ProjectSeed seed = book();
    seed.project->takeObject(test::mcpId(5));
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    // Any bytes will do as a picture, as the export is not expected to decode it; a readable word
    // is easy to find in the result.
    ASSERT_TRUE(harness.dir.write("assets/map.png", "PNG-BYTES"));
    ASSERT_TRUE(harness.call("export_manuscript", {{"format", "md"}, {"output_path", "b.md"},
                                                   {"include_synopses", true}})
                    .ok);
    const QString markdown = QString::fromUtf8(harness.dir.read("b.md"));
    // This is Mara's summary, so it shows that the visible embed was replaced by the entity's
    // content.
    EXPECT_TRUE(markdown.contains("A courier.")) << markdown.toStdString();
    EXPECT_TRUE(markdown.contains("The start.")) << "synopses on request";
    EXPECT_FALSE(markdown.contains("hidden-fact"));
    // The name must go as well as the summary: a leftover ![[Secret]] mark would already tell that
    // the entity exists.
    EXPECT_FALSE(markdown.contains("Secret"));

    ASSERT_TRUE(harness.call("export_manuscript", {{"format", "epub"}, {"output_path", "b.epub"}})
                    .ok);
    const QByteArray epub = harness.dir.read("b.epub");
    // The search runs over the raw archive, so it finds the picture only as long as the picture is
    // stored without compression.
    EXPECT_TRUE(epub.contains("PNG-BYTES")) << "images inside the project go into the book";
    EXPECT_FALSE(epub.contains("hidden-fact"));

    // A pipe in the image's place would block the export for ever; it stays out of the book.
    ASSERT_TRUE(QFile::remove(harness.dir.filePath("assets/map.png")));
    // The POSIX call wants the path as bytes in the file system's encoding, which encodeName
    // gives. Opening a pipe to read waits until someone opens it to write, and nobody does here;
    // an export that opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(harness.dir.filePath("assets/map.png")).constData(),
                       0600),
              0);
    ASSERT_TRUE(harness.call("export_manuscript", {{"format", "epub"}, {"output_path", "c.epub"}})
                    .ok);
    // The book must still be written, only without the picture: one unusable image does not fail
    // the export.
    EXPECT_FALSE(harness.dir.read("c.epub").isEmpty());
    EXPECT_FALSE(harness.dir.read("c.epub").contains("PNG-BYTES"));

    ASSERT_TRUE(harness.call("export_manuscript", {{"format", "html"}, {"output_path", "b.html"}})
                    .ok);
    EXPECT_TRUE(QString::fromUtf8(harness.dir.read("b.html"))
                    .contains("<title>" + folderName(harness) + "</title>"))
        << "the default title is the project folder's name";
}

// Each format as its readers expect it: the file's signature and the chapter's text where
// that format keeps it, and the title page of standard manuscript format from the arguments.
TEST(McpExportTools, EachFormatHasItsSignatureAndTheChaptersText)
{
    ProjectSeed seed = book();
    seed.project->takeObject(test::mcpId(5));
    ProjectToolsHarness harness;
    harness.open(std::move(seed));

    struct Case
    {
        const char* format;
        QByteArray signature;
        const char* textMember; // where an archive keeps the text; null: the file itself
    };
    // The null for epub does not mean "the file itself": that format has its own branch in the
    // loop, because its text is looked for in any chapter file and not under one fixed name.
    const std::vector<Case> cases = {
        {"md", "# Chapter One", nullptr},
        {"html", "<!DOCTYPE html>", nullptr},
        {"docx", QByteArray("PK\x03\x04", 4), "word/document.xml"},
        {"epub", QByteArray("PK\x03\x04", 4), nullptr},
        {"rtf", "{\\rtf1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The format's name doubles as the file's extension, so a format whose extension differs
        // would need a field of its own.
        const QString file = QStringLiteral("out/book.") + QString::fromLatin1(c.format);
        const test::McpCallResult result = harness.call(
            "export_manuscript", {{"format", c.format}, {"output_path", file},
                                  {"author", "Ada Quill"}, {"contact", "ada@example.test"},
                                  {"pen_name", "A. Q. Nightingale"}});
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        const QByteArray bytes = harness.dir.read(file);
        if (QByteArray(c.format) == "epub") {
            EXPECT_TRUE(bytes.startsWith(c.signature)) << "a ZIP archive";
            // A ZIP entry starts with a header of 30 bytes, followed by its name and then its
            // data. "mimetype" is 8 bytes and "application/epub+zip" is 20, which makes the 28
            // bytes read here. An extra field between the two, or compression, would break the
            // match.
            EXPECT_EQ(bytes.mid(30, 28), "mimetypeapplication/epub+zip")
                << "the media type stored first, uncompressed";
            const ZipReader archive(bytes);
            bool found = false;
            // The names come from the archive itself, so the data of each is taken without
            // checking that it is there.
            for (const QString& name : archive.names())
                if (name.endsWith(".xhtml") && archive.fileData(name)->contains("It began."))
                    found = true;
            EXPECT_TRUE(found) << "a chapter document holds the text";
            // The checks below expect the text in the file or in one named member, which does not
            // hold for an EPUB.
            continue;
        }
        EXPECT_TRUE(bytes.startsWith(c.signature)) << bytes.left(40).toStdString();
        QByteArray text = bytes;
        // A DOCX keeps its text in a member that may be compressed, so the member is unpacked and
        // searched in place of the raw file.
        if (c.textMember) {
            const std::optional<QByteArray> member = ZipReader(bytes).fileData(c.textMember);
            ASSERT_TRUE(member.has_value()) << c.textMember;
            text = *member;
            // The format requires this part in every DOCX package; without it word processors do
            // not open the file.
            EXPECT_TRUE(ZipReader(bytes).fileData("[Content_Types].xml").has_value());
        }
        EXPECT_TRUE(text.contains("It began.")) << text.left(400).toStdString();
        EXPECT_TRUE(text.contains("A courier.")) << "embedded entities are rendered";
        // The same author, contact and pen name go to every format. RTF must show all three; the
        // others accept the arguments without an error and leave the author out.
        if (QByteArray(c.format) == "rtf") {
            for (const char* given : {"Ada Quill", "ada@example.test", "A. Q. Nightingale"})
                EXPECT_TRUE(text.contains(given)) << given;
        } else {
            EXPECT_FALSE(text.contains("Ada Quill")) << "the title page is RTF's alone";
        }
    }
}

// Documents that no walk from the top meets (their parent links loop, or their parent is
// missing) are not in an export of the whole manuscript: the reply names them, for the
// manuscript and the website alike, so that the file never reads as the whole manuscript.
TEST(McpExportTools, ExportsNameTheDocumentsOutsideTheManuscriptTree)
{
    // Only "Chapter One" can be reached from the top, hence 1 section. Hen and Egg are each
    // other's parent, and Orphan's parent, id 99, is not in the project.
    ProjectSeed seed;
    seed.add<core::Document>(1, core::DocumentKind::Prose, "Chapter One").setBody("Rain.");
    auto& hen = seed.add<core::Document>(2, core::DocumentKind::Prose, "Hen");
    auto& egg = seed.add<core::Document>(3, core::DocumentKind::Prose, "Egg");
    hen.setParentId(test::mcpId(3));
    egg.setParentId(test::mcpId(2));
    seed.add<core::Document>(4, core::DocumentKind::Prose, "Orphan")
        .setParentId(test::mcpId(99));
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    // The text starts with a blank because it follows directly on the sentence with the path.
    // Loops come first, then missing parents, each group with its own count: 2 and 1.
    const QString leftOut = " Left out 2 document(s) whose parent links loop back to them: "
                            "'Hen', 'Egg'. Left out 1 document(s) below a parent that does not "
                            "exist: 'Orphan'.";
    // Leaving documents out does not fail the call; the export succeeds and the reply carries the
    // warning.
    test::expectCall(harness.call("export_manuscript",
                                  {{"format", "md"}, {"output_path", "out/book.md"}}),
                     true,
                     "Exported the manuscript (1 section(s)) to "
                         + QDir(harness.dir.path()).filePath("out/book.md") + "." + leftOut);
    // Only the shared part is compared here, since the rest of the website's reply has page counts
    // that this test does not fix.
    const auto site = harness.call("export_website", {{"output_dir", "site"}});
    EXPECT_TRUE(site.ok) << site.text.toStdString();
    EXPECT_TRUE(site.text.contains(leftOut)) << site.text.toStdString();
}

// The same empty project gives a file with 0 sections as RTF and a refusal as Markdown. A single
// check for emptiness ahead of all formats would break the first half.
TEST(McpExportTools, EmptyProjectExportsOnlyAsRtf)
{
    ProjectToolsHarness harness;
    harness.open({});
    const QString root = QDir::cleanPath(harness.dir.path());
    test::expectCall(harness.call("export_manuscript",
                                  {{"format", "rtf"}, {"output_path", "e.rtf"}}),
                     true, "Exported the manuscript (0 section(s)) to " + root + "/e.rtf.");
    test::expectCall(harness.call("export_manuscript",
                                  {{"format", "md"}, {"output_path", "e.md"}}),
                     false, "There is nothing to export for that selection yet.");
}

TEST(McpExportTools, ExportScreenplayAsFountainOrFinalDraft)
{
    ProjectToolsHarness harness;
    // The excluded "Hidden Script" stays in, as one case asks for it by name.
    harness.open(book());
    const QString root = QDir::cleanPath(harness.dir.path());
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // 'pilot' finds the document whatever the case, and the reply uses the document's own title.
    // For the excluded script the reply is the one for a title that does not exist, so it does not
    // give away that there is such a document.
    const std::vector<Case> cases = {
        {"Fountain by default, the body unchanged",
         {{"document", "pilot"}, {"output_path", "s/pilot.fountain"}}, true,
         "Exported the screenplay 'Pilot' as Fountain to " + root + "/s/pilot.fountain."},
        {"Final Draft",
         {{"document", "Pilot"}, {"output_path", "pilot.fdx"}, {"format", "FinalDraft"}}, true,
         "Exported the screenplay 'Pilot' as Final Draft (.fdx) to " + root + "/pilot.fdx."},
        {"a prose document", {{"document", "Chapter One"}, {"output_path", "c.fountain"}}, false,
         "'Chapter One' is not a screenplay; set its kind to screenplay (update_document) "
         "before exporting."},
        {"an excluded screenplay is not found",
         {{"document", "Hidden Script"}, {"output_path", "h.fountain"}}, false,
         "No document named 'Hidden Script' exists."},
        {"an unknown format", {{"document", "Pilot"}, {"output_path", "p.pdf"}, {"format", "PDF"}},
         false, "Unknown format 'pdf'; use fountain (default) or fdx."},
        {"no output path", {{"document", "Pilot"}}, false,
         "export_screenplay needs \"output_path\" (relative = inside the project folder)."},
        {"no document", {{"output_path", "p.fountain"}}, false,
         "export_screenplay needs \"document\" (its title)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("export_screenplay", c.arguments), c.ok, c.text);
    }
    // The whole text is compared, title page and final newline included, so the tool may not tidy
    // the body on its way out.
    EXPECT_EQ(QString::fromUtf8(harness.dir.read("s/pilot.fountain")), screenplay);
    // The script with its title page.
    const QString fdx = QString::fromUtf8(harness.dir.read("pilot.fdx"));
    // The first check pins that the tool writes what the converter returns for the body. The
    // second does not rest on the converter alone: the title page read back from the file must
    // equal the one parsed from the source.
    EXPECT_EQ(fdx, fountainToFdx(screenplay));
    EXPECT_EQ(importFdxTitlePage(fdx), parseFountainTitlePage(screenplay));
    EXPECT_FALSE(QFile::exists(harness.dir.filePath("h.fountain")));
}

TEST(McpExportTools, ExportCodexOmitsExcludedEntities)
{
    ProjectToolsHarness harness;
    // The excluded document of the book stays in and must not stop this export, which is concerned
    // with entities only. Mara is the 1 entity exported and Secret the 1 omitted.
    harness.open(book());
    const QString root = QDir::cleanPath(harness.dir.path());
    const QString omitted = " 1 entity(ies) excluded from AI were omitted.";
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        // Null marks a refused case, for which the loop skips the checks on the file's content.
        const char* file = nullptr;
        bool html = false;
    };
    // Without a format the extension decides, whatever its case; a format that is given wins over
    // the extension, so world2.htm holds Markdown.
    const std::vector<Case> cases = {
        {"HTML by an upper-case extension", {{"output_path", "world.HTM"}}, true,
         "Exported the world bible (1 entities) to " + root + "/world.HTM." + omitted,
         "world.HTM", true},
        {"Markdown by format whatever the extension",
         {{"output_path", "world2.htm"}, {"format", "Markdown"}}, true,
         "Exported the world bible (1 entities) to " + root + "/world2.htm." + omitted,
         "world2.htm", false},
        {"an unknown format", {{"output_path", "w.md"}, {"format", "pdf"}}, false,
         "Unknown format 'pdf'; use md or html."},
        {"no output path", {{"format", "md"}}, false, "export_codex needs \"output_path\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("export_codex", c.arguments), c.ok, c.text);
        if (!c.file)
            continue;
        const QString text = QString::fromUtf8(harness.dir.read(c.file));
        EXPECT_TRUE(text.contains("Mara"));
        EXPECT_FALSE(text.contains("Secret"));
        // The page title is HTML's alone, so its presence has to agree with the format expected,
        // and one line checks both directions.
        EXPECT_EQ(text.contains("<title>World Bible</title>"), c.html);
    }
    // The Markdown of the first entry collected must be the entire file, which leaves no room for
    // a second entry or for added text.
    EXPECT_EQ(QString::fromUtf8(harness.dir.read("world2.htm")),
              codexEntryMarkdown({collectCodexEntries(harness.project(), {}).front()}));

    // With its only entity excluded, the project counts as having none: the call fails, and the
    // reply does not mention an omission.
    ProjectSeed hidden;
    hidden.entity(1, "Secret", {}, true);
    ProjectToolsHarness none;
    none.open(std::move(hidden));
    test::expectCall(none.call("export_codex", {{"output_path", "w.md"}}), false,
                     "There are no codex entities to export yet.");
}

TEST(McpExportTools, ExportWebsiteWritesPagesAndImagesIntoItsOwnFolder)
{
    ProjectSeed seed = book();
    seed.project->takeObject(test::mcpId(5));
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    const QString root = QDir::cleanPath(harness.dir.path());
    ASSERT_TRUE(harness.dir.write("assets/map.png", "PNG-BYTES"));
    // A folder a site was exported to before takes the site again, among the files added
    // to it since.
    ASSERT_TRUE(harness.call("export_website", {{"output_dir", "site"}}).ok);
    // Replaces the picture from the first export, so that finding "PNG-BYTES" after the second
    // proves it was written again and not skipped because it was there.
    ASSERT_TRUE(harness.dir.write("site/assets/map.png", "OLD"));
    ASSERT_TRUE(harness.dir.write("site/keep.txt", "mine"));

    const test::McpCallResult result =
        harness.call("export_website", {{"output_dir", "site"}, {"site_title", "Saga"}});
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    // The number of pages is taken from the folder and not fixed here, so a change to the site's
    // set of pages does not break this test.
    const QStringList pages = QDir(harness.dir.filePath("site")).entryList({"*.html"});
    // The path is filled in last, so a percent sign in it cannot be taken for a place to fill.
    EXPECT_EQ(result.text, QStringLiteral("Exported the website (%1 page(s), 1 image(s)) to "
                                          "%2/site. 1 entity(ies) excluded from AI were omitted.")
                               .arg(pages.size())
                               .arg(root));
    EXPECT_EQ(harness.dir.read("site/assets/map.png"), "PNG-BYTES") << "overwritten";
    EXPECT_EQ(harness.dir.read("site/keep.txt"), "mine") << "other files left alone";
    for (const QString& page : pages) {
        const QString html = QString::fromUtf8(harness.dir.read("site/" + page));
        EXPECT_FALSE(html.contains("hidden-fact")) << page.toStdString();
    }
    // The title given as an argument must reach the start page; the reply does not mention it.
    EXPECT_TRUE(QString::fromUtf8(harness.dir.read("site/index.html")).contains("Saga"));

    struct Case
    {
        const char* name;
        QJsonObject arguments;
        QString text;
    };
    // "." is resolved to the project folder before it is judged, so the reply shows the full path,
    // while for "/" it repeats what was given.
    const std::vector<Case> refusals = {
        {"no folder", {}, "export_website needs \"output_dir\"."},
        {"the project folder itself", {{"output_dir", "."}},
         "'" + root + "' is the project's own data, which this tool neither reads nor writes; "
         "choose a file or folder of its own inside the project folder."},
        {"outside", {{"output_dir", "/"}},
         "'/' is outside the project folder; this server reads and writes files only inside '"
             + root + "'."},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("export_website", c.arguments), false, c.text);
    }

    // Pages and images it rightly refuses to write (links leading out of the folder) are
    // named in the reply, which still succeeds with what was written.
    ASSERT_TRUE(harness.dir.write("elsewhere/index.html", "theirs"));
    ASSERT_TRUE(harness.dir.write("elsewhere/map.png", "THEIRS"));
    // The real page has to go before a link can take its name.
    ASSERT_TRUE(QFile::remove(harness.dir.filePath("site/index.html")));
    ASSERT_TRUE(QFile::link(harness.dir.filePath("elsewhere/index.html"),
                            harness.dir.filePath("site/index.html")));
    ASSERT_TRUE(QDir(harness.dir.filePath("site/assets")).removeRecursively());
    // Here the folder is the link, not the picture: writing assets/map.png through it would
    // replace the other folder's map.png.
    ASSERT_TRUE(
        QFile::link(harness.dir.filePath("elsewhere"), harness.dir.filePath("site/assets")));
    // The earlier list of pages serves as the count, less the one for index.html. Listing the
    // folder again would count the link as a page. Pages not written come first in the reply, then
    // images, then omitted entities.
    test::expectCall(harness.call("export_website", {{"output_dir", "site"}}), true,
                     QStringLiteral("Exported the website (%1 page(s), 0 image(s)) to %2/site. 1 "
                                    "page(s) were not written: index.html. 1 image(s) were not "
                                    "copied: assets/map.png. 1 entity(ies) excluded from AI were "
                                    "omitted.")
                         .arg(pages.size() - 1)
                         .arg(root));
    // The replies alone would not show a write that went through a link, so the targets are read
    // again.
    EXPECT_EQ(harness.dir.read("elsewhere/index.html"), "theirs");
    EXPECT_EQ(harness.dir.read("elsewhere/map.png"), "THEIRS");

    // This time the excluded document stays in. The refusal has to come before anything is
    // created, so not even the site's folder may exist afterwards.
    ProjectToolsHarness excluded;
    excluded.open(book());
    test::expectCall(excluded.call("export_website", {{"output_dir", "site"}}), false,
                     "1 document(s) are marked \"Exclude from AI\"; a compiled export would "
                     "include them, so this AI-driven export is refused. Clear the exclusion or "
                     "export from the desktop app.");
    EXPECT_FALSE(QFile::exists(excluded.dir.filePath("site")));
}

// Pictures a site cannot carry (a file: link, an absolute path, one that climbs out of the
// project folder) are named in the reply as the text writes them, never as the "#" the page
// is left with; a web address is shown from where it is and is no failure.
TEST(McpExportTools, ExportWebsiteNamesThePicturesItCannotCarryAsWritten)
{
    ProjectSeed seed;
    auto& chapter = seed.add<core::Document>(1, core::DocumentKind::Prose, "Chapter One");
    // Six pictures with five different addresses: three that cannot be carried, one inside the
    // project and one on the web. The file: address is used twice but must be named once, so the
    // reply says 3 and not 4.
    chapter.setBody("![a](file:///etc/hostname)\n\n![b](../../etc/hostname)\n\n"
                    "![c](/etc/hostname)\n\n![d](assets/map.png)\n\n"
                    "![e](https://example.com/e.png)\n\n![a again](file:///etc/hostname)");
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    ASSERT_TRUE(harness.dir.write("assets/map.png", "PNG-BYTES"));
    const QString root = QDir::cleanPath(harness.dir.path());
    const test::McpCallResult result = harness.call("export_website", {{"output_dir", "site"}});
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    // The addresses appear in the order of the text. The web picture is in neither count: 1 image
    // was copied, 3 were not, and it is not mentioned.
    EXPECT_EQ(result.text,
              QStringLiteral("Exported the website (%1 page(s), 1 image(s)) to %2/site. 3 "
                             "image(s) were not copied: file:///etc/hostname, ../../etc/hostname, "
                             "/etc/hostname.")
                  .arg(QDir(harness.dir.filePath("site")).entryList({"*.html"}).size())
                  .arg(root));
    EXPECT_EQ(harness.dir.read("site/assets/map.png"), "PNG-BYTES");
    // Where the absolute path would end up if it were simply appended to the site's folder.
    EXPECT_FALSE(QFile::exists(harness.dir.filePath("site/etc/hostname")));
}

// A mistyped folder (the root of a disk, someone's documents) must not take the site's
// pages among its files: the tool refuses, naming the folder, and writes nothing.
TEST(McpExportTools, ExportWebsiteRefusesAFolderOfOtherFiles)
{
    ProjectSeed seed = book();
    seed.project->takeObject(test::mcpId(5));
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    const QString root = QDir::cleanPath(harness.dir.path());
    // An index.html alone must not make the folder pass for an earlier export, or this page would
    // be overwritten. The test above shows the other side: a folder that was exported to is
    // accepted even with foreign files in it.
    ASSERT_TRUE(harness.dir.write("letters/index.html", "<p>my own page</p>"));
    ASSERT_TRUE(harness.dir.write("letters/to-ann.txt", "Dear Ann"));
    test::expectCall(harness.call("export_website", {{"output_dir", "letters"}}), false,
                     QStringLiteral("The folder '%1/letters' is not empty and holds no earlier "
                                    "website export; the website's pages would be written among "
                                    "its files. Choose an empty folder, or one a website was "
                                    "exported to before.")
                         .arg(root));
    // The full list is compared, in QDir's order by name, so a page added beside the two files
    // fails the test as surely as a lost file.
    EXPECT_EQ(QDir(harness.dir.filePath("letters")).entryList(QDir::Files),
              QStringList({"index.html", "to-ann.txt"}));
    EXPECT_EQ(harness.dir.read("letters/index.html"), "<p>my own page</p>");
}

// An entity excluded from AI is refused to the agent; a document that refers to its object
// file (or to project.json) as a picture must not carry the file out through an export.
TEST(McpExportTools, PictureReferencesCarryNoDataFileOfTheProject)
{
    ProjectSeed seed = book();
    seed.project->takeObject(test::mcpId(5));
    // The file in which the project keeps the excluded entity Secret, id 4, with its summary in
    // plain text.
    const QString secretFile = "objects/" + test::mcpId(4).toString() + ".json";
    // The same object file is referred to plainly and with a leading "./", so comparing the
    // written text with a prefix is not enough. The last picture is a permitted one, written with
    // "./" and a double slash, and must still be carried.
    seed.project->findAs<core::Document>(test::mcpId(1))
        ->setBody("It began.\n\n![p](" + secretFile + ")\n\n![q](project.json)\n\n![r](./"
                  + secretFile + ")\n\n![m](./assets//map.png)");
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    // Makes sure the secret really is in that file; otherwise its absence from the exports would
    // prove nothing.
    ASSERT_TRUE(harness.dir.read(secretFile).contains("hidden-fact"));
    ASSERT_TRUE(harness.dir.write("assets/map.png", "PNG-BYTES"));

    const test::McpCallResult site = harness.call("export_website", {{"output_dir", "site"}});
    ASSERT_TRUE(site.ok) << site.text.toStdString();
    // Of the four references only the real picture may be counted as copied.
    EXPECT_TRUE(site.text.contains("1 image(s))")) << site.text.toStdString();
    EXPECT_FALSE(QFile::exists(harness.dir.filePath("site/objects")));
    EXPECT_FALSE(QFile::exists(harness.dir.filePath("site/project.json")));
    EXPECT_EQ(harness.dir.read("site/assets/map.png"), "PNG-BYTES");

    for (const char* format : {"epub", "docx"}) {
        SCOPED_TRACE(format);
        const QString file = QStringLiteral("book.") + format;
        ASSERT_TRUE(
            harness.call("export_manuscript", {{"format", format}, {"output_path", file}}).ok);
        const QByteArray bytes = harness.dir.read(file);
        EXPECT_FALSE(bytes.contains("hidden-fact"));
        // Compression would hide the phrase from the search of the raw bytes, so the names of the
        // entries are checked as well.
        const ZipReader archive(bytes);
        for (const QString& name : archive.names())
            EXPECT_FALSE(name.contains("objects/") || name.endsWith("project.json"))
                << name.toStdString();
    }
    // Relies on the EPUB written in the loop. The untidy "./assets//map.png" must arrive once,
    // under its cleaned path.
    EXPECT_EQ(ZipReader(harness.dir.read("book.epub")).names().filter("assets/"),
              QStringList{"OEBPS/assets/map.png"});
}

} // namespace
} // namespace ks::app
