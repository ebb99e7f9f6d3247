/*
 * Builds names by joining syllables drawn from the lists of a style. The seed starts one engine,
 * which first decides the number of pairs and then picks each syllable in the order it is written.
 * Changing the lists or the order of draws therefore changes the names that existing seeds give.
 */
#include "app/world/namegenerator.h"

#include "app/world/seededrandom.h"

#include <random>

namespace ks::app {

namespace {

QStringList splitSounds(const char16_t* text)
{
    return QString::fromUtf16(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

NameSyllables nameSyllables(NameStyle style)
{
    switch (style) {
    case NameStyle::Harsh:
        return {splitSounds(u"gr dr kr th br gh kh zg dur thak mor grum var"),
                splitSounds(u"a o u ak ur og"), splitSounds(u"k g r th dar mok zul gash nak")};
    case NameStyle::Elvish:
        return {splitSounds(u"el il ae cel gal lor sil aer ely fin nae"),
                splitSounds(u"a e i ia ae io ya"), splitSounds(u"n l r th el wen riel dil ith")};
    // Fantasy leaves the switch and shares the return below with values outside the enumerators.
    case NameStyle::Fantasy:
        break;
    }
    return {splitSounds(u"ael b d k th dr mor val el ser cor bel kae ther"),
            splitSounds(u"a e i o ae ia io"), splitSounds(u"n r th l dor ven rin mir los a")};
}

QString generateName(NameStyle style, std::uint64_t seed)
{
    const NameSyllables syllables = nameSyllables(style);
    std::mt19937_64 engine(seed);
    // Both bounds can be drawn.
    const auto count = drawInRange(engine, 2, 3);
    QString name;
    for (std::int64_t i = 0; i < count; ++i) {
        // With two pairs, "gr" "a" and "th" "ur" followed by the end "mok" give "Grathurmok".
        name += pick(engine, syllables.starts);
        name += pick(engine, syllables.middles);
    }
    name += pick(engine, syllables.ends);
    // The upper-casing below needs a first character, so an empty name is replaced before it.
    if (name.isEmpty())
        name = QStringLiteral("Anon");
    name[0] = name[0].toUpper();
    return name;
}

QStringList generateNames(NameStyle style, int count, std::uint64_t seed)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(generateName(style, seed + std::uint64_t(i)));
    return names;
}

} // namespace ks::app
