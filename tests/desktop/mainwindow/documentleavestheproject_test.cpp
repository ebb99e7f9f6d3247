// The document open in the editor leaves the project while the writer is at it: by Undo (the
// content pack that brought it is taken back), by Redo (its deletion is made again) or because
// another program deleted it. While it is gone the editor takes no keys and says why; when the
// step is taken back (or the file comes back) the editor shows it again, with everything typed
// into it before, and typing goes on and is saved as ever.

#include "windowscenario.h"

#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/world/documenttreemodel.h"
#include "core/document.h"
#include "core/id.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/panels.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

using ks::test::WindowScenario;

enum class Leaves { ByUndoOfItsPack, ByRedoOfItsDeletion, DeletedByAnotherProgram };

struct LeavesRow
{
    const char* name;
    Leaves how;
};

std::ostream& operator<<(std::ostream& out, const LeavesRow& row)
{
    return out << row.name;
}

class DocumentLeavesTheProject : public WindowScenario,
                                 public testing::WithParamInterface<LeavesRow>
{
protected:
    // A content pack of one document, written where the window's folder question finds it.
    QString writePack()
    {
        ks::core::Project pack;
        auto notes = std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Harbour Notes"_s);
        notes->setBody(u"The tide came in over the harbour wall."_s);
        pack.addObject(std::move(notes));
        const QString path = packDir_.filePath(u"Harbour pack"_s);
        EXPECT_EQ(ks::app::saveProject(pack, path), std::nullopt);
        return path;
    }

    // A key combination through the window system, to whatever has the keyboard.
    void pressKeys(const QKeySequence& keys)
    {
        const QKeyCombination combination = keys[0];
        QTest::keyClick(window().windowHandle(), combination.key(),
                        combination.keyboardModifiers());
        settle();
    }

    // Keys typed through the window system, as a writer types them (lower case: no Shift).
    void typeThroughWindow(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(window().windowHandle(), c.toLatin1());
        settle();
    }

    // The writer clicks the document's row in the tree: the keyboard leaves the editor.
    void clickItsRow(const ks::core::ContentId& id)
    {
        const ks::desktop::Panels& panels = window().panels();
        clickRow(panels.documentsTree, [&] { return panels.documentModel->indexForId(id); });
        ASSERT_EQ(QApplication::focusWidget(), panels.documentsTree);
    }

    ks::test::TempDir packDir_;
};

TEST_P(DocumentLeavesTheProject, TheEditorTakesNoKeysWhileItIsGoneAndShowsItAgainOnItsReturn)
{
    const LeavesRow& row = GetParam();
    QString title = u"Harbour Notes"_s;
    QString onDisk;     // the document's file, for another program
    QByteArray kept;    // what the file held before another program deleted it
    switch (row.how) {
    case Leaves::ByUndoOfItsPack:
    case Leaves::ByRedoOfItsDeletion:
        answerPath(writePack());
        answerQuestions(true);
        trigger(u"file.applyContentPack"_s);
        ASSERT_NE(documentTitled(title), nullptr);
        if (row.how == Leaves::ByRedoOfItsDeletion) {
            openDocument(title);
            ASSERT_FALSE(HasFatalFailure());
            trigger(u"doc.delete"_s);
            ASSERT_EQ(documentTitled(title), nullptr);
            trigger(u"edit.undo"_s);
            ASSERT_NE(documentTitled(title), nullptr) << "the deletion was not taken back";
        }
        break;
    case Leaves::DeletedByAnotherProgram:
        openAsFolder();
        ASSERT_FALSE(HasFatalFailure());
        title = u"Chapter Two"_s;
        onDisk = QDir(window().workspace().projectPath())
                     .filePath(u"objects/"_s + documentTitled(title)->id().toString()
                               + u".json"_s);
        break;
    }
    const ks::core::ContentId id = documentTitled(title)->id();
    openDocument(title);
    ASSERT_FALSE(HasFatalFailure());
    typeIntoEditor(u" Gulls."_s);

    // It leaves.
    switch (row.how) {
    case Leaves::ByUndoOfItsPack:
        clickItsRow(id);
        ASSERT_FALSE(HasFatalFailure());
        pressKeys(QKeySequence(QKeySequence::Undo));
        break;
    case Leaves::ByRedoOfItsDeletion:
        clickItsRow(id);
        ASSERT_FALSE(HasFatalFailure());
        pressKeys(QKeySequence(QKeySequence::Redo));
        break;
    case Leaves::DeletedByAnotherProgram:
        save();
        kept = ks::test::readWhole(onDisk);
        ASSERT_TRUE(QFile::remove(onDisk));
        window().externalChanges().checkExternalChanges();
        settle();
        break;
    }
    ASSERT_EQ(documentTitled(title), nullptr) << "the document did not leave";
    EXPECT_FALSE(editor().isEnabled());
    EXPECT_TRUE(editor().currentId().isNull());
    EXPECT_FALSE(editor().toPlainText().contains(u"Gulls"_s));
    // Said where the writer looks for the words.
    EXPECT_TRUE(editor().placeholderText().contains(title))
        << editor().placeholderText().toStdString();
    if (row.how != Leaves::DeletedByAnotherProgram)
        EXPECT_EQ(window().statusBar()->currentMessage(), editor().placeholderText());
    // The writer types on, and clicks into the editor to type again: nothing goes into it.
    typeThroughWindow(u"lost words"_s);
    click(editor().viewport(), QPoint(4, 4));
    typeThroughWindow(u"lost words"_s);
    EXPECT_NE(QApplication::focusWidget(), &editor());
    EXPECT_FALSE(editor().toPlainText().contains(u"lost"_s));

    // It comes back, with what was typed before it left.
    switch (row.how) {
    case Leaves::ByUndoOfItsPack:
        pressKeys(QKeySequence(QKeySequence::Redo));
        break;
    case Leaves::ByRedoOfItsDeletion:
        pressKeys(QKeySequence(QKeySequence::Undo));
        break;
    case Leaves::DeletedByAnotherProgram:
        ASSERT_TRUE(ks::test::saveAsAnEditor(onDisk, kept));
        window().externalChanges().checkExternalChanges();
        settle();
        break;
    }
    ASSERT_NE(documentTitled(title), nullptr) << "the document did not come back";
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor().currentId() == id; }, 10000));
    EXPECT_TRUE(ks::test::storedBodyText(documentTitled(title)->body(), false)
                    .contains(u"Gulls."_s))
        << documentTitled(title)->body().toStdString();
    EXPECT_TRUE(editor().isEnabled());
    EXPECT_TRUE(editor().toPlainText().contains(u"Gulls."_s))
        << editor().toPlainText().toStdString();
    EXPECT_FALSE(editor().placeholderText().contains(title));

    typeIntoEditor(u" Then rain."_s);
    save();
    EXPECT_TRUE(ks::test::storedBodyText(documentTitled(title)->body(), false)
                    .contains(u"Gulls. Then rain."_s))
        << documentTitled(title)->body().toStdString();
    expectAgreement(u"after it came back"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DocumentLeavesTheProject,
    testing::Values(LeavesRow{"ByUndoOfItsPack", Leaves::ByUndoOfItsPack},
                    LeavesRow{"ByRedoOfItsDeletion", Leaves::ByRedoOfItsDeletion},
                    LeavesRow{"DeletedByAnotherProgram", Leaves::DeletedByAnotherProgram}),
    [](const testing::TestParamInfo<LeavesRow>& info) { return std::string(info.param.name); });

} // namespace
