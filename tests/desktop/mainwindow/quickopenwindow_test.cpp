// Quick Open in the real window: opened by its shortcut over the sample project, typed into
// key by key, erased and typed again, and chosen with Enter, which opens the object.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "app/text/quickopen.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/frame/commandpalette.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

class QuickOpenWindowTest : public WindowScenario
{
protected:
    // The rows a palette opened afresh shows for the query: the best results of a search of
    // the whole project, each as its title and snippet.
    QStringList freshRows(const QString& query) const
    {
        const app::Workspace& workspace = window().workspace();
        QStringList rows;
        for (const app::QuickOpenResult& result : app::quickOpenSearch(
                 app::quickOpenScope(workspace.project(), &workspace.libraries()), query, 0))
            rows.append(result.snippet.isEmpty() ? result.title
                                                 : result.title + u"  \u2014  "_s + result.snippet);
        return rows.mid(0, 100);
    }
};

QStringList shownRows(const QListWidget& list)
{
    QStringList rows;
    for (int row = 0; row < list.count(); ++row)
        rows.append(list.item(row)->text());
    return rows;
}

TEST_F(QuickOpenWindowTest, TypedErasedAndRetypedShowsWhatAFreshQueryShowsAndEnterOpensTheBest)
{
    core::ContentId best;
    answerDialog([&](QDialog& dialog) {
        auto* palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_NE(palette, nullptr);
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_EQ(palette->resultList()->count(), 0);
        EXPECT_EQ(QApplication::focusWidget(), palette->searchField());
        QLineEdit* field = palette->searchField();
        const auto expectRows = [&](const char* step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(shownRows(*palette->resultList()), freshRows(field->text()));
            EXPECT_EQ(palette->resultList()->currentRow(),
                      palette->resultList()->count() > 0 ? 0 : -1);
        };
        // A single letter finds much; more letters narrow it down; erasing goes back.
        QTest::keyClicks(field, u"e"_s);
        expectRows("one letter");
        QTest::keyClicks(field, u"r one"_s);
        expectRows("two words");
        QTest::keyClicks(field, u"zzz"_s);
        expectRows("nothing found");
        for (int n = 0; n < 7; ++n)
            QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), u"er"_s);
        expectRows("erased back");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        expectRows("all erased");
        QTest::keyClicks(field, u"chapter on"_s);
        expectRows("typed again");
        const auto fresh = app::quickOpenSearch(
            app::quickOpenScope(window().workspace().project(), nullptr), field->text(), 0);
        EXPECT_FALSE(fresh.empty());
        if (!fresh.empty())
            best = fresh.front().id;
        QTest::keyClick(field, Qt::Key_Return);
        return dialog.result();
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(best.isNull());
    EXPECT_EQ(best, documentTitled(u"Chapter One"_s)->id());
    EXPECT_EQ(editor().currentId(), best);
    EXPECT_EQ(unexpectedCount(), 0);
}

} // namespace
} // namespace ks::test
