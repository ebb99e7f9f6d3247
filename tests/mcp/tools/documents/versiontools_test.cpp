/*
 * Checks listing a document's saved versions and saving its current body as a new one. Listing is
 * read-only and works on the project alone, while a snapshot also takes the undo stack and the
 * current time. Passing the time in lets the tests fix the default label and the stored time
 * exactly. Versions are kept in the order they were added, and the snapshot goes to the end.
 */
#include "mcp/tools/documents/versiontools.h"
#include "mcp/tools/documents/documentfixture.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTimeZone>

namespace ks::app {
namespace {

// The 59 seconds show that times are cut to the minute and not rounded: the label reads 12:07, not
// 12:08.
const QDateTime noon = QDateTime(QDate(2024, 5, 6), QTime(12, 7, 59), QTimeZone::utc());

TEST(McpDocumentVersions, ListsOldestFirstInUtc)
{
    test::Manuscript m;
    core::Document& document = m.add({.id = 1, .title = "Scene"});
    EXPECT_EQ(getDocumentVersions(m.project, {{"title", "Scene"}}).text,
              "No saved versions of 'Scene' yet.");

    // Half past midnight, two hours east of UTC, is 22:30 on the day before, so a listing that
    // printed local time would show another date as well.
    const QDateTime eastOfUtc(QDate(2024, 3, 1), QTime(0, 30), QTimeZone(2 * 3600));
    // The rich version counts 4 words: "Four words in" and "here". Tags and the head's title are
    // left out, and the paragraph break keeps "in" and "here" apart.
    document.setVersions({
        {"First", "one two three", eastOfUtc},
        {"Rich", "<!DOCTYPE html><html><head><title>Not counted</title></head><body>"
                 "<p>Four <b>words</b> in</p><p>here</p></body></html>",
         noon},
    });
    const McpToolResult listed = getDocumentVersions(m.project, {{"title", "scene"}});
    EXPECT_TRUE(listed.ok);
    EXPECT_EQ(listed.text, "# Versions of 'Scene'\n\n"
                           "1. \"First\" -- 2024-02-29 22:30 UTC (3 words)\n"
                           "2. \"Rich\" -- 2024-05-06 12:07 UTC (4 words)");
}

TEST(McpDocumentVersions, SnapshotAppendsTheBodyAsStored)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        QString label;
    };
    const std::vector<Case> cases = {
        {"a label is trimmed", {{"title", "Scene"}, {"label", "  Before the cut "}},
         "Before the cut"},
        {"no label: the time to the minute", {{"title", "Scene"}}, "Snapshot 2024-05-06 12:07"},
        {"a blank label counts as none", {{"title", "Scene"}, {"label", "   "}},
         "Snapshot 2024-05-06 12:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Manuscript m;
        // The blanks and the line break around the body must survive in the snapshot; only the
        // label is trimmed.
        core::Document& document = m.add({.id = 1, .title = "Scene", .body = "  body\n"});
        document.setVersions({{"Old", "old", noon.addDays(-1)}});
        const McpToolResult result =
            snapshotDocumentVersion(m.project, m.undoStack, c.arguments, noon);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.text, "Saved version snapshot \"" + c.label
                                   + "\" of 'Scene' (2 snapshot(s) total).");
        ASSERT_EQ(document.versions().size(), 2u);
        const core::DocumentVersion& added = document.versions().back();
        EXPECT_EQ(added.label, c.label);
        EXPECT_EQ(added.text, "  body\n");
        EXPECT_EQ(added.createdAt, noon);
        // Two times in different zones compare equal when they mean the same moment, so the check
        // above would not notice a time stored in another zone.
        EXPECT_EQ(added.createdAt.timeSpec(), Qt::UTC);
        m.undoStack.undo();
        EXPECT_EQ(document.versions().size(), 1u);
    }
}

TEST(McpDocumentVersions, SameMinuteSnapshotsAreBothKept)
{
    test::Manuscript m;
    core::Document& document = m.add({.id = 1, .title = "Scene", .body = "same"});
    ASSERT_TRUE(snapshotDocumentVersion(m.project, m.undoStack, {{"title", "Scene"}}, noon).ok);
    // Fifty seconds earlier is 12:07:09, still the same minute, so both snapshots get the same
    // default label. Labels need not be unique, and the second neither replaces the first nor is
    // refused.
    const McpToolResult second =
        snapshotDocumentVersion(m.project, m.undoStack, {{"title", "Scene"}}, noon.addSecs(-50));
    EXPECT_EQ(second.text,
              "Saved version snapshot \"Snapshot 2024-05-06 12:07\" of 'Scene' (2 snapshot(s) "
              "total).");
    ASSERT_EQ(document.versions().size(), 2u);
    EXPECT_EQ(document.versions()[0].label, document.versions()[1].label);
}

TEST(McpDocumentVersions, AnUnresolvedDocumentChangesNothing)
{
    test::Manuscript m;
    m.add({.id = 1, .title = "Scene", .aiExcluded = true});
    // Both calls run before the loop body starts, and both must give the same refusal for an
    // excluded document.
    for (const auto& result :
         {getDocumentVersions(m.project, {{"title", "Scene"}}),
          snapshotDocumentVersion(m.project, m.undoStack, {{"title", "Scene"}}, noon)}) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, "'Scene' is excluded from AI.");
    }
    EXPECT_EQ(m.undoStack.count(), 0);
}

} // namespace
} // namespace ks::app
