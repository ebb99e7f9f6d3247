// The zoom changes how large the editor shows the text, never the text: a document saved while
// zoomed stores no zoomed size, shows at the normal size after Reset Zoom and a fresh read of
// the project, and zooms again; a size the writer gave a word stays. For every kind of body
// the editor reads (rich text, Markdown, a note, objects stored as markers, a screenplay), a
// body stored at a zoomed size before included, zoomed in and zoomed out.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/lifecyclecontroller.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

using ks::core::DocumentKind;

// A word the writer gave a size of its own.
constexpr int sizedWordPoints = 31;

// The body as the editor writes it, its text shown at that size.
QString richBody(int shownAt)
{
    QTextDocument document;
    QFont font;
    font.setPointSize(shownAt);
    document.setDefaultFont(font);
    document.setHtml(u"<p>Mara rows to the <span style=\"font-size:%1pt\">harbour</span>.</p>"
                     "<p>The tide turns.</p>"_s.arg(sizedWordPoints));
    return document.toHtml();
}

class EditorZoom : public ks::test::WindowScenario
{
protected:
    ks::core::ContentId addDocument(const QString& title, DocumentKind kind, const QString& body)
    {
        auto document = std::make_unique<ks::core::Document>(ks::core::ContentId::generate(),
                                                             kind, title);
        document->setBody(body);
        if (body.contains(u"[^1]"_s))
            document->setFootnotes({{u"1"_s, u"A note."_s, false}});
        document->setSortIndex(1000);
        const ks::core::ContentId id = document->id();
        window().workspace().undoStack().push(
            std::make_unique<ks::core::AddObjectCommand>(&project(), std::move(document)));
        settle();
        return id;
    }

    // The size every stretch of the shown text is drawn at, but the word sized by the writer
    // and the objects: one size when the text follows the editor's font, several otherwise.
    QList<double> shownSizes() const
    {
        const QTextDocument& shown = *editor().document();
        const double normal = shown.defaultFont().pointSizeF();
        QList<double> sizes;
        for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QString text = fragment.text();
                if (text.contains(u"harbour"_s) || text == QString(QChar::ObjectReplacementCharacter))
                    continue;
                const QTextCharFormat format = fragment.charFormat();
                const double size = format.hasProperty(QTextFormat::FontPointSize)
                                        ? format.fontPointSize()
                                        : normal;
                if (!sizes.contains(size))
                    sizes.append(size);
            }
        }
        return sizes;
    }

    double sizedWordShownAt() const
    {
        const QTextCursor found = editor().document()->find(u"harbour"_s);
        return found.isNull() ? 0 : found.charFormat().fontPointSize();
    }

    void zoomBy(int steps)
    {
        for (int i = 0; i < std::abs(steps); ++i)
            trigger(steps > 0 ? u"window.zoomIn"_s : u"window.zoomOut"_s);
    }
};

TEST_F(EditorZoom, ADocumentSavedWhileZoomedStoresNoZoomAndZoomsAgain)
{
    // The size the editor shows prose at, unzoomed.
    openDocument(u"Chapter One"_s);
    ASSERT_EQ(editor().zoomOffset(), 0);
    const int prose = editor().document()->defaultFont().pointSize();
    const int screenplay = 12;
    ASSERT_GT(prose, 0);
    // A size no zoom below gives, as an earlier zoomed save stored it.
    const int earlierZoom = prose + 14;

    const struct
    {
        const char* name;
        DocumentKind kind;
        QString body;
        bool sizedWord;
    } kinds[] = {
        {"rich text", DocumentKind::Prose, richBody(prose), true},
        {"rich text saved zoomed before", DocumentKind::Prose, richBody(earlierZoom), true},
        {"Markdown", DocumentKind::Prose, u"Mara rows to the *harbour*.\n\nThe tide turns."_s,
         false},
        {"a note", DocumentKind::Note, richBody(prose), true},
        {"a footnote stored as its marker", DocumentKind::Prose,
         u"<html><body><p>Mara rows[^1] to the <span style=\"font-size:%1pt\">harbour</span>."
          "</p></body></html>"_s.arg(sizedWordPoints),
         true},
        {"a screenplay", DocumentKind::Screenplay, u"EXT. HARBOUR - NIGHT\n\nMara rows."_s,
         false},
    };
    const struct
    {
        const char* name;
        int steps; // of two points each
    } zooms[] = {{"zoomed in", 5}, {"zoomed out", -2}};

    for (const auto& zoom : zooms) {
        for (const auto& kind : kinds) {
            const QString title = u"%1, %2"_s.arg(QString::fromLatin1(kind.name),
                                                  QString::fromLatin1(zoom.name));
            SCOPED_TRACE(title.toStdString());
            const ks::core::ContentId id = addDocument(title, kind.kind, kind.body);
            const int normal = kind.kind == DocumentKind::Screenplay ? screenplay : prose;
            const int zoomed = normal + 2 * zoom.steps;

            openDocument(title);
            zoomBy(zoom.steps);
            ASSERT_EQ(editor().zoomOffset(), 2 * zoom.steps);
            ASSERT_EQ(editor().document()->defaultFont().pointSize(), zoomed);
            typeIntoEditor(u" Gulls."_s);
            save();
            const auto* stored = project().findAs<ks::core::Document>(id);
            ASSERT_NE(stored, nullptr);
            const QString body = stored->body();
            EXPECT_TRUE(body.contains(u"Gulls."_s)) << body.toStdString();
            EXPECT_FALSE(body.contains(u"font-size:%1pt"_s.arg(zoomed))) << body.toStdString();
            EXPECT_FALSE(body.contains(u"font-size:%1pt"_s.arg(earlierZoom)))
                << body.toStdString();
            EXPECT_EQ(body.contains(u"font-size:%1pt"_s.arg(sizedWordPoints)), kind.sizedWord)
                << body.toStdString();
            EXPECT_EQ(body.contains(u'<'), kind.kind != DocumentKind::Screenplay)
                << body.toStdString();

            // Reset Zoom, and the project read afresh from its file, as after a restart.
            trigger(u"window.resetZoom"_s);
            ASSERT_TRUE(window().lifecycle().openProjectAt(projectFile()));
            ASSERT_TRUE(settleOpening());
            openDocument(title);
            EXPECT_EQ(shownSizes(), QList<double>{double(normal)});
            EXPECT_EQ(sizedWordShownAt(), kind.sizedWord ? sizedWordPoints : 0.0);

            // The text follows the zoom again.
            zoomBy(1);
            EXPECT_EQ(shownSizes(), QList<double>{double(normal + 2)});
            trigger(u"window.resetZoom"_s);
        }
    }
}

TEST_F(EditorZoom, AScreenplayShowsInItsOwnFontWhereverTheCursorStoodBefore)
{
    const QString rich = u"Rich text"_s;
    const QString screenplay = u"Screenplay"_s;
    addDocument(rich, DocumentKind::Prose,
                u"<html><body><p>Mara rows to the <span style=\"font-size:%1pt\">harbour</span> "
                "and <b>sings</b>.</p></body></html>"_s.arg(sizedWordPoints));
    addDocument(screenplay, DocumentKind::Screenplay, u"EXT. HARBOUR - NIGHT\n\nMara rows."_s);
    for (const QString& word : {u"harbour"_s, u"sings"_s}) {
        SCOPED_TRACE(word.toStdString());
        openDocument(rich);
        // A click inside the word.
        QTextCursor inside = editor().document()->find(word);
        inside.setPosition(inside.selectionStart() + 2);
        click(editor().viewport(), editor().cursorRect(inside).center());
        ASSERT_EQ(editor().textCursor().position(), inside.position());
        openDocument(screenplay);
        const QTextCharFormat shown = editor().document()->begin().begin().fragment().charFormat();
        EXPECT_FALSE(shown.hasProperty(QTextFormat::FontPointSize)) << shown.fontPointSize();
        EXPECT_FALSE(shown.hasProperty(QTextFormat::FontWeight)) << shown.fontWeight();
    }
}

} // namespace
