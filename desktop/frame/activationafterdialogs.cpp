#include "desktop/frame/activationafterdialogs.h"

#include "desktop/frame/keyboardplace.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace ks::desktop {

ActivationAfterDialogs::ActivationAfterDialogs(QWidget* window) : QObject(window), window_(window)
{
    qApp->installEventFilter(this);
}

bool ActivationAfterDialogs::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::WindowActivate && type != QEvent::WindowDeactivate
         && type != QEvent::Hide)
        || !window_)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow() || dialog->windowModality() == Qt::NonModal)
        return false;
    QWidget* owner = dialog->parentWidget();
    if (!owner || !belongsTo(owner, window_))
        return false;
    // Only a dialog that has the keyboard as it closes: one the writer left for another
    // program, or that never had it, leaves the keyboard where it is. Its own closing takes
    // the activation from it too, once it is hidden.
    static constexpr char hadKeyboard[] = "ks_hadKeyboard";
    if (type == QEvent::WindowActivate)
        dialog->setProperty(hadKeyboard, true);
    else if (type == QEvent::WindowDeactivate && !dialog->isHidden())
        dialog->setProperty(hadKeyboard, false);
    else if (type == QEvent::Hide && dialog->property(hadKeyboard).toBool())
        activateAfter(owner->window());
    return false;
}

void ActivationAfterDialogs::activateAfter(QWidget* owner)
{
    // Once the dialog is gone and the window system has said what is active now: a dialog
    // that opens next, a menu, or a window the window system made active keeps the keyboard.
    QMetaObject::invokeMethod(
        this,
        [owner = QPointer<QWidget>(owner)] {
            if (!owner || !owner->isVisible() || owner->isMinimized())
                return;
            if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
                return;
            const QWidget* active = QApplication::activeWindow();
            if (active && active->isVisible())
                return;
            owner->activateWindow();
        },
        Qt::QueuedConnection);
}

} // namespace ks::desktop
