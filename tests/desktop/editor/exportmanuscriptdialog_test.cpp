/*
 * Checks the dialog that gathers the choices for exporting a manuscript, by setting its boxes and
 * fields and reading the answers back through its accessors. The dialogs are never shown. Title
 * page details pass from one dialog to a later one through accept(), so the last test builds
 * several in turn.
 */
#include "desktop/editor/exportmanuscriptdialog.h"

#include "support/qtprinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace ks::test {
namespace {

using desktop::ExportManuscriptDialog;

TEST(ExportManuscriptDialog, AudiencesAndChoices)
{
    ExportManuscriptDialog alone({}, QStringLiteral("Novel"));
    // The box has an entry of its own ahead of the given audiences, and that entry reads as an
    // empty audience. With two names there are three entries, and index 2 is the second name.
    EXPECT_EQ(alone.audienceBox()->count(), 1);
    EXPECT_EQ(alone.audience(), QString());
    EXPECT_FALSE(alone.includeSynopses());
    EXPECT_EQ(alone.windowTitle(), QStringLiteral("Export Manuscript"));

    ExportManuscriptDialog dialog({QStringLiteral("Beta"), QStringLiteral("Public")},
                                  QStringLiteral("Novel"));
    ASSERT_EQ(dialog.audienceBox()->count(), 3);
    dialog.audienceBox()->setCurrentIndex(2);
    EXPECT_EQ(dialog.audience(), QStringLiteral("Public"));
    dialog.contentBox()->setCurrentIndex(2);
    dialog.synopsesBox()->setChecked(true);
    // The box's order has to match the enum, since index 2 is read back as this value.
    EXPECT_EQ(dialog.content(), ExportManuscriptDialog::ManuscriptAndWorldBible);
    EXPECT_TRUE(dialog.includeSynopses());
}

TEST(ExportManuscriptDialog, FormatDecidesContentAndTitlePage)
{
    ExportManuscriptDialog dialog({}, QStringLiteral("Novel"));
    dialog.contentBox()->setCurrentIndex(1);
    // Formats 0 to 2 leave the content choice open, and 5 alone offers the title page. isHidden()
    // tells the box's own state, whereas isVisible() would be false throughout in a dialog that is
    // not shown.
    for (int format = 0; format <= 5; ++format) {
        SCOPED_TRACE(format);
        dialog.formatBox()->setCurrentIndex(format);
        EXPECT_EQ(dialog.format(), format);
        EXPECT_EQ(dialog.contentBox()->isEnabled(), format <= 2);
        EXPECT_EQ(dialog.titlePageBox()->isHidden(), format != 5);
        // A greyed-out choice keeps its value for the caller.
        EXPECT_EQ(dialog.content(), 1);
    }
}

TEST(ExportManuscriptDialog, TitlePageDetailsAreRememberedOnlyWhenAccepted)
{
    {
        ExportManuscriptDialog dialog({}, QStringLiteral("Novel"));
        EXPECT_EQ(dialog.titleField()->text(), QStringLiteral("Novel"));
        // Holds only if no author was remembered before this test ran.
        EXPECT_TRUE(dialog.authorField()->text().isEmpty());
        dialog.titleField()->setText(QStringLiteral("Changed"));
        dialog.authorField()->setText(QStringLiteral("Ada Lane"));
        dialog.contactField()->setPlainText(QStringLiteral("1 Road\nada@example.org"));
        dialog.penNameField()->setText(QStringLiteral("A. L."));
        const app::ManuscriptTitlePage expected{QStringLiteral("Changed"),
                                                QStringLiteral("Ada Lane"),
                                                QStringLiteral("1 Road\nada@example.org"),
                                                QStringLiteral("A. L.")};
        EXPECT_EQ(dialog.titlePage(), expected);
        // Accepting is what stores the details. The scope then destroys the dialog, so the next
        // one cannot share its fields.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        ExportManuscriptDialog dialog({}, QStringLiteral("Other"));
        // The title comes from the constructor, although "Changed" was accepted before; author,
        // contact and pen name are the remembered ones.
        EXPECT_EQ(dialog.titleField()->text(), QStringLiteral("Other"));
        EXPECT_EQ(dialog.authorField()->text(), QStringLiteral("Ada Lane"));
        EXPECT_EQ(dialog.contactField()->toPlainText(), QStringLiteral("1 Road\nada@example.org"));
        EXPECT_EQ(dialog.penNameField()->text(), QStringLiteral("A. L."));
        dialog.authorField()->setText(QStringLiteral("Someone Else"));
        dialog.reject();
    }
    // The rejected "Someone Else" must not have replaced the accepted name.
    ExportManuscriptDialog again({}, QStringLiteral("Novel"));
    EXPECT_EQ(again.authorField()->text(), QStringLiteral("Ada Lane"));
}

} // namespace
} // namespace ks::test
