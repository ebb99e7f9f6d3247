#pragma once
// The base of the main window's controllers: one per feature area (lifecycle, external
// changes, layout, frame, documents, editor, codex, timeline, boards, imports and exports,
// AI). A controller is made once with the window's context; its constructor files its
// actions in the action registry, connects the signals of the panels of its area and builds
// the tool bars, context menus and dialogs that belong to it. It never refreshes views of
// other areas: every view follows the project session's signals.

#include "desktop/frame/lookupagain.h"
#include "desktop/mainwindow/windowcontext.h"

#include <QColor>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QDialog;
class QWidget;

namespace ks::core {
class Project;
class UndoStack;
} // namespace ks::core

namespace ks::desktop {

class WindowController : public QObject
{
    Q_OBJECT

public:
    // Results stay this long in the status bar, successes included.
    static constexpr int statusTimeoutMs = 5000;

    // The context outlives the controller.
    explicit WindowController(WindowContext& context);
    ~WindowController() override;

    // Called once every controller has filed its actions: fills the menus of this area that
    // list actions of other areas too. Nothing by default.
    virtual void fillMenus() {}

protected:
    WindowContext& context() const { return context_; }
    app::Workspace& workspace() const { return context_.workspace(); }
    core::Project& project() const;
    core::UndoStack& undoStack() const;
    MainWindowPrompts& prompts() const { return *context_.prompts; }
    Panels& panels() const { return *context_.panels; }
    Selection& selection() const { return *context_.selection; }
    const WindowServices& services() const { return context_.services; }
    // Parent of this area's dialogs and message boxes.
    QWidget* window() const;
    void showStatus(const QString& text, int timeoutMs = statusTimeoutMs) const;
    // Tells the writer in the status bar, for the steps that look objects up again.
    auto toStatusBar() const
    {
        return [this](const QString& text) { showStatus(text); };
    }
    // Runs a modal dialog through the prompts, so tests answer without one.
    int runDialog(QDialog& dialog) const;
    // A colour chosen in the colour dialog, run through the prompts; invalid when cancelled.
    QColor askColour(const QColor& initial, const QString& title) const;
    // The object a question or dialog was about, looked up again once it is answered: the
    // project may have been reloaded, or the object deleted, while it was open. Null, and
    // the writer told in the status bar, when it is gone; the name is the one the question
    // showed.
    template <typename T>
    T* findAfterQuestion(const core::ContentId& id, const QString& name) const
    {
        return findAfterDialog<T>(&workspace(), id, name, toStatusBar());
    }

    // A new action filed under the id, running the operation (when there is one) when
    // triggered.
    QAction* addAction(const QString& id, const QString& text, const QString& toolTip,
                       std::function<void()> operation);
    // Gives a filed action a key the user may change in the preferences.
    void registerShortcut(const QString& id, const QString& label, const QKeySequence& keys);
    // The same with the platform's own key for the operation, or `otherwise` where the
    // platform binds none: a desktop without a key scheme of its own gives Save As and
    // Replace no key at all.
    void registerShortcut(const QString& id, const QString& label,
                          QKeySequence::StandardKey key, const QKeySequence& otherwise);

private:
    WindowContext& context_;
};

} // namespace ks::desktop
