// Every entry of the File, Edit, Windows and Help menus and of the Format tool bar, on the
// real window: its text, its keys, whether it is enabled, and, where that is cheap to see,
// that choosing it reaches its operation (the first question, dialog or message it leads to).

#include "desktop/mainwindow/mainwindow.h"

#include "app/frame/updatecheck.h"
#include "desktop/editor/projectfindreplacedialog.h"
#include "desktop/frame/guidedtour.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/editorcontroller.h"
#include "desktop/mainwindow/framecontroller.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTcpServer>
#include <QTextToSpeech>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using ks::desktop::MainWindow;

// The entry's keys: none, a key text, or one of Qt's standard keys (with the text standing
// in where the platform gives that standard key none).
struct Keys
{
    // Left unset, the row relies on the text alone. When set, the platform's own binding has
    // priority and the text is only a fallback.
    std::optional<QKeySequence::StandardKey> standard;
    // Given as QKeySequence reads it, such as "Ctrl+Shift+F". Empty together with an unset
    // standard key, it yields an empty sequence, which is what an action without a shortcut
    // reports.
    QString text;

    // Worked out when a row is compared, so the same table serves platforms with different
    // bindings. With SaveAs and "Ctrl+Shift+S", a platform that binds Save As gives its own key,
    // and one that doesn't gives Ctrl+Shift+S.
    QKeySequence sequence() const
    {
        if (standard) {
            const QKeySequence platform(*standard);
            // An empty platform key is returned as it is when there is no fallback text, so such a
            // row then expects the entry to have no shortcut at all.
            if (!platform.isEmpty() || text.isEmpty())
                return platform;
        }
        return QKeySequence(text);
    }
};

// Leaves both members empty, so the comparison still runs and demands that the entry has no
// shortcut. It doesn't mean that the keys are left unchecked.
Keys none()
{
    return {};
}
// For keys that are the same on every platform. The explicit nullopt makes sequence() go straight
// to the text.
Keys keys(const char* text)
{
    return {std::nullopt, QString::fromLatin1(text)};
}
// Without a fallback text, the row follows the platform entirely, including the case where it
// binds no key.
Keys standard(QKeySequence::StandardKey key)
{
    return {key, {}};
}
// Use this where the window supplies its own key on platforms that lack the standard one. Both
// sides must then agree on the fallback text, or the test fails only on those platforms.
Keys standardOr(QKeySequence::StandardKey key, const char* otherwise)
{
    return {key, QString::fromLatin1(otherwise)};
}

// One row of the table in the first test. Rows are brace-initialised by position, so the order of
// the fields here is the order of the values in each row, and moving a field means changing the
// whole table.
struct Entry
{
    // The menu's title and the entry's text, through submenus; "Format" stands for the
    // Format tool bar, whose entries are named by their text.
    QStringList path;
    // Compared for each row, also for those that are not triggered.
    Keys keys;
    // The state expected when the loop reaches the row. Earlier rows have already been triggered
    // on the same window by then, so it holds only as long as those leave the project and the
    // layout as they were.
    bool enabled = true;
    // What choosing it leads to first: a dialog's class, or a prompt's kind and title. Empty:
    // not chosen here (a network check, a modal box of Qt's own, a menu of its own).
    QString leadsTo;
};

// Gives each test a real main window whose settings live in memory and whose prompts are replaced
// by recorders. A recorder notes a line of the form "kind title" and answers as a user who
// cancels, so an operation stops at its first question. That keeps modal boxes from blocking the
// run and lets many entries be triggered one after the other on one window.
class MainWindowMenusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The window takes ownership of the settings, so the plain pointer has to be fetched
        // before the move. After it, the local unique_ptr is null.
        auto settings = std::make_unique<ks::test::MemorySettings>();
        settings_ = settings.get();
        window_ = std::make_unique<MainWindow>(std::move(settings));
        // Bound by reference, because the assignments below must replace the handlers the window
        // itself uses. A copy would leave the real ones in place.
        auto& prompts = window_->prompts();
        // Only the title is recorded, here and in the handlers below. The message text can
        // therefore change without touching the expectations.
        prompts.warning = [this](const QString& title, const QString&) {
            events_ << u"warning "_s + title;
        };
        prompts.information = [this](const QString& title, const QString&) {
            events_ << u"information "_s + title;
        };
        // Declines, so whatever the question guards is not carried out.
        prompts.question = [this](const QString& title, const QString&) {
            events_ << u"question "_s + title;
            return false;
        };
        // A null string is also what Qt's file dialogs return on cancel, so the caller takes its
        // ordinary cancel path and no file is read.
        prompts.openFile = [this](const QString& title, const QString&) {
            events_ << u"openFile "_s + title;
            return QString();
        };
        // Cancelled in the same way, so saving and exporting stop before a target is known. This
        // is how "Save" on the untitled project can be tested without a file to write to.
        prompts.saveFile = [this](const QString& title, const QString&, const QString&) {
            events_ << u"saveFile "_s + title;
            return QString();
        };
        prompts.folder = [this](const QString& title) {
            events_ << u"folder "_s + title;
            return QString();
        };
        prompts.text = [this](const QString& title, const QString&) {
            events_ << u"text "_s + title;
            return QString();
        };
        // The optional keeps a cancelled prompt apart from an empty answer. The text prompt above
        // has just the one null string to return for a cancel.
        prompts.askText = [this](const QString& title, const QString&,
                                 const QString&) -> std::optional<QString> {
            events_ << u"askText "_s + title;
            return std::nullopt;
        };
        prompts.choose = [this](const QString& title, const QString&, const QStringList&,
                                int) -> std::optional<QString> {
            events_ << u"choose "_s + title;
            return std::nullopt;
        };
        // Returns a plain string, unlike the choose prompt, so cancelling is a null string here.
        prompts.item = [this](const QString& title, const QString&, const QStringList&) {
            events_ << u"item "_s + title;
            return QString();
        };
        // Receives the dialog already built but not yet run, and doesn't run it. It records the
        // class name without its namespaces: section() with index -1 takes the part after the last
        // "::", so "ks::desktop::SettingsDialog" becomes "SettingsDialog", while "QMessageBox" has
        // no separator and stays whole. The name comes from the meta-object, so a dialog with no
        // meta-object of its own is recorded as "QDialog", as the Link and Insert Table rows
        // expect.
        prompts.runDialog = [this](QDialog& dialog) {
            events_ << u"dialog "_s
                           + QString::fromLatin1(dialog.metaObject()->className())
                                 .section(u"::"_s, -1);
            // Rejected is the cancel result, so the caller should apply nothing from the dialog.
            return int(QDialog::Rejected);
        };
    }

    // The entry at the path, or null.
    QAction* find(const QStringList& path) const
    {
        // "Format" names no menu of the menu bar, so it is handled before the general walk. The
        // path needs at least a second element, the text of the button.
        if (path.front() == u"Format"_s) {
            // Two elements name the tool-bar action itself, as in Format, Bold. Anything longer
            // goes on inside the button's drop-down with the first two elements removed, so
            // Format, "Insert ▾", "Image…" passes on just "Image…".
            for (QAction* action : window_->editor().formatToolBar()->actions())
                if (action->text() == path.at(1))
                    return path.size() == 2 ? action : inDropDown(action, path.mid(2));
            return nullptr;
        }
        // The walk starts with the menu titles and goes down one level for each element of the
        // path. For "&File", "&Import", "&yWriter…" it searches the menu bar, then the File menu,
        // then the Import submenu.
        QList<QAction*> actions = window_->menuBar()->actions();
        QAction* found = nullptr;
        for (const QString& text : path) {
            // Cleared at each level. Otherwise a text that is missing below would return the
            // parent found one step before, and the test would go on with the wrong action.
            found = nullptr;
            // Separators are actions too, so they are passed over explicitly. The loop doesn't
            // stop at a match, so the last of several entries with equal text is the one returned.
            for (QAction* action : actions)
                if (!action->isSeparator() && action->text() == text)
                    found = action;
            if (!found)
                return nullptr;
            // An entry without a submenu leaves an empty list, so a path that goes on below it
            // ends in null instead of searching the same level again.
            actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
        }
        return found;
    }

    // An entry of a tool-bar drop-down, through submenus.
    static QAction* inDropDown(QAction* button, const QStringList& path)
    {
        // A drop-down on the tool bar is a QWidgetAction whose default widget is a QToolButton,
        // and the entries belong to that button's menu. qobject_cast yields null for an ordinary
        // action, so a path that leads below a plain button ends in null.
        auto* widget = qobject_cast<QWidgetAction*>(button);
        auto* dropDown = widget ? qobject_cast<QToolButton*>(widget->defaultWidget()) : nullptr;
        if (!dropDown || !dropDown->menu())
            return nullptr;
        QList<QAction*> actions = dropDown->menu()->actions();
        QAction* found = nullptr;
        // The same walk as for the menu bar, starting in the button's menu. "Table", "Insert
        // Table…" first finds the submenu and then the entry in it.
        for (const QString& text : path) {
            found = nullptr;
            for (QAction* action : actions)
                if (!action->isSeparator() && action->text() == text)
                    found = action;
            if (!found)
                return nullptr;
            actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
        }
        return found;
    }

    // Not owned: it points into the settings handed to the window, so it may be used only while
    // the window holds them.
    ks::test::MemorySettings* settings_ = nullptr;
    // GoogleTest builds a new fixture for each test, so each test starts with a fresh window and
    // the untitled project.
    std::unique_ptr<MainWindow> window_;
    // Prompts in the order they were raised. The tests compare the first one, so the list has to
    // be cleared before each trigger.
    QStringList events_;
};

// Runs through the table once on a single window. Text, keys and enabled state are checked for
// each row, and the entry is triggered only if the row says what it leads to.
TEST_F(MainWindowMenusTest, EveryEntryOfTheMenusAndTheFormatToolBar)
{
    // Depends on the machine, so the two reading rows take their expected state from here instead
    // of a fixed value.
    const bool speaks = !QTextToSpeech::availableEngines().isEmpty();
    // A refused update check: a port where nothing listens any more.
    QTcpServer closed;
    // Without a port given, the system picks a free one, so the test doesn't rely on a fixed
    // number being available.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port has to be read while the server still listens, since a closed server reports port
    // 0. The window already exists at this point, so the address counts only if it is read when
    // the check runs.
    settings_->setValue(QString::fromLatin1(ks::app::updateServerKey),
                        u"http://127.0.0.1:%1"_s.arg(closed.serverPort()));
    // From here on a connection to that port is refused at once, which gives the update check a
    // quick failure without any outside network.
    closed.close();

    // Titles carry their "&" mnemonic markers because QAction::text() returns them unchanged. The
    // comparison is exact, so moving a mnemonic or replacing "…" with three dots makes the entry
    // impossible to find.
    const QString file = u"&File"_s, edit = u"&Edit"_s, windows = u"&Windows"_s,
                  help = u"&Help"_s, format = u"Format"_s;
    // The order of the rows is the order of the triggering. A new row that changes the project or
    // the window would affect the ones after it, so its prompt should be one that the recorders
    // cancel.
    const std::vector<Entry> entries{
        {{file, u"&Open…"_s}, standard(QKeySequence::Open), true, u"openFile Open Project"_s},
        {{file, u"Open Project Fol&der…"_s}, none(), true, u"folder Open Project Folder"_s},
        {{file, u"&New Project…"_s}, none(), true, u"dialog NewProjectDialog"_s},
        // Disabled while the list of recent projects is empty.
        {{file, u"Open &Recent"_s}, none(), false, {}},
        {{file, u"&Quick Open…"_s}, keys("Ctrl+P"), true, u"dialog CommandPalette"_s},
        // The untitled project asks where to save it.
        {{file, u"&Save"_s}, standard(QKeySequence::Save), true, u"saveFile Save Project As"_s},
        {{file, u"Save &As…"_s}, standardOr(QKeySequence::SaveAs, "Ctrl+Shift+S"), true,
         u"saveFile Save Project As"_s},
        {{file, u"Save as Fo&lder…"_s}, none(), true, u"folder Save Project as Folder"_s},
        {{file, u"Save as &Template…"_s}, none(), true, u"information Save as Template"_s},
        {{file, u"Save as Content &Pack…"_s}, none(), true, u"askText Save as Content Pack"_s},
        {{file, u"Apply &Content Pack…"_s}, none(), true,
         u"folder Choose a content pack folder"_s},
        {{file, u"&Back Up Project Now"_s}, none(), true, u"information Back Up Project"_s},
        {{file, u"Check for E&xternal Changes…"_s}, none(), true,
         u"information External Changes"_s},
        {{file, u"Mounted &Libraries…"_s}, none(), true, u"dialog LibrariesDialog"_s},
        {{file, u"Mana&ge Audiences…"_s}, none(), true, u"dialog ManageAudiencesDialog"_s},
        {{file, u"Open PD&F…"_s}, none(), true, u"openFile Open PDF"_s},
        {{file, u"&Import"_s, u"&Screenplay…"_s}, none(), true, u"openFile Import Screenplay"_s},
        {{file, u"&Import"_s, u"&Plain Text…"_s}, none(), true, u"openFile Import Plain Text"_s},
        {{file, u"&Import"_s, u"&Obsidian Vault…"_s}, none(), true,
         u"folder Import Obsidian Vault"_s},
        {{file, u"&Import"_s, u"&yWriter…"_s}, none(), true, u"openFile Import yWriter"_s},
        {{file, u"&Import"_s, u"Sc&rivener…"_s}, none(), true,
         u"folder Import Scrivener Project"_s},
        {{file, u"&Import"_s, u"&Word Document…"_s}, none(), true,
         u"openFile Import Word Document"_s},
        {{file, u"&Import"_s, u"&Notion Export…"_s}, none(), true,
         u"folder Import Notion Export"_s},
        {{file, u"&Import"_s, u"&Manuskript…"_s}, none(), true,
         u"openFile Import Manuskript Project"_s},
        {{file, u"&Import"_s, u"Convert a &Folder with AI…"_s}, none(), true, {}},
        {{file, u"&Export"_s, u"&Screenplay…"_s}, none(), true,
         u"information Export Screenplay"_s},
        {{file, u"&Export"_s, u"&Manuscript…"_s}, none(), true, u"dialog ExportManuscriptDialog"_s},
        {{file, u"&Export"_s, u"&Website…"_s}, none(), true, u"choose Export Website"_s},
        {{file, u"&Export"_s, u"&Health Report…"_s}, none(), true,
         u"saveFile Export Manuscript Health Report"_s},

        {{edit, u"&Undo"_s}, standard(QKeySequence::Undo), true, {}},
        {{edit, u"&Redo"_s}, standard(QKeySequence::Redo), true, {}},
        {{edit, u"&Find && Replace…"_s}, standard(QKeySequence::Find), true, {}},
        {{edit, u"&Replace…"_s}, standardOr(QKeySequence::Replace, "Ctrl+H"), true, {}},
        {{edit, u"Find in &Project…"_s}, keys("Ctrl+Shift+F"), true, u"shown ProjectFind"_s},
        {{edit, u"Next &Mention"_s}, keys("F8"), true, {}},
        {{edit, u"&Previous Mention"_s}, keys("Shift+F8"), true, {}},
        {{edit, u"&Preferences…"_s}, keys("Ctrl+,"), true, u"dialog SettingsDialog"_s},

        {{windows, u"Show &All Panels"_s}, none(), true, {}},
        {{windows, u"&Reset Layout"_s}, none(), true, {}},
        {{windows, u"&Distraction-Free Mode"_s}, keys("F11"), true, {}},
        {{windows, u"&Typewriter Mode"_s}, none(), true, {}},
        {{windows, u"&Focus Mode"_s}, none(), true, {}},
        {{windows, u"&Page Layout View"_s}, none(), true, {}},
        {{windows, u"Zoom &In"_s}, standard(QKeySequence::ZoomIn), true, {}},
        {{windows, u"Zoom &Out"_s}, standard(QKeySequence::ZoomOut), true, {}},
        {{windows, u"&Reset Zoom"_s}, keys("Ctrl+0"), true, {}},
        {{windows, u"&Perspectives"_s, u"&Save Current Layout As…"_s}, none(), true,
         u"text Save Perspective"_s},
        {{windows, u"&Perspectives"_s, u"&Delete Perspective…"_s}, none(), true, {}},
        {{windows, u"&Theme"_s, u"Dark"_s}, none(), true, {}},
        {{windows, u"&Language"_s, u"English"_s}, none(), true, u"information Language"_s},

        {{help, u"&Welcome…"_s}, none(), true, u"dialog WelcomeDialog"_s},
        {{help, u"Take the &Tour"_s}, none(), true, u"tour"_s},
        {{help, u"Check for &Updates…"_s}, none(), true, u"warning"_s},
        {{help, u"Connect Claude &Desktop…"_s}, none(), true, u"dialog McpClientSetupDialog"_s},
        {{help, u"&Keyboard Shortcuts"_s}, none(), true, u"dialog QMessageBox"_s},
        {{help, u"&About Kestrine"_s}, none(), true, {}},
        {{help, u"About &Qt"_s}, none(), true, {}},

        {{format, u"Bold"_s}, standard(QKeySequence::Bold), true, {}},
        {{format, u"Italic"_s}, standard(QKeySequence::Italic), true, {}},
        {{format, u"Underline"_s}, standard(QKeySequence::Underline), true, {}},
        {{format, u"Strikethrough"_s}, none(), true, {}},
        {{format, u"Superscript"_s}, none(), true, {}},
        {{format, u"Subscript"_s}, none(), true, {}},
        {{format, u"Text Colour"_s}, none(), true, {}},
        {{format, u"Highlight"_s}, none(), true, {}},
        {{format, u"Bullets"_s}, none(), true, {}},
        {{format, u"Numbered"_s}, none(), true, {}},
        {{format, u"Quote"_s}, none(), true, {}},
        {{format, u"Left"_s}, keys("Ctrl+L"), true, {}},
        {{format, u"Centre"_s}, keys("Ctrl+E"), true, {}},
        {{format, u"Right"_s}, keys("Ctrl+R"), true, {}},
        {{format, u"Justify"_s}, keys("Ctrl+J"), true, {}},
        {{format, u"Outdent"_s}, none(), true, {}},
        {{format, u"Indent"_s}, none(), true, {}},
        {{format, u"Spacing ▾"_s, u"1.5 Lines"_s}, none(), true, {}},
        {{format, u"Link"_s}, keys("Ctrl+K"), true, u"dialog QDialog"_s},
        {{format, u"Rule"_s}, none(), true, {}},
        {{format, u"Clear"_s}, none(), true, {}},
        {{format, u"Insert ▾"_s, u"Image…"_s}, none(), true, u"openFile Insert Image"_s},
        {{format, u"Insert ▾"_s, u"Embed…"_s}, none(), true, u"item Insert Embed"_s},
        {{format, u"Insert ▾"_s, u"GM-only Callout…"_s}, none(), true,
         u"information Insert GM-only Callout"_s},
        {{format, u"Insert ▾"_s, u"Citation…"_s}, none(), true,
         u"information Insert Citation"_s},
        {{format, u"Insert ▾"_s, u"Footnote"_s}, none(), true, {}},
        {{format, u"Insert ▾"_s, u"Table"_s, u"Insert Table…"_s}, none(), true,
         u"dialog QDialog"_s},
        {{format, u"Insert ▾"_s, u"Refresh Embeds"_s}, none(), true, {}},
        // Enabled only where a speech engine is installed; not run, so nothing speaks.
        {{format, u"Read ▾"_s, u"Read Aloud"_s}, none(), speaks, {}},
        {{format, u"Read ▾"_s, u"Stop Reading"_s}, none(), speaks, {}},
        {{format, u"AI ▾"_s, u"Summarize"_s}, none(), true, {}},
    };

    for (const Entry& entry : entries) {
        // Names the row in each failure message, since all rows share the same assertions.
        SCOPED_TRACE(entry.path.join(u" ▸ "_s).toStdString());
        QAction* action = find(entry.path);
        // Fatal, as the pointer is used right below. A missing entry ends the whole test, while
        // wrong keys or a wrong state are reported and the loop goes on.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), entry.keys.sequence());
        EXPECT_EQ(action->isEnabled(), entry.enabled);
        // Such rows are finished after the checks above. Undo, for example, has its key compared
        // but is not run.
        if (entry.leadsTo.isEmpty())
            continue;
        // Drops what earlier rows recorded, so that the first event belongs to this trigger.
        events_.clear();
        action->trigger();
        // The tour raises no prompt, so the event list would stay empty and the wait below would
        // time out. Its start is read from the frame controller instead.
        if (entry.leadsTo == u"tour"_s) {
            ks::desktop::GuidedTour* tour = window_->frame().currentTour();
            ASSERT_NE(tour, nullptr);
            // Ends the tour before the next row is triggered on the same window.
            tour->finish();
            // Objects released with deleteLater() go only when their DeferredDelete event is
            // delivered, and no event loop runs here to do that. Passing null delivers it for all
            // waiting objects, so nothing scheduled this way lingers into later rows.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        // The text is just a marker for this branch: the find dialog is shown without passing
        // through runDialog, so nothing is recorded. The test looks for the visible dialog and
        // hides it again.
        if (entry.leadsTo == u"shown ProjectFind"_s) {
            ASSERT_NE(window_->editor().projectFindDialog(), nullptr);
            EXPECT_TRUE(window_->editor().projectFindDialog()->isVisible());
            window_->editor().projectFindDialog()->hide();
            continue;
        }
        // The update check answers once the refused connection is reported.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !events_.isEmpty(); }, 5000));
        // Compares the start of the first event, so a row may give the kind alone: "warning"
        // accepts a warning with any title. The wait above makes sure front() has an element, and
        // it returns at once for prompts raised during the trigger itself.
        EXPECT_TRUE(events_.front().startsWith(entry.leadsTo)) << events_.front().toStdString();
    }
}

// The descriptions are tool tips of the entries (of the submenu, for a submenu).
TEST_F(MainWindowMenusTest, EntriesCarryTheirDescriptions)
{
    // These names are path elements for find(), so they too must match the entries' texts to the
    // character.
    const QString file = u"&File"_s, edit = u"&Edit"_s, windows = u"&Windows"_s,
                  help = u"&Help"_s, import = u"&Import"_s, exports = u"&Export"_s;
    // Long descriptions are split into adjacent literals, which the compiler joins into one string
    // before applying the _s suffix. Each piece needs its own space at the break, because none is
    // added.
    const std::pair<QStringList, QString> rows[] = {
        {{file, u"&Open…"_s}, u"Open an Kestrine project file (.kestrine)"_s},
        {{file, u"Open Project Fol&der…"_s},
         u"Open a project stored as a plain folder of files (for version control and sync "
         "workflows)"_s},
        {{file, u"&New Project…"_s},
         u"Create a new project: name it, choose where it lives, and start blank or from a "
         "template"_s},
        {{file, u"Open &Recent"_s}, u"Reopen a recently used project"_s},
        {{file, u"Save &As…"_s}, u"Save the project as a single .kestrine file"_s},
        {{file, u"Save as Fo&lder…"_s},
         u"Save the project as a plain folder of files (for version control and sync "
         "workflows)"_s},
        {{file, u"Save as &Template…"_s},
         u"Save this project as a reusable template others can start new projects from"_s},
        {{file, u"Save as Content &Pack…"_s},
         u"Bundle this project's content into a shareable pack others can apply to their "
         "projects"_s},
        {{file, u"Apply &Content Pack…"_s},
         u"Overlay a content pack's categories and objects onto this project (undoable)"_s},
        {{file, u"&Back Up Project Now"_s},
         u"Save a timestamped snapshot of the whole project to your backups folder"_s},
        {{file, u"Check for E&xternal Changes…"_s},
         u"See whether a sync client, a co-author, or version control changed the project on "
         "disk since you opened it"_s},
        {{file, u"Mana&ge Audiences…"_s},
         u"Define the readerships you can hide or show content for"_s},
        {{file, u"Open PD&F…"_s}, u"Open a PDF document in the PDF reader"_s},
        {{file, import}, u"Import a project or manuscript from another writing tool"_s},
        {{file, exports}, u"Export the manuscript, screenplay, or a health report"_s},
        {{file, import, u"&Screenplay…"_s},
         u"Import a Fountain (.fountain) or Final Draft (.fdx) script"_s},
        {{file, import, u"&Plain Text…"_s},
         u"Import a .txt file as prose, split into scenes on scene-break lines"_s},
        {{file, import, u"&Obsidian Vault…"_s},
         u"Import a folder of Markdown notes, preserving folders and [[wikilinks]]"_s},
        {{file, import, u"&yWriter…"_s},
         u"Import a yWriter project (.yw7/.yw6), preserving chapters and scenes"_s},
        {{file, import, u"Sc&rivener…"_s},
         u"Import a Scrivener project (.scriv folder), preserving folders and scenes"_s},
        {{file, import, u"&Word Document…"_s},
         u"Import a Word document (.docx), splitting on its headings into sections"_s},
        {{file, import, u"&Notion Export…"_s},
         u"Import a Notion “Export → Markdown & CSV” folder, preserving pages and folders"_s},
        {{file, import, u"&Manuskript…"_s},
         u"Import a Manuskript project folder: outline, characters, and world"_s},
        {{file, import, u"Convert a &Folder with AI…"_s},
         u"Convert an entire folder of files into this project with your AI provider — "
         "entities, timeline, sheets, media, and more"_s},
        {{file, exports, u"&Screenplay…"_s},
         u"Export the current screenplay as Fountain or Final Draft (.fdx)"_s},
        {{file, exports, u"&Manuscript…"_s},
         u"Compile the manuscript to Markdown or HTML, optionally for one audience"_s},
        {{file, exports, u"&Website…"_s},
         u"Generate a browsable static website of the manuscript and world bible"_s},
        {{file, exports, u"&Health Report…"_s},
         u"Export a manuscript-health report — statistics, readability, dialogue balance, "
         "point-of-view balance, style issues, and world coverage — as Markdown or HTML"_s},
        {{edit, u"&Preferences…"_s}, u"Theme, language and other application settings"_s},
        {{windows, u"Show &All Panels"_s}, u"Reopen every panel that is currently closed"_s},
        {{windows, u"&Reset Layout"_s}, u"Restore the default panel arrangement"_s},
        {{windows, u"&Distraction-Free Mode"_s},
         u"Hide everything but the editor and go full-screen (F11; Esc to exit)"_s},
        {{windows, u"&Typewriter Mode"_s},
         u"Keep the line you are writing centred in the editor"_s},
        {{windows, u"&Focus Mode"_s}, u"Dim every paragraph except the one you are writing"_s},
        {{windows, u"&Page Layout View"_s},
         u"Show the document as a print-width page with page breaks, rather than a plain "
         "draft"_s},
        {{windows, u"Zoom &In"_s},
         u"Increase the on-screen text size (also Ctrl+mouse-wheel)"_s},
        {{windows, u"Zoom &Out"_s},
         u"Decrease the on-screen text size (also Ctrl+mouse-wheel)"_s},
        {{windows, u"&Reset Zoom"_s}, u"Reset the on-screen text size to normal"_s},
        {{windows, u"&Perspectives"_s},
         u"Switch between saved dock-layout perspectives, or save the current one"_s},
        {{windows, u"&Theme"_s}, u"Choose the application colour theme"_s},
        {{windows, u"&Language"_s},
         u"Choose the interface language (applies when you restart)"_s},
        {{windows, u"Codex"_s}, u"Show or hide the Codex panel"_s},
        {{help, u"&Welcome…"_s}, u"Show the welcome screen with starting points"_s},
        {{help, u"Take the &Tour"_s},
         u"A guided walkthrough of the main panels and what they do"_s},
        {{help, u"Connect Claude &Desktop…"_s},
         u"Use your Claude subscription with this project: the setup snippet for Claude "
         "Desktop's local MCP server configuration"_s},
    };
    // Nothing is triggered here, so the rows don't depend on each other and their order is free.
    for (const auto& [path, toolTip] : rows) {
        SCOPED_TRACE(path.join(u" ▸ "_s).toStdString());
        QAction* action = find(path);
        ASSERT_NE(action, nullptr);
        // For a submenu the description is set on the QMenu, so that is where it is read. For a
        // plain entry with no tool tip set, Qt derives one from the text, so "&Reset Layout" would
        // show "Reset Layout" and fail against the expected sentence instead of passing as empty.
        const QString shown = action->menu() ? action->menu()->toolTip() : action->toolTip();
        EXPECT_EQ(shown, toolTip);
    }
}

// Checks the order and the grouping, which a lookup by text can't show. An added, removed or moved
// entry, or a separator, fails the comparison.
TEST_F(MainWindowMenusTest, TheMenusHoldTheirEntriesInOrder)
{
    // Flattens one menu to a list of texts with "-" for each separator. Submenus appear by title
    // alone, and an unknown title gives an empty list, which then fails against the expected one.
    const auto texts = [this](const QString& title) {
        QStringList result;
        for (QAction* menu : window_->menuBar()->actions())
            if (menu->text() == title)
                for (QAction* action : menu->menu()->actions())
                    result << (action->isSeparator() ? u"-"_s : action->text());
        return result;
    };
    EXPECT_EQ(texts(u"&File"_s),
              (QStringList{u"&Open…"_s, u"Open Project Fol&der…"_s, u"&New Project…"_s,
                           u"Open &Recent"_s, u"&Quick Open…"_s, u"&Save"_s, u"Save &As…"_s,
                           u"Save as Fo&lder…"_s, u"Save as &Template…"_s,
                           u"Save as Content &Pack…"_s, u"Apply &Content Pack…"_s,
                           u"&Back Up Project Now"_s, u"Check for E&xternal Changes…"_s, u"-"_s,
                           u"Mounted &Libraries…"_s, u"Mana&ge Audiences…"_s, u"Open PD&F…"_s,
                           u"-"_s, u"&Import"_s, u"&Export"_s}));
    EXPECT_EQ(texts(u"&Edit"_s),
              (QStringList{u"&Undo"_s, u"&Redo"_s, u"-"_s, u"&Find && Replace…"_s,
                           u"&Replace…"_s, u"Find in &Project…"_s, u"-"_s, u"Next &Mention"_s,
                           u"&Previous Mention"_s, u"-"_s, u"&Preferences…"_s}));
    // The lookup tests here have no rows for this menu, so its entries are pinned down by text and
    // order alone.
    EXPECT_EQ(texts(u"&AI"_s),
              (QStringList{u"AI &Settings…"_s, u"Manage &Personas…"_s,
                           u"Manage AI &Commands…"_s, u"-"_s, u"&Build World Index"_s,
                           u"As&k Your World…"_s, u"&Find Similar Entities…"_s,
                           u"Se&mantic Search…"_s, u"Generate &Codex from Manuscript…"_s,
                           u"Ask an A&gent…"_s, u"&Generate Image…"_s, u"Generate &Speech…"_s,
                           u"-"_s, u"&Apply AI Command…"_s, u"Batch AI Co&mmand…"_s,
                           u"Run Command C&hain…"_s, u"-"_s, u"Token &Usage…"_s}));
    // The Windows menu: one toggle per dock in the order of their object names, then the rest.
    const QStringList windows = texts(u"&Windows"_s);
    // 41 dock toggles and 16 fixed items, separators included, make 57. Fatal, because the slices
    // below assume this split. Adding a dock means raising 41 here and in the mid() call further
    // down.
    ASSERT_EQ(windows.size(), 41 + 16);
    // Of the toggles only the first three are named, as a sample of the order. The others are
    // covered by the count.
    EXPECT_EQ(windows.mid(0, 3), (QStringList{u"AI Chat"_s, u"Agenda"_s, u"Beat Sheet"_s}));
    // Index 41 is the first item after the toggles, the separator, so this slice holds the 16
    // fixed items to the end of the menu.
    EXPECT_EQ(windows.mid(41),
              (QStringList{u"-"_s, u"Show &All Panels"_s, u"&Reset Layout"_s,
                           u"&Distraction-Free Mode"_s, u"&Typewriter Mode"_s, u"&Focus Mode"_s,
                           u"&Page Layout View"_s, u"-"_s, u"Zoom &In"_s, u"Zoom &Out"_s,
                           u"&Reset Zoom"_s, u"-"_s, u"&Perspectives"_s, u"-"_s, u"&Theme"_s,
                           u"&Language"_s}));
    EXPECT_EQ(texts(u"&Help"_s),
              (QStringList{u"&Welcome…"_s, u"Take the &Tour"_s, u"Check for &Updates…"_s,
                           u"Connect Claude &Desktop…"_s, u"&Keyboard Shortcuts"_s, u"-"_s,
                           u"&About Kestrine"_s, u"About &Qt"_s}));

    // The Documents panel's "More ▾" offers the editor-side actions too.
    const auto documentsMore = [this] {
        // This menu hangs on a tool button and not on the menu bar, so it is reached through the
        // action's id and its default widget. If the action is no widget action, the empty list
        // makes the comparison below fail.
        QStringList result;
        auto* more = qobject_cast<QWidgetAction*>(window_->action(u"doc.moreMenu"_s));
        if (!more)
            return result;
        for (QAction* action :
             qobject_cast<QToolButton*>(more->defaultWidget())->menu()->actions())
            result << (action->isSeparator() ? u"-"_s : action->text());
        return result;
    };
    EXPECT_EQ(documentsMore(),
              (QStringList{u"Change Kind…"_s, u"Toggle Pin"_s, u"Show Unsupported Claims…"_s,
                           u"Tidy Screenplay Formatting"_s, u"Mark Screenplay Revision"_s,
                           u"Version History…"_s, u"Variants"_s, u"-"_s, u"Move Up"_s,
                           u"Move Down"_s, u"Promote"_s, u"Demote"_s, u"-"_s,
                           u"Delete Document"_s}));
}

// Takes the actions by id from the window instead of by path, as their menu belongs to a panel.
// The recorders still answer, so each operation stops at its first message or dialog.
TEST_F(MainWindowMenusTest, TheEditorSideActionsOfTheDocumentsPanelReachTheirOperations)
{
    // The untitled project's welcome document is prose and cites nothing.
    const struct
    {
        // Serves both as the key for the lookup and as the name of the row in failure messages.
        const char* id;
        QString leadsTo;
    } rows[] = {
        {"doc.tidyScreenplay", u"information Tidy Screenplay Formatting"_s},
        {"doc.unsupportedClaims", u"information Unsupported Claims"_s},
        {"doc.versionHistory", u"dialog VersionHistoryDialog"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // The rows share one window and one event list, so without this the second row would be
        // compared with the first one's message.
        events_.clear();
        window_->action(QString::fromLatin1(row.id))->trigger();
        // There is no waiting here: the prompt has to be raised before trigger() returns. Fatal,
        // since front() needs an element.
        ASSERT_FALSE(events_.isEmpty());
        // Compared in full, unlike the prefix match of the menu test, so the title has to be
        // complete here.
        EXPECT_EQ(events_.front(), row.leadsTo);
    }
}

} // namespace
