#pragma once
// What every manuscript importer hands back: new documents that belong to no project yet, and
// what the import could not bring in.

#include "core/document.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QXmlStreamReader;

namespace ks::app {

struct ImportFile;

// How deep an importer nests the documents it makes below its root. Items of the source that
// stand deeper are left out (and counted): a tree a few hundred levels deep is no writer's
// outline, and every later walk of a deeper one (the binder, its listing for an agent, an
// export) would pay for each level on each line.
inline constexpr std::size_t kMaxImportNesting = 256;

// The new documents in the order in which they are to be added to a project. Every document
// has a fresh id; a parent always stands earlier in the vector than its children, and a
// document's place among its siblings is its sort index. The record owns the documents
// until the caller moves them out. An importer that finds nothing returns an empty vector
// or its root document alone.
struct ImportedManuscript
{
    std::vector<std::unique_ptr<core::Document>> documents;
    // Why the source could not be imported at all (not of its format, damaged, too large), as
    // a phrase about the file for the caller to put after its name ("it is not a ZIP
    // archive"); the documents are then empty. Empty when the import went through.
    QString refusal;
    // What an import that went through left out, one sentence each, for the caller to show
    // beside its report of what was imported.
    QStringList omissions;
};

// A new document with a fresh id and the title, of the kind an importer makes for a chapter
// or scene (newProseDocument) or for a note of a notes tool (newNote).
std::unique_ptr<core::Document> newProseDocument(const QString& title);
std::unique_ptr<core::Document> newNote(const QString& title);

// Why an XML reader stopped before the end of its document, as "<reason> at line <n>"; empty
// when it read the document to its end without an error.
QString xmlDamage(const QXmlStreamReader& xml);

// "1 item" / "<n> items" for the counts in the omissions.
QString itemCount(std::size_t count, const QString& singular, const QString& plural);

// The longest title an imported document gets. A title is a line; a longer one (a chapter
// titled with megabytes of text) is cut short: shown in the binder, the tabs and every list of
// documents, it would hold the window for each of them.
inline constexpr qsizetype kMaxImportedTitleLength = 1000;

// Cuts every title longer than kMaxImportedTitleLength to that length, its last character
// "…", and adds an omission that counts them. Every importer's result passes through it.
void shortenLongTitles(ImportedManuscript& imported);

// The omission for items of the source nested deeper than kMaxImportNesting levels.
QString tooDeepOmission(std::size_t count, const QString& singular, const QString& plural);

// A folder of Markdown notes made into documents by `build` (given the notes, read with
// readImportFiles, and the folder's own name): folders too deep to enter are counted as left
// out and long titles shortened.
ImportedManuscript importMarkdownFolder(
    const QString& folderPath,
    const std::function<ImportedManuscript(const std::vector<ImportFile>&, const QString&)>&
        build);

} // namespace ks::app
