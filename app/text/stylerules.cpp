/*
 * Finds seven kinds of prose fault by pattern, each rule turning its matches into StyleIssue
 * records whose offsets count from the start of the text given to check. Filler words, clichés and
 * wordy phrases go from a word table through buildPhraseRegex in the constructor and
 * findPhraseMatches in check; the other rules match their own expressions. Those for sentences,
 * repeated words and adverbs are shared by all instances, the rest are built per instance.
 * StyleRecheck cuts texts on the strength of what these patterns can span, so a changed pattern
 * must still fit piecesOf.
 */
#include "app/text/stylerules.h"

#include "app/text/phrasematcher.h"

#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>
#include <QStringList>

#include <array>

namespace ks::app {

namespace {

// Words that end in "ly" but are no adverbs, and the filler words ending in "ly": the
// filler rule already reports those, so they are not reported twice.
constexpr std::array<const char16_t*, 103> adverbExceptions = {
    u"only", u"ally", u"rally", u"tally", u"bully", u"belly", u"jelly", u"folly", u"holly",
    u"gully", u"dolly", u"filly", u"lily", u"doily", u"family", u"apply", u"reply", u"supply",
    u"comply", u"imply", u"multiply", u"monopoly", u"assembly", u"anomaly", u"homily",
    u"panoply", u"friendly", u"lonely", u"lovely", u"likely", u"lively", u"lowly", u"homely",
    u"comely", u"costly", u"deadly", u"deathly", u"earthly", u"elderly", u"ghastly",
    u"ghostly", u"godly", u"gnarly", u"grisly", u"heavenly", u"kingly", u"knightly",
    u"leisurely", u"manly", u"measly", u"miserly", u"motherly", u"neighborly", u"orderly",
    u"prickly", u"princely", u"queenly", u"saintly", u"scholarly", u"seemly", u"shapely",
    u"sickly", u"sisterly", u"smelly", u"stately", u"surly", u"timely", u"ugly", u"unlikely",
    u"unruly", u"wobbly", u"worldly", u"silly", u"chilly", u"hilly", u"curly", u"burly",
    u"holy", u"oily", u"early", u"daily", u"weekly", u"monthly", u"yearly", u"nightly",
    u"hourly", u"quarterly", u"really", u"basically", u"actually", u"literally", u"simply",
    u"honestly", u"definitely", u"certainly", u"essentially", u"virtually", u"completely",
    u"extremely", u"entirely", u"absolutely", u"totally", u"utterly"
};

// Letters and spaces only: StyleRecheck cuts a text after closing marks on the ground that no
// phrase spans one. The array size must follow the entries, since a size too large leaves null
// pointers at the end, which toStringList would turn into empty phrases.
constexpr std::array<const char16_t*, 32> cliches = {
    u"at the end of the day", u"think outside the box", u"the tip of the iceberg",
    u"a needle in a haystack", u"avoid like the plague", u"in the nick of time",
    u"the calm before the storm", u"a diamond in the rough", u"when all is said and done",
    u"few and far between", u"last but not least", u"easier said than done",
    u"the writing on the wall", u"leave no stone unturned", u"add insult to injury",
    u"back to square one", u"the best of both worlds", u"burning the midnight oil",
    u"cut to the chase", u"raining cats and dogs", u"once in a blue moon",
    u"read between the lines", u"beat around the bush", u"bite the bullet", u"break the ice",
    u"the whole nine yards", u"par for the course", u"hit the nail on the head",
    u"a blessing in disguise", u"better late than never", u"actions speak louder than words",
    u"the grass is always greener"
};

// A word ending in "ly" that is added here belongs in adverbExceptions too, or the adverb rule
// reports the same span a second time.
constexpr std::array<const char16_t*, 23> fillerWords = {
    u"very", u"really", u"quite", u"rather", u"somewhat", u"actually", u"basically",
    u"literally", u"simply", u"just", u"totally", u"definitely", u"certainly", u"essentially",
    u"virtually", u"honestly", u"absolutely", u"completely", u"extremely", u"entirely",
    u"utterly", u"kind of", u"sort of"
};

struct WordyPhrase
{
    // Must be lower case, because WordinessRule looks a match up by its lower-cased text; a
    // capital here would find no replacement.
    const char16_t* phrase;
    const char16_t* replacement;
};

constexpr std::array<WordyPhrase, 22> wordyPhrases = {{
    {u"in order to", u"to"},
    {u"due to the fact that", u"because"},
    {u"in spite of the fact that", u"although"},
    {u"in the event that", u"if"},
    {u"at this point in time", u"now"},
    {u"at the present time", u"now"},
    {u"for the purpose of", u"for"},
    {u"a large number of", u"many"},
    {u"the majority of", u"most"},
    {u"a majority of", u"most"},
    {u"with regard to", u"about"},
    {u"in reference to", u"about"},
    {u"in the near future", u"soon"},
    {u"on a regular basis", u"regularly"},
    {u"prior to", u"before"},
    {u"subsequent to", u"after"},
    {u"as a matter of fact", u"in fact"},
    {u"each and every", u"every"},
    {u"has the ability to", u"can"},
    {u"is able to", u"can"},
    {u"take into consideration", u"consider"},
    {u"in a timely manner", u"promptly"}
}};

// The order of the alternatives does not matter, because a word boundary follows the group: in
// "been", "be" is tried first, fails at the boundary, and the engine goes on to "been".
constexpr const char16_t* formsOfBe = u"am|is|are|was|were|be|been|being";

// Past participles that do not end in "ed".
constexpr const char16_t* irregularParticiples =
    u"written|spoken|taken|given|done|made|seen|known|shown|held|told|found|brought|"
    u"thought|caught|taught|built|sent|kept|left|felt|put|set|born|borne|worn|torn|drawn|"
    u"grown|thrown|blown|flown|chosen|frozen|broken|stolen|driven|forgotten|hidden|bitten|"
    u"beaten|eaten|fallen|risen|ridden|gone|begun|sung|become|understood|stood|won|lost|"
    u"bound|ground|wound|shot|sought|fought|sold|dealt|meant|hung|laid|paid|said|lit|"
    u"split|spread|swept|struck|stuck|slain|sworn|read|led|met";

// The Unicode option makes \b and \w treat accented letters as parts of words. Without it a
// boundary would be seen beside an "é" in the middle of a word.
constexpr auto caseInsensitiveUnicode = QRegularExpression::CaseInsensitiveOption
                                        | QRegularExpression::UseUnicodePropertiesOption;

template <std::size_t N>
QStringList toStringList(const std::array<const char16_t*, N>& words)
{
    QStringList list;
    list.reserve(qsizetype(N));
    for (const char16_t* word : words)
        list.append(QString::fromUtf16(word));
    return list;
}

// Shared by the rules that have nothing to put in place of a phrase, so the suggestion stays
// empty. WordinessRule builds its findings itself because each of its phrases has a replacement.
std::vector<StyleIssue> phraseIssues(const QRegularExpression& expression, QStringView text,
                                     StyleCategory category, const QString& prefix)
{
    std::vector<StyleIssue> issues;
    for (const PhraseMatch& match : findPhraseMatches(expression, text))
        issues.push_back({match.start, match.length, category, prefix + match.text, {}});
    return issues;
}

// The expressions that every instance shares: created on first use, once for the program.
const QRegularExpression& sentenceExpression()
{
    // A sentence is a run of other characters and the marks after it, so "Wait... what?" gives
    // "Wait..." and " what?". A line break does not end one: a heading without a mark runs on into
    // the next paragraph. piecesOf relies on a sentence ending wherever a mark is followed by
    // something else.
    static const QRegularExpression expression(QStringLiteral("[^.!?]+[.!?]*"));
    return expression;
}

const QRegularExpression& repeatedWordExpression()
{
    // The back reference ignores case too, so "The the" is found. The first boundary keeps "bathe
    // the" from matching on its last letters, the final one keeps out "the then". Only spaces and
    // tabs may stand between, so a word repeated across a line break is not reported.
    static const QRegularExpression expression(QStringLiteral("\\b(\\p{L}+)[ \\t]+\\1\\b"),
                                               caseInsensitiveUnicode);
    return expression;
}

const QRegularExpression& adverbExpression()
{
    // At least two letters must come before "ly", which leaves out "fly" and "sly" without an
    // entry in the exceptions.
    static const QRegularExpression expression(QStringLiteral("\\b\\p{L}{2,}ly\\b"),
                                               caseInsensitiveUnicode);
    return expression;
}

} // namespace

// Long sentences -----------------------------------------------------------------------

QString LongSentenceRule::id() const { return QStringLiteral("long-sentence"); }
// Each check fills in the category from kind(), so the two cannot disagree.
StyleCategory LongSentenceRule::kind() const { return StyleCategory::Readability; }

std::vector<StyleIssue> LongSentenceRule::check(QStringView text) const
{
    // The limit itself is allowed: 40 words pass, 41 are reported.
    constexpr int maximumWords = 40;
    std::vector<StyleIssue> issues;
    auto it = sentenceExpression().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        qsizetype begin = match.capturedStart(0);
        qsizetype end = match.capturedEnd(0);
        // A match begins right after the previous closing mark and so holds the space between. In
        // "Stop. Go now." the second match covers 5 to 13 and is trimmed to 6 to 13, a span of 7.
        // White space after the last mark is a match of its own and trims to nothing.
        while (begin < end && text[begin].isSpace())
            ++begin;
        while (end > begin && text[end - 1].isSpace())
            --end;
        if (begin == end)
            continue;
        int words = 0;
        bool inWord = false;
        // A word starts wherever a character that is not white space follows white space or the
        // beginning. "well-known" therefore counts once, and a dash standing alone between spaces
        // counts as a word.
        for (qsizetype i = begin; i < end; ++i) {
            const bool space = text[i].isSpace();
            if (!space && !inWord)
                ++words;
            inWord = !space;
        }
        if (words > maximumWords)
            issues.push_back(
                {begin, end - begin, kind(),
                 QStringLiteral("Long sentence (%1 words). Consider breaking it up.").arg(words),
                 {}});
    }
    return issues;
}

// Passive voice ------------------------------------------------------------------------

PassiveVoiceRule::PassiveVoiceRule()
    : expression_(QStringLiteral("\\b(?:") + QString::fromUtf16(formsOfBe)
                      + QStringLiteral(")\\b(?:\\s+(?:not|\\w+ly))?\\s+((?:\\w{2,}ed|")
                      + QString::fromUtf16(irregularParticiples) + QStringLiteral("))\\b"),
                  caseInsensitiveUnicode)
{
    // The pattern is a form of "be", at most one "not" or "-ly" word, then a participle: "was
    // quickly taken" matches, "was not quickly taken" does not. The "ed" branch wants two letters
    // before the ending, which keeps out "was red"; "led" is found through the irregular list
    // instead. Compiling here spares the first check that cost.
    expression_.optimize();
}

QString PassiveVoiceRule::id() const { return QStringLiteral("passive-voice"); }
StyleCategory PassiveVoiceRule::kind() const { return StyleCategory::Passive; }

std::vector<StyleIssue> PassiveVoiceRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    // The words may be separated by any white space, so a finding can cross a line break;
    // ignoreKey in the ignore list allows for that. The rule goes by word form alone, and "was
    // tired" is reported like a true passive.
    auto it = expression_.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        issues.push_back({match.capturedStart(0), match.capturedLength(0), kind(),
                          QStringLiteral("Passive voice: ") + match.captured(0), {}});
    }
    return issues;
}

// Filler words -------------------------------------------------------------------------

CrutchWordRule::CrutchWordRule() : expression_(buildPhraseRegex(toStringList(fillerWords)))
{
    expression_.optimize();
}

QString CrutchWordRule::id() const { return QStringLiteral("crutch-word"); }
StyleCategory CrutchWordRule::kind() const { return StyleCategory::CrutchWord; }

std::vector<StyleIssue> CrutchWordRule::check(QStringView text) const
{
    return phraseIssues(expression_, text, kind(), QStringLiteral("Filler word: "));
}

// Repeated words -----------------------------------------------------------------------

QString RepeatedWordRule::id() const { return QStringLiteral("repeated-word"); }
StyleCategory RepeatedWordRule::kind() const { return StyleCategory::Repetition; }

std::vector<StyleIssue> RepeatedWordRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    const QRegularExpression& expression = repeatedWordExpression();
    // The engine validates the whole text on the first search; later searches of the same
    // text skip that, or a text with many findings would be validated once per finding.
    auto options = QRegularExpression::NoMatchOption;
    // Searching by hand instead of with globalMatch, which would resume after both words and miss
    // an overlapping pair. In "the the the" the first match covers 0 to 7, the next search starts
    // at 7 - 3 = 4 and finds 4 to 11. Passing an offset rather than a shortened text lets \b still
    // see the character before it.
    qsizetype position = 0;
    while (position <= text.size()) {
        const QRegularExpressionMatch match =
            expression.match(text, position, QRegularExpression::NormalMatch, options);
        if (!match.hasMatch())
            break;
        options = QRegularExpression::DontCheckSubjectStringMatchOption;
        const QString word = match.captured(1);
        // The suggestion is the first occurrence, so "The the" is replaced by "The" and keeps its
        // capital.
        issues.push_back({match.capturedStart(0), match.capturedLength(0), kind(),
                          QStringLiteral("Repeated word: ") + word, word});
        // Go on at the second occurrence, so that a third one is found as well.
        const qsizetype next = match.capturedEnd(0) - word.size();
        // The fallback makes sure the position grows on every pass, so the loop ends.
        position = next > position ? next : position + 1;
    }
    return issues;
}

// Wordy phrases ------------------------------------------------------------------------

WordinessRule::WordinessRule()
{
    replacements_.reserve(qsizetype(wordyPhrases.size()));
    for (const WordyPhrase& pair : wordyPhrases)
        replacements_.insert(QString::fromUtf16(pair.phrase),
                             QString::fromUtf16(pair.replacement));
    // Taken from the keys just inserted, so the map must be filled first. One table thus feeds
    // both the search and the lookup in check, and they cannot drift apart.
    expression_ = buildPhraseRegex(replacements_.keys());
    expression_.optimize();
}

QString WordinessRule::id() const { return QStringLiteral("wordiness"); }
StyleCategory WordinessRule::kind() const { return StyleCategory::Wordiness; }

std::vector<StyleIssue> WordinessRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    for (const PhraseMatch& match : findPhraseMatches(expression_, text)) {
        // A text that is no key gives an empty string, which is why the next condition tests for
        // that before touching the first letter.
        QString suggestion = replacements_.value(match.text.toLower());
        // Only the first letter follows the text: "IN ORDER TO" gives "To".
        if (!suggestion.isEmpty() && !match.text.isEmpty() && match.text.front().isUpper())
            suggestion[0] = suggestion.front().toUpper();
        issues.push_back({match.start, match.length, kind(),
                          QStringLiteral("Wordy: ") + match.text + QStringLiteral(" \u2192 ")
                              + suggestion,
                          suggestion});
    }
    return issues;
}

// Adverbs ------------------------------------------------------------------------------

AdverbRule::AdverbRule()
{
    exceptions_.reserve(qsizetype(adverbExceptions.size()));
    for (const char16_t* word : adverbExceptions)
        exceptions_.insert(QString::fromUtf16(word));
}

QString AdverbRule::id() const { return QStringLiteral("adverb"); }
StyleCategory AdverbRule::kind() const { return StyleCategory::Adverb; }

std::vector<StyleIssue> AdverbRule::check(QStringView text) const
{
    std::vector<StyleIssue> issues;
    auto it = adverbExpression().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString word = match.captured(0);
        // The exceptions are stored in lower case, so the word is lowered for the lookup and
        // "Only" at the start of a sentence is passed over too. The message keeps the spelling of
        // the text.
        if (exceptions_.contains(word.toLower()))
            continue;
        issues.push_back({match.capturedStart(0), match.capturedLength(0), kind(),
                          QStringLiteral("Adverb: ") + word
                              + QStringLiteral(". Consider a stronger verb."),
                          {}});
    }
    return issues;
}

// Cliches ------------------------------------------------------------------------------

ClicheRule::ClicheRule() : expression_(buildPhraseRegex(toStringList(cliches)))
{
    // Needed only for speed: without it the expression would be compiled during the first check.
    expression_.optimize();
}

QString ClicheRule::id() const { return QStringLiteral("cliche"); }
StyleCategory ClicheRule::kind() const { return StyleCategory::Cliche; }

std::vector<StyleIssue> ClicheRule::check(QStringView text) const
{
    return phraseIssues(expression_, text, kind(), QStringLiteral("Clich\u00e9: "));
}

} // namespace ks::app
