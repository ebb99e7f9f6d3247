#pragma once
// The codex prepared for export (the entities an audience may see, each with its category
// name and labelled field values), written as a Markdown "world bible"; and the report of
// research notes that cite no source.

#include "core/id.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace ks::core {
class ContentObject;
class Document;
class Entity;
class Project;
} // namespace ks::core

namespace ks::app {

// One entity ready for export.
struct CodexEntry
{
    core::ContentId id;
    // "Uncategorized" when the entity's category is not in the taxonomy.
    QString category;
    QString name;
    // (label, value): the category's fields first (inherited ones first), then values under
    // keys no field defines, labelled with the key. Empty values are kept. A reference field
    // shows the title of the object it names.
    std::vector<std::pair<QString, QString>> fields;

    friend bool operator==(const CodexEntry&, const CodexEntry&) = default;
};

// Whether an object may be named in an export; empty allows every object.
using ExportFilter = std::function<bool(const core::ContentObject&)>;

// The entities visible to the audience (empty: all), sorted by category and then name with
// the locale's collation; entries equal in both keep id order. References to objects the
// audience may not see, or that the filter refuses, show no title.
std::vector<CodexEntry> collectCodexEntries(const core::Project& project,
                                            const QString& audience,
                                            const ExportFilter& mayName = {});

// The entity's (label, value) pairs as CodexEntry::fields describes them. A reference
// value that names an object gives that object's title, or an empty text when mayName
// refuses the object; a value that names nothing stays as written.
std::vector<std::pair<QString, QString>> codexEntryFields(const core::Project& project,
                                                          const core::Entity& entity,
                                                          const ExportFilter& mayName = {});

// "## category" whenever the category changes, "### name" per entry and one
// "- **label:** value" bullet per field. Text is written as it is. Empty for no entries.
QString codexEntryMarkdown(const std::vector<CodexEntry>& entries);

// Note documents with text whose list of cited sources is empty, in id order. The pointers
// stay valid while the project is unchanged.
std::vector<const core::Document*> unsupportedClaims(const core::Project& project);

} // namespace ks::app
