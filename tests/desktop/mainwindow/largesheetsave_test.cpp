// Ctrl+S of a project holding a sheet of many cells, in the real window driven by real keys:
// the sheet's file is written out on a worker, from the sheet as it was at the key, while the
// window answers. The keys typed meanwhile land where the writer types, a change of the sheet
// made meanwhile stays unsaved for the next save, a second Ctrl+S follows the first, and
// closing waits for the save and then asks about what changed since.

#include "windowscenario.h"

#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/spreadsheetcommands.h"
#include "core/undostack.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/editor/documenteditor.h"

#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LargeSheetSave : public ks::test::WindowScenario
{
protected:
    // Adds a sheet of 200,000 cells to the open project, as an import would: long enough to
    // write out that the window would stall for it.
    ks::core::ContentId addLargeSheet()
    {
        const ks::core::ContentId id = ks::core::ContentId::generate();
        auto sheet = std::make_unique<ks::core::Spreadsheet>(id, u"Census"_s);
        std::vector<ks::core::SpreadsheetCell> cells;
        cells.reserve(200'000);
        for (int row = 0; row < 20'000; ++row)
            for (int column = 0; column < 10; ++column)
                cells.push_back({row, column, u"cell %1.%2"_s.arg(row).arg(column)});
        sheet->setRowCount(20'000);
        sheet->setCells(std::move(cells));
        ks::core::Project* project = window().workspace().project();
        window().workspace().undoStack().push(
            std::make_unique<ks::core::AddObjectCommand>(project, std::move(sheet)));
        settle();
        return id;
    }

    ks::core::Spreadsheet* sheet(const ks::core::ContentId& id) const
    {
        return window().workspace().project()->findAs<ks::core::Spreadsheet>(id);
    }

    // A change of the sheet's cell as the formula bar makes it.
    void changeCell(const ks::core::ContentId& id, const QString& text)
    {
        ks::core::Spreadsheet* changed = sheet(id);
        ASSERT_NE(changed, nullptr);
        window().workspace().undoStack().push(
            std::make_unique<ks::core::SetSpreadsheetCellCommand>(changed, 0, 0, text));
    }

    // The sheet's file, and the text of "Chapter One", as a program of its own reads them
    // where the project lives now.
    QByteArray sheetOnDisk(const ks::core::ContentId& id) const
    {
        auto opened = ks::app::Workspace::openWithLayout(
            window().workspace().projectPath(),
            {folder().filePath(u"look/copies"_s), folder().filePath(u"look/backups"_s), u"x"_s});
        EXPECT_TRUE(opened.has_value()) << (opened ? "" : opened.error().toStdString());
        const ks::core::ContentObject* found = opened ? (*opened)->project()->find(id) : nullptr;
        return found ? ks::app::objectFileBytes(*found) : QByteArray();
    }
    QString chapterOnDisk() const
    {
        auto opened = ks::app::Workspace::openWithLayout(
            window().workspace().projectPath(),
            {folder().filePath(u"look/copies"_s), folder().filePath(u"look/backups"_s), u"x"_s});
        if (!opened)
            return {};
        for (const auto& [id, object] : (*opened)->project()->objects())
            if (object->kind() == ks::core::ObjectKind::Document
                && static_cast<const ks::core::Document&>(*object).title() == u"Chapter One"_s)
                return ks::test::storedBodyText(
                    static_cast<const ks::core::Document&>(*object).body(), false);
        return {};
    }

    void waitForTheSave()
    {
        for (int waited = 0; window().lifecycle().isSaving() && waited < 120000; waited += 5)
            settle(5);
        ASSERT_FALSE(window().lifecycle().isSaving());
    }

    // Ctrl+S through the window system; the sheet is written out beside the window.
    void pressSave()
    {
        queueKey(window().windowHandle(), Qt::Key_S, Qt::ControlModifier);
        settle();
        ASSERT_TRUE(window().lifecycle().isSaving());
    }

    void typeOnWhileTheSheetIsWrittenOut();
    void meetAnAgentsEditBesideTheUnsavedSheet();
};

void LargeSheetSave::typeOnWhileTheSheetIsWrittenOut()
{
    const ks::core::ContentId id = addLargeSheet();
    changeCell(id, u"at the save"_s);
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Before the save."_s);
    ks::core::Spreadsheet* const asked = sheet(id);
    ASSERT_NE(asked, nullptr);
    const QByteArray atTheKey = ks::app::objectFileBytes(*asked);

    pressSave();
    EXPECT_EQ(window().statusBar()->currentMessage(),
              u"Saving “%1”…"_s.arg(QFileInfo(window().workspace().projectPath()).fileName()));
    // The writer types on, and the sheet is changed, while its file is written out.
    queueKeys(window().windowHandle(), u" Typed meanwhile."_s);
    changeCell(id, u"changed meanwhile"_s);
    waitForTheSave();
    EXPECT_EQ(window().statusBar()->currentMessage(), u"Saved."_s);
    EXPECT_EQ(QApplication::focusWidget(), &editor());
    EXPECT_TRUE(editor().toPlainText().endsWith(u"Before the save. Typed meanwhile."_s))
        << editor().toPlainText().toStdString();
    // The sheet as it was at the key, the change since unsaved.
    EXPECT_TRUE(sheetOnDisk(id) == atTheKey);
    EXPECT_TRUE(window().workspace().isModified());
    // What was typed before the key is saved; what was typed meanwhile may be too, with the
    // sheet as it was at the key, as it came before the save or after it.
    EXPECT_TRUE(chapterOnDisk().contains(u"Before the save."_s)) << chapterOnDisk().toStdString();

    // Ctrl+S twice while the sheet is written out again: one save follows with both.
    pressSave();
    queueKeys(window().windowHandle(), u" And more."_s);
    queueKey(window().windowHandle(), Qt::Key_S, Qt::ControlModifier);
    waitForTheSave();
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_TRUE(sheetOnDisk(id) == ks::app::objectFileBytes(*sheet(id)));
    EXPECT_EQ(sheet(id)->cellText(0, 0), u"changed meanwhile"_s);
    EXPECT_TRUE(chapterOnDisk().endsWith(u"Before the save. Typed meanwhile. And more."_s))
        << chapterOnDisk().toStdString();
    expectAgreement(u"after the saves"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

// An agent's edit met while a sheet of many cells is changed here and unsaved: the window
// looks at what the agent changed alone, leaving the sheet unwritten, and shows its notice
// while the writer types on; Ctrl+S then saves the sheet and the writer's words, and the
// agent's edit comes in beside them.
void LargeSheetSave::meetAnAgentsEditBesideTheUnsavedSheet()
{
    const ks::core::ContentId id = addLargeSheet();
    changeCell(id, u"mine"_s);
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Mine."_s);
    const QByteArray reply =
        callServer(u"append_to_document"_s,
                   {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, u"The agent's line."_s}},
                   window().workspace().projectPath());
    ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window().externalChanges().isNoticeShown(); },
                                60000));
    EXPECT_TRUE(window().workspace().isModified());
    EXPECT_EQ(sheet(id)->cellText(0, 0), u"mine"_s);
    queueKeys(window().windowHandle(), u" Typed on."_s);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), &editor());

    queueKey(window().windowHandle(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return !window().lifecycle().isSaving() && !window().workspace().isModified();
        },
        120000));
    // The agent's edit comes in with the save, or right after it, nothing being unsaved.
    const auto agentsLineIn = [this] {
        return ks::test::storedBodyText(documentTitled(u"Chapter Two"_s)->body(), false)
            .contains(u"The agent's line."_s);
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return agentsLineIn() && !window().externalChanges().isNoticeShown(); }, 30000));
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_TRUE(sheetOnDisk(id) == ks::app::objectFileBytes(*sheet(id)));
    EXPECT_EQ(sheet(id)->cellText(0, 0), u"mine"_s);
    EXPECT_TRUE(chapterOnDisk().endsWith(u"Mine. Typed on."_s)) << chapterOnDisk().toStdString();
    expectAgreement(u"after the save"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

TEST_F(LargeSheetSave, InAProjectFileAnAgentsEditIsMetBesideTheUnsavedSheet)
{
    meetAnAgentsEditBesideTheUnsavedSheet();
}

TEST_F(LargeSheetSave, InAFolderAnAgentsEditIsMetBesideTheUnsavedSheet)
{
    openAsFolder();
    meetAnAgentsEditBesideTheUnsavedSheet();
}

TEST_F(LargeSheetSave, InAProjectFileTheWriterTypesOnWhileTheSheetIsWrittenOut)
{
    typeOnWhileTheSheetIsWrittenOut();
}

TEST_F(LargeSheetSave, InAFolderTheWriterTypesOnWhileTheSheetIsWrittenOut)
{
    openAsFolder();
    typeOnWhileTheSheetIsWrittenOut();
}

TEST_F(LargeSheetSave, ClosingWhileTheSheetIsWrittenOutSavesAndAsksAboutTheChangeSince)
{
    const ks::core::ContentId id = addLargeSheet();
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Before closing."_s);
    pressSave();
    changeCell(id, u"changed meanwhile"_s);
    int asked = 0;
    window().prompts().unsavedChanges = [&asked](const QString&, const QString&) {
        ++asked;
        return ks::desktop::UnsavedChoice::Save;
    };
    window().close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window().isVisible(); }, 120000));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window().lifecycle().isSaving());
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_TRUE(sheetOnDisk(id) == ks::app::objectFileBytes(*sheet(id)));
    EXPECT_TRUE(chapterOnDisk().endsWith(u"Before closing."_s)) << chapterOnDisk().toStdString();
}

} // namespace
