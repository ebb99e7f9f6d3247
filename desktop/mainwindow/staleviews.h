#pragma once
// Views the writer cannot see wait with their refresh. A panel in a closed dock, or in a dock
// whose tab lies behind another, is not re-read after every edit nor bound to a newly opened
// project: it catches up once its dock comes into view. On a large project most analysis
// panels sit behind a tab, and each of them reads the whole manuscript.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QDockWidget;

namespace ks::desktop {

class StaleViews : public QObject
{
    Q_OBJECT

public:
    explicit StaleViews(QObject* parent = nullptr);
    ~StaleViews() override;

    // Follows the dock: once it comes into view, the views inside it that wait catch up.
    void watchDock(QDockWidget* dock);

    // Runs the refresh at once when the view can be seen; otherwise the view waits with it.
    // A view that already waits keeps what it waits with: every wait ends in a full re-read.
    void refresh(QWidget* view, std::function<void()> run);
    // The same for binding the view to a project: what a view waits with is replaced, since
    // a bind re-reads everything and the earlier project may be gone.
    void bind(QWidget* view, std::function<void()> run);
    // The same for a view other controls read from even while it is out of sight: it does not
    // wait for the writer to look, but for a later turn of the event loop, each such view in a
    // turn of its own (or at once when it comes into view first). The opening of a large
    // project then does not read the whole project once more for each of them in one stretch.
    void bindSoon(QWidget* view, std::function<void()> run);
    bool isWaiting(const QWidget* view) const;
    // The views that wait and can now be seen catch up at once, rather than in the turn after
    // their dock came into view: before the writer's keys reach one of them.
    void catchUpNow();

    // Whether the writer sees the view once its window shows: neither it nor a parent is
    // hidden, and no dock around it has its tab behind another's (such a dock is moved out
    // of the window's sight rather than hidden).
    static bool canBeSeen(const QWidget* view);

private:
    struct Waiting
    {
        QPointer<QWidget> view;
        std::function<void()> run;
    };

    // The view's entry; the list's end when it does not wait.
    std::vector<Waiting>::const_iterator waitingFor(const QWidget* view) const;
    // Ends the view's wait: what it waited with, or an empty function when it did not wait.
    std::function<void()> stopWaiting(const QWidget* view);
    // Runs what the views that can now be seen wait with.
    void catchUp();
    // Binds the next view that waits for a later turn, and leaves the rest to the turns after.
    void bindNextSoon();

    std::vector<Waiting> waiting_;
    bool catchUpQueued_ = false;
    // The views bound in a later turn, in turn; each one's bind is what it waits with then.
    std::vector<QPointer<QWidget>> soon_;
    // A timer rather than a queued call: the window's other timers (a tree's layout, a slice
    // of another reading) and its input get their turn between two such views.
    QTimer soonTimer_;
};

} // namespace ks::desktop
