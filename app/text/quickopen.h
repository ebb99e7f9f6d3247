#pragma once
// Quick open: find content objects by the words of a short query and rank them, so that the
// writer can jump to a document, an entity or any other titled object.

#include "core/id.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::core {
class ContentObject;
class Project;
} // namespace ks::core

namespace ks::app {

class MountedLibraries;

// Where a search looks. Borrows both; the libraries may be null (the project alone).
struct QuickOpenScope
{
    const core::Project* project = nullptr;
    const MountedLibraries* libraries = nullptr;
};

// 0 all kinds, 1 documents only, 2 entities only; any other value behaves as 0.
using QuickOpenFilter = std::uint32_t;

struct QuickOpenResult
{
    core::ContentId id;
    QString title;
    // A piece of the searchable text around the first query word; may be empty.
    QString snippet;
    // Higher is better.
    std::int32_t score = 0;

    friend bool operator==(const QuickOpenResult&, const QuickOpenResult&) = default;
};

QuickOpenScope quickOpenScope(const core::Project* project, const MountedLibraries* libraries);

// Every object whose title or searchable text holds each word of the query (split at
// spaces, letter case ignored), best first: a word in the title scores 10, in the text only
// 1, and a title that begins with the whole query 25 more; equal scores by title in code
// unit order. A blank query finds nothing.
std::vector<QuickOpenResult> quickOpenSearch(const QuickOpenScope& scope, const QString& query,
                                             QuickOpenFilter filter);

// A document's stored body (a rich-text one as its plain text, without markup); an entity's
// field values in key order followed by its aliases, joined with single spaces; the empty
// text for other kinds.
QString quickOpenText(const core::ContentObject& object);

} // namespace ks::app
