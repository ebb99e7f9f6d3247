#pragma once
// Renames and deletes the project's entity templates. Edits change a working copy; OK pushes
// one command with the whole list when it differs from the stored one.

#include "core/planning.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QListWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class ManageEntityTemplatesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageEntityTemplatesDialog(app::Workspace* workspace, QWidget* parent = nullptr);
    ~ManageEntityTemplatesDialog() override;

    // Asks for the new name given the current one; no value when cancelled. A text box
    // unless replaced, as tests do.
    void setRenamePrompt(std::function<std::optional<QString>(const QString&)> prompt)
    {
        renamePrompt_ = std::move(prompt);
    }

    QListWidget* list() const { return list_; }
    void renameTemplate();
    void deleteTemplate();
    void accept() override;

private:
    void rebuildList();

    app::Workspace* workspace_;
    std::vector<core::EntityTemplate> templates_;
    QListWidget* list_ = nullptr;
    std::function<std::optional<QString>(const QString&)> renamePrompt_;
};

} // namespace ks::desktop
