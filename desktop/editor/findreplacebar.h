#pragma once
// The one-line find and replace strip below the document editor.
#include <QRegularExpression>
#include <QTextDocument>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace ks::desktop {

// Keeps no search state: every step starts from the editor's cursor and the current fields.
class FindReplaceBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindReplaceBar(QTextEdit* editor, QWidget* parent = nullptr);
    ~FindReplaceBar() override;

    // Takes a one-paragraph selection of the editor as the find text and shows the bar.
    void showBar(bool replaceMode);
    // One search step; false when nothing was found (also after wrapping).
    bool findNext();
    bool findPrevious();
    void replaceCurrent();
    void replaceAll();
    void closeBar();

    QLineEdit* findField() const { return find_; }
    QLineEdit* replaceField() const { return replace_; }
    QCheckBox* matchCaseBox() const { return matchCase_; }
    QCheckBox* wholeWordBox() const { return wholeWord_; }
    QCheckBox* regexBox() const { return regex_; }
    QLabel* statusLabel() const { return status_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRegularExpression expression() const;
    QTextDocument::FindFlags flags(bool backward) const;
    QTextCursor search(const QTextCursor& from, bool backward) const;
    bool step(bool backward);
    // The replacement text for a regex match found at the cursor's selection.
    QString regexReplacement(const QTextCursor& found, const QRegularExpression& pattern) const;

    QTextEdit* editor_;
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace ks::desktop
