/*
 * Builds a sentence by drawing one entry from each of four fixed word lists and then one of three
 * templates. All draws come from a single engine started with the seed, so a seed repeats its
 * sentence as long as the lists, the templates and the order of draws stay as they are.
 */
#include "app/world/loreprompts.h"

#include "app/world/seededrandom.h"

#include <random>

namespace ks::app {

namespace {

struct LoreLists
{
    QStringList adjectives;
    QStringList places;
    QStringList secrets;
    QStringList keepers;
};

QStringList splitList(const char16_t* text)
{
    // The separator includes its spaces, so entries of several words stay whole. Where an entry
    // runs across two adjacent literals, the space at the end of the first keeps its words apart.
    return QString::fromUtf16(text).split(QStringLiteral(" | "), Qt::SkipEmptyParts);
}

const LoreLists& loreLists()
{
    // Split once, on the first call, and shared by later calls.
    static const LoreLists lists{
        splitList(u"drowned | forgotten | glass | ashen | floating | hollow | gilded | "
                  u"frostbound | ruined | singing"),
        splitList(u"cathedral | archive | marketplace | orchard | lighthouse | foundry | "
                  u"catacomb | observatory | garden | citadel"),
        splitList(u"a broken oath still festers | the dead refuse to stay buried | a stolen "
                  u"name is bought and sold | two moons never rise together | the last map "
                  u"was drawn deliberately wrong | a debt outlives its bearers | memory is "
                  u"traded like coin | the tide keeps returning the exiled"),
        splitList(u"an exiled cartographer | a reluctant oathkeeper | a blind archivist | a "
                  u"merchant of borrowed years | a saint with the wrong name | a clockwork "
                  u"confessor | the heir to a drowned throne | a child who remembers a war "
                  u"no one else survived"),
    };
    return lists;
}

} // namespace

QString generateLorePrompt(std::uint64_t seed)
{
    const LoreLists& lists = loreLists();
    std::mt19937_64 engine(seed);
    // Each draw advances the engine, so swapping these lines, or adding an entry to a list,
    // changes the prompts that existing seeds give.
    const QString adjective = pick(engine, lists.adjectives);
    const QString place = pick(engine, lists.places);
    const QString secret = pick(engine, lists.secrets);
    QString keeper = pick(engine, lists.keepers);
    // The multi-argument arg() fills all places in one pass, so a "%" inside a list entry
    // is never taken for a place marker.
    switch (drawInRange(engine, 0, 2)) {
    case 0:
        return QStringLiteral("A %1 %2 where %3, watched over by %4.")
            .arg(adjective, place, secret, keeper);
    case 1:
        return QString::fromUtf16(u"In the %1 %2, %3 \u2014 and only %4 knows why.")
            .arg(adjective, place, secret, keeper);
    default:
        // Here the keeper opens the sentence and needs a capital. The check keeps index 0 from
        // being used on an empty string.
        if (!keeper.isEmpty())
            keeper[0] = keeper[0].toUpper();
        return QStringLiteral("%1 guards a %2 %3 where %4.").arg(keeper, adjective, place, secret);
    }
}

QStringList generateLorePrompts(int count, std::uint64_t seed)
{
    QStringList prompts;
    // Neighbouring seeds overlap between calls: three prompts from seed 7 use 7, 8 and 9, so a
    // call from seed 8 begins with the last two of them.
    for (int i = 0; i < count; ++i)
        prompts.append(generateLorePrompt(seed + std::uint64_t(i)));
    return prompts;
}

} // namespace ks::app
