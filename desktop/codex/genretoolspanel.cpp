/*
 * Builds a panel of six tools: dice, names, invented words, lore prompts, turn order and encounter
 * difficulty. The constructor creates the groups, whose buttons lead to methods that read the
 * input widgets, call a function or tracker in the app namespace and show what comes back. The
 * random tools draw a new seed from seed_ for each run, while the turn order and the foes live in
 * tracker_ and foes_ and are redrawn after each change. The workspace is needed just for saving a
 * generated name as an entity, which asks for a category and pushes an undo command.
 */
#include "desktop/codex/genretoolspanel.h"

#include "app/storage/assets.h"
#include "app/storage/workspace.h"
#include "app/world/conlangwords.h"
#include "app/world/dice.h"
#include "app/world/loreprompts.h"
#include "app/world/namegenerator.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator64>
#include <QSpinBox>
#include <QUuid>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

// The range is set before the value because a new QSpinBox spans 0 to 99 and would clamp a value
// outside that. The prefix is display text and does not affect value().
QSpinBox* spinBox(int minimum, int maximum, int value, const QString& prefix = {})
{
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setPrefix(prefix);
    return box;
}

// Replaces the previous results instead of adding to them.
void fillList(QListWidget* list, const QStringList& texts)
{
    list->clear();
    list->addItems(texts);
}

} // namespace

// Sets the default seed source, category question and notice as function members, then builds the
// groups. They are created without a parent; adding them to the layout hands them to the panel.
GenreToolsPanel::GenreToolsPanel(QWidget* parent) : QWidget(parent)
{
    seed_ = [] { return QRandomGenerator64::global()->generate64(); };
    categoryPrompt_ = [this](const QString& title, const QString& label,
                             const QStringList& items) -> std::optional<QString> {
        return askItem(this, title, label, items);
    };
    notice_ = [this](const QString& title, const QString& text) {
        showInformation(this, title, text);
    };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildDiceGroup(), 0);
    layout->addWidget(buildNameGroup(), 1);
    layout->addWidget(buildConlangGroup(), 1);
    layout->addWidget(buildLoreGroup(), 1);
    layout->addWidget(buildInitiativeGroup(), 1);
    layout->addWidget(buildEncounterGroup(), 0);
    // Comes after all groups are built, as it reads the party boxes and writes to the foe list and
    // result label. It gives the label a text before any foe is added.
    updateEncounter();
}

GenreToolsPanel::~GenreToolsPanel() = default;

// Replaces the pointer and leaves tracker_, foes_ and the shown results alone. It may be null:
// saveNameAsEntity then does nothing, and the other tools don't use it.
void GenreToolsPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
}

QWidget* GenreToolsPanel::buildDiceGroup()
{
    auto* group = new QGroupBox(tr("Dice Roller"));
    auto* layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    diceExpression_ = new QLineEdit;
    diceExpression_->setObjectName(QStringLiteral("diceExpression"));
    diceExpression_->setPlaceholderText(tr("e.g. 3d6+2, 1d20, 4d6kh3"));
    auto* roll = new QPushButton(tr("Roll"));
    row->addWidget(diceExpression_, 1);
    row->addWidget(roll);
    layout->addLayout(row);
    diceResult_ = new QLabel;
    diceResult_->setObjectName(QStringLiteral("diceResult"));
    diceResult_->setWordWrap(true);
    diceResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(diceResult_);
    connect(roll, &QPushButton::clicked, this, [this] { rollDice(); });
    connect(diceExpression_, &QLineEdit::returnPressed, this, [this] { rollDice(); });
    return group;
}

QWidget* GenreToolsPanel::buildNameGroup()
{
    auto* group = new QGroupBox(tr("Name Generator"));
    auto* layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    nameStyle_ = new QComboBox;
    nameStyle_->setObjectName(QStringLiteral("nameStyle"));
    // The position in this list is cast straight to app::NameStyle in generateNames, so the
    // entries have to stay in the order of that enum.
    nameStyle_->addItems({tr("Fantasy"), tr("Harsh"), tr("Elvish")});
    nameCount_ = spinBox(1, 50, 8);
    nameCount_->setObjectName(QStringLiteral("nameCount"));
    auto* generate = new QPushButton(tr("Generate"));
    row->addWidget(nameStyle_, 1);
    row->addWidget(nameCount_);
    row->addWidget(generate);
    layout->addLayout(row);
    names_ = new QListWidget;
    names_->setObjectName(QStringLiteral("names"));
    names_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(names_);
    connect(generate, &QPushButton::clicked, this, [this] { generateNames(); });
    connect(names_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!names_->currentItem())
            return;
        // The menu can live on the stack because exec returns only once it has closed.
        QMenu menu;
        menu.addAction(tr("Save as Codex Entity…"), this, [this] { saveNameAsEntity(); });
        // The signal gives its position relative to the viewport for a scrolling widget, hence the
        // mapping through viewport() and not through the list itself.
        menu.exec(names_->viewport()->mapToGlobal(at));
    });
    return group;
}

QWidget* GenreToolsPanel::buildConlangGroup()
{
    auto* group = new QGroupBox(tr("Conlang Words"));
    auto* form = new QFormLayout(group);
    // These starting values show the expected form: entries separated by spaces, with C and V
    // standing for a consonant and a vowel in the patterns.
    consonants_ = new QLineEdit(QStringLiteral("p t k s m n l r th sh"));
    vowels_ = new QLineEdit(QStringLiteral("a e i o u"));
    patterns_ = new QLineEdit(QStringLiteral("CV CVC V"));
    form->addRow(tr("Consonants:"), consonants_);
    form->addRow(tr("Vowels:"), vowels_);
    form->addRow(tr("Patterns:"), patterns_);
    auto* row = new QHBoxLayout;
    wordCount_ = spinBox(1, 50, 8);
    wordCount_->setObjectName(QStringLiteral("wordCount"));
    auto* generate = new QPushButton(tr("Generate"));
    row->addWidget(wordCount_);
    row->addWidget(generate);
    form->addRow(tr("Words:"), row);
    words_ = new QListWidget;
    words_->setObjectName(QStringLiteral("words"));
    form->addRow(words_);
    connect(generate, &QPushButton::clicked, this, [this] { generateWords(); });
    return group;
}

QWidget* GenreToolsPanel::buildLoreGroup()
{
    auto* group = new QGroupBox(tr("Lore Prompts"));
    auto* layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    promptCount_ = spinBox(1, 50, 5);
    auto* generate = new QPushButton(tr("Generate"));
    row->addWidget(promptCount_);
    row->addWidget(generate, 1);
    layout->addLayout(row);
    prompts_ = new QListWidget;
    prompts_->setObjectName(QStringLiteral("prompts"));
    prompts_->setWordWrap(true);
    layout->addWidget(prompts_);
    connect(generate, &QPushButton::clicked, this, [this] { generatePrompts(); });
    return group;
}

QWidget* GenreToolsPanel::buildInitiativeGroup()
{
    auto* group = new QGroupBox(tr("Initiative (Run Mode)"));
    auto* layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    combatantName_ = new QLineEdit;
    combatantName_->setObjectName(QStringLiteral("combatantName"));
    combatantName_->setPlaceholderText(tr("Combatant name"));
    initiative_ = spinBox(-20, 99, 0, tr("init "));
    initiative_->setObjectName(QStringLiteral("initiative"));
    auto* add = new QPushButton(tr("Add"));
    row->addWidget(combatantName_, 1);
    row->addWidget(initiative_);
    row->addWidget(add);
    layout->addLayout(row);
    order_ = new QListWidget;
    order_->setObjectName(QStringLiteral("order"));
    layout->addWidget(order_);
    auto* buttons = new QHBoxLayout;
    auto* previous = new QPushButton(tr("◀ Prev"));
    auto* next = new QPushButton(tr("Next ▶"));
    auto* remove = new QPushButton(tr("Remove"));
    auto* clear = new QPushButton(tr("Clear"));
    previous->setObjectName(QStringLiteral("previousTurn"));
    next->setObjectName(QStringLiteral("nextTurn"));
    remove->setObjectName(QStringLiteral("removeCombatant"));
    clear->setObjectName(QStringLiteral("clearCombatants"));
    for (QPushButton* button : {previous, next, remove, clear})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] { addCombatant(); });
    connect(combatantName_, &QLineEdit::returnPressed, this, [this] { addCombatant(); });
    // The buttons change tracker_ first and then redraw. The tracker, not the row clicked in the
    // list, decides whose turn is highlighted, so a clicked row loses its highlight to the
    // tracker's current one at the next redraw.
    connect(next, &QPushButton::clicked, this, [this] {
        tracker_.next();
        rebuildOrder();
    });
    connect(previous, &QPushButton::clicked, this, [this] {
        tracker_.previous();
        rebuildOrder();
    });
    // Removes the highlighted row, which may be another than the one whose turn it is. The row
    // number serves as the tracker's index because rebuildOrder lists the combatants in the
    // tracker's order.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (order_->currentRow() < 0)
            return;
        tracker_.remove(order_->currentRow());
        rebuildOrder();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        tracker_.clear();
        rebuildOrder();
    });
    return group;
}

QWidget* GenreToolsPanel::buildEncounterGroup()
{
    auto* group = new QGroupBox(tr("Encounter Balance"));
    auto* layout = new QVBoxLayout(group);
    auto* party = new QHBoxLayout;
    partySize_ = spinBox(1, 12, 4, tr("party "));
    partyLevel_ = spinBox(1, 20, 1, tr("level "));
    partySize_->setObjectName(QStringLiteral("partySize"));
    partyLevel_->setObjectName(QStringLiteral("partyLevel"));
    party->addWidget(partySize_);
    party->addWidget(partyLevel_);
    party->addStretch();
    layout->addLayout(party);
    auto* foeRow = new QHBoxLayout;
    foeName_ = new QLineEdit;
    foeName_->setObjectName(QStringLiteral("foeName"));
    foeName_->setPlaceholderText(tr("Foe name"));
    foeXp_ = spinBox(0, 1000000, 0, tr("XP "));
    foeCount_ = spinBox(1, 99, 1, tr("x"));
    foeXp_->setObjectName(QStringLiteral("foeXp"));
    foeCount_->setObjectName(QStringLiteral("foeCount"));
    auto* add = new QPushButton(tr("Add"));
    foeRow->addWidget(foeName_, 1);
    foeRow->addWidget(foeXp_);
    foeRow->addWidget(foeCount_);
    foeRow->addWidget(add);
    layout->addLayout(foeRow);
    foesList_ = new QListWidget;
    foesList_->setObjectName(QStringLiteral("foes"));
    layout->addWidget(foesList_);
    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(tr("Remove"));
    auto* clear = new QPushButton(tr("Clear"));
    remove->setObjectName(QStringLiteral("removeFoe"));
    clear->setObjectName(QStringLiteral("clearFoes"));
    buttons->addWidget(remove);
    buttons->addWidget(clear);
    buttons->addStretch();
    layout->addLayout(buttons);
    encounterResult_ = new QLabel;
    // Plain text keeps the line breaks that join the result lines and shows any markup characters
    // literally.
    encounterResult_->setTextFormat(Qt::PlainText);
    encounterResult_->setObjectName(QStringLiteral("encounterResult"));
    encounterResult_->setWordWrap(true);
    encounterResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(encounterResult_);
    connect(add, &QPushButton::clicked, this, [this] { addFoe(); });
    connect(foeName_, &QLineEdit::returnPressed, this, [this] { addFoe(); });
    // foes_ is the real list and foesList_ its picture, row for row. The handler therefore erases
    // from the vector and lets updateEncounter redraw, instead of removing the list item itself.
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = foesList_->currentRow();
        if (row >= 0 && row < static_cast<int>(foes_.size())) {
            foes_.erase(foes_.begin() + row);
            updateEncounter();
        }
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        foes_.clear();
        updateEncounter();
    });
    // Connected after the boxes have their starting values and the result label exists, so setting
    // up the group does not trigger an update on widgets that are still null.
    connect(partySize_, &QSpinBox::valueChanged, this, [this] { updateEncounter(); });
    connect(partyLevel_, &QSpinBox::valueChanged, this, [this] { updateEncounter(); });
    return group;
}

// Shows the total in bold, followed by the single dice and the modifier. For 3d6+2 with dice 4, 2
// and 5 the label gets a bold 13 and then "(4, 2, 5  +2)". An expression that can't be read leads
// to a hint instead.
void GenreToolsPanel::rollDice()
{
    const app::DiceRoll roll = app::rollDice(diceExpression_->text(), seed_());
    if (!roll.ok) {
        // The format is set on both paths because the label is reused: the hint is plain text, a
        // result is rich text.
        diceResult_->setTextFormat(Qt::PlainText);
        diceResult_->setText(tr("Enter dice like 3d6+2, 1d20, or 4d6kh3 (keep highest 3)."));
        return;
    }
    QStringList dice;
    for (int value : roll.dice)
        dice.append(QString::number(value));
    QString detail = dice.join(QStringLiteral(", "));
    if (roll.modifier != 0) {
        // Adds a sign for positive modifiers alone, as QString::number already writes the minus: 2
        // becomes "+2" and -1 stays "-1". A zero modifier is left out altogether.
        detail += QStringLiteral("  %1%2").arg(roll.modifier > 0 ? QStringLiteral("+") : QString(),
                                               QString::number(roll.modifier));
    }
    diceResult_->setTextFormat(Qt::RichText);
    diceResult_->setText(QStringLiteral("<b>%1</b>&nbsp;&nbsp;(%2)")
                             .arg(QString::number(roll.total), detail.toHtmlEscaped()));
}

void GenreToolsPanel::generateNames()
{
    fillList(names_, app::generateNames(static_cast<app::NameStyle>(nameStyle_->currentIndex()),
                                        nameCount_->value(), seed_()));
}

// Passes the three text fields on as typed, leaving it to the generator to split them. The word
// length is fixed at one to three syllables.
void GenreToolsPanel::generateWords()
{
    app::Phonology phonology;
    phonology.consonants = consonants_->text();
    phonology.vowels = vowels_->text();
    phonology.patterns = patterns_->text();
    phonology.minSyllables = 1;
    phonology.maxSyllables = 3;
    fillList(words_, app::generateConlangWords(phonology, wordCount_->value(), seed_()));
}

void GenreToolsPanel::generatePrompts()
{
    fillList(prompts_, app::generateLorePrompts(promptCount_->value(), seed_()));
}

// Asks for a category and adds an entity with the selected name to it. The category question can
// run an event loop, so the name and ids are copied beforehand, and the workspace, project and
// category are looked at again afterwards.
void GenreToolsPanel::saveNameAsEntity()
{
    QListWidgetItem* item = names_->currentItem();
    if (!workspace_ || !item)
        return;
    const QString name = item->text();
    core::Project* project = workspace_->project();
    const std::vector<core::ContentId> ids = project->taxonomy().ids();
    // Without a category there is nothing to choose from, so the user gets a notice, if one is
    // set, and the question is skipped.
    if (ids.empty()) {
        if (notice_)
            notice_(tr("Save as Codex Entity"),
                    tr("Create a category in the Codex first, then a generated name can be "
                       "saved into it as an entity."));
        return;
    }
    QStringList labels;
    for (const core::ContentId& id : ids) {
        const core::Category* category = project->taxonomy().find(id);
        // A category that can't be found still adds an empty label, which keeps labels and ids the
        // same length and in the same order.
        labels.append(category ? category->name() : QString());
    }
    // The answer comes back as text and indexOf finds the first match. With two categories called
    // "Places", equal labels would make the second unreachable; distinct ones let position 1 lead
    // to ids[1]. This relies on the call keeping the order.
    labels = app::disambiguateLabels(labels);
    if (!categoryPrompt_)
        return;
    const std::optional<QString> chosen = categoryPrompt_(
        tr("Save as Codex Entity"), tr("Add \"%1\" to category:").arg(name), labels);
    if (!chosen)
        return;
    const qsizetype index = labels.indexOf(*chosen);
    // The session may have been cleared during the question, so workspace_ is tested a second time
    // before it is used.
    if (index < 0 || !workspace_)
        return;
    // The category may have gone, or the project been reloaded, while the question was open.
    const core::ContentId categoryId = ids[static_cast<std::size_t>(index)];
    // Fetched again because the pointer taken before the question may refer to a project that has
    // since been replaced.
    project = workspace_->project();
    if (!stillThereAfterDialog(project->taxonomy().find(categoryId) != nullptr, *chosen,
                               statusOf(this)))
        return;
    workspace_->undoStack().push(std::make_unique<core::AddObjectCommand>(
        project, std::make_unique<core::Entity>(core::ContentId(QUuid::createUuid()),
                                                categoryId, name)));
    // Reached only after an entity was pushed; each earlier return leaves without the signal.
    Q_EMIT codexChanged();
}

// A blank name is ignored. Clearing the name and returning the focus lets several combatants be
// entered in a row with Enter, while the initiative box keeps its last value.
void GenreToolsPanel::addCombatant()
{
    const QString name = combatantName_->text().trimmed();
    if (name.isEmpty())
        return;
    tracker_.add(name, initiative_->value());
    combatantName_->clear();
    combatantName_->setFocus();
    rebuildOrder();
}

void GenreToolsPanel::rebuildOrder()
{
    order_->clear();
    for (const app::Combatant& combatant : tracker_.combatants())
        order_->addItem(tr("%1  —  %2").arg(QString::number(combatant.initiative), combatant.name));
    // The tracker's current index is checked against the list first, so an index outside it, as
    // with no combatants, selects nothing.
    if (tracker_.current() >= 0 && tracker_.current() < order_->count())
        order_->setCurrentRow(tracker_.current());
}

// Unlike addCombatant, this accepts a blank name and calls the entry "Foe", since the difficulty
// needs just the XP and the count. Both numbers stay in their boxes for the next foe.
void GenreToolsPanel::addFoe()
{
    const QString typed = foeName_->text().trimmed();
    foes_.push_back(app::EncounterFoe{typed.isEmpty() ? tr("Foe") : typed, foeXp_->value(),
                                      foeCount_->value()});
    foeName_->clear();
    updateEncounter();
    foeName_->setFocus();
}

// Redraws the foe list from foes_ and recomputes the whole assessment from the party boxes and
// foes. It is called after each change to either, and also with no foes at all.
void GenreToolsPanel::updateEncounter()
{
    foesList_->clear();
    for (const app::EncounterFoe& foe : foes_) {
        foesList_->addItem(tr("%1x %2 — %3 XP each")
                               .arg(QString::number(foe.count), foe.name,
                                    QString::number(foe.xp)));
    }
    const app::EncounterAssessment result =
        app::encounterDifficulty(partySize_->value(), partyLevel_->value(), foes_);
    QString band;
    switch (result.band) {
    case app::DifficultyBand::Easy:
        band = tr("Easy");
        break;
    case app::DifficultyBand::Medium:
        band = tr("Medium");
        break;
    case app::DifficultyBand::Hard:
        band = tr("Hard");
        break;
    case app::DifficultyBand::Deadly:
        band = tr("Deadly");
        break;
    // Any band other than the four named above is shown as trivial.
    default:
        band = tr("Trivial");
    }
    // Within one arg call the lowest-numbered marker takes the first value, so %5 to %8 in the
    // second line receive the four budgets in order, and %9 the treasure. The multiplier is a
    // whole percentage: 150 with raw XP 400 reads "raw 400 × 150%".
    const QStringList lines = {
        tr("Difficulty: %1  ·  adjusted XP %2 (raw %3 × %4%)")
            .arg(band, QString::number(result.adjustedXp), QString::number(result.rawXp),
                 QString::number(result.multiplierPercent)),
        tr("Party budget — Easy %5 · Medium %6 · Hard %7 · Deadly %8")
            .arg(QString::number(result.easy), QString::number(result.medium),
                 QString::number(result.hard), QString::number(result.deadly)),
        tr("Suggested treasure: %9 gp").arg(QString::number(result.treasure)),
    };
    encounterResult_->setText(lines.join(QLatin1Char('\n')));
}

} // namespace ks::desktop
