/*
 * Finds a chart by its id, draws it through renderChartImage and writes it as a PNG under the site
 * folder, handing back the relative path on success.
 */
#include "desktop/sheets/chartexport.h"

#include "app/storage/mountedlibraries.h"
#include "core/chart.h"
#include "desktop/sheets/chartspanel.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace ks::desktop {

namespace {

constexpr int exportWidth = 640;
constexpr int exportHeight = 400;

} // namespace

QString renderChartForExport(const core::Project& project,
                             const app::MountedLibraries& libraries, core::ContentId chartId,
                             const QString& siteFolder)
{
    // An id that belongs to another kind of object ends up null here, just like an unknown id.
    const auto* chart = dynamic_cast<const core::Chart*>(libraries.findObject(project, chartId));
    if (!chart)
        return {};
    const QString relativePath =
        QStringLiteral("images/chart_%1.png").arg(chartId.toString());
    const QString filePath = QDir(siteFolder).filePath(relativePath);
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return {};
    const QImage image = renderChartImage(chart, exportWidth, exportHeight);
    QSaveFile file(filePath);
    // QSaveFile replaces the target only on commit, so a failure before that leaves an earlier
    // image untouched.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return {};
    return relativePath;
}

} // namespace ks::desktop
