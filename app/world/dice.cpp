/*
 * Turns a dice expression and a seed into a roll. The text is stripped of white space, matched
 * against one pattern and held to the limits before a single number is drawn. All dice are then
 * drawn in order, and a keep clause chooses among them by position before the total is summed.
 */
#include "app/world/dice.h"

#include "app/world/seededrandom.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <random>

namespace ks::app {

namespace {

// Other spaces, such as a no-break space, stay in the text and make the match fail.
bool isExpressionSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The number of dice kept by a keep clause of N dice; an unreadable count acts as 0.
qsizetype keptCount(const QString& countText, qsizetype diceCount)
{
    bool ok = false;
    const qint64 wanted = countText.toLongLong(&ok);
    const qint64 count = ok ? wanted : 0;
    if (count > diceCount)
        return diceCount;
    // At least one die is kept: of 4 dice, "kh0" keeps 1 and "kh9" keeps 4.
    return count < 1 ? 1 : qsizetype(count);
}

} // namespace

DiceRoll rollDice(const QString& expression, std::uint64_t seed)
{
    // For "4d6kh3+2" the groups are 4, 6, h, 3 and +2; the last three are empty when left out.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+)[dD](\\d+)(?:[kK]([hHlL])(\\d+))?([+-]\\d+)?$"));

    QString text = expression;
    text.removeIf(isExpressionSpace);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};

    // toInt reads ASCII digits only, so digits of other scripts that \d lets through fail.
    bool ok = false;
    const int diceCount = match.captured(1).toInt(&ok);
    if (!ok || diceCount < 1 || diceCount > maximumDiceCount)
        return {};
    const int faces = match.captured(2).toInt(&ok);
    if (!ok || faces < 1 || faces > maximumDieFaces)
        return {};

    std::int64_t modifier = 0;
    const QString modifierText = match.captured(5);
    if (!modifierText.isEmpty()) {
        modifier = modifierText.toLongLong(&ok);
        if (!ok || modifier < -maximumDiceModifier || modifier > maximumDiceModifier)
            return {};
    }

    // Every die is drawn whatever the keep clause says, so "4d6" and "4d6kh3" roll the same four
    // dice from one seed.
    std::mt19937_64 engine(seed);
    std::vector<int> rolls(static_cast<std::size_t>(diceCount));
    for (int& roll : rolls)
        roll = int(drawInRange(engine, 1, faces));

    DiceRoll result;
    result.ok = true;
    result.modifier = modifier;
    const QString keep = match.captured(3);
    if (keep.isEmpty()) {
        result.dice = std::move(rolls);
    } else {
        const bool highest = keep.compare(u"h", Qt::CaseInsensitive) == 0;
        // Positions are ranked, not values, so the rolled order can be restored. Rolls 3, 5, 1, 5
        // with "kh3" rank as 1, 3, 0, 2; cut to three and sorted they are 0, 1, 3, which gives 3,
        // 5, 5.
        std::vector<std::size_t> ranking(rolls.size());
        std::iota(ranking.begin(), ranking.end(), std::size_t(0));
        // Stable, so that of equal rolls the earlier one ranks first.
        std::stable_sort(ranking.begin(), ranking.end(), [&](std::size_t a, std::size_t b) {
            return highest ? rolls[a] > rolls[b] : rolls[a] < rolls[b];
        });
        ranking.resize(std::size_t(keptCount(match.captured(4), diceCount)));
        std::sort(ranking.begin(), ranking.end());
        result.dice.reserve(ranking.size());
        for (std::size_t position : ranking)
            result.dice.push_back(rolls[position]);
    }
    // Summed in 64 bits, since 100000 dice of 1000000 faces can reach 100000000000, more than an
    // int holds.
    std::int64_t sum = 0;
    for (int die : result.dice)
        sum += die;
    result.total = sum + modifier;
    return result;
}

} // namespace ks::app
