#include "app/formats/plaintextimport.h"

#include "core/id.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <cstdlib>
#include <utility>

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

// The columns of a line's first and last character that is not white space; (-1, -1) when
// it has none.
std::pair<qsizetype, qsizetype> textColumns(QStringView line)
{
    qsizetype first = 0;
    while (first < line.size() && line[first].isSpace())
        ++first;
    if (first == line.size())
        return {-1, -1};
    qsizetype last = line.size() - 1;
    while (line[last].isSpace())
        --last;
    return {first, last};
}

// Whether a separator line is a rule drawn under the text line above it rather than a scene
// break: a row of one of "=", "-" and "_" lined up with that line, either under a title of
// about its length (starting where the title starts) or under a column of figures (ending
// where the column ends, with the sum on the line below).
bool underlinesText(QStringView rule, QStringView above, QStringView below)
{
    const auto [ruleStart, ruleEnd] = textColumns(rule);
    const auto [textStart, textEnd] = textColumns(above);
    if (textStart < 0 || isSeparatorLine(above))
        return false;
    const QChar mark = rule[ruleStart];
    if (mark != u'=' && mark != u'-' && mark != u'_')
        return false;
    for (QChar c : rule) {
        if (!c.isSpace() && c != mark)
            return false;
    }
    const qsizetype ruleLength = ruleEnd - ruleStart + 1;
    const qsizetype textLength = textEnd - textStart + 1;
    const qsizetype slack = std::max<qsizetype>(2, std::max(ruleLength, textLength) / 4);
    if (ruleStart == textStart && std::abs(ruleLength - textLength) <= slack)
        return true;
    return ruleEnd == textEnd && textColumns(below).first >= 0;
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
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isSeparatorLine(lines[i])
            && !underlinesText(lines[i], i > 0 ? lines[i - 1] : QStringView(),
                               i + 1 < lines.size() ? lines[i + 1] : QStringView())) {
            finishScene();
            continue;
        }
        current += lines[i];
        current += u'\n';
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

bool importedNothing(const ImportedManuscript& imported)
{
    return imported.documents.size() == 1 && imported.documents.front()->body().isEmpty();
}

} // namespace ks::app
