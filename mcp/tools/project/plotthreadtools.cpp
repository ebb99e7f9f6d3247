// The plot-thread tools: story lines and character arcs that scenes are tagged with. Threads
// are records of the project, not content objects, so they carry no AI-exclusion flag; the
// documents and entities they name do.

#include "app/text/replyjson.h"
#include "core/documentcommands.h"
#include "core/planning.h"
#include "core/undostack.h"
#include "mcp/server/session.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace ks::app::projecttools {

namespace {

// The index of the one thread with that name, or -1 with the message in error.
int threadIndexNamed(const std::vector<core::PlotThread>& threads, const QString& name,
                     QString& error)
{
    // Every thread is compared instead of stopping at the first hit, because a name shared by two
    // threads has to be refused, not resolved to whichever comes first.
    int found = -1;
    int count = 0;
    for (int i = 0; i < static_cast<int>(threads.size()); ++i) {
        if (nameKey(threads[static_cast<std::size_t>(i)].name) != nameKey(name))
            continue;
        // The post-increment keeps the index of the first match only. With matches at 2 and 5,
        // found stays 2 and count ends at 2, so the result is -1 with the "matches 2" message.
        if (count++ == 0)
            found = i;
    }
    if (count == 1)
        return found;
    // Zero matches and several matches get different messages, since the first is cured by another
    // name and the second only by a rename. Both values go into one arg call, so a thread name
    // that itself contains "%2" is not substituted again.
    error = count == 0 ? QStringLiteral("No plot thread named '%1' exists.").arg(name)
                       : QStringLiteral("The name '%1' matches %2 plot threads; rename one in "
                                        "the desktop app so the name is unique.")
                             .arg(name, QString::number(count));
    return -1;
}

// Reads "new_name", "color" and "description" into the thread and names each field set.
bool applyPlotThreadFields(const QJsonObject& args, core::PlotThread& thread,
                           QStringList& labels, QString& error)
{
    // A key that is absent leaves its field alone, which lets create and update share this
    // function. Fields are written as they are read, so a false return can leave the thread partly
    // changed. Callers therefore pass an element of a working copy or a local thread and drop it
    // on failure.
    if (args.contains(QLatin1String("new_name"))) {
        const QString name = trimmedText(args, QLatin1String("new_name"));
        // A value that is not a string reads as empty text too, so it is refused here along with
        // blank names.
        if (name.isEmpty()) {
            error = QStringLiteral("\"new_name\" must be a non-empty string.");
            return false;
        }
        thread.name = name;
        // The labels end up in the update reply: a call with new_name and color reports "(name,
        // color)".
        labels.append(QStringLiteral("name"));
    }
    if (args.contains(QLatin1String("color"))) {
        // Being static, the pattern is compiled once and reused by later calls. It takes exactly
        // six hex digits, so "#c0392b" passes while "#fff" and "red" are refused.
        static const QRegularExpression swatch(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        const QString color = trimmedText(args, QLatin1String("color"));
        // Empty text skips the pattern because it stands for the default color, and is stored as
        // such.
        if (!color.isEmpty() && !swatch.match(color).hasMatch()) {
            error = QStringLiteral("The color '%1' was not understood; use a CSS hex swatch "
                                   "like \"#c0392b\" (or \"\" for the default).")
                        .arg(color);
            return false;
        }
        thread.color = color;
        labels.append(QStringLiteral("color"));
    }
    if (args.contains(QLatin1String("description"))) {
        // The description is taken untrimmed so that its own line breaks and indents survive. An
        // empty string clears it.
        thread.description = rawText(args, QLatin1String("description"));
        labels.append(QStringLiteral("description"));
    }
    return true;
}

// Counts documents whose tag list holds the id, each at most once. Objects of other types come
// back null from findAs and are skipped. AI-excluded documents are counted as well, since only a
// number leaves this function. It walks the whole project, and the listing calls it once per
// thread.
int taggedDocumentCount(const core::Project& project, const QString& threadId)
{
    int count = 0;
    for (const core::ContentId& id : project.ids()) {
        const auto* document = project.findAs<core::Document>(id);
        if (document
            && std::ranges::find(document->plotThreadIds(), threadId)
                   != document->plotThreadIds().end())
            ++count;
    }
    return count;
}

// The arguments are unnamed because the listing takes none; the parameter is there to fit the
// signature that addReadingTool expects.
McpToolResult listPlotThreadsTool(const core::Project& project, const QJsonObject&)
{
    const std::vector<core::PlotThread>& threads = project.plotThreads();
    // An empty project is a successful answer, not an error.
    if (threads.empty())
        return {true, QStringLiteral("No plot threads yet.")};
    QStringList lines{QStringLiteral("## Plot threads (%1)").arg(threads.size())};
    for (const core::PlotThread& thread : threads) {
        QString line = QStringLiteral("- **%1**").arg(thread.name);
        if (!thread.color.isEmpty())
            line += QStringLiteral(" (%1)").arg(thread.color);
        // A null characterId marks a plain plot thread, which gets no "arc of" part.
        if (!thread.characterId.isNull()) {
            const auto* entity = project.findAs<core::Entity>(thread.characterId);
            // The thread stores just the entity's id, so the entity may no longer be found; that
            // is reported instead of dropping the arc. An excluded entity is acknowledged without
            // giving its name away.
            const QString character =
                !entity ? QStringLiteral("(missing character)")
                : entity->aiExcluded() ? QStringLiteral("(a character excluded from AI)")
                                       : entity->name();
            line += QStringLiteral(" -- arc of %1").arg(character);
        }
        line += QStringLiteral(" -- %1 tagged scene(s)")
                    .arg(taggedDocumentCount(project, thread.id));
        if (!thread.description.isEmpty())
            line += QStringLiteral(" -- %1").arg(thread.description);
        lines.append(line);
    }
    return {true, joinLines(lines)};
}

// Builds the new thread completely before anything is pushed, so each refusal on the way leaves
// the project and the undo stack as they were.
McpToolResult createPlotThreadTool(core::Project& project, core::UndoStack& stack,
                                   const QJsonObject& args)
{
    const QString name = trimmedText(args, QLatin1String("name"));
    if (name.isEmpty())
        return {false, QStringLiteral("create_plot_thread needs a non-empty \"name\".")};
    // This is a working copy of the list. The command pushed at the end takes the whole new list,
    // not a single thread.
    std::vector<core::PlotThread> threads = project.plotThreads();
    // Names are compared through nameKey, the same comparison threadIndexNamed uses, so a name
    // accepted here can be looked up afterwards without being ambiguous.
    for (const core::PlotThread& thread : threads)
        if (nameKey(thread.name) == nameKey(name))
            return {false, QStringLiteral("A plot thread named '%1' already exists; choose a "
                                          "distinct name so each thread stays addressable.")
                               .arg(name)};

    core::PlotThread thread;
    // Documents tag threads by this id and not by name, which is why renaming a thread needs no
    // change to the documents.
    thread.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    thread.name = name;
    QStringList labels;
    QString error;
    if (!applyPlotThreadFields(args, thread, labels, error))
        return {false, error};
    // A "new_name" is checked like any field but a new thread keeps the name it was given.
    thread.name = name;

    const QString character = trimmedText(args, QLatin1String("character"));
    if (!character.isEmpty()) {
        // Passing true makes a name that only matches excluded entities fail with the exclusion
        // message. An ambiguous name also fails, and error then holds the text to return.
        const core::Entity* entity = findEntityByName(project, character, true, error);
        if (!entity)
            return {false, error};
        thread.characterId = entity->id();
    }
    // Read before the next line moves the thread into the list, after which its members should not
    // be relied on.
    const bool isArc = !thread.characterId.isNull();
    threads.push_back(std::move(thread));
    stack.push(std::make_unique<core::SetPlotThreadsCommand>(&project, std::move(threads)));
    return {true, QStringLiteral("Created the %1 '%2'.")
                      .arg(isArc ? QStringLiteral("character arc") : QStringLiteral("plot thread"),
                           name)};
}

// Edits one thread inside a copy of the list and pushes that copy as a single command, so several
// fields changed in one call are undone together and a failure halfway changes nothing.
McpToolResult updatePlotThreadTool(core::Project& project, core::UndoStack& stack,
                                   const QJsonObject& args)
{
    const QString name = trimmedText(args, QLatin1String("thread"));
    if (name.isEmpty())
        return {false, QStringLiteral("update_plot_thread needs \"thread\" (its name).")};
    std::vector<core::PlotThread> threads = project.plotThreads();
    QString error;
    const int index = threadIndexNamed(threads, name, error);
    if (index < 0)
        return {false, error};
    // This refers to an element of the local copy. It stays valid because the vector is not
    // resized before it is moved into the command.
    core::PlotThread& thread = threads[static_cast<std::size_t>(index)];
    QStringList changes;
    if (!applyPlotThreadFields(args, thread, changes, error))
        return {false, error};
    // Three cases are told apart: no key keeps the current arc, an empty string clears it, and a
    // name binds the thread to that entity.
    if (args.contains(QLatin1String("character"))) {
        const QString character = trimmedText(args, QLatin1String("character"));
        if (character.isEmpty()) {
            thread.characterId = core::ContentId();
        } else {
            const core::Entity* entity = findEntityByName(project, character, true, error);
            if (!entity)
                return {false, error};
            thread.characterId = entity->id();
        }
        changes.append(QStringLiteral("character arc"));
    }
    // The list holds the fields that were sent, not the ones whose value differs. Sending the
    // present color again still counts as a change, and this refusal appears only when no known
    // field was given.
    if (changes.isEmpty())
        return {false, QStringLiteral("update_plot_thread changed nothing; provide at least one "
                                      "of new_name, color, description, or character.")};
    stack.push(std::make_unique<core::SetPlotThreadsCommand>(&project, std::move(threads)));
    // The reply uses the name the caller addressed the thread by, so after a rename it shows the
    // former name with "name" among the changes.
    return {true, QStringLiteral("Updated the plot thread '%1' (%2).")
                      .arg(name, changes.join(QStringLiteral(", ")))};
}

// Turns thread names into ids, merges them with the tags the document has now, and pushes the
// merged list. All refusals come before lists.wrote and the push, so a failed call neither changes
// the document nor alters what the session is recorded as knowing.
McpToolResult setDocumentThreadsTool(core::Project& project, core::UndoStack& stack,
                                     const QJsonObject& args, const Workspace& workspace,
                                     McpListReads& lists)
{
    const QString title = trimmedText(args, QLatin1String("document"));
    if (title.isEmpty())
        return {false, QStringLiteral("set_document_threads needs \"document\" (its title).")};
    QString error;
    core::Document* document =
        findNamedObject<core::Document>(project, title, QStringLiteral("document"), true, error);
    if (!document)
        return {false, error};
    // An absent key has to be refused explicitly: read as an array it would be empty, the same as
    // [], and would clear the tags.
    if (!args.contains(QLatin1String("threads")))
        return {false, QStringLiteral("set_document_threads needs a \"threads\" array of thread "
                                      "names ([] clears the tags).")};
    const std::vector<core::PlotThread>& threads = project.plotThreads();
    std::vector<QString> ids;
    QStringList names;
    // Blank elements are skipped, but one unknown or ambiguous name fails the entire call, so a
    // list is never applied in part.
    for (const QJsonValue element : args.value(QLatin1String("threads")).toArray()) {
        const QString threadName = jsonScalarText(element).trimmed();
        if (threadName.isEmpty())
            continue;
        const int index = threadIndexNamed(threads, threadName, error);
        if (index < 0)
            return {false, error};
        const core::PlotThread& thread = threads[static_cast<std::size_t>(index)];
        // Two spellings that lead to the same thread are stored as one tag. The comparison is on
        // ids because the spellings may differ.
        if (std::ranges::find(ids, thread.id) != ids.end())
            continue;
        ids.push_back(thread.id);
        names.append(thread.name);
    }
    // The list sent is the agent's as it last set it: a thread another program tagged the
    // scene with since stays. No tool shows a scene's threads, so what the session never set
    // it knows from this reply alone, which names every thread the scene keeps.
    const QJsonArray current = mcpTextList(document->plotThreadIds());
    // The record is kept under the document's id plus "threads", the same key that lists.wrote
    // uses below; the two must match for later merges to find what was written.
    const McpListMerge merged =
        lists.merge(workspace, {document->id(), QStringLiteral("threads")}, current,
                    mcpTextList(ids), current, false);
    // An overlap ends the call without writing anything, and the refusal names the document so the
    // agent knows which list to look at again.
    if (merged.overlaps)
        return {false, changedMeanwhileRefusal(
                           QStringLiteral("%1 — plot threads").arg(document->title()))};
    // Ids are turned back into names for the reply. An id with no thread in the list is shown as
    // it is, so a kept tag is not silently left out of the reply.
    const auto threadName = [&threads](const QJsonValue& id) {
        const auto found = std::ranges::find(threads, id.toString(), &core::PlotThread::id);
        return found == threads.end() ? id.toString() : found->name;
    };
    // The reply names every thread kept: the session knows them all.
    lists.wrote({document->id(), QStringLiteral("threads")}, merged.elements);
    // From here on ids is the merged list, so the command, the count and the names all describe
    // the same tags. If A and B were sent and the merge keeps C, three tags are stored and the
    // reply counts 3.
    ids = mcpTexts(merged.elements);
    names.clear();
    for (const QJsonValue id : merged.elements)
        names.append(threadName(id));
    stack.push(std::make_unique<core::SetDocumentPlotThreadsCommand>(document, ids));
    const QString note = mcpListMergeNote(merged, QStringLiteral("plot threads"), threadName);
    // Tested on the merged list, not on what was sent: a call with [] can still end in the
    // "Tagged" reply when the merge keeps a thread.
    if (ids.empty())
        return {true,
                QStringLiteral("Cleared the plot-thread tags on '%1'.").arg(document->title())
                    + note};
    return {true, QStringLiteral("Tagged '%1' with %2 plot thread(s): %3.")
                      .arg(document->title(), QString::number(ids.size()),
                           names.join(QStringLiteral(", ")))
                      + note};
}

// Removes the thread's id from the documents first and the thread itself last, with one command
// for each changed document and one for the list.
McpToolResult deletePlotThreadTool(core::Project& project, core::UndoStack& stack,
                                   const QJsonObject& args)
{
    const QString name = trimmedText(args, QLatin1String("thread"));
    if (name.isEmpty())
        return {false, QStringLiteral("delete_plot_thread needs \"thread\" (its name).")};
    std::vector<core::PlotThread> threads = project.plotThreads();
    QString error;
    const int index = threadIndexNamed(threads, name, error);
    if (index < 0)
        return {false, error};
    // The id and the name are copied out because the element is erased and the list moved away
    // before the reply is built. The reply thus shows the stored spelling, not the caller's.
    const QString threadId = threads[static_cast<std::size_t>(index)].id;
    const QString storedName = threads[static_cast<std::size_t>(index)].name;

    // Excluded documents are untagged too: a scene must never point at a deleted thread.
    int untagged = 0;
    for (const core::ContentId& id : project.ids()) {
        core::Document* document = project.findAs<core::Document>(id);
        if (!document)
            continue;
        std::vector<QString> tags = document->plotThreadIds();
        // std::erase returns how many ids it removed. Zero means the document was not tagged, so
        // it gets no command and is not counted.
        if (std::erase(tags, threadId) == 0)
            continue;
        // Untagging precedes the removal of the thread, so between two commands no document names
        // a thread that is already gone. Undoing in reverse order keeps this true as well.
        stack.push(std::make_unique<core::SetDocumentPlotThreadsCommand>(document, tags));
        ++untagged;
    }
    // The index is still right here because the loop above changes documents only, not this copy
    // of the list.
    threads.erase(threads.begin() + index);
    stack.push(std::make_unique<core::SetPlotThreadsCommand>(&project, std::move(threads)));
    QString text = QStringLiteral("Deleted the plot thread '%1'.").arg(storedName);
    if (untagged > 0)
        text += QStringLiteral(" Removed it from %1 tagged scene(s).").arg(untagged);
    return {true, text};
}

} // namespace

// Ties each body above to its tool name, schema and undo label. The property names in the schemas
// must match the keys the bodies read.
void registerPlotThreadTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    // The same log.lists is captured by the set_document_threads handler below, so it is tied to
    // the workspace before that tool can be called.
    log.lists.follow(workspace);
    const QJsonObject colorProperty =
        stringProperty(QStringLiteral("A CSS hex swatch like \"#c0392b\"."));
    const QJsonObject characterProperty =
        stringProperty(QStringLiteral("The entity (name or alias) whose arc this thread is."));

    // Registered as a reading tool, so it gets neither a change log nor an undo label.
    addReadingTool(
        server, workspace,
        toolDef("list_plot_threads",
                QStringLiteral("Lists the plot threads and character arcs: colour, the character "
                               "whose arc a thread is, how many scenes tag it, and its "
                               "description."),
                toolSchema({})),
        listPlotThreadsTool);

    addEditingTool(
        server, workspace, log,
        toolDef("create_plot_thread",
                QStringLiteral("Creates a plot thread or character arc (unique name), with "
                               "optional color (\"#rrggbb\"), description, and character (an "
                               "entity name that makes the thread that character's arc)."),
                toolSchema({{QStringLiteral("name"),
                             stringProperty(QStringLiteral(
                                 "The new thread's name (must not exist yet)."))},
                            {QStringLiteral("color"), colorProperty},
                            {QStringLiteral("description"),
                             stringProperty(QStringLiteral("Notes for the thread."))},
                            {QStringLiteral("character"), characterProperty}},
                           {QStringLiteral("name")})),
        QStringLiteral("MCP: create plot thread"), createPlotThreadTool);

    // Only "thread" is required. The other properties have to stay optional, because leaving one
    // out is how a caller says to keep it.
    addEditingTool(
        server, workspace, log,
        toolDef("update_plot_thread",
                QStringLiteral("Updates one plot thread (addressed by name). Sparse: new_name, "
                               "color (\"#rrggbb\", \"\" = default), description, character (an "
                               "entity name to bind the thread as that character's arc, \"\" to "
                               "clear)."),
                toolSchema({{QStringLiteral("thread"),
                             stringProperty(QStringLiteral("The thread's current name."))},
                            {QStringLiteral("new_name"),
                             stringProperty(QStringLiteral("A new name."))},
                            {QStringLiteral("color"), colorProperty},
                            {QStringLiteral("description"),
                             stringProperty(QStringLiteral("New notes for the thread."))},
                            {QStringLiteral("character"), characterProperty}},
                           {QStringLiteral("thread")})),
        QStringLiteral("MCP: update plot thread"), updatePlotThreadTool);

    // This body needs the workspace and the list record on top of the usual three arguments, so a
    // lambda adapts it. Both are captured by reference and must outlive the registered handler.
    addEditingTool(
        server, workspace, log,
        toolDef("set_document_threads",
                QStringLiteral("Tags a scene (document) with the plot threads it advances, by "
                               "thread name. The list REPLACES the scene's current threads; pass "
                               "[] to clear them. Each name must be an existing thread "
                               "(create_plot_thread first) so a scene never dangles a dead "
                               "thread."),
                toolSchema({{QStringLiteral("document"),
                             stringProperty(QStringLiteral("The scene/document title."))},
                            {QStringLiteral("threads"),
                             arrayProperty(
                                 QStringLiteral("The plot-thread names to tag it with."),
                                 stringProperty(QStringLiteral("A plot thread's name.")))}},
                           {QStringLiteral("document"), QStringLiteral("threads")})),
        QStringLiteral("MCP: set document threads"),
        [&workspace, &lists = log.lists](core::Project& project, core::UndoStack& stack,
                                         const QJsonObject& args) {
            return setDocumentThreadsTool(project, stack, args, workspace, lists);
        });

    addEditingTool(
        server, workspace, log,
        toolDef("delete_plot_thread",
                QStringLiteral("Removes a plot thread (or character arc) from the project and "
                               "untags every scene that referenced it, so no scene is left "
                               "pointing at a deleted thread."),
                toolSchema({{QStringLiteral("thread"),
                             stringProperty(QStringLiteral("The thread's name."))}},
                           {QStringLiteral("thread")})),
        QStringLiteral("MCP: delete plot thread"), deletePlotThreadTool);
}

} // namespace ks::app::projecttools
