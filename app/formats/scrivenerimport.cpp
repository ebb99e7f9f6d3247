#include "app/formats/scrivenerimport.h"

#include "app/formats/importfolder.h"
#include "app/formats/rtftext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace ks::app {

namespace {

// Reads a file of the project folder whole, decoded as UTF-8; empty when it cannot be read,
// is no regular file (a pipe would block), is too big, or resolves outside the folder.
QString readProjectFile(const QString& folderPath, const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxImportFileSize || !isInsideFolder(folderPath, path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Scrivener 3 keeps its own paragraph and character style names inside the text as markers
// ("<$Scr_Ps::0>" opens a paragraph style, "<!$Scr_Cs::1>" closes a character style); they
// are not the writer's words.
QString withoutStyleMarkers(QString text)
{
    static const QRegularExpression marker(QStringLiteral("<!?\\$Scr_[A-Za-z]+::[0-9]+>"));
    return text.remove(marker);
}

// Text items carry the writing; folders may hold text of their own too (a chapter's opening
// lines). Media and research items keep their data in other files and get no body.
bool hasRtfText(const ScrivenerBinderItem& item)
{
    return item.type == u"Text" || item.type == u"Folder" || item.type == u"DraftFolder"
           || item.type == u"ResearchFolder";
}

bool isSafeUuid(const QString& uuid)
{
    return !uuid.isEmpty() && !uuid.contains(u'/') && !uuid.contains(u'\\')
           && !uuid.contains(u':') && !uuid.contains(QStringLiteral(".."));
}

void closeBinderItem(std::vector<ScrivenerBinderItem>& open,
                     std::vector<ScrivenerBinderItem>& topLevel)
{
    if (open.empty())
        return;
    ScrivenerBinderItem item = std::move(open.back());
    open.pop_back();
    if (open.empty())
        topLevel.push_back(std::move(item));
    else
        open.back().children.push_back(std::move(item));
}

} // namespace

std::vector<ScrivenerBinderItem> parseScrivenerBinder(const QString& xmlText,
                                                      ScrivenerBinderOmissions* omitted)
{
    std::vector<ScrivenerBinderItem> topLevel;
    std::vector<ScrivenerBinderItem> open;
    // BinderItem elements below the depth limit that were not opened, so that their end
    // elements close nothing.
    std::size_t ignoredDepth = 0;
    std::size_t ignored = 0;
    bool inBinder = false;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"Binder") {
                inBinder = true;
            } else if (!inBinder) {
                continue;
            } else if (name == u"BinderItem") {
                if (open.size() >= kMaxImportNesting || ignoredDepth > 0) {
                    ++ignoredDepth;
                    ++ignored;
                    continue;
                }
                ScrivenerBinderItem item;
                item.uuid = xml.attributes().value(QStringLiteral("UUID")).toString();
                item.type = xml.attributes().value(QStringLiteral("Type")).toString();
                open.push_back(std::move(item));
            } else if (name == u"Title" && ignoredDepth == 0 && !open.empty()
                       && open.back().title.isEmpty()) {
                open.back().title = xml.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == u"Binder") {
                inBinder = false;
            } else if (name == u"BinderItem") {
                if (ignoredDepth > 0)
                    --ignoredDepth;
                else
                    closeBinderItem(open, topLevel);
            }
        }
    }
    if (omitted)
        *omitted = {ignored, xmlDamage(xml)};
    return topLevel;
}

QString readScrivenerContent(const QDir& projectFolder, const QString& uuid)
{
    if (!isSafeUuid(uuid))
        return {};
    const QString folderPath = projectFolder.path();
    const QString dataPath = QStringLiteral("Files/Data/%1/content.rtf").arg(uuid);
    const QString text = readProjectFile(folderPath, projectFolder.filePath(dataPath));
    if (!text.isEmpty())
        return text;
    const QString docsPath = QStringLiteral("Files/Docs/%1.rtf").arg(uuid);
    return readProjectFile(folderPath, projectFolder.filePath(docsPath));
}

void pushBinderChildren(std::vector<ScrivenerTraversal>& stack,
                        const std::vector<ScrivenerBinderItem>& children,
                        core::ContentId parentId)
{
    std::vector<ScrivenerTraversal> records;
    int sortIndex = 0;
    for (const ScrivenerBinderItem& child : children) {
        if (child.type != u"TrashFolder")
            records.push_back({&child, parentId, sortIndex++});
    }
    stack.insert(stack.end(), records.rbegin(), records.rend());
}

ImportedManuscript buildScrivenerManuscript(
    const QString& projectTitle, const std::vector<ScrivenerBinderItem>& items,
    const std::function<QString(const QString&)>& loadContent)
{
    ImportedManuscript result;
    result.documents.push_back(std::make_unique<core::Document>(
        core::ContentId::generate(), core::DocumentKind::Prose,
        projectTitle.isEmpty() ? QStringLiteral("Imported Project") : projectTitle));

    std::vector<ScrivenerTraversal> stack;
    pushBinderChildren(stack, items, result.documents.front()->id());
    while (!stack.empty()) {
        const ScrivenerTraversal record = stack.back();
        stack.pop_back();
        const ScrivenerBinderItem& item = *record.item;
        auto document = std::make_unique<core::Document>(
            core::ContentId::generate(), core::DocumentKind::Prose,
            item.title.isEmpty() ? QStringLiteral("Untitled") : item.title);
        document->setParentId(record.parentId);
        document->setSortIndex(record.sortIndex);
        if (hasRtfText(item) && loadContent)
            document->setBody(withoutStyleMarkers(rtfToPlainText(loadContent(item.uuid))));
        const core::ContentId id = document->id();
        result.documents.push_back(std::move(document));
        pushBinderChildren(stack, item.children, id);
    }
    return result;
}

ImportedManuscript importScrivener(const QString& folderPath)
{
    const QDir folder(folderPath);
    QStringList binders = folder.entryList({QStringLiteral("*.scrivx")}, QDir::Files);
    std::sort(binders.begin(), binders.end());
    if (binders.isEmpty()) {
        const QString folderName = QFileInfo(QDir::cleanPath(folderPath)).completeBaseName();
        return buildScrivenerManuscript(folderName, {}, [](const QString&) { return QString(); });
    }
    const QString binderName = binders.front();
    const QString binderText = readProjectFile(folderPath, folder.filePath(binderName));
    ScrivenerBinderOmissions omitted;
    const std::vector<ScrivenerBinderItem> items = parseScrivenerBinder(binderText, &omitted);
    // An empty or unreadable binder holds nothing; the callers say that nothing was found.
    if (binderText.trimmed().isEmpty())
        omitted.damage.clear();
    if (items.empty() && !omitted.damage.isEmpty()) {
        ImportedManuscript refused;
        refused.refusal =
            QStringLiteral("its binder '%1' is damaged (%2)").arg(binderName, omitted.damage);
        return refused;
    }
    ImportedManuscript result = buildScrivenerManuscript(
        QFileInfo(binderName).completeBaseName(), items,
        [&folder](const QString& uuid) { return readScrivenerContent(folder, uuid); });
    if (omitted.tooDeep > 0)
        result.omissions << tooDeepOmission(omitted.tooDeep, QStringLiteral("binder item"),
                                            QStringLiteral("binder items"));
    if (!omitted.damage.isEmpty())
        result.omissions << QStringLiteral("The binder '%1' is damaged (%2); the items after "
                                           "that place were not imported.")
                                .arg(binderName, omitted.damage);
    shortenLongTitles(result);
    return result;
}

} // namespace ks::app
