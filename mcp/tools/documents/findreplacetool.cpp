/*
 * Searches manuscript bodies for a text or pattern, and either lists what it finds or rewrites the
 * plain bodies. The arguments first become a request and a scope, each with an error text that
 * ends the call when it is filled. A replacement is planned in full before the first body changes,
 * so one document that cannot be finished or stored stops the whole call. Just the last step,
 * inside runMutation, pushes commands, one for each changed body.
 */
#include "mcp/tools/documents/findreplacetool.h"

#include "app/storage/filerecord.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/timeline/htmltext.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/project.h"
#include "mcp/tools/documents/documentbody.h"
#include "mcp/server/documentlookup.h"
#include "mcp/server/schema.h"
#include "mcp/server/session.h"

#include <memory>

namespace ks::app {

namespace {

// Limits the lines listed for a document, not the count: the heading and the total still include
// every match found.
constexpr int shownMatchesPerDocument = 3;
constexpr int longestShownLine = 120;
// Leaves room for the three dots: 117 + 3 = 120, the longest line shown. Change it together with
// longestShownLine.
constexpr int cutLineLength = 117;

// The documents a call works on, in scope order: those the agent may see. Const for a
// listing, mutable for a replace plan.
template <typename ProjectType>
auto searchedDocuments(ProjectType& project, core::ContentId scope)
{
    // The element type follows the project's constness: a const project yields pointers to const
    // documents, which is all a listing needs, and a mutable one yields pointers a replace plan
    // can hand to commands.
    std::vector<decltype(project.template findAs<core::Document>(scope))> documents;
    for (const core::ContentId& id : documentSubtreeIds(project, scope)) {
        // Gives null for an id that is not a document, and such an id is passed over.
        auto* document = project.template findAs<core::Document>(id);
        // An excluded document is skipped alone: its children are still searched.
        if (document && !document->aiExcluded())
            documents.push_back(document);
    }
    return documents;
}

// Turns a rich-text body into readable text, so that tags and attributes do not count as matches.
// Offsets found in the result do not fit the stored HTML, so use it for listing and not for
// cutting.
QString searchedText(const core::Document& document)
{
    const QString body = document.body();
    // Paragraph by paragraph, so that each match is shown with its own line.
    return isRichTextBody(body) ? htmlToReadableText(body) : body;
}

// A trimmed line of exactly 120 characters is shown whole; one of 121 is cut to 117 and gets the
// dots.
QString shownLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() > longestShownLine)
        return trimmed.left(cutLineLength) + QStringLiteral("...");
    return trimmed;
}

QString quotedTitle(const core::Document& document)
{
    return QStringLiteral("'%1'").arg(document.title());
}

// A pattern the engine could not finish must not pass for one that matched nothing.
QString unfinishedSearchMessage(const QString& find, const QStringList& documents,
                                bool replacing)
{
    // All four strings go into a single arg call, which fills the places in one pass. A pattern
    // that itself contains "%2" is therefore printed as it is, where chained calls would
    // substitute into it.
    return QStringLiteral("The regular-expression engine gave up on '%1' (it backtracks too "
                          "much) in %2 document(s): %3. %4 Simplify the pattern, for example "
                          "by avoiding nested repetition such as (a+)+.")
        .arg(find, QString::number(documents.size()), documents.join(QStringLiteral(", ")),
             replacing ? QStringLiteral("Nothing was changed.")
                       : QStringLiteral("The search is incomplete, so no matches are listed."));
}

} // namespace

// Reports trouble through the error field, which the caller must test before using the pattern.
// With an empty find the function returns early and the pattern stays default-constructed.
McpFindRequest findRequestFromArguments(const QJsonObject& arguments)
{
    McpFindRequest request;
    request.find = arguments.value(QLatin1String("find")).toString();
    if (request.find.isEmpty()) {
        request.error = QStringLiteral("find_replace needs non-empty \"find\" text.");
        return request;
    }
    // A flag that is missing or not a boolean reads as false, so the plain call is a literal
    // search that ignores case and word limits.
    const FindOptions options{request.find,
                              arguments.value(QLatin1String("case_sensitive")).toBool(),
                              arguments.value(QLatin1String("whole_word")).toBool(),
                              arguments.value(QLatin1String("regex")).toBool()};
    request.pattern = buildFindRegex(options);
    if (options.regex && !request.pattern.isValid()) {
        request.error = QStringLiteral("'%1' is not a valid regular expression: %2")
                            .arg(request.find, request.pattern.errorString());
    }
    return request;
}

// Has three outcomes: no scope sent gives a null id and no error, a failed lookup gives an error,
// and a found document gives its id. A null id alone means the whole manuscript, so the error must
// be tested first or a mistyped title would widen the search.
McpSearchScope scopeFromArguments(core::Project& project, const QJsonObject& arguments)
{
    // Trimmed, unlike the find text, so a scope of blanks counts as none.
    const QString title = arguments.value(QLatin1String("scope")).toString().trimmed();
    const QString idText = arguments.value(QLatin1String("scope_id")).toString().trimmed();
    if (title.isEmpty() && idText.isEmpty())
        return {};
    const McpDocumentLookup lookup =
        lookupMcpDocument(project, title, idText, QStringLiteral("scope \"scope\""));
    if (!lookup.document)
        return {{}, lookup.error};
    return {lookup.document->id(), {}};
}

// Goes through all documents before answering, so a pattern that fails in several of them is
// reported with all their titles at once.
McpToolResult listFindMatches(const core::Project& project, const McpFindRequest& request,
                              core::ContentId scope)
{
    QStringList lines;
    QStringList unfinished;
    int total = 0;
    int documentsWithMatches = 0;
    for (const core::Document* document : searchedDocuments(project, scope)) {
        bool complete = true;
        const std::vector<TextMatch> matches =
            findMatches(searchedText(*document), request.pattern, &complete);
        // No early exit here: matches found before the engine gave up are still counted, but the
        // check after the loop discards the listing.
        if (!complete)
            unfinished.append(quotedTitle(*document));
        if (matches.empty())
            continue;
        const int count = static_cast<int>(matches.size());
        ++documentsWithMatches;
        total += count;
        lines.append(QStringLiteral("**%1** (%2 match(es))")
                         .arg(document->title(), QString::number(count)));
        for (int i = 0; i < count && i < shownMatchesPerDocument; ++i)
            lines.append(QStringLiteral("  - ") + shownLine(matches[i].line));
        // With 5 matches, three lines are shown, followed by "...and 2 more"; with exactly 3, this
        // line is left out.
        if (count > shownMatchesPerDocument) {
            lines.append(QStringLiteral("  - ...and %1 more")
                             .arg(count - shownMatchesPerDocument));
        }
    }
    // Comes before the test for zero, since a search that broke off without a match must not be
    // reported as "No matches".
    if (!unfinished.isEmpty())
        return {false, unfinishedSearchMessage(request.find, unfinished, false)};
    if (total == 0)
        return {true, QStringLiteral("No matches for '%1'.").arg(request.find)};
    return {true, QStringLiteral("Found %1 match(es) in %2 document(s):\n%3")
                      .arg(QString::number(total), QString::number(documentsWithMatches),
                           lines.join(QLatin1Char('\n')))};
}

// Works out each new body without changing a document, and sorts the documents into changes, rich
// text, unfinished and too large. The project is mutable just so that the plan can keep pointers
// for the later commands; those pointers are not owned, so the project must stay in place until
// the plan is used.
McpReplacePlan planReplacements(core::Project& project, const McpFindRequest& request,
                                core::ContentId scope, const QString& replacement)
{
    McpReplacePlan plan;
    for (core::Document* document : searchedDocuments(project, scope)) {
        const QString body = document->body();
        if (isRichTextBody(body)) {
            // Offsets in the plain text say nothing about where to cut the HTML.
            bool complete = true;
            // Rich text is still searched, so that the reply can say how many matches were left
            // alone and where.
            const auto matches = findMatches(htmlToReadableText(body), request.pattern, &complete);
            if (!complete)
                plan.unfinishedDocuments.append(quotedTitle(*document));
            if (matches.empty())
                continue;
            const int count = static_cast<int>(matches.size());
            plan.richTextDocuments.append(QStringLiteral("'%1' (%2 match(es))")
                                              .arg(document->title(), QString::number(count)));
            plan.richTextMatches += count;
            continue;
        }
        // The size limit goes into the replacement itself, which stops short of building a body
        // that is too large. The size reported then is a lower bound, hence "at least" in the
        // message.
        ReplaceResult result = replaceAllMatches(body, request.pattern, replacement,
                                                 ProjectFileRecord::maxReadSize());
        if (result.tooLarge) {
            plan.tooLargeDocuments.append(QStringLiteral("%1 (at least %2)")
                                              .arg(quotedTitle(*document),
                                                   fileSizeText(result.size)));
            continue;
        }
        if (!result.complete) {
            plan.unfinishedDocuments.append(quotedTitle(*document));
            continue;
        }
        if (result.count > 0) {
            // Moving the text out leaves the count untouched, so it can still be read on the next
            // line.
            plan.changes.push_back({document, std::move(result.text), result.count});
            plan.replaced += result.count;
        }
    }
    return plan;
}

// Expects a plan with at least one change, as the sentence ends in the list of changed documents.
// Matches in rich-text bodies are added as a second sentence, so a partial replacement is not
// taken for a full one.
QString replaceSummary(const McpFindRequest& request, const McpReplacePlan& plan)
{
    QStringList perDocument;
    for (const McpBodyChange& change : plan.changes) {
        perDocument.append(QStringLiteral("'%1' (%2)")
                               .arg(change.document->title(), QString::number(change.count)));
    }
    QString text = QStringLiteral("Replaced %1 match(es) of '%2' across %3 document(s): %4.")
                       .arg(QString::number(plan.replaced), request.find,
                            QString::number(plan.changes.size()),
                            perDocument.join(QStringLiteral(", ")));
    if (!plan.richTextDocuments.isEmpty()) {
        text += QStringLiteral(" %1 match(es) in rich-text document(s) were left unchanged: %2; "
                               "replace those bodies wholesale with update_document.")
                    .arg(QString::number(plan.richTextMatches),
                         plan.richTextDocuments.join(QStringLiteral(", ")));
    }
    return text;
}

// The order matters: request and scope are checked first, listing leaves before anything is
// planned, and both refusals come before the mutation. A refused call therefore pushes no command.
McpToolResult findReplace(Workspace& workspace, McpChangeLog& log, const QJsonObject& arguments)
{
    const McpFindRequest request = findRequestFromArguments(arguments);
    if (!request.error.isEmpty())
        return {false, request.error};
    core::Project& project = *workspace.project();
    const McpSearchScope scope = scopeFromArguments(project, arguments);
    if (!scope.error.isEmpty())
        return {false, scope.error};

    // "dry_run" wins over "replace": {"find": "a", "replace": "b", "dry_run": true} just lists.
    // The test is for the key and not its value, so an empty "replace" does replace, deleting the
    // matches.
    if (arguments.value(QLatin1String("dry_run")).toBool()
        || !arguments.contains(QLatin1String("replace")))
        return listFindMatches(project, request, scope.scope);

    // A "replace" that is not a string (null, say) reads as empty: each match is deleted.
    const QString replacement = arguments.value(QLatin1String("replace")).toString();
    const McpReplacePlan plan = planReplacements(project, request, scope.scope, replacement);
    if (!plan.unfinishedDocuments.isEmpty())
        return {false, unfinishedSearchMessage(request.find, plan.unfinishedDocuments, true)};
    if (!plan.tooLargeDocuments.isEmpty()) {
        return {false,
                QStringLiteral("Replacing '%1' would make the body of %2 document(s) larger than "
                               "the %3 a project file may be, so the project could not store "
                               "it: %4. Nothing was changed. Use a shorter replacement or "
                               "replace in fewer places.")
                    .arg(request.find, QString::number(plan.tooLargeDocuments.size()),
                         fileSizeText(ProjectFileRecord::maxReadSize()),
                         plan.tooLargeDocuments.join(QStringLiteral(", ")))};
    }
    if (!plan.changes.empty()) {
        // The commands are pushed inside the wrapper, so the edits to several documents belong to
        // the one step named here. With no changes the wrapper is not entered at all.
        return runMutation(workspace, log, QStringLiteral("MCP: find_replace"), [&] {
            for (const McpBodyChange& change : plan.changes) {
                workspace.undoStack().push(
                    std::make_unique<core::SetDocumentBodyCommand>(change.document, change.body));
            }
            return McpToolResult{true, replaceSummary(request, plan)};
        });
    }
    // Nothing could be rewritten, which has two causes. No match anywhere is a normal answer and
    // counts as success; matches in rich text alone are a failure, because the requested
    // replacement did not happen.
    if (plan.richTextMatches == 0) {
        return {true,
                QStringLiteral("No matches for '%1'; nothing changed.").arg(request.find)};
    }
    return {false,
            QStringLiteral("All %1 match(es) of '%2' are in rich-text document(s) (%3), which "
                           "cannot be rewritten by pattern safely; nothing was changed. Replace "
                           "those bodies wholesale with update_document instead.")
                .arg(QString::number(plan.richTextMatches), request.find,
                     plan.richTextDocuments.join(QStringLiteral(", ")))};
}

// Just "find" is required. Leaving out "replace" has a meaning of its own, so it must not become a
// required key.
McpToolDef findReplaceToolDef()
{
    const QJsonObject properties{
        {QStringLiteral("find"),
         mcpStringProperty(QStringLiteral("The text (or pattern, with regex) to search for."))},
        {QStringLiteral("replace"),
         mcpStringProperty(QStringLiteral("The replacement text; \\1..\\9 expand regex capture "
                                          "groups. Omit to only list matches."))},
        {QStringLiteral("regex"),
         mcpBooleanProperty(QStringLiteral("Interpret find as a regular expression."))},
        {QStringLiteral("case_sensitive"),
         mcpBooleanProperty(QStringLiteral("Match case exactly (default false)."))},
        {QStringLiteral("whole_word"),
         mcpBooleanProperty(
             QStringLiteral("Match whole words only (ignored with regex; use \\b)."))},
        {QStringLiteral("dry_run"),
         mcpBooleanProperty(QStringLiteral("List the matches without changing anything."))},
        {QStringLiteral("scope"),
         mcpStringProperty(QStringLiteral("Title of a document to search only within (that "
                                          "document and its subtree); omit to search the whole "
                                          "project."))},
        {QStringLiteral("scope_id"),
         mcpStringProperty(QStringLiteral("Id form of scope, when its title collides."))},
    };
    return {QStringLiteral("find_replace"),
            QStringLiteral("Project-wide find & replace over document bodies (regex-capable). "
                           "With dry_run or no replace it lists matches; a replace applies as "
                           "one undo step."),
            mcpObjectSchema(properties, {QStringLiteral("find")})};
}

void registerMcpFindReplaceTool(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    // Registered directly and not as an editing tool, because whether a call edits is known only
    // once its arguments are read. Workspace and log are captured by reference and must outlive
    // the tool.
    server.registerTool(findReplaceToolDef(),
                        [&workspace, &log](const QJsonObject& arguments) {
                            return findReplace(workspace, log, arguments);
                        });
}

} // namespace ks::app
