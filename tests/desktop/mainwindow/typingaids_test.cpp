// The editor's typing aids as the writer meets them in the window: auto-correct inside
// quoted speech, and the name completion: the names it offers and the Return key beside it.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/command.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "support/qtprinters.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class TypingAids : public ks::test::WindowScenario
{
protected:
    // The paragraph the cursor ends in after typing the text into a fresh paragraph at the
    // end of Chapter One.
    QString typeParagraph(const QString& text)
    {
        typeIntoEditor(QString());
        pressEnter();
        typeAnyText(text);
        return editor().textCursor().block().text();
    }

    void addEntity(const QString& name)
    {
        auto& project = *window().workspace().project();
        auto entity = std::make_unique<ks::core::Entity>(ks::core::ContentId::generate(),
                                                         ks::core::ContentId(), name);
        window().workspace().undoStack().push(
            std::make_unique<ks::core::AddObjectCommand>(&project, std::move(entity)));
        settle();
    }

    // The names the completion list shows, top to bottom.
    static QStringList offered(QCompleter* completer)
    {
        QStringList names;
        const QAbstractItemModel* model = completer->completionModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }

    // Keys for every character, those beyond ASCII too (as a keyboard layout or an input
    // method gives them: a key press carrying the text).
    void typeAnyText(const QString& text)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(target, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        settle();
    }
};

TEST_F(TypingAids, AutoCorrectReachesTheFirstWordOfQuotedSpeech)
{
    openDocument(u"Chapter One"_s);
    struct Case
    {
        const char* name;
        QString typed;
        QString expected;
    };
    const QString open(QChar(0x201c));
    const QString close(QChar(0x201d));
    const QString openSingle(QChar(0x2018));
    const QString closeSingle(QChar(0x2019));
    const std::vector<Case> cases{
        {"straight double quote", u"He said \"taht was it\" "_s,
         u"He said "_s + open + u"that was it"_s + close + u' '},
        {"straight single quote", u"She said 'taht was it' "_s,
         u"She said "_s + openSingle + u"that was it"_s + closeSingle + u' '},
        {"curly quotes typed as they are", u"He said \u201ctaht\u201d "_s,
         u"He said \u201cthat\u201d "_s},
        {"guillemets", u"Il dit \u00abtaht\u00bb "_s, u"Il dit \u00abthat\u00bb "_s},
        {"low opening quote", u"Er sagte \u201etaht\u201c "_s, u"Er sagte \u201ethat\u201c "_s},
        {"closing mark after the word", u"\"teh\" "_s, open + u"the"_s + close + u' '},
        {"a word inside stays a word", u"don't taht "_s, u"don"_s + closeSingle + u"t that "_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typeParagraph(c.typed), c.expected);
    }
}

// The words of the paragraph the cursor is in that carry the misspelling underline, each as
// far as its underline goes.
QStringList underlinedWords(const QTextBlock& block)
{
    QStringList words;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            words.append(block.text().mid(range.start, range.length));
    }
    return words;
}

// Auto-correct types ’ into the contractions the writer types with ', and the words it makes
// are words to the spell checker: nothing of them is underlined, while a misspelling beside
// them is, whole; the menu of a misspelt word with an apostrophe offers the contraction meant
// and adds or ignores the whole word.
TEST_F(TypingAids, ContractionsAreOneWordToTheSpellChecker)
{
    openDocument(u"Chapter One"_s);
    // The names of the codex are gathered on a worker; until then no word is marked.
    const QString probe = typeParagraph(u"Zzqxv "_s);
    for (int wait = 0; wait < 100 && underlinedWords(editor().textCursor().block()).isEmpty();
         ++wait)
        settle(50);
    ASSERT_EQ(underlinedWords(editor().textCursor().block()), QStringList{u"Zzqxv"_s}) << probe.toStdString();

    const QString apostrophe(QChar(0x2019));
    const QString typed = typeParagraph(
        u"It isn't here and don't go, she'd said, Vashtar's boat won't zzqxv dosen't "_s);
    EXPECT_EQ(typed, u"It isn"_s + apostrophe + u"t here and don"_s + apostrophe
                         + u"t go, she"_s + apostrophe + u"d said, Vashtar"_s + apostrophe
                         + u"s boat won"_s + apostrophe + u"t zzqxv dosen"_s + apostrophe
                         + u"t "_s);
    const QTextBlock block = editor().textCursor().block();
    EXPECT_EQ(underlinedWords(block), (QStringList{u"Vashtar"_s + apostrophe + u"s"_s,
                                                   u"zzqxv"_s, u"dosen"_s + apostrophe + u"t"_s}));

    // Right-clicking a word inside it, as the writer does.
    const auto rightClickOn = [this](const QString& word) {
        const QTextBlock paragraph = editor().textCursor().block();
        QTextCursor at(paragraph);
        at.setPosition(paragraph.position() + int(paragraph.text().indexOf(word)) + 2);
        rightClick(editor().viewport(), editor().cursorRect(at).center());
        settle(100);
    };
    ks::test::chooseInNextMenu(u"doesn"_s + apostrophe + u"t"_s);
    rightClickOn(u"dosen"_s);
    EXPECT_TRUE(editor().textCursor().block().text().endsWith(
        u"zzqxv doesn"_s + apostrophe + u"t "_s))
        << editor().textCursor().block().text().toStdString();

    ks::test::chooseInNextMenu(ks::desktop::DocumentEditor::tr("Add to Dictionary"));
    rightClickOn(u"Vashtar"_s);
    EXPECT_EQ(underlinedWords(editor().textCursor().block()), QStringList{u"zzqxv"_s});
    const QString kept = typeParagraph(u"Vashtar's oar "_s);
    Q_UNUSED(kept);
    EXPECT_TRUE(underlinedWords(editor().textCursor().block()).isEmpty())
        << "the word added is the whole word, whichever apostrophe it is typed with";
}

TEST_F(TypingAids, ReturnStartsAParagraphWhenTheNameIsAlreadyTyped)
{
    auto& project = *window().workspace().project();
    auto entity = std::make_unique<ks::core::Entity>(ks::core::ContentId::generate(),
                                                     ks::core::ContentId(), u"Ari"_s);
    window().workspace().undoStack().push(
        std::make_unique<ks::core::AddObjectCommand>(&project, std::move(entity)));
    settle();
    openDocument(u"Chapter One"_s);

    typeIntoEditor(QString());
    pressEnter();
    type(u"She thought of Ari"_s);
    QCompleter* completer = editor().findChild<QCompleter*>();
    ASSERT_NE(completer, nullptr);
    ASSERT_TRUE(completer->popup()->isVisible()) << "the name is offered while it is typed";
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    settle();
    type(u"Next line."_s);
    const QTextBlock current = editor().textCursor().block();
    EXPECT_EQ(current.text(), u"Next line."_s);
    EXPECT_EQ(current.previous().text(), u"She thought of Ari"_s);

    // A name only begun is still completed by Return, and the Return goes into the name.
    pressEnter();
    type(u"Then ar"_s);
    ASSERT_TRUE(completer->popup()->isVisible());
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(completer->popup()->isVisible());
    EXPECT_EQ(editor().textCursor().block().text(), u"Then Ari"_s);
}

TEST_F(TypingAids, ANameBegunOffersTheNamesItBeginsInTheReadersOrder)
{
    for (const QString& name : {u"zephyrine"_s, u"Zéphir"_s, u"Zephyra"_s, u"Zephyr"_s})
        addEntity(name);
    openDocument(u"Chapter One"_s);
    typeIntoEditor(QString());
    pressEnter();
    QCompleter* completer = editor().findChild<QCompleter*>();
    ASSERT_NE(completer, nullptr);
    const struct
    {
        const char* name;
        QString typed;
        QStringList offered;
    } steps[] = {
        {"two letters, case ignored", u"She met ze"_s,
         {u"Zephyr"_s, u"Zephyra"_s, u"zephyrine"_s}},
        {"more letters of all three", u"phyr"_s, {u"Zephyr"_s, u"Zephyra"_s, u"zephyrine"_s}},
        {"one name left", u"a"_s, {u"Zephyra"_s}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        type(step.typed);
        ASSERT_TRUE(completer->popup()->isVisible());
        EXPECT_EQ(offered(completer), step.offered);
    }
    // A name the codex gains while the list is open joins it.
    addEntity(u"Zephyrant"_s);
    EXPECT_EQ(offered(completer), (QStringList{u"Zephyra"_s, u"Zephyrant"_s}));
    type(u"n"_s);
    ASSERT_TRUE(completer->popup()->isVisible());
    EXPECT_EQ(offered(completer), QStringList{u"Zephyrant"_s});

    // A word that begins no name offers nothing, and the next name begun is offered again.
    type(u" the "_s);
    EXPECT_FALSE(completer->popup()->isVisible());
    type(u"zeph"_s);
    ASSERT_TRUE(completer->popup()->isVisible());
    EXPECT_EQ(offered(completer).size(), 4);
    QTest::keyClick(completer->popup(), Qt::Key_Escape);
}

// A codex larger than the window sorts at once: its names are offered in the reader's order
// as soon as they are in the project, and again after a rename, a word begun before they are
// sorted offered them once they are, without the window waiting for them.
TEST_F(TypingAids, ALargeCodexOffersItsNamesInTheReadersOrderFromTheStart)
{
    auto many = std::make_unique<ks::core::CompositeCommand>(u"Many names"_s);
    ks::core::Project& project = *window().workspace().project();
    const auto entity = [&project](const QString& name) {
        return std::make_unique<ks::core::AddObjectCommand>(
            &project, std::make_unique<ks::core::Entity>(ks::core::ContentId::generate(),
                                                          ks::core::ContentId(), name));
    };
    for (const QString& name : {u"quillon"_s, u"Quilla"_s, u"Quill"_s})
        many->add(entity(name));
    for (std::size_t i = 0; i <= ks::desktop::DocumentEditor::sortNamesAtOnceBelow; ++i)
        many->add(entity(u"Warden%1"_s.arg(qulonglong(i), 5, 10, QChar(u'0'))));
    openDocument(u"Chapter One"_s);
    typeIntoEditor(QString());
    QCompleter* completer = editor().findChild<QCompleter*>();
    ASSERT_NE(completer, nullptr);
    window().workspace().undoStack().push(std::move(many));
    // The window takes the names in as the edit is announced; the first word follows at once.
    QCoreApplication::sendPostedEvents();
    const struct
    {
        const char* name;
        std::function<void()> before;
        QString typed;
        QStringList offered;
    } steps[] = {
        {"the names just added", {}, u"qui"_s,
         {u"Quill"_s, u"Quilla"_s, u"quillon"_s}},
        {"the many names in order", {}, u"warden0000"_s,
         {u"Warden00000"_s, u"Warden00001"_s, u"Warden00002"_s, u"Warden00003"_s,
          u"Warden00004"_s, u"Warden00005"_s, u"Warden00006"_s, u"Warden00007"_s,
          u"Warden00008"_s, u"Warden00009"_s}},
        {"a rename, the word begun at once",
         [this] {
             openEntity(u"Quilla"_s);
             answerText(u"Quillette"_s);
             trigger(u"codex.renameEntity"_s);
             openDocument(u"Chapter One"_s);
             typeIntoEditor(QString());
         },
         u"qui"_s, {u"Quill"_s, u"Quillette"_s, u"quillon"_s}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.before)
            step.before();
        type(u" "_s + step.typed);
        // Sorted beside the window: the list shows them as soon as they are in.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return completer->popup()->isVisible() && offered(completer) == step.offered;
            },
            10000))
            << offered(completer).join(u", "_s).toStdString();
        QTest::keyClick(completer->popup(), Qt::Key_Escape);
    }
}

} // namespace
