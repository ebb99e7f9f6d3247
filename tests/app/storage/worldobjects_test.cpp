// The world and planning kinds through the object dispatch and the project folder: each
// fixture loads as its kind, survives a save and a load unchanged, and keeps the common keys.

#include "app/storage/objectfiles.h"
#include "app/storage/projectfolder.h"
#include "core/project.h"

#include "kindfixture.h"
#include "support/tempproject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

// Pairs a fixture file with the kind that loading it must give. Both tests walk the same table, so
// one new row puts a kind through both of them.
struct KindFixture
{
    const char* file;
    core::ObjectKind kind;
};

const std::vector<KindFixture> fixtures = {
    {"timeline.json", core::ObjectKind::Timeline},
    {"timeline_event.json", core::ObjectKind::TimelineEvent},
    {"map.json", core::ObjectKind::Map},
    {"media.json", core::ObjectKind::Media},
    {"canvas.json", core::ObjectKind::Canvas},
    {"task.json", core::ObjectKind::Task},
    {"language.json", core::ObjectKind::Language},
    {"random_table.json", core::ObjectKind::RandomTable},
    {"stat_block.json", core::ObjectKind::StatBlock},
    {"chart.json", core::ObjectKind::Chart},
};

// The comparison is byte for byte, so a fixture has to be written exactly as saveProject writes
// it, key order and white space included.
TEST(WorldObjectsTest, EveryKindSurvivesASaveAndALoad)
{
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.file);
        const QByteArray bytes = ks::test::readKindFixture(QString::fromUtf8(fixture.file));
        const QJsonObject json = QJsonDocument::fromJson(bytes).object();
        // The id comes from the fixture itself, because the object file is named after it and
        // find() looks it up by it.
        const core::ContentId id = idFromJson(json.value(QLatin1String("id")));
        const QString fileName = QStringLiteral("objects/%1.json").arg(id.toString());

        ks::test::TempDir source;
        // The folder holds this single object file and nothing else, and loadProject has to accept
        // that.
        ASSERT_TRUE(source.write(fileName, bytes));
        auto loaded = loadProject(source.path());
        ASSERT_TRUE(loaded.has_value()) << loaded.error().toStdString();
        const core::ContentObject* object = (*loaded)->find(id);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->kind(), fixture.kind);

        ks::test::TempDir target;
        // saveProject returns an error or nothing, so nullopt means success. A second folder makes
        // sure that the bytes read back were written by the save and are not the input.
        ASSERT_EQ(saveProject(**loaded, target.path()), std::nullopt);
        EXPECT_EQ(target.read(fileName).toStdString(), bytes.toStdString());
    }
}

TEST(WorldObjectsTest, CommonKeysAndDuplicates)
{
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.file);
        QJsonObject json =
            QJsonDocument::fromJson(ks::test::readKindFixture(QString::fromUtf8(fixture.file)))
                .object();
        // The common keys get values that are not empty or false, so a kind that drops one of them
        // shows up as a difference.
        json.insert(QLatin1String("tags"), QJsonArray{QStringLiteral("draft")});
        json.insert(QLatin1String("visibleTo"), QJsonArray{QStringLiteral("Players")});
        json.insert(QLatin1String("aiExcluded"), true);
        const auto object =
            objectFromJson(idFromJson(json.value(QLatin1String("id"))), fixture.kind, json);
        ASSERT_TRUE(object);
        // QJsonObject equality ignores key order and layout, but a missing, added or changed key
        // fails.
        EXPECT_EQ(objectToJson(*object), json);

        const auto copy = duplicateObject(*object);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy->id(), object->id());
        QJsonObject copied = objectToJson(*copy);
        // The id is the one permitted difference. Putting the original id back lets a single
        // comparison cover the remaining keys.
        copied.insert(QLatin1String("id"), object->id().toString());
        EXPECT_EQ(copied, json);
    }
}

} // namespace
} // namespace ks::app
