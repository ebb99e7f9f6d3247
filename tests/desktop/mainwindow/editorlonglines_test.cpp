// A paragraph with a run of text that offers no place to break a line (a pasted hash, a
// hostile file of one letter repeated) is shown breaking anywhere, in a screenplay and in
// prose alike, opened or pasted, and so is the screenplay's formatted preview; every other text
// keeps breaking between words. (How long the window takes over such a text is measured by
// the desktop benchmark.)

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/screenplaypanel.h"
#include "desktop/mainwindow/panels.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextOption>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class EditorLongLines : public ks::test::WindowScenario
{
protected:
    void addDocument(ks::core::DocumentKind kind, const QString& title, const QString& body)
    {
        auto document = std::make_unique<ks::core::Document>(ks::core::ContentId::generate(),
                                                             kind, title);
        document->setBody(body);
        window().workspace().undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
            window().workspace().project(), std::move(document)));
        settle();
    }
};

TEST_F(EditorLongLines, ARunWithoutBreaksIsWrappedAnywhere)
{
    const QString run = u"abcdefghij"_s.repeated(6000);
    const QString spaced = u"INT. HOUSE - DAY. She walks in. "_s.repeated(2000);
    // Non-breaking spaces are no place to break a line either.
    const QString joined = u"word\u00a0"_s.repeated(12000);
    struct Case
    {
        const char* name;
        ks::core::DocumentKind kind;
        QString body;
        QTextOption::WrapMode wrap;
    };
    const std::vector<Case> cases{
        {"screenplay of one run", ks::core::DocumentKind::Screenplay, run,
         QTextOption::WrapAnywhere},
        {"prose of one run", ks::core::DocumentKind::Prose, run, QTextOption::WrapAnywhere},
        {"a run among paragraphs", ks::core::DocumentKind::Prose,
         u"First.\n\n"_s + run + u"\n\nLast."_s, QTextOption::WrapAnywhere},
        {"words joined by non-breaking spaces", ks::core::DocumentKind::Screenplay, joined,
         QTextOption::WrapAnywhere},
        {"a long line of words", ks::core::DocumentKind::Screenplay, spaced,
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"rich text whose markup is long", ks::core::DocumentKind::Prose,
         u"<html><body><p>"_s + u"<b>bold</b><i>italic</i>"_s.repeated(400) + u"</p></body></html>"_s,
         QTextOption::WrapAtWordBoundaryOrAnywhere},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString title = u"Long %1"_s.arg(++number);
        addDocument(c.kind, title, c.body);
        openDocument(title);
        EXPECT_EQ(editor().wordWrapMode(), c.wrap);
        if (c.kind == ks::core::DocumentKind::Screenplay) {
            EXPECT_TRUE(editor().document()->toRawText() == c.body) << "the text is not whole";
            // The formatted preview beside it lays out the same line.
            auto* preview = window().panels().screenplay->findChild<QTextBrowser*>();
            ASSERT_NE(preview, nullptr);
            // It is made from the editor's plain text, where those spaces are ordinary ones.
            const bool joinedBySpaces = c.body.contains(QChar::Nbsp);
            EXPECT_EQ(preview->wordWrapMode(),
                      joinedBySpaces ? QTextOption::WrapAtWordBoundaryOrAnywhere : c.wrap);
        }
        // Back to an ordinary chapter: words again.
        openDocument(u"Chapter One"_s);
        EXPECT_EQ(editor().wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
}

TEST_F(EditorLongLines, APastedRunIsWrappedAnywhere)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" "_s);
    QApplication::clipboard()->setText(u"0123456789abcdef"_s.repeated(2000));
    pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(editor().toPlainText().contains(u"0123456789abcdef0123456789abcdef"_s));
    EXPECT_EQ(editor().wordWrapMode(), QTextOption::WrapAnywhere);
}

} // namespace
