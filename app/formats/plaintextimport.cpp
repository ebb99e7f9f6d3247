#include "app/formats/plaintextimport.h"

#include "core/id.h"

#include <QList>
#include <QStringView>

#include <algorithm>

namespace ks::app {

namespace {

constexpr qsizetype kMaxTitleLength = 60;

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
        const QString trimmed = current.trimmed();
        if (!trimmed.isEmpty())
            scenes.push_back(trimmed);
        current.clear();
    };
    // A separator stands alone between blank lines (or at the text's edge); one inside a
    // paragraph is text, such as the rule under a column of figures or a heading's underline.
    // A run of separator lines counts as one.
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    const auto isBlank = [&lines](qsizetype i) {
        return i < 0 || i >= lines.size() || lines[i].trimmed().isEmpty();
    };
    for (qsizetype i = 0; i < lines.size();) {
        qsizetype end = i;
        while (end < lines.size() && isSeparatorLine(lines[end]))
            ++end;
        if (end > i && isBlank(i - 1) && isBlank(end)) {
            finishScene();
            i = end;
            continue;
        }
        for (const qsizetype last = std::max(end, i + 1); i < last; ++i) {
            current += lines[i];
            current += u'\n';
        }
    }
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
    const std::vector<QString> scenes = splitScenes(normalizeLineEnds(text));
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

} // namespace ks::app
