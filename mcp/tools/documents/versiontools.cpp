/*
 * Lists a document's saved versions as numbered text, and appends a new one frozen from its
 * present body. Both tools look up the document from the arguments first and hand back the
 * lookup's error when there is none. Listing only reads, while a snapshot adds to a copy of the
 * version list and gives that copy to one undoable command. Both write times through the same UTC
 * helper, so a default label agrees with the time the list shows.
 */
#include "mcp/tools/documents/versiontools.h"

#include "app/timeline/htmltext.h"
#include "core/documentcommands.h"
#include "core/undostack.h"
#include "mcp/server/documentlookup.h"

#include <QStringList>

#include <memory>

namespace ks::app {

namespace {

QString minuteText(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

McpToolResult getDocumentVersions(core::Project& project, const QJsonObject& arguments)
{
    const McpDocumentLookup lookup = documentFromArguments(project, arguments);
    if (!lookup.document)
        return {false, lookup.error};
    const core::Document& document = *lookup.document;
    if (document.versions().empty())
        return {true, QStringLiteral("No saved versions of '%1' yet.").arg(document.title())};

    QStringList lines{QStringLiteral("# Versions of '%1'").arg(document.title()), QString()};
    int number = 0;
    for (const core::DocumentVersion& version : document.versions()) {
        // One arg call fills all four places in a single pass, so a label holding text such as
        // "%3" is printed as it stands. Words are counted on the plain text, since the stored body
        // is HTML and its tags would count too.
        lines.append(QStringLiteral("%1. \"%2\" -- %3 UTC (%4 words)")
                         .arg(QString::number(++number), version.label,
                              minuteText(version.createdAt),
                              QString::number(core::countWords(htmlToPlainText(version.text)))));
    }
    return {true, lines.join(QLatin1Char('\n'))};
}

McpToolResult snapshotDocumentVersion(core::Project& project, core::UndoStack& undoStack,
                                      const QJsonObject& arguments, const QDateTime& now)
{
    const McpDocumentLookup lookup = documentFromArguments(project, arguments);
    if (!lookup.document)
        return {false, lookup.error};
    core::Document& document = *lookup.document;
    const QDateTime createdAt = now.toUTC();
    QString label = arguments.value(QLatin1String("label")).toString().trimmed();
    if (label.isEmpty())
        label = QStringLiteral("Snapshot ") + minuteText(createdAt);

    std::vector<core::DocumentVersion> versions = document.versions();
    versions.push_back({label, document.body(), createdAt});
    // Taken before the list is moved into the command, because a moved-from vector can't be relied
    // on for its size.
    const auto total = versions.size();
    undoStack.push(std::make_unique<core::SetDocumentVersionsCommand>(&document,
                                                                      std::move(versions)));
    return {true, QStringLiteral("Saved version snapshot \"%1\" of '%2' (%3 snapshot(s) total).")
                      .arg(label, document.title(), QString::number(total))};
}

} // namespace ks::app
