/*
 * Checks the quick open search in two layers. The first tests compare quickOpenSearch with literal
 * scores, snippets and titles; the later ones take it as the reference for a QuickOpenIndex that
 * keeps its state between queries and edits. An index either makes its texts itself or, after
 * leaveTextsToCaller, has them gathered in slices, made by QuickOpenTexts::make and handed back
 * with takeTexts. After an edit, follow is told the changes and stale texts are replaced the same
 * way. The last test compares the compact texts with plain lowered strings.
 */
#include "app/text/quickopen.h"

#include "core/changeset.h"
#include "core/comment.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/source.h"

#include "projectbuilder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace ks::app {

using namespace Qt::StringLiterals;

// Google Test finds this overload by argument-dependent lookup, which does not look into an
// unnamed namespace, so it has to stay outside the one below. The last three characters of an id
// from nid are the last three digits of its number: 20 prints as 020.
void PrintTo(const QuickOpenResult& r, std::ostream* os)
{
    *os << "{" << r.id.toString().right(3).toStdString() << ", \"" << r.title.toStdString()
        << "\", \"" << r.snippet.toStdString() << "\", " << r.score << "}";
}

namespace {

using test::nid;

enum class Kind { Document, Entity, Source, Map, Comment };

// The defaults let a case name just the members it needs; which of them are used depends on the
// kind.
struct Obj
{
    // Turned into an id by nid, so a lower number also means an earlier id where results tie.
    int number;
    Kind kind;
    QString title;
    // A document's body, an entity's one field value, a comment's body.
    QString text = {};
    std::set<QString> aliases = {};
};

// Sources and maps take only the title, and a comment takes only the text. Members that a kind has
// no use for are dropped silently, so a case that sets them tests nothing more.
void addObject(core::Project& project, const Obj& o)
{
    switch (o.kind) {
    case Kind::Document: test::addDocument(project, o.number, o.title, o.text); break;
    case Kind::Entity: {
        core::Entity& entity = test::addEntity(project, o.number, o.title);
        // An entity without text gets no field at all, rather than a field with an empty value.
        if (!o.text.isEmpty())
            entity.setValue("about", o.text);
        entity.setAliases(o.aliases);
        break;
    }
    case Kind::Source:
        test::add<core::Source>(project, nid(o.number), core::SourceType{}, o.title);
        break;
    case Kind::Map: test::add<core::Map>(project, nid(o.number), o.title); break;
    case Kind::Comment:
        test::add<core::Comment>(project, nid(o.number), nid(1), "me", o.text, QDateTime());
        break;
    }
}

// A body as the editor stores it.
const QString richBody = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">\n<html><head><meta "
    "name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\np, li { white-space: "
    "pre-wrap; }\n</style></head><body style=\" font-family:'Sans'; font-size:12pt;\">\n"
    "<p style=\" margin-top:0px; margin-bottom:0px;\"><span style=\" "
    "font-weight:700;\">Welcome</span> to the harbour wall.</p>\n<p style=\" "
    "margin-top:12px;\">Salt &amp; tar.</p></body></html>");

struct Hit
{
    int number;
    // Ten for each query word in the title, one for each word found only in the text, and 25 more
    // when the title begins with the whole trimmed query. For "red king", "Red King's Road" gets
    // 10 + 10 + 25 = 45, "The Red King" gets 20, and "Red" with the text "a king" gets 10 + 1 =
    // 11.
    std::int32_t score;
};

TEST(QuickOpenTest, RanksByTitleTextAndPrefix)
{
    struct Case
    {
        const char* name;
        std::vector<Obj> objects;
        QString query;
        // 1 keeps documents and 2 keeps entities; 0 keeps all searchable kinds, and so does a
        // number without a meaning, such as 7.
        QuickOpenFilter filter;
        // In the order of the results: higher scores first, then titles by code unit, then ids.
        // "Zed x" therefore comes before "apple x", since capitals have the lower code units.
        std::vector<Hit> expected;
    };
    const std::vector<Case> cases = {
        {"query of spaces", {{1, Kind::Document, "Anna"}}, "   ", 0, {}},
        {"query of tabs", {{1, Kind::Document, "Anna"}}, "\t\t", 0, {}},
        {"title prefix, title, text only",
         {{1, Kind::Entity, "Anna"}, {2, Kind::Entity, "Joanna"},
          {3, Kind::Document, "Notes", "See the Annex."}},
         "ann", 0, {{1, 35}, {2, 10}, {3, 1}}},
        {"several words",
         {{1, Kind::Document, "Red King's Road"}, {2, Kind::Document, "The Red King"},
          {3, Kind::Document, "Red", "a king"}},
         "  Red King ", 0, {{1, 45}, {2, 20}, {3, 11}}},
        {"a word found nowhere rejects the object", {{1, Kind::Document, "Red King"}},
         "red queen", 0, {}},
        {"a word counts once however often it occurs",
         {{1, Kind::Document, "The King", "king"}, {2, Kind::Document, "Other", "king king king"}},
         "king", 0, {{1, 10}, {2, 1}}},
        {"the title bonus needs the spaces as typed",
         {{1, Kind::Document, "a  b"}, {2, Kind::Document, "a b"}}, "A  B", 0,
         {{1, 45}, {2, 20}}},
        {"a tab is part of a word", {{1, Kind::Document, "a\tb"}, {2, Kind::Document, "a b"}},
         "a\tb", 0, {{1, 35}}},
        {"entities only", {{1, Kind::Document, "Anna doc"}, {2, Kind::Entity, "Anna"}}, "anna",
         2, {{2, 35}}},
        {"documents only", {{1, Kind::Document, "Anna doc"}, {2, Kind::Entity, "Anna"}},
         "anna", 1, {{1, 35}}},
        {"an unknown filter means all",
         {{1, Kind::Document, "Anna doc"}, {2, Kind::Entity, "Anna"}}, "anna", 7,
         {{2, 35}, {1, 35}}},
        {"other titled kinds", {{1, Kind::Source, "Annals"}, {2, Kind::Map, "Annwn"}}, "ann", 0,
         {{1, 35}, {2, 35}}},
        {"equal scores by title in code unit order",
         {{1, Kind::Document, "beta x"}, {2, Kind::Document, "apple x"},
          {3, Kind::Document, "Zed x"}, {4, Kind::Document, "Alpha x"}},
         "x", 0, {{4, 10}, {3, 10}, {2, 10}, {1, 10}}},
        {"equal titles in id order",
         {{3, Kind::Document, "x"}, {1, Kind::Entity, "x"}, {2, Kind::Document, "x"}}, "x", 0,
         {{1, 35}, {2, 35}, {3, 35}}},
        {"an entity by its field value", {{1, Kind::Entity, "Mara", "sailor"}}, "sail", 0,
         {{1, 1}}},
        {"an entity by its alias", {{1, Kind::Entity, "Mara", "", {"Captain"}}}, "captain", 0,
         {{1, 1}}},
        {"the markup of a rich-text body is not searched",
         {{1, Kind::Document, "Doc", richBody}}, "margin-top", 0, {}},
        {"nor the names in its head",
         {{1, Kind::Document, "Doc", richBody}}, "doctype", 0, {}},
        {"its text is", {{1, Kind::Document, "Doc", richBody}}, "harbour wall", 0, {{1, 2}}},
        {"an entity in its text is decoded", {{1, Kind::Document, "Doc", richBody}},
         "salt & tar", 0, {{1, 3}}},
        {"comments never match", {{2, Kind::Comment, "", "ann"}}, "ann", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        for (const Obj& o : c.objects)
            addObject(project, o);
        // The null second argument leaves mounted libraries out, so the case's own objects are all
        // there is to find.
        const auto results = quickOpenSearch(quickOpenScope(&project, nullptr), c.query, c.filter);
        // Reduced to id and score, which keeps the order under test while leaving titles and
        // snippets to the next test.
        std::vector<std::pair<core::ContentId, std::int32_t>> got, expected;
        for (const QuickOpenResult& r : results)
            got.emplace_back(r.id, r.score);
        for (const Hit& h : c.expected)
            expected.emplace_back(nid(h.number), h.score);
        EXPECT_EQ(got, expected);
    }
}

TEST(QuickOpenTest, SnippetAroundTheFirstWord)
{
    // The "x" stands at index 25: ten digits, a space, nine letters, two line breaks and three
    // spaces come before it. The dashes make the text run well past the end of the snippet.
    const QString far = QStringLiteral("0123456789 abcdefghi\n\n   x needle") + QString(170, u'-');
    // The eighty characters start twenty before the word, at 25 - 20 = 5, and are cut before
    // whitespace is simplified. The run of two line breaks and three spaces then shrinks to one
    // space, so 76 characters remain.
    const QString text80From5 = far.mid(5, 80).simplified();
    struct Case
    {
        const char* name;
        Obj object;
        QString query;
        QString snippet;
    };
    // A word within the first twenty characters moves the start to 0, as does a word that only the
    // title holds. The entity case fixes the order of its searchable text: the field value comes
    // before the alias.
    const std::vector<Case> cases = {
        {"word at 25 of 200: eighty from 5, simplified", {1, Kind::Document, "Doc", far},
         "x needle", text80From5},
        {"word within the first twenty: from the start", {1, Kind::Document, "Doc", "  ab\tcd  "},
         "cd", "ab cd"},
        {"word only in the title: from the start", {1, Kind::Document, "King", "a\nb"}, "king",
         "a b"},
        {"empty text: no snippet", {1, Kind::Document, "King"}, "king", ""},
        {"entity values then aliases", {1, Kind::Entity, "Mara", "sailor", {"Cap"}}, "cap",
         "sailor Cap"},
        {"a rich-text body shows its text", {1, Kind::Document, "Doc", richBody}, "welcome",
         "Welcome to the harbour wall. Salt & tar."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        addObject(project, c.object);
        const auto results = quickOpenSearch(quickOpenScope(&project, nullptr), c.query, 0);
        // Has to stop the test on failure, because the next checks read the first result.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].title, c.object.title);
        EXPECT_EQ(results[0].snippet, c.snippet);
    }
    // Ties the computed expectation to a literal, so a mistake in the arithmetic above cannot pass
    // unnoticed: "56789", a space and "abcd" are ten characters.
    EXPECT_EQ(text80From5.left(10), "56789 abcd");
}

TEST(QuickOpenTest, SearchesMountedLibrariesOnceEach)
{
    test::TempDir folder;
    core::Project library;
    test::addDocument(library, 1, "Anna (library copy)");
    // Found only through the library, while the document above shares its id with one of the
    // project.
    test::addDocument(library, 2, "Annals");
    core::Project project;
    test::addDocument(project, 1, "Anna");
    MountedLibraries libraries;
    test::mountLibrary(folder, "lib", library, project, libraries);

    const auto withLibraries = quickOpenSearch(quickOpenScope(&project, &libraries), "ann", 0);
    // Three documents match but two share an id, and the project's own is the one kept. Both
    // results begin with the query and score alike, so the title decides, and "Anna" sorts before
    // the longer "Annals".
    ASSERT_EQ(withLibraries.size(), 2u);
    EXPECT_EQ(withLibraries[0].title, "Anna");
    EXPECT_EQ(withLibraries[1].title, "Annals");
    EXPECT_EQ(quickOpenSearch(quickOpenScope(&project, nullptr), "ann", 0).size(), 1u);
}

// Titles, bodies (one of them rich text), an entity and a map that many short queries find in
// different ways.
void addKingdom(core::Project& project)
{
    // The words are spread on purpose: "king" stands in titles, inside longer words and, in Notes,
    // in the text alone; "harbour" is only in texts, one of them rich; and Zed has "ki" and "ng"
    // parted by a tab. Later tests rely on these numbers: they edit objects by them, and add or
    // name 0, 20 and 99 as ids not yet in use.
    for (const Obj& o : std::vector<Obj>{
             {1, Kind::Document, "King's Road", "a long road north"},
             {2, Kind::Document, "The Red King", richBody},
             {3, Kind::Entity, "Kingsley", "harbour master", {"Ki"}},
             {4, Kind::Document, "Notes", "the kingdom of \u00c6r\u00f8, stra\u00dfe"},
             {5, Kind::Document, "Zed", "ki\tng road"},
             {6, Kind::Map, "Road map"},
             {7, Kind::Document, "kingfisher", "road"},
         })
        addObject(project, o);
}

} // namespace
// Typed key by key into one index, every query gives what a fresh search gives, whole and
// cut to its best rows: longer queries narrow what the shorter found, erased letters go back
// to it, another kind filter starts again.
TEST(QuickOpenTest, AnIndexSearchedKeyByKeyFindsWhatAFreshSearchFinds)
{
    core::Project project;
    addKingdom(project);
    const QuickOpenScope scope = quickOpenScope(&project, nullptr);

    struct Step
    {
        QString query;
        QuickOpenFilter filter = 0;
    };
    // One step for each key: "ki ro" gives "k", "ki", "ki ", "ki r" and "ki ro", so queries ending
    // in a space are searched too.
    const auto typed = [](const QString& text, QuickOpenFilter filter = 0) {
        std::vector<Step> steps;
        for (qsizetype n = 1; n <= text.size(); ++n)
            steps.push_back({text.left(n), filter});
        return steps;
    };
    // Starts one letter short of the text and goes down to the given length: erasing "king" to 1
    // gives "kin", "ki" and "k". A length of 0 ends with the empty query.
    const auto erased = [](const QString& text, qsizetype keep, QuickOpenFilter filter = 0) {
        std::vector<Step> steps;
        for (qsizetype n = text.size() - 1; n >= keep; --n)
            steps.push_back({text.left(n), filter});
        return steps;
    };
    const auto concat = [](std::initializer_list<std::vector<Step>> parts) {
        std::vector<Step> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"typed, erased, typed again",
         concat({typed("king road"), erased("king road", 0), typed("ki ro")})},
        {"a word found only in texts, then erased into one found in titles",
         concat({typed("harbour"), erased("harbour", 1), typed("road")})},
        {"letters that are not ASCII", concat({typed("\u00e6r\u00f8"), typed("STRA\u00dfE")})},
        {"a tab is part of a word", typed("ki\tng")},
        {"trailing spaces and a second word", typed("king   r")},
        {"the kind filter changed between keys",
         concat({typed("kin", 1), typed("king", 2), typed("king", 0), erased("king", 1, 1)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One index serves all steps of a case, because what it keeps from one query to the next
        // is what is being tested. A new index for each step would hide mistakes in narrowing and
        // going back.
        QuickOpenIndex index(scope);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.query.toStdString());
            const auto fresh = quickOpenSearch(scope, step.query, step.filter);
            EXPECT_EQ(index.search(step.query, step.filter), fresh);
            // The limit is two rows, and the expected list is cut to the same length, or left
            // whole when fewer were found.
            const auto best = index.search(step.query, step.filter, 2);
            EXPECT_EQ(best, std::vector<QuickOpenResult>(
                                fresh.begin(), fresh.begin() + std::min<std::size_t>(2, fresh.size())));
            // Ranked a few at a time, as the palette lists them, the rows come in the same
            // order.
            EXPECT_EQ(index.find(step.query, step.filter), fresh.size());
            std::vector<QuickOpenResult> sliced;
            // The slices grow by one row each time: from 0 take 1, from 1 take 2, from 3 take 3.
            // The last may ask for more rows than are left, and results then has to return just
            // the remaining ones. It takes no query, so it relies on the find before it.
            for (std::size_t from = 0, count = 1; from < fresh.size(); from += count++) {
                const auto slice = index.results(from, count);
                sliced.insert(sliced.end(), slice.begin(), slice.end());
            }
            EXPECT_EQ(sliced, fresh);
        }
    }
    // Words only in a text, whatever its letters, are found at all.
    for (const auto& [query, titles] : std::vector<std::pair<QString, QStringList>>{
             {"\u00e6r\u00f8", {"Notes"}},
             {"STRA\u00dfE", {"Notes"}},
             {"ki\tng", {"Zed"}},
             {"harbour", {"Kingsley", "The Red King"}},
             {"north", {"King's Road"}},
             {"orth", {"King's Road"}},
             {"nowhere", {}},
         }) {
        // Literal titles are needed here, because the comparisons above would also agree if the
        // index and the fresh search missed the same word.
        SCOPED_TRACE(query.toStdString());
        QStringList found;
        // Rank order counts as well: both hits for "harbour" score one, so "Kingsley" comes before
        // "The Red King" by title.
        for (const QuickOpenResult& result : quickOpenSearch(scope, query, 0))
            found.append(result.title);
        EXPECT_EQ(found, titles);
    }
}

// While the texts are made elsewhere an index finds what the titles find: the head of the
// whole list, since a word found only in a text scores less than every word in a title. Once
// the texts are in, it finds what a fresh search finds, whatever it found before.
TEST(QuickOpenTest, TitlesAloneGiveTheHeadOfTheListUntilTheTextsAreIn)
{
    core::Project project;
    addKingdom(project);
    const QuickOpenScope scope = quickOpenScope(&project, nullptr);
    const std::vector<std::pair<QString, QuickOpenFilter>> queries = {
        {"k", 0}, {"king", 0}, {"king road", 0}, {"road", 0}, {"road", 1},
        {"harbour", 0}, {"ki ro", 0}, {"\u00e6r\u00f8", 0}, {"kingsley ki", 2},
    };
    QuickOpenIndex index(scope);
    // From here the index makes no texts of its own, and until takeTexts its searches see titles
    // alone.
    index.leaveTextsToCaller();
    // Gathers the sources two candidates at a time; the call returns true once all of them are
    // gathered, so the loop needs no body.
    while (!index.gatherTextSources(2)) {
    }
    EXPECT_GT(index.textBytes(), 0);
    for (const auto& [query, filter] : queries) {
        SCOPED_TRACE(query.toStdString());
        const auto fresh = quickOpenSearch(scope, query, filter);
        const auto titles = index.search(query, filter);
        // Has to hold before the next comparison, which steps that many rows into the fresh list.
        ASSERT_LE(titles.size(), fresh.size());
        EXPECT_EQ(titles, std::vector<QuickOpenResult>(fresh.begin(),
                                                       fresh.begin() + qsizetype(titles.size())));
        // A result that titles alone give has each word in its title and so scores at least ten a
        // word. For "king road" that is 20, which "King's Road" reaches; "kingfisher" has "road"
        // only in its text, scores 11 and may be absent.
        const auto words = query.split(u' ', Qt::SkipEmptyParts).size();
        for (std::size_t n = titles.size(); n < fresh.size(); ++n)
            EXPECT_LT(fresh[n].score, 10 * words);
    }
    const std::optional<QuickOpenTexts> texts = QuickOpenTexts::make(index.takeTextSources());
    ASSERT_TRUE(texts);
    index.takeTexts(*texts);
    // The same queries go to the same index again, so answers kept from the time without texts
    // would show up here.
    for (const auto& [query, filter] : queries) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(index.search(query, filter), quickOpenSearch(scope, query, filter));
    }

    // Told to stop, the worker's making gives nothing.
    QuickOpenIndex stopped(scope);
    // A slice as large as the number of candidates gathers everything in one call.
    stopped.gatherTextSources(stopped.candidateCount());
    // Set before the making starts, so the result is certain and does not depend on timing.
    const std::atomic_bool cancelled = true;
    EXPECT_FALSE(QuickOpenTexts::make(stopped.takeTextSources(), &cancelled));
}

// Edits followed by an index, at the cost of the objects they changed: afterwards every query
// gives what a fresh search of the project as it is gives, the query typed before the edit
// too (which keeps what it found and ranked for the other objects). So whether the index
// makes its texts itself or takes them, and those of edited objects, from elsewhere, and
// whether the titles it shares were all taken before the edit or only some.
TEST(QuickOpenTest, EditsFollowedFindWhatAFreshSearchFinds)
{
    using Edit = std::function<void(core::Project&, core::ChangeSet&)>;
    // The edits are run long after these helpers return, so they capture their arguments by copy.
    // Each also records the id it changed, because an index learns of edits only through the
    // ChangeSet.
    const auto retitle = [](int number, const QString& title) -> Edit {
        return [=](core::Project& project, core::ChangeSet& changes) {
            project.findAs<core::Document>(nid(number))->setTitle(title);
            changes.touchObject(nid(number));
        };
    };
    const auto rewrite = [](int number, const QString& body) -> Edit {
        return [=](core::Project& project, core::ChangeSet& changes) {
            project.findAs<core::Document>(nid(number))->setBody(body);
            changes.touchObject(nid(number));
        };
    };
    // The id is recorded although its object is gone; that is how the index learns to drop it.
    const auto remove = [](int number) -> Edit {
        return [=](core::Project& project, core::ChangeSet& changes) {
            project.takeObject(nid(number));
            changes.touchObject(nid(number));
        };
    };
    const auto add = [](const Obj& object) -> Edit {
        return [=](core::Project& project, core::ChangeSet& changes) {
            addObject(project, object);
            changes.touchObject(nid(object.number));
        };
    };
    // The new alias replaces the whole set, so Kingsley's "Ki" must no longer be found afterwards.
    const auto renameEntity = [](int number, const QString& name, const QString& alias) -> Edit {
        return [=](core::Project& project, core::ChangeSet& changes) {
            auto* entity = project.findAs<core::Entity>(nid(number));
            entity->setName(name);
            entity->setAliases({alias});
            changes.touchObject(nid(number));
        };
    };
    // Long texts keep signatures; rewritten many times, the replaced ones are cleared away.
    const auto rewriteOften = [&rewrite](int number) {
        // Forty drafts of 560 characters or more, each replacing the one before. Only the last
        // holds "kingly", so that query shows whether the final draft is the one being searched.
        std::vector<Edit> edits;
        for (int n = 0; n < 40; ++n)
            edits.push_back(rewrite(number, u"draft %1 of the harbour road "_s.arg(n).repeated(20) +
                                                 (n == 39 ? u"a kingly end"_s : QString())));
        return edits;
    };
    const auto concat = [](std::initializer_list<std::vector<Edit>> parts) {
        std::vector<Edit> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const struct
    {
        const char* name;
        std::vector<Edit> edits;
        // Whether the rows keep their places (the edits say what they changed).
        bool followed = true;
    } cases[] = {
        {"a document retitled", {retitle(1, "Queen's Road")}},
        {"a document retitled into the query", {retitle(4, "Kingdom notes")}},
        {"retitled as another is, then the other retitled ahead of every title",
         {retitle(7, "King's Road"), retitle(1, "A king")}},
        {"a document's text rewritten", {rewrite(5, "the harbour of kings")}},
        {"a long text rewritten", {rewrite(2, u"king "_s.repeated(100))}},
        {"a long text rewritten again and again",
         concat({{rewrite(2, u"road "_s.repeated(100))}, rewriteOften(2), rewriteOften(4)})},
        {"an entity renamed, with another alias", {renameEntity(3, "Harbourmaster", "Kingpin")}},
        {"a document taken away", {remove(2)}},
        {"one added", {add({20, Kind::Document, "King of the Road", "harbour"})}},
        {"one added before every other", {add({0, Kind::Entity, "King Zero", "road"})}},
        {"taken away and put back, as undo does",
         {remove(7), add({7, Kind::Document, "kingfisher", "road"})}},
        {"taken away and put back as another kind",
         {remove(7), add({7, Kind::Entity, "Kingfisher", "harbour road"})}},
        {"an id that names nothing",
         {[](core::Project&, core::ChangeSet& changes) { changes.touchObject(nid(99)); }}},
        {"an edit that cannot say what it changed",
         {[](core::Project& project, core::ChangeSet& changes) {
             // The title changes but no id is recorded, so follow is expected to return false. The
             // results must match a fresh search all the same.
             project.findAs<core::Document>(nid(1))->setTitle(u"Kingless"_s);
             changes.touchEverything();
         }},
         false},
    };
    enum class Texts { MadeByTheIndex, MadeElsewhere, TitlesHalfTaken };
    // Some of these match only after a certain edit: "queen" after the first case, "kingly" after
    // the many drafts, "zero" once King Zero is added. The others check that untouched objects
    // keep their places.
    const std::vector<std::pair<QString, QuickOpenFilter>> queries = {
        {"king", 0}, {"kin", 0}, {"k", 1}, {"king", 2}, {"road", 0}, {"harbour", 0},
        {"queen", 0}, {"king road", 0}, {"kingly", 0}, {"ki", 2}, {"zero", 0},
    };
    for (const auto& c : cases) {
        // Each case runs once for each way of making the texts, with a new project each time
        // because the edits alter it.
        for (const Texts texts : {Texts::MadeByTheIndex, Texts::MadeElsewhere,
                                  Texts::TitlesHalfTaken}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(int(texts));
            core::Project project;
            addKingdom(project);
            const QuickOpenScope scope = quickOpenScope(&project, nullptr);
            // Shared, so that the titles followed through the edits can serve a second index at
            // the end.
            auto titles = std::make_shared<QuickOpenTitles>(scope);
            core::ChangeSet changes;
            if (texts == Texts::TitlesHalfTaken) {
                // Taken in slices across edits: the edits since the first slice are followed
                // once the rest is taken.
                EXPECT_FALSE(titles->build(3));
                // All edits go into one ChangeSet, since the titles are told of them in a single
                // call. Three of the seven objects had been taken by then, so the edits reach
                // titles on both sides of the cut.
                for (const Edit& edit : c.edits)
                    edit(project, changes);
                EXPECT_EQ(titles->follow(changes).has_value(), c.followed);
            }
            QuickOpenIndex index(titles);
            // Also called again after an edit that could not be followed, so it goes through the
            // whole sequence from leaveTextsToCaller to takeTexts.
            const auto makeElsewhere = [&index] {
                index.leaveTextsToCaller();
                while (!index.gatherTextSources(2)) {
                }
                index.takeTexts(*QuickOpenTexts::make(index.takeTextSources()));
            };
            if (texts == Texts::MadeElsewhere)
                makeElsewhere();
            // Typed before the edit, with its best rows ranked.
            for (const QString& typed : {u"k"_s, u"ki"_s, u"kin"_s, u"king"_s})
                index.find(typed, 0);
            // Ranks three rows before the edits, so that following them has to deal with rows
            // already in order and not just with rows found.
            index.results(0, 3);
            // Each edit followed on its own, as the window tells of them.
            for (const Edit& edit : texts == Texts::TitlesHalfTaken ? std::vector<Edit>()
                                                                     : c.edits) {
                // Leaves just the coming edit in the record, so each call to follow is told of one
                // edit only.
                changes.clear();
                edit(project, changes);
                EXPECT_EQ(index.follow(changes), c.followed);
                // After a change that cannot be followed there are no single rows to update, so
                // the texts are made anew as a whole.
                if (!c.followed && texts == Texts::MadeElsewhere)
                    makeElsewhere();
                // Repeats until no stale text is left. The rows filled in by the call say which
                // objects the sources belong to, so they have to go back to updateTexts together
                // with the texts made from those sources.
                while (index.hasStaleTexts()) {
                    std::vector<std::uint32_t> rows;
                    const QuickOpenTextSources sources = index.takeStaleTextSources(rows);
                    index.updateTexts(rows, *QuickOpenTexts::make(sources));
                }
            }
            // The query typed before, listed again a few rows at a time as the palette does.
            const auto fresh = quickOpenSearch(scope, u"king"_s, 0);
            // The same query as the last one before the edits, so the index may answer from what
            // it kept; the count has to be that of the project as it is now.
            EXPECT_EQ(index.find(u"king"_s, 0), fresh.size());
            std::vector<QuickOpenResult> sliced;
            for (std::size_t from = 0, count = 1; from < fresh.size(); from += count++) {
                const auto slice = index.results(from, count);
                sliced.insert(sliced.end(), slice.begin(), slice.end());
            }
            EXPECT_EQ(sliced, fresh);
            for (const auto& [query, filter] : queries) {
                SCOPED_TRACE(query.toStdString());
                EXPECT_EQ(index.search(query, filter), quickOpenSearch(scope, query, filter));
            }
            // The titles as the edits left them serve the next index as well.
            QuickOpenIndex next(titles);
            // This index never saw the edits, so it can be right only if the shared titles were
            // brought up to date.
            for (const auto& [query, filter] : queries)
                EXPECT_EQ(next.search(query, filter), quickOpenSearch(scope, query, filter));
        }
    }
}

// The texts kept compact (UTF-8, and a long one's signature) hold a word exactly when the
// searchable text lowered as a whole holds it, whatever its letters.
TEST(QuickOpenTest, CompactTextsHoldWhatTheLoweredTextHolds)
{
    // Twelve times 27 characters makes 324, for the cases that need a long text.
    const QString filler = QString(u"lorem ipsum dolor sit amet "_s).repeated(12);
    // One character in two UTF-16 units, so left(1) and right(1) below are its halves.
    const QString pair = u"\U0001F600"_s;
    struct Case
    {
        const char* name;
        QString text;
        QString word;
    };
    // Each pair of neighbouring characters in "lorem dolor" occurs in the filler, "m " and " d"
    // included, but the word itself does not, so looking at pairs alone would wrongly say yes.
    // Half of a surrogate pair counts as held when the whole character is there, as in a QString,
    // although UTF-8 keeps that character as a single sequence.
    const std::vector<Case> cases = {
        {"a short text", u"The Red King"_s, u"red"_s},
        {"absent from a short text", u"The Red King"_s, u"queen"_s},
        {"one letter", u"The Red King"_s, u"k"_s},
        {"a long text, at its end", filler + u"Harbour"_s, u"harbour"_s},
        {"a long text, at its start", u"Harbour "_s + filler, u"harbour"_s},
        {"a long text holding every pair but not the word", filler, u"lorem dolor"_s},
        {"a long text holding every pair of a word it lacks", filler, u"ametsit"_s},
        {"a long text without the letter", filler, u"z"_s},
        {"Latin letters with marks", u"\u00c6R\u00d8 and Stra\u00dfe"_s, u"\u00e6r\u00f8"_s},
        {"the same, in a long text", filler + u"\u00c6R\u00d8"_s, u"\u00e6r\u00f8"_s},
        {"sharp s is not ss", u"STRASSE"_s, u"stra\u00dfe"_s},
        {"Greek capital sigma lowers to the medial form", u"\u039f\u0394\u039f\u03a3"_s,
         u"\u03bf\u03b4\u03bf\u03c3"_s},
        {"not to the final one", u"\u039f\u0394\u039f\u03a3"_s,
         u"\u03bf\u03b4\u03bf\u03c2"_s},
        {"dotted capital I lowers to two characters", u"\u0130stanbul"_s, u"i\u0307s"_s},
        {"Cyrillic in a long text", filler + u"\u041c\u043e\u0441\u043a\u0432\u0430"_s,
         u"\u043c\u043e\u0441\u043a"_s},
        {"Japanese", u"\u6771\u4eac\u30bf\u30ef\u30fc"_s, u"\u4eac\u30bf"_s},
        {"a character beyond the first plane", u"a"_s + pair + u"b"_s, pair},
        {"half of its pair", u"a"_s + pair + u"b"_s, pair.left(1)},
        {"half of its pair, in a long text", filler + pair, pair.right(1)},
        {"half of a pair it lacks", filler, pair.left(1)},
        {"a tab inside a word", u"ki\tng"_s, u"ki\tng"_s},
        {"a word longer than the text", u"ki"_s, u"king"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuickOpenTextSources sources;
        sources.candidates = 1;
        // One candidate with one piece of UTF-8 text; its number 0 is the one that holds is asked
        // about below.
        sources.sources.push_back({0, {c.text.toUtf8()}, false});
        const std::optional<QuickOpenTexts> texts = QuickOpenTexts::make(sources);
        ASSERT_TRUE(texts);
        // The word is lowered before it is prepared, in the same way as the text it is compared
        // with.
        const QString word = c.word.toLower();
        // The expected answer is computed from the whole lowered string, so a case may call for
        // yes or no, and its name takes no part in the check.
        EXPECT_EQ(texts->holds(0, QuickOpenTexts::prepare(word)), c.text.toLower().contains(word));
    }
}

} // namespace ks::app
