/*
 * Runs the AI controller without a user: prompts, services and dialogs are lambdas that note what
 * they were given or hand back an answer the test set beforehand. A test can call configure, add
 * documents or entities, point currentDocument or currentEntity at them, start something on
 * actions_, call waitIdle and then read the recorded lists. SetUp fills the context before it
 * makes the controller, and TearDown destroys the controller before the rest. The AI settings are
 * not pointed at the server until configure is called.
 */
#pragma once
// A small stand-in for the main window around the AI controller: a window with a status bar,
// the document editor, a project session, settings kept in memory, prompts and dialogs
// answered by the test, and an OpenAI-compatible peer on 127.0.0.1. Any question the test
// did not expect is recorded, never shown.

#include "app/ai/aisettings.h"
#include "app/ai/fakeaiserver.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/ai/aicontroller.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "support/memorysettings.h"
#include "desktop/mainwindow/testcontext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace ks::test {

// Pads the number to twelve decimal digits at the end of a fixed id, so a number gives the same id
// in every run: 7 becomes 00000000-0000-4000-8000-000000000007. Documents and entities draw on the
// same numbers, so objects of one project need different ones.
inline core::ContentId numberedId(int number)
{
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

class AiControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        editor_ = new desktop::DocumentEditor;
        // The window takes ownership of the editor here, which is why editor_ is a plain pointer
        // the fixture does not delete.
        window_.setCentralWidget(editor_);
        ctx_.panels.editor = editor_;

        prompts_.warning = [this](const QString& title, const QString& text) {
            warnings.push_back(title + QStringLiteral(": ") + text);
        };
        prompts_.information = [this](const QString& title, const QString& text) {
            informations.push_back(title + QStringLiteral(": ") + text);
        };
        // Title and text go into two lists that grow together, so one index belongs to one
        // question. The answer is no unless the test sets answerYes.
        prompts_.question = [this](const QString& title, const QString& text) {
            questions.push_back(title);
            questionTexts.push_back(text);
            return answerYes;
        };
        prompts_.text = [this](const QString& title, const QString&) {
            asked.push_back(title);
            return nextText;
        };
        // Keeps just the latest list offered, and returns nextItem without checking that it is
        // among the items.
        prompts_.item = [this](const QString&, const QString&, const QStringList& items) {
            offeredItems = items;
            return nextItem;
        };
        prompts_.saveFile = [this](const QString&, const QString&, const QString&) {
            return nextPath;
        };
        prompts_.folder = [this](const QString&) { return nextPath; };

        desktop::WindowServices& services = ctx_.context.services;
        services.openObject = [this](const core::ContentId& id) { opened.push_back(id); };
        services.selectCodexItem = [this](const core::ContentId& entity, const core::ContentId&) {
            selected = entity;
        };
        services.insertImageData = [this](const QByteArray& image,
                                          const core::ContentId& document) {
            insertedImages.push_back({image, document});
        };
        QObject::connect(&ctx_.session, &desktop::ProjectSession::projectEdited,
                         [this] { ++edits; });

        // Made once the prompts and services are in the context. The dialogs follow because they
        // are reached through the controller itself.
        actions_ = std::make_unique<desktop::AiController>(ctx_.context);
        auto& dialogs = actions_->dialogs();
        // The empty optional brings back no settings, so the count is the only trace of the
        // dialog.
        dialogs.editAiSettings = [this](const app::AiSettings&) {
            ++settingsDialogs;
            return std::optional<app::AiSettings>();
        };
        dialogs.showResult = [this](const QString& title, const QString& text) {
            results.push_back({title, text});
        };
        dialogs.multiLineText = [this](const QString&, const QString&) { return nextText; };
    }

    // The recording lists are declared after actions_ and would be destroyed before it. Resetting
    // the controller here means that a callback during its destruction still finds them alive.
    void TearDown() override { actions_.reset(); }

    // The document and the entity the controller acts on.
    core::ContentId& currentDocument() { return ctx_.selection.document; }
    core::ContentId& currentEntity() { return ctx_.selection.entity; }
    app::Workspace& workspace() { return ctx_.workspace(); }

    // Points the chat service (and the other services) at the peer.
    void configure(const QString& chatPath = QStringLiteral("/v1/chat/completions"))
    {
        // Only the chat path can be chosen by the caller; embeddings, images and speech keep fixed
        // paths on the same peer.
        app::AiSettings ai;
        ai.endpoint = server.url(chatPath);
        ai.model = QStringLiteral("test-model");
        ai.embeddingsEndpoint = server.url(QStringLiteral("/v1/embeddings"));
        ai.embeddingsModel = QStringLiteral("embed-model");
        ai.imageEndpoint = server.url(QStringLiteral("/v1/images/generations"));
        ai.imageModel = QStringLiteral("image-model");
        ai.speechEndpoint = server.url(QStringLiteral("/v1/audio/speech"));
        ai.speechModel = QStringLiteral("speech-model");
        app::saveAiSettings(settings_, ai);
    }

    // Runs the event loop until every started request has completed.
    bool waitIdle(int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (actions_->pendingRequests() > 0) {
            // The limit is checked only while requests are pending, so an idle controller gives
            // true even with a timeout of 0.
            if (timer.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        // One more turn delivers events that were queued as the last request completed, before the
        // test looks at the records.
        QCoreApplication::processEvents();
        return true;
    }

    core::Project& project() { return *workspace().project(); }

    core::Document& addDocument(int number, const QString& title, const QString& body)
    {
        auto document = std::make_unique<core::Document>(numberedId(number),
                                                         core::DocumentKind::Prose, title);
        document->setBody(body);
        // The project owns the document from here on, so the reference is good only as long as the
        // project keeps it.
        return static_cast<core::Document&>(*project().addObject(std::move(document)));
    }

    core::Entity& addEntity(int number, const QString& name, core::ContentId category = {})
    {
        auto entity = std::make_unique<core::Entity>(numberedId(number), category, name);
        return static_cast<core::Entity&>(*project().addObject(std::move(entity)));
    }

    struct Result
    {
        QString title;
        QString text;
    };
    struct InsertedImage
    {
        QByteArray image;
        core::ContentId document;
    };

    // Declared first and so destroyed last: the peer outlives the context and the controller that
    // talk to it.
    FakeAiServer server;
    TestContext ctx_;
    // These references bind to parts of ctx_ and must stay declared after it, since members are
    // initialised in order of declaration.
    MemorySettings& settings_ = ctx_.settings;
    desktop::MainWindowPrompts& prompts_ = ctx_.prompts;
    QMainWindow& window_ = ctx_.window;
    desktop::DocumentEditor* editor_ = nullptr;
    std::unique_ptr<desktop::AiController> actions_;

    bool answerYes = false;
    QString nextText;
    QString nextItem;
    QString nextPath;
    QStringList offeredItems;
    std::vector<QString> warnings;
    std::vector<QString> informations;
    std::vector<QString> questions;
    std::vector<QString> questionTexts;
    std::vector<QString> asked;
    std::vector<Result> results;
    std::vector<core::ContentId> opened;
    std::vector<InsertedImage> insertedImages;
    core::ContentId selected;
    // Announcements of the project session that the project changed.
    int edits = 0;
    int settingsDialogs = 0;
};

} // namespace ks::test
