// The assistant area's dialogs behind the AI actions' replaceable functions.

#include "desktop/mainwindow/ai/aidialogs.h"

#include "desktop/assistant/aisettingsdialog.h"
#include "desktop/assistant/conversionprogressdialog.h"
#include "desktop/assistant/conversionreviewdialog.h"
#include "desktop/assistant/personasdialog.h"
#include "desktop/assistant/promptcommandsdialog.h"

#include <QPointer>

namespace ks::desktop {

namespace {

// The progress dialog of one conversion, window-modal over the main window; deleted with
// the view, which the flow keeps until the task's completion.
class ProgressDialogView : public ConversionProgressView
{
public:
    explicit ProgressDialogView(QWidget* parent)
        : dialog_(new ConversionProgressDialog(parent))
    {
        dialog_->show();
    }
    ~ProgressDialogView() override { delete dialog_.data(); }

    QObject* receiver() override { return dialog_; }
    void setProgress(int done, int total, const QString& message) override
    {
        if (dialog_)
            dialog_->setProgress(done, total, message);
    }
    int askQuestion(const app::ConversionQuestion& question) override
    {
        return dialog_ ? dialog_->askQuestion(question) : question.recommended;
    }
    bool isCancelled() const override { return cancelled_ && cancelled_->cancelRequested(); }
    void close() override
    {
        if (dialog_)
            dialog_->hide();
    }

private:
    QPointer<ConversionProgressDialog> dialog_;
    // The worker reads the flag through this plain pointer: a QPointer must not be read
    // from another thread, and the dialog lives as long as this view.
    const ConversionProgressDialog* cancelled_ = dialog_.data();
};

} // namespace

void addAssistantDialogs(AiDialogs& dialogs, QWidget* parent, const DialogRunner& run)
{
    dialogs.editAiSettings =
        [parent, run](const app::AiSettings& settings) -> std::optional<app::AiSettings> {
        AiSettingsDialog dialog(parent);
        dialog.setSettings(settings);
        if (run(dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.settings();
    };
    dialogs.editPersonas = [parent, run](const std::vector<app::AiPersona>& personas)
        -> std::optional<std::vector<app::AiPersona>> {
        PersonasDialog dialog(personas, parent);
        if (run(dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.personas();
    };
    dialogs.editPromptCommands = [parent, run](const std::vector<app::PromptCommand>& commands)
        -> std::optional<std::vector<app::PromptCommand>> {
        PromptCommandsDialog dialog(commands, parent);
        if (run(dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.commands();
    };
    dialogs.conversionProgress = [parent] {
        return std::unique_ptr<ConversionProgressView>(new ProgressDialogView(parent));
    };
    dialogs.reviewConversion = [parent, run](const app::ConversionProposal& proposal)
        -> std::optional<app::ConversionProposal> {
        ConversionReviewDialog dialog(proposal, parent);
        if (run(dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.checkedProposal();
    };
}

} // namespace ks::desktop
