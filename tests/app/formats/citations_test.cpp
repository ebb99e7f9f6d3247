/*
 * Checks the text that citations and bibliographies take in APA, MLA and Chicago style. Small
 * builders make fresh sources, and tables pair a source and a style with the exact string expected
 * from formatBibliography or formatInTextCitation. Those functions receive plain pointers, so the
 * tests own the sources and keep them alive during the calls. Unknown styles, null sources and
 * empty lists give empty text or are passed over, not reported as errors.
 */
#include "app/formats/citations.h"

#include "core/source.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QStringList>

namespace ks::app {
namespace {

using core::SourceType;

// The styles travel as ints; the enumeration converts to one.
constexpr int kApa = CitationStyle::Apa;
constexpr int kMla = CitationStyle::Mla;
constexpr int kChicago = CitationStyle::Chicago;

std::unique_ptr<core::Source> makeSource(SourceType type, const QString& title,
                                         std::map<QString, QString> fields)
{
    auto source = std::make_unique<core::Source>(core::ContentId::generate(), type, title);
    source->setFields(std::move(fields));
    return source;
}

// The fields bring out where the styles differ: the edition appears only in APA, the place only in
// Chicago, and the second given name becomes an initial only in APA. Of the full date, only the
// year 2020 is printed.
std::unique_ptr<core::Source> book()
{
    return makeSource(SourceType::Book, "The Long Road",
                      {{"author", "Smith, John Ronald and Jones, Kate"},
                       {"issued", "2020-03-01"},
                       {"edition", "2"},
                       {"publisher", "Northfield Press"},
                       {"publisher-place", "Boston"}});
}

// Volume, issue and pages come out as 12(3), 45-67 in APA, as vol. 12, no. 3 with pp. in MLA, and
// as 12 (3): 45-67 in Chicago. The hyphen in the page range is left as it is.
std::unique_ptr<core::Source> article()
{
    return makeSource(SourceType::ArticleJournal, "On Maps",
                      {{"author", "Lee, Ann"},
                       {"issued", "2019"},
                       {"container-title", "Journal of Places"},
                       {"volume", "12"},
                       {"issue", "3"},
                       {"page", "45-67"}});
}

// Has neither author nor date. APA then puts the title in the author's place, Chicago begins with
// n.d., and MLA leaves the date out.
std::unique_ptr<core::Source> webPage()
{
    return makeSource(SourceType::Webpage, "Old Town",
                      {{"container-title", "City Guide"}, {"URL", "https://example.org/old"}});
}

// Builds names in the form the formatter splits: a count of 2 gives "Name1, A and Name2, A". The
// numbers show in the output which authors were kept.
QString authorsField(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("Name%1, A").arg(i);
    return names.join(" and ");
}

TEST(CitationsTest, StyleNames)
{
    EXPECT_EQ(citationStyleName(kApa), "APA");
    EXPECT_EQ(citationStyleName(kMla), "MLA");
    EXPECT_EQ(citationStyleName(kChicago), "Chicago");
    EXPECT_EQ(citationStyleName(3), "");
    EXPECT_EQ(citationStyleName(-1), "");
}

struct EntryCase
{
    const char* name;
    // Owning the source makes the case movable but not copyable, so the table is filled with
    // push_back; an initializer list would have to copy its elements.
    std::unique_ptr<core::Source> source;
    int style;
    QString entry;
};

TEST(CitationsTest, BibliographyEntries)
{
    std::vector<EntryCase> cases;
    cases.push_back({"book APA", book(), kApa,
                     "Smith, J. R., & Jones, K. (2020). The Long Road (2 ed.). Northfield Press."});
    cases.push_back({"book MLA", book(), kMla,
                     "Smith, John Ronald, and Kate Jones. The Long Road. Northfield Press, 2020."});
    cases.push_back({"book Chicago", book(), kChicago,
                     "Smith, John Ronald, and Kate Jones. 2020. The Long Road. Boston: "
                     "Northfield Press."});
    cases.push_back({"article APA", article(), kApa,
                     "Lee, A. (2019). On Maps. Journal of Places, 12(3), 45-67."});
    cases.push_back({"article MLA", article(), kMla,
                     u"Lee, Ann. \u201COn Maps.\u201D Journal of Places, vol. 12, no. 3, 2019, "
                     "pp. 45-67."_qs});
    cases.push_back({"article Chicago", article(), kChicago,
                     u"Lee, Ann. 2019. \u201COn Maps.\u201D Journal of Places 12 (3): 45-67."_qs});
    cases.push_back({"web page APA", webPage(), kApa,
                     "Old Town. (n.d.). City Guide. https://example.org/old"});
    cases.push_back({"web page MLA", webPage(), kMla,
                     u"\u201COld Town.\u201D City Guide. https://example.org/old"_qs});
    cases.push_back({"web page Chicago", webPage(), kChicago,
                     u"n.d. \u201COld Town.\u201D City Guide. https://example.org/old"_qs});

    // APA writes the issue attached to the volume, as in 12(3), so without a volume the issue goes
    // too and the pages follow the journal directly.
    auto noVolume = article();
    noVolume->setField("volume", "");
    cases.push_back({"APA drops an issue without volume", std::move(noVolume), kApa,
                     "Lee, A. (2019). On Maps. Journal of Places, 45-67."});
    // A volume of one blank counts as none. Chicago still prints the issue, so (3) stands alone
    // before the pages.
    auto issueOnly = article();
    issueOnly->setField("volume", " ");
    cases.push_back({"Chicago keeps an issue without volume", std::move(issueOnly), kChicago,
                     u"Lee, Ann. 2019. \u201COn Maps.\u201D Journal of Places (3): 45-67."_qs});
    // The question mark already ends the title, so no full stop is added. The name has no comma,
    // so its last word is taken as the family name.
    cases.push_back({"title ending in a question mark",
                     makeSource(SourceType::Book, "Why?", {{"author", "Ann Lee"}}), kApa,
                     "Lee, A. (n.d.). Why?"});
    cases.push_back({"given names with dots give initials",
                     makeSource(SourceType::Book, "Rings", {{"author", "Tolkien, J.R.R."}}), kApa,
                     "Tolkien, J. R. R. (n.d.). Rings."});
    // Only a lower-case "and" separates authors. The whole field is therefore one name, whose last
    // word Kim becomes the family name and moves to the front; the upper-case AND below behaves
    // the same way.
    cases.push_back({"ampersand is no separator",
                     makeSource(SourceType::Book, "T", {{"author", "Ann Lee & Bo Kim"}}), kMla,
                     "Kim, Ann Lee & Bo. T."});
    cases.push_back({"upper-case AND is no separator",
                     makeSource(SourceType::Book, "T", {{"author", "Lee AND Kim"}}), kMla,
                     "Kim, Lee AND. T."});
    // Beyond 20 authors APA prints the first 19, an ellipsis and the last, without an ampersand,
    // so Name20 is the one left out. With exactly 20, in the next case, all are listed and the
    // ampersand returns.
    cases.push_back({"APA 21 authors",
                     makeSource(SourceType::Book, "T", {{"author", authorsField(21)}}), kApa,
                     [] {
                         QStringList names;
                         for (int i = 1; i <= 19; ++i)
                             names << QStringLiteral("Name%1, A.").arg(i);
                         return names.join(", ") + u", \u2026 Name21, A. (n.d.). T."_qs;
                     }()});
    cases.push_back({"APA 20 authors",
                     makeSource(SourceType::Book, "T", {{"author", authorsField(20)}}), kApa,
                     [] {
                         QStringList names;
                         for (int i = 1; i <= 19; ++i)
                             names << QStringLiteral("Name%1, A.").arg(i);
                         return names.join(", ") + ", & Name20, A. (n.d.). T.";
                     }()});
    // Eleven authors are cut to the first seven and "et al.", while ten are still listed in full.
    // Only the first name is turned round, so the others read A Name2 and so on.
    cases.push_back({"Chicago 11 authors",
                     makeSource(SourceType::Book, "T", {{"author", authorsField(11)}}), kChicago,
                     "Name1, A, A Name2, A Name3, A Name4, A Name5, A Name6, A Name7, et al. "
                     "n.d. T."});
    cases.push_back({"Chicago 10 authors",
                     makeSource(SourceType::Book, "T", {{"author", authorsField(10)}}), kChicago,
                     "Name1, A, A Name2, A Name3, A Name4, A Name5, A Name6, A Name7, A Name8, "
                     "A Name9, and A Name10. n.d. T."});
    // MLA shortens from three authors on; the two of book() are both printed.
    cases.push_back({"MLA three authors",
                     makeSource(SourceType::Book, "T", {{"author", authorsField(3)}}), kMla,
                     "Name1, A, et al. T."});

    for (const EntryCase& c : cases)
        EXPECT_EQ(formatBibliography({c.source.get()}, c.style), c.entry) << c.name;
}

TEST(CitationsTest, InTextCitations)
{
    const auto first = book();
    // Three and four authors mark the limit for citations in the text: Chicago still names three
    // and shortens at four, while APA and MLA already shorten at three.
    const auto three = makeSource(SourceType::Book, "T",
                                  {{"author", "Smith, A and Jones, B and Brown, C"},
                                   {"issued", "2020"}});
    const auto four = makeSource(SourceType::Book, "T",
                                 {{"author", "Smith, A and Jones, B and Brown, C and Doe, D"},
                                  {"issued", "2020"}});
    const auto anonymous = webPage();
    struct Case
    {
        const char* name;
        const core::Source* source;
        int style;
        QString page;
        QString citation;
    };
    // APA puts "p." before a bare page, also a roman one, but leaves a page alone that brings its
    // own label, so "p. 45" does not become "p. p. 45". Blanks around the page are trimmed, as "
    // 42 " shows.
    const std::vector<Case> cases{
        {"APA with page", first.get(), kApa, "42", "(Smith & Jones, 2020, p. 42)"},
        {"APA with a labelled page", first.get(), kApa, "p. 45", "(Smith & Jones, 2020, p. 45)"},
        {"APA with labelled pages", first.get(), kApa, "pp. 45–47",
         "(Smith & Jones, 2020, pp. 45–47)"},
        {"APA with a paragraph", first.get(), kApa, "para. 3", "(Smith & Jones, 2020, para. 3)"},
        {"APA with a roman page", first.get(), kApa, "xii", "(Smith & Jones, 2020, p. xii)"},
        {"MLA with page", first.get(), kMla, " 42 ", "(Smith and Jones 42)"},
        {"Chicago with page", first.get(), kChicago, "42", "(Smith and Jones 2020, 42)"},
        {"APA without page", first.get(), kApa, "", "(Smith & Jones, 2020)"},
        {"MLA without page", first.get(), kMla, "", "(Smith and Jones)"},
        {"Chicago without page", first.get(), kChicago, "", "(Smith and Jones 2020)"},
        {"APA three authors", three.get(), kApa, "", "(Smith et al., 2020)"},
        {"MLA three authors", three.get(), kMla, "", "(Smith et al.)"},
        {"Chicago three authors", three.get(), kChicago, "", "(Smith, Jones, and Brown 2020)"},
        {"Chicago four authors", four.get(), kChicago, "", "(Smith et al. 2020)"},
        {"APA by title", anonymous.get(), kApa, "", "(Old Town, n.d.)"},
        {"MLA by title", anonymous.get(), kMla, "", "(Old Town)"},
        {"Chicago by title", anonymous.get(), kChicago, "", "(Old Town n.d.)"},
        {"unknown style", first.get(), 7, "", ""},
        {"null source", nullptr, kApa, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatInTextCitation(c.source, c.style, c.page), c.citation) << c.name;
}

TEST(CitationsTest, BibliographyIsSortedByAuthorThenYear)
{
    const auto later = makeSource(SourceType::Book, "Later", {{"author", "Smith, A"},
                                                               {"issued", "2021"}});
    const auto earlier = makeSource(SourceType::Book, "Earlier", {{"author", "Smith, A"},
                                                                   {"issued", "2019"}});
    const auto undated = makeSource(SourceType::Book, "Undated", {{"author", "Smith, A"}});
    const auto byTitle = makeSource(SourceType::Book, "Atlas", {});
    const auto adams = makeSource(SourceType::Book, "Zoo", {{"author", "Adams, B"}});
    // The input is out of order on purpose. Atlas has no author and sorts by its title, between
    // Adams and Smith; the title Zoo does not move Adams back. Within one author the undated work
    // comes before 2019 and 2021. The null entry is skipped without leaving an empty line.
    EXPECT_EQ(formatBibliography({later.get(), nullptr, earlier.get(), undated.get(),
                                  adams.get(), byTitle.get()},
                                 kApa),
              "Adams, B. (n.d.). Zoo.\n"
              "Atlas. (n.d.).\n"
              "Smith, A. (n.d.). Undated.\n"
              "Smith, A. (2019). Earlier.\n"
              "Smith, A. (2021). Later.");
    EXPECT_EQ(formatBibliography({}, kApa), "");
    EXPECT_EQ(formatBibliography({later.get()}, 5), "");
}

} // namespace
} // namespace ks::app
