#pragma once
// The "Conflicts" dock: every continuity problem of the open project, the timeline
// validator's findings first and the continuity rules' after them. It changes nothing; it
// reports upwards only through its signals.

#include "app/timeline/continuitychecker.h"
#include "core/id.h"

#include <QWidget>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QPoint;
class QStackedWidget;

namespace ks::app {
class Workspace;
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
    void activateItem(QListWidgetItem* item);
    void showContextMenu(const QPoint& position);

    app::Workspace* workspace_ = nullptr;
    QListWidget* list_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::vector<app::TimelineConflict> conflicts_;
};

} // namespace ks::desktop
