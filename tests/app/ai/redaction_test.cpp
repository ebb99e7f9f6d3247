/*
 * Covers redaction on the way out and restoring on the way back. redactForCloud swaps terms for
 * numbered placeholders and returns the text with the placeholder pairs; restoreRedactions needs
 * the pairs from that same call, because numbers are given out anew for each text. The last test
 * follows the whole path: names are collected from a project, user messages are rewritten in
 * place, and a reply is turned back. It also checks when the settings call for redaction, which
 * rests on the same question of locality as the first test.
 */
#include "app/ai/redaction.h"

#include "app/ai/aisettings.h"
#include "app/ai/writingprompts.h"
#include "aitestsupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

TEST(RedactionTest, OnlyThisMachineIsLocal)
{
    struct Case
    {
        QString url;
        bool local;
    };
    const std::vector<Case> cases = {
        {u"http://localhost:1234/v1/chat/completions"_s, true},
        {u"https://LOCALHOST/v1"_s, true},
        {u"http://127.0.0.1:8080"_s, true},
        {u"http://0.0.0.0:11434/api"_s, true},
        {u"http://[::1]:8000/v1/chat/completions"_s, true},
        {u"http://127.0.0.2:8080"_s, false},
        {u"http://192.168.1.20:8080/v1"_s, false},
        {u"http://my-desktop.local/v1"_s, false},
        {u"https://api.example.test/v1"_s, false},
        {u"http://localhost.example.test/v1"_s, false},
        {u""_s, false},
        {u"not a url at all"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(isLocalEndpoint(c.url), c.local);
    }
}

// Numbers follow the place of the first match in the text, not the order of the terms. In the
// first case both terms match at the start; the longer "Aria Vell" wins and gets 1, so the later
// "Aria" gets 2, although "Aria" is listed first.
TEST(RedactionTest, ReplacesTermsByFirstOccurrenceLongestFirst)
{
    struct Case
    {
        const char* name;
        QString text;
        std::vector<QString> terms;
        QString expected;
        // Placeholder first, then the text to put back. If the name is written one way throughout,
        // that is the writer's spelling ("secret isle"); if its spellings differ, as in "ARIA" and
        // "aria", it is the term's own.
        Pairs replacements;
    };
    // Letters, digits, combining accents and letters stored as surrogate pairs extend a word and
    // block a match beside them; apostrophes, hyphens and brackets do not. Two cases bend this:
    // Chinese neighbours do not block, since that script puts no spaces between words, and " Red"
    // matches right after "the" because the term itself begins with a space.
    const std::vector<Case> cases = {
        {"longer term wins and numbering follows first occurrence",
         u"Aria Vell sailed. Later Aria wept."_s, {u"Aria"_s, u"Aria Vell"_s},
         u"[REDACTED_1] sailed. Later [REDACTED_2] wept."_s,
         {{u"[REDACTED_1]"_s, u"Aria Vell"_s}, {u"[REDACTED_2]"_s, u"Aria"_s}}},
        {"any letter case, one placeholder per term, never inside a longer word",
         u"ARIA met Ariadne and aria."_s, {u"Aria"_s},
         u"[REDACTED_1] met Ariadne and [REDACTED_1]."_s,
         {{u"[REDACTED_1]"_s, u"Aria"_s}}},
        {"a name that begins a longer word", u"maracas for Mara"_s, {u"Mara"_s},
         u"maracas for [REDACTED_1]"_s, {{u"[REDACTED_1]"_s, u"Mara"_s}}},
        {"a name that ends a longer word", u"Tamara and Mara"_s, {u"Mara"_s},
         u"Tamara and [REDACTED_1]"_s, {{u"[REDACTED_1]"_s, u"Mara"_s}}},
        {"digits and accents belong to the word", u"Mara2, Mara\u0301 and Mara"_s, {u"Mara"_s},
         u"Mara2, Mara\u0301 and [REDACTED_1]"_s, {{u"[REDACTED_1]"_s, u"Mara"_s}}},
        {"punctuation ends a word", u"Mara's boat, (Mara) and Mara-like"_s, {u"Mara"_s},
         u"[REDACTED_1]'s boat, ([REDACTED_1]) and [REDACTED_1]-like"_s,
         {{u"[REDACTED_1]"_s, u"Mara"_s}}},
        {"a name of several words stands alone at both ends", u"Aria Vellum; aria vell."_s,
         {u"Aria Vell"_s}, u"Aria Vellum; [REDACTED_1]."_s,
         {{u"[REDACTED_1]"_s, u"aria vell"_s}}},
        {"a name written one way comes back that way", u"The secret isle, the secret isle"_s,
         {u"Secret Isle"_s}, u"The [REDACTED_1], the [REDACTED_1]"_s,
         {{u"[REDACTED_1]"_s, u"secret isle"_s}}},
        {"a script without spaces between words", u"玛拉说：玛拉在哪里？"_s, {u"玛拉"_s},
         u"[REDACTED_1]说：[REDACTED_1]在哪里？"_s, {{u"[REDACTED_1]"_s, u"玛拉"_s}}},
        {"a letter beyond the basic plane joins the word", u"Mara\U0001D4D0 and Mara"_s,
         {u"Mara"_s}, u"Mara\U0001D4D0 and [REDACTED_1]"_s, {{u"[REDACTED_1]"_s, u"Mara"_s}}},
        {"blank terms are ignored", u"Nothing to hide."_s, {u"  "_s, u""_s},
         u"Nothing to hide."_s, {}},
        {"no terms", u"Aria"_s, {}, u"Aria"_s, {}},
        {"empty text", u""_s, {u"Aria"_s}, u""_s, {}},
        {"terms are used untrimmed", u"the Red Keep and Red"_s, {u" Red"_s},
         u"the[REDACTED_1] Keep and[REDACTED_1]"_s, {{u"[REDACTED_1]"_s, u" Red"_s}}},
        {"unused terms get no number", u"Only Jonn."_s, {u"Mara"_s, u"Jonn"_s},
         u"Only [REDACTED_1]."_s, {{u"[REDACTED_1]"_s, u"Jonn"_s}}},
        {"non-ASCII letter case, written in two ways", u"ÉLODIE et élodie"_s, {u"Élodie"_s},
         u"[REDACTED_1] et [REDACTED_1]"_s, {{u"[REDACTED_1]"_s, u"Élodie"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RedactionResult result = redactForCloud(c.text, c.terms);
        // Both halves are compared, as a correct text with wrong pairs would still restore the
        // wrong names.
        EXPECT_EQ(result.text, c.expected);
        EXPECT_EQ(result.replacements, c.replacements);
    }
}

TEST(RedactionTest, RestoresExactPlaceholdersOnly)
{
    Pairs replacements;
    // Ten pairs are the fewest that bring in a two-digit number, so that [REDACTED_1] and
    // [REDACTED_10] can be told apart.
    for (int i = 1; i <= 10; ++i)
        replacements.emplace_back(u"[REDACTED_%1]"_s.arg(i), u"Name%1"_s.arg(i));
    struct Case
    {
        const char* name;
        QString reply;
        QString expected;
    };
    // The closing bracket is part of the match, which keeps placeholder 1 from eating into
    // placeholder 10. A placeholder that the model has altered stays in the reply as it is, rather
    // than being guessed at.
    const std::vector<Case> cases = {
        {"one and ten stay apart", u"[REDACTED_1] and [REDACTED_10]"_s, u"Name1 and Name10"_s},
        {"lower case is not restored", u"[redacted_2]"_s, u"[redacted_2]"_s},
        {"altered spacing is not restored", u"[REDACTED 3]"_s, u"[REDACTED 3]"_s},
        {"restored as the term is written", u"[REDACTED_4]!"_s, u"Name4!"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restoreRedactions(c.reply, replacements), c.expected);
    }
}

// What the writer wrote comes back as written: names in their own letter case, and the
// words that only contain a name untouched.
TEST(RedactionTest, RoundTripGivesBackTheTextAsWritten)
{
    struct Case
    {
        const char* name;
        QString text;
        std::vector<QString> terms;
    };
    // Each name is written in a single letter case within its text, because one placeholder can
    // carry only one spelling back.
    const std::vector<Case> cases = {
        {"a name in another letter case", u"aria Vell met JONN"_s, {u"Aria Vell"_s, u"Jonn"_s}},
        {"a name inside another word", u"She shook the maracas for Mara."_s, {u"Mara"_s}},
        {"the same name twice, written alike", u"MARA, then MARA again."_s, {u"Mara"_s}},
        {"longer and shorter names", u"Aria Vell and Aria, not Ariadne."_s,
         {u"Aria"_s, u"Aria Vell"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RedactionResult round = redactForCloud(c.text, c.terms);
        // Without this check, a redactForCloud that returned its input unchanged would pass the
        // round trip.
        EXPECT_NE(round.text, c.text) << "something was redacted";
        EXPECT_EQ(restoreRedactions(round.text, round.replacements), c.text);
    }
}

TEST(RedactionTest, WritingRequestsRedactUserTextOnly)
{
    core::Project project;
    test::addEntity(project, 1, u"Mara"_s);
    // A blank name must not become a term; the expected list below has two entries for three
    // entities.
    test::addEntity(project, 2, u"  "_s);
    test::addEntity(project, 3, u"Secret Isle"_s).setAiExcluded(true);
    test::addDocument(project, 4, u"Mara's chapter"_s);
    const std::vector<QString> terms = redactionTerms(project);
    EXPECT_EQ(terms, (std::vector<QString>{u"Mara"_s, u"Secret Isle"_s}))
        << "excluded entities' names are redacted too; documents are not codex names";

    AiRequest request = buildRewritingRequest(u"Mara sails to the secret isle."_s,
                                              u"Make Mara braver."_s);
    // Plants a name in the system message, so that the check below fails if redaction reaches
    // beyond the user messages.
    request.messages.front().content += u" Mara"_s;
    // Changes the request in place and returns the pairs for the reply. The instruction precedes
    // the text in the message, so its "Mara" takes number 1 and "secret isle" number 2.
    const Pairs replacements = redactUserMessages(request, terms);
    EXPECT_TRUE(request.messages.front().content.endsWith(u" Mara"_s))
        << "system prompts go unchanged";
    EXPECT_EQ(request.messages.back().content,
              u"Instruction: Make [REDACTED_1] braver.\n\nText:\n[REDACTED_1] sails to the "
              "[REDACTED_2]."_s);
    EXPECT_EQ(restoreRedactions(u"[REDACTED_1] sails boldly to [REDACTED_2]."_s, replacements),
              u"Mara sails boldly to secret isle."_s)
        << "each name as the writer wrote it";

    // Redaction needs both the option switched on and an endpoint that is not local. The steps
    // change one setting at a time, so each condition is seen to matter by itself.
    AiSettings settings;
    settings.endpoint = u"https://api.example.test/v1/chat/completions"_s;
    EXPECT_FALSE(redactionApplies(settings)) << "off unless asked for";
    settings.redactOnCloud = true;
    EXPECT_TRUE(redactionApplies(settings));
    settings.endpoint = u"http://localhost:1234/v1/chat/completions"_s;
    EXPECT_FALSE(redactionApplies(settings)) << "nothing leaves the machine";
}

} // namespace
} // namespace ks::app
