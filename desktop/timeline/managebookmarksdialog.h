#pragma once
// "Manage Bookmarks": renames, reorders and deletes the saved timeline spans. Edits a copy;
// the caller reads it after acceptance and pushes the change only when it differs.

#include "core/timelinesettings.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QListWidget;
class QPushButton;

namespace ks::desktop {

class ManageBookmarksDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageBookmarksDialog(std::vector<core::TimelineBookmark> bookmarks,
                                   QWidget* parent = nullptr);
    ~ManageBookmarksDialog() override;

    // The edited list, meaningful after acceptance.
    std::vector<core::TimelineBookmark>& bookmarks() { return bookmarks_; }

    // Asks for the new name given the current one; no value when cancelled. A text box
    // unless replaced, as tests do.
    void setRenamePrompt(std::function<std::optional<QString>(const QString&)> prompt)
    {
        renamePrompt_ = std::move(prompt);
    }

    QListWidget* list() const { return list_; }
    QPushButton* renameButton() const { return rename_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* upButton() const { return up_; }
    QPushButton* downButton() const { return down_; }

    void moveCurrent(int delta);
    void deleteCurrent();
    void renameCurrent();

private:
    // Rebuilds the list and selects the row (none when outside it); -2 only updates the
    // button states.
    void refresh(int row);

    std::vector<core::TimelineBookmark> bookmarks_;
    QListWidget* list_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    std::function<std::optional<QString>(const QString&)> renamePrompt_;
};

} // namespace ks::desktop
