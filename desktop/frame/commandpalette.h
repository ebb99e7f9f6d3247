#pragma once
// Quick Open: a small modal dialog for jumping to any object of the open project, and of the
// libraries mounted into it, by typing a few words. It also keeps the project's saved
// searches, saving a new one as an undoable edit.

#include "app/text/quickopen.h"
#include "core/id.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class QThreadPool;
class QTimer;

namespace ks::app {
class Workspace;
}

namespace ks::core {
class ChangeSet;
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
    // Over the titles of the workspace's project kept by the caller across palettes (and
    // kept current by the palette while it is open).
    CommandPalette(app::Workspace* workspace, std::shared_ptr<app::QuickOpenTitles> titles,
                   QWidget* parent = nullptr);
    // Texts still being made are left to the worker, which drops them; the index is freed
    // on the worker too.
    ~CommandPalette() override;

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

    // The project was edited while the palette is open: the titles and texts of the objects
    // the edits changed are taken again (all of them when the edits cannot say) and the
    // query searched again, keeping the chosen row where it is still listed.
    void followProjectEdit(const core::ChangeSet& edits);
    // The project is about to be replaced (another one opened, or this one read again): the
    // palette lets go of everything of it and lists nothing, but stays open with the typed
    // query and the keyboard. An Enter meanwhile waits for the project to come back.
    void letGoOfProject();
    // The project as it now is, over its titles as the caller keeps them (null: taken here):
    // the query is searched in it, and an Enter that waited chooses the best result.
    void takeProject(app::Workspace* workspace, std::shared_ptr<app::QuickOpenTitles> titles);
    // Between letGoOfProject and takeProject.
    bool isWaitingForProject() const { return waiting_; }
    // Another project came in instead: the palette lets go of the project and closes.
    void dropProject();

    // The thread the texts are made on, apart from the shared pool that painting and the
    // window's other work use.
    static QThreadPool* textWorkers();

    // Whether the texts are still being made, meanwhile queries search the titles alone; or
    // those of edited objects, meanwhile those are searched as they were.
    bool isMakingTexts() const;

    // Texts smaller than this all together are made when the first query needs them (or at
    // once, after an edit); larger ones on a worker thread as the palette opens (or after an
    // edit), while queries search the titles.
    static constexpr std::int64_t textsAtOnceBelowBytes = 256 * 1024;

Q_SIGNALS:
    // Once, when a result is chosen, right before the dialog accepts; the receiver opens the
    // object.
    void objectChosen(ks::core::ContentId id);

private:
    app::Workspace* workspace_;
    // Built once: the project and its mounted libraries.
    app::QuickOpenScope context_;
    // Searched on every key; the titles and texts it keeps are taken once per palette (and
    // again after an edit).
    app::QuickOpenIndex index_;
    // The texts being made for it on a worker thread; null when none are.
    QPointer<QFutureWatcher<std::shared_ptr<app::QuickOpenTexts>>> texts_;
    std::shared_ptr<std::atomic_bool> cancelTexts_;
    QLineEdit* search_ = nullptr;
    QComboBox* scope_ = nullptr;
    QComboBox* saved_ = nullptr;
    QPushButton* save_ = nullptr;
    QListWidget* results_ = nullptr;
    // Parallel to the rows of the result list.
    std::vector<core::ContentId> resultIds_;
    // How many the last search found. The rows not yet in the list are appended a slice at
    // a time between keys, so that a short query on a large project lists every hit without
    // holding up the next key.
    std::size_t found_ = 0;
    QTimer* fill_ = nullptr;
    void appendRows(std::size_t count);
    QTimer* gather_ = nullptr;
    void startTexts();
    void gatherTexts();
    void makeTexts();
    void stopTexts();
    void takeTexts(QFutureWatcher<std::shared_ptr<app::QuickOpenTexts>>* watcher);
    // The texts of the objects edits changed, made again once the texts are in: at once when
    // they are small, else on the worker.
    void remakeStaleTexts();
    void takeStaleTexts(QFutureWatcher<std::shared_ptr<app::QuickOpenTexts>>* watcher);
    QPointer<QFutureWatcher<std::shared_ptr<app::QuickOpenTexts>>> staleTexts_;
    std::vector<std::uint32_t> staleRows_;
    // Searches again after the project or the texts changed, keeping the chosen row where it
    // is still listed.
    void searchAgain();
    NamePrompt namePrompt_;
    bool chosen_ = false;
    bool waiting_ = false;
    // An Enter pressed while there was no project to search, acted on once there is.
    bool enterWaiting_ = false;
    // Counts the projects let go of: a search named over a project that went is not saved
    // into the one read in its place.
    std::uint64_t projectsLetGo_ = 0;
};

} // namespace ks::desktop
