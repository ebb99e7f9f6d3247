/*
 * Drives the welcome dialog through its own widgets and checks what it leaves behind: the theme in
 * the application's QSettings, and the result and choice on the dialog. The settings outlive each
 * dialog and each test, so a test that depends on the saved theme sets or removes it before
 * building the dialog.
 */
#include "desktop/frame/welcomedialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using namespace Qt::StringLiterals;

TEST(WelcomeDialog, ThemeBoxShowsTheSavedThemeWithoutWritingAnything)
{
    struct Row
    {
        const char* name;
        std::optional<QString> saved;
        QString shown;
    };
    // Names match exactly: "dark" is not "Dark", so the box falls back to Light while the stored
    // text stays "dark".
    for (const Row& row : {Row{"absent", std::nullopt, u"Light"_s},
                           Row{"known", u"Sepia"_s, u"Sepia"_s},
                           Row{"wrong case", u"dark"_s, u"Light"_s},
                           Row{"unknown", u"Neon"_s, u"Light"_s}}) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row stored; otherwise the "absent" case could meet an old
        // value.
        QSettings().remove(u"appearance/theme"_s);
        if (row.saved)
            QSettings().setValue(u"appearance/theme"_s, *row.saved);
        WelcomeDialog dialog;
        EXPECT_EQ(dialog.themeBox()->currentText(), row.shown);
        EXPECT_EQ(QSettings().value(u"appearance/theme"_s).toString(), row.saved.value_or(""));
    }
    WelcomeDialog dialog;
    QStringList names;
    // Reads the item data rather than the visible text, because the data is what findData searches
    // below.
    for (int i = 0; i < dialog.themeBox()->count(); ++i)
        names.append(dialog.themeBox()->itemData(i).toString());
    EXPECT_EQ(names, (QStringList{u"Light"_s, u"Dark"_s, u"Sepia"_s, u"High Contrast"_s}));
}

TEST(WelcomeDialog, PickingAThemeStoresItAtOnceEvenWhenDismissed)
{
    WelcomeDialog dialog;
    QSignalSpy requested(&dialog, &WelcomeDialog::themeChangeRequested);
    // QComboBox reports no change when given the index it already has, so the single signal
    // expected here needs a box that starts on another theme.
    dialog.themeBox()->setCurrentIndex(dialog.themeBox()->findData(u"Dark"_s));
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), u"Dark"_s);
    EXPECT_EQ(QSettings().value(u"appearance/theme"_s).toString(), u"Dark"_s);

    auto* later = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
    EXPECT_EQ(later->text(), u"Maybe later"_s);
    later->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.choice(), WelcomeDialog::None);
    EXPECT_EQ(QSettings().value(u"appearance/theme"_s).toString(), u"Dark"_s);
}

TEST(WelcomeDialog, EachStartButtonRecordsItsChoiceAndAccepts)
{
    const QStringList texts{u"Open the sample project"_s, u"New from a template…"_s,
                            u"Open an existing project…"_s, u"Start with a blank project"_s,
                            u"Take a quick tour of the workspace"_s};
    // Choices count from 1 and the list from 0: choice 3 is checked against texts[2], "Open an
    // existing project…". Every pass builds a new dialog, since a click ends the old one.
    for (int choice = 1; choice <= 5; ++choice) {
        SCOPED_TRACE(choice);
        WelcomeDialog dialog;
        QPushButton* button = dialog.choiceButton(choice);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), texts[choice - 1]);
        EXPECT_FALSE(button->toolTip().isEmpty());
        EXPECT_GE(button->minimumHeight(), 32);
        button->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.choice(), choice);
    }
    WelcomeDialog dialog;
    // 0 and 6 lie just outside the valid range of 1 to 5 and give null instead of a button.
    EXPECT_EQ(dialog.choiceButton(0), nullptr);
    EXPECT_EQ(dialog.choiceButton(6), nullptr);
}

} // namespace
} // namespace ks::desktop
