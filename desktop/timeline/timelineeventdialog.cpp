/*
 * Builds a form for one timeline event and converts between its widgets and a
 * core::TimelineEventData record. The constructor copies the calendar and a list of the project's
 * events, so later refreshes work from those copies. Loading a record selects the timeline first,
 * because that refills the parent and target lists from which later steps pick; reading the form
 * back reverses each conversion. Combo boxes and list rows carry ids as text in their item data,
 * and the visible labels are never parsed. Relation and certainty travel as plain indexes, which
 * ties the order of those entries to the core enums.
 */
#include "desktop/timeline/timelineeventdialog.h"

#include "app/text/manuscriptanalysis.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/timeline.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/calendardatefields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

// Constraint rows hold two values: the other event's id text under Qt::UserRole and the relation
// index under this role. Participant and scene rows use Qt::UserRole alone.
constexpr int kRelationRole = Qt::UserRole + 1;
constexpr std::int64_t kMinutesPerDay = 1440;

// Turns the id text stored in a combo box or list row back into an id. An empty combo box gives an
// invalid QVariant, which converts to empty text before it is parsed.
core::ContentId idOf(const QVariant& data)
{
    return core::ContentId::fromString(data.toString());
}

// Passing the list to the item's constructor appends the row and makes the list its owner, so the
// returned pointer must not be deleted while the row is in the list.
QListWidgetItem* addCheckableRow(QListWidget* list, const QString& text,
                                 const core::ContentId& id)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, id.toString());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Needed even for an unticked row: Qt draws a check box only for an item that has a check
    // state, and the flag alone does not give it one.
    item->setCheckState(Qt::Unchecked);
    return item;
}

// Sets every row one way or the other instead of just ticking the matches, so loading a second
// record leaves no ticks behind from the first.
void tickRows(QListWidget* list, const std::vector<core::ContentId>& ids)
{
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const bool ticked = std::ranges::find(ids, idOf(item->data(Qt::UserRole))) != ids.end();
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// The result follows the order of the rows, not the order of the ids that tickRows was given.
std::vector<core::ContentId> tickedIds(const QListWidget* list)
{
    std::vector<core::ContentId> ids;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        if (item->checkState() == Qt::Checked)
            ids.push_back(idOf(item->data(Qt::UserRole)));
    }
    return ids;
}

// findData returns -1 when no entry carries the text; the fallback index is then selected. Callers
// here pass 0, the "(none)" entry, so an id that is not offered shows as no choice.
void selectData(QComboBox* combo, const QString& text, int fallback)
{
    const int index = combo->findData(text);
    combo->setCurrentIndex(index >= 0 ? index : fallback);
}

// The range comes before any value because a spin box cuts values to its range. A fresh box starts
// at 0, so a range of 1 to 31 moves it to 1.
QSpinBox* spinBox(QWidget* parent, int minimum, int maximum, const QString& suffix = {})
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    return spin;
}

} // namespace

TimelineEventDialog::TimelineEventDialog(const core::Project* project, QWidget* parent)
    : QDialog(parent), calendar_(project->calendar())
{
    // Events of all timelines are kept, with their timeline id, so the lists can be refilled for
    // another timeline and constraints across timelines can be labelled without going back to the
    // project.
    for (const core::ContentId& id : project->ids()) {
        if (const auto* event = project->findAs<core::TimelineEvent>(id))
            events_.push_back({id, event->timelineId(), event->title()});
    }
    setWindowTitle(tr("Timeline Event"));

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("title"));

    timeline_ = new QComboBox(this);
    timeline_->setObjectName(QStringLiteral("timeline"));
    for (const core::ContentId& id : project->ids()) {
        if (const auto* timeline = project->findAs<core::Timeline>(id))
            timeline_->addItem(timeline->title(), id.toString());
    }

    parentEvent_ = new QComboBox(this);
    parentEvent_->setObjectName(QStringLiteral("parentEvent"));

    year_ = spinBox(this, -1000000, 1000000);
    year_->setObjectName(QStringLiteral("year"));
    // The range includes 0, where the box would otherwise start.
    year_->setValue(1);
    month_ = new QComboBox(this);
    month_->setObjectName(QStringLiteral("month"));
    fillMonthCombo(month_, calendar_);
    day_ = spinBox(this, 1, 31);
    day_->setObjectName(QStringLiteral("day"));
    hour_ = spinBox(this, 0, 23);
    hour_->setObjectName(QStringLiteral("hour"));
    minute_ = spinBox(this, 0, 59);
    minute_->setObjectName(QStringLiteral("minute"));
    // Called by hand because the month list was filled before the signal below was connected, so
    // the first month's selection did not reach fitDays.
    fitDays();
    connect(month_, &QComboBox::currentIndexChanged, this, &TimelineEventDialog::fitDays);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(year_);
    startRow->addWidget(month_);
    startRow->addWidget(day_);
    startRow->addSpacing(8);
    startRow->addWidget(hour_);
    startRow->addWidget(new QLabel(QStringLiteral(":"), this));
    startRow->addWidget(minute_);

    durationDays_ = spinBox(this, 0, 1000000, tr(" d"));
    durationDays_->setObjectName(QStringLiteral("durationDays"));
    durationHours_ = spinBox(this, 0, 23, tr(" h"));
    durationHours_->setObjectName(QStringLiteral("durationHours"));
    durationMinutes_ = spinBox(this, 0, 59, tr(" m"));
    durationMinutes_->setObjectName(QStringLiteral("durationMinutes"));
    auto* durationRow = new QHBoxLayout;
    durationRow->addWidget(durationDays_);
    durationRow->addWidget(durationHours_);
    durationRow->addWidget(durationMinutes_);
    durationRow->addStretch(1);

    certainty_ = new QComboBox(this);
    certainty_->setObjectName(QStringLiteral("certainty"));
    // The position of an entry is the numeric value of core::DatePrecision: setEventData and
    // eventData cast between the two directly. Reordering or inserting an entry here without the
    // same change in the enum would alter the meaning of the choice.
    certainty_->addItems({tr("Exact date"), tr("Circa (approximate)"), tr("Before this date"),
                          tr("After this date"), tr("Sometime during")});
    certainty_->setToolTip(tr("How certain the date is; an uncertain date draws as a soft "
                              "band, not a crisp point"));

    location_ = new QComboBox(this);
    location_->setObjectName(QStringLiteral("location"));
    // Must stay the first entry, since setEventData falls back to index 0 when the stored location
    // is not in the list. The entities are then offered unfiltered, both as locations and as
    // participants.
    location_->addItem(tr("(none)"), QString());
    participants_ = new QListWidget(this);
    participants_->setObjectName(QStringLiteral("participants"));
    participants_->setMaximumHeight(120);
    for (const core::ContentId& id : project->ids()) {
        if (const auto* entity = project->findAs<core::Entity>(id)) {
            location_->addItem(entity->name(), id.toString());
            addCheckableRow(participants_, entity->name(), id);
        }
    }

    scenes_ = new QListWidget(this);
    scenes_->setObjectName(QStringLiteral("scenes"));
    scenes_->setMaximumHeight(120);
    for (const app::SceneMetric& scene : app::manuscriptScenes(*project))
        addCheckableRow(scenes_, scene.title, scene.id);

    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("description"));
    description_->setPlaceholderText(tr("What happens…"));

    layer_ = new QComboBox(this);
    layer_->setObjectName(QStringLiteral("layer"));
    layer_->setEditable(true);
    // The set removes repeated layer names and sorts them. Names are gathered from the events of
    // all timelines, and the box is editable, so a new name can also be typed.
    std::set<QString> layers;
    for (const core::ContentId& id : project->ids()) {
        const auto* event = project->findAs<core::TimelineEvent>(id);
        if (event && !event->layer().isEmpty())
            layers.insert(event->layer());
    }
    // An empty first entry makes "no layer" the starting choice for a new event.
    layer_->addItem(QString());
    for (const QString& layer : layers)
        layer_->addItem(layer);

    constraints_ = new QListWidget(this);
    constraints_->setObjectName(QStringLiteral("constraints"));
    constraints_->setMaximumHeight(80);
    constraints_->setToolTip(
        tr("Relative constraints: a broken one is flagged in Conflicts, and moving the other "
           "event drags this one along. Select a row and press Delete to remove it."));
    auto* remove = new QShortcut(QKeySequence::Delete, constraints_);
    // Limits Delete to the moments when the constraint list itself has the focus, so the key still
    // deletes text in the title and description fields.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &TimelineEventDialog::removeCurrentConstraint);
    relation_ = new QComboBox(this);
    relation_->setObjectName(QStringLiteral("relation"));
    // As with certainty, the position is the stored value: an index is cast to core::EventRelation
    // in eventData, and setEventData uses the enum value to look up the text here. "Before" is
    // therefore relation 1.
    relation_->addItems({tr("After"), tr("Before"), tr("During")});
    target_ = new QComboBox(this);
    target_->setObjectName(QStringLiteral("target"));
    addConstraint_ = new QPushButton(tr("Add"), this);
    // Push buttons in a dialog are auto-default, so without this Enter could press Add instead of
    // the dialog's own default button.
    addConstraint_->setAutoDefault(false);
    connect(addConstraint_, &QPushButton::clicked, this, &TimelineEventDialog::addConstraint);
    auto* constraintRow = new QHBoxLayout;
    constraintRow->addWidget(new QLabel(tr("This event is"), this));
    constraintRow->addWidget(relation_);
    constraintRow->addWidget(target_, 1);
    constraintRow->addWidget(addConstraint_);
    auto* constraintBox = new QVBoxLayout;
    constraintBox->setContentsMargins(0, 0, 0, 0);
    constraintBox->addWidget(constraints_);
    constraintBox->addLayout(constraintRow);

    auto* form = new QFormLayout;
    form->addRow(tr("Title"), title_);
    form->addRow(tr("Timeline"), timeline_);
    form->addRow(tr("Parent event"), parentEvent_);
    form->addRow(tr("Start"), startRow);
    form->addRow(tr("Duration"), durationRow);
    form->addRow(tr("Date certainty"), certainty_);
    form->addRow(tr("Location"), location_);
    form->addRow(tr("Participants"), participants_);
    form->addRow(tr("Scenes"), scenes_);
    form->addRow(tr("Description"), description_);
    form->addRow(tr("Layer"), layer_);
    form->addRow(tr("Constraints"), constraintBox);
    ui::polishFormLayout(form);

    auto* buttons = ui::okCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);

    // Existing constraint rows stay when the timeline changes: they may name events of
    // another timeline on purpose.
    connect(timeline_, &QComboBox::currentIndexChanged, this, [this] {
        refreshParentChoices();
        refreshConstraintTargets();
    });
    // The timeline list was filled before its signal was connected, so the first fill of both
    // dependent lists has to be started here.
    refreshParentChoices();
    refreshConstraintTargets();
}

TimelineEventDialog::~TimelineEventDialog() = default;

// Both lists were filled by the constructor before any event was known to be the edited one, so
// they are rebuilt here to drop the entries that are now ruled out.
void TimelineEventDialog::setEditedEvent(core::ContentId eventId,
                                         std::set<core::ContentId> excludedParents)
{
    editedEventId_ = eventId;
    excludedParents_ = std::move(excludedParents);
    refreshParentChoices();
    refreshConstraintTargets();
}

void TimelineEventDialog::setEventData(const core::TimelineEventData& data)
{
    title_->setText(data.title);
    // Selected before the parent, because a changed timeline refills the parent list through the
    // connected lambda. A timeline that is not in the list leaves the current selection as it is.
    const int timelineIndex = timeline_->findData(data.timelineId.toString());
    if (timelineIndex >= 0)
        timeline_->setCurrentIndex(timelineIndex);

    const core::CalendarDate date = calendar_.toDate(data.startMinute);
    // Clamped while still 64 bits wide, so a year beyond the box's limits becomes the nearest
    // limit and is not cut by the cast to int.
    year_->setValue(static_cast<int>(
        std::clamp<std::int64_t>(date.year, year_->minimum(), year_->maximum())));
    month_->setCurrentIndex(date.month - 1);
    // The day range must suit the loaded month before the day is set. If the range still ended at
    // 30, a loaded 31 would be cut to 30.
    fitDays();
    day_->setValue(date.day);
    hour_->setValue(date.hour);
    minute_->setValue(date.minute);

    // Splits the minutes into three fields that eventData joins again. For 1565 minutes: 1565 /
    // 1440 gives 1 day, the remaining 125 / 60 gives 2 hours, and 1565 % 60 gives 5 minutes.
    const std::int64_t days = data.durationMinutes / kMinutesPerDay;
    const std::int64_t hours = (data.durationMinutes - days * kMinutesPerDay) / 60;
    durationDays_->setValue(static_cast<int>(
        std::clamp<std::int64_t>(days, durationDays_->minimum(), durationDays_->maximum())));
    durationHours_->setValue(static_cast<int>(hours));
    durationMinutes_->setValue(static_cast<int>(data.durationMinutes % 60));

    tickRows(participants_, data.participants);
    selectData(location_, data.locationId.toString(), 0);
    selectData(parentEvent_, data.parentId.toString(), 0);

    constraints_->clear();
    // The text is for display; the id and relation under the two roles are what eventData reads.
    // An event that eventLabel cannot find therefore still keeps its constraint, shown with the
    // placeholder name.
    for (const core::TimelineEventConstraint& constraint : data.constraints) {
        const int kind = static_cast<int>(constraint.kind);
        auto* item = new QListWidgetItem(
            QStringLiteral("%1: %2").arg(relation_->itemText(kind), eventLabel(constraint.otherId)),
            constraints_);
        item->setData(Qt::UserRole, constraint.otherId.toString());
        item->setData(kRelationRole, kind);
    }

    tickRows(scenes_, data.sceneIds);
    description_->setPlainText(data.description);
    // On an editable combo box this sets the edit text, so a layer name that is not among the
    // entries is kept too.
    layer_->setCurrentText(data.layer);
    certainty_->setCurrentIndex(static_cast<int>(data.dateQualifier));
}

core::TimelineEventData TimelineEventDialog::eventData() const
{
    core::TimelineEventData data;
    data.timelineId = idOf(timeline_->currentData());
    data.title = title_->text();
    core::CalendarDate date;
    date.year = year_->value();
    date.month = month_->currentIndex() + 1;
    date.day = day_->value();
    date.hour = hour_->value();
    date.minute = minute_->value();
    data.startMinute = calendar_.toMinute(date);
    // The inverse of the split in setEventData: 1 day, 2 hours and 5 minutes give 5 + (24 + 2) *
    // 60 = 1565.
    data.durationMinutes = durationMinutes_->value()
                           + (static_cast<std::int64_t>(durationDays_->value()) * 24
                              + durationHours_->value())
                                 * 60;
    data.participants = tickedIds(participants_);
    data.sceneIds = tickedIds(scenes_);
    data.locationId = idOf(location_->currentData());
    data.parentId = idOf(parentEvent_->currentData());
    for (int row = 0; row < constraints_->count(); ++row) {
        const QListWidgetItem* item = constraints_->item(row);
        data.constraints.push_back(
            {idOf(item->data(Qt::UserRole)),
             static_cast<core::EventRelation>(item->data(kRelationRole).toInt())});
    }
    data.description = description_->toPlainText();
    // Trimming keeps a typed name with stray spaces from becoming a separate layer, and turns a
    // name of spaces alone into no layer.
    data.layer = layer_->currentText().trimmed();
    data.dateQualifier = static_cast<core::DatePrecision>(certainty_->currentIndex());
    return data;
}

void TimelineEventDialog::addConstraint()
{
    // With no other event on the selected timeline the target list is empty, and its data yields
    // no usable id.
    const core::ContentId target = idOf(target_->currentData());
    if (target.isNull())
        return;
    const int kind = relation_->currentIndex();
    const QString targetText = target.toString();
    for (int row = 0; row < constraints_->count(); ++row) {
        const QListWidgetItem* item = constraints_->item(row);
        // Target and relation must both match to count as a duplicate, so one event can be listed
        // once under each relation.
        if (item->data(Qt::UserRole).toString() == targetText
            && item->data(kRelationRole).toInt() == kind)
            return;
    }
    auto* item = new QListWidgetItem(
        QStringLiteral("%1: %2").arg(relation_->currentText(), target_->currentText()),
        constraints_);
    item->setData(Qt::UserRole, targetText);
    item->setData(kRelationRole, kind);
}

void TimelineEventDialog::removeCurrentConstraint()
{
    const int row = constraints_->currentRow();
    if (row < 0)
        return;
    // takeItem removes the row from the list and hands over ownership, so the item has to be
    // deleted here or it would leak.
    delete constraints_->takeItem(row);
}

void TimelineEventDialog::refreshParentChoices()
{
    // Read before clear(), which drops the selection. The parent chosen earlier is selected again
    // if it is still offered, and otherwise the choice falls back to "(none)".
    const QString remembered = parentEvent_->currentData().toString();
    const core::ContentId timelineId = selectedTimeline();
    parentEvent_->clear();
    parentEvent_->addItem(tr("(none)"), QString());
    for (const EventChoice& event : events_) {
        if (event.timelineId != timelineId || event.id == editedEventId_
            || excludedParents_.contains(event.id))
            continue;
        parentEvent_->addItem(eventLabel(event.id), event.id.toString());
    }
    selectData(parentEvent_, remembered, 0);
}

// Works like refreshParentChoices but with two differences: excludedParents_ is not consulted, so
// a descendant may be a target, and there is no "(none)" entry. If the remembered target is gone,
// the combo box stays on the first entry added, or on nothing when the list is empty.
void TimelineEventDialog::refreshConstraintTargets()
{
    const QString remembered = target_->currentData().toString();
    const core::ContentId timelineId = selectedTimeline();
    target_->clear();
    for (const EventChoice& event : events_) {
        if (event.timelineId != timelineId || event.id == editedEventId_)
            continue;
        target_->addItem(eventLabel(event.id), event.id.toString());
    }
    const int index = target_->findData(remembered);
    if (index >= 0)
        target_->setCurrentIndex(index);
}

// Runs on a change of month and when a record is loaded. The range is worked out from the calendar
// and the month's zero-based index; the year is not passed.
void TimelineEventDialog::fitDays()
{
    fitDayRange(day_, calendar_, month_->currentIndex());
}

// Searches the events of all timelines, since a constraint may name one from elsewhere. An unknown
// id and an event with an empty title both get the placeholder.
QString TimelineEventDialog::eventLabel(const core::ContentId& id) const
{
    const auto found = std::find_if(events_.begin(), events_.end(),
                                    [&id](const EventChoice& event) { return event.id == id; });
    if (found == events_.end() || found->title.isEmpty())
        return tr("(untitled event)");
    return found->title;
}

core::ContentId TimelineEventDialog::selectedTimeline() const
{
    return idOf(timeline_->currentData());
}

} // namespace ks::desktop
