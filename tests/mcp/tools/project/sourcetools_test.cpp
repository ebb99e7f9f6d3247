// The source tools through the server: listing, adding (one source or BibTeX), editing and
// citing, with their exact texts.

#include "mcp/tools/project/projecttoolsfixture.h"

#include "app/formats/citations.h"
#include "core/source.h"

namespace ks::app {
namespace {

using test::ProjectSeed;
using test::ProjectToolsHarness;

// Both add_source and update_source end their unknown-type message with this list, so its order
// and spacing are part of the expected text.
const QString typeTokens = "book, chapter, article-journal, article-magazine, "
                           "article-newspaper, webpage, report, thesis, paper-conference, "
                           "manuscript, other";

// Adds a source to the seed; an empty key stands for a source without one. The returned reference
// is for finishing the source before the seed is moved into a harness. Afterwards the tests look
// sources up again by number.
core::Source& addSource(ProjectSeed& seed, int number, const QString& title, const QString& key,
                        core::SourceType type = core::SourceType::Book)
{
    auto& source = seed.add<core::Source>(number, type, title);
    source.setCitationKey(key);
    return source;
}

TEST(McpSourceTools, ListSortsByTitleAndLeavesExcludedSourcesOut)
{
    ProjectSeed seed;
    // Going by number, 'dune' would come first and 'Cities' last. The expected list has them the
    // other way round, so it cannot pass in id order.
    auto& dune = addSource(seed, 1, "dune", "herbert65");
    dune.setField("author", "Herbert, Frank");
    dune.setField("issued", "1965");
    // The leading blanks of the title are printed as stored. The source has no key and no author,
    // so its line has neither square brackets nor an empty author part.
    addSource(seed, 2, "  Annals", "", core::SourceType::ArticleJournal)
        .setField("issued", "2001");
    // Left out of the count as well as the list: four sources are added, but the heading says 3.
    addSource(seed, 3, "Betrayal", "secret").setAiExcluded(true);
    // Without any field the line ends after the type, with no dashes.
    addSource(seed, 4, "Cities", "", core::SourceType::Webpage);
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    test::expectCall(harness.call("list_sources"), true,
                     "## Sources (3)\n"
                     "- **  Annals** (Journal Article) -- issued: 2001\n"
                     "- **Cities** (Website)\n"
                     "- **dune** (Book) [herbert65] -- author: Herbert, Frank; issued: 1965");

    // With only an excluded source the reply is that of an empty project, so it does not reveal
    // that something is hidden.
    ProjectSeed hidden;
    addSource(hidden, 1, "Only", "").setAiExcluded(true);
    ProjectToolsHarness none;
    none.open(std::move(hidden));
    test::expectCall(none.call("list_sources"), true, "No sources yet.");
}

TEST(McpSourceTools, AddSourceFromFieldsOrBibTeX)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        std::map<QString, QString> fields; // of the one new source when ok and not BibTeX
    };
    const QString bibtex = "@book{herbert65, title={Dune}, author={Herbert, Frank}, year=1965}\n"
                           "@article{leguin, title = {The Word for World}, journal={Again}}";
    // Entries beyond the first ten named ones are counted, not listed: 200,000 of them once
    // made a reply of 1.7 MB.
    QString many = "@misc{,}\n";
    // Together with the nameless entry above, this gives 26 entries: 25 are imported, 10 of them
    // are listed, 15 are summed up as "more", and 1 is skipped.
    for (int i = 0; i < 25; ++i)
        many += QStringLiteral("@misc{k%1,}\n").arg(i);
    // 199 characters long. Twenty-three times "Word " makes 115 characters and the next "Word"
    // ends at 119, so the expected cut at 119 falls right after a word and leaves no blank before
    // the dots.
    const QString longTitle = QString("Word ").repeated(40).trimmed();
    // An entry is skipped only if it has neither a key nor a field with a value: "@misc{,
    // note={n}}" is imported but has no name to list, while a year of one blank counts as no
    // field. If nothing is left to import, the call fails. For plain fields the count is of values
    // taken: 1965 and true are stored as text, while the empty string and the array are passed
    // over. QJsonObject keeps its keys sorted, so " page" comes before "page " and the latter's
    // "2" is what stays.
    const std::vector<Case> cases = {
        {"BibTeX wins over a title", {{"bibtex", bibtex}, {"title", "Ignored"}}, true,
         "Imported 2 source(s) from BibTeX: Dune; The Word for World.", {}},
        {"an entry without a title is named by its key, one with neither is only counted",
         {{"bibtex", "@misc{untitled, year=2001}\n@book{k, title={Dune}}\n@misc{, note={n}}"}},
         true, "Imported 3 source(s) from BibTeX: untitled; Dune.", {}},
        {"a long bibliography is summarised", {{"bibtex", many}}, true,
         "Imported 25 source(s) from BibTeX: k0; k1; k2; k3; k4; k5; k6; k7; k8; k9; and 15 "
         "more. 1 entry(ies) with neither a citation key nor any field were skipped.", {}},
        // 200,000 "@misc{,}" once made 200,000 blank sources and "... from BibTeX: ."
        {"entries that name nothing are skipped and counted",
         {{"bibtex", "@misc{,}\n@misc{ , year={ }}\n@book{k, title={Dune}}"}}, true,
         "Imported 1 source(s) from BibTeX: Dune. 2 entry(ies) with neither a citation key nor "
         "any field were skipped.", {}},
        {"nothing but entries that name nothing", {{"bibtex", "@misc{,}@misc{,}@misc{,}"}},
         false,
         "No BibTeX entries could be parsed from the given text. 3 entry(ies) with neither a "
         "citation key nor any field were skipped.", {}},
        {"sources named by nothing are counted without an empty list",
         {{"bibtex", "@misc{, note={n}}"}}, true, "Imported 1 source(s) from BibTeX.", {}},
        {"a long name is cut short",
         {{"bibtex", "@book{w, title={" + longTitle + "}}\n@book{d, title={Dune}}"}}, true,
         "Imported 2 source(s) from BibTeX: " + longTitle.left(119) + "...; Dune.", {}},
        {"blank BibTeX needs a title", {{"bibtex", "  \n\t "}}, false,
         "add_source needs a non-empty \"title\" (or \"bibtex\" text to import).", {}},
        {"BibTeX with no entry", {{"bibtex", "just prose"}}, false,
         "No BibTeX entries could be parsed from the given text.", {}},
        {"a title that is no string", {{"title", 12}}, false,
         "add_source needs a non-empty \"title\" (or \"bibtex\" text to import).", {}},
        {"type in capitals, key and title trimmed",
         {{"title", " Annals "}, {"type", " Article-Journal "}, {"citation_key", " ann01 "}},
         true, "Added the source 'Annals' (Journal Article) with 0 citation field(s).", {}},
        {"an unknown type quotes the lower-cased token",
         {{"title", "Annals"}, {"type", "Journal"}}, false,
         "Unknown source type 'journal'; use one of: " + typeTokens + ".", {}},
        {"scalar field values; empty and array values skipped",
         {{"title", "Dune"},
          {"fields", QJsonObject{{"issued", 1965}, {"peer-reviewed", true}, {"page", ""},
                                 {"author", QJsonArray{"x"}}}}},
         true, "Added the source 'Dune' (Book) with 2 citation field(s).",
         {{"issued", "1965"}, {"peer-reviewed", "true"}}},
        {"keys equal after trimming set one field, the later key wins, both count",
         {{"title", "Dune"}, {"fields", QJsonObject{{" page", "1"}, {"page ", "2"}}}}, true,
         "Added the source 'Dune' (Book) with 2 citation field(s).", {{"page", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new empty project for each case, because created() accepts no more than one new
        // source.
        ProjectToolsHarness harness;
        harness.open({});
        test::expectCall(harness.call("add_source", c.arguments), c.ok, c.text);
        // A BibTeX import may add several sources, which created() would report as a failure, so
        // for these cases the reply alone is checked.
        if (!c.ok || c.arguments.contains("bibtex"))
            continue;
        const core::Source* source = harness.created<core::Source>();
        ASSERT_NE(source, nullptr);
        // The whole map is compared, so a skipped value that was stored after all would also fail.
        EXPECT_EQ(source->fields(), c.fields);
    }
}

TEST(McpSourceTools, AddSourceKeepsTypeAndKey)
{
    ProjectToolsHarness harness;
    harness.open({});
    // Checks what the table of cases above does not look at: that the type and the key are really
    // stored, the type recognised in capitals and the key without its outer blanks.
    ASSERT_TRUE(harness.call("add_source", {{"title", "Annals"}, {"type", "ARTICLE-JOURNAL"},
                                            {"citation_key", " ann01 "}})
                    .ok);
    const core::Source* source = harness.created<core::Source>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->title(), "Annals");
    EXPECT_EQ(source->sourceType(), core::SourceType::ArticleJournal);
    EXPECT_EQ(source->citationKey(), "ann01");
}

TEST(McpSourceTools, UpdateSourceIsSparseAndAddressesKeysFirst)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        // Refused cases leave this at 0, and it is not read for them.
        int changed = 0; // the source number that changed
        QString title;
        QString key;
        std::map<QString, QString> fields;
    };
    // A name is tried as a citation key first and as a title only if no key matches. 'Dune'
    // therefore changes source 2, whose key is 'dune', and not source 1, which has that title.
    // 'twin' is the key of two sources and stays ambiguous, although exactly one source has it as
    // its title. The number of fields in the reply counts the entries sent, not their effect: an
    // emptied page, a skipped blank key and a new author make 3. The changes are named in a fixed
    // order: title, type, citation key, fields.
    const std::vector<Case> cases = {
        {"a key beats another source's title",
         {{"source", "Dune"}, {"new_title", "Arrakis"}}, true,
         "Updated the source 'Arrakis' (title).", 2, "Arrakis", "dune",
         {{"page", "12"}}},
        {"the same title again is still a change",
         {{"source", " HERBERT65 "}, {"new_title", "Dune"}}, true,
         "Updated the source 'Dune' (title).", 1, "Dune", "herbert65",
         {{"author", "Herbert"}, {"page", "3"}}},
        {"an empty citation key clears it", {{"source", "herbert65"}, {"citation_key", ""}},
         true, "Updated the source 'Dune' (citation key).", 1, "Dune", "",
         {{"author", "Herbert"}, {"page", "3"}}},
        {"fields merge: empty removes, blank key skipped, all counted",
         {{"source", "herbert65"},
          {"fields", QJsonObject{{"page", ""}, {" ", "x"}, {"author", "Le Guin"}}}},
         true, "Updated the source 'Dune' (3 field(s)).", 1, "Dune", "herbert65",
         {{"author", "Le Guin"}}},
        {"scalar values; null removes",
         {{"source", "herbert65"},
          {"fields", QJsonObject{{"volume", 2}, {"open", true}, {"author", QJsonValue()}}}},
         true, "Updated the source 'Dune' (3 field(s)).", 1, "Dune", "herbert65",
         {{"open", "true"}, {"page", "3"}, {"volume", "2"}}},
        {"type in capitals and every change named in order",
         {{"source", "herbert65"}, {"type", " Report "}, {"new_title", "D"},
          {"citation_key", "k"}, {"fields", QJsonObject{{"page", "4"}}}},
         true, "Updated the source 'D' (title, type, citation key, 1 field(s)).", 1, "D", "k",
         {{"author", "Herbert"}, {"page", "4"}}},
        {"an empty fields object changes nothing",
         {{"source", "herbert65"}, {"fields", QJsonObject{}}}, false,
         "update_source changed nothing; provide at least one of new_title, type, "
         "citation_key, or fields.", {}, {}, {}, {}},
        {"an unknown type", {{"source", "herbert65"}, {"type", "journal"}}, false,
         "Unknown source type 'journal'; use one of: " + typeTokens + ".", {}, {}, {}, {}},
        {"an empty new title", {{"source", "herbert65"}, {"new_title", " "}}, false,
         "\"new_title\" must be a non-empty string.", {}, {}, {}, {}},
        {"no source", {{"new_title", "x"}}, false,
         "update_source needs \"source\" (a citation key or title).", {}, {}, {}, {}},
        {"a shared key is ambiguous even though a title would decide",
         {{"source", "twin"}, {"new_title", "x"}}, false,
         "'twin' matches 2 sources: 'Alpha' [twin]; 'Beta' [twin]. Cite by citation key to "
         "pick one.", {}, {}, {}, {}},
        {"a title held by two sources lists them with their keys",
         {{"source", "Same"}, {"new_title", "x"}}, false,
         "'Same' matches 2 sources: 'Same' [s1]; 'same ' [no key]. Cite by citation key to "
         "pick one.", {}, {}, {}, {}},
        {"only an excluded source matches", {{"source", "Hidden"}, {"new_title", "x"}}, false,
         "'Hidden' is excluded from AI and cannot be changed.", {}, {}, {}, {}},
        {"nothing matches", {{"source", "Nope"}, {"new_title", "x"}}, false,
         "No source titled or keyed 'Nope' exists.", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since a successful update changes the sources and opening the
        // harness takes the seed away.
        ProjectSeed seed;
        auto& dune = addSource(seed, 1, "Dune", "herbert65");
        dune.setFields({{"author", "Herbert"}, {"page", "3"}});
        // The key equals the title of source 1 apart from case, which sets key against title. Its
        // page field must survive when only the title is changed.
        addSource(seed, 2, "Other", "dune").setField("page", "12");
        addSource(seed, 3, "Alpha", "twin");
        addSource(seed, 4, "Beta", "twin");
        // The title matches the key shared by the two sources above, while its own key is
        // different.
        addSource(seed, 5, "twin", "unique");
        addSource(seed, 6, "Same", "s1");
        // Equal to the title before it once trimmed and lower-cased. Having no key, it is listed
        // as [no key] in the ambiguity message.
        addSource(seed, 7, "same ", "");
        // The only source with this title, so update_source can say that it is excluded; a title
        // that matches nothing gets a different message.
        addSource(seed, 8, "Hidden", "").setAiExcluded(true);
        ProjectToolsHarness harness;
        harness.open(std::move(seed));
        test::expectCall(harness.call("update_source", c.arguments), c.ok, c.text);
        if (!c.ok)
            continue;
        // Looking the source up by its number proves that the intended one was changed, which the
        // reply alone would not show where two sources compete for a name.
        const core::Source* source = harness.object<core::Source>(c.changed);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->title(), c.title);
        EXPECT_EQ(source->citationKey(), c.key);
        // Comparing all fields also shows that those not mentioned in the call were kept, such as
        // page 3 when only the author is removed.
        EXPECT_EQ(source->fields(), c.fields);
    }
}

TEST(McpSourceTools, CiteFormatsTheChosenSourceInTheChosenStyle)
{
    ProjectSeed seed;
    auto& dune = addSource(seed, 1, "Dune", "herbert65");
    dune.setFields({{"author", "Herbert, Frank"}, {"issued", "1965"}, {"publisher", "Chilton"}});
    // Titled like the key of 'Dune'. If titles were tried first, citing 'herbert65' would pick
    // this source, which has no author, and the expected text would not match.
    addSource(seed, 2, "herbert65", "other");
    addSource(seed, 3, "Alpha", "twin");
    // Its title equals the key shared by the sources before and after it, so 'twin' has one match
    // by title and two by key; the keys decide, and the call is refused.
    addSource(seed, 4, "Twin", "solo");
    addSource(seed, 5, "Beta", "twin");
    // cite answers for this source as if it did not exist, whereas update_source names the
    // exclusion.
    addSource(seed, 6, "Secret", "sec").setAiExcluded(true);
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    // Taken from the harness because the seed has been moved away. The pointer belongs to the
    // harness's project, which outlives its use in the expected texts.
    const core::Source* source = harness.object<core::Source>(1);

    // Builds the expected reply with the program's own formatters. The cases thus check which
    // source, style and locator the tool chose and how it lays out the two lines, not the rules of
    // each citation style.
    const auto citation = [source](CitationStyle style, const QString& locator) {
        // Both texts are filled in by one arg() call, so a percent sign followed by a digit inside
        // a citation would not be taken for a place marker.
        return QStringLiteral("In-text: %1\nBibliography: %2")
            .arg(formatInTextCitation(source, int(style), locator),
                 formatBibliography({source}, int(style)));
    };
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // The locator ' 42 ' has to reach the formatter as '42', and 'Chicago ' has to be recognised
    // despite its capital and blank. An unknown style is quoted in lower case, as with unknown
    // source types.
    const std::vector<Case> cases = {
        {"APA by default, the key beating a title", {{"source", "herbert65"}}, true,
         citation(CitationStyle::Apa, {})},
        {"Chicago written with a capital and a blank, with a page",
         {{"source", "Dune"}, {"style", "Chicago "}, {"locator", " 42 "}}, true,
         citation(CitationStyle::Chicago, "42")},
        {"MLA", {{"source", "dune"}, {"style", "mla"}}, true, citation(CitationStyle::Mla, {})},
        {"an unknown style", {{"source", "Dune"}, {"style", "Harvard"}}, false,
         "Unknown citation style 'harvard'; use apa, mla, or chicago."},
        {"a shared key is ambiguous although a title is unique", {{"source", "twin"}}, false,
         "'twin' matches 2 sources: 'Alpha' [twin]; 'Beta' [twin]. Cite by citation key to "
         "pick one."},
        {"an excluded source does not exist here", {{"source", "sec"}}, false,
         "No source titled or keyed 'sec' exists."},
        {"no source", {{"style", "apa"}}, false,
         "cite needs \"source\" (a title or citation key)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("cite", c.arguments), c.ok, c.text);
    }
    // The expected texts come from the same formatters as the replies, so the cases would agree
    // even if both were blank. Finding the author's name here shows that they carry the source's
    // data.
    EXPECT_TRUE(citation(CitationStyle::Apa, {}).contains("Herbert"));
}

} // namespace
} // namespace ks::app
