#pragma once
// Edits the project's writing goal and shows how the writer stands against it.
#include "desktop/frame/typeddateedit.h"

#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QSpinBox;

namespace ks::app {
class ManuscriptFigures;
class Workspace;
struct WritingGoalProgress;
} // namespace ks::app

namespace ks::desktop {

// A label in the bold face of its own font, heading a section of a panel.
QLabel* sectionLabel(const QString& text, QWidget* parent);

class GoalsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit GoalsPanel(QWidget* parent = nullptr);
    ~GoalsPanel() override;

    void setSession(ks::app::Workspace* workspace);
    // The manuscript figures, shared with the other analysis panels so that each text is
    // counted once; the panel keeps its own, bound with setSession, until given these, whose
    // owner binds them. Until they are counted the manuscript's progress shows a placeholder.
    void shareFigures(std::shared_ptr<ks::app::ManuscriptFigures> figures);
    // Reloads the goal and recomputes every figure with today's date.
    void refresh();
    // Only the figures that follow the words written today, with the manuscript's word count
    // of the last refresh: what the writer's typing changes.
    void refreshWrittenToday();
    // Pushes the edited goal when it differs from the project's.
    void commitEdits();
    void commit() { commitEdits(); }

    QSpinBox* dailyBox() const { return daily_; }
    QSpinBox* manuscriptBox() const { return manuscript_; }
    QCheckBox* deadlineBox() const { return hasDeadline_; }
    QDateEdit* deadlineEdit() const { return deadline_; }
    QProgressBar* todayBar() const { return todayBar_; }
    QLabel* todayLabel() const { return todayLabel_; }
    QProgressBar* manuscriptBar() const { return manuscriptBar_; }
    QLabel* manuscriptLabel() const { return manuscriptLabel_; }
    QLabel* paceLabel() const { return pace_; }
    QLabel* projectionLabel() const { return projection_; }
    QLabel* deadlineStatusLabel() const { return deadlineStatus_; }

private:
    void showProgress();
    void showDailyProgress(const ks::app::WritingGoalProgress& progress);
    void showPace(const ks::app::WritingGoalProgress& progress);
    void showDeadlineStatus(const ks::app::WritingGoalProgress& progress);

    void useFigures(std::shared_ptr<ks::app::ManuscriptFigures> figures);

    ks::app::Workspace* workspace_ = nullptr;
    std::shared_ptr<ks::app::ManuscriptFigures> figures_;
    bool ownsFigures_ = true;
    // The stored manuscript's words at the last refresh; none while they are being counted.
    std::optional<int> manuscriptWords_;
    bool updating_ = false;
    QSpinBox* daily_ = nullptr;
    QSpinBox* manuscript_ = nullptr;
    QCheckBox* hasDeadline_ = nullptr;
    TypedDateEdit* deadline_ = nullptr;
    QProgressBar* todayBar_ = nullptr;
    QLabel* todayLabel_ = nullptr;
    QProgressBar* manuscriptBar_ = nullptr;
    QLabel* manuscriptLabel_ = nullptr;
    QLabel* pace_ = nullptr;
    QLabel* projection_ = nullptr;
    QLabel* deadlineStatus_ = nullptr;
};

} // namespace ks::desktop
