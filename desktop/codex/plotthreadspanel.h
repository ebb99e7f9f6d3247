#pragma once
// The project's plot threads and character arcs, the scenes tagged with each, the count of
// scenes on no thread, and a checklist of threads for the scene open in the editor. Every
// edit is one command on the workspace's undo stack.

#include "core/changeset.h"
#include "core/id.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QTreeWidget;

namespace ks::core {
struct PlotThread;
}

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

// Entry i mod 8 of the fixed thread palette.
QString plotThreadPaletteColour(int index);
// A 12 by 12 square of the colour the text names, grey when it names none.
QIcon plotThreadSwatch(const QString& colour);

// The questions the panel asks. Each defaults to a modal dialog; tests answer directly.
struct PlotThreadPrompts
{
    // title, label, default text; no value when cancelled
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)> text;
    // title, question; true for Yes
    std::function<bool(const QString&, const QString&)> confirm;
    // initial colour, title; an invalid colour when cancelled
    std::function<QColor(const QColor&, const QString&)> colour;
    // title, label, items, preselected index; no value when cancelled
    std::function<std::optional<QString>(const QString&, const QString&, const QStringList&,
                                         int)>
        item;
};

class PlotThreadsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PlotThreadsPanel(QWidget* parent = nullptr);
    ~PlotThreadsPanel() override;

    void setSession(app::Workspace* workspace);
    void setCurrentDocument(const core::ContentId& id);
    void refresh();
    // Takes note of what an edit changed, as soon as it is made: the scenes of each thread
    // and the count of untagged scenes follow the documents it touched at the next refresh,
    // instead of being read again from every document of the project.
    void noteEdits(const core::ChangeSet& edits);
    void setPrompts(PlotThreadPrompts prompts) { prompts_ = std::move(prompts); }

    QTreeWidget* threadTree() const { return tree_; }
    QListWidget* membershipList() const { return membership_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* sceneLabel() const { return sceneLabel_; }
    // 0: the thread tree, 1: the empty state.
    int currentPage() const;

    void newThread();
    void deleteThread(const QString& threadId);
    void renameThread(const QString& threadId);
    void chooseThreadColour(const QString& threadId);
    void chooseCharacterArc(const QString& threadId);
    void setSceneThread(const QString& threadId, bool on);

Q_SIGNALS:
    // After each command the panel pushes, before its own refresh.
    void plotThreadsChanged();
    // Asks the main window to open a scene.
    void objectActivated(ks::core::ContentId id);
    // A result for the status bar: an answer that was not applied because its thread was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    void commitThreads(std::vector<core::PlotThread> threads);
    // Applies an answer to the thread as the project holds it now (a reload while the dialog
    // was open may have changed the other threads); tells of a thread that is gone.
    void changeThread(const QString& threadId, const QString& name,
                      const std::function<void(core::PlotThread&)>& change);
    void showContextMenu(const QPoint& position);
    void deleteCurrentRow();
    // The label and the thread list of the current scene.
    void refreshScene();
    // Every document's threads and whether it is an untagged scene, read from the whole
    // project.
    void tallyScenes();
    // The documents the edits noted since touched, read again.
    void followScenes();
    void followScene(const core::ContentId& id);

    app::Workspace* workspace_ = nullptr;
    core::ContentId currentDocument_;
    // The threads of each tagged document, the tagged documents of each thread in id order,
    // and the scenes on no thread, as the documents held them when last read.
    std::unordered_map<core::ContentId, std::vector<QString>> threadsOf_;
    std::map<QString, std::set<core::ContentId>> scenesOf_;
    std::unordered_set<core::ContentId> untagged_;
    // What changed since they were brought up to date.
    core::ChangeSet unfollowed_;
    QTreeWidget* tree_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* sceneLabel_ = nullptr;
    QListWidget* membership_ = nullptr;
    PlotThreadPrompts prompts_;
};

} // namespace ks::desktop
