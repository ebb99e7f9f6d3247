#pragma once
// Merging one project file that the open project and another program both changed since the
// last load or save. An object file is merged by meaning: key by key against the base, so that
// edits to different fields both survive and a field both sides set alike is no conflict; the
// long texts a writer edits (a document's body and synopsis, notes, descriptions, codex field
// values) are merged line by line, and a rich-text body paragraph by paragraph, so that edits
// in different paragraphs both survive. Another writer's layout of the JSON is no change.
//
// What still overlaps is a conflict, described in a writer's words: the object's kind and
// title, the field, and the visible text of the base and of each side (the plain text of rich
// text). Each conflict is settled on its own: mine, theirs, or both one after the other.

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ks::app {

enum class ConflictChoice : std::int32_t {
    Mine = 0,   // the open program's version ("local")
    Theirs = 1, // the version on disk ("remote")
    Both = 2,   // mine, then theirs, each under a marker line; only where canKeepBoth
};

struct MergeConflict
{
    // "document", "entity", ... (the object's kind), "category", "project" for project.json,
    // "file" for any other text file.
    QString kind;
    // The object's title or name; the file's path when it has none.
    QString title;
    // Where the conflict lies: the key path in the object ("body", "values/description"),
    // empty for the whole file.
    QString field;
    // The field as a writer knows it: "body", "synopsis", a codex field's label
    // ("Description"), "whole object" when one side deleted the file.
    QString fieldLabel;
    // The visible text of the overlapping part in the base, in mine and in theirs: only the
    // paragraphs that conflict for a long text, the whole value otherwise; empty when absent.
    QString baseText;
    QString mineText;
    QString theirsText;
    // Whether ConflictChoice::Both is offered; otherwise it settles like Mine.
    bool canKeepBoth = false;

    // "Chapter One — body", or the title alone for a whole file.
    QString heading() const;

    friend bool operator==(const MergeConflict&, const MergeConflict&) = default;
};

// The labels of codex fields by category id and field key, inherited fields included.
using CodexFieldLabels = QHash<QString, QHash<QString, QString>>;

// Reads the labels from the category files of a snapshot ("taxonomy/<id>.json").
CodexFieldLabels codexFieldLabels(const QHash<QString, QString>& categoryTexts);

struct FileMerge
{
    // The merged text, every conflict settled by its choice (Mine where none was given).
    // For an object file it is the JSON this program writes (indented, keys sorted).
    QString text;
    std::vector<MergeConflict> conflicts;
};

// Whether two texts of the file say the same: equal JSON for a ".json" file that parses as an
// object on both sides (whatever the layout), equal text otherwise.
bool sameFileContent(const QString& path, const QString& first, const QString& second);

// Merges the two sides against the base (an empty base: added on both sides). A ".json" file
// whose three texts are JSON objects is merged by meaning; any other file line by line. The
// choices settle the conflicts in the order of FileMerge::conflicts; the same texts always give
// the same conflicts in the same order, so a caller shows them, collects the choices and
// merges again with them.
FileMerge mergeFileTexts(const QString& path, const QString& base, const QString& local,
                         const QString& remote, const std::vector<ConflictChoice>& choices = {},
                         const CodexFieldLabels& labels = {});

struct ObjectFileMerge
{
    // The merged object, every conflict settled by its choice (Mine where none was given).
    QJsonObject merged;
    std::vector<MergeConflict> conflicts;
};

// The merge by meaning of an object file whose three sides are read already, as
// mergeFileTexts merges them once parsed: the same object its text holds, the same conflicts.
// Neither side may be empty (mergeFileTexts merges such a file line by line).
ObjectFileMerge mergeFileObjects(const QString& path, QJsonObject base, QJsonObject local,
                                 QJsonObject remote,
                                 const std::vector<ConflictChoice>& choices = {},
                                 const CodexFieldLabels& labels = {});

// A footnote that each side added to a document under one id is two notes, and both are kept
// without a question: the open program's note takes the next id that no note of either side
// has and its text does not refer to, and its references in its own text go with it. That is
// right for a program that told nobody the ids of its notes (the desktop program). One that
// did (the server answers an agent with the id it gave, and the agent's next call refers to
// it) says so once, as it starts: for it such a clash is a conflict, and a choice of Both
// settles it the same way.
void setOwnFootnoteIdsTold(bool told);

// The conflict of a file that one side deleted while the other changed it; deletedLocally
// tells which. Settled Mine or Theirs: the text of that side, nothing for the deleting side.
MergeConflict deletionConflict(const QString& path, const QString& base, const QString& kept,
                               bool deletedLocally);

} // namespace ks::app
