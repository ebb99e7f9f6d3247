/*
 * Runs createDocument on a small manuscript in memory, once for each row of a table, and compares
 * the reply with the expected text. A row with an expected document is a success: the test finds
 * the new document, checks its fields and undoes the call. A row without one is a refusal, after
 * which the number of objects must be unchanged and the undo stack still empty.
 */
#include "mcp/tools/documents/createdocument.h"
#include "mcp/tools/documents/documentfixture.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace ks::app {
namespace {

using test::fixedId;

// The document that a successful row should produce. A row names what differs from these defaults,
// and the fields it leaves out are still checked, for instance that no synopsis was stored.
struct Created
{
    int parent = 0; // fixed id number; 0 top level
    int sortIndex = 0;
    core::DocumentKind kind = core::DocumentKind::Prose;
    QString body = {};
    QString synopsis = {};
};

TEST(McpCreateDocument, CreatesOrRefusesBeforeAnyChange)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        QString text;
        std::optional<Created> created; // absent: refused
    };
    // The row that uses this id also sends a "parent" title that matches nothing. It still
    // succeeds, so the id takes precedence over the title.
    const QString partOneId = fixedId(1).toString();
    // A new sort index is the number of existing siblings. The top level holds Part One, Existing
    // and Hidden, so the next is 3, and the excluded document counts too. The children of Part One
    // have 0, 5 and 9, yet the new one gets 3 and not 10. The reported length is that of the
    // stored body: two line breaks, nine characters and two more line breaks make 13.
    const std::vector<Case> cases = {
        {"a trimmed title at the top level, after the existing top-level documents",
         {{"title", "  Act One "}},
         "Created the prose document 'Act One' at the top level (0 characters).",
         Created{.sortIndex = 3}},
        {"the sort index counts the siblings, not the largest index",
         {{"title", "Finale"}, {"parent", " part one "}},
         "Created the prose document 'Finale' under 'part one' (0 characters).",
         Created{.parent = 1, .sortIndex = 3}},
        {"a parent by id is quoted by its id",
         {{"title", "Finale"}, {"parent", "Wrong"}, {"parent_id", partOneId}},
         "Created the prose document 'Finale' under '" + partOneId + "' (0 characters).",
         Created{.parent = 1, .sortIndex = 3}},
        {"a kind in other case with spaces; the body kept exactly, the synopsis trimmed",
         {{"title", "Pitch"}, {"kind", " Screenplay "}, {"body", "\n\nINT. HALL\n\n"},
          {"synopsis", "  In the hall. "}},
         "Created the screenplay document 'Pitch' at the top level (13 characters).",
         Created{.sortIndex = 3, .kind = core::DocumentKind::Screenplay,
                 .body = "\n\nINT. HALL\n\n", .synopsis = "In the hall."}},
        {"a blank body is stored, a blank synopsis is not",
         {{"title", "Note"}, {"kind", "note"}, {"body", "  "}, {"synopsis", "   "}},
         "Created the note document 'Note' at the top level (2 characters).",
         Created{.sortIndex = 3, .kind = core::DocumentKind::Note, .body = "  "}},
        {"no title", {{"kind", "note"}}, "create_document needs a non-empty \"title\".", {}},
        {"a title that is no string", {{"title", 7}},
         "create_document needs a non-empty \"title\".", {}},
        {"a duplicate title in other case",
         {{"title", "existing"}},
         "A document titled 'existing' already exists; choose a distinct title so each "
         "document stays addressable by name.",
         {}},
        {"an excluded document's title blocks it too",
         {{"title", "Hidden"}},
         "A document titled 'Hidden' already exists; choose a distinct title so each "
         "document stays addressable by name.",
         {}},
        {"an unknown kind quoted as sent", {{"title", "New"}, {"kind", " Script "}},
         "Unknown document kind 'Script' (use prose, note, or screenplay).", {}},
        {"a parent excluded from AI", {{"title", "New"}, {"parent", "hidden"}},
         "'hidden' is excluded from AI.", {}},
        {"an unknown parent", {{"title", "New"}, {"parent", "Part Nine"}},
         "No document titled 'Part Nine' exists.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manuscript for each row keeps them independent: a document made by one row cannot
        // shift the sort index or block the title of the next.
        test::Manuscript m;
        m.add({.id = 1, .title = "Part One", .sortIndex = 0});
        m.add({.id = 2, .title = "A", .parent = 1, .sortIndex = 0});
        m.add({.id = 3, .title = "B", .parent = 1, .sortIndex = 5});
        m.add({.id = 4, .title = "C", .parent = 1, .sortIndex = 9});
        m.add({.id = 5, .title = "Existing", .sortIndex = 1});
        m.add({.id = 6, .title = "Hidden", .sortIndex = 2, .aiExcluded = true});
        // Must be taken before the call, because the id of the new document is not known in
        // advance.
        const std::vector<core::ContentId> existing = m.project.ids();
        const auto before = existing.size();

        const McpToolResult result = createDocument(m.project, m.undoStack, c.arguments);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.ok, c.created.has_value());
        // A refusal has no document to inspect. An empty undo step would fail here too, since the
        // stack must hold nothing at all.
        if (!c.created) {
            EXPECT_EQ(m.undoStack.count(), 0);
            EXPECT_EQ(m.project.ids().size(), before);
            continue;
        }
        // With one more id than before, the search below has a single candidate.
        ASSERT_EQ(m.project.ids().size(), before + 1);
        const core::Document* document = nullptr;
        // The new document is the one whose id is not in the earlier list.
        for (const core::ContentId& id : m.project.ids())
            if (std::find(existing.begin(), existing.end(), id) == existing.end())
                document = m.project.findAs<core::Document>(id);
        ASSERT_NE(document, nullptr);
        // A parent of 0 in the row maps to a default-constructed id, which is how a top-level
        // document stores its missing parent.
        EXPECT_EQ(document->parentId(),
                  c.created->parent ? fixedId(c.created->parent) : core::ContentId());
        EXPECT_EQ(document->sortIndex(), c.created->sortIndex);
        EXPECT_EQ(document->kind(), c.created->kind);
        EXPECT_EQ(document->body(), c.created->body);
        EXPECT_EQ(document->synopsis(), c.created->synopsis);
        // Parent, kind, body and synopsis belong to the same step, so a single undo is enough to
        // take the whole document out.
        EXPECT_EQ(m.undoStack.count(), 1);
        m.undoStack.undo();
        EXPECT_EQ(m.project.ids().size(), before) << "undo takes the document out again";
    }
}

} // namespace
} // namespace ks::app
