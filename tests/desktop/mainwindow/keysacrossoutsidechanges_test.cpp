// The writer goes on typing while another program's changes come in: a save that meets them
// and merges, a quiet reload, a reload that fails, changes taken in file by file. Every key
// typed lands in the document, in order; the keyboard stays where the writer left it, beside
// the same words; and no box takes the keys. Keys go through the window system, to whatever
// has the keyboard, shortcuts included, as a keyboard's do; those after one that opens Quick
// Open are its query.

#include "windowscenario.h"

#include "app/storage/autosave.h"
#include "app/storage/singlefile.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/externalchangesdialog.h"
#include "desktop/editor/projectfindreplacedialog.h"
#include "desktop/frame/commandpalette.h"
#include "desktop/mainwindow/editorcontroller.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/heldkeys.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/projectworkers.h"
#include "support/busypool.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QThreadPool>
#include <QTreeWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using ks::test::OutsideProgram;
using ks::test::WindowScenario;

class KeysAcrossOutsideChanges : public WindowScenario
{
protected:
    // Where another program finds the project: the folder, or the project file.
    QString projectPath() const { return window().workspace().projectPath(); }
    OutsideProgram outside() const { return OutsideProgram(projectPath()); }

    static QString objectFile(const ks::core::ContentId& id)
    {
        return u"objects/"_s + id.toString() + u".json"_s;
    }
    QString objectFile(const QString& title) const
    {
        const ks::core::Document* document = documentTitled(title);
        EXPECT_NE(document, nullptr) << title.toStdString();
        return document ? objectFile(document->id()) : QString();
    }

    // Another program sets a document's synopsis.
    void synopsisOutside(const QString& title, const QString& synopsis)
    {
        ASSERT_TRUE(outside().change(objectFile(title), [&](QJsonObject object) {
            object.insert(u"synopsis"_s, synopsis);
            return object;
        }));
    }

    // This other program unpacks the whole file, edits it and packs it again without the
    // file's lock: begun while the window's pack writes, it would write its copy over the
    // writer's save. It writes between two of the window's packs.
    void synopsisBetweenPacks(const QString& title, const QString& synopsis)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window().workspace().isPacking(); }, 30000));
        synopsisOutside(title, synopsis);
    }

    // Another program puts a paragraph in front of a document's text.
    void openingOutside(const QString& title, const QString& paragraph)
    {
        ASSERT_TRUE(outside().change(objectFile(title), [&](QJsonObject object) {
            QString body = object.value(u"body"_s).toString();
            const qsizetype bodyTag = body.indexOf(u"<body"_s);
            if (bodyTag >= 0) {
                const qsizetype lineEnd = body.indexOf(u'\n', bodyTag);
                body.insert(lineEnd + 1, u"<p>"_s + paragraph + u"</p>\n"_s);
            } else {
                body.prepend(paragraph + u"\n\n"_s);
            }
            object.insert(u"body"_s, body);
            return object;
        }));
    }

    // Another program adds a paragraph after a document's text, as an agent continuing a
    // chapter does.
    void closingOutside(const QString& title, const QString& paragraph)
    {
        ASSERT_TRUE(outside().change(objectFile(title), [&](QJsonObject object) {
            QString body = object.value(u"body"_s).toString();
            const qsizetype bodyEnd = body.lastIndexOf(u"</body>"_s);
            if (bodyEnd >= 0)
                body.insert(bodyEnd, u"<p>"_s + paragraph + u"</p>\n"_s);
            else
                body.append(u"\n\n"_s + paragraph);
            object.insert(u"body"_s, body);
            return object;
        }));
    }

    // Another program renames a codex category (a change taken in only by reading the
    // project again).
    void categoryOutside()
    {
        const auto roots = project().taxonomy().roots();
        ASSERT_FALSE(roots.empty());
        const QString file = u"taxonomy/"_s + roots.front()->id().toString() + u".json"_s;
        ASSERT_TRUE(outside().change(file, [](QJsonObject object) {
            object.insert(u"name"_s, object.value(u"name"_s).toString() + u" (renamed)"_s);
            return object;
        }));
    }

    // Another program leaves a file half written in the project.
    void halfWrittenOutside()
    {
        const QString relative = u"objects/half-written.json"_s;
        const QByteArray bytes = "{\"type\": \"docu";
        if (!window().workspace().hasProjectFile()) {
            ASSERT_TRUE(ks::test::saveAsAnEditor(QDir(projectPath()).filePath(relative), bytes));
            return;
        }
        QTemporaryDir unpacked;
        ASSERT_TRUE(unpacked.isValid());
        ASSERT_TRUE(ks::app::extractProjectFile(projectPath(), unpacked.path()).has_value());
        ASSERT_TRUE(ks::test::saveAsAnEditor(QDir(unpacked.path()).filePath(relative), bytes));
        const auto packed = ks::app::packProjectFolder(unpacked.path());
        ASSERT_TRUE(packed.has_value());
        ASSERT_TRUE(ks::test::saveAsAnEditor(projectPath(), *packed));
    }

    // Keys as a keyboard types them: through the window system to the focus, shortcuts first.
    void keyboard(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(window().windowHandle(), c.toLatin1());
    }
    void keyboard(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window().windowHandle(), key, modifiers);
    }

    // The editor's text of the paragraph that holds the words.
    QString paragraphWith(const QString& words) const
    {
        for (QTextBlock block = editor().document()->begin(); block.isValid();
             block = block.next())
            if (block.text().contains(words))
                return block.text();
        return {};
    }

    // The chapter's text as the disk holds it.
    QString bodyOnDisk(const QString& title) const
    {
        const auto object = outside().readObject(objectFile(title));
        if (!object)
            return {};
        return ks::test::storedBodyText(object->value(u"body"_s).toString(), false);
    }
};

// A Ctrl+S whose merge meets a project file another program writes again and again: the save
// takes the changes in and saves, nothing asks or warns, and the keys typed right after the
// Ctrl+S follow the ones before it.
TEST_F(KeysAcrossOutsideChanges, ASaveMeetingAMovingProjectFileSavesWithoutABox)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Alpha"_s);
    // The merge is packed beside the window: the writer hears of it once the file holds it,
    // whichever save that is.
    QStringList told;
    QObject::connect(window().statusBar(), &QStatusBar::messageChanged,
                     [&told](const QString& message) { told.append(message); });
    synopsisOutside(u"Chapter Two"_s, u"First outside."_s);
    {
        // The pool held, so that work the save hands to it waits while the disk moves on.
        ks::test::BusyPool busy(ks::desktop::projectWorkers());
        keyboard(Qt::Key_S, Qt::ControlModifier);
        keyboard(u" Beta"_s);
        synopsisBetweenPacks(u"Story Outline"_s, u"Second outside."_s);
        busy.release();
        ks::desktop::projectWorkers()->waitForDone(30000);
    }
    {
        ks::test::BusyPool busy(ks::desktop::projectWorkers());
        settle();
        synopsisBetweenPacks(u"Chapter Two"_s, u"Third outside."_s);
    }
    ASSERT_TRUE(settleOpening());
    keyboard(u" Gamma"_s);
    keyboard(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());

    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_FALSE(window().workspace().isModified())
        << window().statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(std::ranges::any_of(told, [](const QString& message) {
        return message.startsWith(u"Saved, together with what changed outside Kestrine"_s);
    })) << told.join(u'\n').toStdString();
    EXPECT_TRUE(bodyOnDisk(u"Chapter One"_s).contains(u"Alpha Beta Gamma"_s))
        << bodyOnDisk(u"Chapter One"_s).toStdString();
    EXPECT_EQ(documentTitled(u"Chapter Two"_s)->synopsis(), u"Third outside."_s);
    EXPECT_EQ(documentTitled(u"Story Outline"_s)->synopsis(), u"Second outside."_s);
    EXPECT_EQ(focusWidget(), &editor());
    expectAgreement(u"after the saves"_s);
}

enum class Road { MergingSave, QuietReload, FailedReload };

struct KeysRow
{
    std::string name;
    bool folder;
    Road road;
};

void PrintTo(const KeysRow& row, std::ostream* out)
{
    *out << row.name;
}

class KeysWhileTheProjectIsReadAgain : public KeysAcrossOutsideChanges,
                                       public testing::WithParamInterface<KeysRow>
{
};

// Keys typed while the window takes in what another program wrote, however it does (merging
// it into a save, reading the project again, failing to), reach the editor after the ones
// typed before, in order, and the editor keeps the keyboard.
TEST_P(KeysWhileTheProjectIsReadAgain, LandInTheDocumentInOrder)
{
    const KeysRow& row = GetParam();
    if (row.folder)
        openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    openDocument(u"Chapter One"_s);
    typeIntoEditor(QString());
    const QString before = row.road == Road::MergingSave ? u" one"_s : QString();
    keyboard(before);
    switch (row.road) {
    case Road::MergingSave:
        // The chapter's own file, which the save writes too.
        synopsisOutside(u"Chapter One"_s, u"Outside."_s);
        break;
    case Road::QuietReload:
        categoryOutside();
        break;
    case Road::FailedReload:
        halfWrittenOutside();
        break;
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        // Whatever the window hands to a worker waits, so that the keys below come while it
        // runs.
        ks::test::BusyPool busy(ks::desktop::projectWorkers());
        if (row.road == Road::MergingSave)
            keyboard(Qt::Key_S, Qt::ControlModifier);
        else
            window().externalChanges().checkExternalChanges();
        keyboard(u" two"_s);
    }
    ASSERT_TRUE(settleOpening());
    keyboard(u" three"_s);
    settle();

    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(focusWidget(), &editor());
    const QString typed = before + u" two three"_s;
    EXPECT_TRUE(editor().toPlainText().trimmed().endsWith(typed))
        << editor().toPlainText().right(200).toStdString();
    if (row.road == Road::FailedReload) {
        // The half-written file stays the notice's to review; the keys are where they were.
        EXPECT_TRUE(window().externalChanges().isNoticeShown());
        return;
    }
    keyboard(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    EXPECT_FALSE(window().workspace().isModified())
        << window().statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(bodyOnDisk(u"Chapter One"_s).endsWith(typed))
        << bodyOnDisk(u"Chapter One"_s).right(200).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    FolderAndFile, KeysWhileTheProjectIsReadAgain,
    testing::Values(KeysRow{"FolderMergingSave", true, Road::MergingSave},
                    KeysRow{"FileMergingSave", false, Road::MergingSave},
                    KeysRow{"FolderQuietReload", true, Road::QuietReload},
                    KeysRow{"FileQuietReload", false, Road::QuietReload},
                    KeysRow{"FolderFailedReload", true, Road::FailedReload},
                    KeysRow{"FileFailedReload", false, Road::FailedReload}),
    [](const testing::TestParamInfo<KeysRow>& info) { return info.param.name; });

// Ctrl+P and a name typed while the window reads the project again: once it is in, Quick Open
// opens with the name in its field, none of it in the editor; after Escape the editor takes
// the next keys.
TEST_F(KeysAcrossOutsideChanges, QuickOpenTypedWhileTheProjectIsReadAgainGetsItsQuery)
{
    openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    openDocument(u"Chapter One"_s);
    typeIntoEditor(QString());
    categoryOutside();
    ASSERT_FALSE(HasFatalFailure());
    QString query;
    bool palette = false;
    runNextDialogModally([&](QDialog& dialog) {
        settle(50);
        if (auto* shown = qobject_cast<ks::desktop::CommandPalette*>(&dialog)) {
            palette = true;
            query = shown->searchField()->text();
        }
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    {
        ks::test::BusyPool busy(ks::desktop::projectWorkers());
        window().externalChanges().checkExternalChanges();
        keyboard(Qt::Key_P, Qt::ControlModifier);
        keyboard(u"wren"_s);
    }
    ASSERT_TRUE(settleOpening());
    settle(100);
    EXPECT_TRUE(palette) << "no Quick Open";
    EXPECT_EQ(query, u"wren"_s);
    EXPECT_FALSE(editor().toPlainText().contains(u"wren"_s)) << "keys went to the editor";
    EXPECT_EQ(window().focusWidget(), &editor());
    keyboard(u" three"_s);
    EXPECT_TRUE(editor().toPlainText().trimmed().endsWith(u" three"_s))
        << editor().toPlainText().right(200).toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// Quick Open open while another program's change makes the window read the project again in
// place: the palette stays, with the name typed so far and the keyboard, and lists what the
// project read again holds. The rest of the name and Enter, typed once it is in, while it is
// taken in (before anything is listed) or while it is still read, open the document over the
// place the reading puts the writer back in, and the editor takes the next keys; none went
// anywhere else.
TEST_F(KeysAcrossOutsideChanges, QuickOpenStaysOpenWhileTheProjectIsReadAgain)
{
    enum class Rest { OnceIn, WhileTakenIn, WhileRead };
    const struct
    {
        const char* name;
        Rest rest;
    } cases[] = {{"the rest typed once it is in", Rest::OnceIn},
                 {"the rest typed while it is taken in", Rest::WhileTakenIn},
                 {"the rest typed while it is read", Rest::WhileRead}};
    openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    const ks::core::ContentId chapterOne = documentTitled(u"Chapter One"_s)->id();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        openDocument(u"Chapter Two"_s);
        typeIntoEditor(QString());
        ASSERT_EQ(focusWidget(), &editor());
        QString typedBeforeEnter;
        runNextDialogModally([&](QDialog& dialog) {
            auto* palette = qobject_cast<ks::desktop::CommandPalette*>(&dialog);
            if (!palette) {
                ADD_FAILURE() << "no Quick Open";
                dialog.reject();
                return;
            }
            // The keys through the window system to the palette, the window with the keyboard.
            const auto typeInto = [palette](const QString& text) {
                for (const QChar c : text)
                    QTest::keyClick(palette->windowHandle(), c.toLatin1());
            };
            const auto enter = [palette] {
                QTest::keyClick(palette->windowHandle(), Qt::Key_Return);
            };
            const auto restAndEnter = [&] {
                typeInto(u" One"_s);
                typedBeforeEnter = palette->searchField()->text();
                enter();
            };
            typeInto(u"Chap"_s);
            ks::desktop::ProjectSession& session = window().session();
            // Right after the palette let go of the project as it was.
            if (each.rest == Rest::WhileTakenIn)
                QObject::connect(
                    &session, &ks::desktop::ProjectSession::aboutToReplaceProject, palette,
                    [&, palette] {
                        EXPECT_EQ(palette->resultList()->count(), 0);
                        restAndEnter();
                    },
                    Qt::SingleShotConnection);
            // Now, so that the file watch cannot have read it in before the palette was open.
            categoryOutside();
            if (HasFatalFailure()) {
                dialog.reject();
                return;
            }
            {
                ks::test::BusyPool busy(ks::desktop::projectWorkers());
                window().externalChanges().checkExternalChanges();
                typeInto(u"ter"_s);
                if (each.rest == Rest::WhileRead) {
                    EXPECT_TRUE(window().session().isOpening());
                    restAndEnter();
                }
            }
            EXPECT_TRUE(settleOpening());
            settle(50);
            const QPointer<QDialog> shown = &dialog;
            const auto closeLeftOpen = [&] {
                settle(50);
                if (shown && shown->isVisible()) {
                    ADD_FAILURE() << "Enter chose nothing";
                    shown->reject();
                }
            };
            if (each.rest != Rest::OnceIn) {
                closeLeftOpen();
                return;
            }
            EXPECT_TRUE(palette->isVisible()) << "Quick Open closed under the writer";
            EXPECT_EQ(palette->searchField()->text(), u"Chapter"_s);
            EXPECT_EQ(QApplication::focusWidget(), palette->searchField());
            EXPECT_GT(palette->resultList()->count(), 0);
            restAndEnter();
            closeLeftOpen();
        });
        keyboard(Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening());
        settle(100);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(typedBeforeEnter, u"Chapter One"_s);
        EXPECT_EQ(editor().currentId(), chapterOne);
        EXPECT_EQ(focusWidget(), &editor());
        // No key reached a document.
        EXPECT_FALSE(window().workspace().isModified());
        keyboard(u"Z"_s);
        EXPECT_EQ(editor().currentId(), chapterOne);
        EXPECT_TRUE(editor().toPlainText().contains(u'Z'));
        keyboard(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening());
        EXPECT_FALSE(window().workspace().isModified());
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    }
}

// A match of Find in Project chosen while the window reads the project again: it is shown once
// the project is in, over the place the reading puts the writer back in, not undone by it.
TEST_F(KeysAcrossOutsideChanges, AFindMatchChosenWhileTheProjectIsReadIsShownOnceItIsIn)
{
    openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    const ks::core::ContentId chapterOne = documentTitled(u"Chapter One"_s)->id();
    openDocument(u"Chapter Two"_s);
    typeIntoEditor(QString());
    keyboard(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    ks::desktop::ProjectFindReplaceDialog* find = window().editor().projectFindDialog();
    ASSERT_NE(find, nullptr);
    find->setFindText(u"politely"_s);
    click(find->findButton());
    QTreeWidget* results = find->resultsTree();
    const auto matches = results->findItems(u"Chapter One"_s, Qt::MatchStartsWith);
    ASSERT_EQ(matches.size(), 1);
    ASSERT_GT(matches.front()->childCount(), 0);
    categoryOutside();
    ASSERT_FALSE(HasFatalFailure());
    {
        ks::test::BusyPool busy(ks::desktop::projectWorkers());
        window().externalChanges().checkExternalChanges();
        ASSERT_TRUE(window().session().isOpening());
        results->setCurrentItem(matches.front()->child(0));
        QTest::keyClick(results, Qt::Key_Return);
    }
    ASSERT_TRUE(settleOpening());
    settle(100);
    EXPECT_EQ(editor().currentId(), chapterOne);
    EXPECT_EQ(editor().textCursor().selectedText(), u"politely"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// Text another program puts before or after the writer's, taken in quietly or merged into a
// save: the cursor stays after the writer's own words, so the next keys follow them.
TEST_F(KeysAcrossOutsideChanges, TheCursorStaysBesideTheSameWords)
{
    struct Case
    {
        const char* name;
        bool unsavedWords; // typed before the change comes, so the save merges it
        const char16_t* typedLast; // after them; a stored paragraph keeps no space at its end
        bool lineAtEnd; // the outside line comes after the chapter's text instead of before
    };
    const Case cases[] = {{"taken in quietly", false, u"", false},
                          {"merged into a save", true, u"", false},
                          {"a space typed last, merged into a save", true, u" ", false},
                          {"a space typed last, a line added at the end", true, u" ", true}};
    openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    // The merge the review applies waits to be written until the agent appended again.
    std::unique_ptr<ks::test::BusyPool> merging;
    bool holdTheMerge = false;
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ++round;
        openDocument(u"Chapter One"_s);
        clickAtEndOfParagraph(u"said Ari"_s);
        ASSERT_FALSE(HasFatalFailure());
        const QString mine = u" Mine%1."_s.arg(round) + QString::fromUtf16(each.typedLast);
        if (each.unsavedWords)
            keyboard(mine);
        const QString line = u"A line from outside, number %1."_s.arg(round);
        if (each.lineAtEnd)
            closingOutside(u"Chapter One"_s, line);
        else
            openingOutside(u"Chapter One"_s, line);
        ASSERT_FALSE(HasFatalFailure());
        if (each.unsavedWords)
            keyboard(Qt::Key_S, Qt::ControlModifier);
        else
            window().externalChanges().checkExternalChanges();
        ASSERT_TRUE(settleOpening());
        ASSERT_TRUE(editor().toPlainText().contains(u"number %1."_s.arg(round)))
            << "the outside line was not taken in";
        EXPECT_EQ(focusWidget(), &editor());
        keyboard(u"Z"_s);
        const QString paragraph = paragraphWith(u"said Ari"_s);
        EXPECT_TRUE(paragraph.endsWith((each.unsavedWords ? mine : QString()) + u"Z"_s))
            << paragraph.toStdString();
        keyboard(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening());
        EXPECT_FALSE(window().workspace().isModified());
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// An agent continues the open chapter and the window takes its paragraph in; the writer goes
// on at the end of their own paragraph and presses Ctrl+S right after a space. The next word
// follows that space: it does not run into the sentence before.
TEST_F(KeysAcrossOutsideChanges, ASpaceTypedRightBeforeASaveStays)
{
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "project folder" : "project file");
        if (folder)
            openAsFolder();
        ASSERT_FALSE(HasFatalFailure());
        openDocument(u"Chapter One"_s);
        clickAtEndOfParagraph(u"said Ari"_s);
        ASSERT_FALSE(HasFatalFailure());
        closingOutside(u"Chapter One"_s, u"The agent's line."_s);
        ASSERT_FALSE(HasFatalFailure());
        keyboard(u" One. "_s);
        keyboard(Qt::Key_S, Qt::ControlModifier);
        keyboard(u"Two."_s);
        ASSERT_TRUE(settleOpening());
        ASSERT_TRUE(editor().toPlainText().contains(u"The agent's line."_s));
        EXPECT_TRUE(paragraphWith(u"said Ari"_s).endsWith(u" One. Two."_s))
            << paragraphWith(u"said Ari"_s).toStdString();
        keyboard(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening());
        EXPECT_TRUE(bodyOnDisk(u"Chapter One"_s).contains(u" One. Two."_s))
            << bodyOnDisk(u"Chapter One"_s).toStdString();
        EXPECT_EQ(focusWidget(), &editor());
    }
}

// The writer begins a paragraph at the end of a chapter and stops halfway through a sentence,
// unsaved, while an agent continues the same chapter through the real server; the agent's
// paragraphs come in before a Ctrl+S or are found by it. The rest of the writer's sentence
// follows the half typed, whether the chapter is stored as the window writes it or as the
// agent wrote it in Markdown.
TEST_F(KeysAcrossOutsideChanges, AHalfTypedParagraphGoesOnAfterAnAgentContinuedTheChapter)
{
    struct Case
    {
        const char* name;
        bool markdown; // the chapter's body as the agent wrote it, not yet saved by the window
        bool takenInFirst; // the window takes the change in before the writer's Ctrl+S
        bool newParagraph; // the writer begins a paragraph of their own at the end
        bool halfAfterSave; // the half is typed right after a Ctrl+S, while its merge runs
        // The agent's next paragraph lands while the merge waits to be written and read back,
        // so that the merge is planned again with it.
        bool appendWhileMerged = false;
    };
    const Case cases[] = {
        {"found at the save", false, false, true, false},
        {"taken in before the save", false, true, true, false},
        {"Markdown, found at the save", true, false, true, false},
        {"Markdown, taken in before the save", true, true, true, false},
        {"at the end of the last paragraph", false, false, false, false},
        {"Markdown, at the end of the last paragraph", true, false, false, false},
        {"typed while the merge runs", false, false, true, true},
        {"Markdown, typed while the merge runs", true, false, true, true},
        {"Markdown, typed on in the last paragraph while the merge runs", true, false, false,
         true},
        {"typed while the merge runs, the agent appending meanwhile", false, false, true, true,
         true},
        {"Markdown, typed while the merge runs, the agent appending meanwhile", true, false, true,
         true, true}};
    openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    // The merge the review applies waits to be written until the agent appended again.
    std::unique_ptr<ks::test::BusyPool> merging;
    bool holdTheMerge = false;
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ++round;
        const QString title = u"Chapter One"_s;
        if (each.markdown) {
            const QByteArray reply = callServer(
                u"update_document"_s,
                {{u"title"_s, title},
                 {u"body"_s, u"The first of round %1.\n\nThe second of round %1."_s.arg(round)}},
                projectPath());
            ASSERT_TRUE(reply.contains("body replaced")) << reply.toStdString();
            window().externalChanges().checkExternalChanges();
            ASSERT_TRUE(settleOpening());
        }
        openDocument(title);
        ASSERT_FALSE(HasFatalFailure());
        click(&editor());
        keyboard(Qt::Key_End, Qt::ControlModifier);
        if (each.newParagraph)
            keyboard(Qt::Key_Return);
        const QString half = u"w%1 alpha "_s.arg(round);
        if (each.halfAfterSave) {
            keyboard(u"Before."_s);
        } else {
            keyboard(half);
        }
        ASSERT_TRUE(window().workspace().isModified());
        for (int paragraph = 1; paragraph <= 3; ++paragraph) {
            const QByteArray reply = callServer(
                u"append_to_document"_s,
                {{u"title"_s, title},
                 {u"text"_s, u"Agent paragraph %1 of round %2."_s.arg(paragraph).arg(round)}},
                projectPath());
            ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
        }
        if (each.takenInFirst) {
            window().externalChanges().checkExternalChanges();
            ASSERT_TRUE(settleOpening());
        }
        // Both wrote at the chapter's end: the writer keeps both, their own words first.
        holdTheMerge = each.appendWhileMerged;
        answerDialog([&merging, &holdTheMerge](QDialog& dialog) {
            auto* resolve = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
            EXPECT_NE(resolve, nullptr);
            QComboBox* box = resolve ? resolve->choiceBox(0) : nullptr;
            EXPECT_NE(box, nullptr);
            if (box == nullptr || box->count() < 3)
                return int(QDialog::Rejected);
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Down);
            EXPECT_EQ(box->currentText(), u"Both, mine first"_s);
            if (holdTheMerge)
                merging = std::make_unique<ks::test::BusyPool>(ks::desktop::projectWorkers());
            return int(QDialog::Accepted);
        });
        keyboard(Qt::Key_S, Qt::ControlModifier);
        if (each.halfAfterSave) {
            keyboard(half);
            const QByteArray reply = callServer(
                u"append_to_document"_s,
                {{u"title"_s, title}, {u"text"_s, u"Agent paragraph 4 of round %1."_s.arg(round)}},
                projectPath());
            ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
        }
        merging.reset();
        ASSERT_TRUE(settleOpening());
        ASSERT_TRUE(editor().toPlainText().contains(u"Agent paragraph 3 of round %1."_s.arg(round)))
            << "the agent's paragraphs were not taken in";
        EXPECT_EQ(focusWidget(), &editor());
        keyboard(u"beta gamma."_s);
        EXPECT_TRUE(paragraphWith(half.trimmed()).endsWith(half + u"beta gamma."_s))
            << editor().toPlainText().toStdString();
        EXPECT_EQ(paragraphWith(u"Agent paragraph 3 of round %1."_s.arg(round)),
                  u"Agent paragraph 3 of round %1."_s.arg(round));
        if (each.appendWhileMerged) {
            EXPECT_EQ(paragraphWith(u"Agent paragraph 4 of round %1."_s.arg(round)),
                      u"Agent paragraph 4 of round %1."_s.arg(round))
                << editor().toPlainText().toStdString();
        }
        keyboard(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening());
        EXPECT_FALSE(window().workspace().isModified());
        EXPECT_TRUE(bodyOnDisk(title).contains(half + u"beta gamma."_s))
            << bodyOnDisk(title).toStdString();
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// A save (Ctrl+S, or the autosave timer) while the writer types in an Inspector field: the
// field's text is saved and the keyboard stays in the field, so the next keys go on there.
TEST_F(KeysAcrossOutsideChanges, ASaveLeavesTheKeyboardInTheInspectorField)
{
    openEntity(u"Evermere"_s);
    auto* field = qobject_cast<QTextEdit*>(inspectorField(u"Description"_s));
    ASSERT_NE(field, nullptr);
    click(field);
    ASSERT_EQ(focusWidget(), field);
    keyboard(Qt::Key_End, Qt::ControlModifier);
    keyboard(u" Typed"_s);
    keyboard(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    EXPECT_FALSE(window().workspace().isModified());
    keyboard(u" more"_s);
    settle();
    QWidget* focus = focusWidget();
    auto* typedInto = qobject_cast<QTextEdit*>(focus);
    ASSERT_NE(typedInto, nullptr) << "the keyboard went to "
                                  << (focus ? focus->metaObject()->className() : "nothing");
    EXPECT_TRUE(typedInto->toPlainText().endsWith(u" Typed more"_s))
        << typedInto->toPlainText().toStdString();
}

// A save that cannot be made yet (another program is halfway through writing a file) says so
// in the status bar, not in a box, keeps the edits open, and is made at the next chance once
// the file is whole, with what was typed meanwhile.
TEST_F(KeysAcrossOutsideChanges, ASaveThatCannotBeMadeYetIsMadeAtTheNextChance)
{
    openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Waiting words."_s);
    synopsisOutside(u"Chapter One"_s, u"Outside."_s);
    const ks::core::ContentId arriving = ks::core::ContentId::generate();
    const QString arrivingFile = QDir(projectPath()).filePath(objectFile(arriving));
    ASSERT_TRUE(ks::test::saveAsAnEditor(arrivingFile, "{\"type\": \"docu"));

    keyboard(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(window().workspace().isModified());
    EXPECT_TRUE(window().statusBar()->currentMessage().startsWith(u"Not saved yet ("_s))
        << window().statusBar()->currentMessage().toStdString();
    EXPECT_EQ(focusWidget(), &editor());
    keyboard(u" More."_s);

    // The other program finishes its file: a document of its own.
    const auto model = outside().readObject(objectFile(u"Chapter Two"_s));
    ASSERT_TRUE(model.has_value());
    QJsonObject whole = *model;
    whole.insert(u"id"_s, arriving.toString());
    whole.insert(u"title"_s, u"Finished outside"_s);
    ASSERT_TRUE(ks::test::saveAsAnEditor(arrivingFile, QJsonDocument(whole).toJson()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window().workspace().isModified(); }, 10000))
        << window().statusBar()->currentMessage().toStdString();

    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(window().statusBar()->currentMessage().startsWith(
        u"Saved, together with what changed outside Kestrine"_s))
        << window().statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(bodyOnDisk(u"Chapter One"_s).endsWith(u"Waiting words. More."_s))
        << bodyOnDisk(u"Chapter One"_s).right(200).toStdString();
    EXPECT_EQ(documentTitled(u"Chapter One"_s)->synopsis(), u"Outside."_s);
    EXPECT_NE(documentTitled(u"Finished outside"_s), nullptr);
    EXPECT_EQ(focusWidget(), &editor());
    expectEditorShowsModel(u"saved at the next chance"_s);
}

// Once another program's changes are in, the status bar names what they touched: up to three
// names in a sentence of its own for each count, so that a translation can order it.
TEST_F(KeysAcrossOutsideChanges, TheStatusNamesWhatChangedInWholeSentences)
{
    struct Case
    {
        const char* name;
        QStringList titles;
        QString expected;
    };
    const Case cases[] = {
        {"one", {u"Chapter Two"_s},
         u"Saved, together with what changed outside Kestrine: “Chapter Two”."_s},
        {"two", {u"Chapter Two"_s, u"Story Outline"_s},
         u"Saved, together with what changed outside Kestrine: “%1” and “%2”."_s},
        {"four",
         {u"Chapter Two"_s, u"Story Outline"_s, u"Part One: The Drowned Quarter"_s,
          u"The Vault (screenplay scene)"_s},
         u"Saved, together with what changed outside Kestrine: “%1”, “%2”, “%3” and 1 more."_s},
    };
    openDocument(u"Chapter One"_s);
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ++round;
        typeIntoEditor(u" Round %1."_s.arg(round));
        for (const QString& title : each.titles)
            synopsisOutside(title, u"Outside %1."_s.arg(round));
        keyboard(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening());
        EXPECT_FALSE(window().workspace().isModified());
        const QString status = window().statusBar()->currentMessage();
        if (each.titles.size() == 1) {
            EXPECT_EQ(status, each.expected);
            continue;
        }
        // Named in the order the changes were taken in, which is not the order they were
        // made: every title once, in the sentence for the count.
        int named = 0;
        for (const QString& title : each.titles)
            named += status.count(u"“"_s + title + u"”"_s);
        EXPECT_EQ(named, std::min<qsizetype>(each.titles.size(), 3)) << status.toStdString();
        QString shape = status;
        for (const QString& title : each.titles)
            shape.replace(u"“"_s + title + u"”"_s, u"“#”"_s);
        QString expectedShape = each.expected;
        expectedShape.replace(u"%1"_s, u"#"_s).replace(u"%2"_s, u"#"_s).replace(u"%3"_s, u"#"_s);
        EXPECT_EQ(shape, expectedShape);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

struct SaveRow
{
    std::string name;
    bool folder;
    bool autosave; // the autosave timer's save; else Ctrl+S
};

void PrintTo(const SaveRow& row, std::ostream* out)
{
    *out << row.name;
}

class SavesMeetingOutsideChanges : public KeysAcrossOutsideChanges,
                                   public testing::WithParamInterface<SaveRow>
{
};

// A save, by Ctrl+S or by the autosave timer, that finds the project written by another program
// since it was read: what came in is taken in and saved with the edits, with no box, the keys
// typed right after follow the ones before, and the status bar says what came in.
TEST_P(SavesMeetingOutsideChanges, SaveAndSayWhatCameIn)
{
    const SaveRow& row = GetParam();
    if (row.folder)
        openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    openDocument(u"Chapter One"_s);
    typeIntoEditor(QString());
    keyboard(u" Alpha"_s);
    synopsisOutside(u"Chapter One"_s, u"Outside."_s);
    ASSERT_FALSE(HasFatalFailure());
    if (row.autosave)
        window().session().autosave()->saveNow();
    else
        keyboard(Qt::Key_S, Qt::ControlModifier);
    keyboard(u" Beta"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bodyOnDisk(u"Chapter One"_s).contains(u"Alpha"_s); }, 10000))
        << window().statusBar()->currentMessage().toStdString();
    ASSERT_TRUE(settleOpening());
    EXPECT_EQ(window().statusBar()->currentMessage(),
              u"Saved, together with what changed outside Kestrine: “Chapter One”."_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(documentTitled(u"Chapter One"_s)->synopsis(), u"Outside."_s);

    keyboard(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_EQ(focusWidget(), &editor());
    EXPECT_TRUE(bodyOnDisk(u"Chapter One"_s).endsWith(u"Alpha Beta"_s))
        << bodyOnDisk(u"Chapter One"_s).right(200).toStdString();
    expectAgreement(QString::fromStdString(row.name));
}

INSTANTIATE_TEST_SUITE_P(
    FolderAndFile, SavesMeetingOutsideChanges,
    testing::Values(SaveRow{"FolderCtrlS", true, false}, SaveRow{"FolderAutosave", true, true},
                    SaveRow{"FileCtrlS", false, false}, SaveRow{"FileAutosave", false, true}),
    [](const testing::TestParamInfo<SaveRow>& info) { return info.param.name; });

// The window let go of its project file (another project opened; the program closed or killed)
// while an agent's server went on saving it. Opened again, the file's version comes in with no
// box to take the writer's keys: the window's working folder held nothing of its own, whether
// the window had last saved the file or taken in what the server packed.
TEST_F(KeysAcrossOutsideChanges, AProjectFileSavedElsewhereMeanwhileOpensWithoutABox)
{
    struct Case
    {
        const char* name;
        bool tookInFirst; // the window took in a change of the server's before letting go
    };
    const Case cases[] = {{"saved here last", false}, {"took in the server's change last", true}};
    const QString file = projectFile();
    const QString otherProject = folder().filePath(u"Other project"_s);
    {
        auto sample = ks::app::Workspace::open(file);
        ASSERT_TRUE(sample.has_value());
        ASSERT_EQ((*sample)->saveAsFolder(otherProject), std::nullopt);
    }
    const QString chapterTwo = objectFile(u"Chapter Two"_s);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        openDocument(u"Chapter One"_s);
        typeIntoEditor(u" Round %1."_s.arg(round));
        keyboard(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening());
        ASSERT_FALSE(window().workspace().isModified());
        if (c.tookInFirst) {
            synopsisOutside(u"Chapter Two"_s, u"Taken in %1."_s.arg(round));
            window().externalChanges().checkExternalChanges();
            settle();
            ASSERT_EQ(documentTitled(u"Chapter Two"_s)->synopsis(), u"Taken in %1."_s.arg(round));
        }
        ASSERT_TRUE(window().lifecycle().openProjectAt(otherProject));
        ASSERT_FALSE(window().workspace().hasProjectFile());
        ASSERT_TRUE(OutsideProgram(file).change(chapterTwo, [&](QJsonObject object) {
            object.insert(u"synopsis"_s, u"Saved meanwhile %1."_s.arg(round));
            return object;
        }));

        ASSERT_TRUE(window().lifecycle().openProjectAt(file));
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
        EXPECT_EQ(documentTitled(u"Chapter Two"_s)->synopsis(),
                  u"Saved meanwhile %1."_s.arg(round));
        EXPECT_TRUE(bodyOnDisk(u"Chapter One"_s).endsWith(u"Round %1."_s.arg(round)));
    }
}

} // namespace

// The writer ends a chapter with a sentence, presses Ctrl+S and types on, while an agent added
// a paragraph at the same end: the save opens the review, on a window thread that comes to the
// keys only once the review is up. Those typed before the writer could see it (some the window
// system still addressed to the window, some already to the review and stamped before it
// showed, though they arrive later than a writer's reaction), a space, Return and Escape among
// them, press nothing in the review and are typed into the chapter once it is answered,
// applied or cancelled. Keys typed once the writer has seen the review answer it.
class KeysBeforeTheReview : public KeysAcrossOutsideChanges,
                            public testing::WithParamInterface<bool>
{
};

TEST_P(KeysBeforeTheReview, AreTypedIntoTheChapterOnceItIsAnswered)
{
    const bool apply = GetParam();
    openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    openDocument(u"Chapter One"_s);
    ASSERT_FALSE(HasFatalFailure());
    click(&editor());
    keyboard(Qt::Key_End, Qt::ControlModifier);
    keyboard(Qt::Key_Return);
    // When the last key before the save was typed, on the window system's clock.
    ulong typedAt = 0;
    {
        struct Stamps : QObject
        {
            ulong* last;
            explicit Stamps(ulong* last) : last(last) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::KeyPress)
                    *last = static_cast<QKeyEvent*>(event)->timestamp();
                return false;
            }
        } stamps(&typedAt);
        qApp->installEventFilter(&stamps);
        keyboard(u"Writer ends here"_s);
        qApp->removeEventFilter(&stamps);
    }
    const QByteArray reply =
        callServer(u"append_to_document"_s,
                   {{u"title"_s, u"Chapter One"_s}, {u"text"_s, u"Agent paragraph."_s}},
                   projectPath());
    ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();

    bool heldOpen = false;
    QString choiceLeft;
    runNextDialogModally([&](QDialog& dialog) {
        auto* review = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
        QComboBox* box = review ? review->choiceBox(0) : nullptr;
        if (box == nullptr) {
            ADD_FAILURE() << "not the review: " << dialog.metaObject()->className();
            dialog.reject();
            return;
        }
        const QString choice = box->currentText();
        // Past the moment in which the writer cannot yet have seen it, the window thread
        // comes to keys typed before it showed, which the window system gave the review.
        settle(ks::desktop::KeysBeforeDialog::graceMs + 100);
        queueKeys(dialog.windowHandle(), u" two \n"_s, typedAt + 1);
        settle();
        heldOpen = dialog.isVisible() && box->currentText() == choice;
        box->setFocus();
        if (apply) {
            // Both kept, the writer's words first.
            queueKey(dialog.windowHandle(), Qt::Key_Down, Qt::NoModifier);
            queueKey(dialog.windowHandle(), Qt::Key_Down, Qt::NoModifier);
            queueKeys(dialog.windowHandle(), u"\n"_s);
        } else {
            queueKeys(dialog.windowHandle(), u"\x1b"_s);
        }
        settle();
        choiceLeft = box->currentText();
    });
    queueKey(window().windowHandle(), Qt::Key_S, Qt::ControlModifier);
    queueKeys(window().windowHandle(), u" one\x1b"_s);
    settle();
    ASSERT_TRUE(settleOpening());

    EXPECT_TRUE(heldOpen) << "a key typed before the review showed answered it";
    EXPECT_EQ(focusWidget(), &editor());
    EXPECT_EQ(paragraphWith(u"Writer ends here"_s), u"Writer ends here one two "_s)
        << editor().toPlainText().right(300).toStdString();
    EXPECT_EQ(editor().toPlainText().contains(u"Agent paragraph."_s), apply)
        << editor().toPlainText().right(300).toStdString();
    if (apply) {
        EXPECT_EQ(choiceLeft, u"Both, mine first"_s);
        EXPECT_TRUE(bodyOnDisk(u"Chapter One"_s).contains(u"Writer ends here"_s));
        EXPECT_TRUE(bodyOnDisk(u"Chapter One"_s).contains(u"Agent paragraph."_s));
    }
    EXPECT_TRUE(window().workspace().isModified());
    keyboard(u"three"_s);
    EXPECT_TRUE(editor().toPlainText().contains(u"Writer ends here one two \nthree"_s))
        << editor().toPlainText().right(300).toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(AppliedOrCancelled, KeysBeforeTheReview, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Applied" : "Cancelled";
                         });

// The writer ends a chapter, presses Ctrl+S and types on without a pause while the review
// comes up and stays up: a writer who types on has not taken it in, however long after it
// appeared the keys come. Every key of that run of typing goes into the chapter once the review
// is answered; the keys the writer presses after a pause answer it.
TEST_F(KeysAcrossOutsideChanges, KeysTypedOnWithoutAPauseAreTheChaptersWhileTheReviewIsUp)
{
    openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    openDocument(u"Chapter One"_s);
    ASSERT_FALSE(HasFatalFailure());
    click(&editor());
    keyboard(Qt::Key_End, Qt::ControlModifier);
    keyboard(Qt::Key_Return);
    keyboard(u"Writer ends here"_s);
    const QByteArray reply =
        callServer(u"append_to_document"_s,
                   {{u"title"_s, u"Chapter One"_s}, {u"text"_s, u"Agent paragraph."_s}},
                   projectPath());
    ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();

    // When the writer pressed Ctrl+S, on the window system's clock.
    const auto keyClockNow = [] {
        return ulong(QWindowSystemInterfacePrivate::eventTime.elapsed());
    };
    ulong savedAt = 0;
    QString typedOn;
    QString choiceLeft;
    bool heldOpen = false;
    runNextDialogModally([&](QDialog& dialog) {
        auto* review = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
        QComboBox* box = review ? review->choiceBox(0) : nullptr;
        if (box == nullptr) {
            ADD_FAILURE() << "not the review: " << dialog.metaObject()->className();
            dialog.reject();
            return;
        }
        const QString choice = box->currentText();
        // Well past the moment the writer could have seen it: the keys of the run typed since
        // the save, each a little after the one before, up to a second from now.
        settle(ks::desktop::KeysBeforeDialog::graceMs + 100);
        const ulong until = keyClockNow() + 1000;
        const ulong step = 120;
        const QString words = u" and on"_s;
        for (ulong at = savedAt + step; at <= until || typedOn.endsWith(u' '); at += step) {
            const QString key = words.mid(typedOn.size() % words.size(), 1);
            typedOn += key;
            queueKeys(dialog.windowHandle(), key, at);
        }
        settle();
        heldOpen = dialog.isVisible() && box->currentText() == choice;
        // A pause, and the writer answers it: both kept, their own words first.
        box->setFocus();
        const ulong answeredAt = savedAt + step * ulong(typedOn.size()) + 1500;
        queueKey(dialog.windowHandle(), Qt::Key_Down, Qt::NoModifier, answeredAt);
        queueKey(dialog.windowHandle(), Qt::Key_Down, Qt::NoModifier, answeredAt + 200);
        queueKey(dialog.windowHandle(), Qt::Key_Return, Qt::NoModifier, answeredAt + 400);
        settle();
        choiceLeft = box->currentText();
    });
    savedAt = keyClockNow();
    queueKey(window().windowHandle(), Qt::Key_S, Qt::ControlModifier, savedAt);
    settle();
    ASSERT_TRUE(settleOpening());

    EXPECT_TRUE(heldOpen) << "a key typed on answered the review";
    EXPECT_EQ(choiceLeft, u"Both, mine first"_s);
    EXPECT_EQ(focusWidget(), &editor());
    EXPECT_EQ(paragraphWith(u"Writer ends here"_s), u"Writer ends here"_s + typedOn)
        << editor().toPlainText().right(300).toStdString();
    EXPECT_TRUE(editor().toPlainText().contains(u"Agent paragraph."_s))
        << editor().toPlainText().right(300).toStdString();
    keyboard(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    EXPECT_TRUE(bodyOnDisk(u"Chapter One"_s).contains(u"Writer ends here"_s + typedOn))
        << bodyOnDisk(u"Chapter One"_s).toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// ---- The review asked again while the agent writes -----------------------------------------

namespace {

// Where the agent writes once more after the writer answered the review, or while they look
// at it.
enum class AgentWrites {
    Beside,    // appends a paragraph after those the review showed, continuing the chapter
    Inside,    // rewrites a paragraph of its own that the review showed
    Elsewhere, // rewrites the chapter's first paragraph, far from where both wrote
};

enum class AgentWritesWhen {
    WhileReviewed, // while the review is open, before the writer applies it
    WhileMerged,   // after Apply, while the resolution is written and read back
};

// The keys the writer types right after pressing Apply.
enum class TypedOn {
    Nothing,
    // Some, the first of them still addressed to the review by the window system, which
    // gives the keyboard back to the window a moment later.
    AtOnce,
};

struct ReaskRow
{
    std::string name;
    AgentWrites where;
    ks::app::ConflictChoice answer;
    AgentWritesWhen when;
    TypedOn typedOn = TypedOn::AtOnce;
    bool markdown = true;     // the agent wrote the chapter in Markdown; else the window's own
    bool projectFile = false; // the project is a .kestrine; else a folder
};

void PrintTo(const ReaskRow& row, std::ostream* out)
{
    *out << row.name;
}

class ReviewAskedAgain : public KeysAcrossOutsideChanges,
                         public testing::WithParamInterface<ReaskRow>
{
protected:
    // The agent rewrites a sentence of the chapter as the disk holds it, the rest as it is.
    void agentRewrites(const QString& title, const QString& from, const QString& to)
    {
        if (GetParam().markdown) {
            const auto object = outside().readObject(objectFile(title));
            ASSERT_TRUE(object.has_value());
            QString body = object->value(u"body"_s).toString();
            ASSERT_TRUE(body.contains(from)) << body.toStdString();
            body.replace(from, to);
            const QByteArray reply = callServer(u"update_document"_s,
                                                {{u"title"_s, title}, {u"body"_s, body}},
                                                projectPath());
            ASSERT_TRUE(reply.contains("body replaced")) << reply.toStdString();
            return;
        }
        // The window's rich text, rewritten by another program where it stands.
        ASSERT_TRUE(outside().change(objectFile(title), [&](QJsonObject object) {
            QString body = object.value(u"body"_s).toString();
            EXPECT_TRUE(body.contains(from)) << body.toStdString();
            body.replace(from, to);
            object.insert(u"body"_s, body);
            return object;
        }));
    }

    void agentAppends(const QString& title, const QString& paragraph)
    {
        const QByteArray reply = callServer(u"append_to_document"_s,
                                            {{u"title"_s, title}, {u"text"_s, paragraph}},
                                            projectPath());
        ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
    }

    // The writer's keys as the window system stamps them now.
    static ulong keyClockNow()
    {
        return ulong(QWindowSystemInterfacePrivate::eventTime.elapsed());
    }
};

// The writer begins a paragraph at the end of a chapter while an agent appends two of its own
// there; Ctrl+S brings up the review, the writer reads it, answers it, presses Apply and types
// on at once (or not). The agent writes once more, while the review is open or while the
// resolution is written and read back. What only continues the chapter beside what the review
// showed, or changes it elsewhere, is merged with the writer's answer; only a change that
// overlaps what the answer settled asks again, once, with that answer chosen. No key typed
// after Apply (the first of them still sent to the review, on its way off the screen), nor
// while the review comes up again, is lost or answers it: they follow the writer's words in
// order, and the next Ctrl+S saves them.
TEST_P(ReviewAskedAgain, OnlyForANewOverlapWithTheAnswerKept)
{
    const ReaskRow& row = GetParam();
    if (!row.projectFile)
        openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    const QString title = u"Chapter One"_s;
    const QString first = u"The first paragraph of the chapter."_s;
    if (row.markdown) {
        const QByteArray reply = callServer(
            u"update_document"_s,
            {{u"title"_s, title},
             {u"body"_s, first + u"\n\nThe second paragraph of the chapter."_s}},
            projectPath());
        ASSERT_TRUE(reply.contains("body replaced")) << reply.toStdString();
        window().externalChanges().checkExternalChanges();
        ASSERT_TRUE(settleOpening());
    }
    openDocument(title);
    ASSERT_FALSE(HasFatalFailure());
    click(&editor());
    if (!row.markdown) {
        // The chapter as the window stores it, in rich text: the writer opens it with a
        // paragraph and saves.
        keyboard(Qt::Key_Home, Qt::ControlModifier);
        keyboard(first);
        keyboard(Qt::Key_Return);
        keyboard(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening());
        ASSERT_FALSE(window().workspace().isModified());
        const auto stored = outside().readObject(objectFile(title));
        ASSERT_TRUE(stored && stored->value(u"body"_s).toString().contains(u"<body"_s));
    }
    ASSERT_TRUE(editor().toPlainText().contains(first)) << editor().toPlainText().toStdString();
    keyboard(Qt::Key_End, Qt::ControlModifier);
    keyboard(Qt::Key_Return);
    const QString writers = u"Writer begins here."_s;
    keyboard(writers);
    ASSERT_TRUE(window().workspace().isModified());
    for (const QString& paragraph : {u"Agent paragraph 1."_s, u"Agent paragraph 2."_s}) {
        agentAppends(title, paragraph);
        ASSERT_FALSE(HasFatalFailure());
    }

    const QString again = row.where == AgentWrites::Beside      ? u"Agent paragraph 3."_s
                          : row.where == AgentWrites::Inside    ? u"Agent paragraph 2, rewritten."_s
                                                                : u"The first paragraph, revised."_s;
    const auto agentWritesAgain = [&] {
        switch (row.where) {
        case AgentWrites::Beside:
            agentAppends(title, again);
            break;
        case AgentWrites::Inside:
            agentRewrites(title, u"Agent paragraph 2."_s, again);
            break;
        case AgentWrites::Elsewhere:
            agentRewrites(title, first, again);
            break;
        }
    };
    const int index = row.answer == ks::app::ConflictChoice::Theirs ? 1
                      : row.answer == ks::app::ConflictChoice::Both ? 2
                                                                    : 0;
    const QString answer = index == 1   ? u"On disk"_s
                           : index == 2 ? u"Both, mine first"_s
                                        : u"Mine"_s;
    // Only the disputed text the writer did not keep, changed again, is a new overlap.
    const bool asksAgain =
        row.where == AgentWrites::Inside && row.answer == ks::app::ConflictChoice::Mine;
    // After Apply: the first keys still sent to the review, the rest to the window.
    const QString toTheReview = u" And"_s;
    const QString toTheWindow = u" on"_s;
    const QString afterApply =
        row.typedOn == TypedOn::AtOnce ? toTheReview + toTheWindow : QString();
    const QString whileAsked = u" still typing"_s;
    ulong appliedAt = 0;
    int reviews = 0;
    QString askedAgainWith;
    std::unique_ptr<ks::test::BusyPool> merging;
    bool applied = false;
    // The review asked again, run as the window runs it: modal, the writer typing on.
    const auto reviewAgain = [&](QDialog& dialog) {
        ++reviews;
        auto* review = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
        QComboBox* box = review ? review->choiceBox(0) : nullptr;
        EXPECT_NE(box, nullptr);
        if (box == nullptr) {
            dialog.reject();
            return;
        }
        askedAgainWith = box->currentText();
        EXPECT_TRUE(review->diffPane()->toPlainText().contains(again))
            << review->diffPane()->toPlainText().toStdString();
        // The writer, typing on, had not seen it come up: the keys are the chapter's, not
        // the review's, however long they type on without a pause.
        for (qsizetype i = 0; i < whileAsked.size(); ++i)
            queueKeys(dialog.windowHandle(), whileAsked.mid(i, 1),
                      appliedAt + 100 + ulong(i) * 120);
        settle();
        EXPECT_EQ(box->currentText(), askedAgainWith) << "a key typed on answered it";
        EXPECT_TRUE(dialog.isVisible()) << "a key typed on closed it";
        dialog.accept();
    };
    runNextDialogModally([&](QDialog& dialog) {
        ++reviews;
        auto* review = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
        QComboBox* box = review ? review->choiceBox(0) : nullptr;
        EXPECT_NE(box, nullptr);
        if (box == nullptr || box->count() < 3) {
            dialog.reject();
            return;
        }
        EXPECT_EQ(review->conflictTable()->rowCount(), 1);
        for (int step = 0; step < index; ++step)
            QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->currentText(), answer);
        if (row.when == AgentWritesWhen::WhileReviewed)
            agentWritesAgain();
        else
            // The resolution waits to be written until the agent wrote again.
            merging = std::make_unique<ks::test::BusyPool>(ks::desktop::projectWorkers());
        if (asksAgain)
            runNextDialogModally(reviewAgain);
        // The writer took the review in before answering: past the moment in which keys of
        // theirs could still be the text's.
        settle(ks::desktop::KeysBeforeDialog::graceMs + 100);
        // Apply, and the writer types on at once.
        appliedAt = keyClockNow();
        dialog.accept();
        if (row.typedOn == TypedOn::AtOnce) {
            queueKeys(dialog.windowHandle(), toTheReview, appliedAt + 30);
            queueKeys(window().windowHandle(), toTheWindow, appliedAt + 90);
        }
        applied = true;
    });
    keyboard(Qt::Key_S, Qt::ControlModifier);
    // A project file is read beside the window first: the review comes once it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied; }, 30000)) << "no review";
    if (row.when == AgentWritesWhen::WhileMerged) {
        ASSERT_NE(merging, nullptr);
        agentWritesAgain();
        merging.reset();
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(settleOpening());
    settle();

    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(unexpectedCount(), 0);
    EXPECT_EQ(reviews, asksAgain ? 2 : 1);
    if (asksAgain) {
        EXPECT_EQ(askedAgainWith, answer);
    }
    // The keyboard is the chapter's once the window is active again (the window manager gives
    // it back when the review closes).
    EXPECT_EQ(window().focusWidget(), &editor());
    const bool keepsMine = row.answer != ks::app::ConflictChoice::Theirs;
    const bool keepsTheirs = row.answer != ks::app::ConflictChoice::Mine;
    const QString typed = (keepsMine ? writers : QString()) + afterApply
                          + (asksAgain ? whileAsked : QString());
    const QString shown = editor().toPlainText();
    EXPECT_TRUE(shown.contains(typed)) << shown.toStdString();
    EXPECT_EQ(shown.contains(u"Agent paragraph 1."_s), keepsTheirs) << shown.toStdString();
    EXPECT_EQ(shown.contains(again), keepsTheirs || row.where != AgentWrites::Inside)
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"Agent paragraph 2."_s) && row.where == AgentWrites::Inside)
        << shown.toStdString();

    // What is not kept is a version of the chapter.
    const auto object = outside().readObject(objectFile(title));
    ASSERT_TRUE(object.has_value());
    const QJsonArray versions = object->value(u"versions"_s).toArray();
    if (row.answer != ks::app::ConflictChoice::Both) {
        ASSERT_FALSE(versions.isEmpty());
        const QString setAside = ks::test::storedBodyText(
            versions.last().toObject().value(u"body"_s).toString(), false);
        EXPECT_TRUE(setAside.contains(keepsMine ? u"Agent paragraph 1."_s : writers))
            << setAside.toStdString();
    }

    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    EXPECT_FALSE(window().workspace().isModified())
        << window().statusBar()->currentMessage().toStdString();
    const QString onDisk = bodyOnDisk(title);
    EXPECT_TRUE(onDisk.contains(typed)) << onDisk.toStdString();
    EXPECT_EQ(onDisk.contains(again), keepsTheirs || row.where != AgentWrites::Inside)
        << onDisk.toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// The merge dialog's answers, beside the window prompts' ConflictChoice of other tests.
using MergeChoice = ks::app::ConflictChoice;
constexpr auto whileReviewed = AgentWritesWhen::WhileReviewed;
constexpr auto whileMerged = AgentWritesWhen::WhileMerged;

// Where the agent writes × each answer × when it writes, the writer typing on after Apply;
// and where × answer with nothing typed after Apply.
std::vector<ReaskRow> reaskRows()
{
    const std::pair<AgentWrites, const char*> places[] = {{AgentWrites::Beside, "Beside"},
                                                          {AgentWrites::Inside, "Inside"},
                                                          {AgentWrites::Elsewhere, "Elsewhere"}};
    const std::pair<MergeChoice, const char*> answers[] = {{MergeChoice::Mine, "Mine"},
                                                           {MergeChoice::Theirs, "OnDisk"},
                                                           {MergeChoice::Both, "Both"}};
    std::vector<ReaskRow> rows;
    for (const auto& [where, place] : places) {
        for (const auto& [answer, answered] : answers) {
            const std::string name = std::string(place) + answered;
            rows.push_back({name + "WhileReviewed", where, answer, whileReviewed});
            rows.push_back({name + "WhileMerged", where, answer, whileMerged});
            rows.push_back(
                {name + "WhileMergedNothingTypedOn", where, answer, whileMerged, TypedOn::Nothing});
        }
    }
    const auto rich = [](std::string name, AgentWrites where, MergeChoice answer) {
        // The window's own rich text, another program writing in it.
        return ReaskRow{std::move(name), where, answer, whileMerged, TypedOn::AtOnce, false};
    };
    rows.push_back(rich("RichBesideMineWhileMerged", AgentWrites::Beside, MergeChoice::Mine));
    rows.push_back(rich("RichBesideBothWhileMerged", AgentWrites::Beside, MergeChoice::Both));
    rows.push_back(rich("RichInsideMineWhileMerged", AgentWrites::Inside, MergeChoice::Mine));
    rows.push_back(
        rich("RichElsewhereOnDiskWhileMerged", AgentWrites::Elsewhere, MergeChoice::Theirs));
    // A project file, packed as the agent writes.
    const auto file = [](std::string name, AgentWrites where, MergeChoice answer,
                         AgentWritesWhen when, TypedOn typedOn = TypedOn::AtOnce) {
        return ReaskRow{std::move(name), where, answer, when, typedOn, true, true};
    };
    rows.push_back(file("FileBesideBothWhileMerged", AgentWrites::Beside, MergeChoice::Both,
                        whileMerged));
    rows.push_back(file("FileInsideMineWhileMerged", AgentWrites::Inside, MergeChoice::Mine,
                        whileMerged));
    rows.push_back(file("FileBesideOnDiskWhileReviewed", AgentWrites::Beside,
                        MergeChoice::Theirs, whileReviewed));
    rows.push_back(file("FileInsideBothWhileMergedNothingTypedOn", AgentWrites::Inside,
                        MergeChoice::Both, whileMerged, TypedOn::Nothing));
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    InsideBesideElsewhere, ReviewAskedAgain, testing::ValuesIn(reaskRows()),
    [](const testing::TestParamInfo<ReaskRow>& info) { return info.param.name; });

} // namespace
