/*
 * Checks how the server finds a document from a tool's arguments, and the helpers around that:
 * listing documents by title, finding footnotes and variants by name, and counting children and
 * words. The fixture's manuscript mixes shared titles, documents excluded from AI and an entity,
 * so that each refusal has its own case. The last test keeps the indexes alive over a real
 * workspace and compares the lookups with a plain scan after each edit, so there the order of the
 * steps matters.
 */
#include "app/storage/workspace.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "mcp/server/documentlookup.h"
#include "mcp/server/indexes.h"
#include "mcp/tools/documents/documentfixture.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>

namespace ks::app {
namespace {

using test::fixedId;

class McpDocumentLookupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Titles are chosen in groups: Prologue has one excluded namesake, Hidden has only
        // excluded ones, and Twin is shared by three documents open to AI.
        m.add({.id = 1, .title = "The Gate"});
        m.add({.id = 2, .title = "Prologue"});
        m.add({.id = 3, .title = "Prologue", .aiExcluded = true});
        m.add({.id = 4, .title = "Secret", .aiExcluded = true});
        // Added out of id order: the ambiguity message must still list them by id.
        m.add({.id = 7, .title = "TWIN", .body = "one two three"});
        // The two words in the head's title must not count: only "a b" does, which gives the 2
        // words expected in the message.
        m.add({.id = 5, .title = "Twin", .body = "<!DOCTYPE html><html><head><title>x y</title>"
                                                 "</head><body><p>a b</p></body></html>"});
        // The spaces belong to the stored title, so a match needs both the stored and the
        // requested title trimmed.
        m.add({.id = 6, .title = " twin ", .kind = core::DocumentKind::Note});
        m.add({.id = 10, .title = "Hidden", .aiExcluded = true});
        m.add({.id = 11, .title = "hidden", .aiExcluded = true});
        // An entity with a name and an id of its own, to show that neither leads to a document.
        m.project.addObject(std::make_unique<core::Entity>(fixedId(9), core::ContentId(), "Gate"));
    }

    test::Manuscript m;
};

TEST_F(McpDocumentLookupTest, ResolvesByTitleOrIdAndRefusesWithTheRightMessage)
{
    const QString excludedId = fixedId(4).toString();
    // Expected in id order 5, 6, 7, although 7 was added first.
    const QString twinLines = "- " + fixedId(5).toString() + " (prose, 2 words)\n- "
                              + fixedId(6).toString() + " (note, 0 words)\n- "
                              + fixedId(7).toString() + " (prose, 3 words)";
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        int expectedId; // 0: the lookup fails with the message
        QString message;
    };
    // Error messages quote the request, not the stored title: "HIDDEN" is quoted in capitals
    // though the documents are "Hidden" and "hidden". Excluded namesakes are set aside before
    // ambiguity is judged, so "prologue" finds document 2 and not an error about 2 and 3.
    const std::vector<Case> cases = {
        {"title ignores case and surrounding spaces", {{"title", "  the GATE "}}, 1, {}},
        {"an id decides alone, the title beside it is ignored",
         {{"title", "Nothing"}, {"id", " " + fixedId(1).toString() + " "}}, 1, {}},
        {"an id in braces and upper case is still the id",
         {{"id", "{" + fixedId(1).toString().toUpper() + "}"}}, 1, {}},
        {"an id that is no uuid", {{"id", "chapter-1"}}, 0,
         "No document with id 'chapter-1' exists."},
        {"the id of an entity", {{"id", fixedId(9).toString()}}, 0,
         "No document with id '" + fixedId(9).toString() + "' exists."},
        {"an excluded document by id quotes the id, not its title", {{"id", excludedId}}, 0,
         "'" + excludedId + "' is excluded from AI."},
        {"an excluded namesake does not make a title ambiguous", {{"title", "prologue"}}, 2, {}},
        {"an excluded document by title", {{"title", "Secret"}}, 0,
         "'Secret' is excluded from AI."},
        {"every namesake excluded quotes the title as sent", {{"title", "HIDDEN"}}, 0,
         "'HIDDEN' is excluded from AI."},
        {"an unknown title", {{"title", "Epilogue"}}, 0, "No document titled 'Epilogue' exists."},
        {"a shared title lists the documents in id order", {{"title", "twin"}}, 0,
         "More than one document is titled 'twin'; pass \"id\" to choose one:\n" + twinLines},
        {"neither title nor id", {}, 0, "Provide the document \"title\" (or its id)."},
        {"values that are no strings read as empty", {{"title", 5}, {"id", true}}, 0,
         "Provide the document \"title\" (or its id)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const McpDocumentLookup lookup = documentFromArguments(m.project, c.arguments);
        if (c.expectedId != 0) {
            // Must stop the test here, as the next line dereferences the document.
            ASSERT_NE(lookup.document, nullptr) << lookup.error.toStdString();
            EXPECT_EQ(lookup.document->id(), fixedId(c.expectedId));
            EXPECT_TRUE(lookup.error.isEmpty());
        } else {
            EXPECT_EQ(lookup.document, nullptr);
            EXPECT_EQ(lookup.error, c.message);
        }
    }
}

TEST_F(McpDocumentLookupTest, TheNounNamesWhatWasAskedFor)
{
    // With title and id both empty, the noun passed in takes the place of the words document
    // "title" in the message.
    EXPECT_EQ(lookupMcpDocument(m.project, {}, {}, "parent \"parent\"").error,
              "Provide the parent \"parent\" (or its id).");
}

// The list does not filter by AI exclusion, so a caller that answers an agent has to check that
// itself.
TEST_F(McpDocumentLookupTest, DocumentsTitledIncludesExcludedOnesInIdOrder)
{
    std::vector<core::ContentId> ids;
    for (const core::Document* document : documentsTitled(m.project, " Hidden"))
        ids.push_back(document->id());
    EXPECT_EQ(ids, (std::vector{fixedId(10), fixedId(11)}));
    EXPECT_TRUE(documentsTitled(m.project, "Gate").empty()) << "an entity is not a document";
}

// Footnote ids match by exact case and the first duplicate wins, while variant names ignore case
// and a shared name is refused.
TEST(McpDocumentItemLookup, FootnotesExactlyAndVariantsWithoutCase)
{
    const std::vector<core::Footnote> footnotes = {{"FN1", "a"}, {"fn2", "b"}, {"fn2", "c"}};
    EXPECT_EQ(footnoteIndex(footnotes, "fn1"), -1);
    EXPECT_EQ(footnoteIndex(footnotes, "FN1"), 0);
    EXPECT_EQ(footnoteIndex(footnotes, "fn2"), 1) << "the first of two";

    const std::vector<core::DocumentVariant> variants = {{"Alt", "x"}, {"ALT", "y"}, {"Dawn", ""}};
    // Two different negatives: -2 means several variants match, here "Alt" and "ALT", and -1 means
    // none does. A caller that tests only for -1 would take -2 for an index.
    EXPECT_EQ(variantIndex(variants, "alt"), -2);
    EXPECT_EQ(variantIndex(variants, "DAWN"), 2);
    EXPECT_EQ(variantIndex(variants, "Dusk"), -1);
    EXPECT_EQ(variantIndex({}, "Dusk"), -1);
}

TEST(McpDocumentCounts, ChildrenAndWordsOfTheText)
{
    test::Manuscript m;
    m.add({.id = 1, .title = "Part"});
    m.add({.id = 2, .title = "A", .parent = 1, .sortIndex = 5});
    m.add({.id = 3, .title = "B", .parent = 1, .sortIndex = 9});
    // The non-breaking space and the paragraph end both separate words: Dark, and, stormy, night
    // make 4.
    m.add({.id = 4, .title = "C", .body = "<!doctype html><html><body><p>Dark&nbsp;and "
                                          "<b>stormy</b></p><p>night</p></body></html>"});
    EXPECT_EQ(childDocumentCount(m.project, fixedId(1)), 2);
    // An empty id asks for the top level. Only "Part" and "C" stand there; "A" and "B" are
    // children of "Part", so the count is 2 and not 4.
    EXPECT_EQ(childDocumentCount(m.project, core::ContentId()), 2);
    EXPECT_EQ(childDocumentCount(m.project, fixedId(3)), 0);
    EXPECT_EQ(documentWordCount(*m.document(4)), 4);
    EXPECT_EQ(documentWordCount(*m.document(1)), 0);
}

// With the server's index alive, every lookup answers as a look through all objects does,
// whatever edits came in between: adds, renames, moves and removals, a step looked up inside
// before it closes, a failed step undone, undo and redo, a save and a reload.
TEST(McpDocumentIndexTest, AnswersAsAScanDoesThroughEveryKindOfEdit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The folder is written by a workspace that is gone before the next one opens it, so the
        // tested workspace has files to save to and reload from.
        Workspace seed(std::make_unique<core::Project>());
        ASSERT_FALSE(seed.saveAsFolder(dir.path()).has_value());
    }
    auto opened = Workspace::open(dir.path());
    ASSERT_TRUE(opened.has_value());
    Workspace& workspace = **opened;
    const McpIndexes indexes(workspace);
    core::UndoStack& stack = workspace.undoStack();

    // Compares the lookups with a scan of all objects. The project is asked of the workspace on
    // each call, so the comparison uses the one it holds at that moment.
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        core::Project& project = *workspace.project();
        // "a" and " A" must give the same list, as case and outer spaces are ignored.
        for (const QString title : {"a", " A", "b", "c", "d"}) {
            std::vector<core::Document*> scanned;
            // Collected in the order of objects(), and the vectors are compared whole, so a wrong
            // order fails as well as a missing document.
            for (const auto& [id, object] : project.objects())
                if (auto* document = project.findAs<core::Document>(id);
                    document && document->title().trimmed().toLower() == title.trimmed().toLower())
                    scanned.push_back(document);
            EXPECT_EQ(documentsTitled(project, title), scanned) << title.toStdString();
        }
        // Document 1 is still asked for after its removal, when the index must agree with the scan
        // about a parent that is gone.
        for (const core::ContentId& parent : {core::ContentId(), fixedId(1), fixedId(2)}) {
            int children = 0;
            for (const auto& [id, object] : project.objects())
                if (auto* document = project.findAs<core::Document>(id))
                    children += document->parentId() == parent;
            EXPECT_EQ(childDocumentCount(project, parent), children);
        }
    };
    // Parent 0 leaves the document at the top level. Adding through the undo stack makes each
    // addition a step that can be undone.
    const auto add = [&](int id, const char* title, int parent) {
        auto document = std::make_unique<core::Document>(fixedId(id), core::DocumentKind::Prose,
                                                         QString::fromUtf8(title));
        if (parent)
            document->setParentId(fixedId(parent));
        stack.push(std::make_unique<core::AddObjectCommand>(workspace.project(),
                                                            std::move(document)));
    };
    // Looked up by id at each use, so no pointer is kept across an undo or a reload.
    const auto document = [&](int id) {
        return workspace.project()->findAs<core::Document>(fixedId(id));
    };

    check("empty");
    add(1, "A", 0);
    add(2, "B", 0);
    // Added past the undo stack and titled like a document, yet neither side may list it.
    workspace.project()->addObject(
        std::make_unique<core::Entity>(fixedId(9), core::ContentId(), "a"));
    check("added");
    stack.push(std::make_unique<core::SetDocumentTitleCommand>(document(2), " a "));
    check("renamed to share a title");
    add(3, "C", 1);
    // Document 1 now has two children, 3 and 2, and stands alone at the top level.
    stack.push(std::make_unique<core::MoveDocumentCommand>(workspace.project(), fixedId(2),
                                                           fixedId(1), 0));
    check("added below and moved");

    // The check runs before endMacro, while both edits are already applied: "d" then names
    // documents 3 and 4 and "c" none. The undo below takes both back at once, so "c" names 3
    // again.
    stack.beginMacro("step");
    stack.push(std::make_unique<core::SetDocumentTitleCommand>(document(3), "D"));
    add(4, "d", 3);
    check("inside a step");
    stack.endMacro();
    check("step closed");
    stack.undo();
    check("step undone");
    stack.redo();
    check("step redone");
    stack.push(std::make_unique<core::RemoveObjectCommand>(workspace.project(), fixedId(1)));
    check("removed");

    ASSERT_EQ(workspace.save(), std::nullopt);
    // This rename is not saved, so the folder still holds the older title when the reload reads
    // it.
    stack.push(std::make_unique<core::SetDocumentTitleCommand>(document(2), "b"));
    check("renamed after a save");
    ASSERT_EQ(workspace.reload(), std::nullopt);
    check("reloaded");
    // Shows that the lookups still follow edits on the stack after the reload.
    add(5, "b", 0);
    check("added after a reload");
}

} // namespace
} // namespace ks::app
