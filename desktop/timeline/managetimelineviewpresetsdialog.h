#pragma once
// "Manage Timeline Presets": renames and deletes the writer's saved timeline view presets
// (the built-in ones are not listed). Edits a copy and, on OK, pushes one undo step itself
// when the copy differs from the project's list.

#include "core/timelinesettings.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QListWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class ManageTimelineViewPresetsDialog : public QDialog
{
    Q_OBJECT

public:
    // The workspace must be open and outlive the dialog.
    explicit ManageTimelineViewPresetsDialog(app::Workspace* workspace,
                                             QWidget* parent = nullptr);
    ~ManageTimelineViewPresetsDialog() override;

    // Asks for the new name given the current one; no value when cancelled. A text box
    // unless replaced, as tests do.
    void setRenamePrompt(std::function<std::optional<QString>(const QString&)> prompt)
    {
        renamePrompt_ = std::move(prompt);
    }

    QListWidget* list() const { return list_; }
    const std::vector<core::TimelineViewPreset>& presets() const { return presets_; }
    void deleteCurrent();
    void renameCurrent();
    // The OK handler: pushes "Update timeline view presets" when the list changed, then
    // accepts.
    void apply();

private:
    void refresh();

    app::Workspace* workspace_;
    std::vector<core::TimelineViewPreset> presets_;
    QListWidget* list_ = nullptr;
    std::function<std::optional<QString>(const QString&)> renamePrompt_;
};

} // namespace ks::desktop
