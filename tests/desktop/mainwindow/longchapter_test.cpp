// A long chapter open in the window: closing the window lets the editor go without checking
// its spelling and style again paragraph by paragraph, which took seconds, and a name that
// comes or goes is checked again only where the chapter writes it.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/documentcommands.h"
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

// The writer types into a long chapter with the Style panel in view, and another program
// appends to it: each change has the panel check again only the paragraphs around it, its
// rows of the rest staying, and what it shows is what a check of the whole chapter finds.
TEST_F(LongChapter, TheStylePanelChecksOnlyWhatChanged)
{
    openLongChapter(400);
    if (HasFatalFailure())
        return;
    QDockWidget* styleDock = window().dockManager().findDock(u"Style"_s);
    auto* style = window().findChild<ks::desktop::StylePanel*>();
    ASSERT_TRUE(styleDock && style);
    // Beside the editor, where the writer keeps it.
    styleDock->show();
    styleDock->raise();
    settle(400);
    ASSERT_TRUE(style->isVisible());
    ASSERT_GT(style->issues().size(), 400u);
    int resets = 0;
    int rowsIn = 0;
    int rowsOut = 0;
    // Counted while this test runs only: the window's teardown resets the list too.
    QObject counting;
    QAbstractItemModel* rows = style->list()->model();
    QObject::connect(rows, &QAbstractItemModel::modelReset, &counting, [&resets] { ++resets; });
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, &counting,
                     [&rowsIn](const QModelIndex&, int first, int last) {
                         rowsIn += last - first + 1;
                     });
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, &counting,
                     [&rowsOut](const QModelIndex&, int first, int last) {
                         rowsOut += last - first + 1;
                     });
    const ks::app::StyleRuleList rules = ks::app::defaultStyleRules();
    // As an agent's append reaches the window: the writer's text stored, a paragraph added.
    const auto appendAsAnAgent = [this](const QString& paragraph) {
        ks::core::Document* chapter = nullptr;
        for (const auto& [id, object] : window().workspace().project()->objects())
            if (object->kind() == ks::core::ObjectKind::Document
                && static_cast<ks::core::Document&>(*object).title() == u"Long chapter"_s)
                chapter = static_cast<ks::core::Document*>(object.get());
        ASSERT_NE(chapter, nullptr);
        editor().commitToDocument();
        QString body = chapter->body();
        body.insert(body.lastIndexOf(u"</body>"_s), u"<p>"_s + paragraph + u"</p>"_s);
        window().workspace().undoStack().push(
            std::make_unique<ks::core::SetDocumentBodyCommand>(chapter, body));
    };
    const struct
    {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"the writer types in the middle",
         [this] {
             clickAtEndOfParagraph(u"Paragraph 200:"_s);
             type(u" It was really done"_s);
         }},
        {"the writer goes on in a new paragraph",
         [this] {
             pressEnter();
             type(u"Was it seen? It was seen very quickly."_s);
         }},
        {"the writer takes a word back",
         [this] { pressKey(Qt::Key_Backspace, Qt::ControlModifier); }},
        {"another program appends a paragraph",
         [&appendAsAnAgent] { appendAsAnAgent(u"The agent wrote it very quickly."_s); }},
        {"the writer types near the start as another program appends",
         [this, &appendAsAnAgent] {
             clickAtEndOfParagraph(u"Paragraph 3:"_s);
             type(u" Really slowly"_s);
             appendAsAnAgent(u"Then it was seen."_s);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        rowsIn = rowsOut = 0;
        step.change();
        if (HasFatalFailure())
            return;
        settle(400);
        EXPECT_EQ(resets, 0) << "the panel showed every finding anew";
        EXPECT_LE(rowsIn, 20) << "rows of unchanged paragraphs were made again";
        EXPECT_LE(rowsOut, 20) << "rows of unchanged paragraphs were taken out";
        EXPECT_EQ(style->issues(), ks::app::checkStyle(rules, editor().toPlainText()));
        EXPECT_EQ(style->list()->count(), int(style->issues().size()));
        for (int row = 0; row < style->list()->count(); row += 97)
            EXPECT_TRUE(style->list()->item(row)->text().endsWith(style->issues()[row].message));
    }
}

} // namespace
