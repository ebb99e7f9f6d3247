// The boxes, questions and tool tips the panels show their project texts in: a title or name
// that looks like HTML is shown as the text it is.

#include "desktop/frame/modalprompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

// Contains real tags, so a label left to detect the format itself would render them as markup.
const QString hostile = u"<i>Cori</i><img src=\"/tmp/x.png\"> and the rest"_s;

// Answers the next modal dialog once it is shown, after looking at its labels.
void inspectNextModal(const std::function<void(QWidget&)>& look)
{
    // Has to be called before the prompt: the prompt blocks in its own event loop, and that loop
    // is what runs this queued call. Rejecting the dialog afterwards lets the prompt return;
    // otherwise the test would hang.
    QTimer::singleShot(0, qApp, [look] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        look(*modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
}

// Matching on the whole text skips unrelated labels, such as those for icons. The flag keeps a
// dialog without any matching label from passing unnoticed.
void expectTextShownPlain(QWidget& dialog)
{
    bool shown = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().contains(hostile))
            continue;
        shown = true;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    EXPECT_TRUE(shown) << "the text is shown whole";
}

TEST(ModalPrompts, BoxesAndQuestionsShowTheirTextAsText)
{
    // Each prompt ends by rejection, so those that ask for text or an item have to report no
    // value.
    const std::vector<std::pair<const char*, std::function<void()>>> prompts = {
        {"warning", [] { showWarning(nullptr, u"T"_s, hostile); }},
        {"information", [] { showInformation(nullptr, u"T"_s, hostile); }},
        {"question", [] { askQuestion(nullptr, u"T"_s, hostile); }},
        {"yes or no", [] { askYesOrNo(nullptr, u"T"_s, hostile); }},
        {"a line of text", [] { EXPECT_EQ(askTextLine(nullptr, u"T"_s, hostile), std::nullopt); }},
        {"lines of text", [] { EXPECT_EQ(askTextLines(nullptr, u"T"_s, hostile), std::nullopt); }},
        {"an item",
         [] { EXPECT_EQ(askItem(nullptr, u"T"_s, hostile, {u"a"_s, u"b"_s}), std::nullopt); }},
    };
    for (const auto& [name, prompt] : prompts) {
        SCOPED_TRACE(name);
        inspectNextModal(expectTextShownPlain);
        prompt();
    }
    // Has no parent to delete it, so the test does.
    QLabel* label = plainLabel(hostile);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    delete label;
}

TEST(ModalPrompts, AToolTipThatLooksLikeHtmlIsEscaped)
{
    EXPECT_EQ(plainToolTip(u"assets/map.png"_s), u"assets/map.png"_s) << "plain stays as it is";
    // A lone "<" is not a tag, so this text too comes back unchanged.
    EXPECT_EQ(plainToolTip(u"a < b\nc"_s), u"a < b\nc"_s);
    const QString tip = plainToolTip(hostile + u"\nline"_s);
    // The tip becomes HTML itself, with the tags escaped. Rendering it in a document has to give
    // back the original characters, including the line break, which plain HTML would fold into a
    // space.
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText(), hostile + u"\nline"_s);
    EXPECT_FALSE(tip.contains(u"<img"_s));
}

} // namespace
} // namespace ks::desktop
