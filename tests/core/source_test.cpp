/*
 * Tests bibliographic sources: the table of source types with their names and labels, the
 * free-form fields, and the command that edits a source. The command holds a pointer to the source
 * and swaps type, title, citation key and fields together. The round trip runs through a shared
 * helper that reads the source's state by way of a lambda.
 */
#include "core/source.h"

#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

TEST(SourceTypeTest, NamesAndLabels)
{
    // The name is the form that is parsed back, and the label is the text for display. The two can
    // differ widely, as with "webpage" and "Website".
    struct Row
    {
        SourceType type;
        const char16_t* name;
        const char16_t* label;
    };
    const std::vector<Row> table = {
        {SourceType::Book, u"book", u"Book"},
        {SourceType::Chapter, u"chapter", u"Book Chapter"},
        {SourceType::ArticleJournal, u"article-journal", u"Journal Article"},
        {SourceType::ArticleMagazine, u"article-magazine", u"Magazine Article"},
        {SourceType::ArticleNewspaper, u"article-newspaper", u"Newspaper Article"},
        {SourceType::Webpage, u"webpage", u"Website"},
        {SourceType::Report, u"report", u"Report"},
        {SourceType::Thesis, u"thesis", u"Thesis"},
        {SourceType::PaperConference, u"paper-conference", u"Conference Paper"},
        {SourceType::Manuscript, u"manuscript", u"Manuscript"},
        {SourceType::Other, u"other", u"Other"},
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Row& row = table[i];
        SCOPED_TRACE(QStringView(row.name).toString().toStdString());
        // The table is in the order of the enum, so the row number must equal the value. A type
        // inserted in the middle shifts the rest and fails here.
        EXPECT_EQ(static_cast<std::size_t>(row.type), i);
        EXPECT_EQ(sourceTypeToString(row.type), QStringView(row.name));
        EXPECT_EQ(sourceTypeLabel(row.type), QStringView(row.label));
        EXPECT_EQ(sourceTypeFromString(row.name), row.type);
    }
    EXPECT_FALSE(sourceTypeFromString(u"Article-journal").has_value());
    // A label is not accepted in place of a name.
    EXPECT_FALSE(sourceTypeFromString(u"Website").has_value());
    EXPECT_FALSE(sourceTypeFromString(u"").has_value());
    // With 11 types numbered from 0, the value 11 is the first without a name or a label.
    EXPECT_TRUE(sourceTypeToString(static_cast<SourceType>(11)).isEmpty());
    EXPECT_TRUE(sourceTypeLabel(static_cast<SourceType>(11)).isEmpty());
}

TEST(SourceTest, FieldsAndTheEditCommand)
{
    Source source(numberedId(1), SourceType::Book, QStringLiteral("On Maps"));
    EXPECT_EQ(static_cast<const ContentObject&>(source).kind(), ObjectKind::Source);
    EXPECT_TRUE(source.citationKey().isEmpty());
    EXPECT_TRUE(source.fields().empty());
    source.setCitationKey(QStringLiteral("maps1999"));
    source.setField(QStringLiteral("page"), QStringLiteral("12-14"));
    // A field set to a null string is still present. Having no value and not being there are kept
    // apart, so hasField() is true here while field("author") below gives no value.
    source.setField(QStringLiteral("URL"), QString());
    EXPECT_TRUE(source.hasField(QStringLiteral("URL")));
    EXPECT_FALSE(source.hasField(QStringLiteral("url")));
    EXPECT_EQ(source.field(QStringLiteral("page")), QStringLiteral("12-14"));
    EXPECT_FALSE(source.field(QStringLiteral("author")).has_value());

    // The new fields replace the old ones as a whole and are not merged, so "page" must be gone
    // after the edit.
    SetSourceCommand edit(&source, SourceType::Webpage, QStringLiteral("Maps online"),
                          QStringLiteral("maps2020"),
                          {{QStringLiteral("author"), QStringLiteral("Ng, A.")}});
    EXPECT_EQ(edit.description(), QStringLiteral("Edit source"));
    // The state is gathered in a tuple to be compared in one go. The helper leaves the command
    // applied, which the checks that follow rely on.
    const auto [before, after] = expectApplyRevertApply(edit, [&] {
        return std::tuple{static_cast<int>(source.sourceType()), source.title().toStdString(),
                          source.citationKey().toStdString(), source.fields()};
    });
    EXPECT_EQ(source.sourceType(), SourceType::Webpage);
    EXPECT_EQ(source.citationKey(), QStringLiteral("maps2020"));
    EXPECT_FALSE(source.hasField(QStringLiteral("page")));
    EXPECT_EQ(source.field(QStringLiteral("author")), QStringLiteral("Ng, A."));
    edit.revert();
    EXPECT_EQ(source.field(QStringLiteral("page")), QStringLiteral("12-14"));
    EXPECT_EQ(source.title(), QStringLiteral("On Maps"));
}

} // namespace
} // namespace ks::core
