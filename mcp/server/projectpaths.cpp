#include "mcp/server/projectpaths.h"

#include "app/storage/workspace.h"
#include "core/project.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace ks::app::projecttools {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif

// The path with every link resolved, also when its last components do not exist yet: the
// deepest existing ancestor is resolved and the rest appended. Empty when an existing part
// cannot be resolved (a dangling link), which callers treat as outside.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    while (true) {
        const QFileInfo info(existing);
        if (info.exists() || info.isSymLink())
            break;
        const QString parent = info.path();
        if (parent == existing)
            break;
        rest.prepend(info.fileName());
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    if (rest.isEmpty())
        return canonical;
    return QDir::cleanPath(canonical + QLatin1Char('/') + rest.join(QLatin1Char('/')));
}

bool within(const QString& resolvedFolder, const QString& resolved)
{
    if (resolvedFolder.isEmpty() || resolved.isEmpty())
        return false;
    if (resolved.compare(resolvedFolder, pathCase) == 0)
        return true;
    const QString prefix = resolvedFolder.endsWith(QLatin1Char('/'))
                               ? resolvedFolder
                               : resolvedFolder + QLatin1Char('/');
    return resolved.startsWith(prefix, pathCase);
}

// The path relative to the folder, both already resolved and the path inside.
QString relativeInside(const QString& resolvedFolder, const QString& resolved)
{
    return QDir(resolvedFolder).relativeFilePath(resolved);
}

// Where a cleaned absolute path leads: ".." at the top of the file system stays there, where
// QDir::cleanPath keeps it ("/../../etc" is "/etc").
QString leadsTo(QString cleaned)
{
    while (cleaned.startsWith(QLatin1String("/../")) || cleaned == QLatin1String("/.."))
        cleaned = cleaned.mid(3).isEmpty() ? QStringLiteral("/") : cleaned.mid(3);
    return cleaned;
}

// Names the path as the agent gave it, and where a relative one leads. The libraries a project
// mounts may lie anywhere: the server reads them there, and writes into them only what an edit
// changed, which this server makes none of.
QString outsideMessage(const Workspace& workspace, const QString& given, const QString& full,
                       const QString& absoluteRoot)
{
    const QString where = leadsTo(full);
    QString text = QDir::isAbsolutePath(given) && where == given
                       ? QStringLiteral("'%1' is outside the project folder").arg(given)
                       : QStringLiteral("'%1' (that is, '%2') is outside the project folder")
                             .arg(given, where);
    text += QStringLiteral("; this server reads and writes files only inside '%1'")
                .arg(QDir::cleanPath(absoluteRoot));
    if (!workspace.project()->libraryMounts().empty())
        text += QStringLiteral(", and reads the libraries the project mounts where they are "
                               "without writing to them");
    return text + QLatin1Char('.');
}

} // namespace

bool liesWithin(const QString& folder, const QString& path)
{
    return within(resolvedPath(folder), resolvedPath(path));
}

bool isProjectData(const QString& root, const QString& path)
{
    const QString resolvedRoot = resolvedPath(root);
    const QString resolved = resolvedPath(path);
    if (!within(resolvedRoot, resolved))
        return false;
    const QString relative = relativeInside(resolvedRoot, resolved);
    if (relative == QLatin1String("."))
        return false;
    const QString first = relative.section(QLatin1Char('/'), 0, 0);
    return first.compare(QLatin1String("project.json"), pathCase) == 0
           || first.compare(QLatin1String("objects"), pathCase) == 0
           || first.compare(QLatin1String("taxonomy"), pathCase) == 0;
}

QString projectName(const Workspace& workspace)
{
    if (workspace.hasProjectFile())
        return QFileInfo(workspace.projectFilePath()).completeBaseName();
    return QFileInfo(QDir::cleanPath(QFileInfo(workspace.folderPath()).absoluteFilePath()))
        .fileName();
}

QString pathBase(const Workspace& workspace)
{
    if (workspace.hasProjectFile())
        return QFileInfo(workspace.projectFilePath()).absolutePath();
    return workspace.folderPath();
}

std::expected<QString, QString> projectPath(const Workspace& workspace, const QString& given,
                                            PathUse use)
{
    const QString root = pathBase(workspace);
    if (root.isEmpty())
        return std::unexpected(QStringLiteral(
            "The project has not been saved to a folder yet, so no file can be read or "
            "written beside it."));
    const QString absoluteRoot = QFileInfo(root).absoluteFilePath();
    const QString full = QDir::cleanPath(QDir(absoluteRoot).filePath(given));
    const QString resolvedRoot = resolvedPath(absoluteRoot);
    const QString resolved = resolvedPath(full);
    if (!within(resolvedRoot, resolved))
        return std::unexpected(outsideMessage(workspace, given, full, absoluteRoot));
    const bool isRoot = resolved.compare(resolvedRoot, pathCase) == 0;
    const bool isProjectFile =
        workspace.hasProjectFile()
        && resolved.compare(resolvedPath(workspace.projectFilePath()), pathCase) == 0;
    if ((use == PathUse::WriteFolder && isRoot) || isProjectFile
        || isProjectData(absoluteRoot, full))
        return std::unexpected(QStringLiteral("'%1' is the project's own data, which this tool "
                                              "neither reads nor writes; choose a file or "
                                              "folder of its own inside the project folder.")
                                   .arg(full));
    return full;
}

bool writeExportFile(const QString& path, const QByteArray& bytes, QString& error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("Could not create the folder for '%1'.").arg(path);
        return false;
    }
    // A folder in the file's place would otherwise be reported by the save file's temporary
    // name, if at all.
    if (QFileInfo(path).isDir()) {
        error = QStringLiteral("Could not write '%1': it is a folder.").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        error = reason.isEmpty() ? QStringLiteral("Could not write '%1'.").arg(path)
                                 : QStringLiteral("Could not write '%1': %2.").arg(path, reason);
        return false;
    }
    return true;
}

} // namespace ks::app::projecttools
