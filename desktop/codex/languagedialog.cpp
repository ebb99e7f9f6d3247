/*
 * Edits one LanguageDefinition through a tabbed form. setDefinition() copies a definition into the
 * widgets and definition() reads them back, so between the two calls the widgets hold the whole
 * editing state. Word generation and the translator work from the fields as they stand, before
 * anything is accepted: generation appends rows to the lexicon grid, and translation builds a
 * temporary Language from definition(). OK and Cancel just close the dialog; applying the result
 * is left to whoever ran it.
 */
#include "desktop/codex/languagedialog.h"

#include "app/world/conlangtranslation.h"
#include "app/world/conlangwords.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator64>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

// Column positions in the lexicon grid. The constructor creates four columns and labels them in
// this order, so a new column has to be added in both places.
enum LexiconColumn { WordColumn, GlossColumn, PartOfSpeechColumn, NotesColumn };

// Adds the entry as the last row, with an item in each column even where the text is empty.
// addWord() depends on that: it opens the word cell's item for editing straight away.
void appendRow(QTableWidget* grid, const core::LexiconEntry& entry)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setItem(row, WordColumn, new QTableWidgetItem(entry.word));
    grid->setItem(row, GlossColumn, new QTableWidgetItem(entry.gloss));
    grid->setItem(row, PartOfSpeechColumn, new QTableWidgetItem(entry.partOfSpeech));
    grid->setItem(row, NotesColumn, new QTableWidgetItem(entry.notes));
}

} // namespace

LanguageDialog::LanguageDialog(QWidget* parent) : QDialog(parent)
{
    // Each generation draws a new 64-bit seed unless setSeedSource() puts another source here.
    seed_ = [] { return QRandomGenerator64::global()->generate64(); };
    setWindowTitle(tr("Language"));
    auto* layout = new QVBoxLayout(this);
    auto* nameForm = new QFormLayout;
    name_ = new QLineEdit;
    name_->setPlaceholderText(tr("e.g. High Elvish"));
    nameForm->addRow(tr("Name:"), name_);
    layout->addLayout(nameForm);

    auto* tabs = new QTabWidget;
    auto* phonology = new QWidget;
    auto* form = new QFormLayout(phonology);
    // When setDefinition() is not called, these values stay in the fields and definition() returns
    // them, so they are also the phonology a new language starts with.
    consonants_ = new QLineEdit(QStringLiteral("p t k s m n l r th sh"));
    vowels_ = new QLineEdit(QStringLiteral("a e i o u"));
    patterns_ = new QLineEdit(QStringLiteral("CV CVC V"));
    minSyllables_ = new QSpinBox;
    // The two boxes share a range but are not linked, so a minimum of 5 beside a maximum of 3 can
    // be entered. generateWords() evens this out for its own use.
    minSyllables_->setRange(1, 8);
    minSyllables_->setValue(1);
    maxSyllables_ = new QSpinBox;
    maxSyllables_->setRange(1, 8);
    maxSyllables_->setValue(3);
    form->addRow(tr("Consonants:"), consonants_);
    form->addRow(tr("Vowels:"), vowels_);
    form->addRow(tr("Patterns (C/V):"), patterns_);
    form->addRow(tr("Min syllables:"), minSyllables_);
    form->addRow(tr("Max syllables:"), maxSyllables_);
    auto* generateRow = new QHBoxLayout;
    generateCount_ = new QSpinBox;
    generateCount_->setRange(1, 100);
    generateCount_->setValue(10);
    auto* generate = new QPushButton(tr("Generate Words → Lexicon"));
    generateRow->addWidget(generateCount_);
    generateRow->addWidget(generate, 1);
    form->addRow(tr("Generate:"), generateRow);
    tabs->addTab(phonology, tr("Phonology"));

    auto* lexiconPage = new QWidget;
    auto* lexiconLayout = new QVBoxLayout(lexiconPage);
    lexicon_ = new QTableWidget(0, 4);
    lexicon_->setHorizontalHeaderLabels(
        {tr("Word"), tr("Gloss"), tr("Part of Speech"), tr("Notes")});
    lexicon_->horizontalHeader()->setStretchLastSection(true);
    lexicon_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lexiconLayout->addWidget(lexicon_, 1);
    auto* wordButtons = new QHBoxLayout;
    auto* addWordButton = new QPushButton(tr("Add Word"));
    auto* removeWordButton = new QPushButton(tr("Remove Word"));
    wordButtons->addWidget(addWordButton);
    wordButtons->addWidget(removeWordButton);
    wordButtons->addStretch();
    lexiconLayout->addLayout(wordButtons);
    tabs->addTab(lexiconPage, tr("Lexicon"));

    grammar_ = new QPlainTextEdit;
    grammar_->setPlaceholderText(tr("Word order, cases, tenses, plurals, honorifics…"));
    tabs->addTab(grammar_, tr("Grammar"));

    auto* translatePage = new QWidget;
    auto* translateLayout = new QVBoxLayout(translatePage);
    auto* translateRow = new QHBoxLayout;
    direction_ = new QComboBox;
    // The order matters: translate() takes index 0 as gloss to conlang and any other index as the
    // reverse.
    direction_->addItems({tr("Gloss → Conlang"), tr("Conlang → Gloss")});
    auto* translateButton = new QPushButton(tr("Translate"));
    translateRow->addWidget(direction_, 1);
    translateRow->addWidget(translateButton);
    translateLayout->addLayout(translateRow);
    passage_ = new QPlainTextEdit;
    passage_->setPlaceholderText(tr("Type a passage to translate…"));
    result_ = new QPlainTextEdit;
    result_->setReadOnly(true);
    translateLayout->addWidget(passage_, 1);
    translateLayout->addWidget(result_, 1);
    tabs->addTab(translatePage, tr("Translate"));
    layout->addWidget(tabs, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(generate, &QPushButton::clicked, this, [this] { generateWords(); });
    connect(addWordButton, &QPushButton::clicked, this, [this] { addWord(); });
    connect(removeWordButton, &QPushButton::clicked, this, [this] { removeWord(); });
    connect(translateButton, &QPushButton::clicked, this, [this] { translate(); });
}

LanguageDialog::~LanguageDialog() = default;

// Overwrites all fields, so nothing of an earlier definition remains. The spin boxes clamp what
// they are given: a stored maximum of 12 syllables becomes 8 and is read back by definition() as
// 8.
void LanguageDialog::setDefinition(const core::LanguageDefinition& definition)
{
    name_->setText(definition.name);
    consonants_->setText(definition.consonants);
    vowels_->setText(definition.vowels);
    patterns_->setText(definition.patterns);
    minSyllables_->setValue(definition.minSyllables);
    maxSyllables_->setValue(definition.maxSyllables);
    grammar_->setPlainText(definition.grammarNotes);
    // Without this the new entries would be added below the rows already in the grid.
    lexicon_->setRowCount(0);
    for (const core::LexiconEntry& entry : definition.lexicon)
        appendRow(lexicon_, entry);
}

// Trims the name and the lexicon cells and returns the other texts exactly as typed. Lexicon
// entries keep the order of the grid's rows.
core::LanguageDefinition LanguageDialog::definition() const
{
    core::LanguageDefinition result;
    result.name = name_->text().trimmed();
    result.consonants = consonants_->text();
    result.vowels = vowels_->text();
    result.patterns = patterns_->text();
    result.minSyllables = minSyllables_->value();
    result.maxSyllables = maxSyllables_->value();
    result.grammarNotes = grammar_->toPlainText();
    for (int row = 0; row < lexicon_->rowCount(); ++row) {
        auto cell = [&](int column) {
            const QTableWidgetItem* item = lexicon_->item(row, column);
            // A table cell that was never given an item returns null here and counts as empty
            // text.
            return item ? item->text().trimmed() : QString();
        };
        core::LexiconEntry entry{cell(WordColumn), cell(GlossColumn), cell(PartOfSpeechColumn),
                                 cell(NotesColumn)};
        // A row needs a word or a gloss to count. A row with just the gloss "river" is kept; one
        // with just "noun" as its part of speech is dropped, as is a blank row left over from
        // addWord().
        if (entry.word.isEmpty() && entry.gloss.isEmpty())
            continue;
        result.lexicon.push_back(std::move(entry));
    }
    return result;
}

void LanguageDialog::addWord()
{
    appendRow(lexicon_, core::LexiconEntry());
    const int row = lexicon_->rowCount() - 1;
    lexicon_->setCurrentCell(row, WordColumn);
    lexicon_->editItem(lexicon_->item(row, WordColumn));
}

// Removes one row, the current one. currentRow() is -1 when there is none, for instance in an
// empty grid.
void LanguageDialog::removeWord()
{
    const int row = lexicon_->currentRow();
    if (row >= 0)
        lexicon_->removeRow(row);
}

// Appends the generated words below the existing rows with gloss, part of speech and notes empty.
// Nothing is compared with words already in the grid.
void LanguageDialog::generateWords()
{
    app::Phonology phonology;
    phonology.consonants = consonants_->text();
    phonology.vowels = vowels_->text();
    phonology.patterns = patterns_->text();
    phonology.minSyllables = minSyllables_->value();
    // Keeps the upper bound from falling below the lower one: minimum 5 and maximum 3 give max(5,
    // 3) = 5, while 1 and 3 leave 3 unchanged. The box itself keeps its value.
    phonology.maxSyllables = std::max(minSyllables_->value(), maxSyllables_->value());
    for (const QString& word :
         app::generateConlangWords(phonology, generateCount_->value(), seed_()))
        appendRow(lexicon_, core::LexiconEntry{word, {}, {}, {}});
}

// Translates with the lexicon as it is in the grid now, unsaved rows included. The scratch
// language gets a random id, belongs to no project and is gone when the method returns.
void LanguageDialog::translate()
{
    core::Language scratch(core::ContentId(QUuid::createUuid()), name_->text());
    scratch.setDefinition(definition());
    const app::ConlangTranslation translated =
        direction_->currentIndex() == 0
            ? app::translateToConlang(scratch, passage_->toPlainText())
            : app::translateFromConlang(scratch, passage_->toPlainText());
    QString text = translated.text;
    // Words without a lexicon entry are listed below the translation after a blank line, for
    // example "[Not in lexicon: dragon, sky]".
    if (!translated.unknownWords.empty()) {
        QStringList missing(translated.unknownWords.begin(), translated.unknownWords.end());
        text += QStringLiteral("\n\n")
                + tr("[Not in lexicon: %1]").arg(missing.join(QStringLiteral(", ")));
    }
    result_->setPlainText(text);
}

} // namespace ks::desktop
