#include "app/storage/categoryfile.h"
#include "app/storage/entityfile.h"
#include "app/storage/sourcefile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

const QString idText = u"aaaaaaaa-0000-4000-8000-000000000001"_s;
const QString otherText = u"bbbbbbbb-0000-4000-8000-000000000002"_s;
const core::ContentId someId = core::ContentId::fromString(idText);

QJsonObject parse(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

TEST(CategoryFileTest, Reading)
{
    struct Case
    {
        const char* name;
        QString json;
        QString error; // empty when the file reads
        std::function<void(const core::Category&)> check;
    };
    const QString path = u"taxonomy/c.json"_s;
    const QString field = u"{\"id\": \"%1\", \"fields\": [%2]}"_s;
    const std::vector<Case> cases{
        {"braced id, no parent", u"{\"id\": \"{%1}\", \"name\": \"N\"}"_s.arg(idText), {},
         [](auto& c) {
             EXPECT_EQ(c.id().toString(), idText);
             EXPECT_TRUE(c.isRoot());
             EXPECT_TRUE(c.fields().empty());
             EXPECT_EQ(categoryToJson(c).value(u"id"_s), idText);
         }},
        {"empty parent is a root", u"{\"id\": \"%1\", \"parentId\": \"\"}"_s.arg(idText), {},
         [](auto& c) { EXPECT_TRUE(c.isRoot()); }},
        {"options keep their places", field.arg(idText, uR"({"key": "k", "type": "choice",
                                                 "options": ["a", 3, "b"], "required": 1})"_s),
         {},
         [](auto& c) {
             ASSERT_EQ(c.fields().size(), 1u);
             EXPECT_EQ(c.fields()[0].options(), (QStringList{u"a"_s, u""_s, u"b"_s}));
             EXPECT_FALSE(c.fields()[0].isRequired());
         }},
        {"a later field with the same key replaces the earlier in place",
         field.arg(idText, uR"({"key": "a", "type": "text"}, {"key": "b", "type": "url"},
                              {"key": "a", "type": "date", "label": "A"})"_s),
         {},
         [](auto& c) {
             ASSERT_EQ(c.fields().size(), 2u);
             EXPECT_EQ(c.fields()[0].type(), core::FieldType::Date);
             EXPECT_EQ(c.fields()[0].label(), "A");
         }},
        {"no id", uR"({"name": "N"})"_s, u"Malformed category file: %1"_s, {}},
        {"id not a uuid", uR"({"id": "x"})"_s, u"Malformed category file: %1"_s, {}},
        {"field type with capital", field.arg(idText, uR"({"key": "k", "type": "Number"})"_s),
         u"Malformed field in category: %1"_s, {}},
        {"field without key", field.arg(idText, uR"({"type": "number"})"_s),
         u"Malformed field in category: %1"_s, {}},
        {"field that is not an object", field.arg(idText, u"\"k\""_s),
         u"Malformed field in category: %1"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto category = categoryFromJson(parse(c.json), path);
        if (!c.error.isEmpty()) {
            ASSERT_FALSE(category.has_value());
            EXPECT_EQ(category.error(), c.error.arg(path));
            continue;
        }
        ASSERT_TRUE(category.has_value());
        c.check(*category);
    }
}

TEST(CategoryFileTest, WrittenAndReadBackEqual)
{
    core::Category category(someId, u"Royals"_s);
    category.setParentId(core::ContentId::fromString(otherText));
    core::FieldDefinition age(u"age"_s, u"Age"_s, core::FieldType::Number);
    age.setRequired(true);
    age.setDescription(u"Years"_s);
    category.addField(age);
    core::FieldDefinition role(u"role"_s, u"Role"_s, core::FieldType::Choice);
    role.setOptions({u"hero"_s, u""_s});
    category.addField(role);

    const QJsonObject json = categoryToJson(category);
    const auto back = categoryFromJson(json, u"x"_s);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, category);
    EXPECT_EQ(categoryToJson(core::Category(someId, u"Root"_s)).value(u"parentId"_s), u""_s);
}

TEST(EntityFileTest, Reading)
{
    struct Case
    {
        const char* name;
        QString json;
        std::function<void(const core::Entity&)> check;
    };
    const std::vector<Case> cases{
        {"birth null is minute 0, no key no birth", uR"({"birthInstant": null})"_s,
         [](auto& e) {
             EXPECT_EQ(e.birthInstant(), std::optional<std::int64_t>(0));
             EXPECT_EQ(e.deathInstant(), std::nullopt);
         }},
        {"gallery keeps valid ids only, duplicates kept",
         u"{\"gallery\": [\"\", \"not-an-id\", \"%1\", \"%1\"]}"_s.arg(otherText),
         [](auto& e) {
             const auto id = core::ContentId::fromString(otherText);
             EXPECT_EQ(e.gallery(), (std::vector{id, id}));
         }},
        {"aliases merge; non-strings are the empty alias",
         uR"({"aliases": ["b", "a", "b", 7], "values": {"z": "1", "k": 2}})"_s,
         [](auto& e) {
             EXPECT_EQ(e.aliases(), (std::set<QString>{u""_s, u"a"_s, u"b"_s}));
             EXPECT_EQ(e.values(), (std::map<QString, QString>{{u"k"_s, u""_s},
                                                               {u"z"_s, u"1"_s}}));
         }},
        {"aliases that are not an array are ignored", uR"({"aliases": "a"})"_s,
         [](auto& e) { EXPECT_TRUE(e.aliases().empty()); }},
        {"every timed value is kept", uR"({"timedValues": [{"key": "k", "instant": 5,
                                           "value": "v"}, 3]})"_s,
         [](auto& e) {
             EXPECT_EQ(e.timedValues(),
                       (std::vector<core::TimedValue>{{u"k"_s, 5, u"v"_s}, {}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(*entityFromJson(someId, parse(c.json)));
    }
}

TEST(EntityFileTest, WritingLeavesOutEmptyOptionalKeys)
{
    core::Entity plain(someId, {}, u"N"_s);
    QJsonObject json;
    entityToJson(json, plain);
    EXPECT_EQ(json, (QJsonObject{{u"categoryId"_s, u""_s},
                                 {u"name"_s, u"N"_s},
                                 {u"values"_s, QJsonObject()}}));

    core::Entity full(someId, core::ContentId::fromString(otherText), u"N"_s);
    full.setValue(u"k"_s, u"v"_s);
    full.setAliases({u"a"_s});
    full.setGallery({core::ContentId::fromString(otherText)});
    full.setBirthInstant(-9007199254740993LL);
    full.setDeathInstant(0);
    full.setTimedValues({{u"k"_s, 3, u"w"_s}});
    QJsonObject fullJson;
    entityToJson(fullJson, full);
    const auto back = entityFromJson(someId, fullJson);
    QJsonObject again;
    entityToJson(again, *back);
    EXPECT_EQ(again, fullJson);
    EXPECT_EQ(back->birthInstant(), full.birthInstant());
    EXPECT_EQ(back->timedValues(), full.timedValues());
}

TEST(SourceFileTest, ReadingAndWriting)
{
    const auto book = sourceFromJson(someId, parse(uR"({"sourceType": "Book",
        "fields": {"year": 2020, "author": "A"}})"_s));
    EXPECT_EQ(book->sourceType(), core::SourceType::Other);
    EXPECT_EQ(book->fields(), (std::map<QString, QString>{{u"author"_s, u"A"_s},
                                                          {u"year"_s, u""_s}}));
    QJsonObject json;
    sourceToJson(json, *book);
    EXPECT_EQ(json.value(u"sourceType"_s), u"other"_s);

    core::Source source(someId, core::SourceType::Webpage, u"T"_s);
    source.setCitationKey(u"k"_s);
    source.setFields({{u"url"_s, u"https://example.org"_s}});
    QJsonObject written;
    sourceToJson(written, source);
    EXPECT_EQ(written, (QJsonObject{{u"sourceType"_s, u"webpage"_s},
                                    {u"title"_s, u"T"_s},
                                    {u"citationKey"_s, u"k"_s},
                                    {u"fields"_s, QJsonObject{{u"url"_s,
                                                               u"https://example.org"_s}}}}));
    const auto back = sourceFromJson(someId, written);
    EXPECT_EQ(back->sourceType(), core::SourceType::Webpage);
    EXPECT_EQ(back->fields(), source.fields());
}

} // namespace
} // namespace ks::app
