/*
 * Runs BibTeX text through importBibTeX and compares the sources that come out, first with small
 * inline texts that each isolate a rule, then with whole bibliographies read from fixtures. The
 * inline tables go through expectSources, which checks order, type, key, title and the full field
 * map; the fixture tests pick single entries with findByKey. The import yields either a list of
 * sources or an error, and it can also count the entries it skipped as blank. The last test covers
 * the error path, where macro expansion passes a fixed bound and the whole text is refused.
 */
#include "app/formats/bibteximport.h"

#include "support/tempproject.h"


#include <gtest/gtest.h>

#include <map>

namespace ks::app {
namespace {

using core::SourceType;
using BibFields = std::map<QString, QString>;

// What one imported entry must look like. The title stands apart from the fields, and the id is
// left out because the expectation cannot know it; expectSources only checks that it is set.
struct ExpectedSource
{
    SourceType type;
    QString key;
    QString title;
    // Compared as a whole map, so a field that should have been dropped or renamed fails the case
    // just as a missing one does. Keys are the mapped names, such as container-title for journal.
    BibFields fields;
};

struct BibCase
{
    const char* name;
    QString text;
    // In the order of the entries in the text, since the comparison goes by position.
    std::vector<ExpectedSource> sources;
};

void expectSources(const std::vector<std::unique_ptr<core::Source>>& actual,
                   const std::vector<ExpectedSource>& expected, const char* name)
{
    // Guards the indexing below. A failed ASSERT returns only from this helper, so the caller's
    // loop still runs its remaining cases; it also requires the helper to return void.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i]->sourceType(), expected[i].type) << name << " #" << i;
        EXPECT_EQ(actual[i]->citationKey(), expected[i].key) << name << " #" << i;
        EXPECT_EQ(actual[i]->title(), expected[i].title) << name << " #" << i;
        EXPECT_EQ(actual[i]->fields(), expected[i].fields) << name << " #" << i;
        EXPECT_FALSE(actual[i]->id().isNull()) << name;
    }
}

// The two quote cases show how a quoted value finds its end when a quote stands inside braces. In
// "A {B" followed by a comma, the quote closes the value although the brace is still open, giving
// A B and leaving note to be read as the next field. In "A {say "hi" there} B" neither inner quote
// is followed by a comma, so both remain text.
TEST(BibTeXImportTest, ReadsEntries)
{
    // Macro names ignore case: JP is found as jp and Jp. A macro's value keeps its outer blanks
    // until the pieces are joined, or "ACM" # STOC would give ACMSymposium. Field names are mapped
    // before they are stored, so journal and booktitle meet in container-title, where the later B
    // replaces J; a title works the other way round and keeps First. Empty values are not stored,
    // yet the entry itself stays as long as it has a key.
    const std::vector<BibCase> cases{
        {"empty text", "", {}},
        {"no at sign", "just words {and braces}", {}},
        {"article with mixed delimiters",
         "@Article{lee2019,\n  Title = {On {M}aps},\n  Journal = \"Journal of Places\",\n"
         "  Year = 2019,\n  Pages = {45--67}\n}",
         {{SourceType::ArticleJournal, "lee2019", "On Maps",
           {{"container-title", "Journal of Places"}, {"issued", "2019"},
            {"page", u"45\u201367"_qs}}}}},
        {"string macro and concatenation",
         "@STRING{JP = \"Journal of Places\"}\n"
         "@article{a, journal = jp}\n@article{b, journal = \"The \" # Jp}",
         {{SourceType::ArticleJournal, "a", "", {{"container-title", "Journal of Places"}}},
          {SourceType::ArticleJournal, "b", "", {{"container-title", "The Journal of Places"}}}}},
        {"macro keeps its leading space when concatenated",
         "@string{stoc = \" Symposium\"}\n@misc{m, note = \"ACM\" # STOC}",
         {{SourceType::Other, "m", "", {{"note", "ACM Symposium"}}}}},
        {"undefined bare word stays", "@misc{m, month = jan, note = 12}",
         {{SourceType::Other, "m", "", {{"month", "jan"}, {"note", "12"}}}}},
        {"parenthesis delimiters", "@book(b1, title = {Dune}, publisher = {Chilton})",
         {{SourceType::Book, "b1", "Dune", {{"publisher", "Chilton"}}}}},
        {"comment and preamble skipped even with at signs",
         "@comment{ @book{x, title={No}} }\n@preamble{ \"@book{y}\" }\n@book{z, title={Yes}}",
         {{SourceType::Book, "z", "Yes", {}}}},
        {"a comment in parentheses ends at its own closing parenthesis",
         "@COMMENT(made by hand (twice) {with a brace)}\n)\n@book{a, title={A}}\n"
         "@preamble(\"x\")@book{b, title={B}}",
         {{SourceType::Book, "a", "A", {}}, {SourceType::Book, "b", "B", {}}}},
        {"empty values not stored, entry without fields kept",
         "@book{k, title = {}, note = \"\"}\n@misc{bare}",
         {{SourceType::Book, "k", "", {}}, {SourceType::Other, "bare", "", {}}}},
        {"later field of the same key wins, first title wins",
         "@inproceedings{p, journal = {J}, booktitle = {B}, title = {First}, title = {Second}}",
         {{SourceType::PaperConference, "p", "First", {{"container-title", "B"}}}}},
        {"stray word skipped to the next comma",
         "@book{s, garbage words here, title = {Kept}}",
         {{SourceType::Book, "s", "Kept", {}}}},
        {"lone at sign ignored", "mail me @ home\n@ {x}\n@book{k, title={T}}",
         {{SourceType::Book, "k", "T", {}}}},
        {"white space and line breaks between the at sign and the type",
         "@ book{x, title={T}}\n@\n\nMANUAL (m, title = {M})\n@\tString{p = {P}}"
         "@misc{y, note = p}",
         {{SourceType::Book, "x", "T", {}}, {SourceType::Report, "m", "M", {}},
          {SourceType::Other, "y", "", {{"note", "P"}}}}},
        {"white space collapsed", "@book{w, title = {A\n   long\t\ttitle }}",
         {{SourceType::Book, "w", "A long title", {}}}},
        {"field names mapped",
         "@techreport{t, number = 7, address = {Oslo}, doi = {10.1/x}, url = {http://u},"
         " isbn = {978}, issn = {1234}, edition = {2}}",
         {{SourceType::Report, "t", "",
           {{"issue", "7"}, {"publisher-place", "Oslo"}, {"DOI", "10.1/x"},
            {"URL", "http://u"}, {"ISBN", "978"}, {"ISSN", "1234"}, {"edition", "2"}}}}},
        {"quote inside braces ends the piece before a comma",
         "@book{q, title = \"A {B\" , note = {n}}",
         {{SourceType::Book, "q", "A B", {{"note", "n"}}}}},
        {"quote inside braces is text otherwise",
         "@book{q, title = \"A {say \"hi\" there} B\"}",
         {{SourceType::Book, "q", "A say \"hi\" there B", {}}}},
        {"unterminated entry reads to the end", "@book{u, title = {Open",
         {{SourceType::Book, "u", "Open", {}}}},
        {"logos become text, unknown commands stay without braces",
         "@book{t, title = {\\TeX{}book \\LaTeX\\ and \\foo{x}}}",
         {{SourceType::Book, "t", "TeXbook LaTeX and \\foox", {}}}},
        {"accents become letters",
         "@book{a, author = {Gabrijel\\v{c}i\\v{c} and {\\\"o}ffentlich and \\'{e}t\\'e and "
         "Na\\\"{\\i}ve and Stra\\ss e and \\c c and \\u{a} and {\\'\\i} and \\H o}}",
         {{SourceType::Book, "a", "",
           {{"author", u"Gabrijel\u010Di\u010D and \u00F6ffentlich and \u00E9t\u00E9 and "
                       u"Na\u00EFve and Stra\u00DFe and \u00E7 and \u0103 and \u00ED and "
                       u"\u0151"_qs}}}}},
        {"escapes, dashes, ties and quotes",
         "@book{e, note = {Tom \\& Jerry: 50\\% off \\$5 \\#1 a\\_b \\{x\\} 1990--2000 ---yes "
         "D.~E. ``q'' hy\\-phen}}",
         {{SourceType::Book, "e", "",
           {{"note", u"Tom & Jerry: 50% off $5 #1 a_b {x} 1990\u20132000 \u2014yes D. E. "
                     u"\u201Cq\u201D hyphen"_qs}}}}},
        {"addresses and identifiers stay as written",
         "@misc{u, url = {http://a--b/~c}, doi = {10.1/x--y}, note = {a--b}}",
         {{SourceType::Other, "u", "",
           {{"URL", "http://a--b/~c"}, {"DOI", "10.1/x--y"}, {"note", u"a\u2013b"_qs}}}}},
    };
    // These texts are expected to be accepted, so value() is taken without asking has_value()
    // first, unlike in the macro bound test.
    for (const BibCase& c : cases)
        expectSources(importBibTeX(c.text).value(), c.sources, c.name);
}

// An entry with no key and no field names nothing: 200,000 of them made as many blank
// sources. It is skipped and counted; an entry with a key or one field is kept.
TEST(BibTeXImportTest, EntriesThatNameNothingAreSkippedAndCounted)
{
    struct Case
    {
        const char* name;
        QString text;
        std::vector<ExpectedSource> sources;
        qsizetype blank;
    };
    // Blankness is judged after empty values are dropped: the @book with year={ } and note="" has
    // two fields written but none stored, so it counts together with the @misc before it, making
    // 2. In the last case the blank entries around Dune are counted without disturbing it.
    const std::vector<Case> cases{
        {"the empty entry", "@misc{,}", {}, 1},
        {"blanks and empty values", "@misc{ , }\n@book( ,year={ }, note=\"\")", {}, 2},
        {"a key alone is kept", "@misc{k,}", {{SourceType::Other, "k", "", {}}}, 0},
        {"a field alone is kept", "@misc{, note={n}}",
         {{SourceType::Other, "", "", {{"note", "n"}}}}, 0},
        {"among real entries", "@misc{,}@book{d, title={Dune}}@misc{,}",
         {{SourceType::Book, "d", "Dune", {}}}, 2},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so an import that never writes the count fails even
        // where 0 is right.
        qsizetype blank = -1;
        expectSources(importBibTeX(c.text, &blank).value(), c.sources, c.name);
        EXPECT_EQ(blank, c.blank) << c.name;
    }
    QString many;
    for (int i = 0; i < 20'000; ++i)
        many += "@misc{,}\n";
    // The count must equal the number of entries written, which shows that they were read one by
    // one and not lost as a single broken entry.
    qsizetype blank = 0;
    EXPECT_TRUE(importBibTeX(many, &blank).value().empty());
    EXPECT_EQ(blank, 20'000);
}

TEST(BibTeXImportTest, MapsEntryTypes)
{
    // A type without a mapping of its own, such as patent, ends up as Other just like misc, so the
    // entry is kept. The last row repeats a thesis type in mixed case to show that case does not
    // matter.
    const std::vector<std::pair<QString, SourceType>> types{
        {"article", SourceType::ArticleJournal}, {"book", SourceType::Book},
        {"booklet", SourceType::Book}, {"proceedings", SourceType::Book},
        {"inbook", SourceType::Chapter}, {"incollection", SourceType::Chapter},
        {"inproceedings", SourceType::PaperConference},
        {"conference", SourceType::PaperConference}, {"phdthesis", SourceType::Thesis},
        {"mastersthesis", SourceType::Thesis}, {"techreport", SourceType::Report},
        {"manual", SourceType::Report}, {"online", SourceType::Webpage},
        {"electronic", SourceType::Webpage}, {"www", SourceType::Webpage},
        {"webpage", SourceType::Webpage}, {"unpublished", SourceType::Manuscript},
        {"misc", SourceType::Other}, {"patent", SourceType::Other},
        {"MastersThesis", SourceType::Thesis},
    };
    for (const auto& [type, expected] : types) {
        const auto sources = importBibTeX(QStringLiteral("@%1{k, title={T}}").arg(type)).value();
        // Protects sources[0] below. Here the ASSERT stands in the test body, so a failure ends
        // the whole loop and later types are not tried.
        ASSERT_EQ(sources.size(), 1u) << type.toStdString();
        EXPECT_EQ(sources[0]->sourceType(), expected) << type.toStdString();
    }
}

std::vector<std::unique_ptr<core::Source>> importBibTeXFixture(const QString& path)
{
    const QString text = test::fixtureText(path);
    // An ASSERT cannot be used in a function that returns a value. After a failure here the import
    // goes on with empty text and gives no sources, so the caller's size check fails as well.
    EXPECT_FALSE(text.isEmpty()) << path.toStdString();
    return importBibTeX(text).value();
}

// Returns the first source whose key matches exactly, including case, or null. The pointer is
// borrowed from the list, which must outlive it; callers assert that it is not null before they
// use it.
const core::Source* findByKey(const std::vector<std::unique_ptr<core::Source>>& sources,
                              const QString& key)
{
    for (const auto& source : sources) {
        if (source->citationKey() == key)
            return source.get();
    }
    return nullptr;
}

TEST(BibTeXImportTest, ReadsBibliographiesWrittenByOtherTools)
{
    // The exact counts in this test catch an entry swallowed by the one before it, which looking
    // up a few keys would miss. A changed fixture needs its count changed too.
    const auto xampl = importBibTeXFixture("bibtex/xampl.bib");
    // 40 at signs: three string macros and one preamble are no sources.
    EXPECT_EQ(xampl.size(), 36u);
    const core::Source* full = findByKey(xampl, "inproceedings-full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->sourceType(), SourceType::PaperConference);
    EXPECT_EQ(full->title(), "On Notions of Information Transfer in VLSI Circuits");
    EXPECT_EQ(full->field("container-title"),
              "Proc. Fifteenth Annual ACM Symposium on the Theory of Computing");
    EXPECT_EQ(full->field("author"),
              "Alfred V. Oaho and Jeffrey D. Ullman and Mihalis Yannakakis");
    EXPECT_EQ(full->field("organization"), "The OX Association for Computing Machinery");
    EXPECT_EQ(full->field("page"), u"133\u2013139"_qs);
    EXPECT_EQ(full->field("month"), "mar");
    EXPECT_EQ(full->field("publisher-place"), "Boston");

    const auto texnique = importBibTeXFixture("bibtex/texnique.bib");
    EXPECT_EQ(texnique.size(), 48u);
    const core::Source* first = findByKey(texnique, "McPherson:TQ1-1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), "VAX Language-Sensitive Editor (LSEDIT) Quick Reference Guide");
    EXPECT_EQ(first->field("container-title"), "TeXniques, Publications for the TeX community");
    EXPECT_FALSE(first->hasField("volume"));
    EXPECT_EQ(first->field("page"), u"ii, 1\u20139"_qs);

    const auto jabref = importBibTeXFixture("bibtex/biblatex-spbasic.bib");
    EXPECT_EQ(jabref.size(), 5u);
    const core::Source* darwin = findByKey(jabref, "Darwin1880");
    ASSERT_NE(darwin, nullptr);
    EXPECT_EQ(darwin->sourceType(), SourceType::Book);

    const auto biblatex = importBibTeXFixture("bibtex/biblatex-examples.bib");
    EXPECT_EQ(biblatex.size(), 92u) << "as many entries as pandoc reads";
    const core::Source* online = findByKey(biblatex, "ctan");
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(online->sourceType(), SourceType::Webpage);
    EXPECT_TRUE(online->hasField("URL"));
    // Names and titles with accents written in TeX come out as letters.
    const core::Source* aksin = findByKey(biblatex, "aksin");
    ASSERT_NE(aksin, nullptr);
    EXPECT_EQ(aksin->field("author"),
              u"Aks\u0131n, \u00D6zge and T\u00FCrkmen, Hayati and Artok, Levent and "
              u"\u00C7etinkaya, Bekir and Ni, Chaoying and B\u00FCy\u00FCkg\u00FCng\u00F6r, "
              u"Orhan and \u00D6zkal, Erhan"_qs);
}

TEST(BibTeXImportTest, ACommentEndsWhereItCloses)
{
    // Written by hand with a comment in parentheses at the top, as some reference managers
    // write their header; before, that comment swallowed every entry.
    const auto sources = importBibTeXFixture("bibtex/kestrine-comments.bib");
    // Four is the number of sources looked up below, so together with those lookups it accounts
    // for the whole list.
    ASSERT_EQ(sources.size(), 4u);
    const core::Source* article = findByKey(sources, "gabrijelcic2019");
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->field("author"),
              u"Primo\u017E Gabrijel\u010Di\u010D and J\u00F6rg M\u00FCller"_qs);
    EXPECT_EQ(article->title(),
              u"Salt, Rope & Lamp Oil: Ledgers of the North Sea, 1790\u20131820"_qs);
    EXPECT_EQ(article->field("container-title"), "Journal of Harbour Studies");
    EXPECT_EQ(article->field("page"), u"45\u201367"_qs);
    // Identifiers and addresses are exempt from the text clean-up: the double hyphen stays here
    // and the tilde stays in the URL, while the page range above has become an en dash. Converted,
    // they would point somewhere else.
    EXPECT_EQ(article->field("DOI"), "10.1000/jhs--2019--12");
    EXPECT_EQ(article->field("URL"), "https://example.org/~ledgers/salt--rope");

    const core::Source* book = findByKey(sources, "fjaer2004");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->field("author"), u"\u00C5se Fj\u00E6r and Fran\u00E7ois L'H\u00F4pital"_qs);
    EXPECT_EQ(book->title(), u"Na\u00EFve Navigation \u2014a Companion"_qs);
    EXPECT_EQ(book->field("publisher"), u"Stra\u00DFe & S\u00F8n"_qs);
    EXPECT_EQ(book->field("publisher-place"), u"K\u00F8benhavn"_qs);
    EXPECT_EQ(book->field("note"),
              u"50% of the plates in colour; \u201Cthe best\u201D says the TeX list"_qs);

    const core::Source* chapter = findByKey(sources, "nunez2011");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->field("author"), u"N\u00FA\u00F1ez, Mar\u00EDa"_qs);
    EXPECT_EQ(chapter->title(), "The Ledger as Evidence");
    EXPECT_EQ(chapter->field("editor"), u"\u0141ukasz Wr\u00F3bel"_qs);

    const core::Source* log = findByKey(sources, "harbourmaster");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->title(), "Harbourmaster's Log #4");
    EXPECT_EQ(log->field("howpublished"), "Hand-written, kept at the _archive_");
    // Names the entry that must not become a source, so a failure says more than a count of five
    // would.
    EXPECT_EQ(findByKey(sources, "dropped"), nullptr);
}

TEST(BibTeXImportTest, RefusesAFileWhoseMacrosExpandBeyondTheBound)
{
    // Thirty lines, each macro the one before twice over: 16 characters become 16 GiB.
    QString doubling = "@string{a0 = \"xxxxxxxxxxxxxxxx\"}\n";
    // Each step adds one short line but doubles the value: a20 stands for 16,777,216 characters
    // and a22 for 67,108,864, which is past the bound by itself. The import therefore has to stop
    // while expanding, not after building a30.
    for (int i = 1; i <= 30; ++i)
        doubling += QStringLiteral("@string{a%1 = a%2 # a%2}\n").arg(i).arg(i - 1);
    // One macro of a million characters used forty times in one field.
    const QString big = "@string{big = {" + QString(1'000'000, u'y') + "}}\n";
    // The opening already holds one use and the loop adds 39, so the field would reach 40 million
    // characters although the macro alone is well inside the bound. The closing brace is added in
    // the table.
    QString repeated = "@misc{r, note = big";
    for (int i = 1; i < 40; ++i)
        repeated += " # big";
    const QString refusal = "its @string macros expand to more than 32 million characters, far "
                            "more than any bibliography holds";
    // The second case has no entry at all, so definitions count even when nothing uses them. In
    // the third a good entry comes first, and the text is still refused as a whole instead of
    // giving a partial list.
    const std::vector<std::pair<const char*, QString>> refused{
        {"doubling macros used by an entry", doubling + "@article{k, title = a30}"},
        {"doubling macros alone", doubling},
        {"an entry before the doubling", "@book{early, title={Kept?}}\n" + doubling},
        {"one macro used past the bound", big + repeated + "}"},
    };
    for (const auto& [name, text] : refused) {
        const auto result = importBibTeX(text);
        // Must come before error(), which may be read only when the result holds no value.
        ASSERT_FALSE(result.has_value()) << name;
        EXPECT_EQ(result.error(), refusal) << name;
    }

    // A bibliography that uses its abbreviations thousands of times stays far inside.
    QString journals = "@string{jhs = \"Journal of Harbour Studies and Maritime Ledgers\"}\n";
    // The macro has 47 characters, so 20,000 uses come to under a million, far from 32 million.
    // The single argument fills both places of %1, the key and the number in parentheses, and the
    // piece holding " (" has to keep its leading blank.
    for (int i = 0; i < 20'000; ++i)
        journals += QStringLiteral("@article{k%1, journal = jhs # { (} # {%1} # {)}}\n").arg(i);
    const auto accepted = importBibTeX(journals);
    ASSERT_TRUE(accepted.has_value());
    ASSERT_EQ(accepted->size(), 20'000u);
    // The last entry stands for the rest: its number 19999 shows that the order was kept and the
    // four pieces were joined without loss.
    EXPECT_EQ(accepted->back()->field("container-title"),
              "Journal of Harbour Studies and Maritime Ledgers (19999)");
    // So does a macro of a million characters used once.
    ASSERT_TRUE(importBibTeX(big + "@misc{once, note = big}").has_value());
}

} // namespace
} // namespace ks::app
