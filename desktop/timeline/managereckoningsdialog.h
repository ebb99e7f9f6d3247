#pragma once
// "Manage Reckonings": the alternate dating schemes of the project, each a name, an era name
// and an epoch given as a year of the primary calendar. Edits a copy; the caller reads it
// after acceptance and pushes the change.

#include "core/calendar.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;
class QSpinBox;

namespace ks::desktop {

class ManageReckoningsDialog : public QDialog
{
    Q_OBJECT

public:
    ManageReckoningsDialog(core::Calendar primary, std::vector<core::Reckoning> reckonings,
                           QWidget* parent = nullptr);
    ~ManageReckoningsDialog() override;

    // The edited list, meaningful after acceptance.
    std::vector<core::Reckoning>& reckonings() { return reckonings_; }

    QListWidget* list() const { return list_; }
    QLineEdit* nameEdit() const { return nameEdit_; }
    QLineEdit* eraEdit() const { return eraEdit_; }
    QSpinBox* epochYear() const { return epochYear_; }

    void addReckoning();
    void removeReckoning();

private:
    void commitEditors();
    void loadEditors();
    void refresh(int row);
    QString itemText(const core::Reckoning& reckoning) const;

    core::Calendar primary_;
    std::vector<core::Reckoning> reckonings_;
    int current_ = -1;
    // Set while the dialog fills the list or the editors itself, so that the notifications
    // this causes write nothing back.
    bool loading_ = false;
    QListWidget* list_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* eraEdit_ = nullptr;
    QSpinBox* epochYear_ = nullptr;
};

} // namespace ks::desktop
