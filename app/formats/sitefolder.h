#pragma once
// Writing a built website into a folder: whether the folder may take it, and the pictures
// its pages show, copied from the project folder.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ks::app {

// Why a website should not be written into the folder, or nothing when it may: the folder
// does not exist yet, is empty, or holds an earlier website export (its contents page). Any
// other folder holds someone's files, among which the pages would be scattered and which
// they could replace (a mistyped path, or the root of a disk); the message names the folder
// and says so.
std::optional<QString> siteFolderProblem(const QString& folder);

// The outcome of copying a site's pictures.
struct SitePictures
{
    int copied = 0;
    // The references left out, as the pages write them.
    QStringList uncopied;
};

// Copies the pictures the pages of a website refer to (the image sources, as
// collectHtmlImageSources lists them) from the project folder into the same relative place
// below the site folder, each file once: only what readProjectPicture gives, and only to a
// place that stays inside the site folder (no link out of it is written through). A picture
// already in place (the site lies over the project's own assets) counts as copied.
SitePictures copySitePictures(const QString& projectFolder, const QString& siteFolder,
                              const std::vector<QString>& sources);

} // namespace ks::app
