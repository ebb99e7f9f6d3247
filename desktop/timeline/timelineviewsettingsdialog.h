#pragma once
// How the timeline packs and draws its content: density, row height, bar thickness, series
// shape and what the axis shows. Edits a copy; the caller compares the result with the
// project's settings and pushes the change only when they differ.

#include "core/timelinesettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace ks::desktop {

class TimelineViewSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TimelineViewSettingsDialog(const core::TimelineViewSettings& settings,
                                        QWidget* parent = nullptr);
    ~TimelineViewSettingsDialog() override;

    // The settings given at construction with the edited fields replaced; everything the
    // dialog does not show comes back unchanged. Meaningful after acceptance.
    core::TimelineViewSettings settings() const;

private:
    core::TimelineViewSettings settings_;
    QComboBox* density_ = nullptr;
    QSpinBox* rowHeight_ = nullptr;
    QSpinBox* eventSize_ = nullptr;
    QComboBox* seriesShape_ = nullptr;
    QCheckBox* gridlines_ = nullptr;
    QCheckBox* densityStrip_ = nullptr;
    QCheckBox* conflictMarks_ = nullptr;
    QCheckBox* ordinalMode_ = nullptr;
};

} // namespace ks::desktop
