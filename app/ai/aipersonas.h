#pragma once
// Personas: named system prompts that the chat offers. The list is stored in the settings
// under "ai/personas"; a missing, unreadable or empty list reads as the built-ins.

#include <QString>

#include <vector>

namespace ks::app {

class Settings;

struct AiPersona
{
    QString name;
    QString systemPrompt;

    friend bool operator==(const AiPersona&, const AiPersona&) = default;
};

std::vector<AiPersona> builtInPersonas();
std::vector<AiPersona> loadAiPersonas(const Settings& settings);
// An empty list removes the key, so that the next load yields the built-ins.
void saveAiPersonas(Settings& settings, const std::vector<AiPersona>& personas);

} // namespace ks::app
