#pragma once
// Carves a new codex entity off an existing one of the open project: the writer names it and
// picks which field values (and whether the lifespan) it receives. The existing entity is
// left as it is.

#include "core/id.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class SplitEntityDialog : public QDialog
{
    Q_OBJECT

public:
    SplitEntityDialog(const core::ContentId& entityId, app::Workspace* workspace,
                      QWidget* parent = nullptr);
    ~SplitEntityDialog() override;

    // The new entity after a split was pushed; null otherwise.
    core::ContentId resultEntityId() const { return resultEntityId_; }

    // Shows a notice (title, text); a message box unless replaced, as tests do.
    void setNoticeHandler(std::function<void(const QString&, const QString&)> handler);

    void accept() override;

private:
    core::ContentId entityId_;
    core::ContentId resultEntityId_;
    app::Workspace* workspace_;
    QLineEdit* nameEdit_ = nullptr;
    QListWidget* fieldList_ = nullptr;
    QCheckBox* copyLifespanBox_ = nullptr;
    std::function<void(const QString&, const QString&)> notice_;
};

} // namespace ks::desktop
