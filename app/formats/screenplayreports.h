#pragma once
// Reports over a parsed screenplay for the screenplay panel: scene headings split into
// interior/exterior, location and time of day, the scene list, the stripboard with each
// scene's cast, and the speaking characters with their lines and words.

#include "app/formats/fountain.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::app {

enum class SceneInterior : std::int32_t {
    Interior = 0,
    Exterior = 1,
    InteriorExterior = 2,
    Unspecified = 3,
};

enum class SceneTime : std::int32_t {
    Day = 0,
    Night = 1,
    Other = 2,
    Unspecified = 3,
};

struct SceneHeadingInfo
{
    SceneInterior interior = SceneInterior::Unspecified;
    QString location;
    SceneTime time = SceneTime::Unspecified;

    friend bool operator==(const SceneHeadingInfo&, const SceneHeadingInfo&) = default;
};

// One stripboard row.
struct StripboardScene
{
    // From 1, in order of the scene headings.
    std::int32_t number = 0;
    QString heading;
    QString location;
    SceneInterior interior = SceneInterior::Unspecified;
    SceneTime time = SceneTime::Unspecified;
    // Base names of the characters with a cue in the scene, in order of first cue, each once.
    std::vector<QString> cast;

    friend bool operator==(const StripboardScene&, const StripboardScene&) = default;
};

struct ScreenplayScene
{
    std::int32_t number = 0;
    QString heading;
    // Dialogue elements between this heading and the next.
    std::int32_t dialogueLines = 0;

    friend bool operator==(const ScreenplayScene&, const ScreenplayScene&) = default;
};

struct ScreenplayCharacter
{
    // The cue's base name; "BOB" and "BOB (V.O.)" are one speaker, "Bob" and "BOB" two.
    QString name;
    std::int32_t lines = 0;
    std::int32_t words = 0;

    friend bool operator==(const ScreenplayCharacter&, const ScreenplayCharacter&) = default;
};

// "INT. KITCHEN - NIGHT" gives Interior, "KITCHEN", Night. The location and time are split at
// the last " - "; a heading without a known prefix keeps its whole text as location.
SceneHeadingInfo parseSceneHeading(const QString& heading);

// "INT", "EXT", "INT/EXT"; empty for Unspecified and any other value.
QString sceneInteriorLabel(SceneInterior interior);

// "Day", "Night", "Other"; empty for Unspecified and any other value.
QString sceneTimeOfDay(SceneTime time);

// One stripboard row per scene heading.
std::vector<StripboardScene> screenplayLocations(const std::vector<ScreenplayElement>& elements);

// One row per scene heading with the number of dialogue lines under it.
std::vector<ScreenplayScene> screenplayScenes(const std::vector<ScreenplayElement>& elements);

// The speaking characters, most lines first, equal counts by name (code unit order).
std::vector<ScreenplayCharacter> screenplayCharacters(
    const std::vector<ScreenplayElement>& elements);

} // namespace ks::app
