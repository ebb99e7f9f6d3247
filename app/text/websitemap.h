#pragma once
// The body of a map's page in the exported website: the map's image with each region's
// outline drawn over it (a link where the region points to another page of the site),
// followed by the list of the regions.

#include <QString>

namespace ks::core {
class Map;
}

namespace ks::app {

// imageWidth and imageHeight are the loaded image's size in pixels; region corners are
// placed on that pixel grid. Regions with fewer than three corners are left out. A region
// links to its linked map's page, else to its linked entity's page ("<id>.html"). An image
// path that is not a plain path inside the project folder gives no image element.
QString mapPageHtml(const ks::core::Map& map, int imageWidth, int imageHeight);

} // namespace ks::app
