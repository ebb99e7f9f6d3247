#include "app/formats/manuscriptimages.h"

#include "app/formats/epubwriter.h"
#include "app/formats/importfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::app {

QString markdownImageTarget(const QString& file)
{
    QString target = file;
    target.replace(u'%', u"%25"_s).replace(u' ', u"%20"_s);
    target.replace(u'(', u"%28"_s).replace(u')', u"%29"_s);
    return target;
}

QString markdownImageFile(const QString& target)
{
    QString file;
    file.reserve(target.size());
    for (qsizetype i = 0; i < target.size(); ++i) {
        const QStringView code = QStringView(target).sliced(i, std::min<qsizetype>(3, target.size() - i));
        if (code.compare(u"%20", Qt::CaseInsensitive) == 0)
            file += u' ';
        else if (code.compare(u"%28", Qt::CaseInsensitive) == 0)
            file += u'(';
        else if (code.compare(u"%29", Qt::CaseInsensitive) == 0)
            file += u')';
        else if (code.compare(u"%25", Qt::CaseInsensitive) == 0)
            file += u'%';
        else {
            file += target.at(i);
            continue;
        }
        i += 2;
    }
    return file;
}

std::vector<ManuscriptImage> readManuscriptImages(const QString& projectFolder,
                                                  const std::vector<ManuscriptSection>& sections)
{
    std::vector<ManuscriptImage> images;
    if (projectFolder.isEmpty())
        return images;
    const QString root = QFileInfo(projectFolder).canonicalFilePath();
    if (root.isEmpty())
        return images;
    const QDir folder(root);
    for (const QString& reference : collectMarkdownImages(sections)) {
        const QFileInfo info(folder.filePath(markdownImageFile(reference)));
        const QString resolved = info.canonicalFilePath();
        if (resolved.isEmpty() || !resolved.startsWith(root + u'/') || !info.isFile()
            || info.size() > kMaxImportFileSize)
            continue;
        QFile file(resolved);
        if (file.open(QIODevice::ReadOnly))
            images.push_back({reference, file.readAll()});
    }
    return images;
}

} // namespace ks::app
