/*
 * Builds small projects in memory and checks the totals computed over their documents. The
 * expected values are, in order, documents, words, characters, the longest, shortest and average
 * document in words, then words inside and outside quotes. A second test shows that all three
 * document kinds used here count while a task does not.
 */
#include "app/world/manuscriptstats.h"

#include "core/document.h"
#include "core/project.h"
#include "core/task.h"
#include "support/ids.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using ks::test::idFrom;

struct StatsCase
{
    const char* name;
    std::vector<QString> bodies; // one document each, in id order
    ManuscriptStats expected;
};

TEST(ManuscriptStatsTest, CountsEveryDocument)
{
    // Mixes both quote styles in one text: Come, here and Now are dialogue, she and said are not,
    // giving 3 and 2.
    const QString curly = QString::fromUtf16(u"\u201cCome here,\u201d she said. \"Now.\"");
    // Quote state must not leak between documents: the open quote covers "go on and on", 4 words,
    // and "then silence" counts as outside. In ab"cd"ef the quotes cut one word into three pieces,
    // so the last two values, 1 and 2, add up to more than the word count of 1.
    const std::vector<StatsCase> cases = {
        {"no documents", {}, {}},
        {"one document: longest, shortest and average agree", {"one two three"},
         {1, 3, 13, 3, 3, 3, 0, 3}},
        {"curly and straight quotes mark dialogue", {curly},
         {1, 5, int(curly.size()), 5, 5, 5, 3, 2}},
        {"an unclosed quote runs to the end of its document only",
         {"He said \"go on and on", "then silence"}, {2, 8, 33, 6, 2, 4, 4, 4}},
        {"single quotes and apostrophes are ordinary characters", {"'Tis Jo's 'pen'"},
         {1, 3, 15, 3, 3, 3, 0, 3}},
        {"a quote inside a word splits it", {"ab\"cd\"ef"}, {1, 1, 8, 1, 1, 1, 1, 2}},
        {"an empty document is the shortest", {"a b c d", ""}, {2, 4, 7, 4, 0, 2, 0, 4}},
        {"an HTML body is counted as plain text",
         {"<!DOCTYPE html><html><head><style>p{}</style></head><body><p>Two&nbsp;words</p>"
          "</body></html>"},
         {1, 2, 9, 2, 2, 2, 0, 2}},
    };
    for (const StatsCase& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        int n = 1;
        for (const QString& body : c.bodies) {
            auto document = std::make_unique<core::Document>(idFrom(n++), core::DocumentKind::Prose,
                                                             QStringLiteral("Scene"));
            // The body is set before the move below, which hands the document to the project and
            // leaves this pointer null.
            document->setBody(body);
            project.addObject(std::move(document));
        }
        EXPECT_EQ(computeManuscriptStats(project), c.expected);
    }
}

TEST(ManuscriptStatsTest, TakesEveryDocumentKindAndNothingElse)
{
    core::Project project;
    const std::vector<core::DocumentKind> kinds = {
        core::DocumentKind::Prose, core::DocumentKind::Screenplay, core::DocumentKind::Note};
    int n = 1;
    for (core::DocumentKind kind : kinds) {
        auto document = std::make_unique<core::Document>(idFrom(n++), kind, "Doc");
        document->setBody("two words");
        project.addObject(std::move(document));
    }
    // Its title has four words, so counting it by mistake would raise the total above the expected
    // 3 * 2 = 6.
    project.addObject(std::make_unique<core::Task>(idFrom(n++), "a task with words"));
    const ManuscriptStats stats = computeManuscriptStats(project);
    EXPECT_EQ(stats.documents, 3);
    EXPECT_EQ(stats.words, 6);
}

} // namespace
} // namespace ks::app
