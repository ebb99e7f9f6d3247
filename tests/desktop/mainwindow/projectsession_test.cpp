/*
 * Checks how a session turns edits on its undo stack into one deferred signal, and in what order
 * it announces a change of project. The tests push real add-object commands, then run the event
 * loop or flush by hand, and count signals with spies. The replacement tests compare the address
 * of the session's workspace inside the slots, which shows whether each signal came before or
 * after the swap. The last test goes through a saved folder, since a reload needs something on
 * disk.
 */
#include "desktop/mainwindow/projectsession.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::desktop::ProjectSession;

std::unique_ptr<ks::core::Command> addDocumentCommand(ks::app::Workspace& workspace)
{
    return std::make_unique<ks::core::AddObjectCommand>(
        workspace.project(),
        std::make_unique<ks::core::Document>(ks::core::ContentId::generate(),
                                             ks::core::DocumentKind::Prose, u"Added"_s));
}

TEST(ProjectSession, EditsAreAnnouncedOnceAfterTheCodeThatMadeThem)
{
    ProjectSession session;
    QSignalSpy edited(&session, &ProjectSession::projectEdited);
    auto& stack = session.workspace().undoStack();
    // Inside the pushing code nothing is sent yet: a panel may push from its own handler.
    stack.push(addDocumentCommand(session.workspace()));
    // With the push above, undo, redo and noteEdited make four causes, yet they must merge into a
    // single signal once the event loop runs.
    stack.undo();
    stack.redo();
    session.noteEdited();
    EXPECT_EQ(edited.count(), 0);
    EXPECT_TRUE(session.isEditPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(edited.count(), 1);
    EXPECT_FALSE(session.isEditPending());

    // flushEdits delivers at once, and only what is pending.
    stack.undo();
    session.flushEdits();
    // The second flush finds nothing pending, so the count goes from 1 to 2 and not to 3. The
    // event loop run after it shows that the flushed edit is not delivered again.
    session.flushEdits();
    EXPECT_EQ(edited.count(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(edited.count(), 2);
}

TEST(ProjectSession, ReplacingMovesTheViewsBeforeTheOldProjectGoes)
{
    ProjectSession session;
    ks::app::Workspace* first = &session.workspace();
    QStringList heard;
    QObject::connect(&session, &ProjectSession::aboutToReplaceProject, [&] {
        heard << (&session.workspace() == first ? u"about: old"_s : u"about: new"_s);
    });
    QObject::connect(&session, &ProjectSession::projectReplaced, [&] {
        heard << (&session.workspace() == first ? u"replaced: old"_s : u"replaced: new"_s);
    });
    // The new workspace is built before replace runs, while the old one still lives, so their
    // addresses differ. Afterwards `first` is only compared, never dereferenced.
    session.replace(std::make_unique<ks::app::Workspace>());
    EXPECT_EQ(heard, (QStringList{u"about: old"_s, u"replaced: new"_s}));

    // The new project's undo stack is watched, the old one's is not any more.
    QSignalSpy edited(&session, &ProjectSession::projectEdited);
    session.workspace().undoStack().push(addDocumentCommand(session.workspace()));
    QCoreApplication::processEvents();
    EXPECT_EQ(edited.count(), 1);

    // Nothing to reload from: the project stays, and is announced as staying.
    heard.clear();
    // The slots capture `first` by reference, so pointing it at the present workspace makes them
    // report "old" again.
    first = &session.workspace();
    EXPECT_TRUE(session.reload().has_value());
    EXPECT_EQ(heard, QStringList{u"about: old"_s});
    EXPECT_EQ(&session.workspace(), first);
}

TEST(ProjectSession, AReloadIsAReplacementOfTheSameWorkspace)
{
    ks::test::TempDir dir;
    {
        ks::app::Workspace saved;
        ASSERT_EQ(saved.saveAsFolder(dir.filePath(u"Book"_s)), std::nullopt);
    }
    auto opened = ks::app::Workspace::open(dir.filePath(u"Book"_s));
    ASSERT_TRUE(opened.has_value());
    ProjectSession session(std::move(*opened));
    // An edit that is never saved: the reload must drop it, which leaves the project empty and
    // unmodified.
    session.workspace().undoStack().push(addDocumentCommand(session.workspace()));
    QSignalSpy replaced(&session, &ProjectSession::projectReplaced);
    EXPECT_EQ(session.reload(), std::nullopt);
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_FALSE(session.workspace().isModified());
    EXPECT_TRUE(session.workspace().project()->objects().empty());
}

} // namespace
