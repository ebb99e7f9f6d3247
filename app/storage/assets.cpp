/*
 * Copies files into a project's "assets" subfolder and returns project-relative paths, the same
 * form in which media objects are looked up. The folder overload does the disk work and reports
 * failure as a message; the Workspace overload wraps it and registers the result. Label
 * disambiguation stands apart, working purely on strings.
 */
#include "app/storage/assets.h"

#include "app/storage/workspace.h"
#include "core/media.h"
#include "core/project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

// A dangling link still occupies its name: copying onto it would fail.
bool nameTaken(const QDir& folder, const QString& name)
{
    const QFileInfo info(folder.filePath(name));
    return info.exists() || info.isSymLink();
}

// The counter goes before the last extension: if "clip.tar.gz" is taken, the next candidate is
// "clip.tar-1.gz".
QString freeAssetName(const QDir& assets, const QFileInfo& source)
{
    const QString original = source.fileName();
    if (!nameTaken(assets, original))
        return original;
    const QString base = source.completeBaseName();
    const QString suffix = source.suffix();
    for (qint64 counter = 1;; ++counter) {
        // One multi-argument arg() call, so a "%2" inside a file name is left alone.
        const QString number = QString::number(counter);
        const QString candidate = suffix.isEmpty() ? u"%1-%2"_s.arg(base, number)
                                                   : u"%1-%2.%3"_s.arg(base, number, suffix);
        if (!nameTaken(assets, candidate))
            return candidate;
    }
}

} // namespace

std::expected<QString, QString> importAsset(const QString& projectFolder,
                                            const QString& sourceFilePath)
{
    if (projectFolder.isEmpty())
        return std::unexpected(u"No project directory to import into"_s);
    const QFileInfo source(sourceFilePath);
    // isFile() follows links, so a link to a regular file is accepted while a directory is
    // rejected.
    if (sourceFilePath.isEmpty() || !source.isFile())
        return std::unexpected(u"Source file does not exist: %1"_s.arg(sourceFilePath));

    const QDir assets(QDir(projectFolder).filePath(u"assets"_s));
    if (!assets.exists() && !QDir().mkpath(assets.path()))
        return std::unexpected(u"Cannot create assets folder in: %1"_s.arg(projectFolder));

    const QString name = freeAssetName(assets, source);
    // QFile::copy refuses to overwrite, so an existing asset is not replaced even if the name was
    // taken after the check.
    if (!QFile::copy(source.absoluteFilePath(), assets.filePath(name)))
        return std::unexpected(u"Cannot copy file into assets: %1"_s.arg(name));
    return u"assets/"_s + name;
}

std::expected<QString, QString> importAsset(Workspace& workspace, const QString& sourceFilePath)
{
    auto imported = importAsset(workspace.folderPath(), sourceFilePath);
    // A failed import leaves the workspace untouched and its error passes through unchanged.
    if (imported)
        workspace.adoptOwnFiles({*imported});
    return imported;
}

core::ContentId findMediaByAssetPath(const core::Project& project, const QString& assetPath)
{
    // Without this, an empty path would match media that has no asset path.
    if (assetPath.isEmpty())
        return {};
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::Media::staticKind)
            continue;
        // The cast relies on the kind check above.
        if (static_cast<const core::Media&>(*object).assetPath() == assetPath)
            return id;
    }
    return {};
}

// Keeps order and length, so results can be matched to inputs by index. {"A", "A (2)", "A"} yields
// "A", "A (2)", "A (3)": the last "A" tries 2, finds it taken, and moves on.
QStringList disambiguateLabels(const QStringList& labels)
{
    QStringList result;
    result.reserve(labels.size());
    QSet<QString> emitted;
    // The set only grows, so every suffix tried for a label before is still taken: starting
    // from the last one tried gives the same result without retrying them all.
    QHash<QString, qint64> lastCounter;
    for (const QString& label : labels) {
        QString candidate = label;
        if (emitted.contains(candidate)) {
            qint64 counter = lastCounter.value(label, 1);
            do {
                ++counter;
                candidate = label + u" ("_s + QString::number(counter) + u')';
            } while (emitted.contains(candidate));
            lastCounter.insert(label, counter);
        }
        // Generated labels are recorded too, so a later literal "A (2)" cannot duplicate one.
        emitted.insert(candidate);
        result.append(candidate);
    }
    return result;
}

} // namespace ks::app
