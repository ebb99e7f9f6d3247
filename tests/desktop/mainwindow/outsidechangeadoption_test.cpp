// Another program (the server, a sync tool) rewrites single document files of a folder
// project that is open here with nothing unsaved: the window takes in those files without
// a reload, and the editor shows what the other program wrote even while the writer's
// cursor is in it.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/undostack.h"
#include "core/project.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/codexcontroller.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/panels.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class OutsideChangeAdoptionTest : public ks::test::WindowScenario
{
protected:
    // The sample project as a folder, open in the window.
    void openAsFolder(const QString& name = u"Sample folder"_s)
    {
        auto sample = ks::app::Workspace::open(projectFile());
        ASSERT_TRUE(sample.has_value());
        folder_ = folder().filePath(name);
        ASSERT_EQ((*sample)->saveAsFolder(folder_), std::nullopt);
        ASSERT_TRUE(window().lifecycle().openProjectAt(folder_));
        settle();
        ASSERT_FALSE(window().workspace().hasProjectFile());
    }

    // The folder open, with a line typed into "Chapter One" and saved; the cursor is in it.
    void openAsFolderAndWriteInChapterOne(const QString& name = u"Sample folder"_s)
    {
        openAsFolder(name);
        if (testing::Test::HasFatalFailure())
            return;
        openDocument(u"Chapter One"_s);
        typeIntoEditor(u" The lamps went out."_s);
        save();
    }

    // Another program writes a new body into the document's file.
    void rewriteOnDisk(const QString& title, const QString& body)
    {
        auto other = ks::app::Workspace::open(folder_);
        ASSERT_TRUE(other.has_value());
        ks::core::Document* document = nullptr;
        for (const auto& [id, object] : (*other)->project()->objects())
            if (auto* candidate = (*other)->project()->findAs<ks::core::Document>(id);
                candidate && candidate->title() == title)
                document = candidate;
        ASSERT_NE(document, nullptr);
        document->setBody(body);
        (*other)->markModified();
        ASSERT_EQ((*other)->save(), std::nullopt);
    }

    // Another program opens the folder, makes its edit and saves; the window takes it in.
    void otherProgram(const std::function<void(ks::app::Workspace&)>& edit)
    {
        auto other = ks::app::Workspace::open(folder_);
        ASSERT_TRUE(other.has_value());
        edit(**other);
        ASSERT_EQ((*other)->save(), std::nullopt);
        window().externalChanges().checkExternalChanges();
        settle();
        EXPECT_EQ(window().statusBar()->currentMessage(), u"Updated with external changes."_s);
    }

    QString folder_;
};

// Hung on a paragraph of the editor by a test; a full read of the text drops it with the
// paragraph.
class Mark : public QTextBlockUserData
{
};

void markParagraphs(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        block.setUserData(new Mark);
}

int markedParagraphs(const QTextDocument& document)
{
    int marked = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        marked += dynamic_cast<Mark*>(block.userData()) != nullptr ? 1 : 0;
    return marked;
}

// A new document of the other program's in the project as it saves it.
ks::core::ContentId addAdoptedDocument(ks::app::Workspace& workspace, const QString& title,
                                       const ks::core::ContentId& parent, int sortIndex)
{
    auto document = std::make_unique<ks::core::Document>(ks::core::ContentId::generate(),
                                                         ks::core::DocumentKind::Prose, title);
    document->setParentId(parent);
    document->setSortIndex(sortIndex);
    const ks::core::ContentId id = document->id();
    workspace.undoStack().push(
        std::make_unique<ks::core::AddObjectCommand>(workspace.project(), std::move(document)));
    return id;
}

TEST_F(OutsideChangeAdoptionTest, TakesInChangedFilesAndTheEditorFollows)
{
    openAsFolderAndWriteInChapterOne();
    if (HasFatalFailure())
        return;
    const ks::core::ContentId chapterOne = documentTitled(u"Chapter One"_s)->id();
    const ks::core::Document* chapterTwo = documentTitled(u"Chapter Two"_s);
    ASSERT_NE(chapterTwo, nullptr);
    const ks::core::ContentId chapterTwoId = chapterTwo->id();

    // A document other than the open one.
    rewriteOnDisk(u"Chapter Two"_s, u"<p>Rewritten by the agent.</p>"_s);
    window().externalChanges().checkExternalChanges();
    settle();
    EXPECT_EQ(window().statusBar()->currentMessage(), u"Updated with external changes."_s);
    EXPECT_FALSE(window().externalChanges().isNoticeShown());
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_TRUE(documentTitled(u"Chapter Two"_s)->body().contains(u"Rewritten by the agent."_s));
    EXPECT_EQ(editor().currentId(), chapterOne);
    EXPECT_TRUE(editor().toPlainText().contains(u"The lamps went out."_s));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    // The open document, with the cursor in it: the editor shows the other program's text.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && (focus == &editor() || editor().isAncestorOf(focus)));
    rewriteOnDisk(u"Chapter One"_s, u"<p>The agent's opening.</p>"_s);
    window().externalChanges().checkExternalChanges();
    settle();
    EXPECT_EQ(editor().currentId(), chapterOne);
    EXPECT_TRUE(editor().toPlainText().contains(u"The agent's opening."_s));
    EXPECT_FALSE(editor().toPlainText().contains(u"The lamps went out."_s));
    expectEditorShowsModel(u"after the open document changed outside"_s);
    EXPECT_FALSE(window().workspace().isModified());

    // Typing goes on from the other program's text, and a save keeps both.
    typeIntoEditor(u" Then the rain."_s);
    save();
    const auto* saved = window().workspace().project()->findAs<ks::core::Document>(chapterOne);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->body().contains(u"The agent's opening."_s));
    EXPECT_TRUE(saved->body().contains(u"Then the rain."_s));
    auto reread = ks::app::Workspace::open(folder_);
    ASSERT_TRUE(reread.has_value());
    const auto* onDisk = (*reread)->project()->findAs<ks::core::Document>(chapterOne);
    ASSERT_NE(onDisk, nullptr);
    EXPECT_TRUE(onDisk->body().contains(u"Then the rain."_s));
    const auto* twoOnDisk = (*reread)->project()->findAs<ks::core::Document>(chapterTwoId);
    ASSERT_NE(twoOnDisk, nullptr);
    EXPECT_TRUE(twoOnDisk->body().contains(u"Rewritten by the agent."_s));
}

// An agent's edits of the document open in the editor, while the writer has a few words
// selected in its first paragraph: a paragraph appended through the real server, a sentence
// changed in the middle, a word made bold. Each is taken in by changing only the paragraphs
// it touched: the others stay as they were shown (their marks survive), the writer's
// selection stays on the same words, and the editor shows exactly what reading the stored
// text whole would show.
TEST_F(OutsideChangeAdoptionTest, AnAgentsEditComesIntoTheOpenDocumentParagraphByParagraph)
{
    openAsFolderAndWriteInChapterOne();
    if (HasFatalFailure())
        return;
    struct Step
    {
        const char* name;
        std::function<void()> edit;
        QString shown;
    };
    const auto rewrite = [this](const QString& from, const QString& to) {
        QString body = documentTitled(u"Chapter One"_s)->body();
        ASSERT_EQ(body.count(from), 1) << from.toStdString();
        rewriteOnDisk(u"Chapter One"_s, body.replace(from, to));
    };
    const Step steps[] = {
        {"a paragraph appended through the server",
         [this] {
             const QByteArray reply =
                 callServer(u"append_to_document"_s,
                            {{u"title"_s, u"Chapter One"_s},
                             {u"text"_s, u"The agent's paragraph, at the end."_s}},
                            folder_);
             ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
         },
         u"The agent's paragraph, at the end."_s},
        {"a sentence changed in the middle",
         [&] { rewrite(u"The lamps went out."_s, u"The lamps went out at once."_s); },
         u"The lamps went out at once."_s},
        {"a word made bold", [&] { rewrite(u"lamps"_s, u"<b>lamps</b>"_s); }, u"lamps"_s},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The writer selects four letters of the first paragraph with the mouse and the keys.
        raiseDock(u"Editor"_s);
        QTextCursor place(editor().document()->firstBlock());
        place.setPosition(3);
        click(editor().viewport(), editor().cursorRect(place).center());
        ASSERT_EQ(focusWidget(), &editor());
        const int anchor = editor().textCursor().position();
        for (int i = 0; i < 4; ++i)
            pressKey(Qt::Key_Right, Qt::ShiftModifier);
        const QString selected = editor().textCursor().selectedText();
        ASSERT_EQ(selected.size(), 4);
        const int paragraphs = editor().document()->blockCount();
        markParagraphs(*editor().document());

        step.edit();
        if (HasFatalFailure())
            return;
        window().externalChanges().checkExternalChanges();
        settle();

        EXPECT_EQ(window().statusBar()->currentMessage(), u"Updated with external changes."_s);
        EXPECT_FALSE(window().workspace().isModified());
        EXPECT_TRUE(editor().toPlainText().contains(step.shown));
        expectEditorShowsModel(QString::fromUtf8(step.name));
        EXPECT_GE(markedParagraphs(*editor().document()), paragraphs - 1)
            << "the document was read again whole";
        EXPECT_EQ(focusWidget(), &editor());
        EXPECT_EQ(editor().textCursor().anchor(), anchor);
        EXPECT_EQ(editor().textCursor().selectedText(), selected);
        EXPECT_FALSE(editor().document()->isModified());

        // Exactly what a full read shows.
        const QString followed = editor().document()->toHtml();
        editor().reloadCurrentDocument();
        EXPECT_EQ(followed, editor().document()->toHtml());
    }
    const ks::core::Document* chapter = documentTitled(u"Chapter One"_s);
    ASSERT_NE(chapter, nullptr);
    EXPECT_TRUE(chapter->body().contains(u"<b>lamps</b>"_s)
                || chapter->body().contains(u"font-weight:700;\">lamps</span>"_s));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// The writer types into the open document, unsaved, while an agent appends to it through the
// real server: nothing comes in under the typing; the writer's save merges both, and the
// paragraphs neither of them touched are not read again. Typing goes on where it was.
TEST_F(OutsideChangeAdoptionTest, UnsavedTypingIsKeptWhenAnAgentAppendsToTheSameDocument)
{
    openAsFolderAndWriteInChapterOne();
    if (HasFatalFailure())
        return;
    clickAtEndOfParagraph(u"The lamps went out."_s);
    if (HasFatalFailure())
        return;
    type(u" The writer adds this."_s);
    ASSERT_TRUE(window().workspace().isModified());
    markParagraphs(*editor().document());
    const int paragraphs = editor().document()->blockCount();

    const QByteArray reply = callServer(
        u"append_to_document"_s,
        {{u"title"_s, u"Chapter One"_s}, {u"text"_s, u"The agent's paragraph."_s}}, folder_);
    ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
    window().externalChanges().checkExternalChanges();
    settle();
    EXPECT_TRUE(window().externalChanges().isNoticeShown());
    EXPECT_TRUE(editor().toPlainText().contains(u"The writer adds this."_s));
    EXPECT_FALSE(editor().toPlainText().contains(u"The agent's paragraph."_s));

    pressKey(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_TRUE(editor().toPlainText().contains(u"The writer adds this."_s));
    EXPECT_TRUE(editor().toPlainText().contains(u"The agent's paragraph."_s));
    expectEditorShowsModel(u"after the save merged the agent's paragraph"_s);
    EXPECT_GE(markedParagraphs(*editor().document()), paragraphs - 1)
        << "the document was read again whole";

    type(u" More."_s);
    EXPECT_TRUE(editor().toPlainText().contains(u"The writer adds this. More."_s));
    save();
    auto reread = ks::app::Workspace::open(folder_);
    ASSERT_TRUE(reread.has_value());
    const auto* onDisk = (*reread)->project()->findAs<ks::core::Document>(
        documentTitled(u"Chapter One"_s)->id());
    ASSERT_NE(onDisk, nullptr);
    EXPECT_TRUE(onDisk->body().contains(u"The writer adds this. More."_s));
    EXPECT_TRUE(onDisk->body().contains(u"The agent's paragraph."_s));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// A chapter too long to read and merge without holding the window, typed in here while an
// agent changed it on disk: Ctrl+S reads and merges it beside the window first, and what the
// writer types meanwhile is saved with the merge, not dropped by it.
TEST_F(OutsideChangeAdoptionTest, ALongChapterIsMergedBesideTheWindowWithTheKeysTypedMeanwhile)
{
    openAsFolder();
    if (HasFatalFailure())
        return;
    QString chapter;
    for (int i = 0; i < 4000; ++i)
        chapter += u"<p>Paragraph %1 of a chapter long enough to be merged beside it.</p>\n"_s
                       .arg(i);
    rewriteOnDisk(u"Chapter One"_s, chapter);
    if (HasFatalFailure())
        return;
    window().externalChanges().checkExternalChanges();
    settle();
    openDocument(u"Chapter One"_s);
    // Saved from the window once, so that it is stored as the editor writes it.
    typeIntoEditor(u" Typed first."_s);
    save();
    typeIntoEditor(u" Typed next."_s);
    ASSERT_TRUE(window().workspace().isModified());

    auto agent = ks::app::Workspace::open(folder_);
    ASSERT_TRUE(agent.has_value());
    auto* agentsChapter = (*agent)->project()->findAs<ks::core::Document>(
        documentTitled(u"Chapter One"_s)->id());
    ASSERT_NE(agentsChapter, nullptr);
    QString agentsBody = agentsChapter->body();
    ASSERT_TRUE(agentsBody.contains(u"Paragraph 5 of"_s));
    agentsChapter->setBody(
        agentsBody.replace(u"Paragraph 5 of"_s, u"Paragraph 5, the agent's, of"_s));
    (*agent)->markModified();
    ASSERT_EQ((*agent)->save(), std::nullopt);
    window().externalChanges().checkExternalChanges();
    settle();
    ASSERT_TRUE(window().externalChanges().isNoticeShown());

    pressKey(Qt::Key_S, Qt::ControlModifier);
    QTest::keyClicks(&editor(), u" Typed meanwhile."_s);
    pressKey(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!window().workspace().isModified(), 10000);
    EXPECT_TRUE(editor().toPlainText().contains(u"Typed first. Typed next. Typed meanwhile."_s));
    EXPECT_TRUE(editor().toPlainText().contains(u"Paragraph 5, the agent's, of"_s));
    expectEditorShowsModel(u"after the save merged the agent's change"_s);

    auto reread = ks::app::Workspace::open(folder_);
    ASSERT_TRUE(reread.has_value());
    const auto* onDisk = (*reread)->project()->findAs<ks::core::Document>(
        documentTitled(u"Chapter One"_s)->id());
    ASSERT_NE(onDisk, nullptr);
    EXPECT_TRUE(onDisk->body().contains(u"Typed first. Typed next. Typed meanwhile."_s));
    EXPECT_TRUE(onDisk->body().contains(u"Paragraph 5, the agent's, of"_s));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// The real server, run on the project file the window has open, appends to a document: the
// watch's check reads the changed file beside the window, so when its timer has fired the
// change is not in yet and the window goes on with its event loop; then it comes in, the
// editor untouched. With unsaved typing the notice comes the same way, and Ctrl+S merges both.
TEST_F(OutsideChangeAdoptionTest, AProjectFileAnAgentWroteIsReadBesideTheWindow)
{
    // Saved once by the window, whose pack records which members the file holds.
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" The lamps went out."_s);
    save();
    settle(300);
    ASSERT_TRUE(window().workspace().hasProjectFile());
    ASSERT_FALSE(window().externalChanges().isNoticeShown());
    const ks::core::ContentId chapterTwo = documentTitled(u"Chapter Two"_s)->id();
    const auto chapterTwoHolds = [this, chapterTwo](const QString& text) {
        const auto* document = window().workspace().project()->findAs<ks::core::Document>(
            chapterTwo);
        return document && document->body().contains(text);
    };

    // When the debounced check's timer fires: whether the change was in already, and whether
    // the notice showed.
    struct AtTheCheck
    {
        int fired = 0;
        bool takenIn = false;
        bool noticeShown = false;
    };
    const auto watchTheCheck = [this](AtTheCheck& seen, const QString& text,
                                      const std::function<bool(const QString&)>& holds) {
        return QObject::connect(window().externalChanges().timer(), &QTimer::timeout,
                                &window(), [this, &seen, text, holds] {
                                    if (seen.fired++ > 0)
                                        return;
                                    seen.takenIn = holds(text);
                                    seen.noticeShown = window().externalChanges().isNoticeShown();
                                });
    };

    // Nothing unsaved: the agent's paragraph is taken in quietly.
    AtTheCheck idle;
    auto connection = watchTheCheck(idle, u"The agent's first line."_s, chapterTwoHolds);
    QByteArray reply = callServer(
        u"append_to_document"_s,
        {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, u"The agent's first line."_s}});
    ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
    for (int waited = 0; !chapterTwoHolds(u"The agent's first line."_s) && waited < 10000;
         waited += 5)
        settle(5);
    QObject::disconnect(connection);
    EXPECT_TRUE(chapterTwoHolds(u"The agent's first line."_s));
    EXPECT_GE(idle.fired, 1);
    EXPECT_FALSE(idle.takenIn) << "the file was read whole on the window's thread";
    EXPECT_EQ(window().statusBar()->currentMessage(), u"Updated with external changes."_s);
    EXPECT_FALSE(window().externalChanges().isNoticeShown());
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_TRUE(editor().toPlainText().contains(u"The lamps went out."_s));
    expectEditorShowsModel(u"after the agent's line was taken in"_s);

    // Typing not saved yet: the notice, then Ctrl+S merges the agent's second line with it.
    typeIntoEditor(u" The writer adds this."_s);
    ASSERT_TRUE(window().workspace().isModified());
    AtTheCheck typing;
    connection = watchTheCheck(typing, {}, [](const QString&) { return false; });
    reply = callServer(u"append_to_document"_s, {{u"title"_s, u"Chapter Two"_s},
                                                 {u"text"_s, u"The agent's second line."_s}});
    ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
    for (int waited = 0; !window().externalChanges().isNoticeShown() && waited < 10000;
         waited += 5)
        settle(5);
    QObject::disconnect(connection);
    EXPECT_TRUE(window().externalChanges().isNoticeShown());
    EXPECT_GE(typing.fired, 1);
    EXPECT_FALSE(typing.noticeShown) << "the file was read whole on the window's thread";
    EXPECT_TRUE(editor().toPlainText().contains(u"The writer adds this."_s));

    pressKey(Qt::Key_S, Qt::ControlModifier);
    for (int waited = 0; window().lifecycle().isSaving() && waited < 10000; waited += 5)
        settle(5);
    settle(300);
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_TRUE(chapterTwoHolds(u"The agent's second line."_s));
    EXPECT_TRUE(editor().toPlainText().contains(u"The writer adds this."_s));
    expectAgreement(u"after the save merged the agent's second line"_s);

    // Ctrl+S right after the agent packed, before the watch has looked: the save's merge
    // reads the file beside the window too, and the writer's typing and the agent's line
    // both end in the file.
    typeIntoEditor(u" The writer saves at once."_s);
    {
        // The watch's check does not come first, however long the call takes.
        const QSignalBlocker noCheck(window().externalChanges().timer());
        reply = callServer(u"append_to_document"_s, {{u"title"_s, u"Chapter Two"_s},
                                                     {u"text"_s, u"The agent's third line."_s}});
        ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
        ASSERT_FALSE(chapterTwoHolds(u"The agent's third line."_s));
        // Looked at before the event loop turns: a read beside the window cannot be taken in
        // yet, however quickly it ends, while one on the window's thread is done by now.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget*>(&editor()),
                        Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(chapterTwoHolds(u"The agent's third line."_s))
            << "the file was read whole on the window's thread";
    }
    for (int waited = 0; window().workspace().isModified() && waited < 10000; waited += 5)
        settle(5);
    for (int waited = 0; window().lifecycle().isSaving() && waited < 10000; waited += 5)
        settle(5);
    settle(300);
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_TRUE(chapterTwoHolds(u"The agent's third line."_s));
    EXPECT_TRUE(editor().toPlainText().contains(u"The writer saves at once."_s));
    expectAgreement(u"after the save merged the agent's third line"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// Another program changes the project's settings (an audience added, the day's words logged,
// as a save of the desktop program's or a settings tool of the server's writes them): the
// window takes them in without reading the project again, the editor keeps its document and
// cursor, the views show the settings, and the next save keeps them.
TEST_F(OutsideChangeAdoptionTest, TakesInProjectSettingsWithoutReadingTheProjectAgain)
{
    openAsFolderAndWriteInChapterOne();
    if (HasFatalFailure())
        return;
    const std::uint64_t generation = window().workspace().projectGeneration();
    const ks::core::Document* chapterTwo = documentTitled(u"Chapter Two"_s);
    const ks::core::ContentId chapterOne = documentTitled(u"Chapter One"_s)->id();
    const int cursor = editor().textCursor().position();
    QComboBox* audiences = window().codex().audienceCombo();
    ASSERT_LT(audiences->findData(u"Players"_s), 0);

    {
        auto other = ks::app::Workspace::open(folder_);
        ASSERT_TRUE(other.has_value());
        std::vector<QString> more = (*other)->project()->audiences();
        more.push_back(u"Players"_s);
        (*other)->project()->setAudiences(std::move(more));
        (*other)->markModified();
        ASSERT_EQ((*other)->save(), std::nullopt);
    }
    window().externalChanges().checkExternalChanges();
    settle();
    EXPECT_EQ(window().statusBar()->currentMessage(), u"Updated with external changes."_s);
    EXPECT_EQ(window().workspace().projectGeneration(), generation) << "not read again";
    EXPECT_EQ(documentTitled(u"Chapter Two"_s), chapterTwo);
    EXPECT_GE(audiences->findData(u"Players"_s), 0);
    EXPECT_EQ(editor().currentId(), chapterOne);
    EXPECT_EQ(editor().textCursor().position(), cursor);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && (focus == &editor() || editor().isAncestorOf(focus)));
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_FALSE(window().externalChanges().isNoticeShown());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    typeIntoEditor(u" Then the rain."_s);
    save();
    auto reread = ks::app::Workspace::open(folder_);
    ASSERT_TRUE(reread.has_value());
    const std::vector<QString>& onDisk = (*reread)->project()->audiences();
    EXPECT_NE(std::find(onDisk.begin(), onDisk.end(), u"Players"_s), onDisk.end());
    const auto* one = (*reread)->project()->findAs<ks::core::Document>(chapterOne);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->body().contains(u"Then the rain."_s));
}

// Another program deletes the document open in the editor while the cursor is in it: the
// editor lets the document go, as when it is deleted here, instead of going on taking typing
// that no save would write and no closing would ask about.
TEST_F(OutsideChangeAdoptionTest, ADocumentDeletedOutsideIsLetGoByTheEditor)
{
    openAsFolderAndWriteInChapterOne();
    if (HasFatalFailure())
        return;
    const ks::core::ContentId chapterOne = documentTitled(u"Chapter One"_s)->id();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && (focus == &editor() || editor().isAncestorOf(focus)));

    ASSERT_TRUE(QFile::remove(
        QDir(folder_).filePath(u"objects/%1.json"_s.arg(chapterOne.toString()))));
    window().externalChanges().checkExternalChanges();
    settle();
    EXPECT_EQ(window().statusBar()->currentMessage(), u"Updated with external changes."_s);
    EXPECT_EQ(documentTitled(u"Chapter One"_s), nullptr);
    EXPECT_TRUE(editor().currentId().isNull());
    EXPECT_FALSE(editor().isEnabled()) << "no typing into a document that is gone";
    EXPECT_FALSE(editor().toPlainText().contains(u"The lamps went out."_s));
    EXPECT_FALSE(window().workspace().isModified());

    // Another document opens and takes typing as ever.
    openDocument(u"Chapter Two"_s);
    typeIntoEditor(u" Rain again."_s);
    save();
    EXPECT_TRUE(documentTitled(u"Chapter Two"_s)->body().contains(u"Rain again."_s));
}

// Another program writes a document and adds an image while the writer has unsaved typing,
// whether the file watches saw it or lost it: the window finds both, keeps every typed word,
// and after the save the folder holds the writer's text and the other program's.
TEST_F(OutsideChangeAdoptionTest, WhatChangedBesideUnsavedTypingIsFoundWhatTheWatchSaw)
{
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "the watches lost their events" : "the watches saw the change");
        openAsFolderAndWriteInChapterOne(lost ? u"Watch lost"_s : u"Watch saw"_s);
        if (HasFatalFailure())
            return;
        const ks::core::ContentId chapterOne = documentTitled(u"Chapter One"_s)->id();
        const ks::core::ContentId chapterTwo = documentTitled(u"Chapter Two"_s)->id();
        typeIntoEditor(u" Nobody spoke."_s);
        ASSERT_TRUE(window().workspace().isModified());

        if (lost) {
            ks::test::overflowFolderWatches(folder_);
            if (HasFatalFailure())
                return;
        }
        rewriteOnDisk(u"Chapter Two"_s, u"<p>Rewritten by the agent.</p>"_s);
        QFile image(QDir(folder_).filePath(u"assets/cover.png"_s));
        ASSERT_TRUE(QDir(folder_).mkpath(u"assets"_s));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write("not really an image");
        image.close();
        window().externalChanges().checkExternalChanges();
        settle();
        // Unsaved here: the change waits to be merged at the save, and is announced.
        EXPECT_TRUE(window().externalChanges().isNoticeShown());
        EXPECT_TRUE(editor().toPlainText().contains(u"Nobody spoke."_s));
        EXPECT_EQ(window().workspace().externalBinaryChanges().added,
                  QStringList{u"assets/cover.png"_s});

        // The save writes only what changed here, over nothing the other program wrote; what
        // it wrote is taken in at the next check, now that nothing is unsaved.
        save();
        EXPECT_TRUE(editor().toPlainText().contains(u"Nobody spoke."_s));
        EXPECT_FALSE(window().workspace().externalBinaryChanges().hasChanges());
        window().externalChanges().checkExternalChanges();
        settle();
        EXPECT_FALSE(window().workspace().hasExternalChange());
        EXPECT_FALSE(window().externalChanges().isNoticeShown());
        EXPECT_TRUE(
            documentTitled(u"Chapter Two"_s)->body().contains(u"Rewritten by the agent."_s));
        EXPECT_TRUE(editor().toPlainText().contains(u"Nobody spoke."_s));
        auto reread = ks::app::Workspace::open(folder_);
        ASSERT_TRUE(reread.has_value());
        const auto* one = (*reread)->project()->findAs<ks::core::Document>(chapterOne);
        const auto* two = (*reread)->project()->findAs<ks::core::Document>(chapterTwo);
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        EXPECT_TRUE(one->body().contains(u"Nobody spoke."_s));
        EXPECT_TRUE(two->body().contains(u"Rewritten by the agent."_s));

        // The next small change is taken in where the watch sees it again.
        rewriteOnDisk(u"Chapter Two"_s, u"<p>The agent again.</p>"_s);
        window().externalChanges().checkExternalChanges();
        settle();
        EXPECT_TRUE(documentTitled(u"Chapter Two"_s)->body().contains(u"The agent again."_s));
        EXPECT_FALSE(window().externalChanges().isNoticeShown());
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    }
}

// Another program adds documents in a folder, writes into a scene, moves one and deletes one
// while the writer has a scene open: the Documents tree and the Outline take each change in
// row by row, never read afresh. They show the rows the project now holds, a folder the writer
// folded stays folded while documents come into it (the one the open scene is in too), the
// open scene stays the tree's current row and the editor's, and the row of a deleted document
// is gone with everything that held on to it.
TEST_F(OutsideChangeAdoptionTest, TheTreesTakeInAnotherProgramsDocumentsRowByRow)
{
    openAsFolderAndWriteInChapterOne();
    if (HasFatalFailure())
        return;
    using ks::core::ContentId;
    const ks::desktop::Panels& panels = window().panels();
    ks::app::DocumentTreeModel* model = panels.documentModel;
    QTreeView* tree = panels.documentsTree;
    const ContentId chapterOne = documentTitled(u"Chapter One"_s)->id();
    const ContentId chapterTwo = documentTitled(u"Chapter Two"_s)->id();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    // The rows of the two trees, the Outline's all open.
    const auto rows = [&](const QTreeView* view) {
        return ks::test::shownRows(view).filter(QRegularExpression(u"Chapter|Harbour|Tide"_s));
    };
    const auto expectRows = [&](const QStringList& documents, const QStringList& outline) {
        EXPECT_EQ(rows(tree), documents);
        raiseDock(u"Outline"_s);
        settle();
        EXPECT_EQ(rows(panels.outlineView), outline);
        raiseDock(u"Documents"_s);
        settle();
        EXPECT_EQ(model->documentIdAt(tree->currentIndex()), chapterOne);
        EXPECT_EQ(editor().currentId(), chapterOne);
        EXPECT_EQ(resets.size(), 0);
    };

    ContentId harbour, tides;
    otherProgram([&](ks::app::Workspace& other) {
        harbour = addAdoptedDocument(other, u"Harbour notes"_s, {}, 50);
        tides = addAdoptedDocument(other, u"Tide tables"_s, harbour, 0);
    });
    const QStringList chapters{u" Chapter One"_s, u" Chapter Two"_s};
    expectRows(chapters + QStringList{u"Harbour notes+"_s, u" Tide tables"_s},
               chapters + QStringList{u"Harbour notes+"_s, u" Tide tables"_s});

    tree->collapse(model->indexForId(harbour));
    const QPersistentModelIndex heldTides(model->indexForId(tides));
    otherProgram([&](ks::app::Workspace& other) {
        addAdoptedDocument(other, u"Tide tables II"_s, harbour, 1);
        auto* two = other.project()->findAs<ks::core::Document>(chapterTwo);
        other.undoStack().push(std::make_unique<ks::core::SetDocumentBodyCommand>(
            two, two->body() + u"<p>The agent's paragraph.</p>"_s));
    });
    EXPECT_TRUE(documentTitled(u"Chapter Two"_s)->body().contains(u"The agent's paragraph."_s));
    expectRows(chapters + QStringList{u"Harbour notes"_s},
               chapters + QStringList{u"Harbour notes+"_s, u" Tide tables"_s,
                                      u" Tide tables II"_s});

    otherProgram([&](ks::app::Workspace& other) {
        other.undoStack().push(std::make_unique<ks::core::MoveDocumentCommand>(
            other.project(), chapterTwo, harbour, 0));
    });
    expectRows({u" Chapter One"_s, u"Harbour notes"_s},
               {u" Chapter One"_s, u"Harbour notes+"_s, u" Chapter Two"_s, u" Tide tables"_s,
                u" Tide tables II"_s});

    ASSERT_TRUE(heldTides.isValid());
    otherProgram([&](ks::app::Workspace& other) {
        other.undoStack().push(ks::core::removeDocumentCommand(other.project(), tides));
    });
    EXPECT_EQ(documentTitled(u"Tide tables"_s), nullptr);
    EXPECT_FALSE(heldTides.isValid());
    EXPECT_FALSE(model->indexForId(tides).isValid());
    expectRows({u" Chapter One"_s, u"Harbour notes"_s},
               {u" Chapter One"_s, u"Harbour notes+"_s, u" Chapter Two"_s,
                u" Tide tables II"_s});
    tree->expand(model->indexForId(harbour));
    EXPECT_EQ(rows(tree), (QStringList{u" Chapter One"_s, u"Harbour notes+"_s,
                                       u" Chapter Two"_s, u" Tide tables II"_s}));

    // The writer folds the folder of the document they are in: another program's edit
    // leaves it folded, with that document still the current row.
    openDocument(u"Chapter Two"_s);
    ASSERT_EQ(model->documentIdAt(tree->currentIndex()), chapterTwo);
    tree->collapse(model->indexForId(harbour));
    otherProgram([&](ks::app::Workspace& other) {
        auto* one = other.project()->findAs<ks::core::Document>(chapterOne);
        other.undoStack().push(std::make_unique<ks::core::SetDocumentBodyCommand>(
            one, one->body() + u"<p>Another paragraph of the agent's.</p>"_s));
    });
    EXPECT_TRUE(documentTitled(u"Chapter One"_s)->body().contains(u"Another paragraph"_s));
    EXPECT_FALSE(tree->isExpanded(model->indexForId(harbour)));
    EXPECT_EQ(model->documentIdAt(tree->currentIndex()), chapterTwo);
    EXPECT_EQ(editor().currentId(), chapterTwo);
    EXPECT_EQ(resets.size(), 0);
}

// Another program renames, adds and removes entities while the writer looks at one in the
// codex: the tree takes in each as a change of its row, without being read afresh, so the
// renamed entity moves to its sorted place and stays the chosen row, a new one comes in at
// its place, and the folds stay, the chosen entity's own category's included; when the
// chosen entity goes, its category becomes the chosen row and the Inspector lets it go.
TEST_F(OutsideChangeAdoptionTest, TheCodexTreeFollowsEntitiesChangedOutsideRowByRow)
{
    openAsFolder();
    if (HasFatalFailure())
        return;
    const ks::desktop::Panels& panels = window().panels();
    QTreeView* tree = panels.codexTree;
    openEntity(u"Evermere"_s);
    if (HasFatalFailure())
        return;
    const ks::core::ContentId evermere = entityNamed(u"Evermere"_s)->id();
    const ks::core::ContentId locations = entityNamed(u"Evermere"_s)->categoryId();
    const ks::core::ContentId factions =
        entityNamed(u"The Cartographers' Guild"_s)->categoryId();
    tree->collapse(panels.codexModel->indexForCategoryId(factions));
    QSignalSpy resets(panels.codexModel, &QAbstractItemModel::modelReset);
    // The rows under Locations as the tree shows them, and as they sort.
    const auto locationRows = [&] {
        QStringList rows;
        const QModelIndex parent = panels.codexModel->indexForCategoryId(locations);
        for (int row = 0; row < panels.codexModel->rowCount(parent); ++row)
            rows << panels.codexModel->index(row, 0, parent).data().toString();
        return rows;
    };
    const auto sortedLocations = [&] {
        QStringList names;
        for (const auto& [id, object] : project().objects())
            if (const auto* entity = project().findAs<ks::core::Entity>(id);
                entity && entity->categoryId() == locations)
                names << entity->name();
        std::sort(names.begin(), names.end());
        return names;
    };
    otherProgram([&](ks::app::Workspace& other) {
        other.undoStack().push(std::make_unique<ks::core::SetEntityNameCommand>(
            other.project()->findAs<ks::core::Entity>(evermere), u"Zephyr Reach"_s));
    });
    EXPECT_EQ(locationRows(), sortedLocations());
    EXPECT_EQ(locationRows().constLast(), u"Zephyr Reach"_s);
    EXPECT_EQ(panels.codexModel->entityIdAt(tree->currentIndex()), evermere);
    EXPECT_EQ(window().selection().entity, evermere);
    EXPECT_EQ(panels.codexInspector->entityId(), evermere);

    ks::core::ContentId amberfall;
    otherProgram([&](ks::app::Workspace& other) {
        auto entity = std::make_unique<ks::core::Entity>(ks::core::ContentId::generate(),
                                                         locations, u"Amberfall"_s);
        amberfall = entity->id();
        other.undoStack().push(
            std::make_unique<ks::core::AddObjectCommand>(other.project(), std::move(entity)));
    });
    EXPECT_EQ(locationRows(), sortedLocations());
    EXPECT_EQ(locationRows().constFirst(), u"Amberfall"_s);
    EXPECT_TRUE(panels.codexModel->indexForId(amberfall).isValid());
    EXPECT_EQ(panels.codexModel->entityIdAt(tree->currentIndex()), evermere);
    EXPECT_EQ(window().selection().entity, evermere);

    // The writer folds the chosen entity's category: another program's edit leaves it folded.
    tree->collapse(panels.codexModel->indexForCategoryId(locations));
    otherProgram([&](ks::app::Workspace& other) {
        other.undoStack().push(std::make_unique<ks::core::SetEntityNameCommand>(
            other.project()->findAs<ks::core::Entity>(amberfall), u"Amberdown"_s));
    });
    EXPECT_FALSE(tree->isExpanded(panels.codexModel->indexForCategoryId(locations)));
    EXPECT_EQ(panels.codexModel->entityIdAt(tree->currentIndex()), evermere);
    EXPECT_EQ(window().selection().entity, evermere);
    tree->expand(panels.codexModel->indexForCategoryId(locations));

    otherProgram([&](ks::app::Workspace& other) {
        other.undoStack().push(
            std::make_unique<ks::core::RemoveObjectCommand>(other.project(), evermere));
    });
    EXPECT_EQ(locationRows(), sortedLocations());
    EXPECT_FALSE(locationRows().contains(u"Zephyr Reach"_s));
    EXPECT_FALSE(panels.codexModel->indexForId(evermere).isValid());
    EXPECT_EQ(panels.codexModel->categoryIdAt(tree->currentIndex()), locations);
    EXPECT_TRUE(window().selection().entity.isNull());
    EXPECT_EQ(window().selection().category, locations);
    EXPECT_TRUE(panels.codexInspector->entityId().isNull());

    EXPECT_EQ(resets.size(), 0) << "the tree was read afresh";
    EXPECT_FALSE(tree->isExpanded(panels.codexModel->indexForCategoryId(factions)));
    EXPECT_TRUE(tree->isExpanded(panels.codexModel->indexForCategoryId(locations)));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// The Inspector builds its form again only for edits of what it shows: another program's
// edit of a scene that does not mention the entity leaves the form, and the writer's place
// in it, as they are; an edit of the entity shows the new value.
TEST_F(OutsideChangeAdoptionTest, TheInspectorIsBuiltAgainOnlyForWhatItShows)
{
    openAsFolder();
    if (HasFatalFailure())
        return;
    openEntity(u"Evermere"_s);
    if (HasFatalFailure())
        return;
    const ks::core::ContentId evermere = entityNamed(u"Evermere"_s)->id();
    const QPointer<QWidget> field = inspectorField(u"Population"_s);
    ASSERT_FALSE(field.isNull());

    rewriteOnDisk(u"Chapter Two"_s, u"<p>Rain over the hills.</p>"_s);
    window().externalChanges().checkExternalChanges();
    settle();
    EXPECT_TRUE(documentTitled(u"Chapter Two"_s)->body().contains(u"Rain over the hills."_s));
    EXPECT_FALSE(field.isNull()) << "the form was built again";

    otherProgram([&](ks::app::Workspace& other) {
        other.undoStack().push(std::make_unique<ks::core::SetFieldValueCommand>(
            other.project()->findAs<ks::core::Entity>(evermere), u"population"_s,
            u"41000"_s));
    });
    EXPECT_TRUE(field.isNull());
    QWidget* shown = inspectorField(u"Population"_s);
    ASSERT_NE(shown, nullptr);
    auto* text = qobject_cast<QTextEdit*>(shown);
    if (!text && !shown->findChildren<QTextEdit*>().isEmpty())
        text = shown->findChildren<QTextEdit*>().constFirst();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), u"41000"_s);
}

} // namespace
