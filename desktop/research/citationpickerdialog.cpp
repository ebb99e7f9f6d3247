/*
 * Builds the form for a citation and reads the choice from its widgets whenever a getter is
 * called. Each combo entry carries its value as item data, the source id as text and the style as
 * a number, so the getters never depend on the labels shown.
 */
#include "desktop/research/citationpickerdialog.h"

#include "core/source.h"
#include "desktop/frame/dialoglayout.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QUuid>
#include <QVBoxLayout>

namespace ks::desktop {

CitationPickerDialog::CitationPickerDialog(const std::vector<const core::Source*>& sources,
                                           QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Insert Citation"));
    sourceCombo_ = new QComboBox(this);
    for (const core::Source* source : sources) {
        // Null entries are skipped, so a row in the combo need not match the position in sources;
        // the id stored with the row identifies the source.
        if (!source)
            continue;
        // A source titled "Maps" with the key "lee20" is listed as "Maps [lee20]", and one with
        // neither as "(untitled)".
        QString text = source->title().isEmpty() ? tr("(untitled)") : source->title();
        if (!source->citationKey().isEmpty())
            text += QStringLiteral(" [") + source->citationKey() + QStringLiteral("]");
        sourceCombo_->addItem(text, source->id().toString());
    }
    pageEdit_ = new QLineEdit(this);
    pageEdit_->setPlaceholderText(tr("page, optional (e.g. 42)"));
    styleCombo_ = new QComboBox(this);
    // Relies on the styles from Apa to Chicago having consecutive values.
    for (int style = app::Apa; style <= app::Chicago; ++style)
        styleCombo_->addItem(app::citationStyleName(style), style);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Source:"), sourceCombo_);
    form->addRow(tr("Page:"), pageEdit_);
    form->addRow(tr("Style:"), styleCombo_);
    ui::polishFormLayout(form);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);
}

CitationPickerDialog::~CitationPickerDialog() = default;

core::ContentId CitationPickerDialog::sourceId() const
{
    if (sourceCombo_->count() == 0)
        return {};
    return core::ContentId(QUuid::fromString(sourceCombo_->currentData().toString()));
}

QString CitationPickerDialog::page() const
{
    // " 42 " gives "42", and a field of spaces counts as empty.
    return pageEdit_->text().trimmed();
}

app::CitationStyle CitationPickerDialog::citationStyle() const
{
    return app::CitationStyle(styleCombo_->currentData().toInt());
}

} // namespace ks::desktop
