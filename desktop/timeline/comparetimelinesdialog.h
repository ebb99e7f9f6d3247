#pragma once
// Two timelines side by side: which events moved earlier or later, which exist in only one
// of them and which are unchanged. Modeless; it reads the project and never changes it, and
// recomputes only when a selection changes.

#include "core/id.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace ks::core {
class Project;
}

namespace ks::desktop {

class CompareTimelinesDialog : public QDialog
{
    Q_OBJECT

public:
    // The project must outlive the dialog.
    explicit CompareTimelinesDialog(const core::Project* project, QWidget* parent = nullptr);
    ~CompareTimelinesDialog() override;

    QComboBox* firstCombo() const { return firstCombo_; }
    QComboBox* secondCombo() const { return secondCombo_; }
    QTreeWidget* tree() const { return tree_; }
    QLabel* summaryLabel() const { return summaryLabel_; }

Q_SIGNALS:
    // A row was double-clicked: select this event on the timeline and scroll it into view.
    void eventActivated(ks::core::ContentId id);

private:
    void rebuild();
    void activate(QTreeWidgetItem* item);

    const core::Project* project_;
    QComboBox* firstCombo_ = nullptr;
    QComboBox* secondCombo_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLabel* summaryLabel_ = nullptr;
};

} // namespace ks::desktop
