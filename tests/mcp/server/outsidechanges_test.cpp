// A writer in the open project (the desktop program's workspace) and an agent through the real
// kestrine-mcp working on the same chapter, and other programs racing the server's saves.

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/project.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

const QString binary = QStringLiteral(KS_MCP_BINARY);
const auto chapterId = core::ContentId::fromString(u"5a1c0de0-0000-4000-8000-000000000001"_s);
// Relative to the project folder, because it is both resolved against that folder and compared
// with the path of a reconcile entry.
const QString chapterFile = u"objects/"_s + chapterId.toString() + u".json"_s;

// The text counts from 1 while the list counts from 0, so paragraphs(9)[2] is "Paragraph 3 of the
// chapter." Each paragraph is five words long, which the word count checked further down depends
// on.
QStringList paragraphs(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(u"Paragraph %1 of the chapter."_s.arg(i));
    return list;
}

// The body as the rich-text editor stores it.
QString editorHtml(const QStringList& blocks)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // A new QTextDocument already holds one empty block. Inserting a block before the first
        // text would leave an empty paragraph at the top.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(blocks[i]);
    }
    return document.toHtml();
}

// Takes the list by value, so the caller's list is unchanged. The index is zero-based and must lie
// within the list.
QStringList edited(QStringList list, int index, const QString& text)
{
    list[index] = text;
    return list;
}

QJsonObject objectOnDisk(const QString& folder)
{
    // Text that does not parse gives an empty object, so the checks on its fields fail instead of
    // crashing.
    return QJsonDocument::fromJson(test::readWhole(QDir(folder).filePath(chapterFile))).object();
}

class McpOutsideChangesTest : public testing::Test
{
protected:
    // A folder project with the one chapter.
    QString makeProject(const QString& body, const QString& synopsis = {})
    {
        auto project = std::make_unique<core::Project>();
        auto chapter = std::make_unique<core::Document>(chapterId, core::DocumentKind::Prose,
                                                        u"Chapter One"_s);
        chapter->setBody(body);
        chapter->setSynopsis(synopsis);
        project->addObject(std::move(chapter));
        Workspace seed(std::move(project));
        // The name is the same on every call, so a test that calls this in a loop saves to the
        // same folder each round.
        const QString folder = dir.filePath(u"novel"_s);
        // saveAsFolder returns an error when it has one, so a value here means failure. EXPECT is
        // used because gtest's ASSERT macros cannot return from a function that returns a value.
        EXPECT_FALSE(seed.saveAsFolder(folder).has_value());
        return folder;
    }

    test::TempDir dir;
};

// One scenario: the starting body, the writer's change, the change from outside and the expected
// outcome. The outside change is either a tool call or otherProgram, not both.
struct WriterAndAgentCase
{
    const char* name;
    QString body;
    // The writer's edit in the open project, made before the agent's call or, when late, only
    // after it (the object changed on disk before the writer first touched it).
    QString writersBody;
    bool late = false;
    // The agent's call through the server, or another program's rewrite of the file.
    QString tool;
    QJsonObject arguments;
    // When set, this runs in place of the server, and tool and arguments are not used.
    std::function<void(const QString& folder)> otherProgram;
    // The number expected in the chapter's entry. Above zero, the test ends after examining the
    // conflict and never reads kept.
    int conflicts = 0;
    // Present in the chapter's file once the writer's side has merged and saved.
    QStringList kept;
};

std::vector<WriterAndAgentCase> writerAndAgentCases()
{
    // The cases cover both stored forms of a body: the editor's HTML and Markdown with blank lines
    // between paragraphs.
    const QString rich = editorHtml(paragraphs(9));
    const QString markdown = paragraphs(6).join(u"\n\n"_s);
    return {
        {"writer types in paragraph 3 while the agent appends", rich,
         editorHtml(edited(paragraphs(9), 2, u"Paragraph 3, as the writer has it now."_s)),
         false, u"append_to_document"_s,
         {{"title", "Chapter One"}, {"text", "Paragraph 10, from the agent."}}, {}, 0,
         {"Paragraph 3, as the writer has it now.", "Paragraph 10, from the agent."}},
        {"writer and agent edit the same paragraph", markdown,
         edited(paragraphs(6), 1, u"Paragraph 2, as the writer has it now."_s).join(u"\n\n"_s),
         false, u"find_replace"_s,
         {{"find", "Paragraph 2 of"}, {"replace", "Paragraph 2, as the agent has it, of"}},
         {}, 1, {}},
        {"agent changes the synopsis while the writer edits the body", markdown,
         edited(paragraphs(6), 0, u"Paragraph 1, the writer's."_s).join(u"\n\n"_s), false,
         u"update_document"_s, {{"title", "Chapter One"}, {"synopsis", "The agent's synopsis."}},
         {}, 0, {"Paragraph 1, the writer's.", "The agent's synopsis."}},
        {"an outside tool rewrites the file with its own layout and one changed field",
         markdown, edited(paragraphs(6), 0, u"Paragraph 1, the writer's."_s).join(u"\n\n"_s),
         false, {}, {},
         [](const QString& folder) {
             const QString path = QDir(folder).filePath(chapterFile);
             QJsonObject object = QJsonDocument::fromJson(test::readWhole(path)).object();
             object.insert("status", "Revised");
             // Parsing and writing back in compact form changes the layout of the file, while
             // status is the only value that differs. A failed ASSERT here leaves only this
             // lambda, not the test that called it.
             ASSERT_TRUE(test::saveAsAnEditor(path, QJsonDocument(object).toJson(
                                                        QJsonDocument::Compact)));
         },
         0, {"Paragraph 1, the writer's.", "Revised"}},
        {"the agent changed the chapter before the writer first touched it", rich,
         editorHtml(edited(paragraphs(9), 2, u"Paragraph 3, as the writer has it now."_s)),
         true, u"append_to_document"_s,
         {{"title", "Chapter One"}, {"text", "Paragraph 10, from the agent."}}, {}, 0,
         {"Paragraph 3, as the writer has it now.", "Paragraph 10, from the agent."}},
    };
}

class WriterAndAgentTest : public McpOutsideChangesTest,
                           public testing::WithParamInterface<WriterAndAgentCase>
{
};

TEST_P(WriterAndAgentTest, MergeWhatDoesNotOverlapAndNameTheRest)
{
    const WriterAndAgentCase& c = GetParam();
    const QString folder = makeProject(c.body);
    auto opened = Workspace::open(folder);
    ASSERT_TRUE(opened.has_value());
    Workspace& writer = **opened;
    // The edit goes through the undo stack as a command, and the document is looked up by id when
    // the lambda runs, so the same code serves both the early and the late case.
    const auto write = [&] {
        writer.undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(
            writer.project()->findAs<core::Document>(chapterId), c.writersBody));
    };
    if (!c.late)
        write();
    if (c.otherProgram) {
        c.otherProgram(folder);
    } else {
        // The process object lives only in this block, so it is gone before the writer tries to
        // save.
        test::McpServerProcess server(binary, folder, folder);
        ASSERT_TRUE(server.started());
        // Starts as true, so a call that never reports success counts as a failure.
        bool failed = true;
        const QString reply = server.callTool(c.tool, c.arguments, &failed);
        ASSERT_FALSE(failed) << reply.toStdString();
    }
    if (c.late)
        write();

    // The writer's save would write over the agent's: it stops, naming the chapter.
    const auto refused = writer.save();
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains(u"Chapter One"_s)) << refused->toStdString();
    // The message is meant for a person, so it must give the title and not the raw id.
    EXPECT_FALSE(refused->contains(chapterId.toString())) << refused->toStdString();

    const std::vector<ReconcileEntry> entries = writer.reconcileWithDisk();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [](const ReconcileEntry& e) { return e.path == chapterFile; });
    ASSERT_NE(entry, entries.end());
    ASSERT_EQ(int(entry->conflicts.size()), c.conflicts);
    if (c.conflicts > 0) {
        EXPECT_EQ(entry->status, ReconcileStatus::Conflict);
        const MergeConflict& conflict = entry->conflicts.front();
        EXPECT_EQ(conflict.heading(), u"Chapter One — body"_s);
        // The agent replaced only "Paragraph 2 of", yet the conflict carries the whole paragraph:
        // "Paragraph 2, as the agent has it, of the chapter."
        EXPECT_EQ(conflict.mineText, u"Paragraph 2, as the writer has it now."_s);
        EXPECT_EQ(conflict.theirsText, u"Paragraph 2, as the agent has it, of the chapter."_s);
        // Both texts can be had: each side alone, or both one after the other.
        for (const auto& [choice, present] :
             std::vector<std::pair<ConflictChoice, QStringList>>{
                 {ConflictChoice::Mine, {"as the writer has it"}},
                 {ConflictChoice::Theirs, {"as the agent has it"}},
                 {ConflictChoice::Both, {"as the writer has it", "as the agent has it"}}}) {
            // One choice is passed for the single conflict. The result is the text of the whole
            // object file, so the body has to be taken out of its JSON.
            const auto text = resolveConflicts(*entry, {choice});
            ASSERT_TRUE(text.has_value());
            const QString body = QJsonDocument::fromJson(text->toUtf8()).object()["body"].toString();
            for (const QString& part : present)
                EXPECT_TRUE(body.contains(part)) << body.toStdString();
        }
        return;
    }
    EXPECT_EQ(entry->status, ReconcileStatus::Merged);
    // The merge must come before the save: the same save was refused above while the disk held
    // changes the writer had not taken in.
    const Workspace::DiskMerge merge = writer.mergeWithDisk();
    ASSERT_TRUE(merge.merged) << merge.error.toStdString();
    ASSERT_EQ(writer.save(), std::nullopt);
    const QJsonObject onDisk = objectOnDisk(folder);
    // The three fields are joined because kept may name text from any of them, such as "Revised"
    // from the status.
    const QString text = onDisk["body"].toString() + onDisk["synopsis"].toString()
                         + onDisk["status"].toString();
    for (const QString& part : c.kept)
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " missing from "
                                         << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterAndAgentTest, testing::ValuesIn(writerAndAgentCases()),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // and they must be unique. The cast matters because std::isalnum is
                             // undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// An agent that reads a rich-text chapter, changes a word and writes it back keeps every
// paragraph, and the words counted stay those of the chapter.
TEST_F(McpOutsideChangesTest, ReadEditWriteOfARichTextChapterKeepsItsParagraphs)
{
    const QStringList blocks = paragraphs(4);
    const QString folder = makeProject(editorHtml(blocks));
    test::McpServerProcess server(binary, folder, folder);
    ASSERT_TRUE(server.started());
    const QString read = server.callTool(u"get_document"_s, {{"title", "Chapter One"}});
    // Four paragraphs of five words make 20; counting the HTML markup as words would give another
    // number.
    EXPECT_TRUE(read.contains(u"- Words: 20"_s)) << read.toStdString();
    // Drops the heading lines before the body, so that the comparison covers the chapter's text
    // alone.
    const QString text = read.mid(read.indexOf(u"Paragraph 1"_s));
    EXPECT_EQ(text, blocks.join(u"\n\n"_s));

    QString changed = text;
    changed.replace(u"Paragraph 2"_s, u"Passage 2"_s);
    bool failed = true;
    server.callTool(u"update_document"_s, {{"title", "Chapter One"}, {"body", changed}}, &failed);
    ASSERT_FALSE(failed);

    // Shown in the editor, the stored body is four paragraphs again.
    QTextDocument shown;
    // The body was written back as Markdown, where blank lines separate paragraphs, so it is read
    // as Markdown to count the blocks.
    shown.setMarkdown(objectOnDisk(folder)["body"].toString());
    EXPECT_EQ(shown.blockCount(), 4);
    // Block numbers start at 0, so this is the second paragraph.
    EXPECT_EQ(shown.findBlockByNumber(1).text(), u"Passage 2 of the chapter."_s);
    const QString again = server.callTool(u"get_document"_s, {{"title", "Chapter One"}});
    EXPECT_TRUE(again.endsWith(changed)) << again.toStdString();
}

// Another program saving every 2 to 20 ms while the agent edits the same chapter loses none
// of its saves, in a project folder and in a project file.
TEST_F(McpOutsideChangesTest, RacingSavesAreNeverLost)
{
    for (const bool file : {false, true}) {
        SCOPED_TRACE(file ? "project file" : "project folder");
        QString path = makeProject(u"The chapter begins."_s);
        if (file) {
            const QString packed = dir.filePath(u"Novel.kestrine"_s);
            // Here a value means success, the reverse of saveAsFolder, whose value is an error.
            ASSERT_TRUE(writeProjectFile(path, packed).has_value());
            path = packed;
        }
        const test::RaceFigures figures =
            test::raceSaves(binary, path, u"Chapter One"_s, chapterFile, 30, file ? 17u : 5u);
        // All 30 outside saves and at least one server call must have happened; otherwise zero
        // lost saves would prove nothing.
        EXPECT_EQ(figures.outsideSaves, 30);
        EXPECT_GT(figures.serverCalls, 0);
        EXPECT_EQ(figures.lostSaves, 0);
    }
}

// A chapter deleted by another program while the agent edits it stays deleted.
TEST_F(McpOutsideChangesTest, RacingDeletesAreNeverUndone)
{
    for (const bool file : {false, true}) {
        for (quint32 trial = 1; trial <= 3; ++trial) {
            SCOPED_TRACE((file ? "project file, trial " : "project folder, trial ")
                         + std::to_string(trial));
            QString path = makeProject(u"The chapter begins."_s);
            if (file) {
                // The trial number gives each packed project a file of its own, while the folder
                // it is packed from is written again at the same path.
                const QString packed = dir.filePath(u"Novel%1.kestrine"_s.arg(trial));
                ASSERT_TRUE(writeProjectFile(path, packed).has_value());
                path = packed;
            }
            EXPECT_TRUE(test::deleteStaysDeleted(binary, path, u"Chapter One"_s, chapterFile,
                                                 trial * 7));
        }
    }
}

} // namespace
} // namespace ks::app
