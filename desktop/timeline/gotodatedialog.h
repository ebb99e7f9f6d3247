#pragma once
// "Go to Date": asks for a date written in the project's calendar and returns it as an
// instant. OK is enabled only while the text reads as a date.

#include "core/calendar.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ks::desktop {

class GoToDateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GoToDateDialog(core::Calendar calendar, QWidget* parent = nullptr);
    ~GoToDateDialog() override;

    // The minute of the last date read; meaningful after acceptance.
    std::int64_t instant() const { return instant_; }

    QLineEdit* dateEdit() const { return dateEdit_; }
    QLabel* previewLabel() const { return preview_; }
    QPushButton* okButton() const { return okButton_; }

private:
    void updatePreview();

    core::Calendar calendar_;
    QLineEdit* dateEdit_ = nullptr;
    QLabel* preview_ = nullptr;
    QPushButton* okButton_ = nullptr;
    std::int64_t instant_ = 0;
};

} // namespace ks::desktop
