#include "app/text/phrasematcher.h"

#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>

#include <algorithm>

namespace ks::app {

QRegularExpression buildPhraseRegex(const QStringList& phrases)
{
    if (phrases.isEmpty())
        return QRegularExpression(QStringLiteral("(?!)"));

    QStringList escaped;
    escaped.reserve(phrases.size());
    for (const QString& phrase : phrases)
        escaped.append(QRegularExpression::escape(phrase));
    // Longest first: a phrase that is a prefix of another is only tried after it, so the
    // engine settles on the longest phrase that stands as whole words.
    std::sort(escaped.begin(), escaped.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });

    const QString pattern =
        QStringLiteral("(?<!\\w)(") + escaped.join(QLatin1Char('|')) + QStringLiteral(")(?!\\w)");
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
}

std::vector<PhraseMatch> findPhraseMatches(const QRegularExpression& regex, QStringView text)
{
    std::vector<PhraseMatch> matches;
    auto it = regex.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        matches.push_back({match.capturedStart(0), match.capturedLength(0), match.captured(0)});
    }
    return matches;
}

} // namespace ks::app
