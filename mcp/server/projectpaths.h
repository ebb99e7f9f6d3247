#pragma once
// The files and folders that the export, import and content-pack tools touch. Their paths
// come from an AI agent, so each one must lie inside the project folder (for a single
// project file, the folder that holds the file: its working folder is hidden away in the
// application's data, where nobody would find an export) once ".." and links are resolved;
// a path elsewhere is refused. The project's own data (project.json, objects/, taxonomy/, or
// the project file itself) is off limits too: an export written there would corrupt the
// project, and reading it as an import would hand objects excluded from AI to the agent.

#include <QByteArray>
#include <QString>

#include <expected>

namespace ks::app {

class Workspace;

namespace projecttools {

enum class PathUse {
    Read,        // a file or folder that is read
    WriteFile,   // a file that is written or replaced
    WriteFolder, // a folder into which files are written
};

// The name the user knows the project by: the project file's name without its last
// extension, or the project folder's own name (of its cleaned absolute path, so "novel/" and
// paths through ".." still name the folder). Never the name of a hidden working folder.
QString projectName(const Workspace& workspace);

// The folder relative paths are taken against: the project folder, or the folder that holds
// the project file.
QString pathBase(const Workspace& workspace);

// The absolute, cleaned path of the argument: a relative one joined to pathBase, an absolute
// one as given. Refused (with the message) when it lies outside the project
// folder or on the project's own data; a folder to write into may not be the project folder
// itself.
std::expected<QString, QString> projectPath(const Workspace& workspace, const QString& given,
                                            PathUse use);

// The same check against any folder inside the project folder: whether the path, once
// resolved, lies inside it (or is it).
bool liesWithin(const QString& folder, const QString& path);

// Whether the path is one of the project's own data files or folders below root.
bool isProjectData(const QString& root, const QString& path);

// Creates the file's folder with all missing parents, then writes the bytes through a save
// file that replaces the target only once everything was written. On failure the error
// holds "Could not create the folder for '%1'." or "Could not write '%1': <why>." (the
// target is a folder, or what the system said: a name too long, no permission, no space).
bool writeExportFile(const QString& path, const QByteArray& bytes, QString& error);

} // namespace projecttools
} // namespace ks::app
