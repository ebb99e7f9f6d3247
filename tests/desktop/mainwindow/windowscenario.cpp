#include "windowscenario.h"

#include "app/storage/projectfolder.h"
#include "app/storage/singlefile.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/framecontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/panels.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "support/outsiderace.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace Qt::StringLiterals;

namespace ks::test {

namespace {

// Every JSON file below the folder, by relative path, parsed so that formatting differences
// do not count; other files by their bytes.
std::map<QString, QByteArray> folderContents(const QString& folder)
{
    std::map<QString, QByteArray> contents;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        if (path.endsWith(u".json"_s)) {
            QJsonDocument json = QJsonDocument::fromJson(bytes);
            QJsonObject object = json.object();
            // A document's body counts by what it shows: the editor writes the HTML of what
            // it shows back into a body it read as Markdown, without any edit.
            if (object.value(u"type"_s).toString() == u"document"_s) {
                const bool screenplay = object.value(u"kind"_s).toString() == u"screenplay"_s;
                object.insert(u"body"_s,
                              storedBodyText(object.value(u"body"_s).toString(), screenplay));
                json.setObject(object);
            }
            if (!json.isNull())
                bytes = json.toJson(QJsonDocument::Indented);
        }
        contents.emplace(root.relativeFilePath(path), std::move(bytes));
    }
    return contents;
}

// The first line where the two differ, from each side.
QString firstDifference(const QByteArray& model, const QByteArray& disk)
{
    const QList<QByteArray> mine = model.split('\n');
    const QList<QByteArray> theirs = disk.split('\n');
    for (qsizetype line = 0; line < std::max(mine.size(), theirs.size()); ++line) {
        const QByteArray a = line < mine.size() ? mine[line] : QByteArray();
        const QByteArray b = line < theirs.size() ? theirs[line] : QByteArray();
        if (a != b)
            return u"  model: "_s + QString::fromUtf8(a.trimmed().left(600)) + u"\n   disk: "_s
                   + QString::fromUtf8(b.trimmed().left(600));
    }
    return {};
}

} // namespace

QString storedBodyText(const QString& body, bool screenplay)
{
    if (screenplay)
        return body.simplified();
    QTextDocument document;
    if (!body.isEmpty() && !Qt::mightBeRichText(body))
        document.setMarkdown(body);
    else
        document.setHtml(body);
    return document.toPlainText().simplified();
}

WindowScenario::WindowScenario() = default;
WindowScenario::~WindowScenario() = default;

void WindowScenario::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    auto settings = std::make_unique<MemorySettings>();
    settings_ = settings.get();
    // Autosave would save at a time no scenario chose.
    settings_->setValue(u"editor/autosave", u"false"_s);
    window_ = std::make_unique<desktop::MainWindow>(std::move(settings));
    installPrompts();
    watchdog_ = new QTimer(window_.get());
    watchdog_->setInterval(100);
    QObject::connect(watchdog_, &QTimer::timeout, window_.get(), [this] { closeStrayModal(); });
    watchdog_->start();

    window_->resize(1280, 800);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));

    // As the welcome's "Open the sample project" does, its save question answered here.
    projectFile_ = dir_.filePath(u"Kestrine Sample.kestrine"_s);
    answerPath(projectFile_);
    window_->frame().openSampleProject();
    ASSERT_TRUE(settleOpening());
    settle();
    ASSERT_EQ(window_->workspace().projectFilePath(), QFileInfo(projectFile_).absoluteFilePath())
        << messages_.join(u'\n').toStdString();
    ASSERT_NE(documentTitled(u"Chapter One"_s), nullptr);
}

void WindowScenario::TearDown()
{
    if (!window_)
        return;
    // Closing must not ask about unsaved edits: the window goes without its close event.
    watchdog_->stop();
    window_->hide();
    window_.reset();
    settle();
}

core::Project& WindowScenario::project() const
{
    return *window_->workspace().project();
}

desktop::DocumentEditor& WindowScenario::editor() const
{
    return *window_->panels().editor;
}

// ---- Answers -------------------------------------------------------------------------------

bool WindowScenario::unexpected(const QString& what)
{
    ++unexpected_;
    if (std::getenv("KS_RANDOM_WALK_VERBOSE"))
        std::printf("  cancelled: %s\n", qPrintable(what));
    if (!tolerateUnexpected_ && !random_)
        ADD_FAILURE() << "unexpected " << what.toStdString();
    return false;
}

void WindowScenario::installPrompts()
{
    desktop::MainWindowPrompts& prompts = window_->prompts();
    const auto note = [this](const QString& title, const QString& text) {
        messages_ << title + u": "_s + text;
    };
    prompts.warning = note;
    prompts.information = note;
    prompts.question = [this, note](const QString& title, const QString& text) {
        note(title, text);
        if (questionAnswer_)
            return *questionAnswer_;
        if (random_)
            return coin();
        return unexpected(u"question "_s + title + u": "_s + text);
    };
    prompts.questionDefaultNo = prompts.question;
    prompts.unsavedChanges = [this, note](const QString& title, const QString& text) {
        note(title, text);
        unexpected(u"unsaved-changes question: "_s + text);
        return desktop::UnsavedChoice::Cancel;
    };
    prompts.conflicts = [this, note](const QString& text, const QString& informative) {
        note(text, informative);
        unexpected(u"conflict question: "_s + text);
        return desktop::ConflictChoice::Cancel;
    };
    prompts.openWhere = [this](const QString& text) {
        unexpected(u"open-where question: "_s + text);
        return desktop::OpenWhere::Cancel;
    };
    const auto path = [this](const QString& title) {
        if (paths_.empty()) {
            // A random walk never picks a real file: the answer is "cancel".
            if (!random_)
                unexpected(u"file question "_s + title);
            return QString();
        }
        QString answer = paths_.front();
        paths_.pop_front();
        return answer;
    };
    prompts.openFile = [path](const QString& title, const QString&) { return path(title); };
    prompts.saveFile = [path](const QString& title, const QString&, const QString&) {
        return path(title);
    };
    prompts.folder = [path](const QString& title) { return path(title); };
    const auto text = [this](const QString& title) -> std::optional<QString> {
        if (texts_.empty()) {
            if (random_) {
                static const QStringList words{u"Lantern"_s, u"Harbour"_s, u"42"_s,
                                               u""_s, u"Ash, Ember"_s, u"1270"_s};
                if (coin())
                    return std::nullopt;
                return words.at(int((*random_)() % words.size()));
            }
            unexpected(u"text question "_s + title);
            return std::nullopt;
        }
        QString answer = texts_.front();
        texts_.pop_front();
        return answer;
    };
    prompts.text = [text](const QString& title, const QString&) {
        return text(title).value_or(QString());
    };
    prompts.askText = [text](const QString& title, const QString&, const QString&) {
        return text(title);
    };
    prompts.askMultiLineText = prompts.askText;
    const auto choice = [this](const QString& title,
                               const QStringList& items) -> std::optional<QString> {
        if (choices_.empty()) {
            if (random_) {
                if (items.isEmpty() || coin())
                    return std::nullopt;
                return items.at(int((*random_)() % items.size()));
            }
            unexpected(u"choice "_s + title);
            return std::nullopt;
        }
        QString answer = choices_.front();
        choices_.pop_front();
        return answer;
    };
    prompts.item = [choice](const QString& title, const QString&, const QStringList& items) {
        return choice(title, items).value_or(QString());
    };
    prompts.choose = [choice](const QString& title, const QString&, const QStringList& items,
                              int) { return choice(title, items); };
    // A dialog the window keeps up to date while it goes on (how far a save got): shown
    // without its modality, which the watchdog would take for a stray modal window.
    prompts.showDialog = [](QDialog& dialog) {
        dialog.setWindowModality(Qt::NonModal);
        dialog.show();
    };
    prompts.runDialog = [this](QDialog& dialog) {
        if (dialogs_.empty()) {
            if (random_) {
                // OK without changing anything, or Cancel.
                dialog.show();
                settle();
                const int result = coin() ? QDialog::Accepted : QDialog::Rejected;
                dialog.hide();
                giveBackActivation();
                return result;
            }
            unexpected(u"dialog "_s + QString::fromLatin1(dialog.metaObject()->className()));
            return int(QDialog::Rejected);
        }
        const auto answer = std::move(dialogs_.front());
        dialogs_.pop_front();
        dialog.show();
        settle();
        const int result = answer(dialog);
        dialog.hide();
        giveBackActivation();
        return result;
    };
}

void WindowScenario::giveBackActivation()
{
    // As a window manager does when a dialog or pop-up closes: its window is active again, so
    // the next click gives the focus to what it lands on. The offscreen platform can leave a
    // hidden pop-up (the editor's completion list) as the active window.
    const QWidget* active = QApplication::activeWindow();
    if ((active == nullptr || !active->isVisible()) && window_->isVisible()) {
        window_->activateWindow();
        QApplication::setActiveWindow(window_.get());
        settle();
    }
}

bool WindowScenario::coin()
{
    return random_ && ((*random_)() & 1u) != 0;
}

void WindowScenario::answerDialog(std::function<int(QDialog&)> answer)
{
    dialogs_.push_back(std::move(answer));
}

void WindowScenario::runNextDialogModally(std::function<void(QDialog&)> answer)
{
    desktop::MainWindowPrompts& prompts = window_->prompts();
    prompts.runDialog = [this, answered = prompts.runDialog,
                         answer = std::move(answer)](QDialog& dialog) {
        // Taken out first: putting the answers back destroys this function.
        WindowScenario* const scenario = this;
        const std::function<void(QDialog&)> once = answer;
        scenario->window_->prompts().runDialog = answered;
        scenario->modalRun_ = &dialog;
        QTimer::singleShot(0, &dialog, [&dialog, once] { once(dialog); });
        const int result = dialog.exec();
        scenario->modalRun_ = nullptr;
        return result;
    };
}

void WindowScenario::closeStrayModal()
{
    // A dialog that bypasses the prompts would block the test for ever: it is a failure,
    // answered with "cancel".
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != modalRun_) {
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && !ownDialogs_.empty()) {
            const std::function<void(QDialog&)> answer = std::move(ownDialogs_.front());
            ownDialogs_.pop_front();
            modalRun_ = dialog;
            answer(*dialog);
            return;
        }
        unexpected(u"modal window "_s + QString::fromLatin1(modal->metaObject()->className())
                   + u" \""_s + modal->windowTitle() + u'"');
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    // A menu run with exec() blocks as well; one left open for half a second is closed.
    static int popupTicks = 0;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        if (++popupTicks >= 5) {
            popupTicks = 0;
            popup->close();
        }
    } else {
        popupTicks = 0;
    }
}

// ---- Finding things ------------------------------------------------------------------------

QDockWidget* WindowScenario::dock(const QString& objectName) const
{
    return window_->dockManager().findDock(objectName);
}

QDockWidget* WindowScenario::raiseDock(const QString& objectName)
{
    QDockWidget* found = dock(objectName);
    if (!found) {
        ADD_FAILURE() << "no dock " << objectName.toStdString();
        return nullptr;
    }
    found->show();
    found->raise();
    settle();
    return found;
}

QWidget* WindowScenario::inspectorField(const QString& label) const
{
    QWidget* inspector = window_->panels().codexInspector;
    auto* form = qobject_cast<QFormLayout*>(inspector->layout());
    if (!form)
        return nullptr;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* fieldItem = form->itemAt(row, QFormLayout::FieldRole);
        auto* labelWidget = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
        if (!labelWidget || !fieldItem || !fieldItem->widget())
            continue;
        if (labelWidget->text().remove(u'&') != label)
            continue;
        QWidget* field = fieldItem->widget();
        // A row of the category's own fields holds the editor and its move buttons; a
        // reference is a combo box beside an "open" button.
        const auto isEditor = [](QWidget* widget) {
            return qobject_cast<QTextEdit*>(widget) || qobject_cast<QComboBox*>(widget)
                || qobject_cast<QCheckBox*>(widget);
        };
        if (isEditor(field))
            return field;
        for (QWidget* child : field->findChildren<QWidget*>())
            if (isEditor(child))
                return child;
        return field;
    }
    return nullptr;
}

core::Document* WindowScenario::documentTitled(const QString& title) const
{
    for (const auto& [id, object] : project().objects())
        if (auto* document = dynamic_cast<core::Document*>(object.get()))
            if (document->title() == title)
                return document;
    return nullptr;
}

core::Entity* WindowScenario::entityNamed(const QString& name) const
{
    for (const auto& [id, object] : project().objects())
        if (auto* entity = dynamic_cast<core::Entity*>(object.get()))
            if (entity->name() == name)
                return entity;
    return nullptr;
}

// ---- Real events ---------------------------------------------------------------------------

void WindowScenario::settle(int milliseconds)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QTest::qWait(milliseconds);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QStringList shownRows(const QTreeView* tree, const QModelIndex& parent, int depth)
{
    QStringList rows;
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const bool open = model->hasChildren(index) && tree->isExpanded(index);
        rows.append(QString(depth, u' ') + index.data().toString() + (open ? u"+"_s : QString()));
        if (open)
            rows += shownRows(tree, index, depth + 1);
    }
    return rows;
}

bool settleOpening(desktop::MainWindow& window, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // A project file's save packs beside the window: it settles too.
    while (window.lifecycle().isOpeningProject() || window.lifecycle().isSaving()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    // What the adopted project posted (the views' refresh) runs too.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return true;
}

QWidget* WindowScenario::focusWidget() const
{
    return QApplication::focusWidget();
}

void WindowScenario::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // As for clicks: a key reaches the focus and the window's shortcuts only in the active
    // window, which a closed pop-up or dialog can leave without activation on a loaded machine.
    giveBackActivation();
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = window_.get();
    QTest::keyClick(target, key, modifiers);
    settle();
}

namespace {

void queueKeyEvent(QWindow* window, std::optional<ulong> typedAt, QEvent::Type type, int key,
                   Qt::KeyboardModifiers modifiers, const QString& text)
{
    using Keys = QWindowSystemInterface;
    if (typedAt)
        Keys::handleKeyEvent<Keys::AsynchronousDelivery>(window, *typedAt, type, key, modifiers,
                                                         text);
    else
        Keys::handleKeyEvent<Keys::AsynchronousDelivery>(window, type, key, modifiers, text);
}

} // namespace

void WindowScenario::queueKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers,
                              std::optional<ulong> typedAt)
{
    const QString text = key == Qt::Key_Return   ? u"\r"_s
                         : key == Qt::Key_Escape ? u"\x1b"_s
                         : modifiers != Qt::NoModifier || key > 0xff
                             ? QString()
                             : QString(QChar(key)).toLower();
    queueKeyEvent(window, typedAt, QEvent::KeyPress, key, modifiers, text);
    queueKeyEvent(window, typedAt, QEvent::KeyRelease, key, modifiers, text);
}

void WindowScenario::queueKeys(QWindow* window, const QString& text, std::optional<ulong> typedAt)
{
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\x1b') {
            queueKey(window, c == u'\n' ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier,
                     typedAt);
            continue;
        }
        const int key = c.isLetter() ? int(Qt::Key_A) + (c.toUpper().unicode() - u'A')
                                     : int(c.unicode());
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        queueKeyEvent(window, typedAt, QEvent::KeyPress, key, modifiers, QString(c));
        queueKeyEvent(window, typedAt, QEvent::KeyRelease, key, modifiers, QString(c));
    }
}

void WindowScenario::click(QWidget* widget, std::optional<QPoint> at)
{
    if (!widget) {
        ADD_FAILURE() << "click on no widget";
        return;
    }
    if (!widget->isVisible()) {
        ADD_FAILURE() << "click on a hidden " << widget->metaObject()->className();
        return;
    }
    // On a loaded machine the window can lose its activation to a closed pop-up or dialog;
    // a click then moves no focus, which a real window manager never lets happen.
    giveBackActivation();
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
    settle();
}

void WindowScenario::rightClick(QWidget* widget, std::optional<QPoint> at)
{
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "right click on no visible widget";
        return;
    }
    giveBackActivation();
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPoint point = widget->mapTo(top, at.value_or(widget->rect().center()));
    // The press and release, and the menu request the window system makes of them.
    QTest::mouseClick(window, Qt::RightButton, {}, point);
    QWindowSystemInterface::handleContextMenuEvent(window, true, point,
                                                   window->mapToGlobal(point), Qt::NoModifier);
    QWindowSystemInterface::flushWindowSystemEvents();
    settle();
}

void chooseInNextMenu(const QString& text)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        menu->close();
    });
    timer->start();
}

QString WindowScenario::serverProgram()
{
    return QStringLiteral(KS_MCP_BINARY);
}

QByteArray WindowScenario::callServer(const QString& tool, const QJsonObject& arguments,
                                      const QString& project) const
{
    const QString path = project.isEmpty() ? projectFile() : project;
    // Ended, its input closed, before the reply is handed back: the server has saved and gone.
    QByteArray reply;
    {
        ks::test::McpServerProcess server(serverProgram(),
                                          QFileInfo(path).absolutePath(), path);
        if (!server.started()) {
            ADD_FAILURE() << "the server did not start";
            return {};
        }
        reply = server.callToolReply(tool, arguments);
    }
    if (reply.isEmpty())
        ADD_FAILURE() << "the server did not answer " << tool.toStdString();
    return reply;
}

void WindowScenario::chooseInCombo(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << "no item " << text.toStdString();
    const int column = combo->modelColumn();
    const QModelIndex root = combo->rootModelIndex();
    click(combo);
    // Guarded: the choice may rebuild the form the combo box lives in.
    const QPointer<QAbstractItemView> list = combo->view();
    const QPointer<QComboBox> box = combo;
    ASSERT_TRUE(list && list->isVisible()) << "the pop-up did not open";
    // The pop-up ignores a release for one double-click interval after it opened, so that
    // the click that opened it chooses nothing. On a loaded machine that interval can pass
    // between the press and its release: the release then chooses the current item and
    // closes the pop-up, and the pop-up may also still refuse a click meant for the item.
    // A click on the item can also close the pop-up choosing nothing, when the pop-up was
    // still settling where it stands. So open it again when it closed without the item
    // chosen, and click again while it stays open, as a writer whose click did nothing would.
    // A choice that rebuilt the form took the combo box with it: that choice was made.
    bool clicked = false;
    for (int attempt = 0; attempt < 20 && list; ++attempt) {
        if (!list->isVisible()) {
            if (clicked && (!box || box->currentIndex() == index))
                break;
            clicked = false;
            click(combo);
            continue;
        }
        clicked = false;
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        if (!list || !list->isVisible())
            continue;
        const QModelIndex item = list->model()->index(index, column, root);
        list->scrollTo(item);
        settle();
        // Over the item first, as a hand moves there, then the click.
        const QPoint at = list->visualRect(item).center();
        QTest::mouseMove(list->viewport(), at);
        settle();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        settle();
        clicked = true;
    }
    EXPECT_TRUE(clicked && (!list || !list->isVisible()))
        << "the pop-up did not take the click on " << text.toStdString();
}

void WindowScenario::clickRow(QAbstractItemView* view, const QModelIndex& index)
{
    clickRow(view, [index] { return index; });
}

void WindowScenario::clickRow(QAbstractItemView* view, const std::function<QModelIndex()>& find)
{
    ASSERT_NE(view, nullptr);
    const auto show = [&] {
        const QModelIndex index = find();
        if (auto* tree = qobject_cast<QTreeView*>(view))
            for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
                tree->expand(parent);
        view->scrollTo(index);
        return index;
    };
    ASSERT_TRUE(show().isValid());
    settle();
    const QModelIndex index = show();
    ASSERT_TRUE(index.isValid());
    const QRect rect = view->visualRect(index);
    ASSERT_TRUE(rect.isValid()) << "the row is not shown";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    settle();
}

void WindowScenario::type(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClicks(target, text);
    settle();
}

void WindowScenario::typeIntoEditor(const QString& text)
{
    raiseDock(u"Editor"_s);
    desktop::DocumentEditor& shown = editor();
    click(shown.viewport(), QPoint(4, 4));
    ASSERT_EQ(QApplication::focusWidget(), &shown);
    QTest::keyClick(&shown, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&shown, text);
    settle();
}

void WindowScenario::openAsFolder()
{
    auto sample = app::Workspace::open(projectFile());
    ASSERT_TRUE(sample.has_value());
    const QString path = folder().filePath(u"Sample folder"_s);
    ASSERT_EQ((*sample)->saveAsFolder(path), std::nullopt);
    ASSERT_TRUE(window_->lifecycle().openProjectAt(path));
    settle();
    ASSERT_FALSE(window_->workspace().hasProjectFile());
}

void WindowScenario::clickAtEndOfParagraph(const QString& text)
{
    raiseDock(u"Editor"_s);
    desktop::DocumentEditor& shown = editor();
    QTextBlock block = shown.document()->begin();
    while (block.isValid() && !block.text().contains(text))
        block = block.next();
    ASSERT_TRUE(block.isValid()) << "no paragraph with " << text.toStdString();
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock);
    shown.setTextCursor(cursor);
    shown.ensureCursorVisible();
    settle();
    click(shown.viewport(), shown.cursorRect(cursor).center() + QPoint(-2, 0));
    ASSERT_EQ(QApplication::focusWidget(), &shown);
    QTest::keyClick(window_->windowHandle(), Qt::Key_End);
}

void WindowScenario::trigger(const QString& actionId)
{
    QAction* action = window_->action(actionId);
    ASSERT_NE(action, nullptr) << "no action " << actionId.toStdString();
    ASSERT_TRUE(action->isEnabled()) << actionId.toStdString() << " is disabled";
    action->trigger();
    settle();
}

// ---- A writer's steps ----------------------------------------------------------------------

void WindowScenario::openDocument(const QString& title)
{
    const core::Document* document = documentTitled(title);
    ASSERT_NE(document, nullptr) << "no document " << title.toStdString();
    const core::ContentId id = document->id();
    raiseDock(u"Documents"_s);
    const desktop::Panels& panels = window_->panels();
    clickRow(panels.documentsTree, [&] { return panels.documentModel->indexForId(id); });
    ASSERT_EQ(editor().currentId(), id) << "the editor does not show " << title.toStdString();
}

void WindowScenario::openEntity(const QString& name)
{
    const core::Entity* entity = entityNamed(name);
    ASSERT_NE(entity, nullptr) << "no entity " << name.toStdString();
    const core::ContentId id = entity->id();
    raiseDock(u"Codex"_s);
    const desktop::Panels& panels = window_->panels();
    clickRow(panels.codexTree, [&] { return panels.codexModel->indexForId(id); });
    raiseDock(u"Inspector"_s);
    ASSERT_EQ(window_->selection().entity, id) << "the Inspector does not show "
                                               << name.toStdString();
}

void WindowScenario::save()
{
    trigger(u"file.save"_s);
    // A project file is packed beside the window: the writer waits for the status bar to
    // say it is saved, the window answering meanwhile.
    for (int waited = 0; window_->lifecycle().isSaving() && waited < 60000; waited += 5)
        settle(5);
    EXPECT_FALSE(window_->lifecycle().isSaving());
    EXPECT_FALSE(window_->workspace().isModified())
        << "still modified after saving: " << messages_.join(u'\n').toStdString();
}

// ---- The agreement check -------------------------------------------------------------------

void WindowScenario::expectEditorShowsModel(const QString& step)
{
    const desktop::DocumentEditor& shown = editor();
    const core::Document* document = shown.currentDocument();
    if (!document)
        return;
    const bool screenplay = document->kind() == core::DocumentKind::Screenplay;
    EXPECT_EQ(storedBodyText(shown.storedBody(), screenplay),
              storedBodyText(document->body(), screenplay))
        << step.toStdString() << ": the editor does not show what \""
        << document->title().toStdString() << "\" stores";
}

void WindowScenario::expectModelMatchesDisk(const QString& step)
{
    const TempDir scratch;
    const QString live = scratch.filePath(u"live"_s);
    const QString unpacked = scratch.filePath(u"unpacked"_s);
    const QString reloaded = scratch.filePath(u"reloaded"_s);
    ASSERT_EQ(app::saveProject(project(), live), std::nullopt) << step.toStdString();
    // Where the open project lives: the sample's project file, or a folder it was saved to.
    QString where = window_->workspace().projectPath();
    if (window_->workspace().hasProjectFile()) {
        QDir().mkpath(unpacked);
        const auto extracted = app::extractProjectFile(where, unpacked);
        ASSERT_TRUE(extracted.has_value())
            << step.toStdString() << ": " << extracted.error().toStdString();
        where = unpacked;
    }
    auto fresh = app::loadProject(where);
    ASSERT_TRUE(fresh.has_value()) << step.toStdString() << ": " << fresh.error().toStdString();
    ASSERT_EQ(app::saveProject(**fresh, reloaded), std::nullopt) << step.toStdString();

    const auto mine = folderContents(live);
    const auto disk = folderContents(reloaded);
    QStringList problems;
    for (const auto& [path, bytes] : mine) {
        const auto other = disk.find(path);
        if (other == disk.end())
            problems << path + u" is in the model but not on disk"_s;
        else if (other->second != bytes)
            problems << path + u" differs between the model and the disk\n"_s
                            + firstDifference(bytes, other->second);
    }
    for (const auto& [path, bytes] : disk)
        if (!mine.contains(path))
            problems << path + u" is on disk but not in the model"_s;
    if (!problems.isEmpty())
        ADD_FAILURE() << step.toStdString() << ":\n" << problems.join(u'\n').toStdString();
}

void WindowScenario::expectAgreement(const QString& step)
{
    expectEditorShowsModel(step);
    expectModelMatchesDisk(step);
}

} // namespace ks::test
