// A long chapter open in the window: closing the window lets the editor go without checking
// its spelling and style again paragraph by paragraph, which took seconds.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/mainwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LongChapter : public ks::test::WindowScenario
{
protected:
    void TearDown() override
    {
        ks::test::WindowScenario::TearDown();
        // Every paragraph highlighted again is laid out again, and says so.
        EXPECT_EQ(laidOutOnClosing_, 0) << "the chapter was highlighted again while closing";
    }

    // The chapter with a misspelt word and a style finding in every paragraph, open in the
    // editor.
    void openLongChapter(int paragraphs)
    {
        QString body;
        for (int i = 0; i < paragraphs; ++i)
            body += u"<p>Paragraph %1: Zorblax walked very quickly and really slowly.</p>"_s.arg(i);
        auto document = std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Long chapter"_s);
        document->setBody(body);
        window().workspace().undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
            window().workspace().project(), std::move(document)));
        settle();
        openDocument(u"Long chapter"_s);
        settle(300);
        ASSERT_EQ(editor().document()->blockCount(), paragraphs);
    }

    void countLayoutsUntilClosed()
    {
        QObject::connect(editor().document()->documentLayout(),
                         &QAbstractTextDocumentLayout::update, [this] { ++laidOutOnClosing_; });
    }

private:
    int laidOutOnClosing_ = 0;
};

TEST_F(LongChapter, ClosingTheWindowChecksNothingAgain)
{
    openLongChapter(400);
    if (HasFatalFailure())
        return;
    countLayoutsUntilClosed();
}

} // namespace
