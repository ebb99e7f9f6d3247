#include "app/formats/manuskriptimport.h"

#include "core/id.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>

#include <algorithm>

namespace ks::app {

namespace {

struct HeaderedText
{
    QMap<QString, QString> headers;
    QString body;
};

std::unique_ptr<core::Document> newNote(const QString& title)
{
    return std::make_unique<core::Document>(core::ContentId::generate(),
                                            core::DocumentKind::Note, title);
}

HeaderedText parseHeaderedText(const QString& text)
{
    HeaderedText result;
    const QStringList lines = text.split(u'\n');
    qsizetype bodyStart = lines.size();
    QString currentKey;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.trimmed().isEmpty()) {
            bodyStart = i + 1;
            break;
        }
        const bool indented = line.startsWith(u' ') || line.startsWith(u'\t');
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

QString readTextFile(const QString& folderPath, const QString& path)
{
    return readImportText(folderPath, path).value_or(QString());
}

QString manuskriptProjectTitle(const QString& folderPath, const QString& fallback)
{
    const std::optional<QString> text =
        readImportText(folderPath, QDir(folderPath).filePath(QStringLiteral("infos.txt")));
    if (!text)
        return fallback;
    const QString title = parseHeaderedText(*text).headers.value(QStringLiteral("Title"));
    return title.isEmpty() ? fallback : title;
}

QString fileName(const QString& relativePath)
{
    return relativePath.mid(relativePath.lastIndexOf(u'/') + 1);
}

ImportedManuscript buildManuskriptOutline(const std::vector<ImportFile>& files,
                                          const QString& projectTitle)
{
    ImportedManuscript result;
    result.documents.push_back(newNote(projectTitle));
    const core::ContentId rootId = result.documents.front()->id();
    const QString folderFile = QStringLiteral("folder.txt");

    QMap<QString, QString> folderTexts;
    for (const ImportFile& file : files) {
        if (fileName(file.relativePath) == folderFile)
            folderTexts.insert(parentFolderPath(file.relativePath), file.text);
    }

    QMap<QString, core::ContentId> folderIds;
    for (const QString& folder : collectFolderPaths(files)) {
        const QString parentPath = parentFolderPath(folder);
        const core::ContentId parentId =
            parentPath.isEmpty() ? rootId : folderIds.value(parentPath);
        const HeaderedText parsed = parseHeaderedText(folderTexts.value(folder));
        auto document = newNote(headerTitle(parsed, titleFromFileName(fileName(folder))));
        document->setParentId(parentId);
        document->setSynopsis(summaryFromHeaders(parsed));
        document->setBody(parsed.body);
        folderIds.insert(folder, document->id());
        result.documents.push_back(std::move(document));
    }

    int sortIndex = 0;
    for (const ImportFile& file : files) {
        const QString name = fileName(file.relativePath);
        if (name == folderFile)
            continue;
        const QString parentPath = parentFolderPath(file.relativePath);
        const HeaderedText parsed = parseHeaderedText(file.text);
        auto document = newNote(headerTitle(parsed, titleFromFileName(name)));
        document->setParentId(parentPath.isEmpty() ? rootId : folderIds.value(parentPath));
        document->setSortIndex(sortIndex++);
        document->setSynopsis(summaryFromHeaders(parsed));
        document->setBody(parsed.body);
        result.documents.push_back(std::move(document));
    }
    return result;
}

void importManuskriptCharacters(ImportedManuscript& result, core::ContentId rootId,
                                const QString& folderPath)
{
    const QDir characters(QDir(folderPath).filePath(QStringLiteral("characters")));
    if (!characters.exists() || !isInsideFolder(folderPath, characters.path()))
        return;
    QStringList names = characters.entryList({QStringLiteral("*.txt")}, QDir::Files);
    std::sort(names.begin(), names.end());
    if (names.isEmpty())
        return;

    auto folder = newNote(QStringLiteral("Characters"));
    folder->setParentId(rootId);
    const core::ContentId folderId = folder->id();
    result.documents.push_back(std::move(folder));

    int sortIndex = 0;
    for (const QString& name : names) {
        const std::optional<QString> text = readImportText(folderPath, characters.filePath(name));
        if (!text)
            continue;
        const HeaderedText parsed = parseHeaderedText(*text);
        const auto nameHeader = parsed.headers.constFind(QStringLiteral("Name"));
        const QString characterName =
            nameHeader != parsed.headers.cend() ? *nameHeader : titleFromFileName(name);
        auto document = newNote(headerTitle(parsed, characterName));
        document->setParentId(folderId);
        document->setSortIndex(sortIndex++);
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

void importManuskriptWorld(ImportedManuscript& result, core::ContentId rootId,
                           const QString& opmlText)
{
    if (opmlText.trimmed().isEmpty())
        return;
    auto world = newNote(QStringLiteral("World"));
    world->setParentId(rootId);
    std::vector<core::ContentId> parents{world->id()};
    result.documents.push_back(std::move(world));

    int sortIndex = 0;
    QXmlStreamReader xml(opmlText);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"outline") {
            const QXmlStreamAttributes attributes = xml.attributes();
            auto document = newNote(worldItemTitle(attributes));
            document->setParentId(parents.back());
            document->setSortIndex(sortIndex++);
            document->setBody(attributes.value(QStringLiteral("_note")).toString());
            parents.push_back(document->id());
            result.documents.push_back(std::move(document));
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"outline") {
            if (parents.size() > 1)
                parents.pop_back();
        }
    }
}

} // namespace

ImportedManuscript importManuskript(const QString& folderPath)
{
    const QDir folder(folderPath);
    if (!folder.exists(QStringLiteral("MANUSKRIPT")))
        return {};

    const QString outlinePath = folder.filePath(QStringLiteral("outline"));
    std::vector<ImportFile> files;
    if (QFileInfo(outlinePath).isDir() && isInsideFolder(folderPath, outlinePath)) {
        const QDir outline(outlinePath);
        const QStringList filters{QStringLiteral("*.md"), QStringLiteral("*.txt")};
        for (const QString& relative : listImportFiles(outlinePath, filters))
            files.push_back({relative, readTextFile(folderPath, outline.filePath(relative))});
        std::sort(files.begin(), files.end(), [](const ImportFile& a, const ImportFile& b) {
            return a.relativePath < b.relativePath;
        });
    }

    ImportedManuscript result = buildManuskriptOutline(
        files, manuskriptProjectTitle(folderPath, folderOwnName(folderPath)));
    const core::ContentId rootId = result.documents.front()->id();
    importManuskriptCharacters(result, rootId, folderPath);
    importManuskriptWorld(
        result, rootId,
        readTextFile(folderPath, folder.filePath(QStringLiteral("world.opml"))));
    return result;
}

} // namespace ks::app
