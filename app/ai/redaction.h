#pragma once
// Keeping the world's proper names off remote services: codex names are replaced by
// numbered placeholders before a writing request leaves the machine, and the placeholders
// in the reply are turned back into the names.

#include "app/ai/chatcompletions.h"

#include <QString>

#include <utility>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

struct AiSettings;

struct RedactionResult
{
    QString text;
    // (placeholder, name) per term that occurred, in the order of first occurrence; the
    // name as the text wrote it, or as the term is written when the text wrote it in more
    // than one way.
    std::vector<std::pair<QString, QString>> replacements;
};

// Whether the URL's host is this machine by name or loopback address: "localhost",
// "127.0.0.1", "::1" or "0.0.0.0". Everything else, an unparsable URL included, is remote.
bool isLocalEndpoint(const QString& url);

// Replaces every occurrence of every term as a whole word, in any letter case, with
// "[REDACTED_n]", numbered from 1 by first occurrence; the longest term wins where several
// fit. A term inside a longer word ("Mara" in "maracas") is left alone, except in scripts
// written without spaces between words. Terms that are blank are ignored; the others are
// used untrimmed.
RedactionResult redactForCloud(const QString& text, const std::vector<QString>& terms);

// Puts the names back for their exact placeholders; placeholders the model altered stay.
QString restoreRedactions(const QString& reply,
                          const std::vector<std::pair<QString, QString>>& replacements);

// Whether a request of an action that allows redaction must be redacted: the setting is on
// and the chat endpoint is not on this machine.
bool redactionApplies(const AiSettings& settings);

// The names of all codex entities, in the project's id order, whose name is not blank;
// entities excluded from AI are included, since their names are the most private.
std::vector<QString> redactionTerms(const core::Project& project);

// Redacts the content of every "user" message in place (system and assistant messages go
// unchanged) and returns the replacements of all of them in message order, for
// restoreRedactions on the reply. Each message is numbered on its own; the writing
// requests that allow redaction carry a single user message.
std::vector<std::pair<QString, QString>> redactUserMessages(AiRequest& request,
                                                            const std::vector<QString>& terms);

} // namespace ks::app
