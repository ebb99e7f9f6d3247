/*
 * Checks the helpers that turn loose model output into data and entities into prompt text.
 * extractJsonFromReply picks JSON of the wanted shape out of prose, jsonScalarText turns a single
 * value into text, and entityFactLine writes an entity as a fact block. Each is tested directly,
 * without a model in between.
 */
#include "app/text/replyjson.h"

#include "aitestsupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::nid;

TEST(ReplyJsonTest, FindsTheJsonOfTheExpectedShape)
{
    struct Case
    {
        const char* name;
        QString reply;
        JsonShape shape;
        QString expected; // compact JSON, or empty for a null document
    };
    // An empty object is passed over while a fuller one may follow, yet it is returned when
    // nothing better turns up. Brackets within strings must not count towards nesting, and the 257
    // nested arrays show that depth has a ceiling, beyond which the result is null.
    const std::vector<Case> cases = {
        {"clean empty array is taken whole", u" [] "_s, JsonShape::Array, u"[]"_s},
        {"fenced object inside prose",
         u"Sure!\n```json\n{\"a\": 1}\n```\nHope that helps."_s, JsonShape::Object,
         uR"({"a":1})"_s},
        {"empty example before the real object", uR"(e.g. {} then {"b":2})"_s,
         JsonShape::Object, uR"({"b":2})"_s},
        {"only an empty object", u"Nothing: {}"_s, JsonShape::Object, u"{}"_s},
        {"array inside an object", uR"({"items":[1,2]})"_s, JsonShape::Array, u"[1,2]"_s},
        {"braces inside strings", uR"(x {"s":"a } b \" c"} y)"_s, JsonShape::Object,
         uR"({"s":"a } b \" c"})"_s},
        {"wrong shape only", u"[1]"_s, JsonShape::Object, {}},
        {"either shape", u"text [3] text"_s, JsonShape::ObjectOrArray, u"[3]"_s},
        {"not json at all", u"no json here"_s, JsonShape::ObjectOrArray, {}},
        {"too deep", QString(257, u'[') + QString(257, u']'), JsonShape::Array, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonDocument document = extractJsonFromReply(c.reply, c.shape);
        // An empty object prints as "{}", so an empty expectation can stand for the null document
        // alone.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(document.isNull());
        } else {
            EXPECT_EQ(QString::fromUtf8(document.toJson(QJsonDocument::Compact)), c.expected);
        }
    }
}

TEST(ReplyJsonTest, ScalarsAsText)
{
    // Whole numbers lose their decimal point, 1e16 is written with an exponent, and strings keep
    // their padding. Null, arrays and objects have no scalar text and give an empty string.
    const std::vector<std::pair<QJsonValue, QString>> cases = {
        {42.0, u"42"_s},          {-3.0, u"-3"_s},        {2.5, u"2.5"_s},
        {1e16, u"1e+16"_s},       {true, u"true"_s},      {u" padded "_s, u" padded "_s},
        {QJsonValue::Null, {}},   {QJsonArray{1}, {}},    {QJsonObject{}, {}},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(jsonScalarText(value), expected);
}

TEST(ReplyJsonTest, CanonLinesOfAnEntity)
{
    core::Project project;
    test::addCategory(project, 10, u"Character"_s,
                      {{u"ally"_s, u"Ally"_s, core::FieldType::Reference},
                       {u"rival"_s, u"Rival"_s, core::FieldType::Reference},
                       {u"home"_s, u"Home"_s, core::FieldType::Text}});
    core::Entity& mara = test::addEntity(project, 1, u"Mara"_s, nid(10));
    test::addEntity(project, 2, u"Jonn"_s);
    test::addEntity(project, 3, u"Hidden"_s).setAiExcluded(true);
    mara.setValue(u"Summary"_s, u"A smuggler."_s);
    // References are stored as the text of the target's id; the fact line has to look up the
    // entity and print its name.
    mara.setValue(u"ally"_s, nid(2).toString());
    mara.setValue(u"rival"_s, nid(3).toString());
    mara.setValue(u"home"_s, u"Port Lir"_s);
    mara.setValue(u"zz-notes"_s, u"Owes money."_s);

    // The summary joins the first line. The Rival line is missing because its target is excluded
    // from AI, and "zz-notes" appears under its raw key since the category defines no label for
    // it.
    EXPECT_EQ(entityFactLine(project, mara),
              u"- Mara (Character): A smuggler.\n  Ally: Jonn\n  Home: Port Lir\n"
              "  zz-notes: Owes money."_s);
    EXPECT_EQ(entityFactLine(project, *project.findAs<core::Entity>(nid(2))), u"- Jonn"_s);
}

} // namespace
} // namespace ks::app
