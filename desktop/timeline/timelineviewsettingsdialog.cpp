/*
 * Lets the user edit a copy of the timeline view settings. The constructor loads the copy into the
 * controls, and settings() reads the controls back over it. Nothing is written to a project here,
 * so the caller has to fetch the result once the dialog is accepted. Fields without a control,
 * such as colorBy, pass through unchanged.
 */
#include "desktop/timeline/timelineviewsettingsdialog.h"

#include "desktop/frame/dialoglayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

TimelineViewSettingsDialog::TimelineViewSettingsDialog(
    const core::TimelineViewSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings)
{
    setWindowTitle(tr("Timeline View Settings"));

    density_ = new QComboBox(this);
    density_->setObjectName(QStringLiteral("density"));
    // The entries must follow the order of core::TimelineDensity, because the index is cast to and
    // from the enum. The series shape list below depends on its enum in the same way.
    density_->addItems({tr("Comfortable"), tr("Compact")});
    density_->setCurrentIndex(static_cast<int>(settings_.density));
    density_->setToolTip(tr("How tightly lanes and events pack"));

    rowHeight_ = new QSpinBox(this);
    rowHeight_->setObjectName(QStringLiteral("rowHeight"));
    rowHeight_->setRange(0, 64);
    rowHeight_->setSuffix(tr(" px"));
    // A spin box shows this text at its minimum, so 0 reads as Auto, the value for which
    // layoutMetrics sizes rows from the font. Values 1 to 11 can be entered, but the layout raises
    // them to 12.
    rowHeight_->setSpecialValueText(tr("Auto"));
    rowHeight_->setValue(std::min(settings_.rowHeight, 64));
    rowHeight_->setToolTip(tr("A fixed pill row height, or Auto to size from the text"));

    eventSize_ = new QSpinBox(this);
    eventSize_->setObjectName(QStringLiteral("eventSize"));
    eventSize_->setRange(0, 16);
    eventSize_->setSuffix(tr(" px"));
    eventSize_->setSpecialValueText(tr("Default"));
    // A stored value above 16 is shown as 16, and settings() then returns 16 even if the user
    // never touched the control.
    eventSize_->setValue(std::min(settings_.eventSize, 16));
    eventSize_->setToolTip(tr("The thickness of a duration bar on the axis, or Default"));

    seriesShape_ = new QComboBox(this);
    seriesShape_->setObjectName(QStringLiteral("seriesShape"));
    seriesShape_->addItems({tr("Line"), tr("Area"), tr("Stepped")});
    seriesShape_->setCurrentIndex(static_cast<int>(settings_.seriesShape));
    seriesShape_->setToolTip(tr("How a quantitative series is drawn: a smooth line, a filled "
                                "area, or a step function"));

    // Created without a parent; the addLayout call below hands it to the dialog's layout, which
    // then owns it.
    auto* form = new QFormLayout;
    form->addRow(tr("Density"), density_);
    form->addRow(tr("Row height"), rowHeight_);
    form->addRow(tr("Bar thickness"), eventSize_);
    form->addRow(tr("Series shape"), seriesShape_);
    ui::polishFormLayout(form);

    auto* show = new QGroupBox(tr("Show"), this);
    auto* showLayout = new QVBoxLayout(show);
    gridlines_ = new QCheckBox(tr("Axis minor ticks"), show);
    gridlines_->setObjectName(QStringLiteral("gridlines"));
    gridlines_->setChecked(settings_.showGridlines);
    densityStrip_ = new QCheckBox(tr("Density strip"), show);
    densityStrip_->setObjectName(QStringLiteral("densityStrip"));
    densityStrip_->setChecked(settings_.showDensityStrip);
    conflictMarks_ = new QCheckBox(tr("Conflict marks"), show);
    conflictMarks_->setObjectName(QStringLiteral("conflictMarks"));
    conflictMarks_->setChecked(settings_.showConflictMarks);
    showLayout->addWidget(gridlines_);
    showLayout->addWidget(densityStrip_);
    showLayout->addWidget(conflictMarks_);

    ordinalMode_ = new QCheckBox(tr("Ordinal (sequence) mode -- order events without dates"),
                                 this);
    ordinalMode_->setObjectName(QStringLiteral("ordinalMode"));
    ordinalMode_->setChecked(settings_.ordinalMode);

    auto* buttons = ui::okCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(show);
    layout->addWidget(ordinalMode_);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);
}

// The member controls have the dialog or its group box as parent, so Qt deletes them with it.
TimelineViewSettingsDialog::~TimelineViewSettingsDialog() = default;

// Starts from the settings passed in, so that fields not shown in the dialog survive, then
// overwrites those that have a control. It can be called at any time and reflects the controls as
// they stand, accepted or not.
core::TimelineViewSettings TimelineViewSettingsDialog::settings() const
{
    core::TimelineViewSettings result = settings_;
    result.density = static_cast<core::TimelineDensity>(density_->currentIndex());
    result.rowHeight = rowHeight_->value();
    result.eventSize = eventSize_->value();
    result.seriesShape = static_cast<core::TimelineSeriesShape>(seriesShape_->currentIndex());
    result.showGridlines = gridlines_->isChecked();
    result.showDensityStrip = densityStrip_->isChecked();
    result.showConflictMarks = conflictMarks_->isChecked();
    result.ordinalMode = ordinalMode_->isChecked();
    return result;
}

} // namespace ks::desktop
