/*
 * Builds the small modal dialogs behind the AI actions and binds them to the function slots of an
 * AiDialogs set. A slot creates its dialog on the stack, hands it to the runner, and reads the
 * choice from the widgets after the runner returns and before the dialog is destroyed. Choices
 * travel as row numbers into the vectors the caller passed in, so the lists must keep one row per
 * entry in the same order. Cancelling yields an empty value or nullopt, depending on the slot.
 */
#include "desktop/mainwindow/ai/aidialogs.h"

#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/mainwindow/commandchain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

// Close has the reject role, so a click emits rejected() and the dialog ends through reject(). The
// box has no parent until the caller adds it to the dialog's layout.
QDialogButtonBox* closeBox(QDialog* dialog)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// Rows are zero-based and ascending: three rows with the middle one unticked give {0, 2}, and no
// ticks or no rows give an empty vector.
std::vector<int> checkedRowsOf(const QListWidget* list)
{
    std::vector<int> rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            rows.push_back(row);
    }
    return rows;
}

QListWidgetItem* addCheckedItem(QListWidget* list, const QString& text, Qt::CheckState state)
{
    // Passing the list to the constructor appends the item and makes the list its owner, so it
    // must not be added again.
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The flag alone shows no check box; the view draws one only once a check state has been set.
    item->setCheckState(state);
    return item;
}

} // namespace

ConversionProgressView::~ConversionProgressView() = default;

BatchCommandDialog::BatchCommandDialog(const std::vector<app::PromptCommand>& commands,
                                       const std::vector<app::BatchDocument>& documents,
                                       QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Batch AI Command"));
    resize(460, 420);
    // Widgets start without a parent here; adding them to the dialog's layout below makes the
    // dialog their owner.
    commands_ = new QComboBox;
    for (const auto& command : commands)
        commands_->addItem(command.name);
    documents_ = new QListWidget;
    // An untitled document still gets a row, because skipping it would shift the indexes of all
    // documents after it.
    for (const auto& document : documents)
        addCheckedItem(documents_, document.title.isEmpty() ? tr("(untitled)") : document.title,
                       Qt::Checked);

    auto* layout = new QVBoxLayout(this);

    ui::polishDialogLayout(layout);
    layout->addWidget(new QLabel(tr("Command to run on each selected document:")));
    layout->addWidget(commands_);
    layout->addWidget(new QLabel(tr("Documents:")));
    layout->addWidget(documents_, 1);
    layout->addWidget(ui::okCancelButtons(this));
}

// The position in the vector given to the constructor, or -1 when that vector was empty.
int BatchCommandDialog::commandIndex() const
{
    return commands_->currentIndex();
}

std::vector<int> BatchCommandDialog::checkedDocuments() const
{
    return checkedRowsOf(documents_);
}

AiChecklistDialog::AiChecklistDialog(const QString& title, const QString& label,
                                     const QStringList& lines, const QString& okText,
                                     QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    list_ = new QListWidget;
    for (const QString& line : lines)
        addCheckedItem(list_, line, Qt::Checked);
    auto* box = ui::okCancelButtons(this);
    // Only the caption changes; the button keeps its role and still accepts the dialog.
    box->button(QDialogButtonBox::Ok)->setText(okText);

    auto* layout = new QVBoxLayout(this);

    ui::polishDialogLayout(layout);
    layout->addWidget(plainLabel(label));
    layout->addWidget(list_, 1);
    layout->addWidget(box);
}

std::vector<int> AiChecklistDialog::checkedRows() const
{
    return checkedRowsOf(list_);
}

EntityMatchesDialog::EntityMatchesDialog(const QString& title, const QString& heading,
                                         const std::vector<EntityMatch>& matches,
                                         QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    list_ = new QListWidget;
    for (const auto& match : matches) {
        auto* item = new QListWidgetItem(match.line, list_);
        // The id travels with the item as a string, so activation needs neither the row number nor
        // the matches vector, which is not kept.
        item->setData(Qt::UserRole, match.id.toString());
    }
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const auto id = core::ContentId::fromString(item->data(Qt::UserRole).toString());
        // Emitted before accept(), so directly connected slots run while the dialog is still open.
        Q_EMIT entityActivated(id);
        accept();
    });

    auto* layout = new QVBoxLayout(this);

    ui::polishDialogLayout(layout);
    layout->addWidget(plainLabel(heading));
    layout->addWidget(list_, 1);
    layout->addWidget(closeBox(this));
}

void showAiResultDialog(QWidget* parent, const DialogRunner& run, const QString& title,
                        const QString& text)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* view = new QTextEdit;
    view->setReadOnly(true);
    // Plain text keeps any markup in the reply visible as typed instead of rendering it.
    view->setPlainText(text);
    auto* layout = new QVBoxLayout(&dialog);
    ui::polishDialogLayout(layout);
    layout->addWidget(view);
    layout->addWidget(closeBox(&dialog));
    dialog.resize(520, 420);
    run(dialog);
}

void showConversionReportDialog(QWidget* parent, const DialogRunner& run,
                                const app::ConversionLog& log)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("ks::desktop::AiController",
                                                      "Conversion Report"));
    auto* view = new QTextBrowser;
    // Both switches are needed: the first keeps links from going to the desktop's handler, the
    // second keeps a click from replacing the report with the link's target.
    view->setOpenExternalLinks(false);
    view->setOpenLinks(false);
    view->setMarkdown(app::conversionReportMarkdown(log));
    auto* layout = new QVBoxLayout(&dialog);
    ui::polishDialogLayout(layout);
    layout->addWidget(view);
    layout->addWidget(closeBox(&dialog));
    dialog.resize(640, 520);
    run(dialog);
}

AiDialogs AiDialogs::interactive(QWidget* parent, DialogRunner run)
{
    // Stands in for QObject::tr(), which this struct lacks, and looks strings up under the
    // controller's translation context.
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("ks::desktop::AiController", text);
    };
    AiDialogs dialogs;
    // The slots outlive this call, so they copy the runner and the parent pointer; the parent
    // itself must outlive the returned set.
    dialogs.multiLineText = [parent, run](const QString& title, const QString& label) {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(title);
        dialog.setLabelText(label);
        dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
        // Accepting an empty field gives the same result as cancelling, so callers cannot tell the
        // two apart.
        return run(dialog) == QDialog::Accepted ? dialog.textValue() : QString();
    };
    dialogs.chooseChain = [parent, run](const std::vector<app::PromptCommand>& commands) {
        CommandChainDialog dialog(commands, parent);
        if (run(dialog) != QDialog::Accepted)
            return std::vector<app::PromptCommand>();
        return dialog.chosenCommands();
    };
    dialogs.chooseBatch = [parent, run](const std::vector<app::PromptCommand>& commands,
                                        const std::vector<app::BatchDocument>& documents)
        -> std::optional<std::pair<int, std::vector<int>>> {
        BatchCommandDialog dialog(commands, documents, parent);
        if (run(dialog) != QDialog::Accepted)
            return std::nullopt;
        // Accepting the second command with the first and third documents ticked gives {1, {0,
        // 2}}. With no document ticked the pair is still returned, with an empty vector, unlike
        // the nullopt of a cancel.
        return std::pair(dialog.commandIndex(), dialog.checkedDocuments());
    };
    dialogs.reviewChecklist = [parent, run](const QString& title, const QString& label,
                                            const QStringList& lines, const QString& okText)
        -> std::optional<std::vector<int>> {
        AiChecklistDialog dialog(title, label, lines, okText, parent);
        if (run(dialog) != QDialog::Accepted)
            return std::nullopt;
        // An empty vector means the user accepted but kept no row; nullopt means the user
        // cancelled.
        return dialog.checkedRows();
    };
    dialogs.showResult = [parent, run](const QString& title, const QString& text) {
        showAiResultDialog(parent, run, title, text);
    };
    dialogs.showMatches = [parent, run](const QString& title, const QString& heading,
                                        const std::vector<EntityMatch>& matches,
                                        const std::function<void(core::ContentId)>& open) {
        EntityMatchesDialog dialog(title, heading, matches, parent);
        // With the dialog as context the connection ends with it; open runs inside run(), before
        // the dialog is accepted.
        QObject::connect(&dialog, &EntityMatchesDialog::entityActivated, &dialog, open);
        run(dialog);
    };
    dialogs.conversionMode = [parent, run, tr]() -> std::optional<app::ConversionMode> {
        QMessageBox box(QMessageBox::Question, tr("Convert a Folder with AI"),
                        tr("How should the conversion run?\n\nSupervised asks you about each "
                           "ambiguous file (a PDF, a map image) before deciding. Autonomous "
                           "decides everything itself and reports what it did.\n\nAutonomous: "
                           "one Undo takes the whole conversion back. Supervised: each stage "
                           "you accept is one Undo step."),
                        QMessageBox::NoButton, parent);
        auto* supervised = box.addButton(tr("Supervised (ask me)"), QMessageBox::AcceptRole);
        auto* autonomous = box.addButton(tr("Autonomous (don't ask)"), QMessageBox::ActionRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(supervised);
        // The result code is ignored because it does not identify custom buttons; the clicked
        // button is compared by pointer instead.
        run(box);
        if (box.clickedButton() == supervised)
            return app::ConversionMode::Supervised;
        if (box.clickedButton() == autonomous)
            return app::ConversionMode::Autonomous;
        // Reached for Cancel, for Escape, and when the runner returned without any button being
        // clicked.
        return std::nullopt;
    };
    dialogs.showConversionReport = [parent, run](const app::ConversionLog& log) {
        showConversionReportDialog(parent, run, log);
    };
    // Fills the slots not set above, such as editAiSettings and conversionProgress; calling one
    // left empty would throw std::bad_function_call.
    addAssistantDialogs(dialogs, parent, run);
    return dialogs;
}

} // namespace ks::desktop
