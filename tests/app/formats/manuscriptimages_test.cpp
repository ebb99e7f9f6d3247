// Which files a picture reference of a text may bring into an export: only pictures of the
// project's assets folder, each file once however the text spells its path, an SVG picture
// without what could run or load anything.

#include "app/formats/manuscriptimages.h"

#include "app/formats/docxwriter.h"
#include "app/formats/epubwriter.h"
#include "app/formats/sitefolder.h"
#include "app/formats/websitebuilder.h"
#include "app/storage/zipreader.h"
#include "exportchecks.h"
#include "support/tempproject.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ks::app {
namespace {

using test::pngBytes;

// A picture as someone else may have written it: a script, a handler, an entity read from
// a file of the reader's disk, a link to another site and a style sheet from the web.
const QByteArray hostileSvg =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE svg [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "width=\"10\" height=\"10\" onload=\"alert(1)\">"
    "<script>alert(2)</script>"
    "<style>@import url(https://tracker.example/x.css);</style>"
    "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient>"
    "</defs>"
    "<a xlink:href=\"javascript:alert(3)\"><text>&secret;</text></a>"
    "<circle id=\"c\" cx=\"5\" cy=\"5\" r=\"4\" fill=\"url(#g)\" onclick=\"alert(4)\"/>"
    "<image href=\"https://tracker.example/p.png\" width=\"1\" height=\"1\"/>"
    "<use xlink:href=\"#c\"/>"
    "<set attributeName=\"href\" to=\"javascript:alert(5)\"/>"
    "<foreignObject><div xmlns=\"http://www.w3.org/1999/xhtml\">x</div></foreignObject>"
    "</svg>\n";

// A project folder "book" on disk, with pictures that may be exported next to files that must be
// refused, and a folder beside it that links lead to. Each test makes its own. The constructor
// uses EXPECT checks because the ASSERT macros return from the function, which a constructor does
// not allow.
struct Project
{
    test::TempDir dir;
    QString outside; // a folder beside the project

    Project()
    {
        outside = dir.filePath("outside");
        // The target is a full path, while the name is taken relative to the project folder.
        const auto link = [this](const QString& target, const QString& name) {
            EXPECT_TRUE(QFile::link(target, dir.filePath("book/" + name))) << name.toStdString();
        };
        // The project's own data files. Text in a manuscript can name them like any picture, and
        // none of them may reach an export.
        EXPECT_TRUE(dir.write("book/project.json", "{\"name\":\"Book\"}"));
        EXPECT_TRUE(dir.write("book/objects/secret.json", "{\"aiExcluded\":true}"));
        EXPECT_TRUE(dir.write("book/taxonomy/t.json", "{}"));
        EXPECT_TRUE(dir.write("book/assets/a.png", pngBytes()));
        // The space in the name tests that differently written references end in the same encoded
        // path. The content is no real JPEG, and the file is still accepted below, so a picture of
        // this type is not checked by decoding it.
        EXPECT_TRUE(dir.write("book/assets/sub/b c.jpg", "JPEG"));
        EXPECT_TRUE(dir.write("book/assets/notes.txt", "text"));
        // Has a picture's extension, so only the leading dot can be the reason to refuse it.
        EXPECT_TRUE(dir.write("book/assets/.hidden.png", "PNG"));
        EXPECT_TRUE(dir.write("book/assets/drawn.svg", hostileSvg));
        // The inner element is never closed, so the file is not well-formed XML.
        EXPECT_TRUE(dir.write("book/assets/broken.svg", "<svg><g></svg>"));
        // A picture by its name, but outside the assets folder.
        EXPECT_TRUE(dir.write("book/pictures/p.png", "PNG"));
        EXPECT_TRUE(dir.write("outside/o.png", "OUTSIDE"));
        // These links have picture names inside the assets folder, so neither the name nor the
        // folder gives them away; they are caught only by following them. The first ends inside
        // the project but outside its assets, the second outside the project.
        link(dir.filePath("book/objects/secret.json"), "assets/data.png");
        link(dir.filePath("outside/o.png"), "assets/out.png");
        // Here a folder on the way is the link, while the file reached through it is an ordinary
        // one.
        link(dir.filePath("outside"), "assets/elsewhere");
        // Opening a pipe for reading waits for a writer, so the kind of file has to be checked
        // before it is opened, or the test would hang.
        EXPECT_EQ(::mkfifo(QFile::encodeName(dir.filePath("book/assets/pipe.png")).constData(),
                           0600),
                  0);
    }
    QString folder() const { return dir.filePath("book"); }
};

TEST(ManuscriptImages, AReferenceResolvesOnlyToAPictureOfTheAssetsFolder)
{
    const Project project;
    struct Case
    {
        const char* reference;
        const char* path;   // the result's path; null when refused
        const char* reason; // part of the refusal
    };
    // The first four references are accepted: "./", doubled slashes and backslashes are
    // normalized, and a space written as such or as %20 gives the same path. A reference with ".."
    // is refused as a path even where it would end inside the project, as are absolute paths and
    // file URLs.
    const std::vector<Case> cases = {
        {"assets/a.png", "assets/a.png", nullptr},
        {"./assets//a.png", "assets/a.png", nullptr},
        {"assets/sub/b%20c.jpg", "assets/sub/b%20c.jpg", nullptr},
        {"assets\\sub\\b c.jpg", "assets/sub/b%20c.jpg", nullptr},
        {"objects/secret.json", nullptr, "only pictures in the project's assets folder"},
        {"./objects/secret.json", nullptr, "only pictures in the project's assets folder"},
        {"project.json", nullptr, "only pictures in the project's assets folder"},
        {"taxonomy/t.json", nullptr, "only pictures in the project's assets folder"},
        {"pictures/p.png", nullptr, "only pictures in the project's assets folder"},
        {"assets/../objects/secret.json", nullptr, "no path inside the project folder"},
        {"assets/notes.txt", nullptr, "it is no picture"},
        {"assets/.hidden.png", nullptr, "hidden file"},
        {"assets/data.png", nullptr, "leads out of the project's assets folder"},
        {"assets/out.png", nullptr, "leads out of the project's assets folder"},
        {"assets/elsewhere/o.png", nullptr, "leads out of the project's assets folder"},
        {"assets/missing.png", nullptr, "there is no such file"},
        {"assets/pipe.png", nullptr, "no regular file"},
        {"assets/broken.svg", nullptr, "no well-formed SVG picture"},
        {"/etc/hostname", nullptr, "no path inside the project folder"},
        {"file:///etc/hostname", nullptr, "no path inside the project folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        const auto picture = readProjectPicture(project.folder(), c.reference);
        // A null path marks a reference that must be refused. The reason is null for the accepted
        // ones, so it may be used only in the other branch.
        if (c.path) {
            ASSERT_TRUE(picture.has_value()) << picture.error().toStdString();
            EXPECT_EQ(picture->path, c.path);
            EXPECT_FALSE(picture->data.isEmpty());
        } else {
            ASSERT_FALSE(picture.has_value());
            // The message repeats the reference just as the text spells it, so that a writer can
            // find it; the table holds only a part of the reason that follows.
            EXPECT_TRUE(picture.error().startsWith(
                QStringLiteral("The picture '%1' was left out: ").arg(c.reference)))
                << picture.error().toStdString();
            EXPECT_TRUE(picture.error().contains(c.reason)) << picture.error().toStdString();
        }
    }
    // Without a project folder there is nothing to resolve against, so even a reference accepted
    // above is refused.
    EXPECT_FALSE(readProjectPicture({}, "assets/a.png").has_value());
}

// Every exporter takes its pictures through the same reading: the book, the Word document
// and the site carry no data file of the project, and the site gets nothing from outside.
TEST(ManuscriptImages, ExportsCarryNoDataFileOfTheProject)
{
    const Project project;
    // Four references that must be dropped and one good picture, all in one section, so a refusal
    // must not cost the section its other pictures.
    const std::vector<ManuscriptSection> sections = {
        {1, "One", "",
         "![p](objects/secret.json) ![q](project.json) ![r](assets/data.png) "
         "![s](assets/out.png) ![t](assets/a.png)"}};
    const std::vector<ManuscriptImage> images = readManuscriptImages(project.folder(), sections);
    // Stops the test here, since the next line needs a first element.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.front().path, "assets/a.png");

    const ZipReader epub(exportEpub(sections, "Book", images));
    // The pattern takes what lies under OEBPS/ except the chapter, whose file is named after the
    // title "One", and the names beginning with "content" or "nav". The picture has to be all that
    // remains.
    EXPECT_EQ(epub.names().filter(QRegularExpression("^OEBPS/(?!one\\.xhtml|content|nav)")),
              QStringList{"OEBPS/assets/a.png"});
    const ZipReader docx(exportDocx(sections, images));
    // The Word document numbers its pictures instead of keeping their paths, so the check is that
    // there is exactly one.
    EXPECT_EQ(docx.names().filter("word/media/"), QStringList{"word/media/image1.png"});

    const test::TempDir site;
    // The last two references name the same picture, which is copied and counted once. The refused
    // ones are reported in the order they were given.
    const SitePictures copied = copySitePictures(
        project.folder(), site.path(),
        {"objects/secret.json", "project.json", "assets/data.png", "assets/out.png",
         "assets/a.png", "./assets/a.png"});
    EXPECT_EQ(copied.copied, 1);
    EXPECT_EQ(copied.uncopied, QStringList({"objects/secret.json", "project.json",
                                            "assets/data.png", "assets/out.png"}));
    // Looks at the folder itself and not only at the reported counts, so a file written without
    // being reported would be noticed.
    EXPECT_EQ(QDir(site.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"assets"});
    EXPECT_EQ(QDir(site.filePath("assets")).entryList(QDir::Files), QStringList{"a.png"});
}

// A large picture referred to in many spellings went into the book and the document once
// per spelling; EPUB members came out as "OEBPS/./...".
TEST(ManuscriptImages, OnePictureUnderManySpellingsIsPackedOnce)
{
    const Project project;
    // All of these normalize to "assets/a.png"; they differ in "./" parts, repeated slashes and
    // backslashes.
    const QStringList spellings = {
        "assets/a.png",   "./assets/a.png",   "assets//a.png",     "assets/./a.png",
        ".//assets/a.png", "assets\\a.png",   "./assets/./a.png",  "assets///a.png",
        "./././assets/a.png",
    };
    QString body;
    for (const QString& spelling : spellings)
        body += "![pic](" + spelling + ")\n\n";
    const std::vector<ManuscriptSection> sections = {{1, "One", "", body}};
    const std::vector<ManuscriptImage> images = readManuscriptImages(project.folder(), sections);
    ASSERT_EQ(images.size(), 1u);

    const QByteArray book = exportEpub(sections, "Book", images);
    const ZipReader epub(book);
    EXPECT_EQ(epub.names().filter(".png"), QStringList{"OEBPS/assets/a.png"});
    // Names in a ZIP archive are plain text that nobody normalizes, so "OEBPS/./assets/a.png"
    // would be a member of its own.
    for (const QString& name : epub.names())
        EXPECT_FALSE(name.contains("/./") || name.contains("//")) << name.toStdString();
    const QString chapter = QString::fromUtf8(*epub.fileData("OEBPS/one.xhtml"));
    // Packing the file once is not enough: each of the nine references in the chapter must also be
    // rewritten to the one packed path, or its picture would not be found.
    EXPECT_EQ(chapter.count("<img src=\"assets/a.png\" alt=\"pic\"/>"), spellings.size())
        << chapter.toStdString();

    const ZipReader docx(exportDocx(sections, images));
    EXPECT_EQ(docx.names().filter("word/media/"), QStringList{"word/media/image1.png"});
    // The same holds in the Word document: nine drawings share a single media file.
    EXPECT_EQ(QString::fromUtf8(*docx.fileData("word/document.xml")).count("<w:drawing>"),
              spellings.size());

    // The checker is given a file path, so the book is written to disk first. When it returns no
    // results, the check is skipped and the test still passes.
    const test::TempDir out;
    ASSERT_TRUE(out.write("book.epub", book));
    const std::vector<test::ToolResult> checks = test::runEpubcheck({out.filePath("book.epub")});
    if (!checks.empty())
        EXPECT_EQ(checks.front().exitCode, 0) << checks.front().output.toStdString();
}

// An SVG picture reaches the book and the site without its scripts, handlers, entities and
// links out, and the book passes epubcheck.
TEST(ManuscriptImages, SvgPicturesLeaveWithoutScriptsOrLinksOut)
{
    const Project project;
    const std::vector<ManuscriptSection> sections = {{1, "One", "", "![d](assets/drawn.svg)"}};
    const std::vector<ManuscriptImage> images = readManuscriptImages(project.folder(), sections);
    ASSERT_EQ(images.size(), 1u);
    const test::TempDir site;
    // Only one file is asked for, so a count of 1 means that it was not refused.
    ASSERT_EQ(copySitePictures(project.folder(), site.path(), {"assets/drawn.svg"}).copied, 1);
    const QByteArray book = exportEpub(sections, "Book", images);
    // Follows the same picture along three ways: as read from the project, as copied to the site
    // and as packed into the book. A member missing from the book becomes an empty array, which
    // fails the search for the kept parts below instead of crashing.
    for (const QByteArray& svg :
         {images.front().data, site.read("assets/drawn.svg"),
          ZipReader(book).fileData("OEBPS/assets/drawn.svg").value_or(QByteArray())}) {
        SCOPED_TRACE(svg.toStdString());
        // Each string comes from something in the picture that runs or loads: "javascript" covers
        // the link and the animated attribute, "tracker.example" the style sheet and the remote
        // image, "hostname" the external entity.
        for (const char* gone : {"script", "onload", "onclick", "ENTITY", "DOCTYPE", "@import",
                                 "javascript", "tracker.example", "foreignObject", "hostname"})
            EXPECT_FALSE(svg.contains(gone)) << gone;
        // The drawing itself must survive along with its references within the file, such as the
        // gradient "#g" and the reused circle "#c". The xlink namespace has to stay declared
        // because an attribute still uses its prefix.
        for (const char* kept : {"<circle", "fill=\"url(#g)\"", "xlink:href=\"#c\"",
                                 "linearGradient", "xmlns:xlink="})
            EXPECT_TRUE(svg.contains(kept)) << kept;
        // The picture goes in through standard input, and the exit code is 0 only when it parses.
        // The check is skipped where the tool is not found.
        const test::ToolResult lint = test::runTool("xmllint", {"--noout", "-"}, svg);
        if (lint.found)
            EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    }
    const test::TempDir out;
    ASSERT_TRUE(out.write("book.epub", book));
    const std::vector<test::ToolResult> checks = test::runEpubcheck({out.filePath("book.epub")});
    if (!checks.empty())
        EXPECT_EQ(checks.front().exitCode, 0) << checks.front().output.toStdString();
}

// A missing folder, an empty one and one that holds an earlier export are accepted as the target.
// Anything else gives a message, so that a website is not mixed into files of another origin.
TEST(SiteFolder, AFolderOfOtherFilesIsNamedAndAnEarlierExportIsNot)
{
    const test::TempDir dir;
    // Writing a file and removing it again leaves an empty folder behind.
    ASSERT_TRUE(dir.write("empty/.keep-not", ""));
    ASSERT_TRUE(QFile::remove(dir.filePath("empty/.keep-not")));
    ASSERT_TRUE(dir.write("theirs/notes.txt", "mine"));
    // A hidden file counts as content too, although ordinary listings leave it out.
    ASSERT_TRUE(dir.write("hidden/.profile", "mine"));
    // A page built with the exporter's own page shell is what makes this an earlier export, and
    // the foreign note beside it does not change that.
    ASSERT_TRUE(dir.write("earlier/chapter.html", htmlPageShell("One", {}, "<p>x</p>").toUtf8()));
    ASSERT_TRUE(dir.write("earlier/notes.txt", "mine"));
    // The name index.html alone does not make an earlier export; the page lacks what the page
    // shell writes.
    ASSERT_TRUE(dir.write("web/index.html", "<html><body>their site</body></html>"));
    ASSERT_TRUE(dir.write("afile", "x"));
    EXPECT_EQ(siteFolderProblem(dir.filePath("missing")), std::nullopt);
    EXPECT_EQ(siteFolderProblem(dir.filePath("empty")), std::nullopt);
    EXPECT_EQ(siteFolderProblem(dir.filePath("earlier")), std::nullopt);
    for (const char* refused : {"theirs", "hidden", "web"}) {
        const auto problem = siteFolderProblem(dir.filePath(refused));
        // The message is dereferenced next, so a folder wrongly accepted must end the test here.
        ASSERT_TRUE(problem.has_value()) << refused;
        EXPECT_EQ(*problem, QStringLiteral("The folder '%1' is not empty and holds no earlier "
                                           "website export; the website's pages would be "
                                           "written among its files. Choose an empty folder, "
                                           "or one a website was exported to before.")
                                .arg(dir.filePath(refused)));
    }
    // A path that names a file gets a message of its own, since advice to choose an empty folder
    // would not explain the problem.
    EXPECT_EQ(siteFolderProblem(dir.filePath("afile")),
              QStringLiteral("'%1' is not a folder.").arg(dir.filePath("afile")));
}

} // namespace
} // namespace ks::app
