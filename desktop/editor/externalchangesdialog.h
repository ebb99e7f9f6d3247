#pragma once
// Resolves the files that changed both on disk and in this window: per file, the user keeps
// their own version or takes the one on disk, with a line diff of the two beside the list.
#include "app/storage/linediff.h"
#include "app/storage/reconcile.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QTableWidget;
class QTextBrowser;
class QLabel;

namespace ks::desktop {

// A line diff as coloured HTML, one div per line: unchanged grey, added green "+", removed
// red "-". Line texts are escaped.
QString diffToHtml(const std::vector<ks::app::DiffLine>& lines);

// Reads nothing of the project and changes nothing: the caller applies filesToWrite and
// filesToDelete after the dialog was accepted.
class ExternalChangesDialog : public QDialog
{
    Q_OBJECT

public:
    ExternalChangesDialog(const std::vector<ks::app::ReconcileEntry>& entries,
                          QWidget* parent = nullptr);
    ~ExternalChangesDialog() override;

    // Every file the resolution writes: the automatic merges and the chosen versions.
    QMap<QString, QString> filesToWrite() const;
    // The conflicting files whose chosen version is no file at all.
    QStringList filesToDelete() const;

    QTableWidget* fileTable() const { return table_; }
    QTextBrowser* diffPane() const { return diff_; }
    QLabel* summaryLabel() const { return summary_; }
    QComboBox* choiceBox(int row) const;
    void keepAllMine();
    void takeAllOnDisk();

private:
    struct ConflictRow
    {
        ks::app::ReconcileEntry entry;
        QComboBox* choice = nullptr;
    };

    const QString& chosenText(const ConflictRow& row) const;
    void showSelectedDiff();

    QMap<QString, QString> automaticWrites_;
    std::vector<ConflictRow> rows_;
    QTableWidget* table_ = nullptr;
    QTextBrowser* diff_ = nullptr;
    QLabel* summary_ = nullptr;
};

} // namespace ks::desktop
