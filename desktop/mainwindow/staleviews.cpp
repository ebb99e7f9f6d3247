#include "desktop/mainwindow/staleviews.h"

#include <QDockWidget>
#include <QMetaObject>
#include <QRect>

#include <algorithm>
#include <utility>

namespace ks::desktop {

StaleViews::StaleViews(QObject* parent) : QObject(parent)
{
    soonTimer_.setSingleShot(true);
    soonTimer_.setInterval(0);
    connect(&soonTimer_, &QTimer::timeout, this, [this] { bindNextSoon(); });
}

StaleViews::~StaleViews() = default;

void StaleViews::watchDock(QDockWidget* dock)
{
    connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible || catchUpQueued_ || waiting_.empty())
            return;
        // Queued: the dock layout is still moving its docks, and a view's refresh may be
        // long.
        catchUpQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { catchUp(); }, Qt::QueuedConnection);
    });
}

bool StaleViews::canBeSeen(const QWidget* view)
{
    for (const QWidget* widget = view; widget; widget = widget->parentWidget()) {
        if (widget->isWindow()) {
            // A floating dock is a window of its own, closed by hiding it.
            return widget == view || !qobject_cast<const QDockWidget*>(widget)
                   || !widget->isHidden();
        }
        if (widget->isHidden())
            return false;
        if (qobject_cast<const QDockWidget*>(widget)) {
            const QRect area = widget->geometry();
            if (area.right() < 0 || area.bottom() < 0)
                return false;
        }
    }
    return true;
}

std::vector<StaleViews::Waiting>::const_iterator
StaleViews::waitingFor(const QWidget* view) const
{
    return std::ranges::find_if(waiting_, [view](const Waiting& w) { return w.view == view; });
}

bool StaleViews::isWaiting(const QWidget* view) const
{
    return waitingFor(view) != waiting_.end();
}

std::function<void()> StaleViews::stopWaiting(const QWidget* view)
{
    const auto found = waitingFor(view);
    if (found == waiting_.end())
        return {};
    std::function<void()> run = found->run;
    waiting_.erase(found);
    return run;
}

void StaleViews::refresh(QWidget* view, std::function<void()> run)
{
    if (!view)
        return;
    if (!canBeSeen(view)) {
        if (!isWaiting(view))
            waiting_.push_back({view, std::move(run)});
        return;
    }
    // A view that waited for a bind is bound first; the bind reads everything.
    if (std::function<void()> bound = stopWaiting(view))
        bound();
    else
        run();
}

void StaleViews::bind(QWidget* view, std::function<void()> run)
{
    if (!view)
        return;
    stopWaiting(view);
    if (canBeSeen(view))
        run();
    else
        waiting_.push_back({view, std::move(run)});
}

void StaleViews::bindSoon(QWidget* view, std::function<void()> run)
{
    if (!view)
        return;
    stopWaiting(view);
    if (canBeSeen(view)) {
        run();
        return;
    }
    waiting_.push_back({view, std::move(run)});
    if (std::ranges::none_of(soon_, [view](const QPointer<QWidget>& w) { return w == view; }))
        soon_.emplace_back(view);
    if (!soonTimer_.isActive())
        soonTimer_.start();
}

void StaleViews::bindNextSoon()
{
    // A view gone, or bound meanwhile (it came into view, or a later bind replaced it and
    // already ran), has nothing left to wait with: the next one is taken in this turn.
    while (!soon_.empty()) {
        const QPointer<QWidget> view = soon_.front();
        soon_.erase(soon_.begin());
        std::function<void()> run = view ? stopWaiting(view) : std::function<void()>();
        if (!run)
            continue;
        if (!soon_.empty())
            soonTimer_.start();
        run();
        return;
    }
}

void StaleViews::catchUpNow()
{
    // The turn queued meanwhile then finds nothing left to do.
    catchUp();
}

void StaleViews::catchUp()
{
    catchUpQueued_ = false;
    // One walk of the list drops the views that are gone and takes those that can be seen.
    std::vector<std::function<void()>> due;
    std::erase_if(waiting_, [&due](Waiting& w) {
        if (w.view.isNull())
            return true;
        if (!canBeSeen(w.view))
            return false;
        due.push_back(std::move(w.run));
        return true;
    });
    // Each run may rebuild widgets or start another edit; the list is already up to date.
    for (const std::function<void()>& run : due)
        run();
}

} // namespace ks::desktop
