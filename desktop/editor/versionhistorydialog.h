#pragma once
// Manages the saved versions of one document: compare, snapshot, restore and delete.
#include "desktop/editor/panelprompts.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace ks::app {
class Workspace;
}

namespace ks::core {
class Document;
}

namespace ks::desktop {

// Every change is one command on the workspace's undo stack; the dialog keeps no copy of
// the versions.
class VersionHistoryDialog : public QDialog
{
    Q_OBJECT

public:
    VersionHistoryDialog(ks::core::Document* document, ks::app::Workspace* workspace,
                         QWidget* parent = nullptr);
    ~VersionHistoryDialog() override;

    // True once a restore was pushed.
    bool wasRestored() const { return restored_; }

    void snapshotCurrent();
    void restoreSelected();
    void deleteSelected();

    void setPrompts(PanelPrompts prompts);
    QListWidget* snapshotList() const { return list_; }
    QTextBrowser* diffPane() const { return diff_; }
    QLabel* summaryLabel() const { return summary_; }

private:
    int selectedIndex() const;
    void fillList();
    void updateDiff();

    ks::core::Document* document_;
    ks::app::Workspace* workspace_;
    QListWidget* list_ = nullptr;
    QTextBrowser* diff_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* delete_ = nullptr;
    bool restored_ = false;
    PanelPrompts prompts_;
};

} // namespace ks::desktop
