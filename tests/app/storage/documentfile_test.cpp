#include "app/storage/commentfile.h"
#include "app/storage/documentfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <memory>
#include <QJsonArray>
#include <QJsonDocument>
#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

const core::ContentId anyId =
    core::ContentId::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QString otherIdText = u"bbbbbbbb-0000-4000-8000-000000000002"_s;

QJsonObject parseJson(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

std::unique_ptr<core::Document> readDocument(const QString& text)
{
    return documentFromJson(anyId, parseJson(text));
}

QJsonObject written(const core::Document& document)
{
    QJsonObject json;
    documentToJson(json, document);
    return json;
}

TEST(DocumentFileTest, NoKeysGiveAnUntitledTopLevelProseDocument)
{
    const auto document = readDocument(u"{}"_s);
    EXPECT_EQ(document->id(), anyId);
    EXPECT_EQ(document->kind(), core::DocumentKind::Prose);
    EXPECT_EQ(document->title(), "");
    EXPECT_TRUE(document->parentId().isNull());
    EXPECT_EQ(document->sortIndex(), 0);
    EXPECT_EQ(document->tensionLevel(), 0);
    EXPECT_EQ(document->sceneInstant(), std::nullopt);
    EXPECT_TRUE(document->sourceIds().empty());
    EXPECT_TRUE(document->footnotes().empty());
    // Only the keys that are always written.
    EXPECT_EQ(written(*document).keys(),
              (QStringList{u"body"_s, u"kind"_s, u"parentId"_s, u"pointOfView"_s,
                           u"sortIndex"_s, u"sourceIds"_s, u"status"_s, u"synopsis"_s,
                           u"tensionLevel"_s, u"title"_s, u"wordCountTarget"_s}));
}

TEST(DocumentFileTest, LenientValues)
{
    struct Case
    {
        const char* name;
        QString json;
        std::function<void(const core::Document&)> check;
    };
    const std::vector<Case> cases{
        {"sceneInstant 0", uR"({"sceneInstant": 0})"_s,
         [](auto& d) { EXPECT_EQ(d.sceneInstant(), std::optional<std::int64_t>(0)); }},
        {"sceneInstant null dates the scene at minute 0", uR"({"sceneInstant": null})"_s,
         [](auto& d) { EXPECT_EQ(d.sceneInstant(), std::optional<std::int64_t>(0)); }},
        {"sceneInstant beyond 32 bits", uR"({"sceneInstant": -9007199254740993})"_s,
         [](auto& d) {
             EXPECT_EQ(d.sceneInstant(), std::optional<std::int64_t>(-9007199254740993LL));
         }},
        {"tension above 10 is clamped", uR"({"tensionLevel": 42})"_s,
         [](auto& d) { EXPECT_EQ(d.tensionLevel(), 10); }},
        {"tension as text is 0", uR"({"tensionLevel": "5"})"_s,
         [](auto& d) { EXPECT_EQ(d.tensionLevel(), 0); }},
        {"fractional sort index is 0", uR"({"sortIndex": 1.5, "wordCountTarget": 1e20})"_s,
         [](auto& d) {
             EXPECT_EQ(d.sortIndex(), 0);
             EXPECT_EQ(d.wordCountTarget(), 0);
         }},
        {"malformed parent is top level", uR"({"parentId": "nope"})"_s,
         [](auto& d) { EXPECT_TRUE(d.parentId().isNull()); }},
        {"braced parent reads", u"{\"parentId\": \"{%1}\"}"_s.arg(otherIdText.toUpper()),
         [](auto& d) { EXPECT_EQ(d.parentId().toString(), otherIdText); }},
        {"unknown kind is prose", uR"({"kind": "Screenplay"})"_s,
         [](auto& d) { EXPECT_EQ(d.kind(), core::DocumentKind::Prose); }},
        {"null source ids and empty thread ids are skipped",
         u"{\"sourceIds\": [\"\", \"x\", 3, \"%1\"], \"plotThreadIds\": [\"\", 3, \"t\"]}"_s.arg(
             otherIdText),
         [](auto& d) {
             EXPECT_EQ(d.sourceIds(), std::vector{core::ContentId::fromString(otherIdText)});
             EXPECT_EQ(d.plotThreadIds(), std::vector<QString>{u"t"_s});
         }},
        {"nested elements that are not objects still count",
         uR"({"versions": [1, {"label": "L", "createdAt": "nonsense"}], "footnotes": ["x"]})"_s,
         [](auto& d) {
             ASSERT_EQ(d.versions().size(), 2u);
             EXPECT_EQ(d.versions()[1].label, "L");
             EXPECT_FALSE(d.versions()[1].createdAt.isValid());
             ASSERT_EQ(d.footnotes().size(), 1u);
             EXPECT_EQ(d.footnotes()[0], core::Footnote());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(*readDocument(c.json));
    }
}

TEST(DocumentFileTest, WrittenAndReadBackEqual)
{
    core::Document document(anyId, core::DocumentKind::Note, u"T"_s);
    document.setBody(u"Body\nwith é"_s);
    document.setSceneInstant(-3);
    document.setParentId(core::ContentId::fromString(otherIdText));
    document.setSourceIds({core::ContentId::fromString(otherIdText)});
    document.setPlotThreadIds({u"t"_s});
    document.setRevisionBaseline(u"R"_s);
    const QDateTime local(QDate(2024, 3, 9), QTime(14, 5, 7, 123));
    const QDateTime utc(QDate(2024, 3, 9), QTime(14, 5, 7, 123), Qt::UTC);
    document.setVersions({{u"L"_s, u"v"_s, local}, {u"U"_s, u"w"_s, utc}, {u"I"_s, u""_s, {}}});
    document.setVariants({{u"Dark"_s, u"d"_s}});
    document.setActiveVariant(u"Dark"_s);
    document.setFootnotes({{u"1"_s, u"plain"_s, false}, {u"2"_s, u"end"_s, true}});

    const QJsonObject json = written(document);
    const QJsonArray versions = json.value(u"versions"_s).toArray();
    EXPECT_EQ(versions[0].toObject().value(u"createdAt"_s), u"2024-03-09T14:05:07.123"_s);
    EXPECT_EQ(versions[1].toObject().value(u"createdAt"_s), u"2024-03-09T14:05:07.123Z"_s);
    EXPECT_EQ(versions[2].toObject().value(u"createdAt"_s), u""_s);
    EXPECT_EQ(json.value(u"footnotes"_s).toArray()[0].toObject().keys(),
              (QStringList{u"id"_s, u"text"_s}));

    const auto back = documentFromJson(anyId, json);
    EXPECT_EQ(written(*back), json);
    EXPECT_EQ(back->versions(), document.versions());
    EXPECT_EQ(back->sceneInstant(), document.sceneInstant());
}

TEST(CommentFileTest, ReadingAndWriting)
{
    const auto comment = commentFromJson(
        anyId, parseJson(u"{\"targetId\": \"%1\", \"createdAt\": \"2024-03-10T09:00:00.000Z\", "
                      "\"body\": \"B\", \"author\": \"A\", \"parentId\": \"\", "
                      "\"updatedAt\": \"\", \"resolved\": \"yes\"}"_s.arg(otherIdText)));
    EXPECT_EQ(comment->targetId().toString(), otherIdText);
    EXPECT_EQ(comment->author(), "A");
    EXPECT_TRUE(comment->parentId().isNull());
    EXPECT_FALSE(comment->isResolved());
    // An empty or missing update time falls back to the creation time.
    EXPECT_EQ(comment->updatedAt(), comment->createdAt());
    EXPECT_EQ(commentFromJson(anyId, parseJson(uR"({"createdAt": "2024-03-10T09:00:00.000"})"_s))
                  ->updatedAt(),
              QDateTime(QDate(2024, 3, 10), QTime(9, 0)));

    comment->setUpdatedAt(QDateTime(QDate(2024, 3, 11), QTime(10, 30), Qt::UTC));
    comment->setResolved(true);
    comment->setAnchor(u"here"_s);
    QJsonObject json;
    commentToJson(json, *comment);
    EXPECT_EQ(json,
              (QJsonObject{{u"targetId"_s, otherIdText},
                           {u"createdAt"_s, u"2024-03-10T09:00:00.000Z"_s},
                           {u"body"_s, u"B"_s},
                           {u"author"_s, u"A"_s},
                           {u"parentId"_s, u""_s},
                           {u"anchor"_s, u"here"_s},
                           {u"updatedAt"_s, u"2024-03-11T10:30:00.000Z"_s},
                           {u"resolved"_s, true}}));
    const auto back = commentFromJson(anyId, json);
    QJsonObject again;
    commentToJson(again, *back);
    EXPECT_EQ(again, json);
}

} // namespace
} // namespace ks::app
