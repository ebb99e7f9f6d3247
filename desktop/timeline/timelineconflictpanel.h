#pragma once
// The "Conflicts" dock: every continuity problem of the open project, the timeline
// validator's findings first and the continuity rules' after them. It changes nothing; it
// reports upwards only through its signals.

#include "app/timeline/continuitychecker.h"
#include "app/timeline/timelineobjects.h"
#include "core/id.h"

#include <QWidget>

#include <set>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QPoint;
class QStackedWidget;

namespace ks::app {
class Workspace;
}

namespace ks::core {
class ChangeSet;
}

namespace ks::desktop {

class TimelineConflictPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TimelineConflictPanel(QWidget* parent = nullptr);
    ~TimelineConflictPanel() override;

    // Null while no project is open; the panel keeps the pointer without owning it.
    void setSession(app::Workspace* workspace);
    // Runs the checks again and rebuilds the list; call after anything that can touch
    // events, entities, calendars or rules.
    void refresh();
    // Takes note of what an edit changed, as soon as it is made: whether it can change a
    // finding (an event, a map, an object an event names, an entity a rule names, the
    // project's settings), or nothing the checks read.
    void noteEdits(const core::ChangeSet& edits);
    // Runs the checks again when an edit noted since the last run can change a finding,
    // reading only the objects the edits named since.
    void refreshIfEdited();

    const std::vector<app::TimelineConflict>& conflicts() const { return conflicts_; }
    QListWidget* list() const { return list_; }
    // The entries of the context menu at a position in the list's viewport.
    void fillContextMenu(QMenu& menu, const QPoint& position);

Q_SIGNALS:
    // Open the object: a timeline event in the event editor, or, for a continuity-rule
    // finding, the rule's entity in the codex.
    void fixRequested(ks::core::ContentId eventId);
    // Run the continuity-rules dialog, and refresh this panel when it is accepted.
    void manageRulesRequested();
    // Ask the AI assistant for a fix of this conflict.
    void suggestFixRequested(ks::app::TimelineConflict conflict);

private:
    // The checks and the list, from the record of events and maps (read first if due).
    void check();
    void activateItem(QListWidgetItem* item);
    void showContextMenu(const QPoint& position);

    app::Workspace* workspace_ = nullptr;
    QListWidget* list_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::vector<app::TimelineConflict> conflicts_;
    // Whether an edit since the last run can change a finding, and the objects the last run
    // read by id: the events and maps, the participants and places the events name (found
    // or not), the entities the rules name.
    bool edited_ = false;
    std::set<core::ContentId> readIds_;
    // The events and maps, followed edit by edit once read.
    app::TimelineObjects objects_;
};

} // namespace ks::desktop
