#pragma once
// The first-run dialog (the Help menu shows it again): pick a colour theme at once and choose
// how to start. It only records the choice; the main window carries it out.

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;

namespace ks::desktop {

class WelcomeDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice : int {
        None = 0, // "Maybe later" or the close button
        SampleProject = 1,
        FromTemplate = 2,
        OpenExisting = 3,
        BlankProject = 4,
        Tour = 5,
    };

    explicit WelcomeDialog(QWidget* parent = nullptr);

    // The chosen start; read after exec() returned Accepted.
    int choice() const { return choice_; }

    QComboBox* themeBox() const { return themes_; }
    // The button of a start choice (1 to 5); null for any other value.
    QPushButton* choiceButton(int choice) const;

Q_SIGNALS:
    // The user picked another theme; it is already stored under appearance/theme, and the
    // receiver applies it at once.
    void themeChangeRequested(const QString& themeName);

private:
    int choice_ = None;
    QComboBox* themes_ = nullptr;
    QPushButton* buttons_[5] = {};
};

} // namespace ks::desktop
