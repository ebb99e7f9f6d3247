/*
 * Turns personas into the base dialog's name and text entries and back, with the system prompt
 * travelling as the text.
 */
#include "desktop/assistant/personasdialog.h"

namespace ks::desktop {

namespace {

std::vector<NamedText> toEntries(std::vector<app::AiPersona> personas)
{
    std::vector<NamedText> entries;
    entries.reserve(personas.size());
    for (app::AiPersona& persona : personas)
        entries.push_back({std::move(persona.name), std::move(persona.systemPrompt)});
    return entries;
}

} // namespace

PersonasDialog::PersonasDialog(std::vector<app::AiPersona> personas, QWidget* parent)
    : NamedTextListDialog(toEntries(std::move(personas)), tr("Persona"), tr("System prompt:"),
                          parent)
{
    setWindowTitle(tr("Manage AI Personas"));
}

// Copies rather than moves, so it can be called repeatedly. The braces fill by position: name
// first, then prompt.
std::vector<app::AiPersona> PersonasDialog::personas() const
{
    std::vector<app::AiPersona> result;
    for (const NamedText& entry : entries())
        result.push_back({entry.name, entry.text});
    return result;
}

} // namespace ks::desktop
