#pragma once
// The macro console: pick or write a JavaScript macro, run it against the open project
// through the global `world`, and read the console output and the result below the editor.
// Named macros live in the settings store. Each edit a script makes is its own undo step;
// worldMutated after every run asks the main window to refresh its views.

#include "app/script/scriptrunner.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QPlainTextEdit;

namespace ks::app {
class ScriptWorld;
class Settings;
class Workspace;
} // namespace ks::app

namespace ks::desktop {

class ScriptConsolePanel : public QWidget
{
    Q_OBJECT

public:
    // Asks for a macro name (title, label, initial text); no value when cancelled.
    using NamePrompt = std::function<std::optional<QString>(
        const QString& title, const QString& label, const QString& initial)>;
    // Asks a yes/no question (title, question); true for Yes.
    using Confirmation = std::function<bool(const QString& title, const QString& question)>;

    explicit ScriptConsolePanel(QWidget* parent = nullptr);
    ~ScriptConsolePanel() override;

    // Null while no project is open; scripts then find no `world`.
    void setSession(app::Workspace* workspace);
    // Loads the macros of the store (the examples for null) and shows the first.
    void setSettings(app::Settings* settings);

    void setNamePrompt(NamePrompt prompt) { namePrompt_ = std::move(prompt); }
    void setConfirmation(Confirmation confirm) { confirm_ = std::move(confirm); }

    void run();
    void save();
    void saveAs();
    void deleteMacro();

    const std::vector<app::ScriptMacro>& macros() const { return macros_; }
    QComboBox* macroCombo() const { return macroCombo_; }
    QPlainTextEdit* editor() const { return editor_; }
    QPlainTextEdit* output() const { return output_; }

Q_SIGNALS:
    // After every run, successful or not: the script may have changed the project.
    void worldMutated();

private:
    void refillCombo(int wanted);
    void storeMacros();

    app::Workspace* workspace_ = nullptr;
    app::Settings* settings_ = nullptr;
    std::vector<app::ScriptMacro> macros_;
    std::unique_ptr<app::ScriptRunner> runner_;
    std::unique_ptr<app::ScriptWorld> world_;
    QComboBox* macroCombo_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
    NamePrompt namePrompt_;
    Confirmation confirm_;
};

} // namespace ks::desktop
