// The word count in the status bar while the writer types in the window: right after every
// word, its whole text shown, and a word typed repaints the count alone instead of laying
// out the status bar and every dock again. The Outline's Words column and Document Info
// count each document as the status bar does.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "app/world/documenttreemodel.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/panels.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject
{
public:
    // Only events sent to the watched object itself are counted, not those of its children. Qt
    // drops a filter that is destroyed, so a counter local to a test may go before the window
    // does.
    explicit LayoutRequests(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        // False passes the event on, so the widget still lays itself out and counting does not
        // change what is measured.
        return false;
    }
};

class StatusBarWordCount : public ks::test::WindowScenario
{
protected:
    // Finds the label by its text, which keeps the plural for one word too ("1 words"). Null when
    // no label in the status bar ends that way, so callers check it before the first use.
    QLabel* wordCount() const
    {
        for (QLabel* label : window().statusBar()->findChildren<QLabel*>())
            if (label->text().endsWith(u" words"_s))
                return label;
        return nullptr;
    }

    // The editor's whole text replaced by typing it.
    void retype(const QString& text)
    {
        typeIntoEditor(QString());
        // With everything selected, the first character typed replaces the old text and the rest
        // follow it. An empty text would leave the old one standing, selected.
        pressKey(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }

    // One key at a time, with what each key sets off before the next is pressed; no timer
    // gets the time to run.
    void typeKeys(const QString& text)
    {
        for (const QChar c : text) {
            // The cast keeps one byte of the character, so the text must be plain ASCII.
            QTest::keyClick(&editor(), char(c.unicode()));
            // Qt merges layout requests still waiting for the same widget. Delivering them after
            // each key keeps the requests of several keys from being counted as one.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(StatusBarWordCount, FollowsEveryWordWithItsWholeTextShown)
{
    openDocument(u"Chapter One"_s);
    retype(u"one two three four five six seven eight"_s);
    QLabel* label = wordCount();
    ASSERT_NE(label, nullptr);
    // The steps build on each other and on the eight words typed above, so their order matters: "
    // nine" makes 9, " ten" makes 10, "s" turns "ten" into "tens" and leaves 10, and two more
    // words make 12.
    const struct
    {
        const char* name;
        QString typed;
        QString shown;
    } steps[] = {
        {"one more word", u" nine"_s, u"9 words"_s},
        {"a count that gains a digit", u" ten"_s, u"10 words"_s},
        {"a letter of the same word", u"s"_s, u"10 words"_s},
        {"and more", u" eleven twelve"_s, u"12 words"_s},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        type(step.typed);
        settle(50);
        EXPECT_EQ(label->text(), step.shown);
        // The label's text is the full string even when too little room is left to paint it, so
        // the width is measured as well.
        EXPECT_GE(label->contentsRect().width(),
                  QFontMetrics(label->font()).horizontalAdvance(step.shown))
            << "the count is cut";
        EXPECT_TRUE(label->isVisible());
    }
    // Back to fewer digits: the label takes the smaller text's size again.
    retype(u"one"_s);
    settle(50);
    EXPECT_EQ(label->text(), u"1 words"_s);
    // A label still as wide as "12 words" needed would exceed the hint for "1 words".
    EXPECT_LE(label->width(), label->sizeHint().width());
}

TEST_F(StatusBarWordCount, AWordTypedLaysOutNeitherTheStatusBarNorTheWindow)
{
    openDocument(u"Chapter One"_s);
    retype(u"one two three four five six seven eight nine ten"_s);
    // Layout work left from the retyping has to be over before the counters are installed, or it
    // would be counted as caused by the words typed next.
    settle(100);
    LayoutRequests statusBar(window().statusBar());
    LayoutRequests mainWindow(&window());
    // From ten words to thirteen the count keeps two digits; the step from one digit to two is
    // left to the test above.
    typeKeys(u" eleven twelve thirteen"_s);
    // Shows that the count did move, without which zero layout requests would prove nothing.
    EXPECT_EQ(wordCount()->text(), u"13 words"_s);
    EXPECT_EQ(statusBar.count, 0);
    EXPECT_EQ(mainWindow.count, 0);
}

TEST_F(StatusBarWordCount, TheOutlineAndDocumentInfoCountAsTheStatusBar)
{
    using ks::core::DocumentKind;
    const struct
    {
        const char* name;
        DocumentKind kind;
        QString body; // empty: the sample's own document of that title
        QString title;
    } documents[] = {
        {"the sample's chapter, embeds named in two words", DocumentKind::Prose, {},
         u"Chapter Two"_s},
        {"the sample's first chapter", DocumentKind::Prose, {}, u"Chapter One"_s},
        {"the sample's Markdown outline, a heading and a numbered list", DocumentKind::Note, {},
         u"Story Outline"_s},
        {"the sample's screenplay", DocumentKind::Screenplay, {},
         u"The Vault (screenplay scene)"_s},
        {"Markdown marks and a footnote", DocumentKind::Prose,
         u"# The Harbour\n\n- Mara *rows* to the **harbour**[^1].\n- Gulls [^2] wheel.\n\n"
         "---\n\n> The tide turns.\n"_s,
         u"Marks"_s},
        {"rich text: a word half bold, an embed, a footnote alone", DocumentKind::Prose,
         u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"><html><body><p>Ma<b>ra</b> rows "
         "to the harbour &amp; back [^1].</p><p>![[Aria Sunwell]]</p><p>Gulls&nbsp;wheel.<br />"
         "Night.</p></body></html>"_s,
         u"Rich"_s},
        {"rich text without a doctype", DocumentKind::Note,
         u"<p>Mara <i>rows</i>.</p><p>The ![[Guild Ranks]] tide.</p>"_s, u"Bare"_s},
    };
    for (const auto& document : documents) {
        // The sample's documents are in the project already; only rows with a body of their own
        // are added.
        if (document.body.isEmpty())
            continue;
        auto added = std::make_unique<ks::core::Document>(ks::core::ContentId::generate(),
                                                          document.kind, document.title);
        added->setBody(document.body);
        // Every added document gets both notes, so the marks [^1] and [^2] in the bodies have a
        // footnote to refer to.
        added->setFootnotes({{u"1"_s, u"A note."_s, false}, {u"2"_s, u"Another."_s, false}});
        added->setSortIndex(1000);
        window().workspace().undoStack().push(
            std::make_unique<ks::core::AddObjectCommand>(&project(), std::move(added)));
    }
    settle();
    const ks::desktop::Panels& panels = window().panels();
    for (const auto& document : documents) {
        SCOPED_TRACE(document.name);
        openDocument(document.title);
        settle(50);
        QLabel* status = wordCount();
        ASSERT_NE(status, nullptr);
        // Keeps what stands before the first space, "13" of "13 words", so that the three places
        // are compared by number and not by wording.
        const QString statusBar = status->text().section(u' ', 0, 0);

        raiseDock(u"Document Info"_s);
        const QString info = panels.documentInspector->wordsLabel()->text().section(u' ', 0, 0);
        EXPECT_EQ(info, statusBar);

        raiseDock(u"Outline"_s);
        const auto* model = panels.documentModel;
        // The row is looked up by the id of the document open in the editor, which ties it to the
        // one the status bar counted.
        const ks::core::ContentId id = editor().currentId();
        const QModelIndex row = model->indexForId(id);
        ASSERT_TRUE(row.isValid());
        const QModelIndex words = row.siblingAtColumn(ks::app::DocumentTreeModel::WordsColumn);
        // A hidden column would still hand out its data, so the comparison below could pass with
        // nothing on view.
        EXPECT_FALSE(panels.outlineView->isColumnHidden(words.column()));
        // The index was made by the document model and is handed to the view's model, which is
        // valid only while the view shows that very model, with no proxy between.
        EXPECT_EQ(panels.outlineView->model()->data(words).toString(), statusBar);
    }
}

} // namespace
