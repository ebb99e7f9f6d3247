// Dialogs of the window's actions that are run through the window's prompts, so that a test or
// the random walk answers them as a writer would (clicks and keys into the open dialog): AI
// Settings, the Batch and Chain AI commands, the map panel's plain questions, the text and
// highlight colours. Also what the window sends and answers on two everyday paths: the AI
// text actions send footnote references as the markers the document stores, and a plain-text
// import of nothing adds nothing.

#include "windowscenario.h"

#include "app/ai/aisettings.h"
#include "app/ai/fakeaiserver.h"
#include "app/ai/promptcommands.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/map.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/assistant/aisettingsdialog.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/ai/aicontroller.h"
#include "desktop/mainwindow/ai/aidialogs.h"
#include "desktop/mainwindow/commandchain.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/maps/mappanel.h"
#include "support/qtprinters.h"

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using ks::test::CannedReply;
using ks::test::chatReply;

// Holds what the AI tests share. A test stores the settings first, queues canned replies on the
// server and answers for the dialogs, then triggers the action and waits before it reads the
// requests back.
class PromptedDialogs : public ks::test::WindowScenario
{
protected:
    // The chat service is the peer on 127.0.0.1.
    void configureAi()
    {
        ks::app::AiSettings ai;
        ai.endpoint = server_.url();
        ai.model = u"test-model"_s;
        ks::app::saveAiSettings(settings(), ai);
    }

    void waitForTheAi()
    {
        // Requests finish through the event loop, so the wait keeps settling in short turns and
        // gives up after 30 seconds. The assertion then tells a timeout from a finished run, and
        // the last settle lets work queued by the replies be handled.
        QElapsedTimer waited;
        waited.start();
        while (window().ai().pendingRequests() > 0 && waited.elapsed() < 30000)
            settle(10);
        ASSERT_EQ(window().ai().pendingRequests(), 0);
        settle();
    }

    // The user message of the request with that number.
    QString sentText(int request) const
    {
        // Requests count from 0 in order of arrival. A number past the end gives an empty string,
        // so the caller's text check fails instead of reading out of range. Several user messages
        // in one request are joined without a separator.
        const auto requests = server_.requests();
        if (request >= int(requests.size()))
            return {};
        QString text;
        for (const QJsonValue& message :
             requests[std::size_t(request)].json().value(u"messages"_s).toArray())
            if (message[u"role"_s].toString() == u"user"_s)
                text += message[u"content"_s].toString();
        return text;
    }

    // OK of the dialog's button box, clicked.
    static void clickOk(QDialog& dialog)
    {
        // An ASSERT macro returns from the function it stands in, which is why this helper returns
        // nothing and callers read the outcome from the dialog's result.
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    // Replaces the line edit's text as a writer does: click, select all, type.
    void retype(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        click(edit);
        // Selecting everything first makes the first typed key replace the old text; without it
        // the new text would be inserted into the old.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // The map the Maps dock shows.
    ks::core::Map* shownMap() const { return window().panels().maps->currentMap(); }

    // GoogleTest builds a new fixture for each test, so request counts start from zero in every
    // test.
    ks::test::FakeAiServer server_;
};

// Both cases type a new model name, and only the way the dialog is closed differs. The stored
// settings are read back afterwards, not the dialog's fields.
TEST_F(PromptedDialogs, AiSettingsAreKeptOnlyWhenTheDialogIsAccepted)
{
    struct Case
    {
        const char* name;
        bool accept;
        QString model;
    };
    // The order matters, as the second case relies on what the first stored. Case one types
    // "other-model", then "story-model", and accepts, so "story-model" is stored. Case two types
    // "other-model" and presses Escape, so "story-model" must still be there.
    const std::vector<Case> cases{{"OK keeps the typed model", true, u"story-model"_s},
                                  {"Cancel keeps the stored one", false, u"story-model"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        // The answer is registered before the action is triggered, because the dialog is answered
        // while the trigger call is still running.
        answerDialog([&](QDialog& dialog) {
            title = dialog.windowTitle();
            EXPECT_NE(qobject_cast<ks::desktop::AiSettingsDialog*>(&dialog), nullptr);
            retype(dialog.findChild<QLineEdit*>(u"model"_s), u"other-model"_s);
            if (c.accept) {
                retype(dialog.findChild<QLineEdit*>(u"model"_s), c.model);
                clickOk(dialog);
            } else {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            }
            return dialog.result();
        });
        trigger(u"ai.settings"_s);
        EXPECT_EQ(title, u"AI Settings"_s);
        EXPECT_EQ(ks::app::loadAiSettings(settings()).model, c.model);
    }
    EXPECT_EQ(unexpectedCount(), 0);
}

// Two answers are queued before the trigger: the first fills in the batch dialog, the second takes
// the report that follows the replies. The number of requests must equal the number of documents
// listed.
TEST_F(PromptedDialogs, BatchRunsTheChosenCommandOverTheCheckedDocuments)
{
    configureAi();
    ks::app::savePromptCommands(settings(), {{u"Tighten"_s, u"Cut every spare word."_s},
                                             {u"Brighten"_s, u"Add one colour word."_s}});
    int documents = 0;
    answerDialog([&](QDialog& dialog) {
        auto* batch = qobject_cast<ks::desktop::BatchCommandDialog*>(&dialog);
        EXPECT_NE(batch, nullptr);
        if (!batch)
            return int(QDialog::Rejected);
        // Chosen from the keyboard: the arrow keys step through the commands.
        QComboBox* command = batch->commandBox();
        // Starting on "Tighten", one Down reaches "Brighten". The step limit ends the loop even if
        // the wanted command is not in the box, and the check below then reports it.
        for (int step = 0; step < command->count() && command->currentText() != u"Brighten"_s;
             ++step)
            QTest::keyClick(command, Qt::Key_Down);
        EXPECT_EQ(command->currentText(), u"Brighten"_s);
        // The number of documents is known only once the dialog is open, and the replies have to
        // be queued before OK starts the requests, so both happen here.
        documents = batch->documentList()->count();
        for (int i = 0; i < documents; ++i)
            server_.enqueue(CannedReply::json(chatReply(u"Brighter."_s)));
        clickOk(dialog);
        return dialog.result();
    });
    QString report;
    answerDialog([&](QDialog& dialog) {
        report = dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    trigger(u"ai.batch"_s);
    waitForTheAi();

    // Without this, a dialog listing no documents would pass the next comparison as 0 equal to 0.
    ASSERT_GT(documents, 0);
    EXPECT_EQ(server_.requestCount(), documents);
    const auto requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(QString::fromUtf8(requests.front().body).contains(u"Add one colour word."_s));
    EXPECT_EQ(report, u"Batch Results \u2014 Brighten"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

// Two commands are stored but one is ticked, so a single request carrying that command's
// instruction shows that the unticked one did not run.
TEST_F(PromptedDialogs, ChainRunsTheTickedCommandsOnTheOpenDocument)
{
    configureAi();
    ks::app::savePromptCommands(settings(), {{u"Tighten"_s, u"Cut every spare word."_s},
                                             {u"Brighten"_s, u"Add one colour word."_s}});
    openDocument(u"Chapter One"_s);
    answerDialog([&](QDialog& dialog) {
        auto* chain = qobject_cast<ks::desktop::CommandChainDialog*>(&dialog);
        EXPECT_NE(chain, nullptr);
        if (!chain)
            return int(QDialog::Rejected);
        // Ticks "Tighten" from the keyboard.
        QListWidget* list = chain->list();
        // value(0) gives a null pointer when nothing matches, which the check below turns into a
        // rejected dialog.
        const QListWidgetItem* item = list->findItems(u"Tighten"_s, Qt::MatchExactly).value(0);
        EXPECT_NE(item, nullptr);
        if (!item)
            return int(QDialog::Rejected);
        // The click makes the row current, and Space then toggles the check box of the current
        // row.
        clickRow(list, list->indexFromItem(item));
        QTest::keyClick(list, Qt::Key_Space);
        clickOk(dialog);
        return dialog.result();
    });
    QString result;
    answerDialog([&](QDialog& dialog) {
        result = dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    server_.enqueue(CannedReply::json(chatReply(u"Tighter."_s)));
    trigger(u"ai.chain"_s);
    waitForTheAi();

    ASSERT_EQ(server_.requestCount(), 1);
    EXPECT_TRUE(QString::fromUtf8(server_.requests().front().body)
                    .contains(u"Cut every spare word."_s));
    EXPECT_EQ(result, u"Command Chain Result"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

// The map panel's title question and its yes-or-no question are the window's.
TEST_F(PromptedDialogs, RenamingAndDeletingAMapAskThroughTheWindow)
{
    raiseDock(u"Maps"_s);
    ks::desktop::MapPanel* maps = window().panels().maps;
    ASSERT_NE(shownMap(), nullptr);
    // The id is kept rather than the pointer, so the map can be looked up afresh after each
    // action, even after one that might have removed it.
    const ks::core::ContentId mapId = shownMap()->id();
    // The panel's buttons are told apart by tool tip. Callers pass the text through MapPanel::tr
    // so that it is looked up in the panel's own translation context.
    const auto tool = [maps](const QString& toolTip) -> QToolButton* {
        for (QToolButton* button : maps->findChildren<QToolButton*>())
            if (button->toolTip() == toolTip)
                return button;
        return nullptr;
    };

    answerText(u"Old Evermere"_s);
    click(tool(ks::desktop::MapPanel::tr("Rename the current map")));
    ASSERT_NE(project().findAs<ks::core::Map>(mapId), nullptr);
    EXPECT_EQ(project().findAs<ks::core::Map>(mapId)->title(), u"Old Evermere"_s);

    // The answer is no, so the map must survive. The question quotes "Old Evermere", which also
    // shows that the panel uses the new title.
    answerQuestions(false);
    click(tool(ks::desktop::MapPanel::tr("Delete the current map")));
    EXPECT_NE(project().findAs<ks::core::Map>(mapId), nullptr);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().back(), u"Delete Map: Delete the map \"Old Evermere\"?"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

TEST_F(PromptedDialogs, TextAndHighlightColoursAreChosenInTheColourDialog)
{
    struct Case
    {
        const char* name;
        QString action;
        QString title;
        QString colour;
        // Picks the part of the character format the action should change: the foreground for text
        // colour, the background for highlight.
        std::function<QColor(const QTextCharFormat&)> shown;
    };
    // The colours are written in lower case because QColor::name() returns "#rrggbb" in lower case
    // and the final comparison is exact.
    const std::vector<Case> cases{
        {"text colour", u"format.textColour"_s, u"Text Colour"_s, u"#1f6f3f"_s,
         [](const QTextCharFormat& format) { return format.foreground().color(); }},
        {"highlight colour", u"format.highlight"_s, u"Highlight Colour"_s, u"#ffd24a"_s,
         [](const QTextCharFormat& format) { return format.background().color(); }},
    };
    openDocument(u"Chapter One"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first word of the chapter, selected from the keyboard.
        raiseDock(u"Editor"_s);
        // The click gives the editor the keyboard; Ctrl+Home then puts the cursor at the very
        // start wherever the click landed, so each case selects the same word.
        click(editor().viewport(), QPoint(4, 4));
        pressKey(Qt::Key_Home, Qt::ControlModifier);
        pressKey(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(editor().textCursor().hasSelection());

        QString title;
        answerDialog([&](QDialog& dialog) {
            title = dialog.windowTitle();
            EXPECT_NE(qobject_cast<QColorDialog*>(&dialog), nullptr);
            // The dialog's "HTML" field takes the colour; Enter accepts the dialog.
            QLineEdit* html = nullptr;
            // The field is recognised by its content, a colour code starting with '#', not by an
            // object name or label.
            for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
                if (edit->text().startsWith(u'#'))
                    html = edit;
            retype(html, c.colour);
            QTest::keyClick(html, Qt::Key_Return);
            return dialog.result();
        });
        trigger(c.action);
        EXPECT_EQ(title, c.title);
        QTextCursor word = editor().textCursor();
        ASSERT_TRUE(word.hasSelection());
        // charFormat() describes the character before the cursor, so the cursor is moved to the
        // end of the selection to read a character inside it. It is a copy, so the editor keeps
        // its own selection.
        word.setPosition(word.selectionEnd());
        EXPECT_EQ(c.shown(word.charFormat()).name(), c.colour);
    }
    EXPECT_EQ(unexpectedCount(), 0);
}

// Summarize and the two checks send what the document stores: the chapter's footnote
// reference as its marker, not the object character the editor shows in its place.
TEST_F(PromptedDialogs, AiTextActionsSendFootnotesAsTheirMarkers)
{
    struct Case
    {
        const char* name;
        QString action;
        bool selectAll;
        QString resultTitle;
    };
    const std::vector<Case> cases{
        {"summarize the selection", u"ai.summarize"_s, true, u"Summary"_s},
        {"summarize the whole text", u"ai.summarize"_s, false, u"Summary"_s},
        {"check the voice", u"ai.checkVoice"_s, false, u"Voice Consistency"_s},
        {"check consistency", u"ai.checkConsistency"_s, false, u"Consistency Check"_s},
    };
    configureAi();
    openDocument(u"Chapter One"_s);
    // If the chapter had no footnote reference, the later check that no object character was sent
    // would prove nothing.
    ASSERT_TRUE(editor().toPlainText().contains(QChar::ObjectReplacementCharacter))
        << "the chapter shows no footnote reference";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        raiseDock(u"Editor"_s);
        // A plain click drops the selection left by the case before, so the cases that send the
        // whole text start with none. The assertion below confirms that state.
        click(editor().viewport(), QPoint(4, 4));
        if (c.selectAll)
            pressKey(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(editor().textCursor().hasSelection(), c.selectAll);
        QString result;
        answerDialog([&](QDialog& dialog) {
            result = dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        server_.enqueue(CannedReply::json(chatReply(u"Reads well."_s)));
        trigger(c.action);
        waitForTheAi();
        // The server keeps the requests of all cases, so the count grows by one each round. In the
        // third case i is 2: three requests are expected and number 2 is read.
        ASSERT_EQ(server_.requestCount(), int(i) + 1);
        const QString sent = sentText(int(i));
        EXPECT_TRUE(sent.contains(u"the atlas open across his knees.[^atlas]"_s))
            << sent.toStdString();
        EXPECT_FALSE(sent.contains(QChar::ObjectReplacementCharacter)) << sent.toStdString();
        EXPECT_EQ(result, c.resultTitle);
    }
    EXPECT_EQ(unexpectedCount(), 0);
}

// A text file holding nothing but white space or separator lines gives no empty document: the
// window answers as the server's import does.
TEST_F(PromptedDialogs, PlainTextImportOfNothingAddsNothing)
{
    struct Case
    {
        const char* name;
        QString file;
        QByteArray text;
    };
    // Each case has its own file name. The expected message contains the path, so a message left
    // from an earlier case cannot match.
    const std::vector<Case> cases{
        {"white space only", u"blank.txt"_s, " \n\t\n\r\n  "},
        {"separator lines only", u"rules.txt"_s, "***\n\n* * *\n---\n"},
        {"an empty file", u"empty.txt"_s, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder().write(c.file, c.text));
        const QString path = folder().filePath(c.file);
        // Both counts are taken before the import: an unchanged object count alone would miss an
        // undo step that adds nothing.
        const std::size_t objects = project().objects().size();
        const int steps = window().workspace().undoStack().count();
        answerPath(path);
        trigger(u"import.plainText"_s);
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().back(),
                  u"Import Plain Text: Nothing could be imported from '%1'."_s.arg(
                      QDir::toNativeSeparators(path)));
        EXPECT_EQ(project().objects().size(), objects);
        EXPECT_EQ(window().workspace().undoStack().count(), steps);
    }
    EXPECT_EQ(unexpectedCount(), 0);
}

} // namespace
