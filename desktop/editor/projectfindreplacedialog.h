#pragma once
// The window of the project-wide find and replace. It collects the request and shows the
// results; its owner does the searching and replacing.
#include "app/text/findreplace.h"
#include "core/id.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace ks::desktop {

class ProjectFindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    // The matches of one document, in text order.
    struct DocumentResult
    {
        ks::core::ContentId documentId;
        QString title;
        std::vector<ks::app::TextMatch> matches;
    };

    explicit ProjectFindReplaceDialog(QWidget* parent = nullptr);
    ~ProjectFindReplaceDialog() override;

    // A non-empty text replaces the find text; the find field gets the focus either way.
    void setFindText(const QString& text);
    ks::app::FindOptions findOptions() const;
    QString replaceText() const;
    // 0 whole project, 1 current section and below, 2 current document.
    int scope() const;
    void setResults(const std::vector<DocumentResult>& results, const QString& status);
    void setStatus(const QString& status);

    QLineEdit* findField() const { return find_; }
    QLineEdit* replaceField() const { return replace_; }
    QCheckBox* wholeWordBox() const { return wholeWord_; }
    QCheckBox* regexBox() const { return regex_; }
    QPushButton* findButton() const { return findButton_; }
    QPushButton* replaceAllButton() const { return replaceAll_; }
    QTreeWidget* resultsTree() const { return results_; }
    QLabel* statusLabel() const { return status_; }

Q_SIGNALS:
    void findRequested();
    void replaceAllRequested();
    // A match row was activated; occurrence counts the document's matches from 0.
    void matchActivated(ks::core::ContentId documentId, int occurrence);

private:
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QComboBox* scope_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* replaceAll_ = nullptr;
    QLabel* status_ = nullptr;
    QTreeWidget* results_ = nullptr;
};

} // namespace ks::desktop
