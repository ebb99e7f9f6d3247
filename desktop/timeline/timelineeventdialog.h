#pragma once
// Creates or edits one timeline event. The dialog reads the project only to offer choices and
// never changes it: the caller loads a record, runs the dialog and, on acceptance, reads the
// edited record back and pushes the command itself.

#include "core/calendar.h"
#include "core/id.h"
#include "core/timelineevent.h"

#include <QDialog>

#include <set>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace ks::core {
class Project;
}

namespace ks::desktop {

class TimelineEventDialog : public QDialog
{
    Q_OBJECT

public:
    // The choices are filled once, from the project as it is now; the first timeline starts
    // selected. The dialog reads the project only while it is built: the project may be
    // reloaded from disk, and the old one freed, while the dialog is open.
    explicit TimelineEventDialog(const core::Project* project, QWidget* parent = nullptr);
    ~TimelineEventDialog() override;

    // Only when editing, before setEventData: the edited event and the events that may not
    // become its parent (its descendants). Neither is ever offered as a parent, and the
    // edited event is never offered as a constraint target.
    void setEditedEvent(core::ContentId eventId, std::set<core::ContentId> excludedParents);
    void setEventData(const core::TimelineEventData& data);
    // The ordinal, the folded state and the style fields are not edited and come back as
    // defaults; the caller copies them from the stored event.
    core::TimelineEventData eventData() const;

    // Appends the constraint chosen under the list, unless there is no target or the same
    // target and relation are listed already.
    void addConstraint();
    void removeCurrentConstraint();

private:
    void refreshParentChoices();
    void refreshConstraintTargets();
    void fitDays();
    QString eventLabel(const core::ContentId& id) const;
    core::ContentId selectedTimeline() const;

    // An event that may become the parent or a constraint's target.
    struct EventChoice
    {
        core::ContentId id;
        core::ContentId timelineId;
        QString title;
    };

    core::Calendar calendar_;
    // In project id order.
    std::vector<EventChoice> events_;
    core::ContentId editedEventId_;
    std::set<core::ContentId> excludedParents_;

    QLineEdit* title_ = nullptr;
    QComboBox* timeline_ = nullptr;
    QComboBox* parentEvent_ = nullptr;
    QSpinBox* year_ = nullptr;
    QComboBox* month_ = nullptr;
    QSpinBox* day_ = nullptr;
    QSpinBox* hour_ = nullptr;
    QSpinBox* minute_ = nullptr;
    QSpinBox* durationDays_ = nullptr;
    QSpinBox* durationHours_ = nullptr;
    QSpinBox* durationMinutes_ = nullptr;
    QComboBox* certainty_ = nullptr;
    QComboBox* location_ = nullptr;
    QListWidget* participants_ = nullptr;
    QListWidget* scenes_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QComboBox* layer_ = nullptr;
    QListWidget* constraints_ = nullptr;
    QComboBox* relation_ = nullptr;
    QComboBox* target_ = nullptr;
    QPushButton* addConstraint_ = nullptr;
};

} // namespace ks::desktop
