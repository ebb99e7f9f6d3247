// The window's AI side: one AiActions object fills the "&AI" menu and the Format tool bar's
// "AI ▾" drop-down, and talks with the assistant panel in both directions. The actions reach
// the window only through the host functions given here, asked afresh each time, so a newly
// adopted workspace is seen at once.

#include "desktop/mainwindow/mainwindow.h"

#include "app/storage/workspace.h"
#include "app/timeline/continuitychecker.h"
#include "desktop/assistant/aichatpanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/aiactions.h"
#include "desktop/mainwindow/mcpclientsetupdialog.h"
#include "desktop/timeline/timelineconflictpanel.h"

#include <QAction>

namespace ks::desktop {

void MainWindow::setupAiActions()
{
    AiHost host;
    host.workspace = [this] { return workspace_.get(); };
    host.editor = [this]() -> QTextEdit* { return editor_; };
    host.currentDocument = [this] { return currentDocument_; };
    host.currentEntity = [this] { return currentEntity_; };
    host.refreshAllViews = [this] { refreshAllViews(); };
    host.openObject = [this](core::ContentId id) { openObject(id); };
    host.selectCodexItem = [this](core::ContentId entity, core::ContentId category) {
        selectCodexItem(entity, category);
    };
    // The window has no road yet to put a picture into the document; without one the
    // generated image is offered for saving instead.
    aiActions_ = std::make_unique<AiActions>(this, *settings_, &contributions_, prompts_,
                                             std::move(host));
    aiActions_->buildAiMenu(aiMenu());
    aiActions_->buildAiTextMenu(aiTextMenu());
    const QHash<QString, QAction*>& actions = aiActions_->actions();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        actions_.insert(it.key(), it.value());

    AiActions* ai = aiActions_.get();
    connect(aiChat_, &AiChatPanel::actRequested, ai, &AiActions::onActRequested);
    connect(ai, &AiActions::actRequestFinished, aiChat_, &AiChatPanel::finishActRequest);
    connect(ai, &AiActions::changeApplied, aiChat_, &AiChatPanel::appendChangeNote);
    connect(ai, &AiActions::assistantAnswered, aiChat_, &AiChatPanel::appendAssistantMessage);
    connect(ai, &AiActions::personasChanged, aiChat_, &AiChatPanel::reloadPersonas);
    connect(ai, &AiActions::assistantBusyChanged, this,
            [this](bool busy) { setAssistantBusy(busy); });
    connect(conflicts_, &TimelineConflictPanel::suggestFixRequested, ai,
            &AiActions::suggestTimelineFix);
}

void MainWindow::showMcpSetup()
{
    McpClientSetupDialog dialog(&workspace(), this);
    dialog.exec();
}

} // namespace ks::desktop
