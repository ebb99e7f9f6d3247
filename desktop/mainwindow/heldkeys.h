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

class QDialog;
class QEvent;
class QKeyEvent;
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
    // Keeps a key that was taken from the window system before any widget saw it (one meant
    // for the window that a dialog blocks), after those kept so far.
    void keep(const QKeyEvent& key);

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

// The keys typed before a dialog the window brings up by itself was on the screen (the review
// of a save that met another program's change, a warning of that save), or in the moment
// after it appeared in which the writer cannot yet have taken it in, or after that in the same
// run of typing, without a pause (a writer typing on has not seen it): they were meant for the
// text, and typed into the dialog they would be lost and could choose for the writer (a space
// or Enter presses its default button, Escape cancels it). While this lives they are kept and,
// once it ends, typed in order into the widget that had the keyboard when it began; an Escape
// among them goes there too, where it closes at most a completion list. On a busy window
// thread those keys arrive after the dialog is up, even addressed to it once the window system
// gave it the keyboard: they are told apart by the time the window system stamped them with
// (where that clock cannot be read, by when they arrive). Keys typed later go to the dialog as
// usual; keys for the window the dialog blocks, which the application would drop, are kept
// whenever typed. Dialogs the writer opens with a command of their own are not run under this.
class KeysBeforeDialog
{
public:
    // A writer's reaction to something appearing unannounced takes about a quarter of a
    // second, and a finger already on its way to a key does not stop sooner: at a brisk
    // typist's six to eight keys a second, the one or two keys that follow the dialog's
    // appearance are still the sentence's.
    static constexpr int graceMs = 300;

    explicit KeysBeforeDialog(QWidget* window);
    ~KeysBeforeDialog();
    KeysBeforeDialog(const KeysBeforeDialog&) = delete;
    KeysBeforeDialog& operator=(const KeysBeforeDialog&) = delete;

    struct Watch;

private:
    HeldKeys held_;
    std::shared_ptr<Watch> watch_;
};

// The keys typed right after the writer answered a dialog (Apply in the review of outside
// changes, and typing on at once): until the keyboard is back with the window, the window
// system still addresses them to the dialog, which is hidden by then, and once the dialog is
// destroyed to a window that no longer exists, which drops them. They were meant for the text.
// Set up before the dialog runs, so that none slips through the dialog's own event loop: from
// the moment it is answered, keys addressed to it are addressed to the window instead, in the
// order typed, where a hold keeps them or the widget with the keyboard takes them. The
// answered dialog stays, hidden, for lingerMs after this ends, then goes.
class KeysAfterAnswer
{
public:
    // Long enough for a window manager under load to give the keyboard back.
    static constexpr int lingerMs = 5000;

    // Takes the dialog over: one never answered goes with this.
    KeysAfterAnswer(QWidget* window, QDialog* dialog);
    ~KeysAfterAnswer();
    KeysAfterAnswer(const KeysAfterAnswer&) = delete;
    KeysAfterAnswer& operator=(const KeysAfterAnswer&) = delete;

    struct Forward;

private:
    std::shared_ptr<Forward> forward_;
};

} // namespace ks::desktop
