// Find in Project in the real window, driven by its keys: a pattern the expression engine
// gives up on is said to be an incomplete search (not "No matches."), and a replacement that
// would make a body larger than any project file may be is refused before it is built, naming
// the document; in both cases nothing changes.

#include "windowscenario.h"

#include "app/storage/filerecord.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/projectfindreplacedialog.h"
#include "desktop/mainwindow/editorcontroller.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FindInProjectWindow : public ks::test::WindowScenario
{
protected:
    void addDocument(const QString& title, const QString& body)
    {
        auto document = std::make_unique<ks::core::Document>(ks::core::ContentId::generate(),
                                                             ks::core::DocumentKind::Prose, title);
        document->setBody(body);
        window().workspace().undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
            window().workspace().project(), std::move(document)));
        settle();
    }

    // Opens the dialog with its shortcut and types the search, as the writer does.
    ks::desktop::ProjectFindReplaceDialog* openFind(const QString& find, bool regex)
    {
        click(&editor());
        pressKey(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        settle();
        auto* dialog = window().editor().projectFindDialog();
        if (!dialog || !dialog->isVisible()) {
            ADD_FAILURE() << "Find in Project did not open";
            return nullptr;
        }
        type(find);
        if (dialog->regexBox()->isChecked() != regex)
            click(dialog->regexBox());
        return dialog;
    }
};

TEST_F(FindInProjectWindow, APatternTheEngineGivesUpOnIsAnIncompleteSearch)
{
    // Backtracks past the engine's limit on the run of letters without the "b" it needs.
    addDocument(u"Knots"_s, u"ab "_s + QString(32, u'a') + u"cb"_s);
    const QString before = documentTitled(u"Knots"_s)->body();
    auto* dialog = openFind(u"(a+)+b"_s, true);
    ASSERT_NE(dialog, nullptr);
    click(dialog->findButton());
    settle();
    const QString status = dialog->statusLabel()->text();
    EXPECT_NE(status, u"No matches."_s);
    EXPECT_TRUE(status.startsWith(u"The search is incomplete"_s)) << status.toStdString();
    EXPECT_TRUE(status.contains(u"Knots"_s)) << status.toStdString();

    const int steps = window().workspace().undoStack().count();
    click(dialog->replaceField());
    type(u"X"_s);
    click(dialog->replaceAllButton());
    settle();
    EXPECT_TRUE(dialog->statusLabel()->text().startsWith(u"Nothing was replaced"_s))
        << dialog->statusLabel()->text().toStdString();
    EXPECT_TRUE(documentTitled(u"Knots"_s)->body() == before) << "the body changed";
    EXPECT_EQ(window().workspace().undoStack().count(), steps);
}

TEST_F(FindInProjectWindow, AReplacementTooLargeToStoreIsRefusedNamingTheDocument)
{
    addDocument(u"Many"_s, u"qqq "_s.repeated(1000));
    const QString before = documentTitled(u"Many"_s)->body();
    // The limit lowered for the test: a thousand matches, each made twenty letters long, come
    // to some 24 KB.
    const ks::app::ProjectFileRecord::ScopedReadLimit limit(10'000);
    auto* dialog = openFind(u"qqq"_s, false);
    ASSERT_NE(dialog, nullptr);
    click(dialog->replaceField());
    type(u"ZZZZZZZZZZZZZZZZZZZZ"_s);
    const int steps = window().workspace().undoStack().count();
    click(dialog->replaceAllButton());
    settle();
    const QString status = dialog->statusLabel()->text();
    EXPECT_TRUE(status.startsWith(u"Nothing was replaced: the new text would be larger than the "_s
                                  + ks::app::fileSizeText(10'000)))
        << status.toStdString();
    EXPECT_TRUE(status.contains(u"Many (at least "_s)) << status.toStdString();
    EXPECT_TRUE(documentTitled(u"Many"_s)->body() == before) << "the body changed";
    EXPECT_EQ(window().workspace().undoStack().count(), steps);
}

} // namespace
