#pragma once
// Helpers for the per-kind object file tests: deterministic ids, parsing JSON text, and the
// fixture check every kind must pass (written bytes equal the fixture; reading the fixture
// and writing again gives the same JSON).

#include "core/contentobject.h"
#include "core/id.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

namespace ks::test {

// A valid id whose text ends in the given number.
inline core::ContentId fixtureId(int number)
{
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

inline QJsonObject parseObject(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// What the folder writer puts in before the kind's writer runs.
inline QJsonObject commonKeys(const core::ContentObject& object)
{
    return {{QLatin1String("id"), object.id().toString()},
            {QLatin1String("type"), core::objectKindToString(object.kind())}};
}

inline QByteArray readKindFixture(const QString& name)
{
    QFile file(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("fixtures/")
                                                                    + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "missing fixture " << name.toStdString();
    return file.readAll();
}

// Writes the object, compares the bytes with the fixture, reads the fixture back and
// writes the result again: both writes must be identical.
template <typename T, typename Read, typename Write>
void expectFixtureRoundTrip(const T& object, const QString& fixture, Read read, Write write)
{
    QJsonObject json = commonKeys(object);
    write(object, json);
    const QByteArray written = QJsonDocument(json).toJson(QJsonDocument::Indented);
    const QByteArray expected = readKindFixture(fixture);
    EXPECT_EQ(written.toStdString(), expected.toStdString());

    const auto back = read(object.id(), QJsonDocument::fromJson(expected).object());
    ASSERT_TRUE(back);
    QJsonObject again = commonKeys(*back);
    write(*back, again);
    EXPECT_EQ(QJsonDocument(again).toJson(QJsonDocument::Indented).toStdString(),
              expected.toStdString());
}

} // namespace ks::test
