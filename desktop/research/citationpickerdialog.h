#pragma once
// Picking one source, an optional page and a citation style for an in-text citation. The
// dialog changes nothing itself; the caller inserts the citation after it is accepted.

#include "app/formats/citations.h"
#include "core/id.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;

namespace ks::core {
class Source;
}

namespace ks::desktop {

class CitationPickerDialog : public QDialog
{
    Q_OBJECT

public:
    // The sources are listed in the given order; they are only read while constructing.
    explicit CitationPickerDialog(const std::vector<const core::Source*>& sources,
                                  QWidget* parent = nullptr);
    ~CitationPickerDialog() override;

    // Null when there is no source to choose.
    core::ContentId sourceId() const;
    // Trimmed; empty when none was typed.
    QString page() const;
    app::CitationStyle citationStyle() const;

private:
    QComboBox* sourceCombo_;
    QLineEdit* pageEdit_;
    QComboBox* styleCombo_;
};

} // namespace ks::desktop
