#include "app/storage/objectmerge.h"

#include "app/storage/objectfiles.h"
#include "app/storage/threewaymerge.h"
#include "app/timeline/htmltext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;

const QString mineMarker = u"[mine]"_s;
const QString theirsMarker = u"[theirs]"_s;

// The string fields a writer writes at length, wherever they stand in an object file. Every
// value of an entity's "values" (its codex fields) is merged the same way.
bool isLongTextKey(const QString& key)
{
    static const QSet<QString> keys{u"body"_s, u"synopsis"_s, u"notes"_s, u"description"_s,
                                    u"text"_s};
    return keys.contains(key);
}

bool isRichText(const QString& text)
{
    return text.trimmed().startsWith(u"<!DOCTYPE"_s, Qt::CaseInsensitive);
}

// The rich-text editor writes one block a line, except that its first block shares the line
// of <body> and the last one that of </body>: every block is put on a line of its own, so that
// a paragraph added at the end and an edit of the last paragraph are separate lines. The
// extra line breaks between blocks are white space that changes nothing the writer sees.
QString oneBlockPerLine(const QString& html)
{
    static const QRegularExpression blockStart(
        u"(?<!\\n)(<(?:p|h[1-6]|li|ul|ol|table|tr|hr|blockquote|pre|div)\\b|</body>)"_s,
        QRegularExpression::CaseInsensitiveOption);
    QString split = html;
    split.replace(blockStart, u"\n\\1"_s);
    return split;
}

QString joinLines(const std::vector<QString>& lines)
{
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u'\n';
        text += lines[i];
    }
    return text;
}

QString visibleText(const QString& text, bool rich)
{
    return rich ? htmlToReadableText(u"<!DOCTYPE html>"_s + text) : text;
}

QString visibleValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return {};
    case QJsonValue::String:
        return htmlToReadableText(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue element : value.toArray())
            parts.append(element.isString()
                             ? element.toString()
                             : QString::fromUtf8(
                                   QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact))
                                   .mid(1)
                                   .chopped(1));
        return parts.join(u", "_s);
    }
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented));
    }
    return {};
}

// "pointOfView" → "point of view".
QString keyInWords(const QString& key)
{
    QString words;
    for (const QChar c : key) {
        if (c.isUpper() && !words.isEmpty()) {
            words += u' ';
            words += c.toLower();
        } else {
            words += c;
        }
    }
    return words;
}

std::optional<QJsonObject> parseObject(const QString& text)
{
    if (text.isEmpty())
        return QJsonObject();
    return jsonObjectFromBytes(text.toUtf8());
}

bool isJsonPath(const QString& path)
{
    return path.endsWith(u".json"_s, Qt::CaseInsensitive);
}

class Merger
{
public:
    Merger(const std::vector<ConflictChoice>& choices, MergeConflict templ,
           const QHash<QString, QString>* fieldLabels)
        : choices_(choices), template_(std::move(templ)), fieldLabels_(fieldLabels)
    {
    }

    std::vector<MergeConflict> takeConflicts() { return std::move(conflicts_); }

    // Line by line (a rich text block by block); the conflicting runs are settled by choice.
    QString mergeText(const QString& base, const QString& local, const QString& remote,
                      const QString& field, const QString& label)
    {
        const bool rich = isRichText(local) && isRichText(remote);
        if (!rich && (isRichText(local) || isRichText(remote) || isRichText(base))) {
            // One side replaced the rich text with plain text (an agent writes Markdown over a
            // chapter): no HTML line lines up with a Markdown one, so the sides are compared by
            // the text a writer sees, a paragraph to a line, and the merge keeps the plain
            // form the replacement chose.
            return mergeText(htmlToReadableText(base), htmlToReadableText(local),
                             htmlToReadableText(remote), field, label);
        }
        const auto lines = [rich](const QString& text) {
            return rich ? oneBlockPerLine(text) : text;
        };
        const std::vector<MergeHunk> hunks =
            mergeThreeWay(lines(base), lines(local), lines(remote));
        std::vector<QString> out;
        const auto append = [&out](const std::vector<QString>& part) {
            out.insert(out.end(), part.begin(), part.end());
        };
        for (const MergeHunk& hunk : hunks) {
            switch (hunk.kind) {
            case MergeHunkKind::RemoteOnly:
                append(hunk.remote);
                break;
            case MergeHunkKind::Conflict: {
                MergeConflict conflict = template_;
                conflict.field = field;
                conflict.fieldLabel = label;
                conflict.baseText = visibleText(joinLines(hunk.base), rich);
                conflict.mineText = visibleText(joinLines(hunk.local), rich);
                conflict.theirsText = visibleText(joinLines(hunk.remote), rich);
                conflict.canKeepBoth = true;
                switch (record(std::move(conflict))) {
                case ConflictChoice::Mine:
                    append(hunk.local);
                    break;
                case ConflictChoice::Theirs:
                    append(hunk.remote);
                    break;
                case ConflictChoice::Both:
                    markLine(out, mineMarker, rich);
                    append(hunk.local);
                    markLine(out, theirsMarker, rich);
                    append(hunk.remote);
                    break;
                }
                break;
            }
            default:
                append(hunk.local);
                break;
            }
        }
        return joinLines(out);
    }

    QJsonObject mergeObject(const QJsonObject& base, const QJsonObject& local,
                            const QJsonObject& remote, const QString& prefix, bool codexValues)
    {
        QStringList keys = local.keys() + remote.keys() + base.keys();
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        QJsonObject merged;
        for (const QString& key : std::as_const(keys)) {
            const QJsonValue b = base.value(key);
            const QJsonValue l = local.value(key);
            const QJsonValue r = remote.value(key);
            QJsonValue value;
            if (l == r)
                value = l;
            else if (l == b)
                value = r;
            else if (r == b)
                value = l;
            else
                value = mergeChanged(key, prefix, codexValues, b, l, r);
            if (!value.isUndefined())
                merged.insert(key, value);
        }
        return merged;
    }

    // The whole value is one conflict.
    QJsonValue settleWhole(const QString& field, const QString& label, const QJsonValue& b,
                           const QJsonValue& l, const QJsonValue& r, bool canKeepBoth)
    {
        MergeConflict conflict = template_;
        conflict.field = field;
        conflict.fieldLabel = label;
        conflict.baseText = visibleValue(b);
        conflict.mineText = visibleValue(l);
        conflict.theirsText = visibleValue(r);
        conflict.canKeepBoth = canKeepBoth;
        switch (record(std::move(conflict))) {
        case ConflictChoice::Theirs:
            return r;
        case ConflictChoice::Both:
            if (canKeepBoth)
                return QString(l.toString() + u" / "_s + r.toString());
            return l;
        case ConflictChoice::Mine:
            break;
        }
        return l;
    }

private:
    QJsonValue mergeChanged(const QString& key, const QString& prefix, bool codexValues,
                            const QJsonValue& b, const QJsonValue& l, const QJsonValue& r)
    {
        const QString field = prefix.isEmpty() ? key : prefix + u'/' + key;
        QString label = keyInWords(key);
        if (codexValues && fieldLabels_)
            label = fieldLabels_->value(key, label);
        const bool baseFits = b.isUndefined() || b.type() == l.type();
        if (l.isObject() && r.isObject() && baseFits)
            return mergeObject(b.toObject(), l.toObject(), r.toObject(), field,
                               prefix.isEmpty() && key == u"values"_s);
        const bool strings = l.isString() && r.isString();
        if (strings && baseFits && (codexValues || isLongTextKey(key)))
            return mergeText(b.toString(), l.toString(), r.toString(), field, label);
        // Short texts (a title, a status) stand side by side; other values cannot.
        return settleWhole(field, label, b, l, r, strings);
    }

    // A marker line of its own. In Markdown a line next to another joins its paragraph, so a
    // plain-text marker stands between blank lines.
    static void markLine(std::vector<QString>& out, const QString& text, bool rich)
    {
        if (rich) {
            out.push_back(u"<p>"_s + text.toHtmlEscaped() + u"</p>"_s);
            return;
        }
        if (!out.empty() && !out.back().trimmed().isEmpty())
            out.emplace_back();
        out.push_back(text);
        out.emplace_back();
    }

    ConflictChoice record(MergeConflict conflict)
    {
        const std::size_t index = conflicts_.size();
        conflicts_.push_back(std::move(conflict));
        ConflictChoice choice = index < choices_.size() ? choices_[index] : ConflictChoice::Mine;
        if (choice == ConflictChoice::Both && !conflicts_.back().canKeepBoth)
            choice = ConflictChoice::Mine;
        return choice;
    }

    const std::vector<ConflictChoice>& choices_;
    MergeConflict template_;
    const QHash<QString, QString>* fieldLabels_;
    std::vector<MergeConflict> conflicts_;
};

// Kind and title of an object file, from whichever side still has them.
MergeConflict describeFile(const QString& path, const QJsonObject& local,
                           const QJsonObject& remote, const QJsonObject& base)
{
    MergeConflict conflict;
    const auto pick = [&](const QString& key) {
        for (const QJsonObject* side : {&local, &remote, &base})
            if (const QString text = side->value(key).toString(); !text.isEmpty())
                return text;
        return QString();
    };
    if (path == u"project.json"_s) {
        conflict.kind = u"project"_s;
        conflict.title = u"Project settings"_s;
        return conflict;
    }
    conflict.kind = path.startsWith(u"taxonomy/"_s) ? u"category"_s : pick(u"type"_s);
    if (conflict.kind.isEmpty())
        conflict.kind = u"file"_s;
    conflict.title = pick(u"title"_s);
    if (conflict.title.isEmpty())
        conflict.title = pick(u"name"_s);
    if (conflict.title.isEmpty())
        conflict.title = path;
    return conflict;
}

} // namespace

QString MergeConflict::heading() const
{
    return fieldLabel.isEmpty() ? title : title + u" — "_s + fieldLabel;
}

CodexFieldLabels codexFieldLabels(const QHash<QString, QString>& categoryTexts)
{
    struct Category
    {
        QString parent;
        QHash<QString, QString> own;
    };
    QHash<QString, Category> categories;
    for (const QString& text : categoryTexts) {
        const auto object = parseObject(text);
        if (!object)
            continue;
        Category category{object->value(u"parentId"_s).toString(), {}};
        for (const QJsonValue field : object->value(u"fields"_s).toArray()) {
            const QJsonObject definition = field.toObject();
            category.own.insert(definition.value(u"key"_s).toString(),
                                definition.value(u"label"_s).toString());
        }
        categories.insert(object->value(u"id"_s).toString(), std::move(category));
    }
    CodexFieldLabels labels;
    for (auto it = categories.cbegin(); it != categories.cend(); ++it) {
        QHash<QString, QString> all;
        QSet<QString> seen;
        // Up the parents; a loop in the parent links ends the walk.
        for (QString id = it.key(); categories.contains(id) && !seen.contains(id);
             id = categories.value(id).parent) {
            seen.insert(id);
            const QHash<QString, QString>& own = categories.value(id).own;
            for (auto field = own.cbegin(); field != own.cend(); ++field)
                if (!all.contains(field.key()))
                    all.insert(field.key(), field.value());
        }
        labels.insert(it.key(), std::move(all));
    }
    return labels;
}

bool sameFileContent(const QString& path, const QString& first, const QString& second)
{
    if (first == second)
        return true;
    if (!isJsonPath(path) || first.isEmpty() || second.isEmpty())
        return false;
    const auto a = parseObject(first);
    const auto b = parseObject(second);
    return a && b && *a == *b;
}

FileMerge mergeFileTexts(const QString& path, const QString& base, const QString& local,
                         const QString& remote, const std::vector<ConflictChoice>& choices,
                         const CodexFieldLabels& labels)
{
    std::optional<QJsonObject> b, l, r;
    if (isJsonPath(path)) {
        b = parseObject(base);
        l = parseObject(local);
        r = parseObject(remote);
    }
    if (!b || !l || !r || l->isEmpty() || r->isEmpty()) {
        MergeConflict whole;
        whole.kind = u"file"_s;
        whole.title = path;
        Merger merger(choices, whole, nullptr);
        FileMerge merge;
        merge.text = merger.mergeText(base, local, remote, QString(), QString());
        merge.conflicts = merger.takeConflicts();
        return merge;
    }
    const QString category = l->value(u"categoryId"_s).toString();
    const auto found = labels.constFind(category);
    Merger merger(choices, describeFile(path, *l, *r, *b),
                  found == labels.cend() ? nullptr : &*found);
    const QJsonObject merged = merger.mergeObject(*b, *l, *r, QString(), false);
    FileMerge merge;
    merge.text = QString::fromUtf8(QJsonDocument(merged).toJson(QJsonDocument::Indented));
    merge.conflicts = merger.takeConflicts();
    return merge;
}

MergeConflict deletionConflict(const QString& path, const QString& base, const QString& kept,
                               bool deletedLocally)
{
    const auto keptObject = isJsonPath(path) ? parseObject(kept) : std::nullopt;
    const auto baseObject = isJsonPath(path) ? parseObject(base) : std::nullopt;
    MergeConflict conflict;
    if (keptObject) {
        conflict = describeFile(path, *keptObject, QJsonObject(), baseObject.value_or(QJsonObject()));
    } else {
        conflict.kind = u"file"_s;
        conflict.title = path;
    }
    conflict.fieldLabel = keptObject ? u"whole object"_s : u"whole file"_s;
    const auto shown = [](const std::optional<QJsonObject>& object, const QString& text) {
        if (!object)
            return text;
        for (const QString& key : {u"body"_s, u"description"_s, u"text"_s})
            if (object->value(key).isString())
                return htmlToReadableText(object->value(key).toString());
        return visibleValue(*object);
    };
    conflict.baseText = shown(baseObject, base);
    const QString keptText = shown(keptObject, kept);
    (deletedLocally ? conflict.theirsText : conflict.mineText) = keptText;
    conflict.canKeepBoth = false;
    return conflict;
}

} // namespace ks::app
