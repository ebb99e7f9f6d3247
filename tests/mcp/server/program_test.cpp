// Drives the real kestrine-mcp binary over its standard streams.

#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "app/storage/zipreader.h"
#include "app/storage/zipwriter.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "support/outsiderace.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <vector>

namespace {

// What a client sends first: the server answers tools/call only once initialized.
const QByteArray initializeLine =
    "{\"jsonrpc\":\"2.0\",\"id\":0,\"method\":\"initialize\",\"params\":{}}\n";

struct ServerRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Started as many MCP clients start it: without XDG_RUNTIME_DIR, which makes Qt warn.
ServerRun runServer(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KS_MCP_BINARY), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    // Generous: a run that packs tens of thousands of files takes half a minute on a loaded
    // two-core machine, and a test that passes only on a fast one says nothing.
    process.waitForFinished(240000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

class McpProgramTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.write("project.json", "{}")); }

    // A project folder holding one document, "Kept"; its path, or nothing when it could not
    // be written.
    QString folderWithOneDocument(const QString& name)
    {
        auto project = std::make_unique<ks::core::Project>();
        project->addObject(std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose,
            QStringLiteral("Kept")));
        ks::app::Workspace seed(std::move(project));
        const QString folder = QDir::cleanPath(dir.filePath(name));
        return seed.saveAsFolder(folder) ? QString() : folder;
    }

    // The text of the last reply line's result, as the server wrote it.
    static QString replyText(const QByteArray& out)
    {
        const QList<QByteArray> lines = out.trimmed().split('\n');
        return QJsonDocument::fromJson(lines.last())
            .object()["result"]
            .toObject()["content"]
            .toArray()
            .at(0)["text"]
            .toString();
    }

    ks::test::TempDir dir;
};

TEST_F(McpProgramTest, AnswersPingExactly)
{
    const ServerRun run = runServer({dir.path()}, "{\"id\":1,\"method\":\"ping\"}\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
    // Nothing but the program's own words on standard error.
    EXPECT_EQ(run.err, "kestrine-mcp serving " + dir.path().toUtf8() + "\n");
}

TEST_F(McpProgramTest, AnswersInOrderIncludingALastLineWithoutLineFeed)
{
    const ServerRun run = runServer({dir.path()}, "{\"id\":1,\"method\":\"ping\"}\n\n"
                                            "{\"method\":\"ping\"}\n"
                                            "{\"id\":\"b\",\"method\":\"ping\"}");
    EXPECT_EQ(run.out, "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
                       "{\"id\":\"b\",\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST_F(McpProgramTest, EmptyInputEndsCleanly)
{
    const ServerRun run = runServer({dir.path()}, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
}

TEST_F(McpProgramTest, UsageAndOpenFailures)
{
    const QByteArray usage = "Usage: kestrine-mcp <project path>\n"
                             "  <project path>  an Kestrine project folder or .kestrine file\n";
    for (const QStringList& arguments : {QStringList{}, QStringList{"a", "b"}}) {
        const ServerRun run = runServer(arguments, "");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, usage);
        EXPECT_TRUE(run.out.isEmpty());
    }
    for (const QString& bad : {dir.filePath("missing"), dir.filePath("missing.KESTRINE")}) {
        const ServerRun run = runServer({bad}, "{\"id\":1,\"method\":\"ping\"}\n");
        EXPECT_EQ(run.exitCode, 1) << bad.toStdString();
        EXPECT_TRUE(run.err.startsWith("Could not open the project: ")) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // A folder without project.json is not a project: serving it would create one there.
    ASSERT_TRUE(dir.write("plain/notes.txt", "hello"));
    const ServerRun run = runServer({dir.filePath("plain")}, "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("plain/project.json")));
}

// A server kept running between calls, started in a working folder of the test's choosing.
class LiveServer : public ks::test::McpServerProcess
{
public:
    LiveServer(const QString& workingFolder, const QString& project)
        : McpServerProcess(QStringLiteral(KS_MCP_BINARY), workingFolder, project)
    {
    }
};

// Started with a relative path, or one through "..", the server still sees what other
// programs write into the project, reads it, and never writes the old text back over it.
TEST_F(McpProgramTest, RelativeProjectPathsSeeEditsMadeOnDisk)
{
    const auto id = ks::core::ContentId::generate();
    auto project = std::make_unique<ks::core::Project>();
    auto chapter = std::make_unique<ks::core::Document>(id, ks::core::DocumentKind::Prose,
                                                        QStringLiteral("Chapter"));
    chapter->setBody(QStringLiteral("The old body."));
    project->addObject(std::move(chapter));
    ks::app::Workspace seed(std::move(project));
    ASSERT_FALSE(seed.saveAsFolder(dir.filePath("work/novel")).has_value());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("work/sub")));
    const QString objectFile =
        dir.filePath("work/novel/objects/" + id.toString() + ".json");

    int round = 0;
    for (const QString& given : {QStringLiteral("novel"), QStringLiteral("sub/../novel")}) {
        SCOPED_TRACE(given.toStdString());
        LiveServer server(dir.filePath("work"), given);
        ASSERT_TRUE(server.started());
        EXPECT_TRUE(server.callTool("get_document", {{"title", "Chapter"}}).contains("Chapter"));

        // Another program edits the body on disk.
        const QString outside = QStringLiteral("Written elsewhere, round %1.").arg(++round);
        QFile file(objectFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        json.insert("body", outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(json).toJson());
        file.close();

        EXPECT_TRUE(server.callTool("get_document", {{"title", "Chapter"}}).contains(outside));
        const QString created = server.callTool(
            "create_document", {{"title", QStringLiteral("Another %1").arg(round)}});
        EXPECT_TRUE(created.startsWith("Created the prose document")) << created.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(outside.toUtf8()));
        file.close();
        EXPECT_TRUE(server.errors().contains(
            "kestrine-mcp serving " + QFile::encodeName(dir.filePath("work/novel"))));
    }
}

// Served from a single project file, the export tools write a relative path beside the file,
// where the writer looks, and say where; they never write into the hidden working folder.
TEST_F(McpProgramTest, ASingleProjectFileExportsBesideItself)
{
    auto project = std::make_unique<ks::core::Project>();
    auto chapter = std::make_unique<ks::core::Document>(
        ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, QStringLiteral("Chapter"));
    chapter->setBody(QStringLiteral("The harbour was quiet."));
    project->addObject(std::move(chapter));
    ks::app::Workspace seed(std::move(project));
    const QString shelf = QDir::cleanPath(dir.filePath("shelf"));
    ASSERT_FALSE(seed.saveAs(shelf + "/Novel.kestrine").has_value());

    LiveServer server(dir.path(), shelf + "/Novel.kestrine");
    ASSERT_TRUE(server.started());
    EXPECT_EQ(server.callTool("export_manuscript",
                              {{"format", "md"}, {"output_path", "exports/book.md"}}),
              "Exported the manuscript (1 section(s)) to " + shelf + "/exports/book.md.");
    QFile book(shelf + "/exports/book.md");
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    EXPECT_TRUE(book.readAll().contains("The harbour was quiet."));
    // The default title is the project file's name, not the working folder's.
    EXPECT_EQ(server.callTool("export_manuscript",
                              {{"format", "html"}, {"output_path", "book.html"}}),
              "Exported the manuscript (1 section(s)) to " + shelf + "/book.html.");
    QFile page(shelf + "/book.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<title>Novel</title>"));
    EXPECT_EQ(server.callTool("save_content_pack",
                              {{"objects", QJsonArray{"Chapter"}}, {"output_dir", "pack"}}),
              "Saved 1 object(s) (plus their referenced categories) as the content pack at "
                  + shelf + "/pack.");
    EXPECT_TRUE(QFileInfo::exists(shelf + "/pack/pack.json"));
    EXPECT_TRUE(server.callTool("export_manuscript",
                                {{"format", "md"}, {"output_path", "Novel.kestrine"}})
                    .endsWith("is the project's own data, which this tool neither reads nor "
                              "writes; choose a file or folder of its own inside the project "
                              "folder."));
}

// A chapter written in the desktop program's rich-text editor is stored as its HTML. Every
// export of the server carries its text, emphasis and picture as the desktop's exports do,
// and none carries the markup itself.
TEST_F(McpProgramTest, ARichTextChapterExportsAsItsTextAndPicture)
{
    QTextDocument written;
    QTextCursor cursor(&written);
    cursor.insertText(QStringLiteral("The harbour was "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("quiet"), bold);
    cursor.insertText(QStringLiteral(" at dawn."), QTextCharFormat());
    cursor.insertBlock();
    cursor.insertImage(QStringLiteral("assets/harbour map.png"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Then the bells."));
    auto project = std::make_unique<ks::core::Project>();
    auto chapter = std::make_unique<ks::core::Document>(
        ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, QStringLiteral("Chapter"));
    chapter->setBody(written.toHtml());
    project->addObject(std::move(chapter));
    ks::app::Workspace seed(std::move(project));
    const QString novel = QDir::cleanPath(dir.filePath("novel"));
    ASSERT_FALSE(seed.saveAsFolder(novel).has_value());
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(QDir().mkpath(novel + "/assets"));
    ASSERT_TRUE(picture.save(novel + "/assets/harbour map.png"));

    const auto read = [&novel](const QString& name) {
        QFile file(novel + "/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The text of every part of a package that holds text.
    const auto packageText = [](const QByteArray& bytes) {
        const ks::app::ZipReader package(bytes);
        QString text;
        for (const QString& name : package.names()) {
            if (name.endsWith(".xml") || name.endsWith(".xhtml") || name.endsWith(".opf"))
                text += QString::fromUtf8(package.fileData(name).value_or(QByteArray()));
        }
        return text;
    };
    const auto packaged = [](const QByteArray& bytes, const QString& name) {
        return ks::app::ZipReader(bytes).names().contains(name);
    };
    struct Case
    {
        const char* format;
        QString output;
        // The text, the emphasis and the picture as the format writes them.
        QStringList expected;
        // A picture packaged into the file; empty for formats that only refer to it.
        QString packagedPicture;
    };
    const std::vector<Case> cases = {
        {"md", "book.md",
         {"The harbour was **quiet** at dawn.", "![](assets/harbour%20map.png)",
          "Then the bells."},
         {}},
        {"html", "book.html",
         {"<strong>quiet</strong>", "<img src=\"assets/harbour%20map.png\"", "Then the bells."},
         {}},
        {"docx", "book.docx", {"quiet", "<w:drawing>", "Then the bells."}, "word/media/image1.png"},
        {"epub", "book.epub",
         {"<strong>quiet</strong>", "<img src=\"assets/harbour%20map.png\"", "Then the bells."},
         "OEBPS/assets/harbour map.png"},
        {"rtf", "book.rtf", {"\\b quiet", "Then the bells."}, {}},
    };
    LiveServer server(dir.path(), novel);
    ASSERT_TRUE(server.started());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(server.callTool("export_manuscript",
                                  {{"format", c.format}, {"output_path", c.output}}),
                  "Exported the manuscript (1 section(s)) to " + novel + "/" + c.output + ".");
        const QByteArray bytes = read(c.output);
        const QString text = bytes.startsWith("PK") ? packageText(bytes) : QString::fromUtf8(bytes);
        for (const QString& expected : c.expected) {
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
        }
        // The editor's markup, written out as text, or its style sheet.
        EXPECT_FALSE(text.contains("qrichtext")) << text.toStdString();
        EXPECT_FALSE(text.contains("&lt;p") || text.contains("<p style")) << text.toStdString();
        if (!c.packagedPicture.isEmpty()) {
            EXPECT_TRUE(packaged(bytes, c.packagedPicture));
        }
    }

    EXPECT_EQ(server.callTool("export_website", {{"output_dir", "site"}}),
              "Exported the website (2 page(s), 1 image(s)) to " + novel + "/site.");
    EXPECT_EQ(QImage(novel + "/site/assets/harbour map.png").size(), picture.size());
    QString pages;
    for (QDirIterator it(novel + "/site", {"*.html"}, QDir::Files); it.hasNext();)
        pages += QString::fromUtf8(read("site/" + QFileInfo(it.next()).fileName()));
    EXPECT_TRUE(pages.contains("<strong>quiet</strong>")) << pages.toStdString();
    EXPECT_TRUE(pages.contains("<img src=\"assets/harbour%20map.png\"")) << pages.toStdString();
    EXPECT_FALSE(pages.contains("qrichtext") || pages.contains("&lt;p")) << pages.toStdString();
}

// A pipe, a link to a device or a file of gigabytes in place of a file the server must read
// to open the project: nothing of it is read, nothing waits for it, and the server exits
// saying which file it is and why.
TEST_F(McpProgramTest, APipeOrADeviceInPlaceOfAProjectFileIsNamedAndNotRead)
{
    const QString notRegular = "(it is not a regular file but a pipe, a socket or a device)";
    struct Case
    {
        const char* name;
        std::function<bool(const QString& folder)> make;
        QString path; // opened, relative to the folder of the case
        QString error;
    };
    const auto pipe = [](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    };
    const std::vector<Case> cases = {
        {"project.json a pipe",
         [&](const QString& folder) { return pipe(folder + "/project.json"); }, "",
         "Cannot read file: %1/project.json " + notRegular},
        {"project.json a link to /dev/zero",
         [](const QString& folder) { return QFile::link("/dev/zero", folder + "/project.json"); },
         "", "Cannot read file: %1/project.json " + notRegular},
        {"project.json far too large",
         [](const QString& folder) {
             QFile file(folder + "/project.json");
             return file.open(QIODevice::WriteOnly) && file.resize(qint64(300) << 20);
         },
         "", "Cannot read file: %1/project.json (it is larger than the 256 MB a project file may "
             "be)"},
        {"the project file a pipe",
         [&](const QString& folder) { return pipe(folder + "/Novel.kestrine"); }, "Novel.kestrine",
         "The project file %1/Novel.kestrine was not opened: it is not a regular file but a pipe, "
         "a socket or a device."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QString("case%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(c.make(folder));
        const ServerRun run =
            runServer({QDir(folder).filePath(c.path)}, "{\"id\":1,\"method\":\"ping\"}\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(run.err),
                  "Could not open the project: " + c.error.arg(folder) + "\n");
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// A pipe or a device named like an object or a category file holds no object: the project
// opens without reading it, and the server says what it passed over.
TEST_F(McpProgramTest, APipeOrADeviceAmongTheObjectFilesIsPassedOverAndNamed)
{
    const QString novel = folderWithOneDocument("novel");
    ASSERT_FALSE(novel.isEmpty());
    const QString zero = novel + "/objects/" + ks::core::ContentId::generate().toString() + ".json";
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString pipe = novel + "/taxonomy/" + ks::core::ContentId::generate().toString() + ".json";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const ServerRun run = runServer(
        {novel},
        initializeLine
            + "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":"
              "\"get_project_overview\",\"arguments\":{}}}\n");
    EXPECT_EQ(run.exitCode, 0);
    const QString said = " it is not a regular file but a pipe, a socket or a device.";
    EXPECT_EQ(QString::fromUtf8(run.err),
              "kestrine-mcp serving " + novel + "\nkestrine-mcp: Passed over " + zero + ":"
                  + said + "\nkestrine-mcp: Passed over " + pipe + ":" + said + "\n");
    const QString overview = replyText(run.out);
    EXPECT_TRUE(overview.startsWith(
        "## Contents\n- document: 1\n- passed over: " + zero
        + " (not a regular file but a pipe, a socket or a device)\n- passed over: " + pipe
        + " (not a regular file but a pipe, a socket or a device)\n"))
        << overview.toStdString();
}

// An object file larger than a project file may be (a sheet of millions of cells written
// before sheets were held to what reads back) keeps only itself from opening: the server
// serves the rest, names the file and what it holds at start and in the overview, and its
// saves leave the file as it is. The file is sparse: nothing of its 300 MB is written but its
// end.
TEST_F(McpProgramTest, AnObjectFileTooLargeToReadIsPassedOverAndKept)
{
    const QString novel = folderWithOneDocument("novel");
    ASSERT_FALSE(novel.isEmpty());
    const QString big = novel + "/objects/" + ks::core::ContentId::generate().toString() + ".json";
    const QByteArray end = "\n    ],\n    \"title\": \"Big \\\"Ledger\\\"\",\n"
                           "    \"type\": \"spreadsheet\"\n}\n";
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize((qint64(300) << 20) - end.size()));
        ASSERT_TRUE(file.seek(file.size()));
        ASSERT_EQ(file.write(end), end.size());
    }
    const qint64 size = QFileInfo(big).size();

    const ServerRun run = runServer(
        {novel},
        initializeLine
            + "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":"
              "\"create_document\",\"arguments\":{\"title\":\"New\"}}}\n"
            + "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":"
              "\"get_project_overview\",\"arguments\":{}}}\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(QString::fromUtf8(run.err),
              "kestrine-mcp serving " + novel + "\nkestrine-mcp: Passed over " + big
                  + " (the spreadsheet \u201CBig \"Ledger\"\u201D): at 300 MB it is larger than "
                    "the 256 MB a project file may be, so it is not opened; it stays on disk as "
                    "it is.\n");
    EXPECT_TRUE(run.out.contains("Created the prose document 'New'")) << run.out.constData();
    const QString overview = replyText(run.out);
    EXPECT_TRUE(overview.startsWith("## Contents\n- document: 2\n- passed over: " + big
                                    + " (spreadsheet \u201CBig \"Ledger\"\u201D: 300 MB, larger "
                                      "than the 256 MB a project file may be; not opened)\n"))
        << overview.toStdString();
    EXPECT_EQ(QFileInfo(big).size(), size);
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(size - end.size()));
    EXPECT_EQ(file.read(end.size()), end);
}

// A mounted library that cannot be read is not loaded, and both the overview and the
// server's words say which file or folder is at fault.
TEST_F(McpProgramTest, ALibraryThatCannotBeReadIsNamed)
{
    ASSERT_TRUE(dir.write("piped/objects/.keep", ""));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("piped/project.json")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(dir.write("book/project.json",
                          "{\"mounts\": [{\"path\": \"../piped\", \"name\": \"Piped\", "
                          "\"writable\": true}, {\"path\": \"../pipe\", \"name\": \"Pipe\", "
                          "\"writable\": false}, {\"path\": \"../gone\", \"name\": \"Gone\", "
                          "\"writable\": false}]}"));
    const QString book = dir.filePath("book");
    const ServerRun run = runServer(
        {book},
        initializeLine
            + "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":"
              "\"get_project_overview\",\"arguments\":{}}}\n");
    EXPECT_EQ(run.exitCode, 0);
    const QString piped = "Cannot read file: " + dir.filePath("piped") + "/project.json (it is "
                          "not a regular file but a pipe, a socket or a device)";
    const QString pipe = "It is not a folder: " + dir.filePath("pipe");
    const QString gone = "The project folder does not exist: " + dir.filePath("gone");
    EXPECT_EQ(QString::fromUtf8(run.err),
              "kestrine-mcp serving " + book + "\n"
                  + "kestrine-mcp: The library \u201CPiped\u201D was not loaded: " + piped + "\n"
                  + "kestrine-mcp: The library \u201CPipe\u201D was not loaded: " + pipe + "\n"
                  + "kestrine-mcp: The library \u201CGone\u201D was not loaded: " + gone + "\n");
    const QString overview = replyText(run.out);
    EXPECT_TRUE(overview.endsWith("## Mounted libraries\n"
                                  "- Piped -- read/write (../piped) -- not loaded: " + piped + "\n"
                                  "- Pipe -- read-only (../pipe) -- not loaded: " + pipe + "\n"
                                  "- Gone -- read-only (../gone) -- not loaded: " + gone))
        << overview.toStdString();
}

// A mounted library's own object and category files that are a pipe or a link to a device
// are passed over as the project's own are, and the server names each with its library, in
// its words at start and in the overview's entry of that library.
TEST_F(McpProgramTest, WhatALibraryPassedOverIsNamedWithTheLibrary)
{
    const QString shelf = folderWithOneDocument("shelf");
    ASSERT_FALSE(shelf.isEmpty());
    const QString pipe =
        shelf + "/objects/" + ks::core::ContentId::generate().toString() + ".json";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(shelf + "/taxonomy"));
    const QString zero =
        shelf + "/taxonomy/" + ks::core::ContentId::generate().toString() + ".json";
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    ASSERT_TRUE(dir.write("book/project.json",
                          "{\"mounts\": [{\"path\": \"../shelf\", \"name\": \"Shelf\", "
                          "\"writable\": false}]}"));
    const QString book = dir.filePath("book");

    const ServerRun run = runServer(
        {book},
        initializeLine
            + "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":"
              "\"get_project_overview\",\"arguments\":{}}}\n");
    EXPECT_EQ(run.exitCode, 0);
    const QString said = ": it is not a regular file but a pipe, a socket or a device.";
    EXPECT_EQ(QString::fromUtf8(run.err),
              "kestrine-mcp serving " + book + "\n"
                  + "kestrine-mcp: Passed over " + pipe + " in the library \u201CShelf\u201D"
                  + said + "\nkestrine-mcp: Passed over " + zero
                  + " in the library \u201CShelf\u201D" + said + "\n");
    const QString overview = replyText(run.out);
    EXPECT_TRUE(overview.endsWith(
        "## Mounted libraries\n- Shelf -- read-only (../shelf)\n"
        "  - passed over: " + pipe + " (not a regular file but a pipe, a socket or a device)\n"
        "  - passed over: " + zero + " (not a regular file but a pipe, a socket or a device)"))
        << overview.toStdString();
}

// A project file of more than 65,535 members written without ZIP64 records, as some writers
// do: its end record counts the members modulo 65,536. The server reads every member, and
// the file it packs after an edit holds all of them.
TEST_F(McpProgramTest, AProjectFileOfMoreThan65535MembersWithoutZip64LosesNone)
{
    const auto documentFile = [](const QString& title) {
        return QJsonDocument(QJsonObject{{"id", ks::core::ContentId::generate().toString()},
                                         {"type", "document"},
                                         {"title", title}})
            .toJson();
    };
    // project.json and the chapter first, as the count that wraps would still reach them.
    std::vector<ks::app::ZipEntry> entries{{"project.json", "{}\n"},
                                           {"objects/chapter.json", documentFile("Chapter")}};
    constexpr int pictures = 65536 + 2;
    for (int i = 0; i < pictures; ++i)
        entries.push_back({QString("assets/%1/%2.bin").arg(i / 1000).arg(i), QByteArray(1, 'x')});
    auto archive = ks::app::writeZip(entries);
    ASSERT_TRUE(archive.has_value());
    // Without the ZIP64 end record and its locator (76 bytes before the end record), the end
    // record's counts wrapped to 16 bits.
    const qsizetype end = archive->size() - 22;
    ASSERT_EQ(archive->mid(end - 20, 4), QByteArray("PK\x06\x07", 4));
    QByteArray record = archive->mid(end);
    const auto wrapped = std::uint16_t(entries.size() & 0xFFFF);
    for (const int at : {8, 10}) {
        record[at] = char(wrapped & 0xFF);
        record[at + 1] = char(wrapped >> 8);
    }
    const QString file = dir.filePath("Big.kestrine");
    ASSERT_TRUE(dir.write("Big.kestrine", archive->left(end - 76) + record));

    const ServerRun run = runServer(
        {file},
        initializeLine
            + "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":"
              "\"create_document\",\"arguments\":{\"title\":\"New\"}}}\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains("Created the prose document 'New'")) << run.out.constData();
    const ks::app::ZipReader packed(dir.read("Big.kestrine"));
    ASSERT_TRUE(packed.isComplete());
    EXPECT_EQ(packed.names().size(), qsizetype(entries.size() + 1));
    EXPECT_TRUE(packed.names().contains(QString("assets/65/%1.bin").arg(pictures - 1)));
}

// Read right after the server opened a project of many texts, an entity comes at once with its
// mentions line either exact or saying plainly that they are not counted yet; once they are
// counted the line is exact, a chapter that another program wrote meanwhile among them.
TEST_F(McpProgramTest, AnEntityReadRightAfterOpeningHasItsMentionsExactOrMarkedNotCountedYet)
{
    const auto id = [](int number) {
        return ks::core::ContentId::fromString(
            QStringLiteral("30000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
    };
    const QString filler = QStringLiteral("The road went on under the rain. ").repeated(2000);
    auto project = std::make_unique<ks::core::Project>();
    project->addObject(std::make_unique<ks::core::Entity>(id(1), ks::core::ContentId(),
                                                          QStringLiteral("Aldric")));
    // About five megabytes of text, one chapter in the middle naming him.
    for (int i = 0; i < 80; ++i) {
        auto chapter = std::make_unique<ks::core::Document>(
            id(100 + i), ks::core::DocumentKind::Prose, QStringLiteral("Chapter %1").arg(i));
        chapter->setBody(i == 40 ? filler + QStringLiteral("Aldric waited.") + filler : filler);
        project->addObject(std::move(chapter));
    }
    ks::app::Workspace seed(std::move(project));
    const QString folder = dir.filePath("novel");
    ASSERT_FALSE(seed.saveAsFolder(folder).has_value());

    LiveServer server(dir.path(), folder);
    ASSERT_TRUE(server.started());
    const QString notCounted = QStringLiteral(
        "Mentioned in: not counted yet (the project's texts are still being read since it "
        "opened; ask again in a moment).");
    const QString first = server.callTool("get_entity", {{"name", "aldric"}});
    EXPECT_TRUE(first == "# Aldric (uncategorized)\n" + notCounted
                || first == "# Aldric (uncategorized)\nMentioned in: Chapter 40.")
        << first.toStdString();

    // Another program adds a letter that names him.
    ks::core::Document letter(id(900), ks::core::DocumentKind::Prose, QStringLiteral("Letter"));
    letter.setBody(QStringLiteral("Dear Aldric, come home."));
    ASSERT_TRUE(ks::test::saveAsAnEditor(folder + "/objects/" + id(900).toString() + ".json",
                                         ks::app::objectFileText(letter).toUtf8()));
    // Asked again until counted: the text index is built beside the calls, and no answer in
    // between may give a count.
    QString read;
    for (int attempt = 0; attempt < 3000; ++attempt) {
        read = server.callTool("get_entity", {{"name", "Aldric"}});
        if (read != "# Aldric (uncategorized)\n" + notCounted)
            break;
        QThread::msleep(20);
    }
    EXPECT_EQ(read, "# Aldric (uncategorized)\nMentioned in: Chapter 40, Letter.");
}

// A writable library whose files another program wrote in a form of its own: an edit of the
// open project writes nothing into the library, whose entities nobody edited.
TEST_F(McpProgramTest, AnEditWritesNothingIntoALibraryNobodyEdited)
{
    const QString entity = ks::core::ContentId::generate().toString();
    const QString other = ks::core::ContentId::generate().toString();
    ASSERT_TRUE(dir.write("lib/project.json", "{\"mounts\":[]}"));
    ASSERT_TRUE(dir.write("lib/objects/" + entity + ".json",
                          ("{\"id\":\"" + entity + "\",\"type\":\"entity\",\"name\":\"Ash\"}").toUtf8()));
    ASSERT_TRUE(dir.write("lib/objects/" + other + ".json",
                          ("{\"id\":\"" + other + "\",\"type\":\"entity\",\"name\":\"Oak\"}").toUtf8()));
    ASSERT_TRUE(dir.write("book/project.json",
                          "{\"mounts\": [{\"path\": \"../lib\", \"name\": \"Lore\", "
                          "\"writable\": true}]}"));
    const auto filesOf = [this](const QString& folder) {
        std::map<QString, std::pair<QByteArray, QDateTime>> files;
        for (QDirIterator it(dir.filePath(folder), QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files[path] = {file.readAll(), QFileInfo(path).fileTime(
                                               QFileDevice::FileModificationTime)};
        }
        return files;
    };
    const auto before = filesOf("lib");
    ASSERT_EQ(before.size(), 3u);

    LiveServer server(dir.path(), dir.filePath("book"));
    ASSERT_TRUE(server.started());
    EXPECT_EQ(server.callTool("create_document", {{"title", "Unrelated"}}),
              "Created the prose document 'Unrelated' at the top level (0 characters).");
    bool failed = false;
    EXPECT_EQ(server.callTool("update_entity", {{"entity", "Ash"}, {"new_name", "Ashes"}},
                              &failed),
              "'Ash' lives in the mounted library 'Lore'; this server edits only the open "
              "project. Open the library as its own project to change it.");
    EXPECT_TRUE(failed);
    // The refusal of a path outside the project says what the server does with libraries.
    EXPECT_EQ(server.callTool("export_manuscript",
                              {{"format", "md"}, {"output_path", "../lib/book.md"}}),
              "'../lib/book.md' (that is, '" + dir.filePath("lib/book.md")
                  + "') is outside the project folder; this server reads and writes files only "
                    "inside '" + dir.filePath("book") + "', and reads the libraries the "
                    "project mounts where they are without writing to them.");
    server.kill();
    EXPECT_EQ(filesOf("lib"), before);
}

} // namespace
