// Applying a conversion's tabletop material: languages and their lexicons, stat blocks and
// random tables.

#include "app/conversion/conversionapplier.h"

#include "app/conversion/fileclassification.h"
#include "core/language.h"
#include "core/randomtable.h"
#include "core/statblock.h"

#include <set>

namespace ks::app {

// Handles the records one by one: the lexicon first, then stat blocks and random tables. Stat
// blocks and tables become new objects each time, with no search for one of the same name, whereas
// a lexicon is merged into a language that is already known.
void ConversionApplier::applyGameTools()
{
    for (const ProposedGameTools& record : proposal.gameTools) {
        applyLexicon(record);
        for (const ProposedStatBlock& proposed : record.statBlocks) {
            auto block =
                std::make_unique<core::StatBlock>(core::ContentId::generate(), proposed.name);
            // An empty system or empty notes are not set, so the block keeps what its constructor
            // gave it.
            if (!proposed.system.isEmpty())
                block->setSystem(proposed.system);
            block->setStats(proposed.stats);
            if (!proposed.notes.isEmpty())
                block->setNotes(proposed.notes);
            addObject(std::move(block));
            ++report.statBlocks;
        }
        for (const ProposedRollTable& proposed : record.rollTables) {
            auto table =
                std::make_unique<core::RandomTable>(core::ContentId::generate(), proposed.title);
            std::vector<core::RandomTableEntry> entries;
            // The proposal holds outcomes as plain texts, so each entry gets the same number, 1,
            // and the proposed order is kept.
            for (const QString& outcome : proposed.outcomes)
                entries.push_back({1, outcome});
            table->setEntries(std::move(entries));
            addObject(std::move(table));
            ++report.rollTables;
        }
    }
}

// Adds a record's words to the language of that name, or creates the language when none is known.
// A word the language already has keeps its entry, and the proposed meaning is dropped.
void ConversionApplier::applyLexicon(const ProposedGameTools& record)
{
    if (record.lexicon.empty())
        return;
    QString name = record.languageName.trimmed();
    // An unnamed language is called after its file, so unnamed lexicons from differently titled
    // files do not run together.
    if (name.isEmpty())
        name = titleFromFileName(record.file);
    const auto found = languagesByName.find(applyKey(name));
    core::Language* language = found == languagesByName.end() ? nullptr : found->second;

    std::optional<core::LanguageDefinition> current;
    if (language) {
        // A queued command has not changed the language yet, so the newest definition may be the
        // pending one. Take a language of 10 words: one record adds 2, the next adds 3. The second
        // has to start from 12 and queue 15; starting from the stored 10 it would queue 13, and
        // the first 2 words would be lost when its command replaced the definition.
        const auto pending = pendingLanguages.find(language);
        current = pending != pendingLanguages.end() ? pending->second : language->definition();
    }
    std::vector<core::LexiconEntry> lexicon = current ? current->lexicon
                                                      : std::vector<core::LexiconEntry>();
    std::set<QString> known;
    for (const core::LexiconEntry& entry : lexicon)
        known.insert(applyKey(entry.word));
    bool added = false;
    for (const auto& [word, meaning] : record.lexicon) {
        // The insert fails for a word already in the lexicon and also for one repeated within this
        // record, so the first meaning wins in both cases.
        if (!known.insert(applyKey(word)).second)
            continue;
        lexicon.push_back({word, meaning, QString(), QString()});
        added = true;
    }

    if (language) {
        if (!added)
            return;
        core::LanguageDefinition definition = *current;
        definition.lexicon = std::move(lexicon);
        // Copied here before the move into the command empties the local definition.
        pendingLanguages[language] = definition;
        commands.push_back(
            std::make_unique<core::SetLanguageCommand>(language, std::move(definition)));
        return;
    }
    auto created = std::make_unique<core::Language>(core::ContentId::generate(), name);
    // Starting from the new language's own definition keeps its defaults in everything but the
    // name and the lexicon.
    core::LanguageDefinition definition = created->definition();
    definition.name = name;
    definition.lexicon = std::move(lexicon);
    created->setDefinition(definition);
    // Registered before the move below, so that a later record with this name extends the language
    // instead of creating another.
    languagesByName[applyKey(name)] = created.get();
    pendingLanguages[created.get()] = std::move(definition);
    addObject(std::move(created));
    ++report.languages;
}

} // namespace ks::app
