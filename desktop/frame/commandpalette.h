#pragma once
// Quick Open: a small modal dialog for jumping to any object of the open project, and of the
// libraries mounted into it, by typing a few words. It also keeps the project's saved
// searches, saving a new one as an undoable edit.

#include "app/text/quickopen.h"
#include "core/id.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class CommandPalette : public QDialog
{
    Q_OBJECT

public:
    // Asks for the name of a search to save, proposing the query; empty means cancelled.
    using NamePrompt = std::function<QString(const QString& query)>;

    // The workspace must outlive the dialog.
    CommandPalette(app::Workspace* workspace, QWidget* parent = nullptr);

    // Replaces the input dialog that asks for a saved search's name (tests answer here).
    void setNamePrompt(NamePrompt prompt) { namePrompt_ = std::move(prompt); }

    QLineEdit* searchField() const { return search_; }
    QComboBox* scopeBox() const { return scope_; }
    QComboBox* savedSearchBox() const { return saved_; }
    QPushButton* saveButton() const { return save_; }
    QListWidget* resultList() const { return results_; }

    void refreshResults();
    void applySavedSearch(int index);
    void saveSearch();
    void activateCurrent();
    void moveSelection(int step);
    void reloadSavedSearches();

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // Once, when a result is chosen, right before the dialog accepts; the receiver opens the
    // object.
    void objectChosen(ks::core::ContentId id);

private:
    app::Workspace* workspace_;
    // Built once: the project and its mounted libraries.
    app::QuickOpenScope context_;
    // Searched on every key; the titles and texts it keeps are taken once per palette.
    app::QuickOpenIndex index_;
    QLineEdit* search_ = nullptr;
    QComboBox* scope_ = nullptr;
    QComboBox* saved_ = nullptr;
    QPushButton* save_ = nullptr;
    QListWidget* results_ = nullptr;
    // Parallel to the rows of the result list.
    std::vector<core::ContentId> resultIds_;
    // The results of the last search not yet in the list: they are appended a slice at a
    // time between keys, so that a short query on a large project lists every hit without
    // holding up the next key.
    std::vector<app::QuickOpenResult> pending_;
    std::size_t pendingAt_ = 0;
    QTimer* fill_ = nullptr;
    void appendRows(std::size_t count);
    NamePrompt namePrompt_;
    bool chosen_ = false;
};

} // namespace ks::desktop
