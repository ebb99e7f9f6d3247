/*
 * Builds the export form and hands the choices back through getters. The combo boxes are read by
 * position, so the order of their items is tied to the enums in the header. Changing the format
 * runs applyFormat, which enables the content box and shows or hides the title page group. The
 * title page's author, contact and pen name are read from the settings during construction and
 * written back in accept.
 */
#include "desktop/editor/exportmanuscriptdialog.h"

#include "desktop/frame/dialoglayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

// The constructor reads under these keys and accept writes under them; a renamed key would leave
// the stored value behind and the field would start empty.
const QString kAuthorKey = QStringLiteral("manuscript/author");
const QString kContactKey = QStringLiteral("manuscript/contact");
const QString kPenNameKey = QStringLiteral("manuscript/penName");

} // namespace

ExportManuscriptDialog::ExportManuscriptDialog(const QStringList& audiences,
                                               const QString& defaultTitle, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Export Manuscript"));

    content_ = new QComboBox(this);
    // The items must stay in the order of the Content enum, because content() returns the bare
    // index.
    content_->addItems(
        {tr("Manuscript"), tr("World Bible (Codex)"), tr("Manuscript + World Bible")});
    format_ = new QComboBox(this);
    // These follow the Format enum in the same way, and applyFormat also compares the index with
    // its values.
    format_->addItems({tr("Markdown (.md)"), tr("HTML (.html)"), tr("PDF (.pdf)"),
                       tr("Word (.docx)"), tr("EPUB (.epub)"),
                       tr("Standard Manuscript (.rtf)")});
    audience_ = new QComboBox(this);
    // The first item carries an empty string as data and the others carry their name. audience()
    // reads that data and not the label, so the translated text for everyone is never taken for an
    // audience.
    audience_->addItem(tr("Everyone (full manuscript)"), QString());
    for (const QString& name : audiences)
        audience_->addItem(name, name);
    audience_->setToolTip(tr("Export only what this audience may see (Phase 18 visibility)"));
    synopses_ = new QCheckBox(tr("Include synopses"), this);

    auto* form = new QFormLayout;
    form->addRow(tr("Include:"), content_);
    form->addRow(tr("Format:"), format_);
    form->addRow(tr("Export for:"), audience_);
    form->addRow(synopses_);
    ui::polishFormLayout(form);

    const QSettings settings;
    titlePage_ = new QGroupBox(tr("Manuscript title page"), this);
    title_ = new QLineEdit(defaultTitle, titlePage_);
    author_ = new QLineEdit(settings.value(kAuthorKey).toString(), titlePage_);
    contact_ = new QPlainTextEdit(settings.value(kContactKey).toString(), titlePage_);
    contact_->setPlaceholderText(tr("Address, email, phone (one per line)"));
    penName_ = new QLineEdit(settings.value(kPenNameKey).toString(), titlePage_);
    penName_->setPlaceholderText(tr("Byline (defaults to your name)"));
    auto* titleForm = new QFormLayout(titlePage_);
    titleForm->addRow(tr("Title:"), title_);
    titleForm->addRow(tr("Author:"), author_);
    titleForm->addRow(tr("Contact:"), contact_);
    titleForm->addRow(tr("Pen name:"), penName_);
    ui::polishFormLayout(titleForm);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Export…"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(titlePage_);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);

    // The format box already stood at index 0 before this connection, so applyFormat is called
    // once by hand; otherwise the title page would show for Markdown.
    connect(format_, &QComboBox::currentIndexChanged, this, [this] { applyFormat(); });
    applyFormat();
}

ExportManuscriptDialog::~ExportManuscriptDialog() = default;

void ExportManuscriptDialog::applyFormat()
{
    // The test below leans on the enum order: Html (1) leaves the content box usable, Docx (3)
    // disables it. Disabling does not reset the selection, so content() can still return 1 after a
    // switch from HTML to Word.
    const int chosen = format();
    // Word, EPUB and the standard manuscript always export the manuscript alone.
    content_->setEnabled(chosen <= Pdf);
    titlePage_->setVisible(chosen == StandardManuscript);
}

int ExportManuscriptDialog::content() const
{
    return content_->currentIndex();
}

int ExportManuscriptDialog::format() const
{
    return format_->currentIndex();
}

QString ExportManuscriptDialog::audience() const
{
    return audience_->currentData().toString();
}

bool ExportManuscriptDialog::includeSynopses() const
{
    return synopses_->isChecked();
}

ks::app::ManuscriptTitlePage ExportManuscriptDialog::titlePage() const
{
    // The values are passed by position: title, author, contact, pen name. They go as typed, so an
    // empty pen name stays empty here.
    return {title_->text(), author_->text(), contact_->toPlainText(), penName_->text()};
}

// The three fields are stored whatever the format, even while the title page is hidden. Cancel
// goes through reject and leaves the settings as they were.
void ExportManuscriptDialog::accept()
{
    QSettings settings;
    settings.setValue(kAuthorKey, author_->text());
    settings.setValue(kContactKey, contact_->toPlainText());
    settings.setValue(kPenNameKey, penName_->text());
    QDialog::accept();
}

} // namespace ks::desktop
