#pragma once
// Undo and redo with the keyboard in a text input (a line edit, a rich or plain text edit):
// the input's own typing is taken back first, the project's steps once the input has nothing
// left to take back; redo likewise, in the reverse order. A text input claims the Undo and
// Redo keys for itself whether or not it has a step, so the keys are handed to the window's
// actions, which decide for every input alike.

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QEvent;
class QWidget;

namespace ks::desktop {

class InputUndo : public QObject
{
public:
    // projectCan tells whether the project has a step to take back (true) or forward
    // (false); projectStep takes it. Watches the keys of the whole application; only inputs
    // inside the window (floating docks included) are concerned.
    InputUndo(QWidget* window, QAction* undo, QAction* redo,
              std::function<bool(bool undo)> projectCan,
              std::function<void(bool undo)> projectStep);

    // Edit ▸ Undo (true) or Redo (false) with the keyboard where it is now.
    void step(bool undo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inputTakes(const QWidget* input, bool undo) const;

    QPointer<QWidget> window_;
    QPointer<QAction> undo_;
    QPointer<QAction> redo_;
    std::function<bool(bool)> projectCan_;
    std::function<void(bool)> projectStep_;
    // Project steps taken back while this input still had typing to redo: those come back
    // first, so that redo retraces undo.
    QPointer<QWidget> owedInput_;
    int owed_ = 0;
};

} // namespace ks::desktop
