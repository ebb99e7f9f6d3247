#pragma once
// "Manage Markers": the labelled vertical lines of the timeline, one table row each, at
// whole years of the project's calendar. On OK the rows replace the project's markers in one
// undo step when they differ from it.

#include "core/timelinesettings.h"

#include <QDialog>

#include <optional>

class QSpinBox;
class QTableWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class ManageTimelineMarkersDialog : public QDialog
{
    Q_OBJECT

public:
    // The workspace must be open and outlive the dialog.
    explicit ManageTimelineMarkersDialog(app::Workspace* workspace, QWidget* parent = nullptr);
    ~ManageTimelineMarkersDialog() override;

    QTableWidget* table() const { return table_; }
    void addMarkerRow(const core::TimelineMarker& marker);
    // The OK handler: pushes "Set timeline markers" when the rows differ from the project's
    // markers, then accepts.
    void apply();

private:
    // No value for a row without a name, which is dropped.
    std::optional<core::TimelineMarker> readMarkerRow(int row) const;

    app::Workspace* workspace_;
    QTableWidget* table_ = nullptr;
};

} // namespace ks::desktop
