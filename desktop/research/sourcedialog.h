#pragma once
// Entering or editing one bibliographic source: type, title, citation key and the common
// fields. The dialog changes nothing itself; fields it has no editor for are carried
// through unchanged.

#include "core/source.h"

#include <QDialog>
#include <QString>

#include <map>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;

namespace ks::desktop {

class SourceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SourceDialog(QWidget* parent = nullptr);
    ~SourceDialog() override;

    void setSource(core::SourceType type, const QString& title, const QString& citationKey,
                   const std::map<QString, QString>& fields);

    core::SourceType sourceType() const;
    // Trimmed.
    QString title() const;
    QString citationKey() const;
    // The other fields, overwritten by every non-blank editor; a blank editor drops its key.
    std::map<QString, QString> fields() const;

private:
    QComboBox* typeCombo_;
    QLineEdit* titleEdit_;
    QLineEdit* citationKeyEdit_;
    std::vector<std::pair<QString, QLineEdit*>> fieldEditors_;
    std::map<QString, QString> otherFields_;
};

} // namespace ks::desktop
