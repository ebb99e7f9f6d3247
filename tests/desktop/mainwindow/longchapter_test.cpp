// A long chapter open in the window: closing the window lets the editor go without checking
// its spelling and style again paragraph by paragraph, which took seconds, and a name that
// comes or goes is checked again only where the chapter writes it.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QDockWidget>
#include <QListWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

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
    // editor; every paragraph numbered in `naming` also names Vrellmoor (possessive in one).
    void openLongChapter(int paragraphs, const QList<int>& naming = {})
    {
        QString body;
        for (int i = 0; i < paragraphs; ++i) {
            const QString name = !naming.contains(i) ? QString()
                                 : i % 2 == 0        ? u" Vrellmoor waited."_s
                                                     : u" Then VRELLMOOR’s bells rang."_s;
            body += u"<p>Paragraph %1: Zorblax walked very quickly and really slowly.%2</p>"_s.arg(
                QString::number(i), name);
        }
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

    // Each paragraph's marks, as its layout holds them: (start, length, underline) in order.
    QList<QList<std::tuple<int, int, int>>> marks()
    {
        QList<QList<std::tuple<int, int, int>>> all;
        for (QTextBlock block = editor().document()->begin(); block.isValid();
             block = block.next()) {
            QList<std::tuple<int, int, int>> blockMarks;
            for (const QTextLayout::FormatRange& range : block.layout()->formats())
                blockMarks.append({range.start, range.length, int(range.format.underlineStyle())});
            all.append(blockMarks);
        }
        return all;
    }

    // Whether the first "Vrellmoor" of the paragraph is underlined as misspelt.
    bool nameMarkedIn(int paragraph)
    {
        const QTextBlock block = editor().document()->findBlockByNumber(paragraph);
        const int at = int(block.text().indexOf(u"vrellmoor"_s, 0, Qt::CaseInsensitive));
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.start <= at && at < range.start + range.length
                && range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                return true;
        return false;
    }

    int laidOut() const { return laidOut_; }
    void countLayouts()
    {
        QObject::connect(editor().document()->documentLayout(),
                         &QAbstractTextDocumentLayout::update, [this] { ++laidOut_; });
    }

private:
    int laidOutOnClosing_ = 0;
    int laidOut_ = 0;
};

TEST_F(LongChapter, ClosingTheWindowChecksNothingAgain)
{
    openLongChapter(400);
    if (HasFatalFailure())
        return;
    countLayoutsUntilClosed();
}

// A name that comes or goes changes the spelling marks only where it is written: the
// paragraphs naming it are highlighted again, no other, and the marks are then those a
// highlight of the whole chapter gives. The same for a word the writer adds to the dictionary.
// The Style panel in view does not check the unchanged chapter again either.
constexpr int kFirstNaming = 8;

TEST_F(LongChapter, ANameThatComesOrGoesHighlightsOnlyTheParagraphsNamingIt)
{
    const QList<int> naming = {kFirstNaming, 150, 151, 399};
    openLongChapter(400, naming);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(nameMarkedIn(kFirstNaming));
    // The Style panel in view beside the editor: it checks the text, which no step changes.
    QDockWidget* styleDock = window().dockManager().findDock(u"Style"_s);
    auto* style = window().findChild<ks::desktop::StylePanel*>();
    ASSERT_TRUE(styleDock && style);
    styleDock->setFloating(true);
    styleDock->show();
    styleDock->raise();
    settle(400);
    ASSERT_TRUE(style->isVisible());
    ASSERT_FALSE(style->issues().empty());
    int styleChecks = 0;
    // Counted while this test runs only: the window's teardown resets the list too.
    QObject counting;
    QObject::connect(style->list()->model(), &QAbstractItemModel::modelReset, &counting,
                     [&styleChecks] { ++styleChecks; });
    countLayouts();
    ks::core::Project& project = *window().workspace().project();
    const struct
    {
        const char* name;
        std::function<void()> change;
        bool marked;
    } steps[] = {
        {"an entity named so is created",
         [&project, this] {
             window().workspace().undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
                 &project, std::make_unique<ks::core::Entity>(ks::core::ContentId::generate(),
                                                               ks::core::ContentId(),
                                                               u"Vrellmoor"_s)));
         },
         false},
        {"it is renamed",
         [this] {
             openEntity(u"Vrellmoor"_s);
             answerText(u"Ostwick"_s);
             trigger(u"codex.renameEntity"_s);
         },
         true},
        {"the rename is undone", [this] { window().workspace().undoStack().undo(); }, false},
        {"it is renamed again", [this] { window().workspace().undoStack().redo(); }, true},
        {"the writer adds it to the dictionary",
         [this] {
             QTextCursor at(editor().document()->findBlockByNumber(kFirstNaming));
             at.setPosition(at.position() + int(at.block().text().indexOf(u"Vrellmoor"_s)) + 2);
             editor().setTextCursor(at);
             editor().ensureCursorVisible();
             ks::test::chooseInNextMenu(ks::desktop::DocumentEditor::tr("Add to Dictionary"));
             rightClick(editor().viewport(), editor().cursorRect(at).center());
         },
         false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = laidOut();
        step.change();
        settle(300);
        EXPECT_LE(laidOut() - before, 2 * naming.size())
            << "paragraphs not naming it were laid out";
        for (const int paragraph : naming)
            EXPECT_EQ(nameMarkedIn(paragraph), step.marked) << "paragraph " << paragraph;
        const auto followed = marks();
        editor().rehighlight();
        EXPECT_EQ(followed, marks()) << "the marks differ from a fresh highlight";
        EXPECT_EQ(styleChecks, 0) << "the Style panel checked the unchanged chapter again";
    }
}

} // namespace
