#pragma once
// Asks how to export the manuscript: content, format, audience, synopses and, for the
// standard manuscript format, the title page. It exports nothing itself.
#include "app/formats/rtfwriter.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace ks::desktop {

// Author, contact and pen name are remembered in the settings store when the dialog is
// accepted, so they are offered again in any project; the title always starts from the
// default the caller passes.
class ExportManuscriptDialog : public QDialog
{
    Q_OBJECT

public:
    // The values of content().
    enum Content { Manuscript = 0, WorldBible = 1, ManuscriptAndWorldBible = 2 };
    // The values of format().
    enum Format { Markdown = 0, Html = 1, Pdf = 2, Docx = 3, Epub = 4, StandardManuscript = 5 };

    ExportManuscriptDialog(const QStringList& audiences, const QString& defaultTitle,
                           QWidget* parent = nullptr);
    ~ExportManuscriptDialog() override;

    int content() const;
    int format() const;
    // Empty for everyone, else the audience's name.
    QString audience() const;
    bool includeSynopses() const;
    ks::app::ManuscriptTitlePage titlePage() const;

    QComboBox* contentBox() const { return content_; }
    QComboBox* formatBox() const { return format_; }
    QComboBox* audienceBox() const { return audience_; }
    QCheckBox* synopsesBox() const { return synopses_; }
    QGroupBox* titlePageBox() const { return titlePage_; }
    QLineEdit* titleField() const { return title_; }
    QLineEdit* authorField() const { return author_; }
    QPlainTextEdit* contactField() const { return contact_; }
    QLineEdit* penNameField() const { return penName_; }

    // Remembers author, contact and pen name, then closes with Accepted.
    void accept() override;

private:
    void applyFormat();

    QComboBox* content_ = nullptr;
    QComboBox* format_ = nullptr;
    QComboBox* audience_ = nullptr;
    QCheckBox* synopses_ = nullptr;
    QGroupBox* titlePage_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* author_ = nullptr;
    QPlainTextEdit* contact_ = nullptr;
    QLineEdit* penName_ = nullptr;
};

} // namespace ks::desktop
