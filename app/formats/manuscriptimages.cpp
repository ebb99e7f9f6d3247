/*
 * Turns the picture references of a manuscript into file contents for the exporters. picturePath
 * brings a reference to one spelling; readProjectPicture then checks the name, next the file on
 * disk, and loads the bytes last, with the first failed check supplying the reason.
 * readManuscriptImages does this for all sections and drops those reasons, so a caller that wants
 * to report them has to call readProjectPicture itself.
 */
#include "app/formats/manuscriptimages.h"

#include "app/formats/epubwriter.h"
#include "app/formats/importfolder.h"
#include "app/storage/projectfolder.h"
#include "app/storage/zipwriter.h"
#include "app/text/svgsanitizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::app {

QString markdownImageTarget(const QString& file)
{
    QString target = file;
    // The percent sign has to be replaced first. Done after the blank, it would turn the new "%20"
    // into "%2520".
    target.replace(u'%', u"%25"_s).replace(u' ', u"%20"_s);
    target.replace(u'(', u"%28"_s).replace(u')', u"%29"_s);
    return target;
}

QString markdownImageFile(const QString& target)
{
    QString file;
    file.reserve(target.size());
    // A single pass, so decoded text is not decoded again: "%2520" becomes "%20" and not a blank.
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
        // Together with the loop's own step this skips the three characters of the code.
        i += 2;
    }
    return file;
}

QString picturePath(const QString& reference)
{
    QString file = markdownImageFile(reference.trimmed());
    file.replace(u'\\', u'/');
    // Checked only after decoding and turning "\" into "/", so that the check sees the spelling
    // that is used from here on.
    if (!isSafeRelativePath(file))
        return {};
    QStringList parts;
    for (const QString& part : file.split(u'/', Qt::SkipEmptyParts))
        if (part != u".")
            parts.append(part);
    return parts.join(u'/');
}

namespace {

constexpr QLatin1StringView kAssetsFolder("assets");

bool isPictureFileName(const QString& name)
{
    static const QStringList suffixes = {u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s,
                                         u"bmp"_s, u"webp"_s, u"svg"_s};
    return suffixes.contains(QFileInfo(name).suffix().toLower());
}

bool liesBelow(const QString& folder, const QString& path)
{
    // The added slash keeps "assets-old" from counting as below "assets". Empty canonical paths,
    // from a missing folder or file, are never below anything.
    return !folder.isEmpty() && !path.isEmpty() && path.startsWith(folder + u'/');
}

} // namespace

std::expected<ManuscriptImage, QString> readProjectPicture(const QString& projectFolder,
                                                           const QString& reference)
{
    const auto refused = [&reference](const QString& why) {
        return std::unexpected(u"The picture '%1' was left out: %2."_s.arg(reference, why));
    };
    if (projectFolder.isEmpty())
        return refused(u"the project has not been saved to a folder yet"_s);
    const QString name = picturePath(reference);
    if (name.isEmpty())
        return refused(u"it is no path inside the project folder"_s);
    const QStringList parts = name.split(u'/');
    // "assets" alone names the folder, hence at least two components. The comparison minds case,
    // so "Assets/a.png" is refused.
    if (parts.size() < 2 || parts.front() != kAssetsFolder)
        return refused(u"only pictures in the project's assets folder are exported"_s);
    // Tests every component, so a picture in a hidden folder such as "assets/.old/a.png" is
    // refused as well.
    for (const QString& part : parts)
        if (part.startsWith(u'.'))
            return refused(u"it is a hidden file"_s);
    if (!isPictureFileName(name))
        return refused(u"it is no picture (PNG, JPEG, GIF, BMP, WebP or SVG)"_s);
    const auto path = resolveProjectPath(projectFolder, name);
    const QString assets =
        QFileInfo(QDir(projectFolder).filePath(kAssetsFolder)).canonicalFilePath();
    const QFileInfo info(QDir(projectFolder).filePath(name));
    // A link inside the assets folder must not lead to the project's data either.
    if (!path || !liesBelow(assets, info.canonicalFilePath())) {
        // A missing file also ends up here, as its canonical path is empty. isSymLink tells a
        // dangling link, for which exists() is false, from a file that is simply absent.
        const bool there = info.exists() || info.isSymLink();
        if (!there && path)
            return refused(u"there is no such file in the project folder"_s);
        return refused(u"it leads out of the project's assets folder"_s);
    }
    if (!info.isFile())
        return refused(u"it is no regular file"_s);
    if (info.size() > kMaxImportFileSize)
        return refused(u"it is larger than %1 MB"_s.arg(kMaxImportFileSize / (1024 * 1024)));
    // Opens the resolved path that was compared with the assets folder, not the name from the
    // text.
    QFile file(info.canonicalFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return refused(u"it cannot be read (%1)"_s.arg(file.errorString()));
    QByteArray data = file.readAll();
    // SVG is recognised by the suffix alone; what sanitizeSvg returns replaces the bytes read.
    if (QFileInfo(name).suffix().compare(u"svg"_s, Qt::CaseInsensitive) == 0) {
        auto safe = sanitizeSvg(data);
        if (!safe)
            return refused(u"it is no well-formed SVG picture"_s);
        data = std::move(*safe);
    }
    // Encoded anew from the single spelling: "./assets//big one.png" comes back as
    // "assets/big%20one.png".
    return ManuscriptImage{markdownImageTarget(name), std::move(data)};
}

std::vector<ManuscriptImage> readManuscriptImages(const QString& projectFolder,
                                                  const std::vector<ManuscriptSection>& sections)
{
    std::vector<ManuscriptImage> images;
    if (projectFolder.isEmpty())
        return images;
    QSet<QString> seen;
    for (const QString& reference : collectMarkdownImages(sections)) {
        const QString name = picturePath(reference);
        // Names are marked as seen before the read, so a picture that was refused is not tried
        // again under another spelling. References without a usable path share the empty name.
        if (seen.contains(name))
            continue;
        seen.insert(name);
        if (auto image = readProjectPicture(projectFolder, reference))
            images.push_back(std::move(*image));
    }
    return images;
}

} // namespace ks::app
