/*
 * Cuts a text into scenes at separator lines and builds one document for the whole text, with the
 * scenes as its children when there are several. importPlainText turns the line ends into line
 * feeds first, because splitScenes splits on those alone, then folds the scenes past the limit
 * together and creates the parent before its children. importedNothing reads the outcome from that
 * result.
 */
#include "app/formats/plaintextimport.h"

#include "core/id.h"

#include <QList>
#include <QStringView>


namespace ks::app {

namespace {

constexpr qsizetype kMaxTitleLength = 60;

// The marks need not be alike: "# # #" and "*-*" both count three, while "--" is too short and
// "*** a" fails at the letter. A blank line counts zero and so stays in its scene.
bool isSeparatorLine(QStringView line)
{
    static const QString separatorCharacters = QStringLiteral("*-_=~#.\u00B7\u2022\u2014");
    int count = 0;
    for (QChar c : line) {
        if (c.isSpace())
            continue;
        if (!separatorCharacters.contains(c))
            return false;
        ++count;
    }
    return count >= 3;
}

QString normalizeLineEnds(QString text)
{
    // The pairs must go first: if lone returns were replaced before them, each "\r\n" would become
    // two line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

std::vector<QString> splitScenes(const QString& text)
{
    std::vector<QString> scenes;
    QString current;
    auto finishScene = [&] {
        // Two separators in a row, or one at the very start, leave nothing between them and add no
        // scene.
        const QString trimmed = current.trimmed();
        if (!trimmed.isEmpty())
            scenes.push_back(trimmed);
        current.clear();
    };
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (isSeparatorLine(line)) {
            finishScene();
            continue;
        }
        current += line;
        current += u'\n';
    }
    // No separator needs to follow the last scene, so it is closed here.
    finishScene();
    return scenes;
}

QString sceneTitle(const QString& scene)
{
    const QString line = scene.section(u'\n', 0, 0).trimmed();
    if (line.size() <= kMaxTitleLength)
        return line;
    return line.left(kMaxTitleLength - 1) + QChar(0x2026);
}

ImportedManuscript importPlainText(const QString& text, const QString& title)
{
    ImportedManuscript result;
    std::vector<QString> scenes = splitScenes(normalizeLineEnds(text));
    if (scenes.size() > kMaxImportedScenes) {
        // The last kept scene is one of those joined: 10,003 scenes give 10,003 - 10,000 + 1 = 4,
        // the scenes 10,000 to 10,003.
        const std::size_t together = scenes.size() - kMaxImportedScenes + 1;
        QString& last = scenes[kMaxImportedScenes - 1];
        for (std::size_t i = kMaxImportedScenes; i < scenes.size(); ++i)
            last += QStringLiteral("\n\n***\n\n") + scenes[i];
        scenes.resize(kMaxImportedScenes);
        // The list is already shortened, so the total is worked back: 10,000 + 4 - 1 = 10,003.
        result.omissions << QStringLiteral("The text holds %1 scenes; the last %2 stay together "
                                           "in scene %3, since one text becomes at most %3 "
                                           "documents.")
                                .arg(kMaxImportedScenes + together - 1)
                                .arg(together)
                                .arg(kMaxImportedScenes);
    }
    auto fileDocument = std::make_unique<core::Document>(core::ContentId::generate(),
                                                         core::DocumentKind::Prose, title);
    const core::ContentId fileId = fileDocument->id();
    if (scenes.size() == 1)
        fileDocument->setBody(scenes.front());
    result.documents.push_back(std::move(fileDocument));
    if (scenes.size() < 2)
        return result;
    int sortIndex = 1;
    for (const QString& scene : scenes) {
        auto document = std::make_unique<core::Document>(
            core::ContentId::generate(), core::DocumentKind::Prose, sceneTitle(scene));
        document->setBody(scene);
        document->setParentId(fileId);
        document->setSortIndex(sortIndex++);
        result.documents.push_back(std::move(document));
    }
    return result;
}

bool importedNothing(const ImportedManuscript& imported)
{
    // An empty body alone proves nothing, since a file document with scene children has one too.
    return imported.documents.size() == 1 && imported.documents.front()->body().isEmpty();
}

} // namespace ks::app
