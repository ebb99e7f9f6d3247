/*
 * Decides, for each Undo or Redo, whether the focused text input's own history moves or the
 * project's. The event filter keeps the input from claiming a key bound to either action, and step
 * then asks inputTakes which history is next. Both share a count, tied to one input, of project
 * steps undone while that input still had typing to redo.
 */
#include "desktop/mainwindow/inputundo.h"

#include "desktop/frame/keyboardplace.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <utility>

namespace ks::desktop {

namespace {

// Read-only inputs do not count, so with one focused the step goes to the project. A null widget
// gives false, since qobject_cast passes null through.
bool isTextInput(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

// A line edit reports its history itself; the two text edits keep theirs in their document.
bool hasStep(const QWidget* widget, bool undo)
{
    if (!isTextInput(widget))
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return undo ? line->isUndoAvailable() : line->isRedoAvailable();
    const QTextDocument* document = nullptr;
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        document = rich->document();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        document = plain->document();
    return document && (undo ? document->isUndoAvailable() : document->isRedoAvailable());
}

void takeStep(QWidget* widget, bool undo)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        undo ? line->undo() : line->redo();
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        undo ? rich->undo() : rich->redo();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        undo ? plain->undo() : plain->redo();
}

// A disabled action matches nothing, which leaves the key with the input.
bool bound(const QAction* action, const QKeySequence& pressed)
{
    if (!action || !action->isEnabled())
        return false;
    for (const QKeySequence& keys : action->shortcuts())
        if (keys == pressed)
            return true;
    return false;
}

} // namespace

InputUndo::InputUndo(QWidget* window, QAction* undo, QAction* redo,
                     std::function<bool(bool)> projectCan, std::function<void(bool)> projectStep)
    : QObject(window), window_(window), undo_(undo), redo_(redo),
      projectCan_(std::move(projectCan)), projectStep_(std::move(projectStep))
{
    // Installed on the application because the event goes to the focused widget, not to the
    // window.
    qApp->installEventFilter(this);
}

bool InputUndo::inputTakes(const QWidget* input, bool undo) const
{
    // Typing undone, then one project step undone, leaves owed_ at 1: the first redo skips the
    // input and goes to the project, the second reaches the typing. If the project can no longer
    // redo, the input is not held back.
    if (!undo && owed_ > 0 && input == owedInput_ && projectCan_(false))
        return false;
    return hasStep(input, undo);
}

void InputUndo::step(bool undo)
{
    QWidget* focus = QApplication::focusWidget();
    if (!isTextInput(focus) || !belongsTo(focus, window_))
        focus = nullptr;
    // The count holds for one input only; a step taken with the focus elsewhere, or in no usable
    // input, drops it.
    if (focus != owedInput_) {
        owedInput_ = nullptr;
        owed_ = 0;
    }
    if (inputTakes(focus, undo)) {
        takeStep(focus, undo);
        return;
    }
    // Asked before the step, which may change the answer; a step the project did not have must not
    // be counted.
    const bool projectHadStep = projectCan_(undo);
    projectStep_(undo);
    if (!focus || !projectHadStep)
        return;
    if (undo && hasStep(focus, false)) {
        owedInput_ = focus;
        ++owed_;
    } else if (!undo && owed_ > 0) {
        --owed_;
    }
}

bool InputUndo::eventFilter(QObject* watched, QEvent* event)
{
    // Before a key reaches the window's shortcuts, the widget with the keyboard is asked
    // whether it takes the key itself; a text input says yes to Undo and Redo always, also
    // with nothing to take back. Not claimed, the key goes to the window's action.
    if (event->type() != QEvent::ShortcutOverride || !window_)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() || !isTextInput(widget)
        || !belongsTo(widget, window_))
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    if (!bound(undo_, pressed) && !bound(redo_, pressed))
        return false;
    // Both halves are needed: ignoring the event leaves the key unclaimed, and returning true
    // keeps the input from seeing the event and accepting it.
    event->ignore();
    return true;
}

} // namespace ks::desktop
