/*
 * Reads a yWriter XML project in one forward pass and rebuilds it as a tree of prose documents.
 * importYWriter hands each project, scene and chapter element to its own parser, which moves the
 * shared reader on to that element's end tag. Scenes are gathered by ID, and chapters with the IDs
 * they list; buildYWriterDocuments joins them only after the pass, so their order in the XML does
 * not matter. A reader error makes atEnd true, which ends the loops, and is judged once
 * afterwards.
 */
#include "app/formats/ywriterimport.h"

#include "core/id.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

namespace ks::app {

namespace {

struct YWriterScene
{
    QString title;
    QString content;
    QString description;
};

// Scenes are held by ID only and looked up later, since a listing may come before its scene,
// repeat one or name one that does not exist.
struct YWriterChapter
{
    QString title;
    QList<QString> sceneIds;
};

bool isEndOf(const QXmlStreamReader& xml, QStringView name)
{
    return xml.tokenType() == QXmlStreamReader::EndElement && xml.name() == name;
}

QString parseYWriterProjectTitle(QXmlStreamReader& xml)
{
    QString title;
    while (!xml.atEnd()) {
        xml.readNext();
        if (isEndOf(xml, u"PROJECT"))
            break;
        if (xml.isStartElement() && xml.name() == u"Title")
            title = xml.readElementText();
    }
    return title;
}

// Returns the scene's ID.
QString parseYWriterScene(QXmlStreamReader& xml, YWriterScene& scene)
{
    // Stays empty when the scene has no ID element; importYWriter then drops the scene.
    QString id;
    while (!xml.atEnd()) {
        xml.readNext();
        if (isEndOf(xml, u"SCENE"))
            break;
        if (!xml.isStartElement())
            continue;
        // A view into the reader, valid only until the reader moves on. The chain makes its
        // comparisons before readElementText is called and none after it.
        const QStringView name = xml.name();
        if (name == u"ID")
            id = xml.readElementText();
        else if (name == u"Title")
            scene.title = xml.readElementText();
        else if (name == u"SceneContent")
            scene.content = xml.readElementText();
        else if (name == u"Desc")
            scene.description = xml.readElementText();
    }
    return id;
}

// The loop visits every token up to the end tag, so ScID elements are found at whatever depth they
// stand below the chapter.
void parseYWriterChapter(QXmlStreamReader& xml, YWriterChapter& chapter)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (isEndOf(xml, u"CHAPTER"))
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"Title")
            chapter.title = xml.readElementText();
        else if (xml.name() == u"ScID")
            chapter.sceneIds.append(xml.readElementText());
    }
}

// The text inside a pair of yWriter's tags with Markdown emphasis marks around each line of
// it: emphasis ends at a line's end, and marks beside white space would not count.
QString emphasised(const QString& inner, const QString& mark)
{
    QStringList lines = inner.split(u'\n');
    for (QString& line : lines) {
        const QString core = line.trimmed();
        if (core.isEmpty())
            continue;
        // The core begins at the first character that is not white space, so indent and trailing
        // blanks stay outside the marks: " two " becomes " *two* ".
        const qsizetype start = line.indexOf(core);
        line = line.left(start) + mark + core + mark + line.mid(start + core.size());
    }
    return lines.join(u'\n');
}

// yWriter marks italics and bold as "[i]...[/i]" and "[b]...[/b]"; bodies are Markdown. A
// tag without its partner is dropped.
QString yWriterMarkupToMarkdown(QString text)
{
    static const QRegularExpression pair(QStringLiteral("\\[([ib])\\](.*?)\\[/\\1\\]"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression strayTag(QStringLiteral("\\[/?[ib]\\]"));
    // Replaced from the outside in, so that a pair inside another keeps its own marks.
    for (QRegularExpressionMatch match = pair.match(text); match.hasMatch();
         match = pair.match(text, match.capturedStart())) {
        // For "[b]x [i]y[/i][/b]" the first round gives "**x [i]y[/i]**"; the next search starts
        // at the same place, finds the inner pair and gives "**x *y***". Each round uses up one
        // pair of tags, so the loop ends.
        const QString mark = match.captured(1) == u"b" ? QStringLiteral("**") : QStringLiteral("*");
        text.replace(match.capturedStart(), match.capturedLength(),
                     emphasised(match.captured(2), mark));
    }
    // Has to wait until the pairs are converted, because this pattern matches their tags as well.
    return text.remove(strayTag);
}

void addYWriterScene(ImportedManuscript& result, const YWriterScene& scene,
                     core::ContentId parentId, int sortIndex)
{
    auto document =
        newProseDocument(scene.title.isEmpty() ? QStringLiteral("Untitled scene") : scene.title);
    document->setParentId(parentId);
    document->setSortIndex(sortIndex);
    document->setBody(yWriterMarkupToMarkdown(scene.content));
    document->setSynopsis(scene.description);
    result.documents.push_back(std::move(document));
}

ImportedManuscript buildYWriterDocuments(const QString& projectTitle,
                                         const QMap<QString, YWriterScene>& scenes,
                                         const std::vector<YWriterChapter>& chapters)
{
    ImportedManuscript result;
    result.documents.push_back(newProseDocument(
        projectTitle.isEmpty() ? QStringLiteral("Imported Project") : projectTitle));
    const core::ContentId rootId = result.documents.front()->id();

    QSet<QString> used;
    std::size_t repeated = 0;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const YWriterChapter& chapter = chapters[i];
        auto document = newProseDocument(chapter.title.isEmpty()
                                        ? QStringLiteral("Chapter %1").arg(i + 1)
                                        : chapter.title);
        document->setParentId(rootId);
        document->setSortIndex(int(i));
        // Taken before the move on the next line gives the document away; the chapter's scenes
        // need it as their parent.
        const core::ContentId chapterId = document->id();
        result.documents.push_back(std::move(document));

        // Counts scenes placed, not listings, so skipped ones leave no gap: listings 5, 99, 5, 7
        // with 99 unknown put scene 5 at 0 and scene 7 at 1, and count one repeat.
        int sceneIndex = 0;
        for (const QString& sceneId : chapter.sceneIds) {
            const auto scene = scenes.constFind(sceneId);
            if (scene == scenes.cend())
                continue;
            // A scene listed again is the same scene: it stands where it was listed first,
            // rather than being copied once per listing (a few kilobytes of listings could
            // otherwise ask for gigabytes of copies).
            if (used.contains(sceneId)) {
                ++repeated;
                continue;
            }
            used.insert(sceneId);
            addYWriterScene(result, *scene, chapterId, sceneIndex++);
        }
    }
    if (repeated > 0)
        result.omissions << QStringLiteral("%1 of the chapters' scene listings named a scene "
                                           "listed before; each scene was imported once, where "
                                           "it was listed first.")
                                .arg(repeated);

    // Unlisted scenes share the root with the chapters, so their numbers carry on from there:
    // after three chapters at 0 to 2, the first gets 3. The map sorts keys as text, which puts ID
    // "10" before "2".
    int sortIndex = int(chapters.size());
    for (auto scene = scenes.cbegin(); scene != scenes.cend(); ++scene) {
        if (!used.contains(scene.key()))
            addYWriterScene(result, *scene, rootId, sortIndex++);
    }
    return result;
}

} // namespace

ImportedManuscript importYWriter(const QString& xmlText)
{
    QString projectTitle;
    QMap<QString, YWriterScene> scenes;
    std::vector<YWriterChapter> chapters;

    // A byte-order mark left at the front by the caller's decoding is not part of the XML.
    QXmlStreamReader xml(xmlText.startsWith(QChar(0xFEFF)) ? xmlText.mid(1) : xmlText);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"PROJECT") {
            projectTitle = parseYWriterProjectTitle(xml);
        } else if (name == u"SCENE") {
            YWriterScene scene;
            // If the XML breaks off inside a scene, what was read of it is still kept once its ID
            // is known. A later scene with the same ID replaces the earlier one.
            const QString id = parseYWriterScene(xml, scene);
            if (!id.isEmpty())
                scenes.insert(id, std::move(scene));
        } else if (name == u"CHAPTER") {
            YWriterChapter chapter;
            parseYWriterChapter(xml, chapter);
            chapters.push_back(std::move(chapter));
        }
    }
    const QString damage = xmlDamage(xml);
    // Damage leads to a refusal only when neither a scene nor a chapter was read. Undamaged XML
    // without either is accepted and gives the root document alone.
    if (!damage.isEmpty() && scenes.isEmpty() && chapters.empty()) {
        ImportedManuscript refused;
        refused.refusal = QStringLiteral("it is not a readable yWriter project (%1)").arg(damage);
        return refused;
    }
    ImportedManuscript result = buildYWriterDocuments(projectTitle, scenes, chapters);
    if (!damage.isEmpty())
        result.omissions << QStringLiteral("The yWriter project is damaged (%1); the chapters "
                                           "and scenes after that place were not imported.")
                                .arg(damage);
    shortenLongTitles(result);
    return result;
}

} // namespace ks::app
