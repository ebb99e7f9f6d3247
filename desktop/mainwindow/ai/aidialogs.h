#pragma once
// The dialogs of the main window's AI actions, behind replaceable functions like the
// window's own questions (tests set their own answers), and the small dialogs that only
// these actions use: the result text, the batch choice, the review checklists, the entity
// matches and the conversion report.

#include "app/ai/aipersonas.h"
#include "app/ai/aisettings.h"
#include "app/ai/batchcommands.h"
#include "app/ai/promptcommands.h"
#include "app/conversion/conversionlog.h"
#include "app/conversion/conversionproposal.h"
#include "app/conversion/folderconversion.h"
#include "core/id.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QListWidget;

namespace ks::desktop {

// The window side of a running folder conversion. The worker reads isCancelled and reaches
// setProgress and askQuestion only through queued calls to receiver(), which lives on the
// GUI thread as long as the view does.
class ConversionProgressView
{
public:
    virtual ~ConversionProgressView();
    virtual QObject* receiver() = 0;
    virtual void setProgress(int done, int total, const QString& message) = 0;
    // Waits (in a local event loop) until the user chose; the chosen option's index.
    virtual int askQuestion(const app::ConversionQuestion& question) = 0;
    // Safe to call from any thread.
    virtual bool isCancelled() const = 0;
    virtual void close() = 0;
};

// One entity match for the list dialog.
struct EntityMatch
{
    core::ContentId id;
    QString line;
};

// Runs a modal dialog and returns its result code: the window's own runner, which tests
// answer in place of the writer.
using DialogRunner = std::function<int(QDialog& dialog)>;

struct AiDialogs
{
    // The edited record; none when cancelled.
    std::function<std::optional<app::AiSettings>(const app::AiSettings&)> editAiSettings;
    std::function<std::optional<std::vector<app::AiPersona>>(
        const std::vector<app::AiPersona>&)>
        editPersonas;
    std::function<std::optional<std::vector<app::PromptCommand>>(
        const std::vector<app::PromptCommand>&)>
        editPromptCommands;
    // Empty when cancelled.
    std::function<QString(const QString& title, const QString& label)> multiLineText;
    // The ticked commands in order; empty when cancelled or none ticked.
    std::function<std::vector<app::PromptCommand>(const std::vector<app::PromptCommand>&)>
        chooseChain;
    // The chosen command's index and the checked documents' indexes in list order; none
    // when cancelled.
    std::function<std::optional<std::pair<int, std::vector<int>>>(
        const std::vector<app::PromptCommand>&, const std::vector<app::BatchDocument>&)>
        chooseBatch;
    // The rows the user kept, in order; none when cancelled.
    std::function<std::optional<std::vector<int>>(const QString& title, const QString& label,
                                                  const QStringList& lines,
                                                  const QString& okText)>
        reviewChecklist;
    std::function<void(const QString& title, const QString& text)> showResult;
    // Runs the list; calls open for an activated line.
    std::function<void(const QString& title, const QString& heading,
                       const std::vector<EntityMatch>& matches,
                       const std::function<void(core::ContentId)>& open)>
        showMatches;
    // None when the box was cancelled.
    std::function<std::optional<app::ConversionMode>()> conversionMode;
    std::function<std::unique_ptr<ConversionProgressView>()> conversionProgress;
    // The proposal reduced to the ticked items; none when cancelled.
    std::function<std::optional<app::ConversionProposal>(const app::ConversionProposal&)>
        reviewConversion;
    std::function<void(const app::ConversionLog&)> showConversionReport;

    // Modal dialogs parented to the window, each run through the runner.
    static AiDialogs interactive(QWidget* parent, DialogRunner run);
};

// The assistant's own dialogs (settings, personas, commands, conversion progress and
// review), filled into an interactive set; the modal ones run through the runner.
void addAssistantDialogs(AiDialogs& dialogs, QWidget* parent, const DialogRunner& run);

// "Batch AI Command": a command combo and the candidate documents, all checked.
class BatchCommandDialog : public QDialog
{
    Q_OBJECT

public:
    BatchCommandDialog(const std::vector<app::PromptCommand>& commands,
                       const std::vector<app::BatchDocument>& documents,
                       QWidget* parent = nullptr);
    int commandIndex() const;
    std::vector<int> checkedDocuments() const;
    QComboBox* commandBox() const { return commands_; }
    QListWidget* documentList() const { return documents_; }

private:
    QComboBox* commands_ = nullptr;
    QListWidget* documents_ = nullptr;
};

// A label over a list of ticked, user-checkable lines, OK renamed.
class AiChecklistDialog : public QDialog
{
    Q_OBJECT

public:
    AiChecklistDialog(const QString& title, const QString& label, const QStringList& lines,
                      const QString& okText, QWidget* parent = nullptr);
    std::vector<int> checkedRows() const;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

// Entity matches, one line each with the entity id under Qt::UserRole; activating a line
// reports the id and closes the dialog.
class EntityMatchesDialog : public QDialog
{
    Q_OBJECT

public:
    EntityMatchesDialog(const QString& title, const QString& heading,
                        const std::vector<EntityMatch>& matches, QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }

Q_SIGNALS:
    void entityActivated(ks::core::ContentId id);

private:
    QListWidget* list_ = nullptr;
};

// The read-only text of an AI reply under a title, Close only, 520 by 420.
void showAiResultDialog(QWidget* parent, const DialogRunner& run, const QString& title,
                        const QString& text);
// "Conversion Report": the log as Markdown, links not followed, 640 by 520.
void showConversionReportDialog(QWidget* parent, const DialogRunner& run,
                                const app::ConversionLog& log);

} // namespace ks::desktop
