#pragma once
// Plots the manuscript against a story-structure template: which scene stands at each beat.
#include "core/id.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;

namespace ks::app {
class Workspace;
}

namespace ks::core {
struct BeatSheet;
}

namespace ks::desktop {

// Every change replaces the whole beat sheet with one command.
class BeatSheetPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BeatSheetPanel(QWidget* parent = nullptr);
    ~BeatSheetPanel() override;

    void setSession(ks::app::Workspace* workspace);
    // The scene open in the editor, which "Assign Current Scene" assigns.
    void setCurrentDocument(const ks::core::ContentId& id);
    void refresh();

    void applyTemplate(const QString& templateId);
    void assignScene(const QString& beatName);
    void clearBeat(const QString& beatName);
    void showContextMenu(const QPoint& position);
    // The menu for the row at a viewport position, owned by the caller; null off the rows.
    QMenu* createContextMenu(const QPoint& position);

    QComboBox* structureBox() const { return structure_; }
    QTreeWidget* beatTree() const { return tree_; }
    QLabel* sceneLabel() const { return scene_; }
    QLabel* progressLabel() const { return progress_; }

Q_SIGNALS:
    // After every pushed beat-sheet command, before the panel refreshes itself.
    void beatSheetChanged();
    // Asks the owner to open a scene.
    void objectActivated(ks::core::ContentId id);

private:
    void setBeatSheet(ks::core::BeatSheet sheet);

    ks::app::Workspace* workspace_ = nullptr;
    ks::core::ContentId currentScene_;
    bool updating_ = false;
    QComboBox* structure_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLabel* scene_ = nullptr;
    QLabel* progress_ = nullptr;
};

} // namespace ks::desktop
