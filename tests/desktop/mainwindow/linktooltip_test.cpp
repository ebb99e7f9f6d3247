// The tool tip of a link to a web address in the editor of the real window shows the address
// as it is written: a body from an import or an agent can hold any text there, markup too,
// and it must not be drawn as something else.

#include "windowscenario.h"

#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "app/storage/workspace.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LinkToolTip : public ks::test::WindowScenario
{
};

// What the tool tip shows the writer: its text as the label draws it.
QString shownToolTip()
{
    const QString text = QToolTip::text();
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

TEST_F(LinkToolTip, AnAddressIsShownAsWrittenNotAsMarkup)
{
    struct Case
    {
        const char* name;
        QString address;
    };
    const std::vector<Case> cases = {
        {"bold markup", u"https://example.test/<b>big</b>"_s},
        {"a picture", u"https://example.test/<img src=x>?q=1&r=2"_s},
        {"plain", u"https://example.test/page"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString title = u"Linked "_s + QString::fromLatin1(c.name);
        auto document = std::make_unique<ks::core::Document>(ks::core::ContentId::generate(),
                                                             ks::core::DocumentKind::Prose, title);
        document->setBody(u"<p>See <a href=\"%1\">the harbour</a> now.</p>"_s.arg(
            c.address.toHtmlEscaped()));
        window().workspace().undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
            window().workspace().project(), std::move(document)));
        settle();
        openDocument(title);
        settle();

        QTextCursor at(editor().document());
        at.setPosition(editor().document()->firstBlock().position() + 6);
        const QPoint over = editor().cursorRect(at).center() + QPoint(4, 0);
        ASSERT_EQ(editor().anchorAt(over), c.address);
        QToolTip::hideText();
        // The pointer comes to rest over the link, as the window system reports it.
        QMouseEvent move(QEvent::MouseMove, QPointF(over),
                         QPointF(editor().viewport()->mapToGlobal(over)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(editor().viewport(), &move);
        settle(50);
        ASSERT_TRUE(QToolTip::isVisible());
        const QString shown = shownToolTip();
        EXPECT_TRUE(shown.startsWith(c.address)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(u"Ctrl+click to open"_s)) << shown.toStdString();
        QToolTip::hideText();
    }
}

} // namespace
