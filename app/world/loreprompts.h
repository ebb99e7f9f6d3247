#pragma once
// One-sentence lore prompts about a place, from a seed.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ks::app {

// An adjective, a place, a secret and a keeper set into one of three sentence templates.
QString generateLorePrompt(std::uint64_t seed);
// Prompt i is generateLorePrompt(seed + i) (wrapping); empty for a count below 1.
QStringList generateLorePrompts(int count, std::uint64_t seed);

} // namespace ks::app
