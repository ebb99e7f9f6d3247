#pragma once
// A pin's label and note; can also ask for the pin's deletion. The caller reads the result
// after an accepted exec.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ks::desktop {

class MapPinDialog : public QDialog
{
    Q_OBJECT

public:
    MapPinDialog(const QString& label, const QString& note, bool allowDelete,
                 QWidget* parent = nullptr);

    QString label() const;
    QString note() const;
    // Closed through Delete, which also accepts the dialog.
    bool deleteRequested() const { return deleteRequested_; }

    QLineEdit* labelEdit() const { return labelEdit_; }
    QPlainTextEdit* noteEdit() const { return noteEdit_; }
    // Null when deletion is not offered.
    QPushButton* deleteButton() const { return deleteButton_; }

private:
    QLineEdit* labelEdit_ = nullptr;
    QPlainTextEdit* noteEdit_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    bool deleteRequested_ = false;
};

} // namespace ks::desktop
