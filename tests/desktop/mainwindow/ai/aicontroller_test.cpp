// The AI side of the main window against a real OpenAI-compatible peer on 127.0.0.1: the
// menu, the request frame and its accounting, the text, batch and chain actions, the world
// index and agent, codex drafting and media.

#include "aitestfixture.h"

#include "app/ai/aipersonas.h"
#include "app/ai/promptcommands.h"
#include "core/codexcommands.h"
#include "core/undostack.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTest>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

// The "index" field gives the position of a vector in the list, so a reader can pair vectors with
// inputs by number instead of by arrival. For {{1, 0}, {0, 1}} and 4 tokens, the data holds
// entries 0 and 1 and the usage reports a total of 4.
QJsonObject embeddingsReply(const std::vector<std::vector<double>>& vectors, int tokens = 0)
{
    QJsonArray data;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        QJsonArray values;
        for (double value : vectors[i])
            values.append(value);
        data.append(QJsonObject{{u"index"_s, int(i)}, {u"embedding"_s, values}});
    }
    return {{u"data"_s, data}, {u"usage"_s, QJsonObject{{u"total_tokens"_s, tokens}}}};
}

// Answers with status 500 and the message nested under error.message, so a test can queue a
// failing round between good ones and then look for the text in what the user is shown.
CannedReply errorReply(const QString& message)
{
    return CannedReply::json(QJsonObject{{u"error"_s, QJsonObject{{u"message"_s, message}}}},
                             500);
}

// The "user" message of a recorded chat request.
QString userMessage(const RecordedRequest& request)
{
    for (const QJsonValue& message : request.json().value(u"messages"_s).toArray()) {
        if (message[u"role"_s].toString() == u"user"_s)
            return message[u"content"_s].toString();
    }
    // A request without a user message gives an empty string. A check that some text is absent
    // would then pass on its own, so pair it with a check for text that must be there.
    return {};
}

// Positions count characters and the end is exclusive: 4 to 9 in "The quick fox." covers "quick".
// Setting the first position also moves the anchor there, and KeepAnchor leaves it in place while
// the cursor goes on to the end.
void select(QTextEdit* editor, int from, int to)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // textCursor() hands out a copy, so the selection reaches the editor only when the cursor is
    // set back.
    editor->setTextCursor(cursor);
}

// Looks up the actions by id in the shared registry and compares what a menu would show. The ids
// are the contract here: renaming one fails the lookup even if the menu text is unchanged.
TEST_F(AiControllerTest, FilesItsActionsUnderTheirIds)
{
    struct Entry
    {
        const char* id;
        QString text;
        bool toolTip; // the "&AI" menu's entries describe themselves
    };
    const std::vector<Entry> entries{
        {"ai.settings", u"AI &Settings…"_s, true},
        {"ai.personas", u"Manage &Personas…"_s, true},
        {"ai.commands", u"Manage AI &Commands…"_s, true},
        {"ai.buildIndex", u"&Build World Index"_s, true},
        {"ai.askWorld", u"As&k Your World…"_s, true},
        {"ai.similar", u"&Find Similar Entities…"_s, true},
        {"ai.semanticSearch", u"Se&mantic Search…"_s, true},
        {"ai.generateCodex", u"Generate &Codex from Manuscript…"_s, true},
        {"ai.agent", u"Ask an A&gent…"_s, true},
        {"ai.image", u"&Generate Image…"_s, true},
        {"ai.speech", u"Generate &Speech…"_s, true},
        {"ai.applyCommand", u"&Apply AI Command…"_s, true},
        {"ai.batch", u"Batch AI Co&mmand…"_s, true},
        {"ai.chain", u"Run Command C&hain…"_s, true},
        {"ai.tokenUsage", u"Token &Usage…"_s, true},
        {"ai.summarize", u"Summarize"_s, false},
        {"ai.continue", u"Continue Writing"_s, false},
        {"ai.brainstorm", u"Brainstorm…"_s, false},
        {"ai.rewrite", u"Rewrite Selection…"_s, false},
        {"ai.checkConsistency", u"Check Consistency"_s, false},
        {"ai.checkVoice", u"Check Voice Consistency"_s, false},
        {"import.convertFolder", u"Convert a &Folder with AI…"_s, true},
        {"codex.draftDetails", u"Draft Details with AI…"_s, false},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.id);
        const QAction* action = ctx_.actions.action(QString::fromLatin1(entry.id));
        // The lines below dereference the action, so a missing id has to end the test here. The
        // trace set above puts the id into the failure output.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), entry.text);
        // QAction falls back to its text when no tool tip was set. For an entry such as Summarize,
        // whose text holds no ampersand, the two are then equal and the expression is false, as
        // the table says.
        EXPECT_EQ(action->toolTip() != action->text() && !action->toolTip().isEmpty(),
                  entry.toolTip);
        EXPECT_TRUE(action->shortcut().isEmpty());
        EXPECT_FALSE(action->isCheckable());
    }
    // Closes the table in the other direction: an action registered without a row above makes the
    // counts differ, so a new action needs a new row.
    EXPECT_EQ(ctx_.actions.ids().size(), entries.size());
}

// The three dialog stubs return optionals captured by reference. While these are empty the dialogs
// act as cancelled; once filled, the same stubs act as accepted, so both passes run through
// identical code.
TEST_F(AiControllerTest, SettingsAndLibrariesStoreOnlyWhatIsAccepted)
{
    int reloads = 0;
    QObject::connect(actions_.get(), &desktop::AiController::personasChanged, &window_,
                     [&] { ++reloads; });
    std::optional<std::vector<app::AiPersona>> personas;
    std::optional<std::vector<app::PromptCommand>> commands;
    std::optional<app::AiSettings> ai;
    auto& dialogs = actions_->dialogs();
    dialogs.editPersonas = [&](const std::vector<app::AiPersona>& shown) {
        // Holds on both passes: nothing is stored while the dialog is open, so the second call is
        // still shown the built-in list. The accepted personas are saved after the stub returns.
        EXPECT_EQ(shown, app::builtInPersonas());
        return personas;
    };
    dialogs.editPromptCommands = [&](const std::vector<app::PromptCommand>&) {
        return commands;
    };
    dialogs.editAiSettings = [&](const app::AiSettings&) { return ai; };

    actions_->managePersonas();
    actions_->managePromptCommands();
    actions_->showAiSettings();
    // Cancelling must not write even defaults, so the whole settings store is compared with empty
    // rather than single keys.
    EXPECT_TRUE(settings_.all().empty());
    EXPECT_EQ(reloads, 0);

    personas = std::vector<app::AiPersona>{{u"Bard"_s, u"Sing it"_s}};
    commands = std::vector<app::PromptCommand>{{u"Mine"_s, u"Do it"_s}};
    ai = app::AiSettings();
    ai->model = u"m"_s;
    actions_->managePersonas();
    actions_->managePromptCommands();
    actions_->showAiSettings();
    EXPECT_EQ(app::loadAiPersonas(settings_), *personas);
    EXPECT_EQ(app::loadPromptCommands(settings_), *commands);
    EXPECT_EQ(app::loadAiSettings(settings_).model, u"m"_s);
    // One signal for three accepted dialogs: saving the personas announces a change, while saving
    // the commands and the settings does not.
    EXPECT_EQ(reloads, 1);
}

// Gives the actions a document, an entity, a selection and a prompt text, so that the incomplete
// configuration is the one thing left that can stop them.
TEST_F(AiControllerTest, UnconfiguredChatOnlyOffersTheSettings)
{
    addDocument(1, u"Chapter"_s, u"Some prose."_s);
    addEntity(2, u"Mara"_s);
    currentEntity() = numberedId(2);
    editor_->setPlainText(u"The quick fox."_s);
    select(editor_, 4, 9);
    nextText = u"a topic"_s;
    // Accepting the question is what opens the settings dialog, which the loop counts below.
    answerYes = true;
    app::AiSettings noModel;
    // Saves an endpoint without setting a model, which must not pass as a configured service.
    noModel.endpoint = server.url();
    app::saveAiSettings(settings_, noModel);

    const std::vector<std::pair<const char*, void (desktop::AiController::*)()>> actions{
        {"brainstorm", &desktop::AiController::aiBrainstorm},
        {"consistency", &desktop::AiController::aiCheckConsistency},
        {"continue", &desktop::AiController::aiContinue},
        {"rewrite", &desktop::AiController::aiRewrite},
        {"summarize", &desktop::AiController::aiSummarize},
        {"draft", &desktop::AiController::draftEntityDetails},
        {"codex", &desktop::AiController::generateCodexFromManuscript},
        {"agent", &desktop::AiController::askAgent},
        {"convert", &desktop::AiController::convertFolderWithAi},
    };
    for (const auto& [name, action] : actions) {
        // Both records are reset per action, so the checks below prove one question and one
        // settings dialog for that action and not a running total.
        questions.clear();
        settingsDialogs = 0;
        ((*actions_).*action)();
        EXPECT_EQ(questions, std::vector<QString>{u"AI Not Configured"_s}) << name;
        EXPECT_EQ(settingsDialogs, 1) << name;
        EXPECT_EQ(actions_->pendingRequests(), 0) << name;
    }
    // Checked after the loop because one request from any of the actions would be enough to fail
    // it.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(AiControllerTest, FrameSendsTheSettingsModelAndTemperatureAndCountsTokens)
{
    configure();
    // Loads what configure() stored and changes one value, so the endpoint and model of the test
    // server survive the save.
    app::AiSettings ai = app::loadAiSettings(settings_);
    ai.temperature = 0.25;
    app::saveAiSettings(settings_, ai);
    // A leftover message shows that the frame replaces the status text while it runs and leaves
    // the bar empty afterwards instead of bringing the old text back.
    window_.statusBar()->showMessage(u"old"_s);
    server.enqueue(CannedReply::json(chatReply(u"Three ideas"_s, 7, 5)));
    nextText = u"dragons"_s;

    actions_->aiBrainstorm();
    // Read before waitIdle() lets the events run: the text has to be set when the request starts,
    // since it is gone once the reply has been handled.
    EXPECT_EQ(window_.statusBar()->currentMessage(), u"Brainstorming with AI…"_s);
    ASSERT_TRUE(waitIdle());

    ASSERT_EQ(server.requestCount(), 1);
    const QJsonObject body = server.requests()[0].json();
    EXPECT_EQ(body.value(u"model"_s).toString(), u"test-model"_s);
    EXPECT_DOUBLE_EQ(body.value(u"temperature"_s).toDouble(), 0.25);
    EXPECT_TRUE(userMessage(server.requests()[0]).contains(u"dragons"_s));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].title, u"Ideas"_s);
    EXPECT_EQ(results[0].text, u"Three ideas"_s);
    // The canned reply reports 7 prompt and 5 completion tokens, so the session starts from zero
    // and ends at 7 + 5 = 12.
    EXPECT_EQ(actions_->sessionUsage(), (app::AiUsage{7, 5, 12}));
    EXPECT_TRUE(window_.statusBar()->currentMessage().isEmpty());
}

// The server's own message has to reach the warning, and the empty results list proves that the
// success path did not run with an empty or partial answer.
TEST_F(AiControllerTest, FailedRequestWarnsAndSkipsTheCallback)
{
    configure();
    server.enqueue(errorReply(u"quota exceeded"_s));
    editor_->setPlainText(u"Long enough text."_s);
    actions_->aiSummarize();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].startsWith(u"AI Error: "_s));
    EXPECT_TRUE(warnings[0].contains(u"quota exceeded"_s));
    EXPECT_TRUE(results.empty());
}

TEST_F(AiControllerTest, RemoteRequestsHideEntityNamesAndTheAnswerGetsThemBack)
{
    configure();
    app::AiSettings ai = app::loadAiSettings(settings_);
    ai.redactOnCloud = true;
    app::saveAiSettings(settings_, ai);
    // The name of this entity is what redaction looks for; without it the prompt would hold
    // nothing to replace.
    addEntity(1, u"Mara"_s);

    // Local services see the names.
    server.enqueue(CannedReply::json(chatReply(u"fine"_s)));
    nextText = u"Mara at sea"_s;
    actions_->aiBrainstorm();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(userMessage(server.requests()[0]).contains(u"Mara at sea"_s));

    // The same peer under an address the program does not count as this machine.
    ai.endpoint = server.url().replace(u"127.0.0.1"_s, u"[::ffff:127.0.0.1]"_s);
    app::saveAiSettings(settings_, ai);
    server.enqueue(CannedReply::json(chatReply(u"[REDACTED_1] sails home"_s)));
    actions_->aiBrainstorm();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(server.requestCount(), 2) << warnings.size();
    // Two checks are needed: the name must be gone, and the placeholder must stand where it was.
    // "Mara at sea" therefore goes out as "[REDACTED_1] at sea".
    EXPECT_EQ(userMessage(server.requests()[1]).count(u"Mara"_s), 0);
    EXPECT_TRUE(userMessage(server.requests()[1]).contains(u"[REDACTED_1] at sea"_s));
    ASSERT_EQ(results.size(), 2u);
    // The map from placeholder to name outlives the request, so "[REDACTED_1] sails home" in the
    // reply is shown as "Mara sails home".
    EXPECT_EQ(results[1].text, u"Mara sails home"_s);

    // Checks that never allow redaction send the names even then.
    addDocument(2, u"Chapter"_s, u"x"_s);
    editor_->setPlainText(u"Mara waits."_s);
    server.enqueue(CannedReply::json(chatReply(u"ok"_s)));
    actions_->aiCheckConsistency();
    ASSERT_TRUE(waitIdle());
    // The redacting settings and the remote address are still in force here, so the name gets
    // through because of the kind of request and not because of the configuration.
    EXPECT_TRUE(userMessage(server.requests()[2]).contains(u"Mara waits."_s));
}

// Walks the session total across the budget, resets it, crosses again and then removes the budget.
// The steps build on one running total, so changing one amount shifts the numbers expected later.
TEST_F(AiControllerTest, BudgetNoticeComesOncePerCrossing)
{
    app::AiSettings ai;
    ai.tokenBudget = 1000;
    app::saveAiSettings(settings_, ai);
    // Feeds usage in directly, without a server. Only the total is given, which is why the usage
    // text further down shows 0 for prompt and completion.
    const auto spend = [this](int tokens) { actions_->recordTokenUsage({0, 0, tokens}); };

    spend(900);
    EXPECT_TRUE(informations.empty());
    // 900 + 150 = 1050 passes the budget of 1000, and the notice quotes the total reached rather
    // than the amount just spent.
    spend(150);
    ASSERT_EQ(informations.size(), 1u);
    EXPECT_EQ(informations[0],
              u"AI Token Budget Reached: This session has used 1050 AI tokens, passing your "
              "budget of 1000. Raise or clear the budget in AI ▸ Settings, or reset the counter "
              "from AI ▸ Token Usage."_s);
    // The total is now 1060, but it was already above the budget before this call, so no second
    // notice appears.
    spend(10);
    EXPECT_EQ(informations.size(), 1u);

    // Asked as the question whose default is No.
    int cautious = 0;
    // Counts the call and then forwards to the ordinary question stub, so the text is still
    // recorded and answerYes still decides. An action that asked through the plain question would
    // leave the counter at 0.
    prompts_.questionDefaultNo = [&](const QString& title, const QString& text) {
        ++cautious;
        return prompts_.question(title, text);
    };
    answerYes = true;
    actions_->showAiTokenUsage();
    EXPECT_EQ(cautious, 1);
    ASSERT_EQ(questionTexts.size(), 1u);
    EXPECT_EQ(questionTexts[0], u"This session's AI token usage:\n\nPrompt: 0\nCompletion: 0\n"
                                "Total: 1060\n\nBudget: 1000 tokens.\n\nReset the counter?"_s);
    EXPECT_EQ(actions_->sessionUsage(), app::AiUsage());
    // After the reset the total goes from 0 to exactly 1000. The notice comes again, so reaching
    // the budget counts as crossing it, and the reset has made a new crossing possible.
    spend(1000);
    EXPECT_EQ(informations.size(), 2u);

    ai.tokenBudget = 0;
    app::saveAiSettings(settings_, ai);
    // A budget of 0 means no limit: the total rises from 1000 to 6000 without a notice.
    spend(5000);
    EXPECT_EQ(informations.size(), 2u);
    answerYes = false;
    actions_->showAiTokenUsage();
    EXPECT_TRUE(questionTexts.back().contains(u"Budget: none (unlimited)."_s));
    // Answering No keeps the counter, so the 6000 tokens are still there after the dialog.
    EXPECT_EQ(actions_->sessionUsage().totalTokens, 6000);
}

// Uses the real prompts instead of the fixture's stubs, because the default button exists only on
// an actual message box.
TEST(MainWindowPromptsTest, TheCautiousQuestionDefaultsToNo)
{
    QWidget parent;
    const desktop::MainWindowPrompts prompts = desktop::MainWindowPrompts::interactive(&parent);
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Enter on the box answers with its default button.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        defaultButton = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
    });
    // This call blocks in the box's own event loop until it is closed. The timer therefore has to
    // be queued beforehand; it fires inside that loop and presses Return.
    EXPECT_FALSE(prompts.questionDefaultNo(u"AI Token Usage"_s, u"Reset the counter?"_s));
    EXPECT_EQ(defaultButton, QMessageBox::No);
}

TEST_F(AiControllerTest, ContinueAppendsOnlyToTheDocumentItStartedIn)
{
    configure();
    currentDocument() = numberedId(1);
    editor_->setPlainText(u"It began."_s);
    server.enqueue(CannedReply::json(chatReply(u"It went on."_s)));
    actions_->aiContinue();
    ASSERT_TRUE(waitIdle());
    // The continuation starts on a new line after the existing text, although the reply itself has
    // no leading line break.
    EXPECT_EQ(editor_->toPlainText(), u"It began.\nIt went on."_s);

    server.enqueue(CannedReply::json(chatReply(u"Elsewhere."_s)));
    actions_->aiContinue();
    // Switches the current document between sending and answering. The editor must then stay
    // untouched and the text goes to a result window, so the writer does not lose it.
    currentDocument() = numberedId(2);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(editor_->toPlainText(), u"It began.\nIt went on."_s);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].title, u"Continuation"_s);
}

TEST_F(AiControllerTest, RewriteReplacesTheSelectionItStartedWithAfterLaterEdits)
{
    configure();
    editor_->setPlainText(u"The quick fox."_s);
    // With nothing selected the action stops at a notice. The reply queued below would otherwise
    // be taken by the wrong call.
    actions_->aiRewrite();
    EXPECT_EQ(informations, std::vector<QString>{u"Rewrite: Select the text to rewrite first."_s});

    select(editor_, 4, 9);
    nextText = u"slower"_s;
    server.enqueue(CannedReply::json(chatReply(u"slow"_s)));
    actions_->aiRewrite();
    QTextCursor start(editor_->document());
    // Typing four characters at the start moves "quick" from 4–9 to 8–13 while the request runs.
    // Fixed offsets would now cover "The q", so the range has to move along with the edits.
    start.insertText(u"Oh, "_s);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(editor_->toPlainText(), u"Oh, The slow fox."_s);
    EXPECT_TRUE(userMessage(server.requests()[0]).contains(u"Instruction: slower"_s));
}

TEST_F(AiControllerTest, ApplyCommandPicksByDisambiguatedLabel)
{
    configure();
    // Two commands share a name and differ in their instruction, so the request body shows which
    // of them was picked.
    app::savePromptCommands(settings_, {{u"Tighten"_s, u"first way"_s},
                                        {u"Tighten"_s, u"second way"_s}});
    editor_->setPlainText(u"Loose words here."_s);
    select(editor_, 0, 5);
    nextItem = u"Tighten (2)"_s;
    server.enqueue(CannedReply::json(chatReply(u"Tight"_s)));
    actions_->applyAiCommand();
    // The first of two equal names keeps its plain label and the second gets a number. The choice
    // has to be mapped back by this label, since the name alone would find the first command.
    EXPECT_EQ(offeredItems, (QStringList{u"Tighten"_s, u"Tighten (2)"_s}));
    EXPECT_EQ(window_.statusBar()->currentMessage(), u"Tighten with AI…"_s);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(userMessage(server.requests()[0]).contains(u"Instruction: second way"_s));
    EXPECT_EQ(editor_->toPlainText(), u"Tight words here."_s);
}

TEST_F(AiControllerTest, BatchReportsEveryDocumentAndChangesNone)
{
    configure();
    app::savePromptCommands(settings_, {{u"Tighten"_s, u"Cut words"_s}});
    std::optional<std::pair<int, std::vector<int>>> choice;
    int batchDialogs = 0;
    actions_->dialogs().chooseBatch = [&](const std::vector<app::PromptCommand>&,
                                          const std::vector<app::BatchDocument>& documents) {
        // The final count of 2 proves that the dialog is skipped when there are no documents, as
        // the first call does not reach this stub.
        ++batchDialogs;
        EXPECT_EQ(documents.size(), 3u);
        return choice;
    };

    actions_->batchAiCommand();
    EXPECT_EQ(informations, std::vector<QString>{
                                u"Batch AI Command: There are no documents with text to run a "
                                "command on."_s});
    addDocument(1, u"One"_s, u"<p>first <b>text</b></p>"_s);
    // An empty title must still give a readable heading in the report, which shows it as
    // "(untitled)".
    addDocument(2, QString(), u"second text"_s);
    addDocument(3, u"Three"_s, u"third text"_s);
    // Keeps the stored bytes of the document that contains markup, so that the comparison at the
    // end would notice even a reformatted body.
    const QByteArray before = project().findAs<core::Document>(numberedId(1))->body().toUtf8();

    choice = std::pair(0, std::vector<int>{});
    actions_->batchAiCommand();
    EXPECT_EQ(server.requestCount(), 0) << "unchecking every document sends nothing";

    // The pair holds the index of the command and the indexes of the chosen documents, both
    // counted in the lists handed to the dialog.
    choice = std::pair(0, std::vector<int>{0, 1, 2});
    server.enqueue(CannedReply::json(chatReply(u"A"_s, 1, 1)));
    server.enqueue(errorReply(u"overloaded"_s));
    server.enqueue(CannedReply::json(chatReply(u"C"_s, 2, 2)));
    actions_->batchAiCommand();
    EXPECT_EQ(window_.statusBar()->currentMessage(), u"Running 'Tighten' over 3 documents…"_s);
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(batchDialogs, 2);
    ASSERT_EQ(server.requestCount(), 3);
    EXPECT_FALSE(userMessage(server.requests()[0]).contains(u"<b>"_s));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].title, u"Batch Results — Tighten"_s);
    // The failing second document gets an error section in its own place and the third still runs,
    // so the report keeps the order of the documents.
    EXPECT_TRUE(results[0].text.startsWith(u"=== One ===\nA\n\n=== (untitled) ===\n[error] "_s));
    EXPECT_TRUE(results[0].text.endsWith(u"=== Three ===\nC"_s));
    // The two good replies cost 1 + 1 and 2 + 2 tokens, and the failed one adds nothing.
    EXPECT_EQ(actions_->sessionUsage().totalTokens, 6);
    EXPECT_EQ(project().findAs<core::Document>(numberedId(1))->body().toUtf8(), before);
}

TEST_F(AiControllerTest, ChainStopsAtTheFailingStepAndCountsWhatRan)
{
    app::savePromptCommands(settings_, {{u"A"_s, u"do a"_s}, {u"B"_s, u"do b"_s}});
    std::vector<app::PromptCommand> offered;
    actions_->dialogs().chooseChain = [&](const std::vector<app::PromptCommand>& commands) {
        offered = commands;
        // The chain is a sequence and not a set: B appears twice and in an order that differs from
        // the stored list.
        return std::vector<app::PromptCommand>{{u"B"_s, u"do b"_s}, {u"A"_s, u"do a"_s},
                                               {u"B"_s, u"do b"_s}};
    };
    actions_->runAiCommandChain();
    EXPECT_EQ(informations,
              std::vector<QString>{u"Run Command Chain: There is no text to run the chain on."_s});

    // With nothing configured the dialog still comes first; the question after it.
    editor_->setPlainText(u"First paragraph\nSecond paragraph"_s);
    // Covers "paragraph", the line break and "Second". Qt marks a paragraph break in selected text
    // with a separator character of its own, while the request is expected to carry a plain
    // newline.
    select(editor_, 6, 22);
    actions_->runAiCommandChain();
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(questions, std::vector<QString>{u"AI Not Configured"_s});

    configure();
    server.enqueue(CannedReply::json(chatReply(u"after b"_s, 3, 3)));
    server.enqueue(errorReply(u"step two broke"_s));
    actions_->runAiCommandChain();
    EXPECT_EQ(window_.statusBar()->currentMessage(), u"Running a chain of 3 commands…"_s);
    ASSERT_TRUE(waitIdle());
    // Three steps were chosen but two requests arrive: the error in the second ends the chain, so
    // the last B is not sent.
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_TRUE(userMessage(server.requests()[0]).contains(u"paragraph\nSecond"_s));
    // The output of the first step is the input of the second, so "after b" replaces the original
    // selection.
    EXPECT_TRUE(userMessage(server.requests()[1]).contains(u"after b"_s));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].startsWith(u"Command Chain: "_s));
    EXPECT_TRUE(warnings[0].contains(u"step two broke"_s));
    EXPECT_TRUE(results.empty());
    // The step that succeeded cost 3 + 3 tokens, and they stay counted although the chain as a
    // whole failed.
    EXPECT_EQ(actions_->sessionUsage().totalTokens, 6);
    EXPECT_EQ(editor_->toPlainText(), u"First paragraph\nSecond paragraph"_s);
}

TEST_F(AiControllerTest, WorldIndexFeedsSearchAndSimilarEntities)
{
    configure();
    addEntity(1, u"Mara"_s);
    addEntity(2, u"Harbour"_s);
    // The excluded entity must not reach the service, which is why the index request below carries
    // two inputs for three entities.
    addEntity(3, u"Secret"_s).setAiExcluded(true);
    std::vector<std::pair<QString, std::vector<desktop::EntityMatch>>> shown;
    actions_->dialogs().showMatches = [&](const QString& title, const QString&,
                                          const std::vector<desktop::EntityMatch>& matches,
                                          const std::function<void(core::ContentId)>& open) {
        shown.push_back({title, matches});
        if (!matches.empty())
            open(matches.front().id);
    };

    // Searching before the index exists only offers to build it, whatever the answer.
    actions_->askYourWorld();
    actions_->semanticSearch();
    EXPECT_EQ(questions, (std::vector<QString>{u"Ask Your World"_s, u"Semantic Search"_s}));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(server.requestCount(), 0);

    // One vector per indexed entity, at right angles to each other, so a later query vector shows
    // its similarity to each of them directly in its two components.
    server.enqueue(CannedReply::json(embeddingsReply({{1, 0}, {0, 1}}, 4)));
    actions_->buildWorldIndex();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests()[0].json().value(u"input"_s).toArray().size(), 2);
    EXPECT_EQ(actions_->worldIndex().size(), 2u);
    EXPECT_EQ(window_.statusBar()->currentMessage(),
              u"Indexed 2 codex entity(s) for semantic search."_s);
    EXPECT_EQ(actions_->sessionUsage().totalTokens, 4);

    // A match whose entity is gone is left out of the list.
    project().takeObject(numberedId(2));
    nextText = u"sea"_s;
    // The query has length 1, so its match with Mara's (1, 0) is 0.6, shown as 60%. The removed
    // entity's vector would score 0.8 and come first if it were not left out.
    server.enqueue(CannedReply::json(embeddingsReply({{0.6, 0.8}})));
    actions_->semanticSearch();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].second.size(), 1u);
    EXPECT_EQ(shown[0].second[0].line, u"Mara  (60% match)"_s);
    EXPECT_EQ(opened, std::vector<core::ContentId>{numberedId(1)});

    // This query points away from both stored vectors; against (1, 0) the cosine is about -0.71,
    // so nothing counts as a match and a notice replaces the list.
    server.enqueue(CannedReply::json(embeddingsReply({{-1, -1}})));
    actions_->semanticSearch();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(informations.back(), u"Semantic Search: No entities matched “sea”."_s);

    // A new entity is not covered until the index is rebuilt.
    addEntity(4, u"Newcomer"_s);
    currentEntity() = numberedId(4);
    questions.clear();
    actions_->showSimilarEntities();
    EXPECT_EQ(questions, std::vector<QString>{u"Find Similar Entities"_s});
    EXPECT_TRUE(questionTexts.back().contains(u"does not yet cover this entity"_s));
}

// When exclusion leaves nothing to index, the user gets the same notice as for an empty codex, and
// no empty request is sent.
TEST_F(AiControllerTest, IndexOfOnlyExcludedEntitiesSendsNothing)
{
    configure();
    addEntity(1, u"Secret"_s).setAiExcluded(true);
    actions_->buildWorldIndex();
    EXPECT_EQ(informations, std::vector<QString>{
                                u"Build World Index: There are no codex entities to index yet."_s});
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(AiControllerTest, AgentAnswerListsToolsOnlyWhenUsed)
{
    configure();
    addEntity(1, u"Mara"_s);
    nextText = u"Who is Mara?"_s;
    server.enqueue(CannedReply::json(chatReply(u"Nobody knows."_s)));
    actions_->askAgent();
    ASSERT_TRUE(waitIdle());
    server.enqueue(CannedReply::json(
        toolCallReply({{u"c1"_s, u"get_entity"_s, uR"({"name":"Mara"})"_s}}, 3)));
    server.enqueue(CannedReply::json(chatReply(u"A sailor."_s, 1, 1)));
    actions_->askAgent();
    ASSERT_TRUE(waitIdle());

    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].title, u"Agent Answer"_s);
    EXPECT_EQ(results[0].text, u"Nobody knows."_s);
    // The tool list is added after the answer when a tool was called. The first run used none, so
    // its text is the bare reply.
    EXPECT_TRUE(results[1].text.startsWith(u"A sailor.\n\n— Tools used —\nget_entity"_s));
    // The tool round cost 3 tokens and the final answer 1 + 1, so the rounds of one agent run are
    // added up.
    EXPECT_EQ(actions_->sessionUsage().totalTokens, 5);
}

TEST_F(AiControllerTest, DraftedDetailsApplyAsOneStepAndMatchLabelsIgnoringCase)
{
    configure();
    core::Category people(numberedId(10), u"People"_s);
    // The field's label is "Role" while the reply says "role": the draft must fill this field
    // instead of adding a second one that differs only in case.
    people.addField(core::FieldDefinition(u"role"_s, u"Role"_s, core::FieldType::Text));
    project().taxonomy().addCategory(std::move(people));
    addEntity(1, u"Mara"_s, numberedId(10));
    addDocument(2, u"Chapter"_s, u"Mara forged blades."_s);
    currentEntity() = numberedId(1);
    QStringList reviewed;
    actions_->dialogs().reviewChecklist = [&](const QString& title, const QString&,
                                              const QStringList& lines, const QString& okText) {
        reviewed = lines;
        EXPECT_EQ(title, u"Drafted Details for “Mara”"_s);
        EXPECT_EQ(okText, u"Apply Selected"_s);
        // The result lists the accepted lines by their index in the checklist, so this accepts the
        // three drafted fields.
        return std::optional<std::vector<int>>(std::vector<int>{0, 1, 2});
    };
    server.enqueue(CannedReply::json(
        chatReply(uR"({"role":"Smith","summary":"Forges blades","mood":"grim"})"_s)));

    actions_->draftEntityDetails();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(userMessage(server.requests()[0]).contains(u"Mara forged blades."_s));
    ASSERT_EQ(reviewed.size(), 3);
    const auto& stack = workspace().undoStack();
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), u"Draft entity details"_s);
    // The pointer is read again after the undo, so these checks rely on the undo changing this
    // same entity object and not replacing it.
    const auto* mara = project().findAs<core::Entity>(numberedId(1));
    EXPECT_EQ(mara->value(u"role"_s), u"Smith"_s);
    EXPECT_EQ(mara->value(u"summary"_s), u"Forges blades"_s);
    EXPECT_FALSE(mara->hasValue(u"mood"_s));
    EXPECT_NE(project().taxonomy().find(numberedId(10))->field(u"summary"), nullptr);
    EXPECT_EQ(window_.statusBar()->currentMessage(), u"Applied 3 drafted fields to “Mara”."_s);

    workspace().undoStack().undo();
    EXPECT_FALSE(mara->hasValue(u"role"_s));
    // The draft also added a field to the category. One undo has to take back that definition
    // together with the values, or an empty field would stay behind.
    EXPECT_EQ(project().taxonomy().find(numberedId(10))->field(u"summary"), nullptr);
}

TEST_F(AiControllerTest, GeneratedEntitiesShareANewCategoryAndUndoAsOne)
{
    configure();
    addDocument(1, u"Chapter"_s, u"An ash tree and an oak."_s);
    actions_->dialogs().reviewChecklist = [](const QString&, const QString&,
                                             const QStringList& lines, const QString&) {
        // An empty summary adds no second line, and an entry without a category is filed under
        // Other. The spelling of the category is shown here as the reply gave it.
        EXPECT_EQ(lines, (QStringList{u"Ash  —  beasts"_s, u"Oak  —  Beasts\nA tree"_s,
                                      u"Nobody  —  Other"_s}));
        return std::optional<std::vector<int>>(std::vector<int>{0, 1, 2});
    };
    server.enqueue(CannedReply::json(chatReply(
        uR"([{"name":"Ash","category":"beasts","summary":""},)"
        uR"({"name":"Oak","category":"Beasts","summary":"A tree"},{"name":"Nobody"}])"_s)));
    actions_->generateCodexFromManuscript();
    ASSERT_TRUE(waitIdle());

    ASSERT_EQ(workspace().undoStack().count(), 1);
    EXPECT_EQ(workspace().undoStack().undoText(), u"Generate codex from manuscript"_s);
    // "beasts" and "Beasts" count as one category, compared without regard to case; the spelling
    // met first is kept. With Other that makes two.
    EXPECT_EQ(project().taxonomy().ids().size(), 2u);
    QStringList categoryNames;
    for (const auto& id : project().taxonomy().ids())
        categoryNames.append(project().taxonomy().find(id)->name());
    // Sorting makes the comparison independent of the order of the ids. Capitals sort before small
    // letters here, so Other comes ahead of beasts.
    categoryNames.sort();
    EXPECT_EQ(categoryNames, (QStringList{u"Other"_s, u"beasts"_s}));
    // The chapter is an object too: one document and three entities make four, and the undo below
    // goes back to one.
    EXPECT_EQ(project().objects().size(), 4u);
    EXPECT_FALSE(selected.isNull());
    EXPECT_EQ(window_.statusBar()->currentMessage(), u"Added 3 entities to the Codex."_s);

    workspace().undoStack().undo();
    EXPECT_EQ(project().objects().size(), 1u);
    EXPECT_TRUE(project().taxonomy().ids().empty());
}

TEST_F(AiControllerTest, SpeechIsSavedAtomicallyAndImagesGoToTheStartDocument)
{
    configure();
    TempDir dir;
    editor_->setPlainText(u"Say this\nand that"_s);
    select(editor_, 0, editor_->toPlainText().size());
    server.enqueue({200, "ID3-audio", "audio/mpeg", CannedReply::Mode::Answer});
    nextPath = dir.filePath(u"speech.mp3"_s);
    actions_->generateSpeechAudio();
    ASSERT_TRUE(waitIdle());
    // The selection spans two paragraphs, and the line break has to arrive as a newline in the
    // spoken text.
    EXPECT_EQ(server.requests()[0].json().value(u"input"_s).toString(), u"Say this\nand that"_s);
    EXPECT_EQ(dir.read(u"speech.mp3"_s), QByteArray("ID3-audio"));
    EXPECT_EQ(window_.statusBar()->currentMessage(), u"Saved the generated speech."_s);

    const QJsonObject picture{{u"b64_json"_s, QString::fromLatin1(QByteArray("PNG").toBase64())}};
    server.enqueue(CannedReply::json(QJsonObject{{u"data"_s, QJsonArray{picture}}}));
    currentDocument() = numberedId(7);
    nextText = u"A lighthouse"_s;
    actions_->generateImage();
    // The document changes while the picture is being made. The result must carry the id 7 noted
    // at the start, not the one open when the reply arrives.
    currentDocument() = numberedId(8);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(insertedImages.size(), 1u);
    EXPECT_EQ(insertedImages[0].image, QByteArray("PNG"));
    EXPECT_EQ(insertedImages[0].document, numberedId(7));
    // Neither canned reply reports usage, so speech and images leave the session's token counts at
    // zero.
    EXPECT_EQ(actions_->sessionUsage(), app::AiUsage());
    EXPECT_TRUE(warnings.empty());

    editor_->clear();
    actions_->generateSpeechAudio();
    EXPECT_EQ(informations.back(), u"Generate Speech: There is no text to speak. Select some "
                                   "text, or open a document."_s);
    EXPECT_EQ(server.requestCount(), 2);

    // An embedded card or a picture stands in the editor's text as one object character: the
    // service is sent the words around it, not that character.
    editor_->setPlainText(u"Before the card"_s);
    QTextCursor end(editor_->document());
    end.movePosition(QTextCursor::End);
    QTextCharFormat card;
    // A type from UserObject upwards marks an object defined by the application, so the character
    // inserted with this format stands for a card and not for typed text.
    card.setObjectType(QTextFormat::UserObject + 1);
    end.insertText(QString(QChar::ObjectReplacementCharacter), card);
    end.insertText(u" and after it"_s);
    // A new cursor at the start has no selection, so the whole document is spoken rather than a
    // selected part.
    editor_->setTextCursor(QTextCursor(editor_->document()));
    server.enqueue({200, "ID3-audio", "audio/mpeg", CannedReply::Mode::Answer});
    nextPath = dir.filePath(u"card.mp3"_s);
    actions_->generateSpeechAudio();
    ASSERT_TRUE(waitIdle());
    // Dropping the object character leaves the space that follows it, so the words on both sides
    // neither run together nor gain a second space.
    EXPECT_EQ(server.requests()[2].json().value(u"input"_s).toString(),
              u"Before the card and after it"_s);
}

} // namespace
} // namespace ks::test
