#pragma once
// "Manage Timelines": renames or deletes the project's timelines. Every confirmed rename and
// delete is pushed at once as its own undo step; there is nothing to cancel.

#include "core/id.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QListWidget;

namespace ks::app {
class Workspace;
}

namespace ks::core {
class Project;
class Timeline;
}

namespace ks::desktop {

// The list order: titles by locale, equal titles by the text of their ids, so that two
// different timelines never compare equal.
bool timelineTitleLess(const core::Timeline& a, const core::Timeline& b);

class ManageTimelinesDialog : public QDialog
{
    Q_OBJECT

public:
    // The workspace must be open and outlive the dialog.
    explicit ManageTimelinesDialog(app::Workspace* workspace, QWidget* parent = nullptr);
    ~ManageTimelinesDialog() override;

    // The questions the dialog asks; message boxes unless replaced, as tests do. The rename
    // prompt gets the current title and gives no value when cancelled; the confirmation gets
    // the question and says whether the answer was Yes.
    void setRenamePrompt(std::function<std::optional<QString>(const QString&)> prompt)
    {
        renamePrompt_ = std::move(prompt);
    }
    void setConfirmation(std::function<bool(const QString&)> confirm)
    {
        confirm_ = std::move(confirm);
    }

    QListWidget* list() const { return list_; }
    void refresh();
    void renameCurrent();
    void deleteCurrent();

    // The ids of the timeline's events, in project id order.
    static std::vector<core::ContentId> eventsOfTimeline(const core::Project& project,
                                                         const core::ContentId& timelineId);

private:
    core::Timeline* currentTimeline() const;

    app::Workspace* workspace_;
    QListWidget* list_ = nullptr;
    std::vector<core::ContentId> rowIds_;
    std::function<std::optional<QString>(const QString&)> renamePrompt_;
    std::function<bool(const QString&)> confirm_;
};

} // namespace ks::desktop
