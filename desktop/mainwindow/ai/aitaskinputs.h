#pragma once
// What the main window's AI actions gather from the project on the GUI thread before a
// request starts, and the small texts they make of the results: the batch candidates and
// report, the names handed to the folder conversion and its apply summary, the texts read
// by the codex and voice actions, and the category lookup of generated entities.

#include "app/ai/batchcommands.h"
#include "app/conversion/conversionapply.h"
#include "app/conversion/conversionlog.h"
#include "app/conversion/folderconversion.h"
#include "core/id.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace ks::core {
class Command;
class Project;
class Taxonomy;
} // namespace ks::core

namespace ks::app {
struct TimelineConflict;
}

namespace ks::desktop {

// Every document not excluded from AI whose text is not blank, in id order: the id without
// braces, the title as stored and the body as plain text (rich text loses its markup).
std::vector<app::BatchDocument> batchDocuments(const core::Project& project);

// One section per result, "=== title ===" (or "(untitled)") and the text or "[error] ...";
// adds every result's usage to the total.
QString batchReportText(const std::vector<app::BatchResult>& results, app::AiUsage& usage);

// The names the project holds, in id order, that the folder conversion matches against.
app::ConversionExistingNames collectExistingNames(const core::Project& project);

// The apply counts and skipped items under the section "Applied".
void appendApplySummary(app::ConversionLog& log, const app::ConversionApplyReport& report);

// The stored bodies of every document in id order, joined by blank lines.
QString manuscriptText(const core::Project& project);

// The stored bodies of every other non-blank document in id order: what the voice of the
// current document is compared against.
QString voiceReferenceSample(const core::Project& project, core::ContentId currentDocument);

// One line per event of the conflict: its title and what is known of its time, place and
// people.
QString describeConflictEvents(const core::Project& project,
                               const app::TimelineConflict& conflict);

// The category of that name for a generated entity: the one already resolved in this run
// (by lower-cased name), else an existing one ignoring case, else a new root category.
// Queues the commands that create it and give it a "summary" field when it has none;
// nothing is applied until the caller pushes them.
core::ContentId resolveCategory(core::Taxonomy& taxonomy, const QString& name,
                                const QString& fieldLabel,
                                std::map<QString, core::ContentId>& cache,
                                std::vector<std::unique_ptr<core::Command>>& pending);

// "name  (87% match)": the score as a percentage rounded half away from zero.
QString entityMatchLine(const QString& name, float score);

} // namespace ks::desktop
