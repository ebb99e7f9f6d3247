#pragma once
// The keys a writer types while the window is held, the open project being read again from
// disk (a quiet reload, a merge read back, the disk's version taken): they are kept, in
// order, and typed once the project is in, into the widget that had the keyboard when the
// hold began. Holding the views disables them, and a disabled widget hands the keyboard to
// whatever comes next; without this, those keys reached another widget or none.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QEvent;
class QWindow;

namespace ks::desktop {

class HeldKeys : public QObject
{
    Q_OBJECT

public:
    // The keys kept are those meant for this window (its dialogs are windows of their own).
    explicit HeldKeys(QWidget* window, QObject* parent = nullptr);
    ~HeldKeys() override;

    // Keeps the keys from now on, and remembers where the keyboard is. Holding again while
    // held changes nothing, so a hold that goes on over several readings keeps the first
    // place.
    void hold();
    bool isHolding() const { return holding_; }
    // Gives the keyboard back to the widget that had it, when that widget is still there and
    // can take it, and types the keys kept, in order, through the widget with the keyboard:
    // a shortcut among them runs as it would have.
    void release();
    // Ends the hold without typing anything (the window is going away).
    void discard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isForWindow(QObject* watched) const;

    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
    std::vector<std::unique_ptr<QEvent>> kept_;
    bool holding_ = false;
};

// The keys a writer types right after a command that brings up a window of its own with a
// field to type in (Quick Open, Find in Project): the window system hands them to the main
// window until the new one has the keyboard; a modal window blocks the main window, which
// drops them, and one beside it lets them reach the editor. While the command still runs on a
// busy window thread, all of them come that way. While this lives, keys the window system
// addresses to the main window (or one of its floating docks) go to the new window instead,
// in the order typed: for a modal window as long as this lives, the main window having nothing
// to type into meanwhile; for one beside it until the window system makes it active, or the
// writer clicks the main window.
class KeysAhead
{
public:
    enum class Until { Gone, Activated };

    KeysAhead(QWidget* from, QWidget* to, Until until);
    ~KeysAhead();
    KeysAhead(const KeysAhead&) = delete;
    KeysAhead& operator=(const KeysAhead&) = delete;

    struct Redirect;

private:
    std::shared_ptr<Redirect> redirect_;
};

} // namespace ks::desktop
