/*
 * Puts the main window's questions to the user with real dialogs and reduces each answer to a
 * bool, an enum, a string or an optional. The window calls the functions stored in the struct and
 * so never deals with button codes. Where a box offers several ways on, an answer that matches
 * none of them counts as Cancel. Text answers come in two forms: some turn a cancelled dialog into
 * an empty string, others keep it apart as an empty optional.
 */
#include "desktop/mainwindow/mainwindowprompts.h"

#include "desktop/frame/modalprompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QCoreApplication>
#include <QDialog>

namespace ks::desktop {

namespace {

// The lambdas below belong to no QObject class and have no tr of their own, so the context is
// spelled out. It must match the one in the translation catalogue; a text not found there comes
// back untranslated.
QString trWindow(const char* text)
{
    return QCoreApplication::translate("ks::desktop::MainWindow", text);
}

} // namespace

// An unset std::function tests as false, which selects the fallback. question itself must be set,
// since calling an empty std::function throws.
bool MainWindowPrompts::askDefaultNo(const QString& title, const QString& text) const
{
    return questionDefaultNo ? questionDefaultNo(title, text) : question(title, text);
}

// The lambdas keep the bare parent pointer, so the returned prompts must not be called once that
// widget is gone.
MainWindowPrompts MainWindowPrompts::interactive(QWidget* parent)
{
    MainWindowPrompts prompts;
    prompts.warning = [parent](const QString& title, const QString& text) {
        showWarning(parent, title, text);
    };
    prompts.information = [parent](const QString& title, const QString& text) {
        showInformation(parent, title, text);
    };
    prompts.question = [parent](const QString& title, const QString& text) {
        // Anything but Yes counts as no, including an answer that is neither button.
        return askQuestion(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::NoButton)
               == QMessageBox::Yes;
    };
    prompts.questionDefaultNo = [parent](const QString& title, const QString& text) {
        return askQuestion(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No)
               == QMessageBox::Yes;
    };
    prompts.unsavedChanges = [parent](const QString& title, const QString& text) {
        const auto answer = askQuestion(
            parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
            QMessageBox::Save);
        // Only an explicit Save or Discard is taken as such; every other answer becomes Cancel, so
        // closing the box never throws work away.
        if (answer == QMessageBox::Save)
            return UnsavedChoice::Save;
        return answer == QMessageBox::Discard ? UnsavedChoice::Discard : UnsavedChoice::Cancel;
    };
    prompts.conflicts = [parent](const QString& text, const QString& informative) {
        QMessageBox box(QMessageBox::Warning, trWindow("External Changes"), text,
                        QMessageBox::NoButton, parent);
        // A message box otherwise guesses the format and would render a text that looks like HTML.
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(informative);
        auto* take = box.addButton(trWindow("Take On-Disk Version"), QMessageBox::ActionRole);
        auto* keep = box.addButton(trWindow("Keep My Version"), QMessageBox::ActionRole);
        // Cancel is the default, so pressing Enter by habit overwrites neither version.
        box.setDefaultButton(box.addButton(QMessageBox::Cancel));
        box.exec();
        // With custom buttons the result of exec does not identify the choice, so the clicked
        // button is compared with the pointers kept above. Cancel matches neither and falls
        // through to the last value.
        if (box.clickedButton() == take)
            return ConflictChoice::TakeDisk;
        return box.clickedButton() == keep ? ConflictChoice::KeepMine : ConflictChoice::Cancel;
    };
    prompts.openWhere = [parent](const QString& text) {
        QMessageBox box(QMessageBox::Question, trWindow("Open Project"), text,
                        QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        auto* here = box.addButton(trWindow("This Window"), QMessageBox::AcceptRole);
        auto* elsewhere = box.addButton(trWindow("New Window"), QMessageBox::ActionRole);
        box.addButton(QMessageBox::Cancel);
        // Here the default is a real choice: Enter opens the project in this window, while Cancel
        // opens it nowhere.
        box.setDefaultButton(here);
        box.exec();
        if (box.clickedButton() == here)
            return OpenWhere::ThisWindow;
        return box.clickedButton() == elsewhere ? OpenWhere::NewWindow : OpenWhere::Cancel;
    };
    prompts.openFile = [parent](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    };
    prompts.saveFile = [parent](const QString& title, const QString& proposed,
                                const QString& filter) {
        // A proposal in a folder that does not exist (a fresh account has no Documents folder
        // yet) would open the dialog in the program's working folder; the home folder is
        // where a writer looks instead.
        const QFileInfo proposal(proposed);
        // With no Documents folder, /home/ann/Documents/Book.kestrine becomes
        // /home/ann/Book.kestrine: the proposed name survives and only the folder changes. An
        // empty proposal passes through as it is, and so does a bare file name, whose folder is
        // the working folder and exists.
        const QString start = proposed.isEmpty() || proposal.dir().exists()
                                  ? proposed
                                  : QDir::home().filePath(proposal.fileName());
        return QFileDialog::getSaveFileName(parent, title, start, filter);
    };
    prompts.folder = [parent](const QString& title) {
        return QFileDialog::getExistingDirectory(parent, title, QString(),
                                                 QFileDialog::ShowDirsOnly);
    };
    prompts.text = [parent](const QString& title, const QString& label) {
        // Cancelling and confirming an empty line both give an empty string here; a caller that
        // must tell them apart needs askText.
        return askTextLine(parent, title, label).value_or(QString());
    };
    prompts.item = [parent](const QString& title, const QString& label,
                            const QStringList& items) {
        return askItem(parent, title, label, items).value_or(QString());
    };
    prompts.askText = [parent](const QString& title, const QString& label,
                               const QString& initial) -> std::optional<QString> {
        // The optional is passed on untouched, so a confirmed empty line stays distinct from a
        // cancelled dialog.
        return askTextLine(parent, title, label, initial);
    };
    prompts.askMultiLineText = [parent](const QString& title, const QString& label,
                                        const QString& initial) -> std::optional<QString> {
        return askTextLines(parent, title, label, initial);
    };
    prompts.choose = [parent](const QString& title, const QString& label,
                              const QStringList& items,
                              int current) -> std::optional<QString> {
        return askItem(parent, title, label, items, current);
    };
    // These last two need no parent, as the dialog passed in brings its own. exec returns only
    // when the dialog is finished, so a dialog on the caller's stack will do.
    prompts.runDialog = [](QDialog& dialog) { return dialog.exec(); };
    // open returns at once, so the caller must keep the dialog alive after this call; a local one
    // would vanish as the caller returns.
    prompts.showDialog = [](QDialog& dialog) { dialog.open(); };
    return prompts;
}

} // namespace ks::desktop
