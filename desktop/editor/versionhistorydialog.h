#pragma once
// Manages the saved versions of one document: compare, snapshot, restore and delete.
#include "core/id.h"
#include "desktop/editor/panelprompts.h"

#include <QDialog>
#include <QString>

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
// the versions. It holds the document by id and looks it up at every step: its own questions
// run nested event loops, during which the project may be reloaded or the document deleted.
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
    // The document as the project holds it now; null, with the dialog saying so and its
    // buttons off, when it is gone.
    ks::core::Document* document();
    int selectedIndex() const;
    void fillList();
    void updateDiff();

    ks::core::ContentId documentId_;
    QString documentTitle_;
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
