/*
 * Turns notes into one AI request and the model's answer back into a language name, its
 * vocabulary, stat blocks and roll tables. The request pairs a fixed system prompt with the source
 * text; the reply is reduced to one JSON object whose array members go to a reader each. The
 * readers share no state: each keeps its own set of names seen, so a word and a stat block may
 * carry the same name. Key names in the prompt and in the readers must stay identical, because a
 * key that is not found reads as empty, not as an error.
 */
#include "app/conversion/gametoolsstage.h"

#include "app/conversion/stagereading.h"
#include "app/text/replyjson.h"

#include <QSet>

namespace ks::app {

namespace {

const QString gameToolsSystem = QStringLiteral(
    "You convert tabletop-game and invented-language notes into a writing workspace. From the "
    "text, extract only what it actually contains, as ONLY a JSON object with keys: "
    "\"languageName\" (the invented language's name when the text states one, else \"\"), "
    "\"lexicon\" (an array of {\"word\", \"meaning\"} for invented-language vocabulary), "
    "\"statBlocks\" (an array of {\"name\", \"system\", \"stats\", \"notes\"} for "
    "creature/character game statistics, where \"stats\" is an object of labelled values like "
    "{\"STR\": \"18\"} and \"system\" is the named game system or \"\"), and \"rollTables\" (an "
    "array of {\"title\", \"outcomes\"} for numbered/random tables, \"outcomes\" the results in "
    "order). Use \"\" for anything the text does not state; never invent entries.");

} // namespace

AiRequest buildGameToolsRequest(const QString& source)
{
    return makeStageRequest(gameToolsSystem, source);
}

// A value that is no array gives no entries, since toArray() then returns an empty array. An
// element that is no object becomes an empty object in the same way and drops out for want of a
// word.
std::vector<TextPair> lexiconFromJson(const QJsonValue& value)
{
    std::vector<TextPair> lexicon;
    QSet<QString> taken;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject item = element.toObject();
        const QString word = memberText(item, QStringLiteral("word"));
        const QString meaning = memberText(item, QStringLiteral("meaning"));
        // insertIfNew must stay last: an entry without a meaning then does not claim its word.
        // "sol" with an empty meaning, followed by "Sol" meaning "sun", keeps the second.
        if (!word.isEmpty() && !meaning.isEmpty() && insertIfNew(taken, word))
            lexicon.emplace_back(word, meaning);
    }
    return lexicon;
}

std::vector<ProposedStatBlock> statBlocksFromJson(const QJsonValue& value)
{
    std::vector<ProposedStatBlock> blocks;
    QSet<QString> taken;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject item = element.toObject();
        ProposedStatBlock block;
        block.name = memberText(item, QStringLiteral("name"));
        // The first block of a name wins and later ones are dropped whole, not merged, so "Goblin"
        // followed by "goblin" leaves one block with the first one's stats.
        if (block.name.isEmpty() || !insertIfNew(taken, block.name))
            continue;
        block.system = memberText(item, QStringLiteral("system"));
        block.stats = labelledPairs(item.value(QStringLiteral("stats")));
        block.notes = memberText(item, QStringLiteral("notes"));
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<ProposedRollTable> rollTablesFromJson(const QJsonValue& value)
{
    std::vector<ProposedRollTable> tables;
    QSet<QString> taken;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject item = element.toObject();
        ProposedRollTable table;
        table.title = memberText(item, QStringLiteral("title"));
        // The title is taken even when the table is then dropped for having no outcomes.
        if (table.title.isEmpty() || !insertIfNew(taken, table.title))
            continue;
        for (const QJsonValue& outcome : item.value(QStringLiteral("outcomes")).toArray()) {
            // Counts kept outcomes only; blank ones neither enter the list nor use up the limit.
            if (table.outcomes.size() >= maxRollTableOutcomes)
                break;
            const QString text = jsonScalarText(outcome).trimmed();
            if (!text.isEmpty())
                table.outcomes.append(text);
        }
        if (!table.outcomes.isEmpty())
            tables.push_back(std::move(table));
    }
    return tables;
}

// A reply without a JSON object is read as an empty one, so the caller gets an empty result and no
// error signal.
GameToolsReply parseGameToolsReply(const QString& reply)
{
    GameToolsReply result;
    const QJsonObject object = replyJsonObject(reply);
    result.languageName = memberText(object, QStringLiteral("languageName"));
    result.lexicon = lexiconFromJson(object.value(QStringLiteral("lexicon")));
    result.statBlocks = statBlocksFromJson(object.value(QStringLiteral("statBlocks")));
    result.rollTables = rollTablesFromJson(object.value(QStringLiteral("rollTables")));
    return result;
}

} // namespace ks::app
