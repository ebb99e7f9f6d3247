#include "app/formats/manuskriptimport.h"

#include "app/storage/mappedfile.h"
#include "app/storage/zipreader.h"
#include "app/storage/zipwriter.h"
#include "core/id.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <utility>

namespace ks::app {

namespace {

struct HeaderedText
{
    QMap<QString, QString> headers;
    QString body;
};

HeaderedText parseHeaderedText(const QString& text)
{
    HeaderedText result;
    const QStringList lines = text.split(u'\n');
    qsizetype bodyStart = lines.size();
    QString currentKey;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Manuskript indents every further line of a value, an empty one too, so a line of
        // spaces inside a value continues it; only a truly empty line ends the header.
        const bool indented = line.startsWith(u' ') || line.startsWith(u'\t');
        if (line.isEmpty() || (line.trimmed().isEmpty() && (!indented || currentKey.isEmpty()))) {
            bodyStart = i + 1;
            break;
        }
        if (indented && !currentKey.isEmpty()) {
            result.headers[currentKey] += u'\n' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) {
            bodyStart = i;
            break;
        }
        currentKey = line.left(colon).trimmed();
        result.headers[currentKey] = line.mid(colon + 1).trimmed();
    }
    result.body = lines.mid(bodyStart).join(u'\n').trimmed();
    return result;
}

QString titleFromFileName(const QString& name)
{
    QString title = name;
    if (title.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive))
        title.chop(3);
    const qsizetype dash = title.indexOf(u'-');
    if (dash > 0
        && std::all_of(title.cbegin(), title.cbegin() + dash,
                       [](QChar c) { return c.isDigit(); }))
        title = title.mid(dash + 1);
    title = title.trimmed();
    return title.isEmpty() ? name : title;
}

QString summaryFromHeaders(const HeaderedText& parsed)
{
    for (auto it = parsed.headers.cbegin(); it != parsed.headers.cend(); ++it) {
        const QString key = it.key().toLower();
        const bool isSummary =
            key.contains(QStringLiteral("summary")) || key.contains(QStringLiteral("synopsis"));
        if (isSummary && !it.value().isEmpty())
            return it.value();
    }
    return {};
}

// Manuskript writes "title:" in lower case in its outline files and "Title:" in infos.txt;
// both name the title.
QString headerTitle(const HeaderedText& parsed, const QString& fallback)
{
    for (const QString& key : {QStringLiteral("Title"), QStringLiteral("title")}) {
        const QString value = parsed.headers.value(key);
        if (!value.isEmpty())
            return value;
    }
    return fallback;
}

// A Manuskript project as read from its folder or from its single-file archive.
struct ManuskriptProject
{
    // The outline's text files, relative to "outline", sorted by path.
    std::vector<ImportFile> outline;
    // The outline's folders too deep to be entered, relative to "outline".
    QStringList outlineNotEntered;
    // "infos.txt", when it could be read.
    std::optional<QString> infos;
    // The character files by name; no text for a file that could not be read.
    std::vector<std::pair<QString, std::optional<QString>>> characters;
    // "world.opml", empty when missing.
    QString world;
    // The root's title when "infos.txt" names none.
    QString fallbackTitle;
    // What reading the project left out, one sentence each.
    QStringList omissions;
};

QString manuskriptProjectTitle(const ManuskriptProject& project)
{
    if (!project.infos)
        return project.fallbackTitle;
    const QString title = parseHeaderedText(*project.infos).headers.value(QStringLiteral("Title"));
    return title.isEmpty() ? project.fallbackTitle : title;
}

QString fileName(const QString& relativePath)
{
    return relativePath.mid(relativePath.lastIndexOf(u'/') + 1);
}

// The number of folders a relative path passes through.
std::size_t folderDepth(const QString& relativePath)
{
    return std::size_t(relativePath.count(u'/'));
}

ImportedManuscript buildManuskriptOutline(std::vector<ImportFile> files,
                                          const QString& projectTitle,
                                          const QStringList& notEntered = {})
{
    ImportedManuscript result;
    // A file's document stands one level below its folder's, which stands as deep as the
    // folder's path is long: files more than kMaxImportNesting levels down are left out. The
    // folders above them, down to that level, stay.
    const auto tooDeep =
        std::stable_partition(files.begin(), files.end(), [](const ImportFile& file) {
            return folderDepth(file.relativePath) < kMaxImportNesting;
        });
    std::set<QString> folders = collectFolderPaths({files.begin(), tooDeep});
    for (auto file = tooDeep; file != files.end(); ++file) {
        qsizetype cut = -1;
        for (std::size_t level = 0; level < kMaxImportNesting; ++level)
            cut = file->relativePath.indexOf(u'/', cut + 1);
        QString folder = file->relativePath.left(cut);
        while (!folder.isEmpty() && folders.insert(folder).second)
            folder = parentFolderPath(folder);
    }
    if (tooDeep != files.end())
        result.omissions << tooDeepOmission(std::size_t(files.end() - tooDeep),
                                            QStringLiteral("outline file"),
                                            QStringLiteral("outline files"));
    files.erase(tooDeep, files.end());
    // A folder the walk did not enter stands as the last level, as one holding only what was
    // left out does.
    for (QString folder : notEntered)
        while (!folder.isEmpty() && folders.insert(folder).second)
            folder = parentFolderPath(folder);
    if (!notEntered.isEmpty())
        result.omissions << foldersNotEnteredOmission(notEntered.size(),
                                                      QStringLiteral("outline folder"),
                                                      QStringLiteral("outline folders"));

    result.documents.push_back(newNote(projectTitle));
    const core::ContentId rootId = result.documents.front()->id();
    const QString folderFile = QStringLiteral("folder.txt");

    QMap<QString, QString> folderTexts;
    for (const ImportFile& file : files) {
        if (fileName(file.relativePath) == folderFile)
            folderTexts.insert(parentFolderPath(file.relativePath), file.text);
    }

    // Manuskript keeps the outline's order in the numbers that begin the names ("2-", "10-").
    QStringList outlineFiles;
    for (const ImportFile& file : files) {
        if (fileName(file.relativePath) != folderFile)
            outlineFiles.append(file.relativePath);
    }
    const QHash<QString, int> sortIndexes = siblingSortIndexes(folders, outlineFiles, false);

    QMap<QString, core::ContentId> folderIds;
    for (const QString& folder : folders) {
        const QString parentPath = parentFolderPath(folder);
        const core::ContentId parentId =
            parentPath.isEmpty() ? rootId : folderIds.value(parentPath);
        const HeaderedText parsed = parseHeaderedText(folderTexts.value(folder));
        auto document = newNote(headerTitle(parsed, titleFromFileName(fileName(folder))));
        document->setParentId(parentId);
        document->setSortIndex(sortIndexes.value(folder));
        document->setSynopsis(summaryFromHeaders(parsed));
        document->setBody(parsed.body);
        folderIds.insert(folder, document->id());
        result.documents.push_back(std::move(document));
    }

    for (const ImportFile& file : files) {
        const QString name = fileName(file.relativePath);
        if (name == folderFile)
            continue;
        const QString parentPath = parentFolderPath(file.relativePath);
        const HeaderedText parsed = parseHeaderedText(file.text);
        auto document = newNote(headerTitle(parsed, titleFromFileName(name)));
        document->setParentId(parentPath.isEmpty() ? rootId : folderIds.value(parentPath));
        document->setSortIndex(sortIndexes.value(file.relativePath));
        document->setSynopsis(summaryFromHeaders(parsed));
        document->setBody(parsed.body);
        result.documents.push_back(std::move(document));
    }
    return result;
}

void importManuskriptCharacters(ImportedManuscript& result, core::ContentId rootId,
                                int sortIndex, const ManuskriptProject& project)
{
    if (project.characters.empty())
        return;
    auto folder = newNote(QStringLiteral("Characters"));
    folder->setParentId(rootId);
    folder->setSortIndex(sortIndex);
    const core::ContentId folderId = folder->id();
    result.documents.push_back(std::move(folder));

    int characterIndex = 0;
    for (const auto& [name, text] : project.characters) {
        if (!text)
            continue;
        const HeaderedText parsed = parseHeaderedText(*text);
        const auto nameHeader = parsed.headers.constFind(QStringLiteral("Name"));
        const QString characterName =
            nameHeader != parsed.headers.cend() ? *nameHeader : titleFromFileName(name);
        auto document = newNote(headerTitle(parsed, characterName));
        document->setParentId(folderId);
        document->setSortIndex(characterIndex++);
        document->setBody(!parsed.body.isEmpty() ? parsed.body
                                                 : parsed.headers.value(QStringLiteral("Notes")));
        result.documents.push_back(std::move(document));
    }
}

// Manuskript names its world items in the "name" attribute; outlines of other tools use
// "text". Either gives the title.
QString worldItemTitle(const QXmlStreamAttributes& attributes)
{
    for (const QString& key : {QStringLiteral("text"), QStringLiteral("name")}) {
        const QString value = attributes.value(key).toString();
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("Item");
}

void importManuskriptWorld(ImportedManuscript& result, core::ContentId rootId, int rootIndex,
                           const QString& opmlText)
{
    if (opmlText.trimmed().isEmpty())
        return;
    auto world = newNote(QStringLiteral("World"));
    world->setParentId(rootId);
    world->setSortIndex(rootIndex);
    std::vector<core::ContentId> parents{world->id()};
    result.documents.push_back(std::move(world));

    int sortIndex = 0;
    // "World" stands one level below the root, so its items may nest one level less.
    std::size_t ignoredDepth = 0;
    std::size_t ignored = 0;
    QXmlStreamReader xml(opmlText);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"outline") {
            if (parents.size() >= kMaxImportNesting || ignoredDepth > 0) {
                ++ignoredDepth;
                ++ignored;
                continue;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            auto document = newNote(worldItemTitle(attributes));
            document->setParentId(parents.back());
            document->setSortIndex(sortIndex++);
            document->setBody(attributes.value(QStringLiteral("_note")).toString());
            parents.push_back(document->id());
            result.documents.push_back(std::move(document));
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"outline") {
            if (ignoredDepth > 0)
                --ignoredDepth;
            else if (parents.size() > 1)
                parents.pop_back();
        }
    }
    if (ignored > 0)
        result.omissions << tooDeepOmission(ignored, QStringLiteral("world item"),
                                            QStringLiteral("world items"));
    if (const QString damage = xmlDamage(xml); !damage.isEmpty())
        result.omissions << QStringLiteral("The world outline (world.opml) is damaged (%1); the "
                                           "items after that place were not imported.")
                                .arg(damage);
}

bool isOutlineText(const QString& name)
{
    return name.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive)
        || name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
}

bool sortByPath(const ImportFile& a, const ImportFile& b)
{
    return a.relativePath < b.relativePath;
}

ManuskriptProject readManuskriptFolder(const QString& folderPath)
{
    ManuskriptProject project;
    const QDir folder(folderPath);
    project.fallbackTitle = folderOwnName(folderPath);

    const QString outlinePath = folder.filePath(QStringLiteral("outline"));
    if (QFileInfo(outlinePath).isDir() && isInsideFolder(folderPath, outlinePath)) {
        const QDir outline(outlinePath);
        const QStringList filters{QStringLiteral("*.md"), QStringLiteral("*.txt")};
        for (const QString& relative :
             listImportFiles(outlinePath, filters, &project.outlineNotEntered)) {
            const QString path = outline.filePath(relative);
            project.outline.push_back(
                {relative, readImportText(folderPath, path).value_or(QString())});
        }
        std::sort(project.outline.begin(), project.outline.end(), sortByPath);
    }

    project.infos = readImportText(folderPath, folder.filePath(QStringLiteral("infos.txt")));

    const QDir characters(folder.filePath(QStringLiteral("characters")));
    if (characters.exists() && isInsideFolder(folderPath, characters.path())) {
        for (const QString& name : characters.entryList({QStringLiteral("*.txt")}, QDir::Files))
            project.characters.emplace_back(name,
                                            readImportText(folderPath, characters.filePath(name)));
    }

    project.world = readImportText(folderPath, folder.filePath(QStringLiteral("world.opml")))
                        .value_or(QString());
    return project;
}

// A single-file project (".msk") is a ZIP archive of the project folder. The members are
// read in memory, through the program's own reader; nothing is unpacked to disk.
std::optional<ManuskriptProject> readManuskriptArchive(const QByteArray& bytes,
                                                       const QString& fallbackTitle)
{
    const ZipReader archive(bytes);
    if (!archive.isValid())
        return std::nullopt;
    // The project lies at the archive's top, or, in an archive made by hand, in its only
    // top-level folder.
    QString prefix;
    if (!archive.entry(QStringLiteral("MANUSKRIPT"))) {
        for (const QString& name : archive.names()) {
            const QStringList parts = name.split(u'/');
            if (parts.size() == 2 && parts[1] == u"MANUSKRIPT" && prefix.isEmpty())
                prefix = parts[0] + u'/';
        }
        if (prefix.isEmpty())
            return std::nullopt;
    }

    // The archive says how big its members are; more than an importer reads of a folder is
    // not read at all.
    qint64 budget = 4 * kMaxImportFileSize;
    const auto text = [&archive, &budget](const QString& name) -> std::optional<QString> {
        const std::optional<ZipReader::Entry> entry = archive.entry(name);
        if (!entry || entry->uncompressedSize > kMaxImportFileSize
            || entry->uncompressedSize > std::uint64_t(budget))
            return std::nullopt;
        budget -= qint64(entry->uncompressedSize);
        const std::optional<QByteArray> data = archive.fileData(name);
        if (!data)
            return std::nullopt;
        // As a folder's files are read, in text mode.
        return QString::fromUtf8(*data).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    const auto hidden = [](const QString& path) {
        const QStringList parts = path.split(u'/');
        return std::any_of(parts.cbegin(), parts.cend(),
                           [](const QString& part) { return part.startsWith(u'.'); });
    };

    // No file system holds a file or folder whose name is longer than this many bytes, so no
    // project saved by Manuskript has such a member: one made by hand is left out, and said
    // to be, rather than read into a title tens of thousands of characters long.
    constexpr qsizetype kMaxNameBytes = 255;
    const auto overlong = [](const QString& path) {
        const QStringList parts = path.split(u'/');
        return std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) {
            return part.toUtf8().size() > kMaxNameBytes;
        });
    };

    ManuskriptProject project;
    project.fallbackTitle = fallbackTitle;
    QSet<QString> seen;
    std::size_t overlongNames = 0;
    for (const QString& name : archive.names()) {
        if (!name.startsWith(prefix) || name.endsWith(u'/') || seen.contains(name))
            continue;
        seen.insert(name);
        const QString path = name.mid(prefix.size());
        if (!isSafeRelativePath(path) || hidden(path))
            continue;
        const QString outline = QStringLiteral("outline/");
        const QString characters = QStringLiteral("characters/");
        const bool outlineText = path.startsWith(outline) && isOutlineText(path);
        const bool character = path.startsWith(characters)
                               && !path.mid(characters.size()).contains(u'/')
                               && path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
        if ((outlineText || character) && overlong(name)) {
            ++overlongNames;
        } else if (outlineText) {
            project.outline.push_back({path.mid(outline.size()), text(name).value_or(QString())});
        } else if (character) {
            project.characters.emplace_back(path.mid(characters.size()), text(name));
        } else if (path == u"infos.txt") {
            project.infos = text(name);
        } else if (path == u"world.opml") {
            project.world = text(name).value_or(QString());
        }
    }
    std::sort(project.outline.begin(), project.outline.end(), sortByPath);
    if (overlongNames > 0)
        project.omissions << QStringLiteral("%1 with a file or folder name longer than %2 "
                                            "bytes %3 left out.")
                                 .arg(itemCount(overlongNames, QStringLiteral("archive member"),
                                                QStringLiteral("archive members")))
                                 .arg(kMaxNameBytes)
                                 .arg(overlongNames == 1 ? QStringLiteral("was")
                                                         : QStringLiteral("were"));
    return project;
}

ImportedManuscript buildManuskript(ManuskriptProject project)
{
    // Numbered names ("2-Bob.txt", "10-Ann.txt") keep the order Manuskript gave them.
    std::sort(project.characters.begin(), project.characters.end(),
              [](const auto& a, const auto& b) { return naturalCompare(a.first, b.first) < 0; });
    ImportedManuscript result =
        buildManuskriptOutline(std::move(project.outline), manuskriptProjectTitle(project),
                               project.outlineNotEntered);
    const core::ContentId rootId = result.documents.front()->id();
    // After the outline's top-level entries.
    int rootIndex = 0;
    for (const auto& document : result.documents) {
        if (document->parentId() == rootId)
            rootIndex = std::max(rootIndex, document->sortIndex() + 1);
    }
    importManuskriptCharacters(result, rootId, rootIndex, project);
    importManuskriptWorld(result, rootId, rootIndex + (project.characters.empty() ? 0 : 1),
                          project.world);
    result.omissions = project.omissions + result.omissions;
    shortenLongTitles(result);
    return result;
}

} // namespace

ImportedManuscript importManuskript(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        ImportedManuscript refused;
        refused.refusal = QStringLiteral("it is not a regular file (it is a pipe, a socket or a "
                                         "device)");
        return refused;
    }
    if (info.isFile()) {
        // The single-file form, or the ".msk" file beside a project folder of the same name.
        const MappedFile file(path, 4 * kMaxImportFileSize);
        // Said as such: a file that is not read is no proof that it holds no project.
        if (file.status() == MappedFile::Status::TooLarge) {
            constexpr qint64 megabyte = 1024 * 1024;
            ImportedManuscript refused;
            refused.refusal = QStringLiteral("it is %1 MB, and Manuskript project files larger "
                                             "than %2 MB are not read")
                                  .arg((file.fileSize() + megabyte - 1) / megabyte)
                                  .arg(4 * kMaxImportFileSize / megabyte);
            return refused;
        }
        if (!file.isOk())
            return {};
        if (std::optional<ManuskriptProject> project =
                readManuskriptArchive(file.bytes(), info.completeBaseName()))
            return buildManuskript(std::move(*project));
        const QString folder = info.dir().filePath(info.completeBaseName());
        if (!info.suffix().compare(QStringLiteral("msk"), Qt::CaseInsensitive)
            && QFileInfo(folder).isDir())
            return importManuskript(folder);
        return {};
    }
    if (!QDir(path).exists(QStringLiteral("MANUSKRIPT")))
        return {};
    return buildManuskript(readManuskriptFolder(path));
}

bool isOlderManuskriptFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const MappedFile file(path, 4 * kMaxImportFileSize);
    if (!file.isOk())
        return false;
    const ZipReader archive(file.bytes());
    return archive.isValid() && !archive.entry(QStringLiteral("MANUSKRIPT"))
        && archive.entry(QStringLiteral("outline.xml"));
}

} // namespace ks::app
