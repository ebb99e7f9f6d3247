#pragma once
// The text work behind every find and replace: a search request turned into an expression,
// the matches of a text with the line around each, replacement with capture references, and
// the documents of a search scope in manuscript order. Nothing here changes project data: a
// caller that replaces text stores the new body through its own undo command.

#include "core/id.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

#include <optional>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

struct FindOptions
{
    // The text to find, or the pattern in regex mode.
    QString text;
    bool matchCase = false;
    // Ignored in regex mode, where "\b" in the pattern does the same job.
    bool wholeWord = false;
    bool regex = false;
};

// Offsets in UTF-16 code units of the searched text.
struct TextMatch
{
    int start = 0;
    // Always at least 1: empty matches are never listed.
    int length = 0;
    // The line (up to, not including, a line feed) that holds the match's first character.
    QString line;
    int column = 0;

    friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

struct ReplaceResult
{
    QString text;
    int count = 0;
    // False when the expression engine gave up before the end of the text (its match or
    // depth limit): the text is then returned unchanged with count 0 rather than replaced
    // only up to where the engine stopped.
    bool complete = true;
    // True when the new text would take more room than the caller's limit: nothing was
    // built, and the text is returned unchanged with count 0. `size` is then the room it
    // would take (see storedTextSize).
    bool tooLarge = false;
    qint64 size = 0;
};

// The bytes the text takes as a string in a JSON file: its UTF-8 form with the quotes,
// backslashes and control characters escaped. No file that stores the text can be smaller.
qint64 storedTextSize(QStringView text);

// Never sets options beyond case-insensitivity: no multi-line mode, a dot stops at a line
// feed, and word characters are ASCII only. The caller checks isValid(); only regex mode can
// give an invalid pattern.
QRegularExpression buildFindRegex(const FindOptions& options);

// The plain text of a rich-text body with every embed marker and every footnote reference
// turned into one space. Offsets in the result no longer match the body's.
QString searchableText(const QString& text);

// Every non-empty match in text order; nothing for an invalid expression or an empty
// pattern. When complete is given it is set to false if the engine gave up part-way; the
// matches found before that point are still returned.
std::vector<TextMatch> findMatches(const QString& text, const QRegularExpression& pattern,
                                   bool* complete = nullptr);

// Only "\1" to "\9" are references (to a missing or unmatched group: nothing); every other
// character, "$1" and a lone backslash included, is copied.
QString expandReplacement(const QString& replacement, const QRegularExpressionMatch& match);

// What storedTextSize of replaceAllMatches' text would be, counted without building it;
// nothing when the expression engine gave up before the end of the text. count, when given,
// is set to the number of replacements.
std::optional<qint64> replacedTextSize(const QString& text, const QRegularExpression& pattern,
                                       const QString& replacement, int* count = nullptr);

// Replaces every non-empty match; the inserted text is never searched again. With a
// maxSize of 0 or more, the size the new text would take (storedTextSize) is counted first,
// and a changed text larger than that is never built (tooLarge): a few short matches with a
// long replacement can ask for more memory than there is.
ReplaceResult replaceAllMatches(const QString& text, const QRegularExpression& pattern,
                                const QString& replacement, qint64 maxSize = -1);

// The documents of a scope, each before its children and siblings in outline order: the
// parent and its subtree, or with a null parent every top-level document's tree. Empty when
// the parent names no document. Safe against parent links that form a cycle.
std::vector<core::ContentId> documentSubtreeIds(const core::Project& project,
                                                core::ContentId parent);

} // namespace ks::app
