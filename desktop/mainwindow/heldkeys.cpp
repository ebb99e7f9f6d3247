#include "desktop/mainwindow/heldkeys.h"

#include "desktop/frame/keyboardplace.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qtx11extras_p.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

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

void HeldKeys::keep(const QKeyEvent& key)
{
    if (!holding_)
        return;
    kept_.push_back(std::make_unique<QKeyEvent>(
        key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
        key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count()));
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
        // Right after a dialog closed the window may not be active again yet: its own focus
        // widget is where the writer's keys go.
        if (!target || target->window() != window_)
            target = window_->focusWidget();
        if (!target)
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

namespace {

using Events = QWindowSystemInterfacePrivate;

// What looks at the window system's events before the application: KeysAhead's redirects and
// the watches of KeysBeforeDialog.
class KeyRoute
{
public:
    enum class Verdict {
        Untouched,   // left as it came, for the next route
        Readdressed, // its window changed: no older route sees it
        Taken,       // kept by the route: nothing sees it
    };

    virtual ~KeyRoute() = default;
    virtual Verdict route(Events::WindowSystemEvent* event) = 0;
};

// Whether the window system's window is the main window's, or a floating dock's.
bool isFrom(const QWidget* from, const QWindow* window)
{
    if (!window || !from)
        return false;
    // Its other dialogs are windows of their own.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget == from
                   || (qobject_cast<QDockWidget*>(widget) && belongsTo(widget, from));
    return false;
}

} // namespace

struct KeysAhead::Redirect : KeyRoute
{
    Redirect(QWidget* from, QWidget* to, Until until) : from(from), to(to), until(until) {}

    Verdict route(Events::WindowSystemEvent* event) override;

    QPointer<QWidget> from;
    QPointer<QWidget> to;
    Until until;
    bool done = false;
};

KeyRoute::Verdict KeysAhead::Redirect::route(Events::WindowSystemEvent* event)
{
    if (done || !from || !to)
        return Verdict::Untouched;
    const bool untilActivated = until == KeysAhead::Until::Activated;
    switch (event->type) {
    case Events::ActivatedWindow:
        if (untilActivated
            && static_cast<Events::ActivatedWindowEvent*>(event)->activated == to->windowHandle())
            done = true;
        return Verdict::Untouched;
    case Events::Mouse: {
        // A click, not the pointer passing over.
        const auto* mouse = static_cast<Events::MouseEvent*>(event);
        if (untilActivated && mouse->buttonType == QEvent::MouseButtonPress
            && isFrom(from, mouse->window))
            done = true;
        return Verdict::Untouched;
    }
    case Events::Key: {
        auto* key = static_cast<Events::KeyEvent*>(event);
        QWindow* window = to->windowHandle();
        if (!window || !to->isVisible() || !isFrom(from, key->window))
            return Verdict::Untouched;
        key->window = window;
        return Verdict::Readdressed;
    }
    default:
        return Verdict::Untouched;
    }
}

namespace {

// Sits where the window system's queue is handed to the application, ahead of the check that
// drops input for a window a modal one blocks: the keys are readdressed or kept there, in the
// queue's order, before anything else sees them. One for all the routes alive, there while
// there are any.
class Readdress : public QWindowSystemEventHandler
{
public:
    static Readdress& instance()
    {
        static Readdress readdress;
        return readdress;
    }

    void add(std::shared_ptr<KeyRoute> route)
    {
        if (!installed_) {
            before_ = Events::eventHandler;
            Events::installWindowSystemEventHandler(this);
            installed_ = true;
        }
        routes_.push_back(std::move(route));
    }

    void remove(const KeyRoute* route)
    {
        std::erase_if(routes_, [route](const auto& kept) { return kept.get() == route; });
        // Under a handler installed later it stays, passing everything on.
        if (routes_.empty() && installed_ && Events::eventHandler == this) {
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
        for (auto route = routes_.rbegin(); route != routes_.rend(); ++route) {
            const KeyRoute::Verdict verdict = (*route)->route(event);
            if (verdict == KeyRoute::Verdict::Taken)
                return true;
            if (verdict == KeyRoute::Verdict::Readdressed)
                break;
        }
        QWindowSystemEventHandler* const next = before_;
        return next ? next->sendEvent(event) : QWindowSystemEventHandler::sendEvent(event);
    }

private:
    std::vector<std::shared_ptr<KeyRoute>> routes_;
    QWindowSystemEventHandler* before_ = nullptr;
    bool installed_ = false;
};

} // namespace

KeysAhead::KeysAhead(QWidget* from, QWidget* to, Until until)
    : redirect_(std::make_shared<Redirect>(from, to, until))
{
    Readdress::instance().add(redirect_);
}

KeysAhead::~KeysAhead()
{
    Readdress::instance().remove(redirect_.get());
}

struct KeysAfterAnswer::Forward : KeyRoute
{
    Forward(QWidget* window, QDialog* dialog) : window(window), dialog(dialog) {}

    Verdict route(Events::WindowSystemEvent* event) override;

    QPointer<QWidget> window;
    QPointer<QDialog> dialog;
    bool answered = false;
};

KeyRoute::Verdict KeysAfterAnswer::Forward::route(Events::WindowSystemEvent* event)
{
    if (!answered || !window || !dialog || event->type != Events::Key)
        return Verdict::Untouched;
    auto* key = static_cast<Events::KeyEvent*>(event);
    QWindow* const to = window->windowHandle();
    if (!to || !key->window || key->window != dialog->windowHandle())
        return Verdict::Untouched;
    key->window = to;
    // Left to the routes set up before this one, which now see a key for the window: a hold
    // under way keeps it after those it kept so far.
    return Verdict::Untouched;
}

KeysAfterAnswer::KeysAfterAnswer(QWidget* window, QDialog* dialog)
    : forward_(std::make_shared<Forward>(window, dialog))
{
    // Told inside the dialog's own event loop, right as it is answered: the keys typed after
    // can come before that loop ends.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [forward = std::weak_ptr<Forward>(forward_)] {
                         if (const auto kept = forward.lock())
                             kept->answered = true;
                     });
    QObject::connect(dialog, &QObject::destroyed,
                     [route = forward_.get()] { Readdress::instance().remove(route); });
    Readdress::instance().add(forward_);
}

KeysAfterAnswer::~KeysAfterAnswer()
{
    QDialog* const dialog = forward_->dialog;
    if (!dialog)
        return;
    if (!forward_->answered) {
        delete dialog;
        return;
    }
    // Destroyed now, its window would take the keys still addressed to it along.
    dialog->hide();
    QTimer::singleShot(lingerMs, dialog, &QObject::deleteLater);
}

namespace {

// Now, on the clock the window system stamps keys with; nothing where that clock is not known.
std::optional<quint32> keyClockNow()
{
    // The X server's time, asked of it (a round trip).
    if (QX11Info::isPlatformX11())
        return QX11Info::getTimestamp();
    // Platforms that leave keys unstamped (the offscreen one) get Qt's own clock.
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen"_s || platform == u"minimal"_s)
        return quint32(Events::eventTime.elapsed());
    return std::nullopt;
}

} // namespace

struct KeysBeforeDialog::Watch : KeyRoute
{
    // A modal window that came up while the watch lives: the time from which the writer may
    // have seen it, on the keys' clock when that is known, else from when the watch saw it.
    struct Shown
    {
        QPointer<QWindow> window;
        std::optional<quint32> seenFrom;
        QElapsedTimer exposed;
    };

    Watch(QWidget* from, HeldKeys* held) : from(from), held(held) {}

    Verdict route(Events::WindowSystemEvent* event) override;
    bool typedEarly(const Events::KeyEvent& key);
    bool goesOnTyping(const Events::KeyEvent& key, bool stamped) const;
    void noteKept(const Events::KeyEvent& key);

    QPointer<QWidget> from;
    HeldKeys* held;
    std::vector<Shown> shown;
    // The keys whose press was kept, so that their release is too.
    std::vector<int> pressed;
    // When the last key kept was typed, on the keys' clock where it is known, and when it
    // came: the next one typed in the same run of typing is the writer's text too.
    std::optional<quint32> lastKeptAt;
    QElapsedTimer lastKeptCame;
};

bool KeysBeforeDialog::Watch::typedEarly(const Events::KeyEvent& key)
{
    QWindow* window = key.window ? key.window.data() : QGuiApplication::focusWindow();
    if (!window)
        return false;
    // Meant for the window, which the dialog blocks (or will, once it shows): the application
    // would drop it.
    if (isFrom(from, window))
        return true;
    const auto found = std::ranges::find_if(
        shown, [window](const Shown& each) { return each.window == window; });
    if (found == shown.end())
        // A modal window the window system gave the keyboard to before it was on the screen.
        return window->modality() != Qt::NonModal && !window->isExposed();
    if (found->seenFrom)
        return qint32(quint32(key.timestamp) - *found->seenFrom) < 0 || goesOnTyping(key, true);
    return found->exposed.elapsed() < graceMs || goesOnTyping(key, false);
}

bool KeysBeforeDialog::Watch::goesOnTyping(const Events::KeyEvent& key, bool stamped) const
{
    // A writer who types on without a pause has not taken the dialog in: they stop once they
    // see it, for longer than between two keys of a word. Until then their keys are the text's,
    // however long the run, so that a dialog that comes up while they type takes none of them.
    if (key.keyType != QEvent::KeyPress)
        return false;
    if (stamped)
        return lastKeptAt && qint32(quint32(key.timestamp) - *lastKeptAt) < graceMs;
    return lastKeptCame.isValid() && lastKeptCame.elapsed() < graceMs;
}

void KeysBeforeDialog::Watch::noteKept(const Events::KeyEvent& key)
{
    if (key.keyType != QEvent::KeyPress)
        return;
    // The latest of them: keys typed later may have been stamped earlier (held apart, or
    // queued while the window thread was busy).
    const auto at = quint32(key.timestamp);
    if (!lastKeptAt || qint32(at - *lastKeptAt) > 0)
        lastKeptAt = at;
    lastKeptCame.start();
}

KeyRoute::Verdict KeysBeforeDialog::Watch::route(Events::WindowSystemEvent* event)
{
    if (!from || !held || !held->isHolding())
        return Verdict::Untouched;
    switch (event->type) {
    case Events::Expose: {
        const auto* expose = static_cast<Events::ExposeEvent*>(event);
        QWindow* window = expose->window;
        const auto isThis = [window](const Shown& each) { return each.window == window; };
        if (expose->isExposed && window && window->modality() != Qt::NonModal
            && !isFrom(from, window) && std::ranges::none_of(shown, isThis)) {
            Shown appeared{window, keyClockNow(), {}};
            if (appeared.seenFrom)
                *appeared.seenFrom += graceMs;
            appeared.exposed.start();
            shown.push_back(std::move(appeared));
        }
        return Verdict::Untouched;
    }
    case Events::Key: {
        const auto* key = static_cast<Events::KeyEvent*>(event);
        if (key->keyType != QEvent::KeyPress && key->keyType != QEvent::KeyRelease)
            return Verdict::Untouched;
        const auto press = std::ranges::find(pressed, key->key);
        if (key->keyType == QEvent::KeyRelease && press != pressed.end())
            pressed.erase(press);
        else if (typedEarly(*key)) {
            if (key->keyType == QEvent::KeyPress)
                pressed.push_back(key->key);
        } else {
            return Verdict::Untouched;
        }
        noteKept(*key);
        held->keep(QKeyEvent(key->keyType, key->key, key->modifiers, key->nativeScanCode,
                             key->nativeVirtualKey, key->nativeModifiers, key->unicode,
                             key->repeat, key->repeatCount));
        return Verdict::Taken;
    }
    default:
        return Verdict::Untouched;
    }
}

KeysBeforeDialog::KeysBeforeDialog(QWidget* window)
    : held_(window), watch_(std::make_shared<Watch>(window, &held_))
{
    held_.hold();
    Readdress::instance().add(watch_);
}

KeysBeforeDialog::~KeysBeforeDialog()
{
    Readdress::instance().remove(watch_.get());
    // Typed now: a dialog that took the project on to be read again leaves the window held
    // meanwhile, which keeps these with the keys typed since, in order.
    held_.release();
}

} // namespace ks::desktop
