// The roll and assess_encounter tools. Every roll reports its seed, so giving the same seed
// again replays it exactly; rating an encounter reads no project at all.

#include "app/text/replyjson.h"
#include "app/world/dice.h"
#include "app/world/encounterbalance.h"
#include "app/world/randomtableroll.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QRandomGenerator64>

namespace ks::app::projecttools {

namespace {

// The largest integer every JSON reader holds exactly: clients that keep numbers as doubles
// (JavaScript's among them) send a drawn seed back unchanged only below it.
constexpr quint64 kExactJsonInteger = quint64(1) << 53;

// A given "seed" must be a non-negative integer: a JSON number up to 2^53, read exactly, or a
// string of decimal digits for a larger one. Without one a fresh seed is drawn below 2^53, so
// that the reported seed can be sent back as a JSON number.
bool readRollSeed(const QJsonObject& args, quint64& seed, QString& error)
{
    // Only a seed that is absent is drawn fresh. An explicit null counts as given and goes through
    // the checks below.
    const QJsonValue given = args.value(QLatin1String("seed"));
    if (given.isUndefined()) {
        // Dropping 11 of the 64 random bits leaves 53, so the drawn seed lies between 0 and 2^53 -
        // 1. With fewer bits dropped, some seeds would be too large to come back unchanged from a
        // client that keeps numbers as doubles.
        seed = QRandomGenerator64::global()->generate64() >> 11;
        return true;
    }
    bool ok = false;
    if (given.isDouble()) {
        // A whole number in range; -1 for a fraction or one beyond 64 bits.
        const qint64 integer = given.toInteger(-1);
        // The limit itself is accepted. So 0 and 2^53 pass, while -4 and 2.5 are refused, the
        // latter because it reads as -1.
        ok = integer >= 0 && quint64(integer) <= kExactJsonInteger;
        seed = ok ? quint64(integer) : 0;
    } else {
        // Read as an unsigned 64-bit number in base ten, so a string can carry a seed up to 2^64 -
        // 1. Text that isn't a number, or one beyond that, clears ok and is refused below.
        seed = jsonScalarText(given).toULongLong(&ok, 10);
    }
    if (!ok) {
        error = QStringLiteral("\"seed\" must be a non-negative integer.");
        return false;
    }
    return true;
}

// Writes the parts of a roll in one line. A 3d6+2 that fell 4, 1 and 6 with seed 42 reads "Rolled
// 3d6+2: **13** (dice 4, 1, 6; modifier +2; seed 42)".
QString diceRollReport(const QString& expression, const DiceRoll& roll, quint64 seed)
{
    QStringList dice;
    for (int value : roll.dice)
        dice.append(QString::number(value));
    QString report = QStringLiteral("Rolled %1: **%2** (dice %3")
                         .arg(expression, QString::number(roll.total),
                              dice.join(QStringLiteral(", ")));
    // A modifier of zero is left out. Only a positive one needs its sign added, as a negative
    // number already prints with a minus.
    if (roll.modifier != 0)
        report += QStringLiteral("; modifier %1%2")
                      .arg(roll.modifier > 0 ? QStringLiteral("+") : QString(),
                           QString::number(roll.modifier));
    report += QStringLiteral("; seed %1)").arg(QString::number(seed));
    return report;
}

// Settles which kind of roll is meant and reads the seed once for both, then rolls. The seed is
// drawn or read before the roll and passed in, which is what allows the reply to report it.
McpToolResult rollTool(const core::Project& project, const QJsonObject& args)
{
    const QString expression = trimmedText(args, QLatin1String("dice"));
    const QString title = trimmedText(args, QLatin1String("table"));
    // The two tests are equal both when neither argument is given and when both are, so one
    // comparison refuses the two cases. Below this line an empty expression means that a table was
    // named.
    if (expression.isEmpty() == title.isEmpty())
        return {false, QStringLiteral("Provide exactly one of \"dice\" (an expression like "
                                      "3d6+2) or \"table\" (a random table's title).")};
    quint64 seed = 0;
    QString error;
    if (!readRollSeed(args, seed, error))
        return {false, error};
    if (!expression.isEmpty()) {
        const DiceRoll roll = rollDice(expression, seed);
        if (!roll.ok)
            return {false, QStringLiteral("The dice expression '%1' was not understood; use NdM "
                                          "with an optional kh<K>/kl<K> keep and a +/- modifier "
                                          "(e.g. 3d6+2, 1d20, 4d6kh3).")
                               .arg(expression)};
        return {true, diceRollReport(expression, roll, seed)};
    }
    const core::RandomTable* table = findNamedObject<core::RandomTable>(
        project, title, QStringLiteral("random table"), false, error);
    if (!table)
        return {false, error};
    // The table's entries are an input beside the seed, so a replay gives the same text only while
    // the table is unchanged.
    const RandomTableRoll outcome = rollRandomTable(*table, seed);
    // A table that exists but gives no result is reported as an error, apart from the case of a
    // title that matches no table.
    if (!outcome.found)
        return {false, QStringLiteral("'%1' has no entries to roll on.").arg(table->title())};
    return {true, QStringLiteral("Rolled on '%1' (seed %2): %3")
                      .arg(table->title(), QString::number(seed), outcome.text)};
}

// Turns the JSON foes into a checked list and stops at the first bad entry. The list may then hold
// the entries before it, so the caller must not use it after a false result.
bool readEncounterFoes(const QJsonArray& foes, std::vector<EncounterFoe>& out, QString& error)
{
    for (const QJsonValue element : foes) {
        const QJsonObject foe = element.toObject();
        // The default of 0 is itself out of range, so one test refuses a missing xp, an xp sent as
        // text and an entry that isn't an object. A missing count reads as 1, which is valid, so a
        // single creature needs only its xp.
        const int xp = foe.value(QLatin1String("xp")).toInt(0);
        const int count = foe.value(QLatin1String("count")).toInt(1);
        if (xp < 1) {
            error = QStringLiteral("Every entry in \"foes\" needs a positive \"xp\" (the "
                                   "per-creature XP value).");
            return false;
        }
        if (count < 1) {
            error = QStringLiteral("A foe \"count\" must be at least 1.");
            return false;
        }
        out.push_back({trimmedText(foe, QLatin1String("name")), xp, count});
    }
    // Covers an empty array and a missing one alike, as the caller's toArray gives an empty array
    // for both.
    if (out.empty()) {
        error = QStringLiteral("assess_encounter needs a non-empty \"foes\" array.");
        return false;
    }
    return true;
}

QString difficultyLabel(DifficultyBand band)
{
    // The switch has no default, so a compiler that checks enum switches can point out a band
    // added later without a label. Trivial leaves through the break to the last return, which also
    // gives the function a result for any other value.
    switch (band) {
    case DifficultyBand::Easy: return QStringLiteral("Easy");
    case DifficultyBand::Medium: return QStringLiteral("Medium");
    case DifficultyBand::Hard: return QStringLiteral("Hard");
    case DifficultyBand::Deadly: return QStringLiteral("Deadly");
    case DifficultyBand::Trivial: break;
    }
    return QStringLiteral("Trivial");
}

// Works from its arguments alone: it checks the party, reads the foes and formats what
// encounterDifficulty returns. No sum is done here beyond turning the multiplier from a percentage
// into a factor.
McpToolResult assessEncounterTool(const QJsonObject& args)
{
    // A missing number reads as 0 and fails the range test, so absent and out-of-range values
    // share one message. The level has an upper limit, the party size has none here.
    const int size = args.value(QLatin1String("party_size")).toInt(0);
    const int level = args.value(QLatin1String("party_level")).toInt(0);
    if (size < 1 || level < 1 || level > 20)
        return {false, QStringLiteral("assess_encounter needs \"party_size\" (at least 1) and "
                                      "\"party_level\" (1-20).")};
    std::vector<EncounterFoe> foes;
    QString error;
    if (!readEncounterFoes(args.value(QLatin1String("foes")).toArray(), foes, error))
        return {false, error};
    const EncounterAssessment rating = encounterDifficulty(size, level, foes);
    const auto n = [](qint64 value) { return QString::number(value); };
    // The multiplier is held as a percentage and shown as a factor: 150 prints as 1.5 and 200 as
    // 2. Dividing by 100.0 keeps the fraction, and the 'g' format drops the trailing zeros.
    const QStringList lines{
        QStringLiteral("**%1** encounter for a party of %2 level-%3 characters.")
            .arg(difficultyLabel(rating.band), n(size), n(level)),
        QStringLiteral("- Raw XP %1, x%2 for %3 foe(s) -> adjusted XP %4")
            .arg(n(rating.rawXp), QString::number(rating.multiplierPercent / 100.0, 'g', 6),
                 n(rating.foeCount), n(rating.adjustedXp)),
        QStringLiteral("- Party budget: Easy %1 / Medium %2 / Hard %3 / Deadly %4")
            .arg(n(rating.easy), n(rating.medium), n(rating.hard), n(rating.deadly)),
        QStringLiteral("- Suggested treasure: about %1 gp").arg(n(rating.treasure)),
    };
    return {true, joinLines(lines)};
}

// Describes one entry of "foes" and has to agree with readEncounterFoes, which insists on xp,
// takes a missing count as 1 and accepts a foe without a name.
QJsonObject foeSchema()
{
    return toolSchema({{QStringLiteral("name"),
                        stringProperty(QStringLiteral("The creature's name."))},
                       {QStringLiteral("xp"),
                        integerProperty(QStringLiteral("Per-creature XP value."))},
                       {QStringLiteral("count"),
                        integerProperty(QStringLiteral("How many (default 1)."))}},
                      {QStringLiteral("xp")});
}

} // namespace

// Neither tool changes the project, so no change log is passed in. Rolling goes through the
// reading helper because a table has to be found in the project.
void registerDiceTools(McpServer& server, Workspace& workspace)
{
    // No property is marked as required, since a plain list of required names can't say "exactly
    // one of dice and table". That rule is kept by rollTool.
    addReadingTool(
        server, workspace,
        toolDef("roll",
                QStringLiteral("Rolls dice (\"3d6+2\", \"1d20\", \"4d6kh3\") or on a named random "
                               "table -- exactly one of dice/table. Deterministic when a seed is "
                               "given; the seed used is always reported so any roll can be "
                               "replayed."),
                toolSchema({{QStringLiteral("dice"),
                             stringProperty(QStringLiteral(
                                 "A dice expression (NdM, kh/kl, +/-)."))},
                            {QStringLiteral("table"),
                             stringProperty(QStringLiteral("A random table's title."))},
                            {QStringLiteral("seed"),
                             integerProperty(QStringLiteral(
                                 "A non-negative seed for a replayable roll."))}})),
        rollTool);

    // Reads only its arguments: the handler holds nothing.
    server.registerTool(
        toolDef("assess_encounter",
                QStringLiteral("Rates a planned D&D 5e encounter for a party: the XP budgets, the "
                               "count-adjusted encounter XP, the difficulty band, and a treasure "
                               "guideline."),
                toolSchema({{QStringLiteral("party_size"),
                             integerProperty(QStringLiteral("How many characters (at least 1)."))},
                            {QStringLiteral("party_level"),
                             integerProperty(QStringLiteral("The characters' level (1-20)."))},
                            {QStringLiteral("foes"),
                             arrayProperty(QStringLiteral("The foe groups in the encounter."),
                                           foeSchema())}},
                           {QStringLiteral("party_size"), QStringLiteral("party_level"),
                            QStringLiteral("foes")})),
        assessEncounterTool);
}

} // namespace ks::app::projecttools
