/*
 * Builds the command that swaps a language's whole definition in one step, through the language's
 * own getter and setter.
 */
#include "core/language.h"

namespace ks::core {

SetLanguageCommand::SetLanguageCommand(Language* language, LanguageDefinition definition)
    : SetValueCommand(
          language, std::move(definition), [](const Language& l) { return l.definition(); },
          [](Language& l, LanguageDefinition v) { l.setDefinition(std::move(v)); },
          QStringLiteral("Edit language"))
{
}

} // namespace ks::core
