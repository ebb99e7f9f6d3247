#pragma once
// Content packs: folders of reusable project content (codex categories with their fields,
// entities and any other content objects) that can be added to another project. A pack is
// the project folder format without project.json, "taxonomy/" and "objects/", plus the
// metadata file "pack.json". Saving writes a pack from chosen objects; applying builds one
// undoable command that adds what the project lacks.

#include "core/id.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace ks::core {
class Command;
class Project;
class Taxonomy;
} // namespace ks::core

namespace ks::app {

struct ContentPackInfo
{
    QString name;
    QString description;
    QString author;
    QString version;

    friend bool operator==(const ContentPackInfo&, const ContentPackInfo&) = default;
};

// What the apply command does. ok is false when the folder could not be read as content.
struct ContentPackStats
{
    bool ok = false;
    std::uint32_t categoriesAdded = 0;
    std::uint32_t objectsAdded = 0;
    std::uint32_t categoriesSkipped = 0;
    std::uint32_t objectsSkipped = 0;
    // Why the folder was refused, when there is more to say than that it holds no pack.
    QString problem;

    friend bool operator==(const ContentPackStats&, const ContentPackStats&) = default;
};

// The folder's "pack.json"; four empty texts when it is missing, unreadable, a link leading
// out of the folder or not a JSON object, and an empty text for each missing or non-string
// member.
ContentPackInfo readContentPackInfo(const QString& folder);

// An "Apply content pack" composite that adds, categories first, every pack category and
// object whose id the project lacks (an id already present is skipped, whatever its
// content). Null when the folder cannot be read; then stats->ok is false. A pack whose files
// lead out of its folder through a link is refused (stats->problem names the file): what it
// adds comes from the pack alone, never from elsewhere on the disk. The project is
// not changed: the caller pushes the command or discards it. stats may be null.
std::unique_ptr<core::Command> applyContentPack(core::Project& project, const QString& folder,
                                                ContentPackStats* stats);

// Writes the chosen objects, every entity they name in reference fields (transitively), and
// the categories those entities and linked spreadsheets need with all their ancestors, then
// "pack.json" last. Files already in the folder are replaced when a pack file has their
// path; others stay. True only on complete success.
bool saveContentPack(const core::Project& project, const std::vector<core::ContentId>& objects,
                     const ContentPackInfo& info, const QString& folder);

// The chosen ids plus every entity reached through reference fields, in id order. Chosen
// ids stay even when they name nothing; only entities are followed.
std::vector<core::ContentId> contentPackObjectIds(const core::Project& project,
                                                  const std::vector<core::ContentId>& chosen);

// Adds the category and its ancestors to the set, stopping at an id already in it or one
// that names no category.
void addCategoryWithAncestors(const core::Taxonomy& taxonomy, core::ContentId category,
                              std::set<core::ContentId>& categories);

} // namespace ks::app
