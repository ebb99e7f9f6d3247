#pragma once
// The project's constructed languages: a list to create, edit and delete them. Editing runs
// the language dialog; an accepted dialog becomes one command, then languagesChanged asks
// the main window to refresh its views (this list included).

#include "core/id.h"
#include "core/language.h"

#include <QWidget>

#include <functional>
#include <optional>

class QListWidget;
class QStackedWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class LanguagesPanel : public QWidget
{
    Q_OBJECT

public:
    // Runs the language dialog, filled with the definition when one is given (an edit) and
    // with its defaults otherwise; the definition read back, or no value when cancelled.
    using EditorRunner = std::function<std::optional<core::LanguageDefinition>(
        const core::LanguageDefinition*)>;

    explicit LanguagesPanel(QWidget* parent = nullptr);
    ~LanguagesPanel() override;

    void setSession(app::Workspace* workspace);
    void refresh();
    // The current item's language; null when no item is current.
    core::ContentId currentId() const;

    void setEditorRunner(EditorRunner runner) { runEditor_ = std::move(runner); }
    void setConfirmation(std::function<bool(const QString&, const QString&)> confirm)
    {
        confirm_ = std::move(confirm);
    }

    QListWidget* list() const { return list_; }
    // 0: the list, 1: the empty state.
    int currentPage() const;

    void newLanguage();
    void editLanguage(const core::ContentId& id);
    void deleteLanguage(const core::ContentId& id);

Q_SIGNALS:
    // After the panel pushed a command that adds, changes or removes a language.
    void languagesChanged();
    // A result for the status bar: an answer that was not applied because its language was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    void showContextMenu(const QPoint& position);

    app::Workspace* workspace_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QListWidget* list_ = nullptr;
    EditorRunner runEditor_;
    std::function<bool(const QString&, const QString&)> confirm_;
};

} // namespace ks::desktop
