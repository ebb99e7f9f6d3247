#pragma once
// Edits a copy of the project's library mounts: mount a folder under a display name,
// unmount, and switch a mount between read-only and read/write. The caller compares
// mounts() with the project's after an accepted exec() and pushes one command.

#include "core/planning.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QListWidget;
class QPushButton;

namespace ks::desktop {

class LibrariesDialog : public QDialog
{
    Q_OBJECT

public:
    // The questions mounting asks; the defaults are the standard dialogs. Tests replace them.
    struct Prompts
    {
        std::function<QString(QWidget*)> chooseFolder; // empty: none chosen
        std::function<std::optional<QString>(QWidget*, const QString&)> askName; // nullopt: cancel
        std::function<bool(QWidget*)> askWritable;
    };

    explicit LibrariesDialog(std::vector<core::LibraryMount> mounts, QWidget* parent = nullptr);

    std::vector<core::LibraryMount> mounts() const { return mounts_; }
    void setPrompts(Prompts prompts) { prompts_ = std::move(prompts); }

    void mountLibrary();
    void unmountSelected();
    void toggleSelected();

private:
    void refreshList();
    void updateButtons();

    QListWidget* list_;
    QPushButton* unmountButton_;
    QPushButton* toggleButton_;
    std::vector<core::LibraryMount> mounts_;
    Prompts prompts_;
};

} // namespace ks::desktop
