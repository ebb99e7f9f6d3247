#pragma once
// Six small tools for genre and tabletop writing: dice, names, conlang words, lore prompts,
// an initiative tracker and encounter balance. Everything but saving a generated name as a
// codex entity is scratch state of the panel, never part of the project.

#include "app/world/encounterbalance.h"
#include "app/world/initiativetracker.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class GenreToolsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit GenreToolsPanel(QWidget* parent = nullptr);
    ~GenreToolsPanel() override;

    void setSession(app::Workspace* workspace);

    // Where every roll and generation takes its seed; the system generator unless replaced.
    void setSeedSource(std::function<std::uint64_t()> source) { seed_ = std::move(source); }
    // Picks a category label (title, prompt, labels); no value when cancelled.
    void setCategoryPrompt(
        std::function<std::optional<QString>(const QString&, const QString&, const QStringList&)>
            prompt)
    {
        categoryPrompt_ = std::move(prompt);
    }
    void setNoticeHandler(std::function<void(const QString&, const QString&)> handler)
    {
        notice_ = std::move(handler);
    }

    void rollDice();
    void generateNames();
    void generateWords();
    void generatePrompts();
    // Adds the names list's current name to a codex category the writer picks.
    void saveNameAsEntity();
    void addCombatant();
    void addFoe();
    void updateEncounter();

Q_SIGNALS:
    // After a generated name was added to the codex.
    void codexChanged();
    // A result for the status bar: a name that was not saved because its category was
    // deleted while the question was open.
    void statusMessage(const QString& text);

private:
    QWidget* buildDiceGroup();
    QWidget* buildNameGroup();
    QWidget* buildConlangGroup();
    QWidget* buildLoreGroup();
    QWidget* buildInitiativeGroup();
    QWidget* buildEncounterGroup();
    void rebuildOrder();

    app::Workspace* workspace_ = nullptr;
    app::InitiativeTracker tracker_;
    std::vector<app::EncounterFoe> foes_;
    std::function<std::uint64_t()> seed_;
    std::function<std::optional<QString>(const QString&, const QString&, const QStringList&)>
        categoryPrompt_;
    std::function<void(const QString&, const QString&)> notice_;

    QLineEdit* diceExpression_ = nullptr;
    QLabel* diceResult_ = nullptr;
    QComboBox* nameStyle_ = nullptr;
    QSpinBox* nameCount_ = nullptr;
    QListWidget* names_ = nullptr;
    QLineEdit* consonants_ = nullptr;
    QLineEdit* vowels_ = nullptr;
    QLineEdit* patterns_ = nullptr;
    QSpinBox* wordCount_ = nullptr;
    QListWidget* words_ = nullptr;
    QSpinBox* promptCount_ = nullptr;
    QListWidget* prompts_ = nullptr;
    QLineEdit* combatantName_ = nullptr;
    QSpinBox* initiative_ = nullptr;
    QListWidget* order_ = nullptr;
    QSpinBox* partySize_ = nullptr;
    QSpinBox* partyLevel_ = nullptr;
    QLineEdit* foeName_ = nullptr;
    QSpinBox* foeXp_ = nullptr;
    QSpinBox* foeCount_ = nullptr;
    QListWidget* foesList_ = nullptr;
    QLabel* encounterResult_ = nullptr;
};

} // namespace ks::desktop
