// The constructed-language tools: read, create and edit a language and its lexicon, and
// translate text word by word through it. A new language gets a ready-to-use sound system.

#include "app/world/conlangtranslation.h"
#include "core/objectcommands.h"
#include "core/undostack.h"
#include "mcp/server/session.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <QJsonArray>

#include <algorithm>
#include <memory>
#include <span>

namespace ks::app::projecttools {

namespace {

// Lets an agent work with the project's constructed languages. Each tool function finds a language
// by name; those that edit an existing one change a copy of its definition and push a single
// command, so a call refused half-way leaves the language untouched. What ties the calls together
// is the McpListReads in the change log: reading, creating and adding words record the lexicon the
// session knows, and update_language merges a replacement lexicon against that record. The
// registration at the end binds this shared state into the handlers that need it.
constexpr int sampleSize = 10;
constexpr int grammarNotesCut = 400;

// The noun that findNamedObject is given for the kind of object being looked up.
const QString languageWord = QStringLiteral("language");
// Second half of the key under which a lexicon is recorded, next to the language's id. Reading,
// creating, adding and merging must all use the same pair, or a merge would not find what an
// earlier call recorded.
const QString lexiconList = QStringLiteral("lexicon");

// Lexicon entries as the session's lists keep them: each told apart by its word.
QJsonArray lexiconJson(std::span<const core::LexiconEntry> entries)
{
    QJsonArray json;
    // The word doubles as the id, so changing an entry's gloss or notes leaves its identity alone,
    // while changing the word itself makes it another entry.
    for (const core::LexiconEntry& entry : entries)
        json.append(QJsonObject{{QStringLiteral("id"), entry.word},
                                {QStringLiteral("word"), entry.word},
                                {QStringLiteral("gloss"), entry.gloss},
                                {QStringLiteral("part_of_speech"), entry.partOfSpeech},
                                {QStringLiteral("notes"), entry.notes}});
    return json;
}

// The way back from lexiconJson, used on the result of a merge. The keys must match those written
// there, and the values must follow the member order word, gloss, part of speech, notes. "id" is
// not read, being a copy of the word. Nothing is checked here: the entries an agent sends pass
// readLexiconEntries before they reach the merge.
std::vector<core::LexiconEntry> lexiconFromJson(const QJsonArray& json)
{
    std::vector<core::LexiconEntry> entries;
    for (const QJsonValue element : json) {
        const QJsonObject entry = element.toObject();
        entries.push_back({entry.value(QLatin1String("word")).toString(),
                           entry.value(QLatin1String("gloss")).toString(),
                           entry.value(QLatin1String("part_of_speech")).toString(),
                           entry.value(QLatin1String("notes")).toString()});
    }
    return entries;
}

// Overwrites the members whose keys the arguments contain, then checks the syllable bounds
// whether or not they were given.
bool readLanguageFields(const QJsonObject& args, core::LanguageDefinition& definition,
                        QString& error)
{
    // Tests for the key and not for a non-empty value, so an agent can clear a field by sending ""
    // while a field it leaves out keeps its value. For a new language that value is the default
    // set by createLanguageTool.
    if (args.contains(QLatin1String("consonants")))
        definition.consonants = trimmedText(args, QLatin1String("consonants"));
    if (args.contains(QLatin1String("vowels")))
        definition.vowels = trimmedText(args, QLatin1String("vowels"));
    if (args.contains(QLatin1String("patterns")))
        definition.patterns = trimmedText(args, QLatin1String("patterns"));
    // Taken as sent, unlike the fields above, because the notes are free-form Markdown in which
    // spacing can carry meaning.
    if (args.contains(QLatin1String("grammar_notes")))
        definition.grammarNotes = rawText(args, QLatin1String("grammar_notes"));
    // A value that is not an exact integer keeps the current bound.
    definition.minSyllables =
        args.value(QLatin1String("min_syllables")).toInt(definition.minSyllables);
    definition.maxSyllables =
        args.value(QLatin1String("max_syllables")).toInt(definition.maxSyllables);
    // By now earlier fields may already be overwritten, so callers must pass a copy and drop it
    // when this returns false.
    if (definition.minSyllables < 1) {
        error = QStringLiteral("min_syllables must be at least 1.");
        return false;
    }
    // Compares the final values, so sending one bound can clash with the other one already stored:
    // with 1-3 stored, min_syllables 5 alone is refused as "max_syllables (3) must be at least
    // min_syllables (5)". Together with the test above this also keeps the maximum at 1 or more.
    if (definition.maxSyllables < definition.minSyllables) {
        error = QStringLiteral("max_syllables (%1) must be at least min_syllables (%2).")
                    .arg(definition.maxSyllables)
                    .arg(definition.minSyllables);
        return false;
    }
    return true;
}

// Appends to the entries and stops at the first bad one, leaving those before it in the vector;
// callers give up the whole call on false, so a list is taken entirely or not at all. Repeated
// words are not looked for here.
bool readLexiconEntries(const QJsonArray& array, std::vector<core::LexiconEntry>& entries,
                        QString& error)
{
    for (const QJsonValue element : array) {
        // An element that is no object becomes an empty one, so it fails the test for a word below
        // and needs no check of its own.
        const QJsonObject object = element.toObject();
        core::LexiconEntry entry{trimmedText(object, QLatin1String("word")),
                                 trimmedText(object, QLatin1String("gloss")),
                                 trimmedText(object, QLatin1String("part_of_speech")),
                                 trimmedText(object, QLatin1String("notes"))};
        // Part of speech and notes may stay empty; the schema from lexiconEntrySchema requires the
        // same two fields as this test.
        if (entry.word.isEmpty() || entry.gloss.isEmpty()) {
            error = QStringLiteral("Every lexicon entry needs a non-empty \"word\" and "
                                   "\"gloss\".");
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// Builds the Markdown text for a single language. Lexicon and notes can be long, so both are
// shortened here; the full word count is still given, which lets the agent see that the sample is
// only a part.
QString languageDetail(const core::Language& language)
{
    const core::LanguageDefinition& definition = language.definition();
    QStringList lines{
        QStringLiteral("## %1").arg(definition.name),
        QStringLiteral("- Consonants: %1").arg(definition.consonants),
        QStringLiteral("- Vowels: %1").arg(definition.vowels),
        QStringLiteral("- Patterns: %1").arg(definition.patterns),
        QStringLiteral("- Syllables: %1-%2")
            .arg(definition.minSyllables)
            .arg(definition.maxSyllables),
        QStringLiteral("- Lexicon: %1 word(s)").arg(definition.lexicon.size()),
    };
    // An empty lexicon gets no sample line, only the "0 word(s)" above.
    if (!definition.lexicon.empty()) {
        QStringList sample;
        for (const core::LexiconEntry& entry : definition.lexicon) {
            // Tested before an entry is added: with 12 words, the first 10 are shown and the loop
            // ends on the 11th.
            if (sample.size() == sampleSize)
                break;
            QString text = QStringLiteral("%1 = %2").arg(entry.word, entry.gloss);
            // Gives "kala = fish (noun)", or just "kala = fish" when no part of speech is set, so
            // that no empty brackets appear.
            if (!entry.partOfSpeech.isEmpty())
                text += QStringLiteral(" (%1)").arg(entry.partOfSpeech);
            sample.append(text);
        }
        lines.append(QStringLiteral("- Sample: %1").arg(sample.join(QStringLiteral("; "))));
    }
    if (!definition.grammarNotes.isEmpty()) {
        QString notes = definition.grammarNotes;
        // Notes of exactly 400 UTF-16 units are shown whole; from 401 on, the first 400 are kept
        // and " ..." marks the cut.
        if (notes.size() > grammarNotesCut)
            notes = notes.left(grammarNotesCut) + QStringLiteral(" ...");
        lines.append(QStringLiteral("- Grammar notes: %1").arg(notes));
    }
    return joinLines(lines);
}

// Two answers in one tool: a name gives one language in detail, no name gives the list. Only the
// detailed read records a lexicon, since the list shows word counts and no words.
McpToolResult getLanguageTool(const core::Project& project, const QJsonObject& args,
                              McpListReads& lists)
{
    const QString name = trimmedText(args, QLatin1String("name"));
    if (!name.isEmpty()) {
        QString error;
        const core::Language* language =
            findNamedObject<core::Language>(project, name, languageWord, false, error);
        if (!language)
            return {false, error};
        // The read shows the lexicon's size and a sample of it, and update_language replaces
        // the whole dictionary: the lexicon as it is now is what a replacement starts from,
        // and only what another program changes after this read is kept over it.
        lists.read({language->id(), lexiconList}, lexiconJson(language->lexicon()));
        return {true, languageDetail(*language)};
    }
    QStringList lines;
    for (const core::ContentId& id : project.ids()) {
        const auto* language = project.findAs<core::Language>(id);
        // The lookup gives null for ids of other kinds of object, which skips them. Languages
        // excluded from AI use are left out of the list and therefore out of the count in its
        // heading.
        if (language && !language->aiExcluded())
            lines.append(QStringLiteral("- **%1** -- %2 word(s)")
                             .arg(language->name(),
                                  QString::number(language->lexicon().size())));
    }
    if (lines.isEmpty())
        return {true, QStringLiteral("No languages yet.")};
    // The size is taken before the heading is put in front, so two languages give "## Languages
    // (2)" and not 3.
    lines.prepend(QStringLiteral("## Languages (%1)").arg(lines.size()));
    return {true, joinLines(lines)};
}

// Starts from a complete definition, lets the arguments override parts of it, and adds the
// language only once everything has been checked.
McpToolResult createLanguageTool(core::Project& project, core::UndoStack& stack,
                                 const QJsonObject& args, McpListReads& lists)
{
    const QString name = trimmedText(args, QLatin1String("name"));
    if (name.isEmpty())
        return {false, QStringLiteral("create_language needs a non-empty \"name\".")};
    // Finding nothing is the good case here, so the lookup's message is of no use and is dropped.
    QString ignored;
    if (findNamedObject<core::Language>(project, name, languageWord, false, ignored))
        return {false, QStringLiteral("A language named '%1' already exists.").arg(name)};

    // These defaults must be set before readLanguageFields runs, since it overwrites only what was
    // sent: with just "vowels" given, the consonants, patterns and the 1-3 syllable range below
    // remain. The bounds are checked against the defaults too, so min_syllables 4 without a
    // max_syllables is refused.
    core::LanguageDefinition definition;
    definition.name = name;
    definition.consonants = QStringLiteral("p t k s m n l r th sh");
    definition.vowels = QStringLiteral("a e i o u");
    definition.patterns = QStringLiteral("CV CVC V");
    definition.minSyllables = 1;
    definition.maxSyllables = 3;
    QString error;
    if (!readLanguageFields(args, definition, error))
        return {false, error};
    // A missing lexicon reads as an empty array, which is fine: the language then starts without
    // words.
    const QJsonArray lexicon = args.value(QLatin1String("lexicon")).toArray();
    if (!lexicon.isEmpty() && !readLexiconEntries(lexicon, definition.lexicon, error))
        return {false, error};

    // Counted now because the definition is moved into the language before the report is written.
    const auto words = definition.lexicon.size();
    auto language = std::make_unique<core::Language>(core::ContentId::generate(), name);
    // The session wrote this lexicon itself, so it is recorded as known, and a later
    // update_language can be merged without a get_language in between. This has to come before the
    // two moves below, which take away the lexicon and then the language whose id is the key.
    lists.wrote({language->id(), lexiconList}, lexiconJson(definition.lexicon));
    language->setDefinition(std::move(definition));
    // The language passes to the command here; the local pointer must not be used after this line.
    stack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(language)));
    return {true, QStringLiteral("Created the language '%1' (%2 word(s)).")
                      .arg(name, QString::number(words))};
}

// Appends words without touching those already there. Every entry is checked before the language
// is looked up, so one entry without a gloss refuses the whole call and no words are added.
McpToolResult addLexiconWordsTool(core::Project& project, core::UndoStack& stack,
                                  const QJsonObject& args, McpListReads& lists)
{
    const QString name = trimmedText(args, QLatin1String("language"));
    if (name.isEmpty())
        return {false, QStringLiteral("add_lexicon_words needs \"language\".")};
    std::vector<core::LexiconEntry> entries;
    QString error;
    if (!readLexiconEntries(args.value(QLatin1String("words")).toArray(), entries, error))
        return {false, error};
    if (entries.empty())
        return {false, QStringLiteral("add_lexicon_words needs a non-empty \"words\" array.")};
    core::Language* language =
        findNamedObject<core::Language>(project, name, languageWord, true, error);
    if (!language)
        return {false, error};

    // A copy: the language itself changes only through the command pushed below, which is what
    // makes the edit undoable.
    core::LanguageDefinition definition = language->definition();
    int added = 0;
    int present = 0;
    QJsonArray addedJson;
    for (core::LexiconEntry& entry : entries) {
        // Compares by nameKey and not by the raw spelling. The definition grows inside the loop,
        // so a repeat within one call is caught as well: sending kala, sol, kala to an empty
        // lexicon adds 2 and counts 1 as present.
        const bool known = std::ranges::any_of(definition.lexicon, [&](const auto& existing) {
            return nameKey(existing.word) == nameKey(entry.word);
        });
        if (known) {
            ++present;
            continue;
        }
        // Must run before the entry is moved on the next line, or the JSON would be made from
        // moved-from strings. The one-element span lets lexiconJson be reused, so that the
        // recorded form is the same everywhere.
        addedJson.append(lexiconJson(std::span(&entry, 1)).first());
        definition.lexicon.push_back(std::move(entry));
        ++added;
    }
    // The words this session added are words it knows, should it send the lexicon later.
    const McpListKey key{language->id(), lexiconList};
    // With no earlier record there is nothing to extend. Recording only the added words would make
    // them look like the whole lexicon the session knows, when it has not seen the others.
    if (const QJsonArray* known = lists.seen(key)) {
        // Extends the remembered list and not the current lexicon. Words another program has put
        // in meanwhile are still unknown to this session, and the merge in update_language depends
        // on that difference.
        QJsonArray now = *known;
        for (const QJsonValue entry : std::as_const(addedJson))
            now.append(entry);
        lists.wrote(key, now);
    }
    // Returns without a command, so a call that changes nothing leaves no empty step on the undo
    // stack.
    if (added == 0)
        return {true, QStringLiteral("Every given word is already in the lexicon of '%1'; "
                                     "nothing changed.")
                          .arg(language->name())};
    // All added words go in as one command, so a single undo takes them out together.
    stack.push(std::make_unique<core::SetLanguageCommand>(language, std::move(definition)));
    QString text =
        QStringLiteral("Added %1 word(s) to the lexicon of '%2'.")
                       .arg(QString::number(added), language->name());
    if (present > 0)
        text += QStringLiteral(" %1 word(s) were already present.").arg(present);
    return {true, text};
}

// Name, sound system and lexicon are all changed on one copy and set by one command, so they take
// effect and are undone together. Any refusal on the way leaves the language as it was.
McpToolResult updateLanguageTool(core::Project& project, core::UndoStack& stack,
                                 const QJsonObject& args, const Workspace& workspace,
                                 McpListReads& lists)
{
    const QString name = trimmedText(args, QLatin1String("language"));
    if (name.isEmpty())
        return {false, QStringLiteral("update_language needs \"language\" (its name).")};
    QString error;
    core::Language* language =
        findNamedObject<core::Language>(project, name, languageWord, true, error);
    if (!language)
        return {false, error};
    core::LanguageDefinition definition = language->definition();

    const QString newName = trimmedText(args, QLatin1String("new_name"));
    // A missing or blank new_name means no rename; it is not treated as an error.
    if (!newName.isEmpty()) {
        QString ignored;
        const core::Language* holder =
            findNamedObject<core::Language>(project, newName, languageWord, false, ignored);
        // Finding this same language is no clash, so a new name that the lookup still matches to
        // the old one can be set.
        if (holder && holder != language)
            return {false, QStringLiteral("A language named '%1' already exists.").arg(newName)};
        definition.name = newName;
    }
    // The copy holds the stored values, so fields that were not sent keep them, and a single new
    // bound is checked against the stored other one.
    if (!readLanguageFields(args, definition, error))
        return {false, error};
    QString note;
    // The key decides: an empty array is a replacement with no words and goes through the merge,
    // while leaving "lexicon" out keeps the dictionary and skips the merge.
    if (args.contains(QLatin1String("lexicon"))) {
        // Read into a separate vector, because readLexiconEntries appends and the lexicon in the
        // definition is still needed as the current state for the merge.
        std::vector<core::LexiconEntry> lexicon;
        if (!readLexiconEntries(args.value(QLatin1String("lexicon")).toArray(), lexicon, error))
            return {false, error};
        // The lexicon sent is the agent's as it read it: the words another program added or
        // changed since stay.
        const QJsonArray current = lexiconJson(definition.lexicon);
        // Uses the same key as getLanguageTool and the other recording calls, so the merge can set
        // the list sent against the one this session last knew as well as against the current one.
        const McpListMerge merged = lists.merge(workspace, {language->id(), lexiconList},
                                                current, lexiconJson(lexicon), current);
        // When the two sides changed the same thing, neither is picked: the call is refused before
        // the push, and a rename or sound change sent along with it is dropped as well.
        if (merged.overlaps)
            return {false, changedMeanwhileRefusal(
                               QStringLiteral("%1 — lexicon").arg(language->name()))};
        // The merge works on JSON, so its result is turned back into entries. It can hold words
        // the agent did not send, which is why the note goes into the answer.
        definition.lexicon = lexiconFromJson(merged.elements);
        note = mcpListMergeNote(merged, QStringLiteral("lexicon words"));
    }
    // Copied before the definition is moved into the command, so that the answer shows the new
    // name after a rename.
    const QString finalName = definition.name;
    stack.push(std::make_unique<core::SetLanguageCommand>(language, std::move(definition)));
    return {true, QStringLiteral("Updated the language '%1'.").arg(finalName) + note};
}

// Changes nothing in the project: it checks the arguments, runs the text through the lexicon in
// one of two directions and reports the words that were not found.
McpToolResult translateTool(const core::Project& project, const QJsonObject& args)
{
    const QString name = trimmedText(args, QLatin1String("language"));
    // Kept as sent: the spacing around the passage belongs to the translation.
    const QString text = rawText(args, QLatin1String("text"));
    // Trimming serves only this test for blank text; the passage itself goes on with its spacing.
    if (name.isEmpty() || text.trimmed().isEmpty())
        return {false, QStringLiteral("translate needs \"language\" and \"text\".")};
    const QString direction = wordText(args, QLatin1String("direction"));
    // A missing direction counts as to_conlang. Any other word than the two known ones is refused
    // below, so a misspelt direction is never silently taken as the default.
    const bool intoLanguage = direction.isEmpty() || direction == QLatin1String("to_conlang");
    if (!intoLanguage && direction != QLatin1String("from_conlang"))
        return {false, QStringLiteral("Unknown direction '%1'; use to_conlang (default) or "
                                      "from_conlang.")
                           .arg(direction)};
    QString error;
    const core::Language* language =
        findNamedObject<core::Language>(project, name, languageWord, false, error);
    if (!language)
        return {false, error};
    const ConlangTranslation translation = intoLanguage
                                               ? translateToConlang(*language, text)
                                               : translateFromConlang(*language, text);
    // All three values go into one arg() call, which replaces them in a single pass. In chained
    // calls, a "%2" inside a language name or the translated text could be mistaken for a
    // placeholder.
    QString result = QStringLiteral("Translated %1 '%2': %3\n")
                         .arg(intoLanguage ? QStringLiteral("into") : QStringLiteral("from"),
                              language->name(), translation.text);
    if (translation.unknownWords.empty()) {
        result += QStringLiteral("Every word was found in the lexicon.");
    } else {
        // Copied into a QStringList, which has the join() needed for the report.
        const QStringList unknown(translation.unknownWords.begin(),
                                  translation.unknownWords.end());
        result += QStringLiteral("Unknown word(s) passed through: %1.")
                      .arg(unknown.join(QStringLiteral(", ")));
    }
    return {true, result};
}

// The shape of one entry, shared by the three tools that take words. Its keys must match those
// readLexiconEntries looks up, and the two required ones are those it refuses to find empty.
QJsonObject lexiconEntrySchema()
{
    return toolSchema({{QStringLiteral("word"),
                        stringProperty(QStringLiteral("The headword in the language."))},
                       {QStringLiteral("gloss"), stringProperty(QStringLiteral("Its meaning."))},
                       {QStringLiteral("part_of_speech"),
                        stringProperty(QStringLiteral("noun / verb / adjective / ..."))},
                       {QStringLiteral("notes"),
                        stringProperty(QStringLiteral("Etymology or usage notes."))}},
                      {QStringLiteral("word"), QStringLiteral("gloss")});
}

// The sound-system properties that create_language and update_language share.
QJsonObject withSoundSystem(QJsonObject properties)
{
    // The properties come in by value, so these six are added to the caller's own and the result
    // is returned. The names must match the keys read by readLanguageFields.
    properties.insert(QStringLiteral("consonants"),
                      stringProperty(QStringLiteral("Space-separated consonant phonemes.")));
    properties.insert(QStringLiteral("vowels"),
                      stringProperty(QStringLiteral("Space-separated vowel phonemes.")));
    properties.insert(QStringLiteral("patterns"),
                      stringProperty(QStringLiteral(
                          "Space-separated syllable patterns (C/V slots).")));
    // The limit in the text only informs the agent; readLanguageFields is what enforces it, for
    // this bound and the next.
    properties.insert(QStringLiteral("min_syllables"),
                      integerProperty(QStringLiteral(
                          "Fewest syllables per generated word (>=1).")));
    properties.insert(QStringLiteral("max_syllables"),
                      integerProperty(QStringLiteral("Most syllables per generated word.")));
    properties.insert(QStringLiteral("grammar_notes"),
                      stringProperty(QStringLiteral(
                          "Free-form grammar notes (Markdown permitted).")));
    return properties;
}

} // namespace

} // namespace ks::app::projecttools

namespace ks::app {

// Wires the tools to the server. Functions that take the shared list record are wrapped in
// lambdas, since the wrappers call a handler with the project and arguments, plus the undo stack
// for editing tools.
void registerLanguageTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    using namespace projecttools;
    // Done before any tool is registered, so the record is attached to the workspace by the time a
    // handler can use it.
    log.lists.follow(workspace);
    // The handlers below hold this by reference and run long after this function has returned, so
    // the change log must outlive them.
    McpListReads& lists = log.lists;
    // A reading tool although it writes to the session's record: the project is handed over as
    // const, and only the note of what was seen changes.
    addReadingTool(
        server, workspace,
        toolDef("get_language",
                QStringLiteral("With no name, lists the project's constructed languages. With a "
                               "name, shows the language's phonology, syllable bounds, lexicon "
                               "size with sample entries, and grammar notes."),
                toolSchema({{QStringLiteral("name"),
                             stringProperty(QStringLiteral(
                                 "The language to detail (omit to list all)."))}})),
        [&lists](const core::Project& project, const QJsonObject& args) {
            // The lexicon recorded by this call is the base for a later replacement through
            // update_language.
            return getLanguageTool(project, args, lists);
        });

    // The description promises that known words are skipped, which the nameKey comparison in
    // addLexiconWordsTool carries out.
    addEditingTool(
        server, workspace, log,
        toolDef("add_lexicon_words",
                QStringLiteral("Adds dictionary entries to a constructed language's lexicon. "
                               "Each entry needs \"word\" and \"gloss\"; \"part_of_speech\" and "
                               "\"notes\" are optional. Words already in the lexicon are "
                               "skipped, never duplicated."),
                toolSchema({{QStringLiteral("language"),
                             stringProperty(QStringLiteral("The language's name."))},
                            {QStringLiteral("words"),
                             arrayProperty(QStringLiteral("The entries to add."),
                                           lexiconEntrySchema())}},
                           {QStringLiteral("language"), QStringLiteral("words")})),
        QStringLiteral("MCP: add lexicon words"),
        [&lists](core::Project& project, core::UndoStack& stack, const QJsonObject& args) {
            return addLexiconWordsTool(project, stack, args, lists);
        });

    // Only the name is required; the defaults mentioned in the description are those set in
    // createLanguageTool, so the two should be changed together.
    addEditingTool(
        server, workspace, log,
        toolDef("create_language",
                QStringLiteral("Creates a constructed language (conlang). Only \"name\" is "
                               "required; the sound system is seeded with sensible defaults so "
                               "it can generate words and translate at once. Optional: "
                               "consonants, vowels, patterns (C=consonant/V=vowel slots, e.g. "
                               "\"CV CVC V\"), min_syllables, max_syllables, grammar_notes, and "
                               "a \"lexicon\" of starter {word, gloss} entries."),
                toolSchema(withSoundSystem(
                               {{QStringLiteral("name"),
                                 stringProperty(QStringLiteral("The language's display name."))},
                                {QStringLiteral("lexicon"),
                                 arrayProperty(QStringLiteral(
                                                   "Optional starter dictionary entries."),
                                               lexiconEntrySchema())}}),
                           {QStringLiteral("name")})),
        QStringLiteral("MCP: create language"),
        [&lists](core::Project& project, core::UndoStack& stack, const QJsonObject& args) {
            return createLanguageTool(project, stack, args, lists);
        });

    // The description warns in capitals that a lexicon replaces everything, because an agent that
    // has read only the sample would otherwise send back a shortened dictionary as if it were an
    // addition.
    addEditingTool(
        server, workspace, log,
        toolDef("update_language",
                QStringLiteral("Edits a language's name, sound system, syllable bounds, or "
                               "grammar notes. Only the fields given change; new_name renames "
                               "it. An explicit \"lexicon\" REPLACES the whole dictionary -- use "
                               "add_lexicon_words to append without disturbing existing words."),
                toolSchema(withSoundSystem(
                               {{QStringLiteral("language"),
                                 stringProperty(QStringLiteral(
                                     "The language to edit (its current name)."))},
                                {QStringLiteral("new_name"),
                                 stringProperty(QStringLiteral("A new display name."))},
                                {QStringLiteral("lexicon"),
                                 arrayProperty(QStringLiteral("Replaces the whole dictionary "
                                                              "(each entry needs word+gloss)."),
                                               lexiconEntrySchema())}}),
                           {QStringLiteral("language")})),
        QStringLiteral("MCP: update language"),
        [&workspace, &lists](core::Project& project, core::UndoStack& stack,
                             const QJsonObject& args) {
            // The one handler here that also needs the workspace, which the merge takes; it is
            // held by reference and must live as long as the tool.
            return updateLanguageTool(project, stack, args, workspace, lists);
        });

    // Keeps no record and changes nothing, so translateTool is passed directly without a lambda
    // around it.
    addReadingTool(
        server, workspace,
        toolDef("translate",
                QStringLiteral("Translates text word-by-word through a constructed language's "
                               "lexicon. direction: to_conlang (default) or from_conlang. Words "
                               "missing from the lexicon pass through verbatim and are reported "
                               "so they can be coined."),
                toolSchema({{QStringLiteral("language"),
                             stringProperty(QStringLiteral("The language's name."))},
                            {QStringLiteral("text"),
                             stringProperty(QStringLiteral("The passage to translate."))},
                            {QStringLiteral("direction"),
                             stringProperty(QStringLiteral("to_conlang or from_conlang."))}},
                           {QStringLiteral("language"), QStringLiteral("text")})),
        translateTool);
}

} // namespace ks::app
