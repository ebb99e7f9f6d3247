/*
 * Exercises the three-way merge of project files. mergeFileTexts gets a path and the base, local
 * and remote texts, and returns the merged text with its conflicts; calling it again with one
 * choice per conflict settles them. The helpers build bodies and JSON files that differ only where
 * a case wants them to. Two tables run whole documents and lists through the merge, and single
 * tests cover the wording of conflicts, field labels, the writing log, footnote ids and deletion.
 * One setting about footnote ids lives outside the arguments, so the test that turns it on has to
 * turn it off again.
 */
#include "app/storage/objectmerge.h"

#include "app/timeline/htmltext.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// Qt's rich-text editor writes a whole HTML document, one paragraph a line, the last one on the
// line of </body>.
QString richBody(const QStringList& paragraphs)
{
    QString html = u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
                   u"\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
                   u"<html><head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" "
                   u"/><style type=\"text/css\">\np, li { white-space: pre-wrap; }\n</style></head>"
                   u"<body style=\" font-family:'Sans'; font-size:9pt;\">"_s;
    // Paragraphs go in unescaped, which lets a case pass markup such as <b>bold</b>. Plain text
    // holding a bare < or & would not come through as typed.
    for (const QString& paragraph : paragraphs)
        html += u"\n<p style=\" margin-top:0px; margin-bottom:0px;\">"_s + paragraph + u"</p>"_s;
    return html + u"</body></html>"_s;
}

// What append_to_document does to a rich-text body.
QString appended(const QString& body, const QString& paragraph)
{
    QString result = body;
    // The new paragraph lands directly behind the last one, on the same line and without the
    // editor's style attribute. A comparison by lines would therefore see the last paragraph
    // change as well, which is what the case that edits the last paragraph while the agent appends
    // depends on. The body must contain </body>.
    result.insert(result.lastIndexOf(u"</body>"_s), u"<p>"_s + paragraph + u"</p>\n"_s);
    return result;
}

// The texts count from 1 while withEdit() counts from 0, so withEdit(paragraphs(9), 2, ...)
// replaces "Paragraph 3 of the chapter."
QStringList paragraphs(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(u"Paragraph %1 of the chapter."_s.arg(i));
    return list;
}

// The id is fixed and every key is written even when its value is empty, so two documents differ
// only in the arguments that differ.
QString document(const QString& title, const QString& body, const QString& synopsis = {},
                 const QString& status = {})
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"id", "7c2b1e80-0000-4000-8000-000000000001"},
                                                       {"type", "document"},
                                                       {"kind", "prose"},
                                                       {"title", title},
                                                       {"body", body},
                                                       {"synopsis", synopsis},
                                                       {"status", status}})
                                 .toJson(QJsonDocument::Indented));
}

// Text that is not a JSON object gives an empty object and no error, so a caller that needs a real
// result has to check for emptiness.
QJsonObject parsed(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Works on its own copy of the list, so calls can be nested to edit several paragraphs. The index
// must lie inside the list.
QStringList withEdit(QStringList list, int index, const QString& text)
{
    list[index] = text;
    return list;
}

// One three-way merge and what has to survive it. In the cases the local side is the writer's and
// the remote side is the agent's or another tool's.
struct MergeCase
{
    // Turned into a test name further down, so it must stay unique once everything but letters and
    // digits has become an underscore.
    const char* name;
    QString base;
    QString local;
    QString remote;
    // What the merge must keep, per key of the merged object.
    std::vector<std::pair<QString, QStringList>> mustContain;
    // The number expected when the merge is given no choices.
    int conflicts;
};

std::vector<MergeCase> mergeCases()
{
    const QString rich = richBody(paragraphs(9));
    // Long enough to put thousands of unchanged paragraphs between an edit near the start and a
    // difference at the end. Treating everything between the two as changed would make an edit in
    // the middle a conflict.
    const QString longRich = richBody(paragraphs(6000));
    const QString markdown = paragraphs(6).join(u"\n\n"_s);
    // The same values as the base on a single line: the text differs everywhere and the content
    // nowhere.
    const QString compactRemote =
        QString::fromUtf8(QJsonDocument(parsed(document(u"Chapter One"_s, markdown)))
                              .toJson(QJsonDocument::Compact));
    // Only the status really changes here. Written compactly it shares hardly a line with the
    // base, so the merge has to compare fields, not lines, to find that one change.
    QJsonObject reformatted = parsed(document(u"Chapter One"_s, markdown));
    reformatted.insert("status", "Revised");
    // Where a conflict is expected, the texts listed are the local ones, because a merge without
    // choices keeps mine at the disputed place. The undisputed paragraphs and additions around it
    // are listed too, as they must survive the conflict.
    return {
        {"writer types in paragraph 3 while the agent appends",
         document(u"Chapter One"_s, rich),
         document(u"Chapter One"_s,
                  richBody(withEdit(paragraphs(9), 2, u"Paragraph 3, rewritten by the writer."_s))),
         document(u"Chapter One"_s, appended(rich, u"Paragraph 10, added by the agent."_s)),
         {{"body", {"Paragraph 3, rewritten by the writer.", "Paragraph 10, added by the agent.",
                    "Paragraph 9 of the chapter."}}},
         0},
        {"writer edits the last paragraph while the agent appends",
         document(u"Chapter One"_s, rich),
         document(u"Chapter One"_s,
                  richBody(withEdit(paragraphs(9), 8, u"The last paragraph, rewritten."_s))),
         document(u"Chapter One"_s, appended(rich, u"Paragraph 10, added by the agent."_s)),
         {{"body", {"The last paragraph, rewritten.", "Paragraph 10, added by the agent."}}},
         0},
        {"edits in different Markdown paragraphs",
         document(u"Chapter One"_s, markdown),
         document(u"Chapter One"_s, withEdit(paragraphs(6), 1, u"Second, mine."_s).join(u"\n\n"_s)),
         document(u"Chapter One"_s, withEdit(paragraphs(6), 4, u"Fifth, theirs."_s).join(u"\n\n"_s)),
         {{"body", {"Second, mine.", "Fifth, theirs."}}},
         0},
        {"agent changes the synopsis while the writer edits the body",
         document(u"Chapter One"_s, markdown, u"Old synopsis."_s),
         document(u"Chapter One"_s, withEdit(paragraphs(6), 0, u"First, mine."_s).join(u"\n\n"_s),
                  u"Old synopsis."_s),
         document(u"Chapter One"_s, markdown, u"The agent's synopsis."_s),
         {{"body", {"First, mine."}}, {"synopsis", {"The agent's synopsis."}}},
         0},
        {"outside tool rewrites the file compactly with one changed field",
         document(u"Chapter One"_s, markdown),
         document(u"Chapter One"_s, withEdit(paragraphs(6), 0, u"First, mine."_s).join(u"\n\n"_s)),
         QString::fromUtf8(QJsonDocument(reformatted).toJson(QJsonDocument::Compact)),
         {{"body", {"First, mine."}}, {"status", {"Revised"}}},
         0},
        {"layout alone changed on the other side", document(u"Chapter One"_s, markdown),
         document(u"Chapter Two"_s, markdown), compactRemote, {{"title", {"Chapter Two"}}}, 0},
        {"same field set alike on both sides", document(u"Chapter One"_s, markdown),
         document(u"Chapter One"_s, markdown, {}, u"Final"_s),
         document(u"Chapter One"_s, markdown, {}, u"Final"_s), {{"status", {"Final"}}}, 0},
        {"same paragraph on both sides", document(u"Chapter One"_s, rich),
         document(u"Chapter One"_s,
                  richBody(withEdit(paragraphs(9), 4, u"Paragraph 5, the writer's way."_s))),
         document(u"Chapter One"_s,
                  richBody(withEdit(paragraphs(9), 4, u"Paragraph 5, the agent's way."_s))),
         {{"body", {"Paragraph 5, the writer's way.", "Paragraph 4 of the chapter."}}},
         1},
        // update_document stores the Markdown it is sent over a rich-text body.
        {"writer types in paragraph 3 while the agent rewrites paragraph 7 in Markdown",
         document(u"Chapter One"_s, rich),
         document(u"Chapter One"_s,
                  richBody(withEdit(paragraphs(9), 2, u"Paragraph 3, rewritten by the writer."_s))),
         document(u"Chapter One"_s,
                  withEdit(paragraphs(9), 6, u"Paragraph 7, the agent's way."_s).join(u"\n\n"_s)),
         {{"body", {"Paragraph 3, rewritten by the writer.", "Paragraph 7, the agent's way.",
                    "Paragraph 9 of the chapter."}}},
         0},
        {"same paragraph on both sides, the agent's in Markdown", document(u"Chapter One"_s, rich),
         document(u"Chapter One"_s,
                  richBody(withEdit(paragraphs(9), 4, u"Paragraph 5, the writer's way."_s))),
         document(u"Chapter One"_s,
                  withEdit(paragraphs(9), 4, u"Paragraph 5, the agent's way."_s).join(u"\n\n"_s)),
         {{"body", {"Paragraph 5, the writer's way.", "Paragraph 4 of the chapter."}}},
         1},
        // The rich text is read as the writer typed it: two spaces stay two.
        {"the writer's double spaces survive a merge with the agent's Markdown",
         document(u"Chapter One"_s, rich),
         document(u"Chapter One"_s,
                  richBody(withEdit(paragraphs(9), 2, u"Paragraph 3.  Two spaces, typed."_s))),
         document(u"Chapter One"_s,
                  withEdit(paragraphs(9), 6, u"Paragraph 7, the agent's way."_s).join(u"\n\n"_s)),
         {{"body", {"Paragraph 3.  Two spaces, typed.", "Paragraph 7, the agent's way."}}},
         0},
        // The agent rewrites the last paragraph, then appends one after it: only the rewrite
        // is in conflict, and the new paragraph stays whichever side is kept.
        {"a paragraph the agent appended after the disputed one is kept with mine",
         document(u"Chapter One"_s, rich),
         document(u"Chapter One"_s,
                  richBody(withEdit(paragraphs(9), 8, u"The last paragraph, mine."_s))),
         document(u"Chapter One"_s,
                  withEdit(paragraphs(9), 8, u"The last paragraph, the agent's.\n\nCoda."_s)
                      .join(u"\n\n"_s)),
         {{"body", {"The last paragraph, mine.", "Coda.", "Paragraph 8 of the chapter."}}},
         1},
        // The agent's paragraph of the last merge is stored as the agent wrote it; the
        // writer's next save writes it the editor's way, at the other end of a long chapter
        // from where the writer types: what the agent changes in between is no conflict.
        {"writer types near the start of a long chapter, the agent edits its middle",
         document(u"Chapter One"_s, appended(longRich, u"The agent's first paragraph."_s)),
         document(u"Chapter One"_s,
                  richBody(withEdit(paragraphs(6000), 2, u"Paragraph 3, the writer's."_s)
                           << u"The agent's first paragraph."_s)),
         document(u"Chapter One"_s,
                  appended(longRich, u"The agent's first paragraph."_s)
                      .replace(u">Paragraph 3000 of the chapter.<"_s,
                               u">Paragraph 3000, the agent's.<"_s)),
         {{"body", {"Paragraph 3, the writer's.", "Paragraph 3000, the agent's.",
                    "The agent's first paragraph.", "Paragraph 5999 of the chapter."}}},
         0},
        // The chapter is stored as the agent's Markdown; the editor read it and the writer
        // made words bold and italic: merged with the agent's appended paragraph, the
        // emphasis is kept as Markdown, not dropped with the rest of the markup.
        {"the writer's emphasis survives the agent's Markdown append",
         document(u"Chapter One"_s, markdown),
         document(u"Chapter One"_s,
                  richBody(withEdit(withEdit(paragraphs(6), 1, u"Second, <b>bold</b>."_s), 3,
                                    u"Fourth, <i>leaning</i>."_s))),
         document(u"Chapter One"_s, markdown + u"\n\nSeventh, the agent's."_s),
         {{"body", {"Second, **bold**.", "Fourth, *leaning*.", "Seventh, the agent's.",
                    "Paragraph 6 of the chapter."}}},
         0},
        {"a short field changed differently", document(u"Chapter One"_s, markdown),
         document(u"Chapter One"_s, markdown, {}, u"Draft"_s),
         document(u"Chapter One"_s, markdown, {}, u"Revised"_s), {{"status", {"Draft"}}}, 1},
    };
}

// Has no members; it exists to give the suite a name and MergeCase as its parameter type.
class ObjectMergeTest : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(ObjectMergeTest, KeepsWhatDoesNotOverlap)
{
    const MergeCase& c = GetParam();
    // No choices are passed, so conflicts are reported and left at their default.
    const FileMerge merge = mergeFileTexts(u"objects/7c2b1e80-0000-4000-8000-000000000001.json"_s,
                                           c.base, c.local, c.remote);
    EXPECT_EQ(int(merge.conflicts.size()), c.conflicts);
    const QJsonObject merged = parsed(merge.text);
    // Stops here on text that does not parse, since the checks below would then only report every
    // key as missing.
    ASSERT_FALSE(merged.isEmpty()) << merge.text.toStdString();
    // Written as this program writes it.
    EXPECT_EQ(merge.text, QString::fromUtf8(QJsonDocument(merged).toJson(QJsonDocument::Indented)));
    // Searches within the value, so it does not matter whether the merged body came out as HTML or
    // as Markdown. The keys must hold strings, because toString() gives an empty text for other
    // types.
    for (const auto& [key, texts] : c.mustContain)
        for (const QString& text : texts)
            EXPECT_TRUE(merged.value(key).toString().contains(text))
                << key.toStdString() << " lacks " << text.toStdString() << " in "
                << merged.value(key).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectMergeTest, ::testing::ValuesIn(mergeCases()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "edits in different Markdown paragraphs" becomes
                             // "edits_in_different_Markdown_paragraphs".
                             std::string name = info.param.name;
                             // The cast to unsigned char in the loop is needed because isalnum is
                             // undefined for negative values, which a plain char can have.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// One conflict for one paragraph edited on both sides, named by the chapter's title, its
// texts readable, and each choice settling it without losing the rest of the merge.
TEST(ObjectMergeConflictTest, SameParagraphIsOneConflictInTheWritersWords)
{
    const QString base = richBody(paragraphs(9));
    const QString mine = richBody(withEdit(paragraphs(9), 4, u"Paragraph 5, the writer's way."_s));
    // Besides the disputed paragraph this side appends "Coda.", which clashes with nothing and so
    // must be there whichever choice is made.
    const QString theirs = appended(
        richBody(withEdit(paragraphs(9), 4, u"Paragraph 5, the agent's way."_s)), u"Coda."_s);
    const QString path = u"objects/7c2b1e80-0000-4000-8000-000000000001.json"_s;
    // Merges the same three texts from the start on each call. The choices match the conflicts by
    // position, and an empty list leaves them unsettled.
    const auto merge = [&](std::vector<ConflictChoice> choices) {
        return mergeFileTexts(path, document(u"Chapter One"_s, base),
                              document(u"Chapter One"_s, mine),
                              document(u"Chapter One"_s, theirs), choices);
    };
    const FileMerge merged = merge({});
    // Must stop the test when there is no conflict, because front() on an empty vector is
    // undefined.
    ASSERT_EQ(merged.conflicts.size(), 1u);
    const MergeConflict& conflict = merged.conflicts.front();
    EXPECT_EQ(conflict.heading(), u"Chapter One — body"_s);
    // This is the object's "type" value, not its "kind", which document() sets to "prose".
    EXPECT_EQ(conflict.kind, u"document"_s);
    EXPECT_EQ(conflict.field, u"body"_s);
    // The three texts are limited to the disputed paragraph and come without the HTML around it,
    // although the bodies are whole HTML documents.
    EXPECT_EQ(conflict.baseText, u"Paragraph 5 of the chapter."_s);
    EXPECT_EQ(conflict.mineText, u"Paragraph 5, the writer's way."_s);
    EXPECT_EQ(conflict.theirsText, u"Paragraph 5, the agent's way."_s);
    EXPECT_TRUE(conflict.canKeepBoth);

    // A choice with the texts the settled body must and must not contain.
    struct Choice
    {
        ConflictChoice choice;
        QStringList present;
        QStringList absent;
    };
    // Mine and Theirs each drop the other side's sentence. Both drops nothing and adds a marker
    // for each side, so its list of absent texts is empty.
    for (const Choice& c : std::vector<Choice>{
             {ConflictChoice::Mine, {"the writer's way", "Coda."}, {"the agent's way"}},
             {ConflictChoice::Theirs, {"the agent's way", "Coda."}, {"the writer's way"}},
             {ConflictChoice::Both,
              {"the writer's way", "the agent's way", "Coda.", "[mine]", "[theirs]"},
              {}}}) {
        SCOPED_TRACE(int(c.choice));
        const QString body = parsed(merge({c.choice}).text).value("body").toString();
        for (const QString& text : c.present)
            EXPECT_TRUE(body.contains(text)) << text.toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(body.contains(text)) << text.toStdString();
    }
    // Both texts stay recoverable: "both" drops neither, in order, marked.
    const QString both =
        htmlToReadableText(parsed(merge({ConflictChoice::Both}).text).value("body").toString());
    // Order is compared on the readable text, where markup cannot get in between. The loop above
    // has already shown that the markers and texts are in the stored body; indexOf() would give -1
    // for a missing one.
    EXPECT_LT(both.indexOf(u"[mine]"_s), both.indexOf(u"the writer's way"_s));
    EXPECT_LT(both.indexOf(u"the writer's way"_s), both.indexOf(u"[theirs]"_s));
    EXPECT_LT(both.indexOf(u"[theirs]"_s), both.indexOf(u"the agent's way"_s));
}

// A Markdown body (as an agent writes one) kept both ways: each marker is a paragraph of its
// own, not the first words of the text it marks.
TEST(ObjectMergeConflictTest, BothWaysInMarkdownPutsEachMarkerInAParagraphOfItsOwn)
{
    // Only the middle paragraph differs between the three bodies, so the first and third show
    // whether the surroundings are left in place.
    const QString base = u"First paragraph.\n\nSecond paragraph.\n\nThird paragraph."_s;
    const QString mine = u"First paragraph.\n\nSecond, the writer's way.\n\nThird paragraph."_s;
    const QString theirs = u"First paragraph.\n\nSecond, the agent's way.\n\nThird paragraph."_s;
    const QString path = u"objects/7c2b1e80-0000-4000-8000-000000000001.json"_s;
    const FileMerge merged = mergeFileTexts(path, document(u"Chapter"_s, base),
                                            document(u"Chapter"_s, mine),
                                            document(u"Chapter"_s, theirs), {ConflictChoice::Both});
    // The conflict is still reported although a choice for it was passed: choices decide the text,
    // not the list.
    ASSERT_EQ(merged.conflicts.size(), 1u);
    const QString body = parsed(merged.text).value("body").toString();
    // Paragraphs in Markdown are separated by a blank line. Splitting there would show a marker
    // joined to its text by a single line break as one paragraph instead of two.
    const QStringList paragraphs = body.split(u"\n\n"_s, Qt::SkipEmptyParts);
    QStringList trimmed;
    for (const QString& paragraph : paragraphs)
        trimmed.append(paragraph.trimmed());
    // Three paragraphs become six: the disputed one is replaced by two markers and two texts, with
    // mine ahead of theirs.
    EXPECT_EQ(trimmed, (QStringList{u"First paragraph."_s, u"[mine]"_s,
                                    u"Second, the writer's way."_s, u"[theirs]"_s,
                                    u"Second, the agent's way."_s, u"Third paragraph."_s}))
        << body.toStdString();
}

// A codex field is named by its label in the entity's category, inherited ones included, and
// edits to different fields of one entity merge.
TEST(ObjectMergeConflictTest, CodexFieldsAreNamedByTheirLabels)
{
    const QString parent = u"0a000000-0000-4000-8000-00000000000a"_s;
    const QString child = u"0b000000-0000-4000-8000-00000000000b"_s;
    // Writes a category with exactly one field of its own. An empty parent id marks the top of the
    // chain.
    const auto category = [](const QString& id, const QString& parentId, const QString& key,
                             const QString& label) {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{"id", id},
                                      {"name", "Category"},
                                      {"parentId", parentId},
                                      {"fields", QJsonArray{QJsonObject{{"key", key},
                                                                        {"label", label},
                                                                        {"type", "text"}}}}})
                .toJson());
    };
    // The labels are gathered from the texts of the category files. The child defines only "role"
    // and has "description" through its parent, so finding both labels takes a walk up the parent
    // ids.
    const CodexFieldLabels labels = codexFieldLabels(
        {{u"taxonomy/a.json"_s, category(parent, {}, u"description"_s, u"Description"_s)},
         {u"taxonomy/b.json"_s, category(child, parent, u"role"_s, u"Role"_s)}});
    // The entity belongs to the child category, and its field values sit one level down in
    // "values".
    const auto entity = [&](const QString& description, const QString& role) {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{"id", "0c000000-0000-4000-8000-00000000000c"},
                                      {"type", "entity"},
                                      {"name", "Aria Sunwell"},
                                      {"categoryId", child},
                                      {"values", QJsonObject{{"description", description},
                                                             {"role", role}}}})
                .toJson());
    };
    const QString path = u"objects/0c000000-0000-4000-8000-00000000000c.json"_s;

    // Mine changes the role and theirs the description. Both keys lie in the same "values" object,
    // so this merges only if that object is compared key by key.
    const FileMerge different = mergeFileTexts(path, entity(u"A ranger."_s, u"Scout"_s),
                                               entity(u"A ranger."_s, u"Captain"_s),
                                               entity(u"A ranger of the north."_s, u"Scout"_s),
                                               {}, labels);
    EXPECT_TRUE(different.conflicts.empty());
    const QJsonObject values = parsed(different.text).value("values").toObject();
    EXPECT_EQ(values.value("role").toString(), u"Captain"_s);
    EXPECT_EQ(values.value("description").toString(), u"A ranger of the north."_s);

    // Now both sides change the description, each in its own way, while the role stays untouched.
    const FileMerge same = mergeFileTexts(path, entity(u"A ranger."_s, u"Scout"_s),
                                          entity(u"A healer."_s, u"Scout"_s),
                                          entity(u"A thief."_s, u"Scout"_s), {}, labels);
    ASSERT_EQ(same.conflicts.size(), 1u);
    // The key "description" is shown by its label, which only the parent category defines. The
    // first half of the heading is the entity's "name", as an entity has no title.
    EXPECT_EQ(same.conflicts.front().heading(), u"Aria Sunwell — Description"_s);
    EXPECT_EQ(same.conflicts.front().kind, u"entity"_s);
    EXPECT_EQ(same.conflicts.front().mineText, u"A healer."_s);
    EXPECT_EQ(same.conflicts.front().theirsText, u"A thief."_s);
}

// Two openers each count the words written today into the project's writing log: the day's
// entry is the base's count plus what each side added, and neither save is refused for it.
TEST(ObjectMergeConflictTest, WordsTwoOpenersWroteOnADayAddUp)
{
    const auto settings = [](const QJsonArray& log) {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{"name", "Novel"}, {"writingLog", log}})
                .toJson(QJsonDocument::Indented));
    };
    const auto day = [](const char* date, int words) {
        return QJsonObject{{"date", date}, {"words", words}};
    };
    // On the 16th the base has 100, mine 130 and theirs 115, which makes 100 + 30 + 15 = 145. The
    // 17th is not in the base and counts from 0, so 30 + 12 = 42. The 15th is 80 everywhere and
    // stays 80, since nothing was added. The 14th is only in theirs and is taken over with its 5.
    const QString base = settings({day("2026-12-15", 80), day("2026-12-16", 100)});
    const QString mine = settings({day("2026-12-15", 80), day("2026-12-16", 130),
                                   day("2026-12-17", 30)});
    const QString theirs = settings({day("2026-12-14", 5), day("2026-12-15", 80),
                                     day("2026-12-16", 115), day("2026-12-17", 12)});
    // Runs the merge with the sides exchanged as well; a sum must not depend on who saves first.
    for (const auto& [local, remote] : {std::pair{mine, theirs}, std::pair{theirs, mine}}) {
        const FileMerge merge = mergeFileTexts(u"project.json"_s, base, local, remote);
        EXPECT_TRUE(merge.conflicts.empty()) << merge.text.toStdString();
        // The days come out in date order: the 14th is first even when the local log begins with
        // the 15th.
        EXPECT_EQ(parsed(merge.text).value("writingLog").toArray(),
                  (QJsonArray{day("2026-12-14", 5), day("2026-12-15", 80),
                              day("2026-12-16", 145), day("2026-12-17", 42)}))
            << merge.text.toStdString();
    }
    // One side alone counted on: its log is taken as it is.
    const FileMerge oneSide = mergeFileTexts(u"project.json"_s, base, base, theirs);
    // The base is passed as the local text, so that side has added nothing and the 17th stays at
    // 12.
    EXPECT_TRUE(oneSide.conflicts.empty());
    EXPECT_EQ(parsed(oneSide.text).value("writingLog"), parsed(theirs).value("writingLog"));
}

// An object whose list both sides changed: the base, mine and theirs hold the list under
// `key` of an object that has nothing else.
QString withList(const char* key, const QJsonArray& list)
{
    // The list is the only part that differs between the three texts, so a reported conflict can
    // only come from it.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"id", "7c2b1e80-0000-4000-8000-000000000001"},
                                                       {"type", "document"},
                                                       {"title", "Chapter One"},
                                                       {key, list}})
                                 .toJson(QJsonDocument::Indented));
}

// Two notes with the same id stand for the same note if the base has it too. If both sides added
// the id anew, they are two notes.
QJsonObject footnote(const char* id, const char* text)
{
    return {{"id", id}, {"text", text}};
}
// The note and y are fixed, so pins differ only in label and x. A pin has no id that the merge
// could go by.
QJsonObject pin(const char* label, double x)
{
    return {{"label", label}, {"note", ""}, {"x", x}, {"y", 0.5}};
}
// Row and column together say which cell it is; two entries with the same pair cannot both stay in
// the list.
QJsonObject cell(int row, int column, const char* text)
{
    return {{"row", row}, {"column", column}, {"text", text}};
}
QJsonObject word(const char* text, const char* gloss)
{
    return {{"word", text}, {"gloss", gloss}};
}

// A list changed on both sides, with the results expected for the different ways of settling its
// conflicts.
struct ListCase
{
    const char* name;
    const char* key;
    QJsonArray base;
    QJsonArray mine;
    QJsonArray theirs;
    // Zero for most cases: additions, removals and changes to different entries are expected to
    // merge without a question.
    int conflicts;
    // The merged list, every conflict settled Both (the way edits that were answered are
    // taken in) and, when they differ, Mine.
    QJsonArray both;
    // Left empty where it would say nothing new; the comparison is then skipped.
    QJsonArray mineFirst;
    // Whether keeping both is offered: not where both would stand for one thing.
    bool bothOffered = true;
};

// Additions from both sides are kept with mine ahead of theirs. A new footnote numbered fn2 on
// each side asks nothing: theirs keeps fn2 and mine moves to fn3, the next free id, yet stays
// first in the list. Removing a note while the other side changes it is a conflict, and keeping
// both then leaves the changed note in place.
std::vector<ListCase> listCases()
{
    // Where two entries stand for one thing, such as a pin moved to 0.2 by mine and to 0.3 by
    // theirs, keeping both is not offered. Asking for it regardless gives mine, so the expected
    // list has just the pin at 0.2.
    return {
        {"footnotes added on both sides", "footnotes", {footnote("fn1", "Old.")},
         {footnote("fn1", "Old."), footnote("fn2", "Mine.")},
         {footnote("fn1", "Old."), footnote("fn3", "Theirs.")}, 0,
         {footnote("fn1", "Old."), footnote("fn2", "Mine."), footnote("fn3", "Theirs.")}, {}},
        {"footnotes added to an empty list on both sides", "footnotes", {},
         {footnote("a1", "Mine.")}, {footnote("b1", "Theirs.")}, 0,
         {footnote("a1", "Mine."), footnote("b1", "Theirs.")}, {}},
        {"a footnote removed on one side, another added on the other", "footnotes",
         {footnote("fn1", "One."), footnote("fn2", "Two.")}, {footnote("fn2", "Two.")},
         {footnote("fn1", "One."), footnote("fn2", "Two."), footnote("fn3", "Three.")}, 0,
         {footnote("fn2", "Two."), footnote("fn3", "Three.")}, {}},
        {"one footnote's text on one side, another's on the other", "footnotes",
         {footnote("fn1", "One."), footnote("fn2", "Two.")},
         {footnote("fn1", "One, mine."), footnote("fn2", "Two.")},
         {footnote("fn1", "One."), footnote("fn2", "Two, theirs.")}, 0,
         {footnote("fn1", "One, mine."), footnote("fn2", "Two, theirs.")}, {}},
        {"one id given to a new footnote on each side", "footnotes", {footnote("fn1", "One.")},
         {footnote("fn1", "One."), footnote("fn2", "Mine.")},
         {footnote("fn1", "One."), footnote("fn2", "Theirs.")}, 0,
         {footnote("fn1", "One."), footnote("fn3", "Mine."), footnote("fn2", "Theirs.")}, {}},
        {"a footnote changed on one side and removed on the other", "footnotes",
         {footnote("fn1", "One."), footnote("fn2", "Two.")},
         {footnote("fn1", "One."), footnote("fn2", "Two, mine.")}, {footnote("fn1", "One.")}, 1,
         {footnote("fn1", "One."), footnote("fn2", "Two, mine.")}, {}},
        {"pins added on both sides", "pins", {pin("Harbour", 0.1)},
         {pin("Harbour", 0.1), pin("Mill", 0.2)}, {pin("Harbour", 0.1), pin("Tower", 0.3)}, 0,
         {pin("Harbour", 0.1), pin("Mill", 0.2), pin("Tower", 0.3)}, {}},
        {"a pin moved on one side, another added on the other", "pins",
         {pin("Harbour", 0.1), pin("Mill", 0.2)}, {pin("Harbour", 0.15), pin("Mill", 0.2)},
         {pin("Harbour", 0.1), pin("Mill", 0.2), pin("Tower", 0.3)}, 0,
         {pin("Harbour", 0.15), pin("Mill", 0.2), pin("Tower", 0.3)}, {}},
        {"one pin moved each its own way", "pins", {pin("Harbour", 0.1)}, {pin("Harbour", 0.2)},
         {pin("Harbour", 0.3)}, 1, {pin("Harbour", 0.2)}, {pin("Harbour", 0.2)}, false},
        {"lexicon words added on both sides", "lexicon", {word("mellon", "friend")},
         {word("mellon", "friend"), word("galad", "light")},
         {word("mellon", "friend"), word("lasse", "leaf")}, 0,
         {word("mellon", "friend"), word("galad", "light"), word("lasse", "leaf")}, {}},
        {"the same word added alike on both sides", "lexicon", {},
         {word("galad", "light")}, {word("galad", "light")}, 0, {word("galad", "light")}, {}},
        {"cells set on both sides", "cells", {cell(0, 0, "Name")},
         {cell(0, 0, "Name"), cell(1, 0, "Mara")}, {cell(0, 0, "Name"), cell(0, 1, "Age")}, 0,
         {cell(0, 0, "Name"), cell(1, 0, "Mara"), cell(0, 1, "Age")}, {}},
        {"one cell set each its own way", "cells", {cell(0, 0, "Name")},
         {cell(0, 0, "Name"), cell(1, 1, "12")}, {cell(0, 0, "Name"), cell(1, 1, "14")}, 1,
         {cell(0, 0, "Name"), cell(1, 1, "12")}, {cell(0, 0, "Name"), cell(1, 1, "12")}, false},
        {"one cell changed each its own way", "cells", {cell(0, 0, "=1+1")},
         {cell(0, 0, "=1+2")}, {cell(0, 0, "=2+2")}, 1, {cell(0, 0, "=1+2")},
         {cell(0, 0, "=1+2")}, false},
    };
}

// A separate class because a suite has one parameter type, and this table is made of ListCase.
class ObjectMergeListTest : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(ObjectMergeListTest, KeepsWhatEachSideAddedToAList)
{
    const ListCase& c = GetParam();
    const QString path = u"objects/7c2b1e80-0000-4000-8000-000000000001.json"_s;
    const QString base = withList(c.key, c.base);
    const QString mine = withList(c.key, c.mine);
    const QString theirs = withList(c.key, c.theirs);
    // This first merge tells how many conflicts there are, and thus how many choices the later
    // calls need. Its text also serves as the result with mine kept.
    const FileMerge merge = mergeFileTexts(path, base, mine, theirs);
    // Stops the test on a wrong number, as the choices built below would otherwise settle
    // something else than the case describes.
    ASSERT_EQ(int(merge.conflicts.size()), c.conflicts) << merge.text.toStdString();
    for (const MergeConflict& conflict : merge.conflicts) {
        EXPECT_EQ(conflict.canKeepBoth, c.bothOffered);
        // Only the beginning is compared, which leaves room for the field to say which entry of
        // the list is meant.
        EXPECT_TRUE(conflict.field.startsWith(QLatin1String(c.key))) << conflict.field.toStdString();
        EXPECT_EQ(conflict.title, u"Chapter One"_s);
    }
    // One Both for each reported conflict. With no conflicts the vector is empty, and the call
    // repeats the first merge.
    const FileMerge both = mergeFileTexts(
        path, base, mine, theirs,
        std::vector<ConflictChoice>(merge.conflicts.size(), ConflictChoice::Both));
    if (!c.both.isEmpty()) {
        EXPECT_EQ(parsed(both.text).value(QLatin1String(c.key)).toArray(), c.both)
            << both.text.toStdString();
    }
    // Settled the other way round, the two sides are merged alike.
    const FileMerge swapped = mergeFileTexts(
        path, base, theirs, mine,
        std::vector<ConflictChoice>(merge.conflicts.size(), ConflictChoice::Theirs));
    // In the swapped merge my texts are passed as theirs, so choosing Theirs there keeps the same
    // entries as the default does here. That is why a single expected list can serve both.
    if (!c.mineFirst.isEmpty()) {
        EXPECT_EQ(parsed(merge.text).value(QLatin1String(c.key)).toArray(), c.mineFirst)
            << merge.text.toStdString();
        EXPECT_EQ(parsed(swapped.text).value(QLatin1String(c.key)).toArray(), c.mineFirst)
            << swapped.text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectMergeListTest, ::testing::ValuesIn(listCases()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Both sides numbered a new footnote alike. Both notes stay: the open program's takes the next
// id that no note has and no text refers to, and its own references go with it, while the
// other side's references keep pointing at the other side's note, wherever the merged text
// puts them. Nothing is asked, unless the program told its notes' ids to someone: then the
// clash is a conflict, which keeping both settles the same way.
struct RenumberCase
{
    // Shown as a trace when a check fails, since these cases run in one loop and not as tests of
    // their own.
    const char* name;
    // Whether the program has told its notes' ids to someone; decides between renumbering silently
    // and reporting a conflict.
    bool idsTold;
    const char* mineBody;
    QJsonArray mineNotes;
    const char* theirsBody;
    QJsonArray theirsNotes;
    QJsonArray notes; // merged
    const char* body; // merged
};

TEST(ObjectMergeConflictTest, NotesNumberedAlikeOnBothSidesAreBothKeptEachWithItsReferences)
{
    const QString path = u"objects/7c2b1e80-0000-4000-8000-000000000001.json"_s;
    // document() writes no footnotes, so the list is added to the parsed object before it is
    // written out again.
    const auto chapter = [](const char* body, const QJsonArray& notes) {
        QJsonObject object = parsed(document(u"Chapter One"_s, QString::fromUtf8(body)));
        object.insert("footnotes", notes);
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    };
    // Both lists use fn1 with different texts, which is the clash that nearly all the cases share.
    const QJsonArray mineOne{footnote("fn1", "Mine.")};
    const QJsonArray theirsOne{footnote("fn1", "Theirs.")};
    // In the third case theirs already refers to fn2 although no note has that id. Giving it to my
    // note would make their reference point to it, so mine takes fn3. With two notes on each side,
    // fn1 and fn2 stay with theirs, and mine become fn3 and fn4 in their old order, each with its
    // own reference.
    const RenumberCase cases[] = {
        {"only mine refers", false, "It began.[^fn1]", mineOne, "It began.", theirsOne,
         {footnote("fn2", "Mine."), footnote("fn1", "Theirs.")}, "It began.[^fn2]"},
        {"both refer, in different paragraphs", false, "It began.[^fn1]", mineOne,
         "It began.\n\nAs noted.[^fn1]", theirsOne,
         {footnote("fn2", "Mine."), footnote("fn1", "Theirs.")},
         "It began.[^fn2]\n\nAs noted.[^fn1]"},
        {"their text already refers to the next id", false, "It began.[^fn1]", mineOne,
         "It began.\n\nAs noted.[^fn1] And again.[^fn2]", theirsOne,
         {footnote("fn3", "Mine."), footnote("fn1", "Theirs.")},
         "It began.[^fn3]\n\nAs noted.[^fn1] And again.[^fn2]"},
        {"several on each side", false, "It began.[^fn1] Then.[^fn2]",
         {footnote("fn1", "Mine."), footnote("fn2", "Mine too.")},
         "It began.\n\nAs noted.[^fn1][^fn2]",
         {footnote("fn1", "Theirs one."), footnote("fn2", "Theirs two.")},
         {footnote("fn3", "Mine."), footnote("fn4", "Mine too."), footnote("fn1", "Theirs one."),
          footnote("fn2", "Theirs two.")},
         "It began.[^fn3] Then.[^fn4]\n\nAs noted.[^fn1][^fn2]"},
        {"ids told, kept both by choice", true, "It began.[^fn1]", mineOne,
         "It began.\n\nAs noted.[^fn1]", theirsOne,
         {footnote("fn2", "Mine."), footnote("fn1", "Theirs.")},
         "It began.[^fn2]\n\nAs noted.[^fn1]"},
    };
    for (const RenumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The base has neither notes nor references, so each side's fn1 is a new note and not a
        // change to a shared one.
        const QString base = chapter("It began.", {});
        const QString mine = chapter(c.mineBody, c.mineNotes);
        const QString theirs = chapter(c.theirsBody, c.theirsNotes);
        // This setting is not an argument of the merge and outlasts the call, so it has to be in
        // place before both merges below.
        setOwnFootnoteIdsTold(c.idsTold);
        const FileMerge asked = mergeFileTexts(path, base, mine, theirs);
        // Settles whatever the first merge asked, and so runs without choices when it asked
        // nothing.
        const FileMerge merge = mergeFileTexts(
            path, base, mine, theirs,
            std::vector<ConflictChoice>(asked.conflicts.size(), ConflictChoice::Both));
        // Put back before the results are checked. Left on, it would make a clash of new footnote
        // ids a conflict in other tests run by the same process, such as the list case that
        // expects none.
        setOwnFootnoteIdsTold(false);
        EXPECT_EQ(asked.conflicts.size(), c.idsTold ? 1u : 0u);
        // Without conflicts both calls had the same input, so the new ids must come out the same;
        // they may not depend on an earlier merge.
        if (!c.idsTold)
            EXPECT_EQ(asked.text, merge.text);
        const QJsonObject merged = parsed(merge.text);
        // My note stays ahead of theirs although its new number is higher, so the list is not
        // sorted by id.
        EXPECT_EQ(merged.value("footnotes").toArray(), c.notes);
        // Follows each reference to its note: mine carry the new id, theirs keep the old one, even
        // where both now stand in the same body.
        EXPECT_EQ(merged.value("body").toString(), QString::fromUtf8(c.body));
    }
}

TEST(ObjectMergeConflictTest, DeletionIsOneConflictOverTheWholeObject)
{
    const QString path = u"objects/7c2b1e80-0000-4000-8000-000000000001.json"_s;
    // With true as the last argument the deletion is on my side, so the surviving text belongs to
    // theirs.
    const MergeConflict conflict =
        deletionConflict(path, document(u"Chapter One"_s, u"Old."_s),
                         document(u"Chapter One"_s, u"Kept and changed."_s), true);
    EXPECT_EQ(conflict.heading(), u"Chapter One — whole object"_s);
    // The deleted side has nothing to show, which is expressed as an empty text.
    EXPECT_EQ(conflict.mineText, QString());
    // Shows the readable body of the object and not the JSON of its file.
    EXPECT_EQ(conflict.theirsText, u"Kept and changed."_s);
    EXPECT_EQ(conflict.baseText, u"Old."_s);
    // An object is either deleted or kept, so there is no way to have both.
    EXPECT_FALSE(conflict.canKeepBoth);
}

} // namespace
} // namespace ks::app
