/*
 * Paints the sample project's map and writes the sample as one project file. writeSampleProject
 * saves the workspace first, then has paintSampleMap draw into its folder, and saves again only
 * when the picture was written. Layers are painted from back to front: parchment, frame, river,
 * city.
 */
#include "desktop/frame/samplemap.h"

#include "app/storage/workspace.h"
#include "app/world/sampleproject.h"
#include "core/project.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace ks::desktop {

using namespace Qt::StringLiterals;

namespace {

const QColor parchment(242, 232, 210);
const QColor frameLine(196, 174, 135);
const QColor riverOuter(127, 168, 160);
const QColor riverInner(156, 192, 182);
// The fourth value is opacity: 204 of 255 is 80 percent, so the river painted earlier shows
// through the city.
const QColor cityFill(216, 198, 156, 204);
const QColor cityEdge(138, 111, 69);

QString tr(const char* text)
{
    return QCoreApplication::translate("SampleProject", text);
}

} // namespace

void drawSampleRiver(QPainter& painter)
{
    QPainterPath river(QPointF(112, 144));
    river.cubicTo(QPointF(476, 270), QPointF(420, 468), QPointF(644, 576));
    river.cubicTo(QPointF(840, 675), QPointF(1092, 666), QPointF(1316, 774));
    painter.setBrush(Qt::NoBrush);
    // The same path is stroked twice, 46 wide and then 30 wide on top, which leaves a darker bank
    // of (46 - 30) / 2 = 8 pixels on each side.
    painter.setPen(QPen(riverOuter, 46, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(river);
    painter.setPen(QPen(riverInner, 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(river);
}

bool paintSampleMap(const QString& projectFolder)
{
    const QDir project(projectFolder);
    // An empty path has to be refused first, since an empty QDir means the current directory and
    // "assets" would be created there.
    if (projectFolder.isEmpty() || !project.mkpath(u"assets"_s))
        return false;

    QImage image(sampleMapWidth, sampleMapHeight, QImage::Format_RGB32);
    image.fill(parchment);
    {
        // The inner block ends the painter's life before the image is saved, so all drawing is
        // finished by then.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(frameLine, 6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // Leaves a margin of 24 on every side: 24 + 1352 = 1400 - 24 and 24 + 852 = 900 - 24.
        painter.drawRect(QRect(24, 24, 1352, 852));
        drawSampleRiver(painter);
        // The corners of the sample map's region "Evermere", so the painted city lies under it.
        const QPolygonF city{QPointF(420, 252), QPointF(868, 234), QPointF(924, 495),
                             QPointF(462, 522)};
        painter.setPen(QPen(cityEdge, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(cityFill);
        painter.drawPolygon(city, Qt::OddEvenFill);
    }
    return image.save(project.filePath(QString::fromLatin1(app::sampleMapAssetPath)), "PNG");
}

std::optional<QString> writeSampleProject(const QString& projectFilePath)
{
    app::Workspace workspace(app::createSampleProject());
    // A result that tests true means failure.
    if (workspace.saveAs(projectFilePath))
        return tr("Could not create the sample project file.");
    // The picture is a finishing touch: without it the sample still opens, its map blank.
    if (paintSampleMap(workspace.folderPath()))
        workspace.save();
    return std::nullopt;
}

} // namespace ks::desktop
