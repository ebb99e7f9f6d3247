/*
 * Builds the objects of a test project in one place, so that a test can state its content in a few
 * calls. The object builders turn a small number into an id, hand the new object to the project
 * through addObject and set the remaining properties on the pointer they get back. The project
 * owns what is added, so those pointers hold only as long as it keeps the objects. Numbers must
 * differ within one project, as objects and categories take their ids from the same scheme.
 */
#pragma once
// Small builders for projects that embed tests render from: fixed ids, one call per object.

#include "core/chart.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/media.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/taxonomy.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <utility>
#include <vector>

namespace ks::test {

// Ids that sort in the order of n.
inline core::ContentId fixedId(int n)
{
    // The number is padded with zeros to twelve decimal digits, the whole last group of the UUID,
    // so 42 ends in 000000000042. Without the fixed width, 10 would sort before 9 as text.
    return core::ContentId(
        QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'))));
}

// The cast back to T is unchecked and relies on project.addObject returning the very object it was
// given.
template <typename T, typename... Args>
T* addObject(core::Project& project, Args&&... args)
{
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(project.addObject(std::move(object)));
}

inline core::Document* newDocument(core::Project& project, int n, const QString& title,
                                   const QString& body = QString(),
                                   const QString& synopsis = QString())
{
    auto* document = addObject<core::Document>(project, fixedId(n), core::DocumentKind::Prose,
                                               title);
    document->setBody(body);
    document->setSynopsis(synopsis);
    return document;
}

inline core::Spreadsheet* addSpreadsheet(core::Project& project, int n, const QString& title,
                                         std::uint32_t rows, std::uint32_t columns,
                                         const std::vector<std::vector<QString>>& cells = {})
{
    auto* sheet = addObject<core::Spreadsheet>(project, fixedId(n), title);
    // The cells fill a block from the top left, and its rows may differ in length: one row of two
    // cells in a 3 by 3 sheet writes (0,0) and (0,1) only.
    sheet->setRowCount(rows);
    sheet->setColumnCount(columns);
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < cells[r].size(); ++c)
            sheet->setCellText(int(r), int(c), cells[r][c]);
    }
    return sheet;
}

inline core::Chart* addChart(core::Project& project, int n, const QString& title,
                             std::vector<QString> categories,
                             std::vector<core::ChartSeries> series)
{
    auto* chart = addObject<core::Chart>(project, fixedId(n), title);
    chart->setCategories(std::move(categories));
    chart->setSeries(std::move(series));
    return chart;
}

// Gives a plain value with no id of its own, to be passed to addMap among the regions.
inline core::MapRegion region(const QString& label, std::vector<core::MapPoint> points,
                              core::ContentId entity = {}, core::ContentId map = {})
{
    core::MapRegion r;
    r.label = label;
    r.points = std::move(points);
    r.linkedEntityId = entity;
    r.linkedMapId = map;
    return r;
}

inline core::Map* addMap(core::Project& project, int n, const QString& title,
                         std::vector<core::MapRegion> regions = {},
                         const QString& image = QString())
{
    auto* map = addObject<core::Map>(project, fixedId(n), title);
    map->setRegions(std::move(regions));
    map->setImageAssetPath(image);
    return map;
}

inline core::Entity* newEntity(core::Project& project, int n, const QString& name,
                               core::ContentId category = {},
                               const std::vector<std::pair<QString, QString>>& values = {})
{
    // The constructor takes the category before the name, the reverse of this helper's parameters.
    auto* entity = addObject<core::Entity>(project, fixedId(n), category, name);
    for (const auto& [key, value] : values)
        entity->setValue(key, value);
    return entity;
}

inline core::ContentId addCategory(core::Project& project, int n, const QString& name)
{
    // Returning the id lets the caller pass it straight to newEntity.
    project.taxonomy().addCategory(core::Category(fixedId(n), name));
    return fixedId(n);
}

inline core::Media* addImage(core::Project& project, int n, const QString& assetPath,
                             core::MediaKind kind = core::MediaKind::Image)
{
    auto* media = addObject<core::Media>(project, fixedId(n), kind, QString());
    media->setAssetPath(assetPath);
    return media;
}

} // namespace ks::test
