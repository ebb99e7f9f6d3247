/*
 * Asks the model for bibliography entries, tasks, plot threads and a game-master-only verdict in
 * one request, and reads the answer back in one pass. The three lists are read alike: an entry
 * needs a non-empty title or name, and the first entry of a name wins, ignoring case. Each list
 * has its own set of names, so a task and a source may share a title. Missing or mistyped members
 * read as empty or false, which leaves the rest of the reply usable.
 */
#include "app/conversion/longtailstage.h"

#include "app/conversion/stagereading.h"

#include <QSet>

namespace ks::app {

namespace {

const QString longTailSystem = QStringLiteral(
    "You finish converting source notes into a writing workspace. From the text, extract only "
    "what it actually contains, as ONLY a JSON object with keys: \"sources\" (an array of "
    "{\"title\", \"author\", \"year\", \"publisher\"} for bibliography/reference entries), "
    "\"tasks\" (an array of {\"title\", \"done\", \"due\"} for TODO/checkbox items; \"done\" is "
    "true for checked items, \"due\" is \"\" unless stated), \"plotThreads\" (an array of "
    "{\"name\", \"description\"} for plot lines or character arcs the notes lay out), "
    "\"gmOnly\" (true ONLY when the text is clearly game-master-only material the players must "
    "not see), and \"gmOnlyReason\" (one short sentence of evidence, or \"\"). Use \"\" for "
    "anything the text does not state; never invent entries.");

} // namespace

AiRequest buildLongTailRequest(const QString& source)
{
    return makeStageRequest(longTailSystem, source);
}

LongTailReply parseLongTailReply(const QString& reply)
{
    LongTailReply result;
    const QJsonObject object = replyJsonObject(reply);

    QSet<QString> sourceKeys;
    for (const QJsonValue& element : object.value(QStringLiteral("sources")).toArray()) {
        const QJsonObject item = element.toObject();
        // The values are positional, so their order has to follow the member order of
        // ProposedSource. The year is read as scalar text because a model may write it as a number
        // as well as a string; memberText would turn a number into an empty string.
        ProposedSource source{memberText(item, QStringLiteral("title")),
                              memberText(item, QStringLiteral("author")),
                              memberScalarText(item, QStringLiteral("year")),
                              memberText(item, QStringLiteral("publisher"))};
        if (!source.title.isEmpty() && insertIfNew(sourceKeys, source.title))
            result.sources.push_back(std::move(source));
    }

    QSet<QString> taskKeys;
    for (const QJsonValue& element : object.value(QStringLiteral("tasks")).toArray()) {
        const QJsonObject item = element.toObject();
        ProposedTask task{memberText(item, QStringLiteral("title")),
                          memberFlag(item, QStringLiteral("done")),
                          memberScalarText(item, QStringLiteral("due"))};
        // The title is checked and its key taken before the move, since the moved-from task can no
        // longer be relied on to hold it.
        if (!task.title.isEmpty() && insertIfNew(taskKeys, task.title))
            result.tasks.push_back(std::move(task));
    }

    QSet<QString> threadKeys;
    for (const QJsonValue& element : object.value(QStringLiteral("plotThreads")).toArray()) {
        const QJsonObject item = element.toObject();
        const QString name = memberText(item, QStringLiteral("name"));
        if (!name.isEmpty() && insertIfNew(threadKeys, name))
            result.plotThreads.emplace_back(name, memberText(item, QStringLiteral("description")));
    }

    // Only the JSON value true sets the flag: the string "true" or the number 1 leaves it false.
    // The reason is read independently, so a result may carry a reason without the flag.
    result.gmOnly = memberFlag(object, QStringLiteral("gmOnly"));
    result.gmOnlyReason = memberText(object, QStringLiteral("gmOnlyReason"));
    return result;
}

} // namespace ks::app
