#pragma once
// Files the user brings into a project (images, PDFs, recordings) live in the project
// folder's "assets" folder and are referred to by "assets/<name>". Also the labels of pick
// lists, made unique so that two objects with the same title can be told apart.

#include "core/id.h"

#include <QString>
#include <QStringList>

#include <expected>

namespace ks::core {
class Project;
}

namespace ks::app {

// Copies the file into the project folder's assets folder under a name not yet taken there
// (map.png, then map-1.png, map-2.png, ...) and returns "assets/<chosen name>". The source is
// never changed; every call makes a new copy. Fails with a message when the project has no
// folder yet, the source is not an existing file, or the folder or the copy cannot be made.
std::expected<QString, QString> importAsset(const QString& projectFolder,
                                            const QString& sourceFilePath);

class Workspace;

// The same copy into the workspace's project folder, which the workspace then takes as its
// own file rather than another program's change.
std::expected<QString, QString> importAsset(Workspace& workspace, const QString& sourceFilePath);

// The first media object, in id order, whose asset path equals the path exactly; the null id
// when there is none or the path is empty.
core::ContentId findMediaByAssetPath(const core::Project& project, const QString& assetPath);

// The labels in the same order, each made unique against every label emitted before it by
// appending " (2)", " (3)", ...: Ann, Ann, Ann (2) gives Ann, Ann (2), Ann (2) (2).
// Callers keep a parallel list of ids: the position identifies the object, not the text.
QStringList disambiguateLabels(const QStringList& labels);

} // namespace ks::app
