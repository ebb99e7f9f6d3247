/*
 * Runs JavaScript macros from an editor against the open project and keeps a list of named ones.
 * The combo box mirrors macros_ index for index, so code that adds, removes or replaces entries
 * calls refillCombo afterwards, and storeMacros writes user changes to the settings. Scripts reach
 * the project through a ScriptWorld that setSession builds for the workspace and exposes to the
 * runner; it has to be withdrawn from the runner before it is destroyed. A run appends the
 * script's output, then its value or error, and ends with worldMutated.
 */
#include "desktop/codex/scriptconsolepanel.h"

#include "app/script/scriptworld.h"
#include "app/storage/workspace.h"
#include "desktop/frame/modalprompts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

// Passed to both expose and withdraw, which have to agree on it; it is also the global that the
// editor's placeholder text tells script authors to use.
const QString kWorldName = QStringLiteral("world");

} // namespace

ScriptConsolePanel::ScriptConsolePanel(QWidget* parent)
    : QWidget(parent), runner_(std::make_unique<app::ScriptRunner>())
{
    // Modal dialogs serve until setNamePrompt or setConfirmation replaces them. Cancelling the
    // name prompt gives no value, which saveAs treats like a blank name.
    namePrompt_ = [this](const QString& title, const QString& label,
                         const QString& initial) -> std::optional<QString> {
        return askTextLine(this, title, label, initial);
    };
    confirm_ = [this](const QString& title, const QString& question) {
        return askQuestion(this, title, question, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* macroRow = new QHBoxLayout;
    macroRow->addWidget(new QLabel(tr("Macro:")));
    macroCombo_ = new QComboBox;
    macroCombo_->setToolTip(tr("Load a saved macro into the editor"));
    macroRow->addWidget(macroCombo_, 1);
    auto* saveButton = new QPushButton(tr("Save"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setToolTip(tr("Save the editor's script into the selected macro"));
    auto* saveAsButton = new QPushButton(tr("Save As…"));
    saveAsButton->setObjectName(QStringLiteral("saveAsButton"));
    saveAsButton->setToolTip(tr("Save the editor's script as a new named macro"));
    auto* deleteButton = new QPushButton(tr("Delete"));
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setToolTip(tr("Delete the selected macro"));
    macroRow->addWidget(saveButton);
    macroRow->addWidget(saveAsButton);
    macroRow->addWidget(deleteButton);
    layout->addLayout(macroRow);

    editor_ = new QPlainTextEdit;
    editor_->setPlaceholderText(
        tr("Write a JavaScript macro that reads and edits the codex through 'world', e.g.\n"
           "  var ids = world.entityIds();\n"
           "  for (var i = 0; i < ids.length; i++) world.setField(ids[i], 'Status', "
           "'Draft');"));
    layout->addWidget(editor_, 2);

    auto* runRow = new QHBoxLayout;
    runRow->addStretch();
    auto* runButton = new QPushButton(tr("Run"));
    runButton->setObjectName(QStringLiteral("runButton"));
    runButton->setToolTip(tr("Run the script (Ctrl+Return)"));
    runRow->addWidget(runButton);
    layout->addLayout(runRow);

    layout->addWidget(new QLabel(tr("Output")));
    output_ = new QPlainTextEdit;
    output_->setReadOnly(true);
    output_->setPlaceholderText(tr("Results and errors appear here."));
    layout->addWidget(output_, 1);

    auto* runKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), editor_);
    // Limits Ctrl+Return to the time the editor itself has the focus, so the key does nothing from
    // the output or the combo box.
    runKey->setContext(Qt::WidgetShortcut);
    connect(runKey, &QShortcut::activated, this, [this] { run(); });
    connect(runButton, &QPushButton::clicked, this, [this] { run(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(saveAsButton, &QPushButton::clicked, this, [this] { saveAs(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteMacro(); });
    // Loads the macro the user picks. The index is -1 when the combo has no current entry, hence
    // the lower bound. refillCombo blocks this signal, so its callers load the editor themselves
    // when the text has to change.
    connect(macroCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(macros_.size()))
            editor_->setPlainText(macros_[static_cast<std::size_t>(index)].script);
    });

    // The examples fill the list until setSettings supplies a store. The editor is set by hand
    // because refillCombo(0) does not trigger the handler above.
    macros_ = app::exampleScripts();
    refillCombo(0);
    if (!macros_.empty())
        editor_->setPlainText(macros_.front().script);
}

// Members are destroyed in reverse order of declaration, so world_ goes before runner_ and the
// engine would briefly outlive the object it was given.
ScriptConsolePanel::~ScriptConsolePanel()
{
    // The engine may still hold a wrapper of the world object; cut it before either goes.
    runner_->withdraw(kWorldName);
}

// Swaps the world object in a fixed order: withdraw the old one from the engine, destroy it, then
// build and expose the new one. With a null workspace it stops halfway, leaving no world exposed.
void ScriptConsolePanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    // Scripts must never reach a world object that is gone.
    runner_->withdraw(kWorldName);
    world_.reset();
    if (!workspace_)
        return;
    world_ = std::make_unique<app::ScriptWorld>(workspace_->project(),
                                                &workspace_->undoStack());
    runner_->expose(kWorldName, world_.get());
}

// Replaces the whole list instead of merging into it. When the loaded list is empty, the combo is
// empty too and the editor keeps its present text.
void ScriptConsolePanel::setSettings(app::Settings* settings)
{
    settings_ = settings;
    macros_ = settings_ ? app::loadScriptMacros(*settings_) : app::exampleScripts();
    refillCombo(0);
    if (!macros_.empty())
        editor_->setPlainText(macros_.front().script);
}

// Rebuilds the combo from macros_ and selects the wanted row without touching the editor.
// Unblocked, clear() would report index -1 and the first addItem() index 0, and the latter would
// load the first macro over the text being edited.
void ScriptConsolePanel::refillCombo(int wanted)
{
    const bool wasBlocked = macroCombo_->blockSignals(true);
    macroCombo_->clear();
    for (const app::ScriptMacro& macro : macros_)
        macroCombo_->addItem(macro.name);
    // An empty list has to be skipped because std::clamp needs its upper bound to be no less than
    // the lower, and here it would be -1. Otherwise an index past the end falls back to the last
    // entry: wanted 2 with two macros gives 1.
    if (!macros_.empty())
        macroCombo_->setCurrentIndex(std::clamp(wanted, 0, static_cast<int>(macros_.size()) - 1));
    macroCombo_->blockSignals(wasBlocked);
}

// Without a settings store, changes to the list last only as long as the panel.
void ScriptConsolePanel::storeMacros()
{
    if (settings_)
        app::saveScriptMacros(*settings_, macros_);
}

void ScriptConsolePanel::run()
{
    const QString script = editor_->toPlainText();
    // A blank script returns here, before worldMutated, so the views are not refreshed for
    // nothing.
    if (script.trimmed().isEmpty())
        return;
    const app::ScriptResult result = runner_->run(script);
    if (!result.output.isEmpty())
        output_->appendPlainText(result.output);
    // Output printed before a failure is already shown above the error. A successful script
    // without a value still gets a line, "(ok)". The limit is kept in milliseconds and shown in
    // seconds, so 5000 reads as 5.
    if (result.ok)
        output_->appendPlainText(result.value.isEmpty() ? tr("(ok)") : result.value);
    else if (result.timedOut)
        output_->appendPlainText(
            tr("Stopped: the script ran longer than its limit of %1 seconds.")
                .arg(runner_->timeoutMs() / 1000));
    else
        output_->appendPlainText(tr("Error: %1").arg(result.error));
    Q_EMIT worldMutated();
}

// Overwrites the selected macro's script and keeps its name, so the combo needs no refill. With
// nothing selected, as after deleting the last macro, it asks for a name instead.
void ScriptConsolePanel::save()
{
    const int index = macroCombo_->currentIndex();
    if (index < 0 || index >= static_cast<int>(macros_.size())) {
        saveAs();
        return;
    }
    macros_[static_cast<std::size_t>(index)].script = editor_->toPlainText();
    storeMacros();
}

void ScriptConsolePanel::saveAs()
{
    const std::optional<QString> answer =
        namePrompt_(tr("Save Macro"), tr("Macro name:"), macroCombo_->currentText());
    if (!answer || answer->trimmed().isEmpty())
        return;
    const QString name = answer->trimmed();
    const QString script = editor_->toPlainText();
    // An exact, case-sensitive match on the trimmed name overwrites that macro, otherwise one is
    // appended. With macros A, B and C, saving as "B" gives wanted 1 and saving as "D" gives 3.
    int wanted = -1;
    for (std::size_t i = 0; i < macros_.size(); ++i) {
        if (macros_[i].name == name) {
            macros_[i].script = script;
            wanted = static_cast<int>(i);
            break;
        }
    }
    if (wanted < 0) {
        macros_.push_back({name, script});
        wanted = static_cast<int>(macros_.size()) - 1;
    }
    storeMacros();
    refillCombo(wanted);
}

void ScriptConsolePanel::deleteMacro()
{
    const int index = macroCombo_->currentIndex();
    if (index < 0 || index >= static_cast<int>(macros_.size()))
        return;
    const QString name = macros_[static_cast<std::size_t>(index)].name;
    if (!confirm_(tr("Delete Macro"), tr("Delete the macro \"%1\"?").arg(name)))
        return;
    macros_.erase(macros_.begin() + index);
    storeMacros();
    // The same index now holds the following macro, or is clamped to the new last one: deleting
    // index 2 of three selects index 1. The signal was blocked, so the editor is loaded below;
    // after the last macro goes, the index is -1 and the text stays.
    refillCombo(index);
    const int selected = macroCombo_->currentIndex();
    if (selected >= 0 && selected < static_cast<int>(macros_.size()))
        editor_->setPlainText(macros_[static_cast<std::size_t>(selected)].script);
}

} // namespace ks::desktop
