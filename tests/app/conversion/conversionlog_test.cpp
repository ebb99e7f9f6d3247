/*
 * Checks the Markdown report made from a conversion log, which is a list of heading and message
 * pairs, and the helper that appends to that list.
 */
#include "app/conversion/conversionlog.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

TEST(ConversionReport, GroupsLinesUnderTheirFirstHeading)
{
    struct Case
    {
        const char* name;
        ConversionLog log;
        QString expected;
    };
    // A heading keeps the place of its first line: in the second row, "c" is logged after
    // "Questions" but moves up to join "a" under "Ingest".
    const std::vector<Case> cases = {
        {"empty log", {}, QStringLiteral("# Conversion report\n")},
        {"later lines join the first heading",
         {{"Ingest", "a"}, {"Questions", "b"}, {"Ingest", "c"}},
         QStringLiteral("# Conversion report\n\n## Ingest\n- a\n- c\n\n## Questions\n- b\n")},
        {"sections differing in case stay apart",
         {{"Run", "x"}, {"run", "y"}},
         QStringLiteral("# Conversion report\n\n## Run\n- x\n\n## run\n- y\n")},
        {"messages are not escaped or substituted",
         {{"PDFs", "a %1 *b*"}},
         QStringLiteral("# Conversion report\n\n## PDFs\n- a %1 *b*\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conversionReportMarkdown(c.log), c.expected) << c.name;
}

TEST(ConversionReport, AppendKeepsOrder)
{
    ConversionLog log;
    appendConversionLog(log, QStringLiteral("A"), QStringLiteral("1"));
    appendConversionLog(log, QStringLiteral("B"), QStringLiteral("2"));
    // Asserted first, because log[1] would be out of range in a shorter log.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], std::make_pair(QStringLiteral("B"), QStringLiteral("2")));
}

} // namespace
} // namespace ks::app
