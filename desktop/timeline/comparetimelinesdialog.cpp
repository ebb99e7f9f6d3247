/*
 * Shows how the events of two chosen timelines differ, one tree row per compared event. A change
 * in either combo box runs rebuild(), which gathers both timelines' events from the project, hands
 * them to app::compareTimelines() and refills the tree and the summary from the rows it returns.
 * Ids travel as strings in the widgets' item data, from the combo boxes into rebuild() and from
 * the tree rows into activate(). A double-click ends in the eventActivated signal, so acting on
 * the event is left to whoever connects to it.
 */
#include "desktop/timeline/comparetimelinesdialog.h"

#include "app/timeline/timelinecomparison.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/timeline/calendartext.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace ks::desktop {

namespace {

// Walks every id in the project, since events name their timeline and not the reverse. findAs()
// yields null for objects of another type, and those are skipped.
std::vector<app::ComparedEvent> eventsOf(const core::Project& project,
                                         const core::ContentId& timelineId)
{
    std::vector<app::ComparedEvent> events;
    for (const core::ContentId& id : project.ids()) {
        const auto* event = project.findAs<core::TimelineEvent>(id);
        if (event && event->timelineId() == timelineId)
            events.push_back({id, event->title(), event->startMinute(), event->endMinute()});
    }
    return events;
}

} // namespace

CompareTimelinesDialog::CompareTimelinesDialog(const core::Project* project, QWidget* parent)
    : QDialog(parent), project_(project)
{
    setWindowTitle(tr("Compare Timelines"));
    resize(720, 480);

    std::vector<std::pair<QString, core::ContentId>> timelines;
    for (const core::ContentId& id : project_->ids()) {
        if (const auto* timeline = project_->findAs<core::Timeline>(id))
            timelines.emplace_back(timeline->title(), id);
    }
    // The sort is stable, so timelines with the same title keep the project's order.
    std::stable_sort(timelines.begin(), timelines.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    firstCombo_ = new QComboBox(this);
    secondCombo_ = new QComboBox(this);
    for (const auto& [title, id] : timelines) {
        // The id goes in as item data because titles can repeat and so cannot identify a timeline.
        firstCombo_->addItem(title, id.toString());
        secondCombo_->addItem(title, id.toString());
    }
    // Both boxes start on their first entry; moving the second one makes the dialog open on two
    // different timelines.
    if (secondCombo_->count() > 1)
        secondCombo_->setCurrentIndex(1);

    summaryLabel_ = new QLabel(this);
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(4);
    tree_->setHeaderLabels({tr("Event"), tr("In first"), tr("In second"), tr("Change")});
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto* form = new QFormLayout;
    form->addRow(tr("Compare"), firstCombo_);
    form->addRow(tr("With"), secondCombo_);
    ui::polishFormLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(summaryLabel_);
    layout->addWidget(tree_, 1);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);

    // Connected only after the boxes are filled and the tree and label exist. Filling them earlier
    // with the connection in place would run rebuild() on null widgets. The first comparison is
    // therefore started by hand below.
    connect(firstCombo_, &QComboBox::currentIndexChanged, this, &CompareTimelinesDialog::rebuild);
    connect(secondCombo_, &QComboBox::currentIndexChanged, this,
            &CompareTimelinesDialog::rebuild);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &CompareTimelinesDialog::activate);
    rebuild();
}

CompareTimelinesDialog::~CompareTimelinesDialog() = default;

void CompareTimelinesDialog::rebuild()
{
    // Cleared before the early return, so rows of an earlier comparison never stay beside the
    // message.
    tree_->clear();
    const auto first = core::ContentId::fromString(firstCombo_->currentData().toString());
    const auto second = core::ContentId::fromString(secondCombo_->currentData().toString());
    if (first.isNull() || second.isNull()) {
        summaryLabel_->setText(tr("Add a second timeline to compare."));
        return;
    }
    const core::Calendar& calendar = project_->calendar();
    const QString none = QStringLiteral("—");
    int moved = 0;
    int onlyFirst = 0;
    int onlySecond = 0;
    for (const app::TimelineComparisonRow& row :
         app::compareTimelines(eventsOf(*project_, first), eventsOf(*project_, second))) {
        // Constructing the item with the tree as parent appends it and gives the tree ownership.
        auto* item = new QTreeWidgetItem(tree_);
        item->setText(0, row.title);
        item->setText(1,
                      row.firstId.isNull() ? none : calendarDateText(calendar, row.firstStart));
        item->setText(2,
                      row.secondId.isNull() ? none : calendarDateText(calendar, row.secondStart));
        // A row present in both timelines carries the first one's event id, so a double-click on
        // it leads to the first timeline. The second id is used only when there is no first.
        item->setData(0, Qt::UserRole,
                      (row.firstId.isNull() ? row.secondId : row.firstId).toString());
        QString change;
        // A default QColor is invalid, and Unchanged leaves it so; such rows skip the colouring
        // below and keep the normal text colour.
        QColor color;
        switch (row.change) {
        case app::TimelineChange::Unchanged:
            change = tr("Unchanged");
            break;
        case app::TimelineChange::Changed:
            change = row.secondStart > row.firstStart ? tr("Moved later") : tr("Moved earlier");
            color = QColor(200, 138, 0);
            ++moved;
            break;
        case app::TimelineChange::OnlyInFirst:
            change = tr("Only in first");
            color = QColor(46, 139, 87);
            ++onlyFirst;
            break;
        case app::TimelineChange::OnlyInSecond:
            change = tr("Only in second");
            color = QColor(192, 57, 43);
            ++onlySecond;
            break;
        }
        item->setText(3, change);
        if (color.isValid()) {
            for (int column = 0; column < 4; ++column)
                item->setForeground(column, QBrush(color));
        }
    }
    // Moves in both directions share one count: two events moved later and three moved earlier
    // read as "5 moved". Unchanged rows are listed in the tree but not counted here.
    summaryLabel_->setText(tr("%1 moved · %2 only in the first · %3 only in the second")
                               .arg(moved)
                               .arg(onlyFirst)
                               .arg(onlySecond));
}

void CompareTimelinesDialog::activate(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const auto id = core::ContentId::fromString(item->data(0, Qt::UserRole).toString());
    if (!id.isNull())
        Q_EMIT eventActivated(id);
}

} // namespace ks::desktop
