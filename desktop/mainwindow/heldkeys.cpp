#include "desktop/mainwindow/heldkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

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

} // namespace ks::desktop
