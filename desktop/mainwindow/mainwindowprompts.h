#pragma once
// The questions the main window asks the user, behind replaceable functions so that the
// window's flows can run without a modal dialog (tests set their own answers).

#include <QString>

#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace ks::desktop {

enum class UnsavedChoice { Save, Discard, Cancel };
enum class ConflictChoice { TakeDisk, KeepMine, Cancel };
enum class OpenWhere { ThisWindow, NewWindow, Cancel };

// The texts of the boxes and questions show as plain text: they hold titles and names that
// the writer or another program chose, which must never be taken for HTML.
struct MainWindowPrompts
{
    std::function<void(const QString& title, const QString& text)> warning;
    std::function<void(const QString& title, const QString& text)> information;
    // True for Yes.
    std::function<bool(const QString& title, const QString& text)> question;
    // The same with No as the default button, for a Yes that cannot be taken back, so that
    // Enter declines. Tests may leave it unset; question then answers.
    std::function<bool(const QString& title, const QString& text)> questionDefaultNo;
    std::function<UnsavedChoice(const QString& title, const QString& text)> unsavedChanges;
    std::function<ConflictChoice(const QString& text, const QString& informative)> conflicts;
    // A second start forwarded a project: where should it open?
    std::function<OpenWhere(const QString& text)> openWhere;
    // Empty when cancelled.
    std::function<QString(const QString& title, const QString& filter)> openFile;
    std::function<QString(const QString& title, const QString& proposed,
                          const QString& filter)>
        saveFile;
    std::function<QString(const QString& title)> folder;
    std::function<QString(const QString& title, const QString& label)> text;
    std::function<QString(const QString& title, const QString& label, const QStringList& items)>
        item;
    // The actions' questions: nothing when cancelled, so that an empty answer can mean
    // "clear".
    std::function<std::optional<QString>(const QString& title, const QString& label,
                                         const QString& initial)>
        askText;
    std::function<std::optional<QString>(const QString& title, const QString& label,
                                         const QString& initial)>
        askMultiLineText;
    // A pick from a fixed list, the entry at current preselected.
    std::function<std::optional<QString>(const QString& title, const QString& label,
                                         const QStringList& items, int current)>
        choose;

    // Runs a modal dialog the window built and returns its result code; exec() unless
    // replaced.
    std::function<int(QDialog& dialog)> runDialog;
    // Shows a window-modal dialog the window built and keeps up to date itself (how far a
    // save got), without waiting for it: the window's event loop goes on. open() unless
    // replaced.
    std::function<void(QDialog& dialog)> showDialog;

    // questionDefaultNo where it is set, else question.
    bool askDefaultNo(const QString& title, const QString& text) const;

    // Message boxes and file dialogs parented to the window.
    static MainWindowPrompts interactive(QWidget* parent);
};

} // namespace ks::desktop
