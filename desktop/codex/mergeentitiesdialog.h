#pragma once
// Merges one codex entity of the open project into another the writer picks, after showing
// what refers to the one that goes away. The merge is one undo step.

#include "core/id.h"

#include <QDialog>

class QComboBox;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class MergeEntitiesDialog : public QDialog
{
    Q_OBJECT

public:
    MergeEntitiesDialog(const core::ContentId& entityId, app::Workspace* workspace,
                        QWidget* parent = nullptr);
    ~MergeEntitiesDialog() override;

    // The entity merged into after a merge was pushed; null otherwise.
    core::ContentId resultEntityId() const { return resultEntityId_; }

    void accept() override;

private:
    core::ContentId entityId_;
    core::ContentId resultEntityId_;
    app::Workspace* workspace_;
    QComboBox* targetCombo_ = nullptr;
};

} // namespace ks::desktop
