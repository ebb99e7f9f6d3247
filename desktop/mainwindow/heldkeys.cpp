#include "desktop/mainwindow/heldkeys.h"

#include "desktop/frame/keyboardplace.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

#include <utility>

namespace ks::desktop {

HeldKeys::HeldKeys(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

HeldKeys::~HeldKeys()
{
    if (holding_)
        qApp->removeEventFilter(this);
}

void HeldKeys::hold()
{
    if (holding_)
        return;
    holding_ = true;
    QWidget* focus = QApplication::focusWidget();
    focus_ = focus && window_ && focus->window() == window_ ? focus : nullptr;
    qApp->installEventFilter(this);
}

void HeldKeys::discard()
{
    if (!holding_)
        return;
    holding_ = false;
    qApp->removeEventFilter(this);
    kept_.clear();
    focus_ = nullptr;
}

void HeldKeys::release()
{
    if (!holding_)
        return;
    holding_ = false;
    qApp->removeEventFilter(this);
    std::vector<std::unique_ptr<QEvent>> kept = std::exchange(kept_, {});
    const QPointer<QWidget> place = std::exchange(focus_, nullptr);
    if (!window_)
        return;
    if (place && place->isEnabled() && place->isVisible() && place->window() == window_
        && QApplication::focusWidget() != place)
        place->setFocus(Qt::OtherFocusReason);
    for (const std::unique_ptr<QEvent>& event : kept) {
        // Looked up for each key: one of them may move the keyboard (Tab), or run a command
        // that holds the window again, which then keeps the rest.
        if (!window_)
            return;
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window_)
            target = window_;
        // Not marked as coming from the window system: a key press sent this way is offered
        // to the shortcuts first, as one typed is.
        QCoreApplication::sendEvent(target, event.get());
    }
}

bool HeldKeys::isForWindow(QObject* watched) const
{
    if (!window_ || !watched)
        return false;
    if (watched->isWidgetType())
        return static_cast<QWidget*>(watched)->window() == window_;
    if (watched->isWindowType())
        return watched == window_->windowHandle();
    return false;
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (!holding_)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken here, so that no shortcut runs while the window is held: the key comes as a
        // press next, and is kept with the others.
        if (!isForWindow(watched))
            return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!isForWindow(watched))
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        kept_.push_back(std::make_unique<QKeyEvent>(
            key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
            key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
            key->count()));
        return true;
    }
    case QEvent::InputMethod: {
        if (!isForWindow(watched))
            return false;
        kept_.emplace_back(event->clone());
        return true;
    }
    default:
        return false;
    }
}

// Sits where the window system's queue is handed to the application, ahead of the check that
// drops input for a window a modal one blocks: the keys are readdressed there, in the queue's
// order, before anything else sees them.
class KeysAhead::Readdress : public QWindowSystemEventHandler
{
public:
    Readdress(QWidget* from, QWidget* to)
        : from_(from), to_(to), before_(QWindowSystemInterfacePrivate::eventHandler)
    {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    }

    ~Readdress() override
    {
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
        if (before_)
            QWindowSystemInterfacePrivate::installWindowSystemEventHandler(before_);
    }

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key) {
            auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
            QWindow* to = to_ ? to_->windowHandle() : nullptr;
            if (to && to_->isVisible() && isFrom(key->window))
                key->window = to;
        }
        return before_ ? before_->sendEvent(event) : QWindowSystemEventHandler::sendEvent(event);
    }

private:
    // Whether the window system's window is the main window's, or a floating dock's.
    bool isFrom(const QWindow* window) const
    {
        if (!window || !from_)
            return false;
        // Its other dialogs are windows of their own, the new window's included.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window)
                return widget == from_
                       || (qobject_cast<QDockWidget*>(widget) && belongsTo(widget, from_));
        return false;
    }

    QPointer<QWidget> from_;
    QPointer<QWidget> to_;
    QWindowSystemEventHandler* const before_;
};

KeysAhead::KeysAhead(QWidget* from, QWidget* to) : readdress_(std::make_unique<Readdress>(from, to))
{
}

KeysAhead::~KeysAhead() = default;

} // namespace ks::desktop
