#pragma once
// A one-page Markdown report on the whole manuscript: counts, dialogue against narration,
// readability, point-of-view balance, style findings by category and world coverage. The
// figures come from the analysis services; this only arranges them into tables.

#include "app/text/stylechecker.h"

#include <QString>

namespace ks::core {
class Project;
}

namespace ks::app {

// The report, ending with a line feed. An empty project gives every table with zeros.
QString manuscriptHealthReport(const core::Project& project);

// "Passive voice", "Weak adverbs", ...; "Other" for a value outside the enumeration.
QString styleCategoryLabel(StyleCategory category);

// The bodies of all documents of any kind and audience, in id order, separated by a blank
// line once some text has been gathered.
QString allDocumentText(const core::Project& project);

} // namespace ks::app
