#pragma once
// The seven rules of the style checker. Each is default-constructible, built complete by
// its constructor and read-only afterwards.

#include "app/text/stylechecker.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace ks::app {

// Sentences of more than 40 words. A sentence ends only at ".", "!" or "?".
class LongSentenceRule final : public StyleRule
{
public:
    QString id() const override;
    StyleCategory kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;
};

// A form of "to be", optionally "not" or an "-ly" word, then a past participle.
class PassiveVoiceRule final : public StyleRule
{
public:
    PassiveVoiceRule();
    QString id() const override;
    StyleCategory kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;

private:
    QRegularExpression expression_;
};

// Filler words and phrases such as "very" and "kind of".
class CrutchWordRule final : public StyleRule
{
public:
    CrutchWordRule();
    QString id() const override;
    StyleCategory kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;

private:
    QRegularExpression expression_;
};

// A word written twice in a row on one line; the suggestion keeps it once.
class RepeatedWordRule final : public StyleRule
{
public:
    QString id() const override;
    StyleCategory kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;
};

// Wordy phrases with a shorter replacement as suggestion.
class WordinessRule final : public StyleRule
{
public:
    WordinessRule();
    QString id() const override;
    StyleCategory kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;

private:
    QHash<QString, QString> replacements_;
    QRegularExpression expression_;
};

// Words ending in "ly", except those that are no adverbs or that the filler rule reports.
class AdverbRule final : public StyleRule
{
public:
    AdverbRule();
    QString id() const override;
    StyleCategory kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;

private:
    QSet<QString> exceptions_;
};

// Stock phrases such as "at the end of the day".
class ClicheRule final : public StyleRule
{
public:
    ClicheRule();
    QString id() const override;
    StyleCategory kind() const override;
    std::vector<StyleIssue> check(QStringView text) const override;

private:
    QRegularExpression expression_;
};

} // namespace ks::app
