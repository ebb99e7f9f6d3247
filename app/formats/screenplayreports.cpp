#include "app/formats/screenplayreports.h"

#include "core/saturating.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <map>

namespace ks::app {
namespace {

using Type = ScreenplayElementType;

SceneInterior sceneInteriorFromPrefix(const QString& prefix)
{
    const QString upper = prefix.toUpper();
    if (upper == QStringLiteral("I/E")
        || (upper.contains(QStringLiteral("INT")) && upper.contains(QStringLiteral("EXT"))))
        return SceneInterior::InteriorExterior;
    if (upper.startsWith(QStringLiteral("INT")))
        return SceneInterior::Interior;
    if (upper.startsWith(QStringLiteral("EXT")) || upper.startsWith(QStringLiteral("EST")))
        return SceneInterior::Exterior;
    return SceneInterior::Unspecified;
}

SceneTime sceneTimeFromText(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper.contains(QStringLiteral("NIGHT")) || upper.contains(QStringLiteral("EVENING")))
        return SceneTime::Night;
    if (upper.contains(QStringLiteral("DAY")) || upper.contains(QStringLiteral("MORNING"))
        || upper.contains(QStringLiteral("AFTERNOON")))
        return SceneTime::Day;
    return upper.isEmpty() ? SceneTime::Unspecified : SceneTime::Other;
}

std::int32_t wordCount(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral(R"(\s+)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const qsizetype words = text.split(whiteSpace, Qt::SkipEmptyParts).size();
    return std::int32_t(std::min<qsizetype>(words, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t nextNumber(std::size_t rows)
{
    return std::int32_t(
        std::min<std::size_t>(rows + 1, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

SceneHeadingInfo parseSceneHeading(const QString& heading)
{
    // Unicode-aware so that an accented letter after "INT" or "EXT" still continues the word.
    static const QRegularExpression prefix(
        QStringLiteral(R"(^(INT\.?/EXT\.?|EXT\.?/INT\.?|I/E|INT\b\.?|EXT\b\.?|EST\b\.?)\s*)"),
        QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::UseUnicodePropertiesOption);
    SceneHeadingInfo info;
    QString rest = heading.trimmed();
    const QRegularExpressionMatch match = prefix.match(rest);
    if (match.hasMatch()) {
        info.interior = sceneInteriorFromPrefix(match.captured(1));
        rest = rest.mid(match.capturedEnd());
    }
    const qsizetype dash = rest.lastIndexOf(QStringLiteral(" - "));
    if (dash < 0) {
        info.location = rest.trimmed();
        return info;
    }
    info.location = rest.left(dash).trimmed();
    info.time = sceneTimeFromText(rest.mid(dash + 3));
    return info;
}

QString sceneInteriorLabel(SceneInterior interior)
{
    switch (interior) {
    case SceneInterior::Interior:
        return QStringLiteral("INT");
    case SceneInterior::Exterior:
        return QStringLiteral("EXT");
    case SceneInterior::InteriorExterior:
        return QStringLiteral("INT/EXT");
    case SceneInterior::Unspecified:
        break;
    }
    return QString();
}

QString sceneTimeOfDay(SceneTime time)
{
    switch (time) {
    case SceneTime::Day:
        return QStringLiteral("Day");
    case SceneTime::Night:
        return QStringLiteral("Night");
    case SceneTime::Other:
        return QStringLiteral("Other");
    case SceneTime::Unspecified:
        break;
    }
    return QString();
}

std::vector<StripboardScene> screenplayLocations(const std::vector<ScreenplayElement>& elements)
{
    std::vector<StripboardScene> rows;
    for (const ScreenplayElement& element : elements) {
        if (element.type == Type::SceneHeading) {
            const SceneHeadingInfo info = parseSceneHeading(element.text);
            rows.push_back(StripboardScene{nextNumber(rows.size()), element.text, info.location,
                                           info.interior, info.time, {}});
        } else if (element.type == Type::Character && !rows.empty()) {
            const QString name = characterBaseName(element.text);
            std::vector<QString>& cast = rows.back().cast;
            if (!name.isEmpty() && std::find(cast.cbegin(), cast.cend(), name) == cast.cend())
                cast.push_back(name);
        }
    }
    return rows;
}

std::vector<ScreenplayScene> screenplayScenes(const std::vector<ScreenplayElement>& elements)
{
    std::vector<ScreenplayScene> rows;
    for (const ScreenplayElement& element : elements) {
        if (element.type == Type::SceneHeading)
            rows.push_back(ScreenplayScene{nextNumber(rows.size()), element.text, 0});
        else if (element.type == Type::Dialogue && !rows.empty())
            rows.back().dialogueLines = core::saturatingAdd(rows.back().dialogueLines, 1);
    }
    return rows;
}

std::vector<ScreenplayCharacter> screenplayCharacters(
    const std::vector<ScreenplayElement>& elements)
{
    std::map<QString, ScreenplayCharacter> speakers;
    QString speaker;
    for (const ScreenplayElement& element : elements) {
        if (element.type == Type::Character) {
            speaker = characterBaseName(element.text);
        } else if (element.type == Type::Dialogue && !speaker.isEmpty()) {
            ScreenplayCharacter& entry = speakers[speaker];
            entry.name = speaker;
            entry.lines = core::saturatingAdd(entry.lines, 1);
            entry.words = core::saturatingAdd(entry.words, wordCount(element.text));
        }
    }
    std::vector<ScreenplayCharacter> result;
    result.reserve(speakers.size());
    for (auto& [name, entry] : speakers)
        result.push_back(std::move(entry));
    // The map already orders by name; a stable sort by lines keeps that order for ties.
    std::stable_sort(result.begin(), result.end(),
                     [](const ScreenplayCharacter& a, const ScreenplayCharacter& b) {
                         return a.lines > b.lines;
                     });
    return result;
}

} // namespace ks::app
