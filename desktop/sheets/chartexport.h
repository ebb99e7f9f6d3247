#pragma once
// Chart images for exports: a chart that a document embeds, drawn at a fixed size into a
// PNG file of the export's folder.

#include "core/id.h"

#include <QString>

namespace ks::core {
class Project;
}

namespace ks::app {
class MountedLibraries;
}

namespace ks::desktop {

/// Draws the chart with that id (looked up in the project, then in the mounted libraries in
/// mount order) at 640 x 400 pixels and saves it as "images/chart_<id>.png" inside the site
/// folder, creating the folders it needs. Returns that path relative to the site folder, or
/// an empty string, writing nothing, when the id names no chart or the image cannot be saved.
QString renderChartForExport(const core::Project& project,
                             const app::MountedLibraries& libraries, core::ContentId chartId,
                             const QString& siteFolder);

} // namespace ks::desktop
