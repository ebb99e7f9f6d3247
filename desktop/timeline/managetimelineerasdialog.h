#pragma once
// "Manage Eras": the named background bands of the timeline, one table row each, with whole
// years of the project's calendar. On OK the rows replace the project's eras in one undo step
// when they differ from it.

#include "core/timelinesettings.h"

#include <QDialog>

#include <optional>

class QSpinBox;
class QTableWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class ManageTimelineErasDialog : public QDialog
{
    Q_OBJECT

public:
    // The workspace must be open and outlive the dialog.
    explicit ManageTimelineErasDialog(app::Workspace* workspace, QWidget* parent = nullptr);
    ~ManageTimelineErasDialog() override;

    QTableWidget* table() const { return table_; }
    void addEraRow(const core::TimelineEra& era);
    // The OK handler: pushes "Set timeline eras" when the rows differ from the project's
    // eras, then accepts.
    void apply();

private:
    QSpinBox* yearSpinBox(std::int64_t minute);
    // No value for a row without a name, which is dropped.
    std::optional<core::TimelineEra> readEraRow(int row) const;

    app::Workspace* workspace_;
    QTableWidget* table_ = nullptr;
};

} // namespace ks::desktop
