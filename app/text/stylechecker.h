#pragma once
// Prose style checks: the finding record, the categories and their names, the rule
// interface, the runner that applies a list of rules to one text, and the default list.

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace ks::app {

// The kind of a finding. The names (styleCategoryName) are written to the ignore list's
// text, so the values and names must not change.
enum class StyleCategory : int {
    Readability = 0,
    Passive = 1,
    CrutchWord = 2,
    Repetition = 3,
    Wordiness = 4,
    Adverb = 5,
    Cliche = 6,
};

// One finding: a span of the examined text in UTF-16 code units, what is wrong with it and,
// for some rules, text that may replace the span.
struct StyleIssue
{
    qint64 start = 0;
    qint64 length = 0;
    StyleCategory category = StyleCategory::Readability;
    QString message;
    QString suggestion;

    friend bool operator==(const StyleIssue&, const StyleIssue&) = default;
};

// A prose rule. Rules are immutable after construction, so one list may check any number
// of texts; check keeps no state between calls.
class StyleRule
{
public:
    virtual ~StyleRule();
    // Fixed kebab-case id such as "long-sentence".
    virtual QString id() const = 0;
    // The category of every finding the rule makes.
    virtual StyleCategory kind() const = 0;
    virtual std::vector<StyleIssue> check(QStringView text) const = 0;
};

using StyleRuleList = std::vector<std::unique_ptr<StyleRule>>;

// "readability", "passive", ...; empty for a value outside the enumeration.
QString styleCategoryName(StyleCategory category);
// Exact, case-sensitive match of a category name; no value otherwise.
std::optional<StyleCategory> styleCategoryFromName(QStringView name);

// Every finding of every rule, ordered by start and then by length (shorter first).
// Nothing is merged: one span may carry findings of several rules.
std::vector<StyleIssue> checkStyle(const StyleRuleList& rules, QStringView text);

// One fresh instance of each of the seven rules. Building it compiles the rules'
// expressions, so callers keep the list instead of building one per check.
StyleRuleList defaultStyleRules();

} // namespace ks::app
