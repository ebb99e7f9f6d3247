#pragma once
// "Edit Calendar": the project's era name, months with their lengths and weekday cycle. On
// OK it checks what was typed and, when the calendar changed, pushes one "Set calendar" step
// itself. Stored instants keep their minute counts; only the dates shown for them change, so a
// calendar that moves the dates of existing events is applied only after the writer agrees.

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QTableWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class CalendarDialog : public QDialog
{
    Q_OBJECT

public:
    // The workspace must be open and outlive the dialog.
    explicit CalendarDialog(app::Workspace* workspace, QWidget* parent = nullptr);
    ~CalendarDialog() override;

    // Shows why OK was refused; a warning box unless replaced, as tests do.
    void setWarningHandler(std::function<void(const QString&)> handler)
    {
        warn_ = std::move(handler);
    }

    // Asks whether to apply a calendar that moves the dates of existing events; true for
    // yes. A question box unless replaced, as the window does with its prompts.
    void setQuestionHandler(std::function<bool(const QString&)> handler)
    {
        ask_ = std::move(handler);
    }

    QLineEdit* eraEdit() const { return eraEdit_; }
    QTableWidget* monthTable() const { return months_; }
    QListWidget* weekdayList() const { return weekdays_; }

    void addMonthRow(const QString& name, int days);
    void removeMonth();
    void moveMonth(int delta);
    void addWeekday(const QString& name);
    void removeWeekday();
    void moveWeekday(int delta);
    // The OK handler: accepts after a successful check, pushing only when something changed;
    // otherwise warns and stays open.
    void apply();

private:
    app::Workspace* workspace_;
    QLineEdit* eraEdit_ = nullptr;
    QTableWidget* months_ = nullptr;
    QListWidget* weekdays_ = nullptr;
    std::function<void(const QString&)> warn_;
    std::function<bool(const QString&)> ask_;
};

} // namespace ks::desktop
