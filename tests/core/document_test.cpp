/*
 * Checks documents and the tree they form inside a project. The first tests cover a document's
 * defaults, its setters, its kind names and the two word counters, where the counter for UTF-8
 * bytes must agree with the one for decoded text. The outline tests build projects with
 * addDocument() and check sibling order, child lookups, documents out of reach, the board
 * document, move positions and the search by title. Child lists are read both through
 * childDocuments() and through a DocumentOutline made once, and the two must give the same
 * answers.
 */
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/entity.h"
#include "core/project.h"

#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ks::core {
namespace {

using ks::test::numberedId;
using namespace Qt::StringLiterals;

// A null parent puts the document at the top level. The parent is not checked, so tests can name
// one that is missing, is no document or is added later. The project takes ownership, and the
// returned pointer is only a view of the stored object.
Document* addDocument(Project& project, ContentId id, QString title, ContentId parent = {},
                      int sortIndex = 0)
{
    auto document = std::make_unique<Document>(id, DocumentKind::Prose, std::move(title));
    document->setParentId(parent);
    document->setSortIndex(sortIndex);
    return static_cast<Document*>(project.addObject(std::move(document)));
}

// Each id must name a document of the project, since the lookup result is used without a check.
std::vector<QString> titlesOf(const Project& project, const std::vector<ContentId>& ids)
{
    std::vector<QString> titles;
    for (const ContentId& id : ids)
        titles.push_back(project.findAs<Document>(id)->title());
    return titles;
}

// Every document reachable from the top level, depth first in outline order.
void walk(const Project& project, const ContentId& parent, std::vector<ContentId>& out)
{
    // Started from the null id, this ends even when the project holds parent loops: a document has
    // one parent, so nothing outside a loop leads into it. Started from inside a loop, it would
    // not end.
    for (const ContentId& id : childDocuments(project, parent)) {
        out.push_back(id);
        walk(project, id, out);
    }
}

TEST(DocumentTest, NewDocumentHasTheDefaults)
{
    const Document document(numberedId(1), DocumentKind::Screenplay, QStringLiteral("Act"));
    // Document has a kind() of its own that returns the document kind and hides the one in the
    // base class, so the object kind is read through a base reference.
    EXPECT_EQ(static_cast<const ContentObject&>(document).kind(), ObjectKind::Document);
    EXPECT_EQ(document.kind(), DocumentKind::Screenplay);
    EXPECT_EQ(document.title(), QStringLiteral("Act"));
    EXPECT_TRUE(document.body().isEmpty());
    EXPECT_EQ(document.tensionLevel(), 0);
    EXPECT_FALSE(document.sceneInstant().has_value());
    EXPECT_EQ(document.wordCountTarget(), 0);
    EXPECT_TRUE(document.parentId().isNull());
    EXPECT_EQ(document.sortIndex(), 0);
    EXPECT_TRUE(document.sourceIds().empty());
    EXPECT_TRUE(document.versions().empty());
    EXPECT_TRUE(document.variants().empty());
    EXPECT_TRUE(document.activeVariant().isEmpty());
    EXPECT_TRUE(document.footnotes().empty());
}

TEST(DocumentTest, TensionLevelIsClampedByTheSetter)
{
    // Values are held to the range from 0 to 10, both ends included. The extreme integers show
    // that this works without overflow.
    const std::vector<std::pair<int, int>> cases = {
        {15, 10}, {-3, 0}, {10, 10}, {0, 0}, {7, 7}, {INT_MIN, 0}, {INT_MAX, 10},
    };
    for (const auto& [given, stored] : cases) {
        SCOPED_TRACE(given);
        Document document(numberedId(1), DocumentKind::Prose, QString());
        document.setTensionLevel(given);
        EXPECT_EQ(document.tensionLevel(), stored);
    }
}

TEST(DocumentTest, BodyKeepsEveryCharacterThroughItsCompactForm)
{
    // The texts cover a null string, Latin and Cyrillic letters, and characters that take two
    // UTF-16 code units. The last one starts with a null character, so a body cut at the first
    // null would come back empty.
    const std::vector<QString> bodies = {
        QString(),
        u"<p>Plain prose.</p>"_s,
        u"“Quoted” — café, naïve, Ærø, ß"_s,
        u"Драконы и 龍 and 🐉 beyond the basic plane\n\nNext paragraph\t\u00a0"_s,
        QString(u'\0') + u"after a null"_s,
    };
    for (const QString& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        Document document(numberedId(1), DocumentKind::Prose, QString());
        document.setBody(body);
        EXPECT_EQ(document.body(), body);
    }
}

TEST(DocumentTest, KindNamesAreExact)
{
    for (const auto kind : {DocumentKind::Prose, DocumentKind::Screenplay, DocumentKind::Note})
        EXPECT_EQ(documentKindFromString(documentKindToString(kind)), kind);
    EXPECT_EQ(documentKindToString(DocumentKind::Screenplay), QStringLiteral("screenplay"));
    // Names are matched exactly: a capital letter, a leading space or an empty text gives no kind.
    EXPECT_FALSE(documentKindFromString(u"Prose").has_value());
    EXPECT_FALSE(documentKindFromString(u" note").has_value());
    EXPECT_FALSE(documentKindFromString(u"").has_value());
    // A value outside the enum has no name, so the result is empty and not the name of some
    // default kind.
    EXPECT_TRUE(documentKindToString(static_cast<DocumentKind>(7)).isEmpty());
}

TEST(CountWordsTest, CountsRunsOfNonSpaceCodeUnits)
{
    struct Case
    {
        const char* name;
        QString text;
        int words;
    };
    // A word is a run of characters without white space, whatever those characters are. In "yes -
    // no" the dash stands between two spaces and makes a third word, while the markup in
    // "<p>Hi</p> <b>x</b>" has one space and so gives two.
    const std::vector<Case> cases = {
        {"empty", QString(), 0},
        {"only white space", QStringLiteral(" \t\n\r "), 0},
        {"tab between, leading spaces, trailing line feed", QStringLiteral("  one\ttwo\n"), 2},
        {"punctuation glued to words", QStringLiteral("Hello, world."), 2},
        {"a dash standing alone is a word", QStringLiteral("yes - no"), 3},
        {"markup counts as word characters", QStringLiteral("<p>Hi</p> <b>x</b>"), 2},
        {"no-break space separates", QString::fromUtf16(u"one\u00A0two"), 2},
        {"paragraph separator separates", QString::fromUtf16(u"a\u2029b"), 2},
        {"ideographic space separates", QString::fromUtf16(u"a\u3000b"), 2},
        {"a surrogate pair is part of a word", QString::fromUtf8("x\xF0\x9F\x98\x80 y"), 2},
        {"a lone emoji is a word", QString::fromUtf8("\xF0\x9F\x98\x80"), 1},
        {"digits", QStringLiteral("1 2 3"), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countWords(c.text), c.words);
        // The same text as UTF-8 must give the same number, so this table fixes the absolute
        // counts for both functions.
        EXPECT_EQ(countWordsUtf8(c.text.toUtf8()), c.words);
    }
}

// The count over UTF-8 bytes is the count of the text QString::fromUtf8 makes of them, for
// broken bytes too: they read as replacement characters, which are no white space.
TEST(CountWordsTest, CountsUtf8AsItsDecodedText)
{
    // Some literals are split in two because a hex escape takes in all the hex digits that follow
    // it: without the split, the b after \x85 would become part of the escape. As for the counts,
    // the cut sequence in "a\xE2\x80 b" becomes replacement characters joined to the a, so the
    // text has two words.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"next line and no-break space", "a\xC2\x85" "b\xC2\xA0" "c"},
        {"every kind of space",
         "a\xE1\x9A\x80" "b\xE2\x80\x8A" "c\xE2\x80\xAF" "d\xE2\x81\x9F" "e\xE3\x80\x80" "f"},
        {"letters of other scripts", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {"a cut sequence before a space", "a\xE2\x80 b"},
        {"a lone continuation byte", "a \x80 b"},
        {"an overlong space", "a\xC0\xA0" "b"},
        {"an overlong no-break space", "a\xE0\x82\xA0" "b"},
        {"an encoded surrogate", "a \xED\xA0\x80 b"},
        {"a lead byte at the end", "word \xE2"},
        {"bytes that are never UTF-8", "a\xFF\xFE b"},
        {"beyond the last code point", "x \xF4\x90\x80\x80 y"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The expected number comes from the other counter, so this shows that the two agree and
        // not that the number is right.
        EXPECT_EQ(countWordsUtf8(bytes), countWords(QString::fromUtf8(bytes)));
    }
}

// Long runs of ASCII are counted many bytes at a time: words and spaces that straddle where
// one run of bytes ends and the next begins, every ASCII space and the control characters
// beside them, and text other than ASCII between the runs count as the decoded text does,
// wherever the text starts.
TEST(CountWordsTest, CountsLongAsciiTextAsItsDecodedText)
{
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"words of every length", "a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh iiiiiiiii "
                                  "jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj k"},
        {"every ASCII space", "one\ttwo\nthree\x0B" "four\x0C" "five\rsix seven\r\n\r\neight"},
        {"control characters that are no space", "a\x08" "b\x0E" "c\x1F" "d\x7F" "e\x01 f g"},
        {"runs of spaces", "                    x                                 y   "},
        {"text other than ASCII between", "plain words here \xE2\x80\x9Cquoted\xE2\x80\x9D then "
                                         "more plain words\xC2\xA0" "and a no-break space, "
                                         "caf\xC3\xA9 and \xF0\x9F\x98\x80 emoji  end"},
        {"broken bytes between", "long enough plain text \xE2\x80 cut \xFF then more plain text"},
    };
    for (const auto& [name, text] : cases) {
        // Each step puts one more letter in front, so the text starts at eighteen consecutive
        // offsets. That covers each possible position within a block of up to eighteen bytes, so
        // words and spaces meet the block edges in many ways.
        for (int shift = 0; shift <= 17; ++shift) {
            // The optional space decides whether the input opens with white space or with a word.
            // With a shift of 0 there are no letters, and the input opens with one or two spaces.
            for (const char* lead : {"", " "}) {
                const QByteArray bytes = QByteArray(lead) + QByteArray(shift, 'w') + ' ' + text;
                // The trace names both the shift and the lead, as the same text runs many times
                // and may fail at one offset only.
                SCOPED_TRACE(std::string(name) + ", shifted by " + std::to_string(shift)
                             + (*lead ? " after a space" : ""));
                EXPECT_EQ(countWordsUtf8(bytes), countWords(QString::fromUtf8(bytes)));
            }
        }
    }
}

TEST(OutlineTest, SiblingsFollowSortIndexThenTitleThenIdText)
{
    // The first id is the greater UUID by Qt's comparison (its variant field sorts later)
    // but the smaller text; outline order must use the text.
    const ContentId smallText = ContentId::fromString(u"00000000-0000-0000-c000-000000000000");
    const ContentId largeText = ContentId::fromString(u"ffffffff-0000-0000-8000-000000000000");
    // The test means something only while the two orders disagree. If Qt compared these ids as
    // their texts do, the last check would pass with either order.
    ASSERT_TRUE(largeText < smallText);

    struct Case
    {
        const char* name;
        std::function<void(Project&)> build;
        std::vector<QString> titles;
    };
    const std::vector<Case> cases = {
        {"sortIndex first, negative before zero",
         [](Project& p) {
             // The ids and titles ascend in the order a, b, c, but the sort indexes are 2, -1 and
             // 0, which gives b, c, a.
             addDocument(p, numberedId(1), QStringLiteral("a"), {}, 2);
             addDocument(p, numberedId(2), QStringLiteral("b"), {}, -1);
             addDocument(p, numberedId(3), QStringLiteral("c"), {}, 0);
         },
         {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}},
        {"equal sortIndex: capital B before lower-case a",
         [](Project& p) {
             // Titles are compared by code unit and not by the rules of a language: B is 66, Z is
             // 90 and a is 97, so both capitals come first.
             addDocument(p, numberedId(1), QStringLiteral("a"));
             addDocument(p, numberedId(2), QStringLiteral("B"));
             addDocument(p, numberedId(3), QStringLiteral("Zed"));
         },
         {QStringLiteral("B"), QStringLiteral("Zed"), QStringLiteral("a")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        c.build(project);
        EXPECT_EQ(titlesOf(project, childDocuments(project, {})), c.titles);
    }

    // Equal sortIndex and title: the id text decides.
    Project project;
    // The id with the greater text goes in first, so neither the order of adding nor Qt's own id
    // order gives the expected list.
    addDocument(project, largeText, QStringLiteral("same"));
    addDocument(project, smallText, QStringLiteral("same"));
    EXPECT_EQ(childDocuments(project, {}), (std::vector<ContentId>{smallText, largeText}));
}

TEST(OutlineTest, ChildrenSelectExactlyOneParentAndSkipOtherKinds)
{
    Project project;
    // No object gets the id called gone, so the orphan below has a parent that cannot be found.
    const ContentId part = numberedId(1), chapter = numberedId(2), gone = numberedId(99);
    addDocument(project, part, QStringLiteral("Part"));
    addDocument(project, chapter, QStringLiteral("Chapter"), part);
    addDocument(project, numberedId(3), QStringLiteral("Scene"), chapter);
    addDocument(project, numberedId(4), QStringLiteral("Orphan"), gone);
    auto entity = std::make_unique<Entity>(numberedId(5), ContentId(), QStringLiteral("E"));
    project.addObject(std::move(entity));
    // This parent exists but is an entity, so the walk from the top does not get to the document.
    addDocument(project, numberedId(6), QStringLiteral("Under entity"), numberedId(5));

    std::vector<ContentId> reachable;
    walk(project, {}, reachable);
    EXPECT_EQ(titlesOf(project, reachable),
              (std::vector<QString>{QStringLiteral("Part"), QStringLiteral("Chapter"),
                                    QStringLiteral("Scene")}));
    // A lookup compares parent ids only. It finds the children of a parent that is missing or is
    // no document, even though the walk above leaves them out.
    EXPECT_EQ(childDocuments(project, gone), std::vector<ContentId>{numberedId(4)});
    EXPECT_EQ(childDocuments(project, numberedId(5)), std::vector<ContentId>{numberedId(6)});
}

TEST(OutlineTest, OneReadingOfTheTreeAnswersAsEverySingleLookup)
{
    // The first id is the greater UUID by Qt's comparison but the smaller text.
    const ContentId smallText = ContentId::fromString(u"00000000-0000-0000-c000-000000000000");
    const ContentId largeText = ContentId::fromString(u"ffffffff-0000-0000-8000-000000000000");
    const ContentId part = numberedId(1), chapter = numberedId(2), gone = numberedId(99);
    const ContentId loopA = numberedId(30), loopB = numberedId(31), self = numberedId(32);
    const ContentId entity = numberedId(40);

    Project project;
    // Part is added first but has sort index 1, so Prologue with index 0 must come before it.
    addDocument(project, part, QStringLiteral("Part"), {}, 1);
    addDocument(project, numberedId(3), QStringLiteral("Prologue"), {}, 0);
    addDocument(project, chapter, QStringLiteral("Chapter"), part, 0);
    // Equal sort indexes under the chapter: by title, then by id text.
    addDocument(project, numberedId(10), QStringLiteral("b"), chapter, 4);
    addDocument(project, largeText, QStringLiteral("a"), chapter, 4);
    addDocument(project, numberedId(11), QStringLiteral("B"), chapter, 4);
    addDocument(project, smallText, QStringLiteral("a"), chapter, 4);
    addDocument(project, numberedId(12), QStringLiteral("first"), chapter, -2);
    addDocument(project, numberedId(20), QStringLiteral("Orphan"), gone);
    // At this point the parent of loop A is not in the project yet. It is added on the next line
    // and closes the loop.
    addDocument(project, loopA, QStringLiteral("Loop A"), loopB);
    addDocument(project, loopB, QStringLiteral("Loop B"), loopA);
    addDocument(project, self, QStringLiteral("Own parent"), self);
    project.addObject(std::make_unique<Entity>(entity, ContentId(), QStringLiteral("E")));
    addDocument(project, numberedId(41), QStringLiteral("Under entity"), entity);

    // The outline is made after the last document is added, and the project stays unchanged from
    // here on, so one reading can be compared with fresh lookups.
    const DocumentOutline outline(project);
    struct Case
    {
        const char* name;
        ContentId parent;
        std::vector<ContentId> children;
    };
    // The chapter's list shows all three sort rules. Index -2 puts 12 first. The other four share
    // index 4 and go by title: B (11), then the two called a, then b (10). The two with equal
    // titles go by id text, the smaller first.
    const std::vector<Case> cases = {
        {"top level, by sort index", {}, {numberedId(3), part}},
        {"one child", part, {chapter}},
        {"equal sort indexes: title by code units, then id text",
         chapter,
         {numberedId(12), numberedId(11), smallText, largeText, numberedId(10)}},
        {"a document without children", numberedId(12), {}},
        {"a missing parent still lists its orphan", gone, {numberedId(20)}},
        {"a parent loop", loopA, {loopB}},
        {"the other side of the loop", loopB, {loopA}},
        {"a document that is its own parent", self, {self}},
        {"a parent that is no document", entity, {numberedId(41)}},
        {"an unknown id", numberedId(77), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(childDocuments(project, c.parent), c.children);
        EXPECT_EQ(outline.children(c.parent), c.children);
        // Each child is found in that list by its own id.
        for (const ContentId& child : c.children) {
            // The result points to the id of the parent whose list holds the child. For a
            // top-level document that is a pointer to a null id, which is not the same as the null
            // pointer given for an id in no list.
            const ContentId* holding = outline.listHolding(child);
            ASSERT_NE(holding, nullptr);
            EXPECT_EQ(*holding, c.parent);
        }
    }
    // And for every object of the project, whatever its kind; an object that is no document
    // is in no list.
    for (const auto& [id, object] : project.objects()) {
        SCOPED_TRACE(id.toString().toStdString());
        // Most of these ids have no children, so this also checks that both ways give an empty
        // list for them.
        EXPECT_EQ(outline.children(id), childDocuments(project, id));
        EXPECT_EQ(outline.listHolding(id) != nullptr, object->kind() == ObjectKind::Document);
    }
    EXPECT_EQ(outline.listHolding(numberedId(77)), nullptr);
    // The orphan and the loop are out of reach from the top.
    std::vector<ContentId> reachable;
    walk(project, {}, reachable);
    // The eight are Part, Prologue, Chapter and the five documents below the chapter.
    EXPECT_EQ(reachable.size(), 8u);
}

// What no walk from the top meets, and why: a document that is its own parent, two that are
// each other's, what hangs below them, and what hangs below a parent that is missing or no
// document; a document of the tree is none of them.
TEST(OutlineTest, DocumentsNoWalkFromTheTopMeetsAreToldApartByWhy)
{
    Project project;
    // An empty project and a plain tree both have nothing to report, so what is found later comes
    // from the documents added below.
    EXPECT_TRUE(unplacedDocuments(project).isEmpty());
    addDocument(project, numberedId(1), QStringLiteral("Part"));
    addDocument(project, numberedId(2), QStringLiteral("Chapter"), numberedId(1));
    EXPECT_TRUE(unplacedDocuments(project).isEmpty());

    addDocument(project, numberedId(10), QStringLiteral("Own parent"), numberedId(10));
    addDocument(project, numberedId(11), QStringLiteral("Loop A"), numberedId(12));
    addDocument(project, numberedId(12), QStringLiteral("Loop B"), numberedId(11));
    // This document and the next are not part of the loop themselves. Following their parents
    // leads into it, from 14 to 13 to 12, and so they are listed with the loop.
    addDocument(project, numberedId(13), QStringLiteral("Below the loop"), numberedId(12));
    addDocument(project, numberedId(14), QStringLiteral("Further below"), numberedId(13));
    addDocument(project, numberedId(20), QStringLiteral("Orphan"), numberedId(99));
    addDocument(project, numberedId(21), QStringLiteral("Below the orphan"), numberedId(20));
    // The entity exists, but a parent that is no document counts as a missing one, so 31 is
    // expected beside the orphan and the document below it.
    project.addObject(std::make_unique<Entity>(numberedId(30), ContentId(), QStringLiteral("E")));
    addDocument(project, numberedId(31), QStringLiteral("Under an entity"), numberedId(30));

    const UnplacedDocuments unplaced = unplacedDocuments(project);
    // Both lists are compared in the order of the ids, which is also the order in which the
    // documents were added.
    EXPECT_EQ(unplaced.inLoops, (std::vector{numberedId(10), numberedId(11), numberedId(12),
                                             numberedId(13), numberedId(14)}));
    EXPECT_EQ(unplaced.belowMissingParents,
              (std::vector{numberedId(20), numberedId(21), numberedId(31)}));
}

TEST(OutlineTest, BoardDocument)
{
    Project project;
    const ContentId chapter = numberedId(1), scene = numberedId(2), loose = numberedId(3);
    addDocument(project, chapter, QStringLiteral("Chapter"));
    addDocument(project, scene, QStringLiteral("Scene"), chapter);
    addDocument(project, loose, QStringLiteral("Loose scene"));
    struct Case
    {
        const char* name;
        ContentId document;
        ContentId board;
    };
    // A document with children is its own board, and one without shows the board of its parent.
    // The loose scene has neither children nor a parent, so the result is null, as it is for an id
    // the project does not hold.
    const std::vector<Case> cases = {
        {"scene without children shows its parent", scene, chapter},
        {"chapter with children shows itself", chapter, chapter},
        {"top-level scene without children", loose, {}},
        {"null id", {}, {}},
        {"unknown id", numberedId(50), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boardDocument(project, c.document), c.board);
    }
}

TEST(OutlineTest, DocumentMoveIndexCountsWithoutTheDraggedDocument)
{
    Project project;
    const ContentId a = numberedId(1), b = numberedId(2);
    addDocument(project, a, QStringLiteral("A"));
    addDocument(project, b, QStringLiteral("B"));
    // The sort indexes 0 to 2 equal the row numbers, so a0, a1 and a2 stand in rows 0, 1 and 2
    // below A, and the same goes for B.
    for (int i = 0; i < 3; ++i)
        addDocument(project, numberedId(10 + i), QStringLiteral("a%1").arg(i), a, i);
    for (int i = 0; i < 3; ++i)
        addDocument(project, numberedId(20 + i), QStringLiteral("b%1").arg(i), b, i);
    // The dragged document is a1, in row 1 below A. It has a sibling on either side, so it can be
    // moved both up and down.
    const ContentId second = numberedId(11);

    struct Case
    {
        const char* name;
        ContentId document;
        ContentId parent;
        int index;
        int expected;
    };
    // Rows are given as they look before the move, and -1 means the end. Dropping a1 at row 3 of
    // its own parent gives 2, because taking it out of row 1 moves the later rows up by one. Rows
    // 0 and 1 are not behind it and stay as they are. Under B nothing is taken out, so row 1 stays
    // 1 and the end is 3.
    const std::vector<Case> cases = {
        {"end of its own parent", second, a, -1, 2},
        {"end of another parent", second, b, -1, 3},
        {"own parent, below its position", second, a, 3, 2},
        {"own parent, at its position", second, a, 1, 1},
        {"own parent, above its position", second, a, 0, 0},
        {"another parent keeps the row", second, b, 1, 1},
        {"unknown document is under no parent", numberedId(77), a, 2, 2},
        {"unknown document at the end of the top level", numberedId(77), {}, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(documentMoveIndex(project, c.document, c.parent, c.index), c.expected);
    }
}

TEST(OutlineTest, FindChildByTitle)
{
    Project project;
    const ContentId notes = numberedId(1);
    addDocument(project, notes, QStringLiteral("Daily Notes"));
    // Two children share this title. The one added second has the lower sort index, so it comes
    // first in the outline and is the one to be found.
    addDocument(project, numberedId(3), QStringLiteral("2024-03-09"), notes, 1);
    addDocument(project, numberedId(2), QStringLiteral("2024-03-09"), notes, 0);
    // This title differs from the first only in the case of one letter, so a search that ignores
    // case would have two candidates at the top level.
    addDocument(project, numberedId(4), QStringLiteral("Daily notes"));

    EXPECT_EQ(findChildByTitle(project, {}, u"Daily Notes"), notes);
    EXPECT_EQ(findChildByTitle(project, notes, u"2024-03-09"), numberedId(2));
    // The title exists only below the notes, so the search covers direct children and does not go
    // deeper.
    EXPECT_TRUE(findChildByTitle(project, {}, u"2024-03-09").isNull());
    // Case and trailing spaces both count in the comparison, and a title that is not found gives a
    // null id.
    EXPECT_TRUE(findChildByTitle(project, {}, u"daily notes").isNull());
    EXPECT_TRUE(findChildByTitle(project, {}, u"Daily Notes ").isNull());
}

} // namespace
} // namespace ks::core
