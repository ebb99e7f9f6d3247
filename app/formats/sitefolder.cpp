#include "app/formats/sitefolder.h"

#include "app/formats/importfolder.h"
#include "app/formats/manuscriptimages.h"
#include "app/formats/websitebuilder.h"
#include "app/storage/projectfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

// Whether a page this program wrote lies in the folder. A few files are looked at: a folder
// of an earlier export shows it in any of its pages.
bool isEarlierExport(const QString& folder)
{
    constexpr int kPagesLookedAt = 64;
    QDirIterator pages(folder, {u"*.html"_s}, QDir::Files | QDir::NoSymLinks);
    for (int looked = 0; looked < kPagesLookedAt && pages.hasNext(); ++looked) {
        const QFileInfo page = pages.nextFileInfo();
        if (page.size() > kMaxImportFileSize)
            continue;
        QFile file(page.filePath());
        if (file.open(QIODevice::ReadOnly) && isSitePage(file.readAll()))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> siteFolderProblem(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (!info.isDir())
        return u"'%1' is not a folder."_s.arg(QDir::toNativeSeparators(folder));
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System
                                     | QDir::NoDotAndDotDot);
    if (!entries.hasNext() || isEarlierExport(folder))
        return std::nullopt;
    return u"The folder '%1' is not empty and holds no earlier website export; the website's "
           u"pages would be written among its files. Choose an empty folder, or one a "
           u"website was exported to before."_s.arg(QDir::toNativeSeparators(folder));
}

SitePictures copySitePictures(const QString& projectFolder, const QString& siteFolder,
                              const std::vector<QString>& sources)
{
    SitePictures result;
    // Each file once, and the outcome of its first spelling for the others.
    QHash<QString, bool> done;
    for (const QString& source : sources) {
        const QString name = picturePath(source);
        if (const auto found = done.constFind(name); found != done.constEnd() && !name.isEmpty()) {
            if (!*found)
                result.uncopied.append(source);
            continue;
        }
        bool copied = false;
        const auto picture = readProjectPicture(projectFolder, source);
        const auto target = picture ? resolveProjectPath(siteFolder, name) : std::nullopt;
        if (target) {
            const QFileInfo targetInfo(*target);
            // The project's own picture is never written over, not even by its cleaned copy.
            if (targetInfo.exists()
                && targetInfo.canonicalFilePath()
                       == QFileInfo(QDir(projectFolder).filePath(name)).canonicalFilePath()) {
                copied = true;
            } else if (QDir().mkpath(targetInfo.absolutePath())) {
                // A link in the target's place is replaced, never written through.
                if (targetInfo.isSymLink())
                    QFile::remove(*target);
                QSaveFile file(*target);
                copied = file.open(QIODevice::WriteOnly)
                    && file.write(picture->data) == picture->data.size() && file.commit();
            }
        }
        done.insert(name, copied);
        if (copied)
            ++result.copied;
        else
            result.uncopied.append(source);
    }
    return result;
}

} // namespace ks::app
