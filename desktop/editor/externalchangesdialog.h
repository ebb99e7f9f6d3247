#pragma once
// Resolves what another program and this window both changed in the same place: one row per
// conflict, named by the object's kind, title and field ("Chapter One — body"), with the
// visible text of both sides beside the list, and per conflict the choice to keep mine, the
// version on disk, or both one after the other. Everything that does not overlap is merged
// without asking. A document's text that is not kept becomes a version of that document, so
// nothing the writer or the other program wrote is lost for good.
#include "app/storage/linediff.h"
#include "app/storage/reconcile.h"

#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;
class QTextBrowser;

namespace ks::desktop {

// A line diff as coloured HTML, one div per line: unchanged grey, added green "+", removed
// red "-". Line texts are escaped.
QString diffToHtml(const std::vector<ks::app::DiffLine>& lines);

// The label of the version that keeps a document's text a merge did not keep:
// "Before merge — on disk, 2026-12-15 14:02" or "Before merge — your unsaved text, …".
QString setAsideVersionLabel(bool fromDisk, const QDateTime& at);

// Reads nothing of the project and changes nothing: the caller applies filesToWrite and
// filesToDelete after the dialog was accepted.
class ExternalChangesDialog : public QDialog
{
    Q_OBJECT

public:
    // A document text kept as a version: the document's title and the version's label.
    struct KeptVersion
    {
        QString title;
        QString label;
    };

    // The writer's choice for one conflict, known by its file and by the conflict as it was
    // shown, so that it can be found again in a later comparison of the same files.
    struct Answer
    {
        QString path;
        ks::app::MergeConflict conflict;
        ks::app::ConflictChoice choice = ks::app::ConflictChoice::Mine;
    };
    using Answers = std::vector<Answer>;

    // What a resolution writes and removes, the versions it adds, and whether it drops a value
    // that is no document text from my side or from the disk's.
    struct Resolution
    {
        QMap<QString, QString> writes;
        QStringList deletions;
        std::vector<KeptVersion> versions;
        bool dropsMine = false;
        bool dropsOnDisk = false;
    };

    // The resolution of a reconcile with the writer's answers, dated `at`: every change that
    // does not overlap merged, each conflict settled as answered. A file whose conflicts have
    // changed since the answers were given for the reconcile `shown` is still settled when
    // only the disk moved on, and not where the answers settled it (an agent continuing the
    // chapter after the disputed paragraphs): what the writer chose for that file is merged
    // with what changed on disk since. Nothing when a conflict there was not answered and
    // cannot be settled so: it is new, and the writer has to see it first.
    static std::optional<Resolution> resolve(const std::vector<ks::app::ReconcileEntry>& entries,
                                             const Answers& answers, const QDateTime& at,
                                             const std::vector<ks::app::ReconcileEntry>& shown = {});

    // `at` dates the versions made of the texts that are not kept.
    ExternalChangesDialog(const std::vector<ks::app::ReconcileEntry>& entries,
                          QWidget* parent = nullptr,
                          const QDateTime& at = QDateTime::currentDateTime());
    ~ExternalChangesDialog() override;

    // The choices made, one per row.
    Answers answers() const;
    // Chooses again what was chosen before for the conflicts that are shown again, and for
    // a conflict that changed since it was answered (the other program wrote there again),
    // what was chosen for the same place of the same file; the others keep "Mine".
    void giveAnswers(const Answers& earlier);
    const QDateTime& versionTime() const { return at_; }

    // Every file the resolution writes: the automatic merges and the settled files, with a
    // version added to each document whose text on one side was not kept.
    QMap<QString, QString> filesToWrite() const;
    // The conflicting files whose settled version is no file at all.
    QStringList filesToDelete() const;
    // The versions filesToWrite adds.
    std::vector<KeptVersion> keptVersions() const;
    // Whether a value that is no document text is dropped from my side or from the disk's:
    // only a backup then holds it.
    bool dropsOtherValuesOfMine() const;
    bool dropsOtherValuesOnDisk() const;

    QTableWidget* conflictTable() const { return table_; }
    QTextBrowser* diffPane() const { return diff_; }
    QLabel* summaryLabel() const { return summary_; }
    // Where the text not kept of the selected conflict goes.
    QLabel* setAsideLabel() const { return setAside_; }
    QComboBox* choiceBox(int row) const;
    void keepAllMine();
    void takeAllOnDisk();

    // Gives the keyboard back to the window the review was asked over before it goes, not
    // after: the writer who answers and types on at once has the keys typed next addressed
    // to that window rather than to this one on its way off the screen.
    void done(int result) override;

private:
    struct ConflictRow
    {
        std::size_t entry = 0; // index into entries_
        ks::app::MergeConflict description;
        QComboBox* choice = nullptr;
    };

    ks::app::ConflictChoice choiceOf(const ConflictRow& row) const;
    Resolution settle() const;
    void showSelected();

    std::vector<ks::app::ReconcileEntry> entries_;
    QDateTime at_;
    std::vector<ConflictRow> rows_;
    QTableWidget* table_ = nullptr;
    QTextBrowser* diff_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* setAside_ = nullptr;
};

} // namespace ks::desktop
