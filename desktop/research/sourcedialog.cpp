/*
 * Builds a form for one source and gives back what was typed, leaving the change itself to the
 * caller. A table of field rows drives the form: each row becomes a line edit stored beside its
 * key, and both loading and reading walk that list. setSource splits the incoming fields into
 * those with an editor and the rest, and fields() joins them again, so data the form cannot show
 * survives an edit. For a new source setSource can be left out, and the editors start blank.
 */
#include "desktop/research/sourcedialog.h"

#include "desktop/frame/dialoglayout.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

// Adding a row to the table is enough to add an editor. The labels are only marked for translation
// there; the constructor translates them, and the marked context has to match this class.
struct FieldRow
{
    const char* key;
    const char* label;
};

// Keys in the vocabulary the citation formatter reads.
constexpr FieldRow fieldRows[] = {
    {"author", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "Author(s)")},
    {"issued", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "Year")},
    {"container-title", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "Journal / Book / Site")},
    {"publisher", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "Publisher")},
    {"publisher-place", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "Place")},
    {"volume", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "Volume")},
    {"issue", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "Issue")},
    {"page", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "Pages")},
    {"edition", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "Edition")},
    {"DOI", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "DOI")},
    {"URL", QT_TRANSLATE_NOOP("ks::desktop::SourceDialog", "URL")},
};

} // namespace

SourceDialog::SourceDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Source"));
    typeCombo_ = new QComboBox(this);
    typeCombo_->setObjectName(QStringLiteral("type"));
    // Counts through the enum, so its values must run from 0 without gaps and Other must stay
    // last. The value is stored as item data, so reading the type does not depend on row
    // positions.
    for (std::uint32_t value = 0; value <= std::uint32_t(core::SourceType::Other); ++value)
        typeCombo_->addItem(core::sourceTypeLabel(core::SourceType(value)), int(value));
    titleEdit_ = new QLineEdit(this);
    titleEdit_->setObjectName(QStringLiteral("title"));
    citationKeyEdit_ = new QLineEdit(this);
    citationKeyEdit_->setObjectName(QStringLiteral("citationKey"));
    citationKeyEdit_->setPlaceholderText(tr("e.g. dorvane1949"));

    auto* layout = new QVBoxLayout(this);
    ui::polishDialogLayout(layout);
    auto* form = new QFormLayout;
    ui::polishFormLayout(form);
    form->addRow(tr("Type:"), typeCombo_);
    form->addRow(tr("Title:"), titleEdit_);
    form->addRow(tr("Citation key:"), citationKeyEdit_);
    for (const FieldRow& row : fieldRows) {
        auto* edit = new QLineEdit(this);
        const QString key = QString::fromLatin1(row.key);
        // The key serves both as the widget's name and as the key in the fields map.
        edit->setObjectName(key);
        form->addRow(tr("%1:").arg(tr(row.label)), edit);
        fieldEditors_.emplace_back(key, edit);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

SourceDialog::~SourceDialog() = default;

void SourceDialog::setSource(core::SourceType type, const QString& title,
                             const QString& citationKey,
                             const std::map<QString, QString>& fields)
{
    const int index = typeCombo_->findData(int(type));
    // A type that is not in the list falls back to the first entry.
    typeCombo_->setCurrentIndex(index >= 0 ? index : 0);
    titleEdit_->setText(title);
    citationKeyEdit_->setText(citationKey);
    for (const auto& [key, edit] : fieldEditors_) {
        const auto found = fields.find(key);
        // Editors without a value are cleared too, so a second call leaves nothing from the source
        // before.
        edit->setText(found != fields.end() ? found->second : QString());
    }
    otherFields_.clear();
    for (const auto& [key, value] : fields) {
        // Given "author" and "file", the author goes to its editor while "file", which has none,
        // is kept aside for fields().
        const bool edited = std::any_of(fieldEditors_.begin(), fieldEditors_.end(),
                                        [&](const auto& editor) { return editor.first == key; });
        if (!edited)
            otherFields_.emplace(key, value);
    }
}

core::SourceType SourceDialog::sourceType() const
{
    return core::SourceType(typeCombo_->currentData().toInt());
}

QString SourceDialog::title() const
{
    return titleEdit_->text().trimmed();
}

QString SourceDialog::citationKey() const
{
    return citationKeyEdit_->text().trimmed();
}

std::map<QString, QString> SourceDialog::fields() const
{
    // The two sets share no key, because setSource keeps aside only keys without an editor.
    // Clearing Volume therefore leaves no "volume" in the result.
    std::map<QString, QString> result = otherFields_;
    for (const auto& [key, edit] : fieldEditors_) {
        const QString value = edit->text().trimmed();
        if (!value.isEmpty())
            result[key] = value;
    }
    return result;
}

} // namespace ks::desktop
