// The editor's Format tool bar and what the editor stores, in the real window at the sizes a
// writer uses: every entry reachable, the overflow visible in every theme, the size box
// telling the size the text is written in at any zoom, Read Aloud's engine checked when its
// menu opens, and bodies stored without the page layout.

#include "desktop/mainwindow/mainwindow.h"

#include "desktop/editor/documenteditor.h"
#include "desktop/frame/appliedsettings.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/framecontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextToSpeech>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::desktop::MainWindow;

class FormatToolBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // As the program starts: the style and the theme before the window exists.
        ks::desktop::applySavedTheme();
        window_ = std::make_unique<MainWindow>(std::make_unique<ks::test::MemorySettings>());
        auto& prompts = window_->prompts();
        prompts.warning = [](const QString& title, const QString& text) {
            ADD_FAILURE() << "warning: " << title.toStdString() << ": " << text.toStdString();
        };
        prompts.information = [](const QString&, const QString&) {};
    }

    void TearDown() override
    {
        // The theme is the application's; the next test starts from the light one.
        window_->frame().applyTheme(u"Light"_s);
    }

    // Opens a saved folder project with one document per (title, stored body).
    std::vector<ContentId> openProject(const std::vector<std::pair<QString, QString>>& documents)
    {
        ks::app::Workspace workspace;
        std::vector<ContentId> ids;
        for (const auto& [title, body] : documents) {
            auto document = std::make_unique<ks::core::Document>(
                ContentId::generate(), ks::core::DocumentKind::Prose, title);
            document->setBody(body);
            ids.push_back(document->id());
            workspace.project()->addObject(std::move(document));
        }
        folder_ = dir_.filePath(u"novel-%1"_s.arg(++projects_));
        EXPECT_EQ(workspace.saveAsFolder(folder_), std::nullopt);
        EXPECT_TRUE(window_->lifecycle().openProjectAt(folder_));
        return ids;
    }

    void showAt(const QSize& size)
    {
        window_->resize(size);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        QTest::qWait(20); // the docks settle into the new size
    }

    QToolBar* formatBar() const
    {
        for (QToolBar* bar : window_->findChildren<QToolBar*>())
            if (bar->windowTitle() == u"Format"_s)
                return bar;
        return nullptr;
    }

    static QToolButton* overflowButton(QToolBar* bar)
    {
        return bar->findChild<QToolButton*>(u"qt_toolbar_ext_button"_s);
    }

    // Opens the popup of the button with a click and hands it to look before closing it.
    static void openPopup(QToolButton* button, const std::function<void(QMenu*)>& look)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (popup && popup->isVisible()) {
                poll.stop();
                seen = true;
                look(popup);
                popup->close();
            }
        });
        poll.start();
        QTest::mouseClick(button, Qt::LeftButton);
        for (int waited = 0; !seen && waited < 2000; waited += 20)
            QTest::qWait(20);
        poll.stop();
        EXPECT_TRUE(seen) << "no popup opened";
        QTest::qWait(20);
    }

    // The name an entry of the bar goes by in the overflow: its text, a drop-down's text, or
    // a box's tool tip.
    static QString entryName(QAction* action)
    {
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
            if (auto* box = qobject_cast<QComboBox*>(widgetAction->defaultWidget()))
                return box->toolTip();
        return action->text();
    }

    ks::desktop::DocumentEditor* editor() const { return window_->panels().editor; }

    ks::test::TempDir dir_;
    QString folder_;
    int projects_ = 0;
    std::unique_ptr<MainWindow> window_;
};

// At the window's first size and on a wide screen, every entry of the bar is either shown in
// it or listed in the menu of its "»" button, and what is listed works from there.
TEST_F(FormatToolBarTest, EveryEntryIsReachableAtTheUsualWindowSizes)
{
    const std::vector<ContentId> ids = openProject({{u"Chapter"_s, u"<p>Text.</p>"_s}});
    window_->openObject(ids[0]);
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(QString::number(size.width()).toStdString());
        showAt(size);
        QToolBar* bar = formatBar();
        ASSERT_NE(bar, nullptr);
        QStringList hidden;
        for (QAction* action : bar->actions()) {
            QWidget* shown = bar->widgetForAction(action);
            if (action->isSeparator() || !shown)
                continue;
            if (shown->isHidden())
                hidden << entryName(action);
            else
                EXPECT_TRUE(bar->rect().contains(shown->geometry()))
                    << entryName(action).toStdString() << " lies outside the bar";
        }
        // An editor as wide as a 1920-pixel screen leaves it holds the whole bar.
        if (size.width() >= 1920) {
            EXPECT_EQ(hidden, QStringList());
        }
        if (hidden.isEmpty())
            continue;
        QToolButton* overflow = overflowButton(bar);
        ASSERT_NE(overflow, nullptr);
        ASSERT_TRUE(overflow->isVisible());
        QStringList listed;
        openPopup(overflow, [&listed](QMenu* popup) {
            for (QAction* entry : popup->actions())
                if (!entry->isSeparator())
                    listed << (entry->menu() ? entry->menu()->title() : entry->text());
        });
        EXPECT_EQ(listed, hidden);
    }
}

// A hidden box's menu chooses in the box, as choosing there would.
TEST_F(FormatToolBarTest, AHiddenBoxChoosesFromTheOverflow)
{
    const std::vector<ContentId> ids = openProject({{u"Chapter"_s, u"<p>Some text.</p>"_s}});
    window_->openObject(ids[0]);
    showAt(QSize(700, 800));
    QToolBar* bar = formatBar();
    ASSERT_NE(bar, nullptr);
    QComboBox* sizes = nullptr;
    for (QComboBox* box : bar->findChildren<QComboBox*>())
        if (box->toolTip() == u"Font size (points)"_s)
            sizes = box;
    ASSERT_NE(sizes, nullptr);
    editor()->selectAll();
    QAction* eighteen = nullptr;
    QMenu* sizeMenu = nullptr;
    openPopup(overflowButton(bar), [&](QMenu* popup) {
        for (QAction* entry : popup->actions())
            if (entry->menu() && entry->menu()->title() == u"Font size (points)"_s)
                sizeMenu = entry->menu();
        ASSERT_NE(sizeMenu, nullptr) << "the size box is not in the overflow";
        for (QAction* item : sizeMenu->actions())
            if (item->text() == u"18"_s)
                eighteen = item;
        ASSERT_NE(eighteen, nullptr);
        eighteen->trigger();
    });
    QTextCursor text(editor()->document());
    text.setPosition(2);
    EXPECT_EQ(text.charFormat().fontPointSize(), 18);
    EXPECT_EQ(sizes->currentText(), u"18"_s);
}

// In the dark theme the "»" is drawn in the theme's light button text, not Fusion's grey.
TEST_F(FormatToolBarTest, TheOverflowButtonStandsOutInTheDarkTheme)
{
    showAt(QSize(700, 800));
    window_->frame().applyTheme(u"Dark"_s);
    QToolButton* overflow = overflowButton(formatBar());
    ASSERT_NE(overflow, nullptr);
    ASSERT_TRUE(overflow->isVisible());
    const QImage shot = overflow->grab().toImage();
    const QColor background = overflow->palette().color(QPalette::Button);
    int strongest = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            strongest = std::max(strongest,
                                 std::abs(shot.pixelColor(x, y).lightness()
                                          - background.lightness()));
    EXPECT_GT(strongest, 120) << "the » hardly differs from its background";
}

// Opening a stored document (and moving through it) shows the size its text is displayed in:
// one saved at 9 points, one without sizes of its own shown at the editor's 12, in turn.
// The character buttons follow the text the cursor is in, and show nothing checked once no
// document is shown, also after a click on one of them then.
TEST_F(FormatToolBarTest, TheCheckedButtonsFollowTheShownText)
{
    const std::vector<ContentId> ids =
        openProject({{u"Bold"_s, u"<p><b><i>Strong slanted words</i></b></p>"_s},
                     {u"Plain"_s, u"<p>Plain words.</p>"_s}});
    window_->prompts().question = [](const QString&, const QString&) { return true; };
    showAt(QSize(1280, 800));
    const auto checked = [this] {
        QStringList on;
        for (const QString& id : {u"format.bold"_s, u"format.italic"_s, u"format.underline"_s,
                                  u"format.alignLeft"_s, u"format.alignCentre"_s,
                                  u"format.alignRight"_s, u"format.justify"_s}) {
            QAction* action = window_->actions().action(id);
            EXPECT_NE(action, nullptr) << id.toStdString();
            if (action && action->isChecked())
                on.append(id.section(u'.', 1));
        }
        return on;
    };
    window_->openObject(ids[0]);
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {}, QPoint(20, 12));
    QTest::keyClick(editor(), Qt::Key_End);
    EXPECT_EQ(checked(), (QStringList{u"bold"_s, u"italic"_s, u"alignLeft"_s}))
        << "in the bold text";

    // The document goes: the editor shows none.
    window_->actions().action(u"doc.delete"_s)->trigger();
    QTest::qWait(20);
    ASSERT_FALSE(editor()->isEnabled());
    EXPECT_EQ(checked(), QStringList()) << "with no document shown";
    QWidget* bold = formatBar()->widgetForAction(window_->actions().action(u"format.bold"_s));
    ASSERT_NE(bold, nullptr);
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_EQ(checked(), QStringList()) << "after a click on Bold with no document shown";

    window_->openObject(ids[1]);
    EXPECT_EQ(checked(), QStringList{u"alignLeft"_s}) << "in the plain text";
}

TEST_F(FormatToolBarTest, TheSizeBoxShowsTheSizeTheTextIsShownIn)
{
    window_->settings().setValue(u"editor/fontSize", u"12"_s);
    const QString stored =
        u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">\n<html><head><meta "
        "name=\"qrichtext\" content=\"1\" /></head><body style=\" font-family:'Sans Serif'; "
        "font-size:9pt; font-weight:400; font-style:normal;\">\n<p>Plain words, then <span "
        "style=\" font-size:20pt;\">big ones</span>.</p></body></html>"_s;
    const std::vector<ContentId> ids = openProject({{u"Stored"_s, stored},
                                                   {u"Markdown"_s, u"Just *words*."_s}});
    showAt(QSize(1280, 800));
    QComboBox* sizes = nullptr;
    for (QComboBox* box : formatBar()->findChildren<QComboBox*>())
        if (box->toolTip() == u"Font size (points)"_s)
            sizes = box;
    ASSERT_NE(sizes, nullptr);

    // The size the character before the cursor is drawn in, from the laid-out line.
    const auto shownSize = [this] {
        const QTextCursor cursor = editor()->textCursor();
        QTextCursor probe(cursor);
        if (!probe.atBlockStart())
            probe.movePosition(QTextCursor::PreviousCharacter);
        const QTextBlock block = probe.block();
        const int inBlock = probe.positionInBlock();
        for (const QTextLayout::FormatRange& range : block.textFormats())
            if (inBlock >= range.start && inBlock < range.start + range.length)
                return int(range.format.font()
                               .resolve(editor()->document()->defaultFont())
                               .pointSizeF());
        return int(editor()->document()->defaultFont().pointSizeF());
    };
    for (int round = 0; round < 2; ++round) {
        for (const ContentId& id : ids) {
            window_->openObject(id);
            EXPECT_EQ(sizes->currentText(), QString::number(shownSize()))
                << "on opening " << round;
            QTest::keyClick(editor(), Qt::Key_End);
            EXPECT_EQ(sizes->currentText(), QString::number(shownSize())) << "at the end";
        }
    }
    window_->openObject(ids[0]);
    editor()->moveCursor(QTextCursor::StartOfBlock);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(editor(), Qt::Key_Right);
    EXPECT_EQ(sizes->currentText(), u"20"_s);

    // Words typed first into a document take its size, not the one the last document had.
    window_->openObject(ids[1]);
    editor()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(editor(), u"New "_s);
    EXPECT_EQ(shownSize(), 12);
    EXPECT_TRUE(editor()->toPlainText().startsWith(u"New Just"_s));
}

// The zoom enlarges the view only: at any zoom the size box tells the size the text is
// written in, the editor's own for plain words and the writer's for a sized one, whether the
// cursor moved after the zoom or not.
TEST_F(FormatToolBarTest, TheSizeBoxShowsTheWrittenSizeAtAnyZoom)
{
    window_->settings().setValue(u"editor/fontSize"_s, u"12"_s);
    const std::vector<ContentId> ids = openProject(
        {{u"Sized"_s,
          u"<p>Plain words, <span style=\"font-size:9pt\">small ones</span>, "
          "<span style=\"font-size:16pt\">larger ones</span> and "
          "<span style=\"font-size:20pt\">big ones</span>.</p>"_s}});
    showAt(QSize(1280, 800));
    QComboBox* sizes = nullptr;
    for (QComboBox* box : formatBar()->findChildren<QComboBox*>())
        if (box->toolTip() == u"Font size (points)"_s)
            sizes = box;
    ASSERT_NE(sizes, nullptr);
    window_->openObject(ids[0]);
    ASSERT_EQ(editor()->zoomOffset(), 0);

    // A click inside the word, where the zoomed text lays it out now.
    const auto clickInto = [this](const QString& word) {
        QTextCursor inside = editor()->document()->find(word);
        ASSERT_FALSE(inside.isNull()) << word.toStdString();
        inside.setPosition(inside.selectionStart() + 2);
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {},
                          editor()->cursorRect(inside).center());
        ASSERT_EQ(editor()->textCursor().position(), inside.position()) << word.toStdString();
    };
    const auto zoom = [this](const QString& actionId, int times = 1) {
        for (int i = 0; i < times; ++i)
            window_->action(actionId)->trigger();
        QTest::qWait(10);
    };
    const struct
    {
        const char* name;
        int steps; // of the zoom, in (+) or out (-)
        bool reset;
    } zooms[] = {
        {"unzoomed", 0, false},
        {"zoomed in three steps", 3, false},
        {"zoomed out two steps", -2, false},
        {"zoomed in, then reset", 3, true},
        {"zoomed out, then reset", -2, true},
    };
    const struct
    {
        QString word;
        int points;
    } words[] = {{u"Plain"_s, 12}, {u"small"_s, 9}, {u"larger"_s, 16}, {u"big"_s, 20}};
    for (const auto& state : zooms) {
        for (const auto& word : words) {
            SCOPED_TRACE(std::string(state.name) + ", in " + word.word.toStdString());
            zoom(u"window.resetZoom"_s);
            // The cursor stands in the word as the zoom changes, then moves away and back.
            clickInto(word.word);
            zoom(state.steps > 0 ? u"window.zoomIn"_s : u"window.zoomOut"_s, std::abs(state.steps));
            if (state.reset)
                zoom(u"window.resetZoom"_s);
            ASSERT_EQ(editor()->zoomOffset(), state.reset ? 0 : 2 * state.steps);
            EXPECT_EQ(sizes->currentText(), QString::number(word.points)) << "as zoomed";
            QTest::keyClick(editor(), Qt::Key_Home);
            clickInto(word.word);
            EXPECT_EQ(sizes->currentText(), QString::number(word.points)) << "clicked into";
        }
    }
    zoom(u"window.resetZoom"_s);

    // The size chosen from the box while zoomed is the one stored.
    zoom(u"window.zoomIn"_s, 3);
    clickInto(u"Plain"_s);
    QTest::keyClick(editor(), Qt::Key_Home);
    QTest::keyClick(editor(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(editor(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::mouseClick(sizes->lineEdit(), Qt::LeftButton);
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), u"14"_s);
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    QTest::qWait(10);
    clickInto(u"Plain"_s);
    EXPECT_EQ(sizes->currentText(), u"14"_s);
    window_->action(u"file.save"_s)->trigger();
    QTest::qWait(20);
    const auto* stored = window_->workspace().project()->findAs<ks::core::Document>(ids[0]);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->body().contains(u"font-size:14pt"_s)) << stored->body().toStdString();
    EXPECT_FALSE(stored->body().contains(u"font-size:18pt"_s)) << stored->body().toStdString();
}

// Read ▾ tells whether speaking can work when it opens, not after a first silent attempt.
TEST_F(FormatToolBarTest, ReadAloudChecksItsEngineWhenTheMenuOpens)
{
    const std::vector<ContentId> ids = openProject({{u"Chapter"_s, u"<p>Read me.</p>"_s}});
    window_->openObject(ids[0]);
    showAt(QSize(1920, 1080));
    QAction* read = window_->action(u"format.read"_s);
    ASSERT_NE(read, nullptr);
    auto* button =
        qobject_cast<QToolButton*>(qobject_cast<QWidgetAction*>(read)->defaultWidget());
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());

    bool works = false;
    if (!QTextToSpeech::availableEngines().isEmpty()) {
        QTextToSpeech probe;
        works = probe.state() != QTextToSpeech::Error
                && probe.errorReason() == QTextToSpeech::ErrorReason::NoError;
    }
    bool enabledInMenu = false;
    QString reason;
    openPopup(button, [&](QMenu* popup) {
        for (QAction* entry : popup->actions())
            if (entry->text() == u"Read Aloud"_s) {
                enabledInMenu = entry->isEnabled();
                reason = entry->toolTip();
            }
    });
    // Enabled either way, as every menu entry is; without a working engine its tool tip says
    // why, and choosing it says so again.
    EXPECT_TRUE(enabledInMenu);
    EXPECT_EQ(reason == u"Read Aloud"_s, works) << reason.toStdString();
}

// Whatever the page layout, a committed body is the writer's paragraphs, one per line, with
// no root table around them.
TEST_F(FormatToolBarTest, StoredBodiesCarryNoPageLayout)
{
    for (const bool pageView : {false, true}) {
        SCOPED_TRACE(pageView ? "page view" : "plain view");
        const std::vector<ContentId> ids = openProject({{u"Chapter"_s, QString()}});
        window_->action(u"window.pageView"_s)->setChecked(pageView);
        window_->openObject(ids[0]);
        showAt(QSize(1280, 800));
        editor()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(editor(), u"First line."_s);
        QTest::keyClick(editor(), Qt::Key_Return);
        QTest::keyClicks(editor(), u"Second line."_s);
        QTest::keyClick(editor(), Qt::Key_Return);
        QTest::keyClicks(editor(), u"Third line."_s);
        window_->action(u"file.save"_s)->trigger();

        auto saved = ks::app::Workspace::open(folder_);
        ASSERT_TRUE(saved.has_value());
        const auto* document = (*saved)->project()->findAs<ks::core::Document>(ids[0]);
        ASSERT_NE(document, nullptr);
        const QString body = document->body();
        EXPECT_FALSE(body.contains(u"-qt-table-type"_s)) << body.toStdString();
        EXPECT_FALSE(body.contains(u"<table"_s)) << body.toStdString();
        QStringList paragraphs;
        for (const QString& line : body.split(u'\n'))
            if (line.contains(u"<p"_s)) {
                EXPECT_EQ(line.count(u"<p"_s), 1) << line.toStdString();
                paragraphs << QString(line).remove(QRegularExpression(u"<[^>]*>"_s));
            }
        EXPECT_EQ(paragraphs,
                  (QStringList{u"First line."_s, u"Second line."_s, u"Third line."_s}));
        window_->action(u"window.pageView"_s)->setChecked(false);
    }
}

} // namespace
