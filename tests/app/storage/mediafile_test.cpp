/*
 * Checks the conversion between a core::Media and its JSON object. One item with two annotations
 * and a crop goes through the shared round-trip helper, a table of snippets then shows how
 * mediaFromJson treats missing, unknown and wrongly typed values, and the last test writes enum
 * values that have no name. The crop is optional throughout, and its absence has to stay distinct
 * from a crop whose numbers are all 0.
 */
#include "app/storage/mediafile.h"
#include "core/media.h"

#include "kindfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace ks::app {
namespace {

using core::AnnotationType;
using core::Media;
using core::MediaKind;
using ks::test::fixtureId;
using ks::test::parseObject;

TEST(MediaFileTest, EveryFieldMatchesTheFixture)
{
    Media media(fixtureId(1), MediaKind::Pdf, QStringLiteral("Letters of the Regent"));
    media.setAssetPath(QStringLiteral("assets/letters.pdf"));
    media.addAnnotation({AnnotationType::Arrow, 10, 20.5, 110, 220, QStringLiteral("#ff0000"),
                         {}});
    // The arrow above leaves the text empty and this one leaves the second point at 0, so between
    // them the two annotations fill each field at least once.
    media.addAnnotation(
        {AnnotationType::Text, 12, 30, 0, 0, QStringLiteral("#00ff00"), QStringLiteral("Seal")});
    // The fraction in 480.5 would be lost if crop sizes were read or written as whole numbers.
    media.setCrop(core::MediaCrop{1, 2, 640, 480.5});
    ks::test::expectFixtureRoundTrip(media, QStringLiteral("media.json"), mediaFromJson,
                                     mediaToJson);
}

TEST(MediaFileTest, Reading)
{
    struct Case
    {
        const char* name;
        const char* json;
        std::function<void(const Media&)> check;
    };
    const std::vector<Case> cases = {
        {"capitalised kind is other", R"({"kind": "Image"})",
         [](const Media& m) { EXPECT_EQ(m.mediaKind(), MediaKind::Other); }},
        {"missing kind is other", R"({})",
         [](const Media& m) {
             EXPECT_EQ(m.mediaKind(), MediaKind::Other);
             EXPECT_TRUE(m.caption().isEmpty());
             EXPECT_TRUE(m.annotations().empty());
             EXPECT_FALSE(m.crop());
         }},
        {"video kind", R"({"kind": "video"})",
         [](const Media& m) { EXPECT_EQ(m.mediaKind(), MediaKind::Video); }},
        {"annotation without type is a rectangle; none is dropped",
         R"({"annotations": [{}, "x", {"type": "Arrow"}]})",
         [](const Media& m) {
             // An empty object, a bare string and the capitalised "Arrow" each become a default
             // annotation, so one comparison checks both their number and their contents.
             EXPECT_EQ(m.annotations(), std::vector<core::MediaAnnotation>(3));
         }},
        {"text annotation", R"({"annotations": [{"type": "text", "x1": 12, "y1": 30}]})",
         [](const Media& m) {
             // The second point and both texts are missing from the snippet and come out as 0 and
             // empty.
             EXPECT_EQ(m.annotations(), (std::vector<core::MediaAnnotation>{
                                            {AnnotationType::Text, 12, 30, 0, 0, {}, {}}}));
         }},
        {"empty crop object is a crop at 0", R"({"crop": {}})",
         [](const Media& m) { EXPECT_EQ(m.crop(), core::MediaCrop{}); }},
        {"null crop is no crop", R"({"crop": null})",
         [](const Media& m) { EXPECT_FALSE(m.crop()); }},
        {"array crop is no crop", R"({"crop": [1, 2]})",
         [](const Media& m) { EXPECT_FALSE(m.crop()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto media = mediaFromJson(fixtureId(9), parseObject(c.json));
        ASSERT_TRUE(media);
        c.check(*media);
    }
}

TEST(MediaFileTest, WritingWithoutCropAndUnknownNames)
{
    Media media(fixtureId(1), static_cast<MediaKind>(9), {});
    // Neither 8 here nor 9 above has a name to write.
    media.addAnnotation({static_cast<AnnotationType>(8), 0, 0, 0, 0, {}, {}});
    QJsonObject json;
    mediaToJson(media, json);
    EXPECT_FALSE(json.contains(QLatin1String("crop")));
    // An absent key would give an undefined value, which does not equal an empty string, so this
    // also shows that the key is written.
    EXPECT_EQ(json.value(QLatin1String("kind")), "");
    EXPECT_EQ(json[QLatin1String("annotations")][0][QLatin1String("type")], "");
}

} // namespace
} // namespace ks::app
