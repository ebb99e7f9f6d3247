#pragma once
// The review of a finished supervised folder conversion: every proposed item as a checked
// row on a tab per kind of content, and the answered questions. checkedProposal() hands
// back a copy of the proposal reduced to the checked rows; neither the project nor the
// given proposal is changed.

#include "app/conversion/conversionproposal.h"

#include <QDialog>
#include <QSet>
#include <QString>

#include <vector>

class QListWidget;
class QTabWidget;

namespace ks::desktop {

class ConversionReviewDialog : public QDialog
{
    Q_OBJECT

public:
    // The proposal is not copied: it must outlive the dialog.
    ConversionReviewDialog(const app::ConversionProposal& proposal, QWidget* parent = nullptr);

    app::ConversionProposal checkedProposal() const;

    QTabWidget* tabs() const { return tabs_; }

private:
    QListWidget* addCheckPage(const QString& title);
    void addCheckItem(QListWidget* list, int kind, int index, const QString& text);
    QSet<int> checkedIndices(int kind) const;

    const app::ConversionProposal& proposal_;
    QTabWidget* tabs_ = nullptr;
    std::vector<QListWidget*> checkLists_;
};

} // namespace ks::desktop
