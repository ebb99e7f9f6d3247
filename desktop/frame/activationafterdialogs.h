#pragma once
// A modal dialog that closes gives the keyboard back to the window it was opened over.

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

namespace ks::desktop {

// Watches the modal dialogs opened over the window (or over one of its floating docks). A
// window manager that gives the keyboard to whatever is under the pointer leaves no window
// active once such a dialog closes: typed letters still reach the field the window gives the
// keyboard back to, but no shortcut works (Ctrl+S, Ctrl+Z) until the writer clicks. The window
// the dialog belonged to is made active again then, as other window managers do themselves.
class ActivationAfterDialogs : public QObject
{
public:
    explicit ActivationAfterDialogs(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activateAfter(QWidget* owner);

    QPointer<QWidget> window_;
};

} // namespace ks::desktop
