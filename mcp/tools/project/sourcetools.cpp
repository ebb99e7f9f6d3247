// The source tools: the project's bibliography, listed, added (one by one or from BibTeX),
// edited and cited. A source is addressed by its citation key first and by its title only
// when no key matches, so two sources of the same title stay reachable by their keys.

#include "mcp/tools/project/sourcetools.h"

#include "app/formats/bibteximport.h"
#include "app/formats/citations.h"
#include "app/text/replyjson.h"
#include "core/objectcommands.h"
#include "core/undostack.h"
#include "mcp/server/worldlookup.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <algorithm>
#include <memory>

namespace ks::app::projecttools {

// Parses the whole text first, then pushes one AddObjectCommand for each source, so a parse error
// adds nothing. The origin is a phrase that completes the failure message, as in "Could not import
// the BibTeX text: ...". The tools that edit run their body as one undo step, which is what keeps
// a long import from becoming many steps.
McpToolResult addSourcesFromBibTeX(core::Project& project, core::UndoStack& stack,
                                   const QString& text, const QString& origin)
{
    qsizetype blank = 0;
    // The count of blank entries comes back through the pointer, apart from the result, so that
    // every later reply can mention them.
    auto imported = importBibTeX(text, &blank);
    if (!imported)
        return {false, QStringLiteral("Could not import %1: %2.").arg(origin, imported.error())};
    // Entries that name nothing are said, never made into blank sources.
    const QString skipped =
        blank > 0 ? QStringLiteral(" %1 entry(ies) with neither a citation key nor any field "
                                   "were skipped.")
                        .arg(blank)
                  : QString();
    std::vector<std::unique_ptr<core::Source>>& sources = *imported;
    // The skipped note matters most here: for a text holding only two blank entries it explains
    // why nothing was imported.
    if (sources.empty())
        return {false,
                QStringLiteral("No BibTeX entries could be parsed from the given text.") + skipped};
    // A bibliography of thousands of entries is reported by its first few names and a count
    // of the rest: the whole list would make the reply (and the change log that keeps it)
    // megabytes long. A name is cut short for the same reason.
    constexpr qsizetype kNamesListed = 10;
    // Measured in the UTF-16 units of QString, as size() counts them.
    constexpr qsizetype kNameLength = 120;
    QStringList names;
    qsizetype unlisted = 0;
    // Covers the listed, the unlisted and the nameless sources alike, so the reported total
    // matches the number of objects added.
    const auto count = sources.size();
    for (std::unique_ptr<core::Source>& source : sources) {
        // An entry without a title is named by its citation key; one with neither is counted
        // but not listed, rather than leaving an empty place in the list.
        QString name = source->title().trimmed().isEmpty() ? source->citationKey().trimmed()
                                                           : source->title();
        // Once ten names are held, further ones are only counted: 25 titled entries give ten names
        // and an unlisted count of 15, and the reply ends with "and 15 more".
        if (!name.isEmpty() && names.size() == kNamesListed)
            ++unlisted;
        else if (!name.isEmpty())
            names.append(name.size() > kNameLength ? elideText(name, kNameLength)
                                                   : std::move(name));
        // Moves the source into the command, so its name has to be copied out before this line.
        stack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(source)));
    }
    // Added only after the loop, since an extra element in names would upset the comparison with
    // kNamesListed.
    if (unlisted > 0)
        names.append(QStringLiteral("and %1 more").arg(unlisted));
    // Reached when sources were added but none has a title or a citation key; the other reply
    // would then end in a colon with nothing behind it.
    if (names.isEmpty())
        return {true,
                QStringLiteral("Imported %1 source(s) from BibTeX.").arg(count) + skipped};
    return {true, QStringLiteral("Imported %1 source(s) from BibTeX: %2.")
                          .arg(QString::number(count), names.join(QStringLiteral("; ")))
                      + skipped};
}

namespace {

// This and titleOf are the key functions sourceMatching gives to objectsNamed, in place of a
// stored name. They return references into the source, valid only as long as the source and its
// text are unchanged.
const QString& citationKeyOf(const core::Source& source)
{
    return source.citationKey();
}

const QString& titleOf(const core::Source& source)
{
    return source.title();
}

// The type tokens in value order, for the message on an unknown one.
QString sourceTypeList()
{
    QStringList tokens;
    // Counts up from 0 until a value has no token. This relies on the enum values being
    // consecutive from 0 and on sourceTypeToString returning an empty string past the last one; a
    // gap would cut the list short.
    for (int value = 0; !core::sourceTypeToString(core::SourceType(value)).isEmpty(); ++value)
        tokens.append(core::sourceTypeToString(core::SourceType(value)));
    return tokens.join(QStringLiteral(", "));
}

QString unknownTypeMessage(const QString& token)
{
    return QStringLiteral("Unknown source type '%1'; use one of: %2.").arg(token, sourceTypeList());
}

// The one source whose citation key is the text, else whose title is; excluded sources are
// never chosen. Several matches of the keys are ambiguous even when a title would decide.
template <typename P>
auto sourceMatching(P& project, const QString& text, bool forEditing, QString& error)
    -> decltype(project.template findAs<core::Source>(core::ContentId()))
{
    // The text must not be blank: nameKey would make it equal to the empty citation key of every
    // source that has none. The tools refuse a blank "source" before they call this. The flag is
    // shared by both searches, so an excluded match on either the key or the title is remembered.
    bool excludedSeen = false;
    auto matches = objectsNamed<core::Source>(project, text, excludedSeen, citationKeyOf);
    // Titles are tried only when no visible source has the key. If "atlas" is the key of one
    // source and the title of another, the first is chosen. A key held only by an excluded source
    // does not count as a match, so the titles are still searched.
    if (matches.empty())
        matches = objectsNamed<core::Source>(project, text, excludedSeen, titleOf);
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty()) {
        // Only an editing lookup admits that an excluded source matched; a reading lookup answers
        // as if it did not exist.
        error = forEditing && excludedSeen
                    ? excludedFromAiMessage(text)
                    : QStringLiteral("No source titled or keyed '%1' exists.").arg(text);
        return nullptr;
    }
    QStringList candidates;
    // The key is shown beside the title because sources of the same title can be told apart only
    // by it, as in "'Atlas' [atlas1]; 'Atlas' [no key]".
    for (const core::Source* source : matches)
        candidates.append(QStringLiteral("'%1' [%2]").arg(
            source->title(), source->citationKey().isEmpty() ? QStringLiteral("no key")
                                                             : source->citationKey()));
    error = QStringLiteral("'%1' matches %2 sources: %3. Cite by citation key to pick one.")
                .arg(text, QString::number(matches.size()), candidates.join(QStringLiteral("; ")));
    return nullptr;
}

// Leaves out whatever the source lacks, along with its separator: with the key atlas1, an issued
// field of 1954 and no author, the line ends in "[atlas1] -- issued: 1954".
QString sourceLine(const core::Source& source)
{
    QString line = QStringLiteral("- **%1** (%2)")
                       .arg(source.title(), core::sourceTypeLabel(source.sourceType()));
    if (!source.citationKey().isEmpty())
        line += QStringLiteral(" [%1]").arg(source.citationKey());
    QStringList parts;
    if (const auto author = source.field(QStringLiteral("author")))
        parts.append(QStringLiteral("author: %1").arg(*author));
    if (const auto issued = source.field(QStringLiteral("issued")))
        parts.append(QStringLiteral("issued: %1").arg(*issued));
    if (!parts.isEmpty())
        line += QStringLiteral(" -- ") + parts.join(QStringLiteral("; "));
    return line;
}

// Takes no arguments from the call, but keeps the parameter so that its signature fits
// ReadingBody.
McpToolResult listSourcesTool(const core::Project& project, const QJsonObject&)
{
    std::vector<const core::Source*> sources;
    // findAs gives null for objects of other kinds, so the null test has to come before
    // aiExcluded.
    for (const core::ContentId& id : project.ids())
        if (const auto* source = project.findAs<core::Source>(id); source && !source->aiExcluded())
            sources.push_back(source);
    // Also the reply when every source is excluded from AI, and the heading below likewise counts
    // only the visible ones.
    if (sources.empty())
        return {true, QStringLiteral("No sources yet.")};
    // Sorts by title without regard to case or outer spaces. The sort is stable, so sources of
    // equal titles stay in the order of the project's ids. QString compares by code unit, not by
    // language, so a title starting with an accented letter comes after one starting with z.
    std::ranges::stable_sort(sources, {}, [](const core::Source* source) {
        return nameKey(source->title());
    });
    QStringList lines{QStringLiteral("## Sources (%1)").arg(sources.size())};
    for (const core::Source* source : sources)
        lines.append(sourceLine(*source));
    return {true, joinLines(lines)};
}

// Works in one of two ways: BibTeX text that is not blank is imported and the other arguments are
// ignored; otherwise a single source is built from title, type, citation_key and fields. All
// checks come before the push, so a refusal adds nothing.
McpToolResult addSourceTool(core::Project& project, core::UndoStack& stack,
                            const QJsonObject& args)
{
    // Passed as sent: the BibTeX reader decides what the white space means.
    const QString bibtex = rawText(args, QLatin1String("bibtex"));
    if (!bibtex.trimmed().isEmpty())
        return addSourcesFromBibTeX(project, stack, bibtex, QStringLiteral("the BibTeX text"));

    const QString title = trimmedText(args, QLatin1String("title"));
    if (title.isEmpty())
        return {false, QStringLiteral("add_source needs a non-empty \"title\" (or \"bibtex\" "
                                      "text to import).")};
    // Book stands only when no type was given, which includes a blank one or a value that is not a
    // string. A token that is given but unknown is refused instead of falling back.
    core::SourceType type = core::SourceType::Book;
    if (const QString token = wordText(args, QLatin1String("type")); !token.isEmpty()) {
        const auto parsed = core::sourceTypeFromString(token);
        if (!parsed)
            return {false, unknownTypeMessage(token)};
        type = *parsed;
    }
    auto source = std::make_unique<core::Source>(core::ContentId::generate(), type, title);
    source->setCitationKey(trimmedText(args, QLatin1String("citation_key")));
    int fieldCount = 0;
    // A value that is not an object reads as an empty one, so the source is added without fields
    // rather than refused.
    const QJsonObject fields = args.value(QLatin1String("fields")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString key = it.key().trimmed();
        const QString value = jsonScalarText(it.value()).trimmed();
        // A pair with a blank key or value is neither stored nor counted: {"issued": "1954",
        // "page": " "} stores one field and the reply says 1.
        if (key.isEmpty() || value.isEmpty())
            continue;
        source->setField(key, value);
        ++fieldCount;
    }
    // The source is gone after this move, so the reply is built from the local title and type.
    stack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(source)));
    return {true, QStringLiteral("Added the source '%1' (%2) with %3 citation field(s).")
                      .arg(title, core::sourceTypeLabel(type), QString::number(fieldCount))};
}

// Edits copies of the source's values and passes them all to one SetSourceCommand. A refusal
// halfway, such as an unknown type after a valid new title, therefore changes nothing.
McpToolResult updateSourceTool(core::Project& project, core::UndoStack& stack,
                               const QJsonObject& args)
{
    const QString text = trimmedText(args, QLatin1String("source"));
    if (text.isEmpty())
        return {false, QStringLiteral("update_source needs \"source\" (a citation key or "
                                      "title).")};
    QString error;
    // Looks up for editing, so a source excluded from AI is refused with its own message.
    core::Source* source = sourceMatching(project, text, true, error);
    if (!source)
        return {false, error};

    QStringList changes;
    QString title = source->title();
    core::SourceType type = source->sourceType();
    QString citationKey = source->citationKey();
    std::map<QString, QString> fields = source->fields();
    // Presence is tested apart from content: a missing new_title keeps the title, while one that
    // is blank or not a string is refused, since it would leave the source without a title.
    if (args.contains(QLatin1String("new_title"))) {
        title = trimmedText(args, QLatin1String("new_title"));
        if (title.isEmpty())
            return {false, QStringLiteral("\"new_title\" must be a non-empty string.")};
        changes.append(QStringLiteral("title"));
    }
    if (args.contains(QLatin1String("type"))) {
        // Unlike in add_source, an empty token is not taken as "no type given" here; it goes to
        // the parser like any other.
        const QString token = wordText(args, QLatin1String("type"));
        const auto parsed = core::sourceTypeFromString(token);
        if (!parsed)
            return {false, unknownTypeMessage(token)};
        type = *parsed;
        changes.append(QStringLiteral("type"));
    }
    // A blank value is accepted and clears the key; the source can then be addressed only by its
    // title.
    if (args.contains(QLatin1String("citation_key"))) {
        citationKey = trimmedText(args, QLatin1String("citation_key"));
        changes.append(QStringLiteral("citation key"));
    }
    // The edits are merged into the copied fields, so keys that are not mentioned stay. With
    // author and page stored, {"page": "", "issued": "1954"} leaves author and issued.
    const QJsonObject edits = args.value(QLatin1String("fields")).toObject();
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        const QString key = it.key().trimmed();
        if (key.isEmpty())
            continue;
        const QString value = jsonScalarText(it.value()).trimmed();
        // An empty value means removal here, where add_source skips it. Erasing a key that is not
        // there does nothing.
        if (value.isEmpty())
            fields.erase(key);
        else
            fields[key] = value;
    }
    // The number is that of the pairs sent, removals included.
    if (!edits.isEmpty())
        changes.append(QStringLiteral("%1 field(s)").arg(edits.size()));
    // The list records which arguments were sent, not whether they differ from the stored values,
    // so sending the present title again still counts as a change. An empty "fields" object alone
    // ends here.
    if (changes.isEmpty())
        return {false, QStringLiteral("update_source changed nothing; provide at least one of "
                                      "new_title, type, citation_key, or fields.")};
    stack.push(std::make_unique<core::SetSourceCommand>(source, type, title, citationKey,
                                                        std::move(fields)));
    return {true, QStringLiteral("Updated the source '%1' (%2).")
                      .arg(title, changes.join(QStringLiteral(", ")))};
}

McpToolResult citeTool(const core::Project& project, const QJsonObject& args)
{
    const QString text = trimmedText(args, QLatin1String("source"));
    if (text.isEmpty())
        return {false, QStringLiteral("cite needs \"source\" (a title or citation key).")};
    const QString styleWord = wordText(args, QLatin1String("style"));
    // APA is used when the style is missing or blank. An unknown word is refused before the source
    // is looked up, so that message comes first when both are wrong.
    CitationStyle style = CitationStyle::Apa;
    if (styleWord == QLatin1String("mla"))
        style = CitationStyle::Mla;
    else if (styleWord == QLatin1String("chicago"))
        style = CitationStyle::Chicago;
    else if (!styleWord.isEmpty() && styleWord != QLatin1String("apa"))
        return {false, QStringLiteral("Unknown citation style '%1'; use apa, mla, or chicago.")
                           .arg(styleWord)};
    QString error;
    // Not an editing lookup, so an excluded source is reported as not existing.
    const core::Source* source = sourceMatching(project, text, false, error);
    if (!source)
        return {false, error};
    const QString locator = trimmedText(args, QLatin1String("locator"));
    // The locator goes only into the in-text form, and is empty when none was sent. The
    // bibliography formatter takes a list, here of the one source.
    return {true, QStringLiteral("In-text: %1\nBibliography: %2")
                      .arg(formatInTextCitation(source, int(style), locator),
                           formatBibliography({source}, int(style)))};
}

} // namespace

} // namespace ks::app::projecttools

namespace ks::app {

// Stands outside projecttools because the header declares it in ks::app; the using directive
// brings the tool bodies and schema builders into reach. The bodies need nothing beyond what the
// handlers pass them, so they are given as plain functions without captures.
void registerSourceTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    using namespace projecttools;
    addReadingTool(
        server, workspace,
        toolDef("list_sources",
                QStringLiteral("Lists the project's bibliographic sources: title, kind, citation "
                               "key, author, and date."),
                toolSchema({})),
        listSourcesTool);

    // The schema marks nothing as required, because either a title or BibTeX text will do and a
    // schema of plain properties cannot say so; addSourceTool makes that check. The undo label
    // covers a whole BibTeX import, however many sources it adds.
    addEditingTool(
        server, workspace, log,
        toolDef("add_source",
                QStringLiteral("Adds a bibliographic source to the research library: either one "
                               "source from title/type/citation_key/fields (CSL variable names "
                               "such as author, issued, container-title, publisher, page, URL), "
                               "or many at once by passing \"bibtex\" text (Zotero/Mendeley "
                               "exports)."),
                toolSchema(
                    {{QStringLiteral("title"), stringProperty(QStringLiteral("The work's title."))},
                     {QStringLiteral("type"),
                      stringProperty(QStringLiteral("The bibliographic kind token (book, "
                                                    "article-journal, webpage, ...); defaults to "
                                                    "book."))},
                     {QStringLiteral("citation_key"),
                      stringProperty(QStringLiteral(
                          "The short in-text handle, e.g. \"merrowind1954\"."))},
                     {QStringLiteral("fields"),
                      objectProperty(QStringLiteral(
                          "CSL variable name -> value map (author, issued, publisher, ...)."))},
                     {QStringLiteral("bibtex"),
                      stringProperty(QStringLiteral(
                          "BibTeX text to import instead of the explicit fields."))}})),
        QStringLiteral("MCP: add source"), addSourceTool);

    addEditingTool(
        server, workspace, log,
        toolDef("update_source",
                QStringLiteral("Updates one source (addressed by citation key or title). Sparse: "
                               "new_title, type, citation_key replace their values; \"fields\" "
                               "merges the provided CSL keys (an empty value removes that key)."),
                toolSchema(
                    {{QStringLiteral("source"),
                      stringProperty(QStringLiteral("The source's citation key or title."))},
                     {QStringLiteral("new_title"), stringProperty(QStringLiteral("A new title."))},
                     {QStringLiteral("type"),
                      stringProperty(QStringLiteral("A new bibliographic kind token."))},
                     {QStringLiteral("citation_key"),
                      stringProperty(QStringLiteral("A new citation key."))},
                     {QStringLiteral("fields"),
                      objectProperty(QStringLiteral(
                          "CSL variable name -> value edits; \"\" removes a key."))}},
                    {QStringLiteral("source")})),
        QStringLiteral("MCP: update source"), updateSourceTool);

    // A reading tool: it only formats text from the source, so it leaves no undo step and does not
    // save the project.
    addReadingTool(
        server, workspace,
        toolDef("cite",
                QStringLiteral("Formats a citation for one source (addressed by title or "
                               "citation key): the in-text form and the full bibliography entry, "
                               "in APA, MLA, or Chicago."),
                toolSchema(
                    {{QStringLiteral("source"),
                      stringProperty(QStringLiteral("The source's title or citation key."))},
                     {QStringLiteral("style"),
                      stringProperty(QStringLiteral("apa (default), mla, or chicago."))},
                     {QStringLiteral("locator"),
                      stringProperty(QStringLiteral(
                          "An optional page/section reference for the in-text citation."))}},
                    {QStringLiteral("source")})),
        citeTool);
}

} // namespace ks::app
