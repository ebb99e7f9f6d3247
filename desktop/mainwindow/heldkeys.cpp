#include "desktop/mainwindow/heldkeys.h"

#include "desktop/frame/keyboardplace.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

namespace {

// Tells when a modal window shows: a key among those kept opened it (Ctrl+P, Quick Open).
class ModalShown : public QObject
{
public:
    ModalShown(QWidget* window, std::function<void(QWidget*)> shown)
        : window_(window), shown_(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~ModalShown() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget != window_ && widget->isWindow() && widget->isModal() && shown_)
                std::exchange(shown_, nullptr)(widget);
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::function<void(QWidget*)> shown_;
};

} // namespace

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
    std::size_t next = 0;
    // A modal window one of the keys opens runs its own event loop before the next key is
    // typed here, and blocks the main window: the rest go back to the head of the window
    // system's queue, ahead of those typed since, for the new window (Quick Open's query).
    const ModalShown modal(window_, [&](QWidget* shown) {
        QWindow* const window = shown->windowHandle();
        for (std::size_t at = kept.size(); window && at > next; --at) {
            const QEvent* event = kept[at - 1].get();
            if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
                continue;
            const auto* key = static_cast<const QKeyEvent*>(event);
            QWindowSystemInterfacePrivate::windowSystemEventQueue.prepend(
                new QWindowSystemInterfacePrivate::KeyEvent(
                    window, key->timestamp(), key->type(), key->key(), key->modifiers(),
                    key->nativeScanCode(), key->nativeVirtualKey(), key->nativeModifiers(),
                    key->text(), key->isAutoRepeat(), ushort(key->count())));
        }
        next = kept.size();
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
    });
    while (next < kept.size()) {
        // Looked up for each key: one of them may move the keyboard (Tab), or run a command
        // that holds the window again, which then keeps the rest.
        if (!window_)
            return;
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window_)
            target = window_;
        const std::unique_ptr<QEvent>& event = kept[next++];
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

struct KeysAhead::Redirect
{
    QPointer<QWidget> from;
    QPointer<QWidget> to;
    Until until;
    bool done = false;
};

namespace {

using Events = QWindowSystemInterfacePrivate;

// Sits where the window system's queue is handed to the application, ahead of the check that
// drops input for a window a modal one blocks: the keys are readdressed there, in the queue's
// order, before anything else sees them. One for all the redirects alive, there while there
// are any.
class Readdress : public QWindowSystemEventHandler
{
public:
    static Readdress& instance()
    {
        static Readdress readdress;
        return readdress;
    }

    void add(std::shared_ptr<KeysAhead::Redirect> redirect)
    {
        if (!installed_) {
            before_ = Events::eventHandler;
            Events::installWindowSystemEventHandler(this);
            installed_ = true;
        }
        redirects_.push_back(std::move(redirect));
    }

    void remove(const KeysAhead::Redirect* redirect)
    {
        std::erase_if(redirects_, [redirect](const auto& kept) { return kept.get() == redirect; });
        // Under a handler installed later it stays, passing everything on.
        if (redirects_.empty() && installed_ && Events::eventHandler == this) {
            Events::removeWindowSystemEventhandler(this);
            if (before_)
                Events::installWindowSystemEventHandler(before_);
            before_ = nullptr;
            installed_ = false;
        }
    }

    bool sendEvent(Events::WindowSystemEvent* event) override
    {
        // The newest first: a window brought up from another's command takes the keys.
        for (auto redirect = redirects_.rbegin(); redirect != redirects_.rend(); ++redirect)
            if (readdress(**redirect, event))
                break;
        QWindowSystemEventHandler* const next = before_;
        return next ? next->sendEvent(event) : QWindowSystemEventHandler::sendEvent(event);
    }

private:
    // True when the event went to the redirect's window.
    static bool readdress(KeysAhead::Redirect& redirect, Events::WindowSystemEvent* event)
    {
        if (redirect.done || !redirect.from || !redirect.to)
            return false;
        const bool untilActivated = redirect.until == KeysAhead::Until::Activated;
        switch (event->type) {
        case Events::ActivatedWindow:
            if (untilActivated
                && static_cast<Events::ActivatedWindowEvent*>(event)->activated
                       == redirect.to->windowHandle())
                redirect.done = true;
            return false;
        case Events::Mouse: {
            // A click, not the pointer passing over.
            const auto* mouse = static_cast<Events::MouseEvent*>(event);
            if (untilActivated && mouse->buttonType == QEvent::MouseButtonPress
                && isFrom(redirect, mouse->window))
                redirect.done = true;
            return false;
        }
        case Events::Key: {
            auto* key = static_cast<Events::KeyEvent*>(event);
            QWindow* to = redirect.to->windowHandle();
            if (!to || !redirect.to->isVisible() || !isFrom(redirect, key->window))
                return false;
            key->window = to;
            return true;
        }
        default:
            return false;
        }
    }

    // Whether the window system's window is the main window's, or a floating dock's.
    static bool isFrom(const KeysAhead::Redirect& redirect, const QWindow* window)
    {
        if (!window)
            return false;
        // Its other dialogs are windows of their own, the new window's included.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window)
                return widget == redirect.from
                       || (qobject_cast<QDockWidget*>(widget) && belongsTo(widget, redirect.from));
        return false;
    }

    std::vector<std::shared_ptr<KeysAhead::Redirect>> redirects_;
    QWindowSystemEventHandler* before_ = nullptr;
    bool installed_ = false;
};

} // namespace

KeysAhead::KeysAhead(QWidget* from, QWidget* to, Until until)
    : redirect_(std::make_shared<Redirect>(Redirect{from, to, until}))
{
    Readdress::instance().add(redirect_);
}

KeysAhead::~KeysAhead()
{
    Readdress::instance().remove(redirect_.get());
}

} // namespace ks::desktop
