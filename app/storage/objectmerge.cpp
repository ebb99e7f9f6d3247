#include "app/storage/objectmerge.h"

#include "app/formats/htmltomarkdown.h"
#include "app/storage/objectfiles.h"
#include "app/storage/spreadsheetfile.h"
#include "app/storage/threewaymerge.h"
#include "app/text/footnotes.h"
#include "app/timeline/htmltext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <climits>
#include <initializer_list>
#include <map>
#include <mutex>

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;

// Whether this program told someone the ids of the notes it added (see
// setOwnFootnoteIdsTold).
std::atomic<bool> ownFootnoteIdsTold = false;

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
    return rich ? htmlToReadableText(u"<!DOCTYPE html>"_s + text, BlockSpaces::AsWritten) : text;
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

// One side of a list, each element with the key that tells it apart from the others.
struct ListSide
{
    QStringList keys;
    QHash<QString, QJsonValue> items; // by key, for keyed lists
};

// The three sides of a list, keyed alike: by "id" when every element of every side is an
// object with a text id, by cell when every element names a "row" and a "column", else by
// value (the element's compact JSON). A side that names one id or cell twice is keyed by
// value too, as nothing tells its two elements apart.
struct ListSides
{
    ListSides(const QJsonArray& b, const QJsonArray& l, const QJsonArray& r)
    {
        for (const Keying keying : {Keying::Id, Keying::Cell}) {
            if (!fits(keying, {&b, &l, &r}))
                continue;
            if (fill(keying, b, base) && fill(keying, l, local) && fill(keying, r, remote)) {
                keyed = true;
                idKeys = keying == Keying::Id;
                return;
            }
        }
        fill(Keying::Value, b, base);
        fill(Keying::Value, l, local);
        fill(Keying::Value, r, remote);
    }

    QJsonValue valueOf(const QString& key) const
    {
        return QJsonDocument::fromJson(key.toUtf8()).array().at(0);
    }

    bool keyed = false;
    bool idKeys = false;
    ListSide base;
    ListSide local;
    ListSide remote;

private:
    enum class Keying { Id, Cell, Value };

    static bool fits(Keying keying, std::initializer_list<const QJsonArray*> arrays)
    {
        for (const QJsonArray* array : arrays)
            for (const QJsonValue element : *array) {
                const QJsonObject object = element.toObject();
                if (!element.isObject())
                    return false;
                if (keying == Keying::Id && object.value(u"id"_s).toString().isEmpty())
                    return false;
                if (keying == Keying::Cell
                    && !(object.value(u"row"_s).isDouble()
                         && object.value(u"column"_s).isDouble()))
                    return false;
            }
        return true;
    }

    static QString keyOf(Keying keying, const QJsonValue& element)
    {
        const QJsonObject object = element.toObject();
        switch (keying) {
        case Keying::Id:
            return u"id:"_s + object.value(u"id"_s).toString();
        case Keying::Cell:
            return u"cell:%1,%2"_s.arg(object.value(u"row"_s).toDouble())
                .arg(object.value(u"column"_s).toDouble());
        case Keying::Value:
            break;
        }
        // Compact JSON holds no line break: every element is one line of the key merge.
        return QString::fromUtf8(QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact));
    }

    static bool fill(Keying keying, const QJsonArray& array, ListSide& side)
    {
        side = {};
        for (const QJsonValue element : array) {
            QString key = keyOf(keying, element);
            if (keying != Keying::Value) {
                // Keys never start a line the way the opening one does, nor hold a break.
                key.replace(u'\n', u' ');
                if (side.items.contains(key))
                    return false;
                side.items.insert(key, element);
            }
            side.keys.append(key);
        }
        return true;
    }
};

// The elements of both runs, the local ones first, each element once (a value added alike on
// both sides is one element).
std::vector<QString> unionOf(const std::vector<QString>& local, const std::vector<QString>& remote)
{
    std::vector<QString> merged = local;
    std::vector<QString> unmatched = local;
    for (const QString& key : remote) {
        const auto found = std::find(unmatched.begin(), unmatched.end(), key);
        if (found != unmatched.end())
            unmatched.erase(found);
        else
            merged.push_back(key);
    }
    return merged;
}

// What is in `from` and not in `taken`, counting repeats.
std::vector<QString> withoutAll(std::vector<QString> from, const std::vector<QString>& taken)
{
    for (const QString& key : taken)
        if (const auto found = std::find(from.begin(), from.end(), key); found != from.end())
            from.erase(found);
    return from;
}

// An element as a writer knows it: its text, label, word or name, else its JSON.
QString visibleElement(const QJsonValue& element)
{
    const QJsonObject object = element.toObject();
    for (const QString& key : {u"text"_s, u"label"_s, u"word"_s, u"name"_s})
        if (object.value(key).isString())
            return htmlToReadableText(object.value(key).toString());
    return element.isObject()
               ? QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))
               : visibleValue(element);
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

    // An element of the open program's that kept both sides by taking another id.
    struct RenamedId
    {
        QString list; // the list's key path
        QString from;
        // The conflict whose choice kept both; none when nothing was asked.
        std::optional<std::size_t> conflict;
    };
    const std::vector<RenamedId>& renamedIds() const { return renamedIds_; }

    // An id for an element that no element of the list has: a trailing number counted on
    // ("fn1" becomes "fn2", "fn3", ...), else "-2", "-3", ... appended.
    static QString freeId(const QString& id, QSet<QString>& used)
    {
        static const QRegularExpression numbered(u"^(.*?)(\\d+)$"_s);
        const QRegularExpressionMatch match = numbered.match(id);
        const QString stem = match.hasMatch() ? match.captured(1) : id + u'-';
        qint64 number = match.hasMatch() ? match.captured(2).toLongLong() : 1;
        QString candidate;
        do
            candidate = stem + QString::number(++number);
        while (used.contains(candidate));
        used.insert(candidate);
        return candidate;
    }

    // Line by line (a rich text block by block); the conflicting runs are settled by choice.
    QString mergeText(const QString& base, const QString& local, const QString& remote,
                      const QString& field, const QString& label)
    {
        const bool rich = isRichText(local) && isRichText(remote);
        if (!rich && (isRichText(local) || isRichText(remote) || isRichText(base))) {
            // One side is Markdown (an agent writes Markdown over a chapter, or wrote the
            // chapter the editor shows): no HTML line lines up with a Markdown one, so the rich
            // sides are compared as the Markdown they come to, a paragraph between blank lines,
            // and the merge keeps the Markdown form. Read as Markdown, the bold, italics,
            // headings, lists and links the writer added in the editor are still there; read as
            // bare text they would be lost at the save.
            const auto markdown = [](const QString& text) {
                return isRichText(text) ? htmlToMarkdown(text) : text;
            };
            return mergeText(markdown(base), markdown(local), markdown(remote), field, label);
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
        if (l.isArray() && r.isArray() && baseFits)
            return mergeList(b.toArray(), l.toArray(), r.toArray(), field, label);
        const bool strings = l.isString() && r.isString();
        if (strings && baseFits && (codexValues || isLongTextKey(key)))
            return mergeText(b.toString(), l.toString(), r.toString(), field, label);
        // Short texts (a title, a status) stand side by side; other values cannot.
        return settleWhole(field, label, b, l, r, strings);
    }

    // A list both sides changed (footnotes, pins, eras, lexicon words, cells): what each side
    // added is kept, what either removed goes, and an item both changed is merged field by
    // field. Items are told apart by their "id", else by their cell ("row" and "column"),
    // else by their whole value; the order follows both sides' as a line merge would.
    QJsonArray mergeList(const QJsonArray& b, const QJsonArray& l, const QJsonArray& r,
                         const QString& field, const QString& label)
    {
        ListSides sides(b, l, r);
        // A line merge of the keys gives the order; a key that starts no line of its own
        // opens every side, so that an empty list is no empty line.
        const auto keyLines = [](const ListSide& side) {
            return (QStringList{u"^"_s} + side.keys).join(u'\n');
        };
        const std::vector<MergeHunk> hunks =
            mergeThreeWay(keyLines(sides.base), keyLines(sides.local), keyLines(sides.remote));
        QStringList order;
        for (const MergeHunk& hunk : hunks) {
            if (hunk.kind == MergeHunkKind::Conflict) {
                const std::vector<QString> settled =
                    sides.keyed ? unionOf(hunk.local, hunk.remote)
                                : settleValueRun(hunk, field, label);
                for (const QString& key : settled)
                    order.append(key);
                continue;
            }
            const std::vector<QString>& lines =
                hunk.kind == MergeHunkKind::RemoteOnly ? hunk.remote : hunk.local;
            for (const QString& key : lines)
                order.append(key);
        }
        order.removeAll(u"^"_s);
        if (!sides.keyed) {
            // A value is its own key: the order lists each element as often as it stays.
            QJsonArray merged;
            for (const QString& key : std::as_const(order))
                merged.append(sides.valueOf(key));
            return merged;
        }
        // An element both sides moved, each elsewhere, stands where it comes first.
        order.removeDuplicates();
        return mergeKeyedItems(sides, order, field, label);
    }

    // An overlap inside a list, settled by its choice.
    ConflictChoice recordListOverlap(const QString& field, const QString& label,
                                     const QString& baseText, const QString& mineText,
                                     const QString& theirsText, bool canKeepBoth)
    {
        MergeConflict conflict = template_;
        conflict.field = field;
        conflict.fieldLabel = label;
        conflict.baseText = baseText;
        conflict.mineText = mineText;
        conflict.theirsText = theirsText;
        conflict.canKeepBoth = canKeepBoth;
        return record(std::move(conflict));
    }

    // A run of a list keyed by value that both sides changed. What each side removed goes and
    // what each added stays, unless both replaced the same element, each with their own: that
    // overlaps, and one side's run is kept (both replacements side by side would be two pins
    // for one place, two months for one).
    std::vector<QString> settleValueRun(const MergeHunk& hunk, const QString& field,
                                        const QString& label)
    {
        const std::vector<QString> removedLocally = withoutAll(hunk.base, hunk.local);
        const std::vector<QString> removedRemotely = withoutAll(hunk.base, hunk.remote);
        const std::vector<QString> addedLocally = withoutAll(hunk.local, hunk.base);
        const std::vector<QString> addedRemotely = withoutAll(hunk.remote, hunk.base);
        const bool replacedAlike = std::any_of(
            removedLocally.begin(), removedLocally.end(), [&](const QString& key) {
                return std::find(removedRemotely.begin(), removedRemotely.end(), key)
                       != removedRemotely.end();
            });
        if (replacedAlike && !addedLocally.empty() && !addedRemotely.empty()) {
            const auto shown = [](const std::vector<QString>& keys) {
                QStringList texts;
                for (const QString& key : keys)
                    texts.append(visibleElement(
                        QJsonDocument::fromJson(key.toUtf8()).array().at(0)));
                return texts.join(u"\n"_s);
            };
            return recordListOverlap(field, label, shown(hunk.base), shown(hunk.local),
                                     shown(hunk.remote), false)
                           == ConflictChoice::Theirs
                       ? hunk.remote
                       : hunk.local;
        }
        std::vector<QString> kept = withoutAll(withoutAll(hunk.base, removedLocally),
                                               removedRemotely);
        std::vector<QString> added = addedLocally;
        std::vector<QString> settled;
        for (const QString& key : hunk.local) {
            for (std::vector<QString>* pool : {&kept, &added}) {
                if (const auto found = std::find(pool->begin(), pool->end(), key);
                    found != pool->end()) {
                    pool->erase(found);
                    settled.push_back(key);
                    break;
                }
            }
        }
        for (const QString& key : withoutAll(addedRemotely, addedLocally))
            settled.push_back(key);
        return settled;
    }

    // The elements of a keyed list in the order given, each as both sides leave it: one side
    // removing an element the other did not change removes it; one side changing an element
    // the other removed overlaps, as does an id both sides gave to a new element of their
    // own (keeping both gives the open program's element another id).
    QJsonArray mergeKeyedItems(const ListSides& sides, QStringList order, const QString& field,
                               const QString& label)
    {
        // The elements the order left out (one side removed them) still get their place,
        // after the element that precedes them on a side that has them, should they stay.
        QSet<QString> placed(order.cbegin(), order.cend());
        for (const ListSide* side : {&sides.local, &sides.remote, &sides.base}) {
            for (qsizetype i = 0; i < side->keys.size(); ++i) {
                const QString& key = side->keys.at(i);
                if (placed.contains(key))
                    continue;
                placed.insert(key);
                qsizetype at = 0;
                for (qsizetype j = i - 1; j >= 0; --j)
                    if (const qsizetype found = order.indexOf(side->keys.at(j)); found >= 0) {
                        at = found + 1;
                        break;
                    }
                order.insert(at, key);
            }
        }
        QSet<QString> usedIds;
        for (const QString& key : std::as_const(order))
            usedIds.insert(key.mid(3));
        QJsonArray merged;
        for (const QString& key : std::as_const(order)) {
            const bool inBase = sides.base.items.contains(key);
            const bool inLocal = sides.local.items.contains(key);
            const bool inRemote = sides.remote.items.contains(key);
            const QJsonValue b = sides.base.items.value(key);
            const QJsonValue l = sides.local.items.value(key);
            const QJsonValue r = sides.remote.items.value(key);
            const QString item = field + u'/' + key.section(u':', 1);
            if (inLocal && inRemote) {
                if (l == r || (inBase && r == b)) {
                    merged.append(l);
                } else if (inBase && l == b) {
                    merged.append(r);
                } else if (!sides.idKeys) {
                    // One cell set each its own way: a cell holds one text (a formula with
                    // the other's beside it would be neither), so one side's is kept.
                    const bool theirs = recordListOverlap(item, label, visibleElement(b),
                                                          visibleElement(l), visibleElement(r),
                                                          false)
                                        == ConflictChoice::Theirs;
                    merged.append(theirs ? r : l);
                } else if (!inBase) {
                    // A footnote each side added under one id is two notes: nobody was told
                    // the open program's id, unless it says otherwise, so both stay unasked.
                    const bool twoNotes =
                        field == u"footnotes"_s && !ownFootnoteIdsTold.load();
                    const std::optional<std::size_t> asked =
                        twoNotes ? std::nullopt : std::optional(conflicts_.size());
                    const ConflictChoice choice =
                        twoNotes ? ConflictChoice::Both
                                 : recordListOverlap(item, label, QString(), visibleElement(l),
                                                     visibleElement(r), true);
                    switch (choice) {
                    case ConflictChoice::Mine:
                        merged.append(l);
                        break;
                    case ConflictChoice::Theirs:
                        merged.append(r);
                        break;
                    case ConflictChoice::Both: {
                        QJsonObject renamed = l.toObject();
                        const QString id = freeId(key.mid(3), usedIds);
                        renamed.insert(u"id"_s, id);
                        renamedIds_.push_back({field, key.mid(3), asked});
                        merged.append(renamed);
                        merged.append(r);
                        break;
                    }
                    }
                } else {
                    merged.append(mergeObject(b.toObject(), l.toObject(), r.toObject(), item,
                                              false));
                }
                continue;
            }
            if (!inLocal && !inRemote)
                continue;
            const QJsonValue& kept = inLocal ? l : r;
            if (!inBase) {
                merged.append(kept);
                continue;
            }
            if (kept == b)
                continue; // removed on the other side, unchanged on this one
            // Changed on one side, removed on the other.
            const ConflictChoice choice =
                recordListOverlap(item, label, visibleElement(b),
                                  inLocal ? visibleElement(l) : QString(),
                                  inLocal ? QString() : visibleElement(r), true);
            const bool keep = choice == ConflictChoice::Both
                              || (choice == ConflictChoice::Mine) == inLocal;
            if (keep)
                merged.append(kept);
        }
        return merged;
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
    std::vector<RenamedId> renamedIds_;
};

// The ids of a document's notes, and those its body refers to: none of them is free for a
// note that must take another id, lest a reference meant for one note find another.
void collectNoteIds(const QJsonObject& document, QSet<QString>& ids)
{
    for (const QJsonValue note : document.value(u"footnotes"_s).toArray())
        ids.insert(note.toObject().value(u"id"_s).toString());
    const QString body = document.value(u"body"_s).toString();
    for (auto match = footnoteReferencePattern().globalMatch(body); match.hasNext();)
        ids.insert(match.next().captured(1));
}

// The open program's side with its notes that kept both sides under another id renumbered,
// together with its own references to them: merged again from there, every reference of each
// side's text points at that side's note, wherever the texts put them.
QJsonObject withNotesRenumbered(const QJsonObject& base, QJsonObject local,
                                const QJsonObject& remote,
                                const std::vector<Merger::RenamedId>& renamed)
{
    QSet<QString> used;
    collectNoteIds(base, used);
    collectNoteIds(local, used);
    collectNoteIds(remote, used);
    QHash<QString, QString> to;
    for (const Merger::RenamedId& note : renamed)
        if (note.list == u"footnotes"_s && !to.contains(note.from))
            to.insert(note.from, Merger::freeId(note.from, used));
    QJsonArray notes = local.value(u"footnotes"_s).toArray();
    for (qsizetype i = 0; i < notes.size(); ++i) {
        QJsonObject note = notes.at(i).toObject();
        const QString id = note.value(u"id"_s).toString();
        if (!to.contains(id))
            continue;
        note.insert(u"id"_s, to.value(id));
        notes.replace(i, note);
    }
    local.insert(u"footnotes"_s, notes);
    if (local.value(u"body"_s).isString()) {
        QString body = local.value(u"body"_s).toString();
        for (auto it = to.cbegin(); it != to.cend(); ++it)
            body.replace(u"[^"_s + it.key() + u']', u"[^"_s + it.value() + u']');
        local.insert(u"body"_s, body);
    }
    return local;
}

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

// The writing log counts the words each opener wrote on a day. Where both sides counted on
// from the same log, each count is the words one writer wrote: the day's entry becomes the base's
// count plus both sides' additions, so that no one's words are dropped and the save that meets
// the other's is no conflict. Entries are written by day, as a save writes them.
void addUpWritingLogs(const QJsonObject& base, QJsonObject& local, QJsonObject& remote)
{
    const QString key = u"writingLog"_s;
    const QJsonValue b = base.value(key);
    const QJsonValue l = local.value(key);
    const QJsonValue r = remote.value(key);
    if (l == r || l == b || r == b || !l.isArray() || !r.isArray())
        return;
    const auto counts = [](const QJsonValue& log) {
        std::map<QString, qint64> byDay;
        for (const QJsonValue entry : log.toArray()) {
            const QJsonObject object = entry.toObject();
            const QString day = object.value(u"date"_s).toString();
            if (!day.isEmpty())
                byDay[day] += qint64(object.value(u"words"_s).toDouble());
        }
        return byDay;
    };
    const std::map<QString, qint64> was = counts(b);
    std::map<QString, qint64> sum = counts(l);
    for (const auto& [day, words] : counts(r))
        sum[day] += words;
    for (const auto& [day, words] : was)
        sum[day] -= words;
    QJsonArray merged;
    for (const auto& [day, words] : sum)
        if (words > 0)
            merged.append(QJsonObject{{u"date"_s, day},
                                      {u"words"_s, std::min<qint64>(words, INT32_MAX)}});
    local.insert(key, merged);
    remote.insert(key, merged);
}

} // namespace

void setOwnFootnoteIdsTold(bool told)
{
    ownFootnoteIdsTold.store(told);
}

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
    ObjectFileMerge objects =
        mergeFileObjects(path, std::move(*b), std::move(*l), std::move(*r), choices, labels);
    FileMerge merge;
    merge.text =
        QString::fromUtf8(QJsonDocument(objects.merged).toJson(QJsonDocument::Indented));
    merge.conflicts = std::move(objects.conflicts);
    return merge;
}

namespace {

// The last merges made without choices, with their three sides. A save that meets another
// program's change to a long chapter merges it beside the window first, then again on the
// window's thread once it takes the change in: when nothing changed meanwhile, the second is
// the first's result.
class RecentMerges
{
public:
    static RecentMerges& shared()
    {
        static RecentMerges merges;
        return merges;
    }
    std::optional<ObjectFileMerge> find(const QString& path, const QJsonObject& base,
                                        const QJsonObject& local, const QJsonObject& remote)
    {
        const std::lock_guard lock(mutex_);
        const bool told = ownFootnoteIdsTold.load();
        for (const Merge& merge : merges_)
            if (merge.path == path && merge.local == local && merge.remote == remote
                && merge.base == base && merge.told == told)
                return merge.result;
        return std::nullopt;
    }
    void keep(const QString& path, const QJsonObject& base, const QJsonObject& local,
              const QJsonObject& remote, const ObjectFileMerge& result)
    {
        const std::lock_guard lock(mutex_);
        if (merges_.size() == kept)
            merges_.erase(merges_.begin());
        merges_.push_back(Merge{path, base, local, remote, ownFootnoteIdsTold.load(), result});
    }

private:
    static constexpr std::size_t kept = 4;
    struct Merge
    {
        QString path;
        QJsonObject base, local, remote;
        bool told = false; // merged as a program that told its notes' ids
        ObjectFileMerge result;
    };
    std::mutex mutex_;
    std::vector<Merge> merges_;
};

ObjectFileMerge mergeObjectsOnce(const QString& path, QJsonObject base, QJsonObject local,
                                 QJsonObject remote, const std::vector<ConflictChoice>& choices,
                                 const CodexFieldLabels& labels);

} // namespace

ObjectFileMerge mergeFileObjects(const QString& path, QJsonObject base, QJsonObject local,
                                 QJsonObject remote, const std::vector<ConflictChoice>& choices,
                                 const CodexFieldLabels& labels)
{
    if (!choices.empty() || !labels.isEmpty())
        return mergeObjectsOnce(path, std::move(base), std::move(local), std::move(remote),
                                choices, labels);
    if (auto merged = RecentMerges::shared().find(path, base, local, remote))
        return std::move(*merged);
    ObjectFileMerge merged = mergeObjectsOnce(path, base, local, remote, choices, labels);
    RecentMerges::shared().keep(path, base, local, remote, merged);
    return merged;
}

namespace {

ObjectFileMerge mergeObjectsOnce(const QString& path, QJsonObject base, QJsonObject local,
                                 QJsonObject remote, const std::vector<ConflictChoice>& choices,
                                 const CodexFieldLabels& labels)
{
    // A large sheet stores its cells in runs along a row: merged as cells, so that two
    // openers' edits to one row are no conflict, and stored again as a save writes it.
    const bool sheet = local.value(u"type"_s) == u"spreadsheet"_s;
    if (sheet) {
        base = spreadsheetJsonWithCellObjects(base);
        local = spreadsheetJsonWithCellObjects(local);
        remote = spreadsheetJsonWithCellObjects(remote);
    }
    if (path == u"project.json"_s)
        addUpWritingLogs(base, local, remote);
    const QString category = local.value(u"categoryId"_s).toString();
    const auto found = labels.constFind(category);
    const QHash<QString, QString>* fieldLabels = found == labels.cend() ? nullptr : &*found;
    const MergeConflict described = describeFile(path, local, remote, base);
    Merger merger(choices, described, fieldLabels);
    ObjectFileMerge merge;
    merge.merged = merger.mergeObject(base, local, remote, QString(), false);
    const std::vector<Merger::RenamedId>& renamed = merger.renamedIds();
    if (std::ranges::any_of(renamed, [](const Merger::RenamedId& note) {
            return note.list == u"footnotes"_s;
        })) {
        // The open program's notes that another note's id met take ids of their own first,
        // and their references in its text with them; merged again, the two notes no longer
        // meet, and the choices of the other conflicts settle them as they did.
        std::vector<ConflictChoice> others;
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (std::ranges::none_of(renamed, [i](const Merger::RenamedId& note) {
                    return note.list == u"footnotes"_s && note.conflict == i;
                }))
                others.push_back(choices[i]);
        const QJsonObject renumbered = withNotesRenumbered(base, local, remote, renamed);
        Merger again(others, described, fieldLabels);
        merge.merged = again.mergeObject(base, renumbered, remote, QString(), false);
    }
    if (sheet)
        merge.merged = spreadsheetJsonAsStored(merge.merged);
    merge.conflicts = merger.takeConflicts();
    return merge;
}

} // namespace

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
