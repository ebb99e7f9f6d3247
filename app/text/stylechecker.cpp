#include "app/text/stylechecker.h"

#include "app/text/stylerules.h"
#include "core/enumnames.h"

#include <algorithm>
#include <array>

namespace ks::app {

namespace {

using core::EnumName;

// Both conversions read this table, so a name that is written can be read back. A new category
// needs a row here and a larger array size.
constexpr std::array<EnumName<StyleCategory>, 7> categoryNames = {{
    {StyleCategory::Readability, u"readability"},
    {StyleCategory::Passive, u"passive"},
    {StyleCategory::CrutchWord, u"crutch-word"},
    {StyleCategory::Repetition, u"repetition"},
    {StyleCategory::Wordiness, u"wordiness"},
    {StyleCategory::Adverb, u"adverb"},
    {StyleCategory::Cliche, u"cliche"},
}};

} // namespace

StyleRule::~StyleRule() = default;

QString styleCategoryName(StyleCategory category)
{
    return core::enumToName<StyleCategory>(categoryNames, category);
}

std::optional<StyleCategory> styleCategoryFromName(QStringView name)
{
    return core::enumFromName<StyleCategory>(categoryNames, name);
}

std::vector<StyleIssue> checkStyle(const StyleRuleList& rules, QStringView text)
{
    std::vector<StyleIssue> issues;
    for (const auto& rule : rules) {
        if (!rule)
            continue;
        std::vector<StyleIssue> found = rule->check(text);
        issues.insert(issues.end(), std::make_move_iterator(found.begin()),
                      std::make_move_iterator(found.end()));
    }
    // Stable, so findings with the same span keep the order of their rules in the list.
    std::stable_sort(issues.begin(), issues.end(), [](const StyleIssue& a, const StyleIssue& b) {
        return a.start != b.start ? a.start < b.start : a.length < b.length;
    });
    return issues;
}

StyleRuleList defaultStyleRules()
{
    StyleRuleList rules;
    rules.reserve(7);
    rules.push_back(std::make_unique<RepeatedWordRule>());
    rules.push_back(std::make_unique<CrutchWordRule>());
    rules.push_back(std::make_unique<WordinessRule>());
    rules.push_back(std::make_unique<PassiveVoiceRule>());
    rules.push_back(std::make_unique<LongSentenceRule>());
    rules.push_back(std::make_unique<AdverbRule>());
    rules.push_back(std::make_unique<ClicheRule>());
    return rules;
}

} // namespace ks::app
