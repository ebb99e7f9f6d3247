/*
 * Checks what each style rule reports: the start and length of the span, the category, the message
 * and the suggested replacement. One table runs small texts through freshly made rules and
 * compares the complete list of findings. Further tests walk second copies of the vocabularies
 * through one shared rule object each, putting every phrase into a fixed sentence so that its
 * position is known beforehand. The last test repeats checks on the same objects, which that
 * sharing relies on.
 */
#include "app/text/stylerules.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace ks::app {
namespace {

using RuleFactory = std::function<std::unique_ptr<StyleRule>()>;

// Rows hold a factory instead of a rule because a vector filled from a braced list copies its
// elements, and a unique_ptr can't be copied. It also gives each row a rule of its own.
template <typename Rule>
RuleFactory make()
{
    return [] { return std::make_unique<Rule>(); };
}

struct RuleCase
{
    const char* name;
    RuleFactory rule;
    QString text;
    // Compared as a sequence: the order of findings counts, and a surplus finding fails the row
    // just as a missing one does. An empty list means the text must pass.
    std::vector<StyleIssue> expected;
};

// Gives distinct words without punctuation, so words(3) is "w0 w1 w2" and nothing in it ends a
// sentence early. The length grows with the digits: words(20) has 20 + 30 + 19 = 69 characters,
// which is why rows take spans from size() and not from a fixed number.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("w%1").arg(i));
    return list.join(u' ');
}

constexpr auto Adverb = StyleCategory::Adverb;
constexpr auto Passive = StyleCategory::Passive;
constexpr auto Repetition = StyleCategory::Repetition;
constexpr auto Wordiness = StyleCategory::Wordiness;
constexpr auto Readability = StyleCategory::Readability;

// Each row runs a single rule, so a text may hold words that another rule would report. Rows come
// in pairs around a limit: "red" against "bred" for the letters needed before "ed", "fly" against
// "Italy" for those before "ly", and 40 words against 41 for a long sentence.
TEST(StyleRulesTest, FindingsOfEachRule)
{
    // The message carries the word count, so this text fits only rows with exactly 41 words; the
    // row with 42 spells out its own.
    const QString longMessage =
        QStringLiteral("Long sentence (41 words). Consider breaking it up.");
    // Both closing marks belong to the sentence, so the expected length is that of this whole
    // string, while the blanks after it in the row are left out. The start of 13 is the 10
    // characters of "Short one." and the three blanks behind it.
    const QString sentence41 = words(41) + QStringLiteral("?!");
    // In "the the the" the middle word belongs to both findings, at 0 and at 4, so matching must
    // not resume behind the first pair. The "Dr." row has 20 + 1 + 20 = 41 words and would be
    // reported if that full stop did not end a sentence. Across the blank line, 20 + 21 words make
    // one sentence of 69 + 2 + 73 = 144 characters. With the lone dash the count is 40 + 1 + 1 =
    // 42.
    const std::vector<RuleCase> cases = {
        // Adverbs
        {"adverb", make<AdverbRule>(), "Quickly, he left.",
         {{0, 7, Adverb, "Adverb: Quickly. Consider a stronger verb.", ""}}},
        {"filler adverb is an exception", make<AdverbRule>(), "Really", {}},
        {"too short before ly", make<AdverbRule>(), "fly", {}},
        {"any word ending in ly", make<AdverbRule>(), "in Italy",
         {{3, 5, Adverb, "Adverb: Italy. Consider a stronger verb.", ""}}},
        {"exceptions in any case", make<AdverbRule>(), "An UGLY, Lovely family only.", {}},
        {"ly inside a word", make<AdverbRule>(), "lying rallye slowly2", {}},
        {"non-ASCII letters", make<AdverbRule>(), "\u00e9norm\u00e9ly",
         {{0, 8, Adverb, "Adverb: \u00e9norm\u00e9ly. Consider a stronger verb.", ""}}},
        // Wordiness
        {"wordy capitalised", make<WordinessRule>(), "In order to win",
         {{0, 11, Wordiness, "Wordy: In order to \u2192 To", "To"}}},
        {"wordy lower case", make<WordinessRule>(), "in order to",
         {{0, 11, Wordiness, "Wordy: in order to \u2192 to", "to"}}},
        {"only the first letter follows", make<WordinessRule>(), "IN ORDER TO",
         {{0, 11, Wordiness, "Wordy: IN ORDER TO \u2192 To", "To"}}},
        {"two-word replacement", make<WordinessRule>(), "So, As a matter of fact",
         {{4, 19, Wordiness, "Wordy: As a matter of fact \u2192 In fact", "In fact"}}},
        // Passive voice
        {"passive with not", make<PassiveVoiceRule>(), "the cake was not eaten",
         {{9, 13, Passive, "Passive voice: was not eaten", ""}}},
        {"passive with an ly word", make<PassiveVoiceRule>(), "he was quickly forgotten",
         {{3, 21, Passive, "Passive voice: was quickly forgotten", ""}}},
        {"being taken", make<PassiveVoiceRule>(), "it is being taken",
         {{6, 11, Passive, "Passive voice: being taken", ""}}},
        {"red is no participle", make<PassiveVoiceRule>(), "she is red", {}},
        {"bred is", make<PassiveVoiceRule>(), "it was bred",
         {{3, 8, Passive, "Passive voice: was bred", ""}}},
        {"across a line break", make<PassiveVoiceRule>(), "was\ntaken",
         {{0, 9, Passive, "Passive voice: was\ntaken", ""}}},
        {"participle must end the word", make<PassiveVoiceRule>(), "is seeing, was settled",
         {{11, 11, Passive, "Passive voice: was settled", ""}}},
        {"form of be must be a word", make<PassiveVoiceRule>(), "this taken, Being Told",
         {{12, 10, Passive, "Passive voice: Being Told", ""}}},
        // Repeated words
        {"three times gives two findings", make<RepeatedWordRule>(), "the the the",
         {{0, 7, Repetition, "Repeated word: the", "the"},
          {4, 7, Repetition, "Repeated word: the", "the"}}},
        {"first occurrence as written", make<RepeatedWordRule>(), "The the",
         {{0, 7, Repetition, "Repeated word: The", "The"}}},
        {"not across a line break", make<RepeatedWordRule>(), "the\nthe", {}},
        {"across a tab", make<RepeatedWordRule>(), "the\tthe",
         {{0, 7, Repetition, "Repeated word: the", "the"}}},
        {"several blanks", make<RepeatedWordRule>(), "a  \t a.",
         {{0, 6, Repetition, "Repeated word: a", "a"}}},
        {"not a prefix of the next word", make<RepeatedWordRule>(), "the theory", {}},
        {"not the end of the previous word", make<RepeatedWordRule>(), "bathe the", {}},
        {"two separate pairs", make<RepeatedWordRule>(), "go go, stop stop",
         {{0, 5, Repetition, "Repeated word: go", "go"},
          {7, 9, Repetition, "Repeated word: stop", "stop"}}},
        {"non-ASCII word", make<RepeatedWordRule>(), "\u00e9t\u00e9 \u00c9T\u00c9",
         {{0, 7, Repetition, "Repeated word: \u00e9t\u00e9", "\u00e9t\u00e9"}}},
        // Long sentences
        {"forty words pass", make<LongSentenceRule>(), words(40) + ".", {}},
        {"forty-one words, span trimmed to the punctuation", make<LongSentenceRule>(),
         "Short one. \n " + sentence41 + "  \n Next.",
         {{13, sentence41.size(), Readability, longMessage, ""}}},
        {"line breaks do not end a sentence", make<LongSentenceRule>(),
         words(20) + "\n\n" + words(21), {{0, words(20).size() + 2 + words(21).size(),
                                           Readability, longMessage, ""}}},
        {"a full stop after an abbreviation ends one", make<LongSentenceRule>(),
         words(20) + " Dr. " + words(20) + ".", {}},
        {"a lone dash counts as a word", make<LongSentenceRule>(), words(40) + " - end",
         {{0, words(40).size() + 6, Readability,
           "Long sentence (42 words). Consider breaking it up.", ""}}},
        {"only punctuation and spaces", make<LongSentenceRule>(), " ... !? ", {}},
        // Phrase rules
        {"cliche", make<ClicheRule>(), "At the end of the day",
         {{0, 21, StyleCategory::Cliche, "Clich\u00e9: At the end of the day", ""}}},
        {"filler phrase", make<CrutchWordRule>(), "She was kind of tired",
         {{8, 7, StyleCategory::CrutchWord, "Filler word: kind of", ""}}},
        {"filler phrase needs one space", make<CrutchWordRule>(), "kind  of", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rule = c.rule();
        // Comparing whole findings ties the span to the message: a span one character off fails
        // even when the wording is right.
        EXPECT_EQ(rule->check(c.text), c.expected);
    }
}

// The vocabularies, written out once more: a typo in either copy shows up here.
const QStringList cliches = {
    "at the end of the day", "think outside the box", "the tip of the iceberg",
    "a needle in a haystack", "avoid like the plague", "in the nick of time",
    "the calm before the storm", "a diamond in the rough", "when all is said and done",
    "few and far between", "last but not least", "easier said than done",
    "the writing on the wall", "leave no stone unturned", "add insult to injury",
    "back to square one", "the best of both worlds", "burning the midnight oil",
    "cut to the chase", "raining cats and dogs", "once in a blue moon",
    "read between the lines", "beat around the bush", "bite the bullet", "break the ice",
    "the whole nine yards", "par for the course", "hit the nail on the head",
    "a blessing in disguise", "better late than never", "actions speak louder than words",
    "the grass is always greener"};

const QStringList fillers = {
    "very", "really", "quite", "rather", "somewhat", "actually", "basically", "literally",
    "simply", "just", "totally", "definitely", "certainly", "essentially", "virtually",
    "honestly", "absolutely", "completely", "extremely", "entirely", "utterly", "kind of",
    "sort of"};

const QStringList adverbExceptions = {
    "only", "ally", "rally", "tally", "bully", "belly", "jelly", "folly", "holly", "gully",
    "dolly", "filly", "lily", "doily", "family", "apply", "reply", "supply", "comply", "imply",
    "multiply", "monopoly", "assembly", "anomaly", "homily", "panoply", "friendly", "lonely",
    "lovely", "likely", "lively", "lowly", "homely", "comely", "costly", "deadly", "deathly",
    "earthly", "elderly", "ghastly", "ghostly", "godly", "gnarly", "grisly", "heavenly",
    "kingly", "knightly", "leisurely", "manly", "measly", "miserly", "motherly", "neighborly",
    "orderly", "prickly", "princely", "queenly", "saintly", "scholarly", "seemly", "shapely",
    "sickly", "sisterly", "smelly", "stately", "surly", "timely", "ugly", "unlikely", "unruly",
    "wobbly", "worldly", "silly", "chilly", "hilly", "curly", "burly", "holy", "oily", "early",
    "daily", "weekly", "monthly", "yearly", "nightly", "hourly", "quarterly", "really",
    "basically", "actually", "literally", "simply", "honestly", "definitely", "certainly",
    "essentially", "virtually", "completely", "extremely", "entirely", "absolutely", "totally",
    "utterly"};

const QStringList participles = {
    "written", "spoken", "taken", "given", "done", "made", "seen", "known", "shown", "held",
    "told", "found", "brought", "thought", "caught", "taught", "built", "sent", "kept", "left",
    "felt", "put", "set", "born", "borne", "worn", "torn", "drawn", "grown", "thrown", "blown",
    "flown", "chosen", "frozen", "broken", "stolen", "driven", "forgotten", "hidden", "bitten",
    "beaten", "eaten", "fallen", "risen", "ridden", "gone", "begun", "sung", "become",
    "understood", "stood", "won", "lost", "bound", "ground", "wound", "shot", "sought",
    "fought", "sold", "dealt", "meant", "hung", "laid", "paid", "said", "lit", "split",
    "spread", "swept", "struck", "stuck", "slain", "sworn", "read", "led", "met"};

// Each loop places a phrase in a carrier sentence and expects exactly one finding. The rule
// objects are const and serve a whole loop, so check has to work without changing them.
TEST(StyleRulesTest, VocabularyListsAreComplete)
{
    // The loops see only what stands in the copies above, so an entry lost from a copy would go
    // untested without notice. The counts stop the test in that case, and have to change together
    // with the lists.
    ASSERT_EQ(cliches.size(), 32);
    ASSERT_EQ(fillers.size(), 23);
    ASSERT_EQ(adverbExceptions.size(), 103);
    ASSERT_EQ(participles.size(), 77);

    const ClicheRule clicheRule;
    for (const QString& phrase : cliches) {
        SCOPED_TRACE(phrase.toStdString());
        // "Well, " takes 6 characters, hence the start below. Upper case shows that matching
        // ignores case while the message quotes the text as it was written, and the exclamation
        // mark shows that punctuation may follow directly.
        const QString text = "Well, " + phrase.toUpper() + "!";
        const std::vector<StyleIssue> expected = {
            {6, phrase.size(), StyleCategory::Cliche, "Clich\u00e9: " + phrase.toUpper(), ""}};
        EXPECT_EQ(clicheRule.check(text), expected);
    }

    const CrutchWordRule fillerRule;
    for (const QString& filler : fillers) {
        SCOPED_TRACE(filler.toStdString());
        // "It " puts the filler at 3. The suggestion stays empty, since this rule names a word
        // without offering another.
        const std::vector<StyleIssue> expected = {
            {3, filler.size(), StyleCategory::CrutchWord, "Filler word: " + filler, ""}};
        EXPECT_EQ(fillerRule.check(QString("It " + filler + " is.")), expected);
    }

    const AdverbRule adverbRule;
    for (const QString& word : adverbExceptions) {
        SCOPED_TRACE(word.toStdString());
        // Alone, the word must pass; with "zz" in front it is no longer the listed word but still
        // ends in "ly", so it must be reported.
        EXPECT_TRUE(adverbRule.check(word).empty());
        // The exception is the whole word, not a part of one.
        EXPECT_EQ(adverbRule.check(QString("zz" + word)).size(), 1u);
    }

    const PassiveVoiceRule passiveRule;
    for (const QString& participle : participles) {
        SCOPED_TRACE(participle.toStdString());
        // The span runs from the form of "to be" to the end of the participle: "was" and the space
        // make 4, so "was taken" gives 4 + 5 = 9, starting at 3 behind "It ".
        const std::vector<StyleIssue> expected = {
            {3, 4 + participle.size(), Passive, "Passive voice: was " + participle, ""}};
        EXPECT_EQ(passiveRule.check(QString("It was " + participle + ".")), expected);
        // An "x" at the end makes another word, as in "takenx", so a match on the first letters
        // alone would fail here.
        EXPECT_TRUE(passiveRule.check(QString("It was " + participle + "x.")).empty());
    }
    // The participle stays the same so that only the verb form varies. "been" and "being" begin
    // with "be", and each must still give a single finding.
    for (const char* form : {"am", "is", "are", "was", "were", "be", "been", "being"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(passiveRule.check(QString(QString::fromUtf8(form) + " told")).size(), 1u);
    }
}

// Pairs each phrase with its replacement, so a swapped entry fails even if both phrases are known
// to the rule. Capital letters are left to the table of findings; here both sides are in lower
// case.
TEST(StyleRulesTest, EveryWordyPhraseGetsItsReplacement)
{
    struct Pair
    {
        const char* phrase;
        const char* replacement;
    };
    const std::vector<Pair> pairs = {
        {"in order to", "to"}, {"due to the fact that", "because"},
        {"in spite of the fact that", "although"}, {"in the event that", "if"},
        {"at this point in time", "now"}, {"at the present time", "now"},
        {"for the purpose of", "for"}, {"a large number of", "many"},
        {"the majority of", "most"}, {"a majority of", "most"}, {"with regard to", "about"},
        {"in reference to", "about"}, {"in the near future", "soon"},
        {"on a regular basis", "regularly"}, {"prior to", "before"},
        {"subsequent to", "after"}, {"as a matter of fact", "in fact"},
        {"each and every", "every"}, {"has the ability to", "can"}, {"is able to", "can"},
        {"take into consideration", "consider"}, {"in a timely manner", "promptly"}};
    // Guards the table as the counts guard the vocabularies: a row dropped by mistake would
    // otherwise only make the loop shorter.
    ASSERT_EQ(pairs.size(), 22u);
    const WordinessRule rule;
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.phrase);
        const QString phrase = QString::fromUtf8(pair.phrase);
        const QString replacement = QString::fromUtf8(pair.replacement);
        const auto issues = rule.check(QString("We met " + phrase + " today."));
        // Has to be an ASSERT, because the lines below read issues[0], which does not exist in an
        // empty vector.
        ASSERT_EQ(issues.size(), 1u);
        // "We met " has 7 characters, and the phrase follows at once.
        EXPECT_EQ(issues[0].start, 7);
        EXPECT_EQ(issues[0].length, phrase.size());
        // The replacement comes back unchanged because the phrase begins with a small letter;
        // behind a capital, "to" would become "To".
        EXPECT_EQ(issues[0].suggestion, replacement);
        EXPECT_EQ(issues[0].message, "Wordy: " + phrase + " \u2192 " + replacement);
    }
}

// The same two objects check the same text twice. A word or a count left over from the first
// round, such as a remembered "so" or 41 words already counted, could change the number of
// findings in the second.
TEST(StyleRulesTest, RulesKeepNoStateBetweenChecks)
{
    const RepeatedWordRule repeated;
    const LongSentenceRule longSentences;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(repeated.check(u"so so").size(), 1u);
        EXPECT_EQ(longSentences.check(words(41)).size(), 1u);
    }
}

} // namespace
} // namespace ks::app
