#pragma once
// The "Pinned" dock: the objects pinned in the open project, by title. It only reads; a
// click or the context menu asks the main window to open an object or remove a pin.

#include "core/id.h"

#include <QWidget>

#include <vector>

class QListWidget;
class QListWidgetItem;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class PinnedPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PinnedPanel(QWidget* parent = nullptr);

    // Not owned; null empties the panel.
    void setSession(app::Workspace* workspace);
    // Rebuilds the list from the project's pins; call after the pins changed.
    void refresh();

Q_SIGNALS:
    /// A pinned row was clicked or activated, or "Open" chosen: open the object.
    void objectChosen(ks::core::ContentId id);
    /// "Unpin" was chosen: remove the pin of this object.
    void unpinRequested(ks::core::ContentId id);

private:
    // The id shown in a row; empty for the placeholder row or no row.
    core::ContentId idOfRow(int row) const;
    void choose(QListWidgetItem* item);
    void showContextMenu(const QPoint& position);

    app::Workspace* workspace_ = nullptr;
    QListWidget* list_;
    std::vector<core::ContentId> rowIds_;
};

} // namespace ks::desktop
