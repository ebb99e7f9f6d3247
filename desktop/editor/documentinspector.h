#pragma once
// The panel that shows and edits the metadata of the document open in the editor.
#include "core/changeset.h"
#include "core/id.h"

#include <QString>
#include <QWidget>

#include <map>
#include <unordered_map>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;

namespace ks::app {
class Workspace;
}

namespace ks::core {
class Document;
}

namespace ks::desktop {

// Every edit is one command on the workspace's undo stack, pushed only when the field's
// value differs from the stored one. Filling the fields pushes nothing.
class DocumentInspector : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentInspector(QWidget* parent = nullptr);
    ~DocumentInspector() override;

    // Not owned; may be null. Does not commit a pending synopsis edit.
    void setSession(ks::app::Workspace* workspace);
    // Commits the synopsis of the document shown so far, then shows this one.
    void setCurrentDocument(const ks::core::ContentId& id);
    // The words the editor holds for the document it shows, as its text changes; updates only
    // the words label and progress bar. While that document is the one shown here, this is
    // the count shown, whatever refreshes the panel: the stored text lags the typing until
    // the editor commits it, and the status bar shows this count too.
    void setWordCount(int words, const ks::core::ContentId& document);
    void refresh();
    void reload() { refresh(); }
    // Takes note of what an edit changed, as soon as it is made: the points of view offered
    // follow the documents it touched at the next refresh, instead of being read again from
    // every document of the project.
    void noteEdits(const ks::core::ChangeSet& edits);

    // For the owner and tests.
    QComboBox* statusBox() const { return status_; }
    QComboBox* pointOfViewBox() const { return pointOfView_; }
    QSpinBox* tensionBox() const { return tension_; }
    QCheckBox* dateBox() const { return dated_; }
    QSpinBox* yearBox() const { return year_; }
    QComboBox* monthBox() const { return month_; }
    QSpinBox* dayBox() const { return day_; }
    QSpinBox* targetBox() const { return target_; }
    QPlainTextEdit* synopsisEdit() const { return synopsis_; }
    QLabel* wordsLabel() const { return words_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* kindLabel() const { return kind_; }

Q_SIGNALS:
    // A point of view, tension or scene date was changed through a command.
    void documentChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ks::core::Document* currentDocument() const;
    void reloadPointOfViewChoices();
    // Every document's point of view, read from the whole project.
    void tallyPointsOfView();
    // The documents the edits noted since touched, read again.
    void followPointsOfView();
    // Fills the fields from the current document; with the points of view offered read again
    // from the project or not.
    void showCurrent(bool reloadChoices);
    void updateWordProgress();
    void commitStatus();
    void commitPointOfView();
    void commitTension();
    // Narrows the day box to the length of the month chosen.
    void fitDays();
    void commitSceneDate();
    void commitTarget();
    void commitSynopsis();

    ks::app::Workspace* workspace_ = nullptr;
    ks::core::ContentId currentId_;
    // The point of view of each document that has one, and how many documents hold each
    // text: the choices offered are the texts held by at least one.
    std::unordered_map<ks::core::ContentId, QString> pointOfViewOf_;
    std::map<QString, int> pointOfViewCounts_;
    // What changed since the tally was brought up to date.
    ks::core::ChangeSet unfollowed_;
    int wordCount_ = 0;
    // The editor's count and the document it counted.
    int editorWords_ = 0;
    ks::core::ContentId editorDocument_;
    QLabel* title_ = nullptr;
    QLabel* kind_ = nullptr;
    QComboBox* status_ = nullptr;
    QComboBox* pointOfView_ = nullptr;
    QSpinBox* tension_ = nullptr;
    QWidget* dateRow_ = nullptr;
    QCheckBox* dated_ = nullptr;
    QSpinBox* year_ = nullptr;
    QComboBox* month_ = nullptr;
    QSpinBox* day_ = nullptr;
    QLabel* words_ = nullptr;
    QSpinBox* target_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPlainTextEdit* synopsis_ = nullptr;
};

} // namespace ks::desktop
