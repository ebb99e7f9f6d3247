/*
 * Drives the dialog that edits the list of mounted libraries, without any modal window opening.
 * The fixture replaces the three prompts with callbacks that answer from its own fields, and keeps
 * pointers to the list and the two buttons. Tests set the answers, trigger an action and compare
 * the row texts, the button states and the mounts the dialog returns.
 */
#include "desktop/frame/librariesdialog.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

class LibrariesDialogTest : public testing::Test
{
protected:
    // The callbacks read the fixture's fields when they are called, so answers may change after
    // the dialog is built. The widget pointers belong to the returned dialog and are valid only as
    // long as it lives.
    std::unique_ptr<LibrariesDialog> makeDialog(std::vector<core::LibraryMount> mounts)
    {
        auto dialog = std::make_unique<LibrariesDialog>(std::move(mounts));
        dialog->setPrompts({[this](QWidget*) { return folder; },
                            [this](QWidget*, const QString& proposal) {
                                proposedName = proposal;
                                return answeredName;
                            },
                            [this](QWidget*) { return writable; }});
        list = dialog->findChild<QListWidget*>();
        // Buttons are told apart by caption; a changed caption would leave its pointer as it was.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Unmount")
                unmount = button;
            if (button->text() == "Toggle Read/Write")
                toggle = button;
        }
        return dialog;
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    QString folder = QStringLiteral("/libraries/Shared World");
    // No value stands for a cancelled name prompt, while an empty string is an accepted answer
    // that falls back to the folder's name.
    std::optional<QString> answeredName = QStringLiteral("Lore");
    bool writable = false;
    QString proposedName;
    QListWidget* list = nullptr;
    QPushButton* unmount = nullptr;
    QPushButton* toggle = nullptr;
};

TEST_F(LibrariesDialogTest, MountingAsksAndAppendsTheMount)
{
    struct Row
    {
        const char* name;
        QString folder;
        std::optional<QString> answer;
        bool writable;
        QStringList expected;
    };
    const Row rows_[] = {
        {"read-only", "/lib/Shared World", QStringLiteral("Lore"), false,
         {QStringLiteral("Lore — /lib/Shared World  [read-only]")}},
        {"writable", "/lib/Shared World", QStringLiteral("Lore"), true,
         {QStringLiteral("Lore — /lib/Shared World  [read/write]")}},
        {"empty name takes folder name", "/lib/Shared World", QString(), false,
         {QStringLiteral("Shared World — /lib/Shared World  [read-only]")}},
        {"name dialog cancelled", "/lib/Shared World", std::nullopt, true, {}},
        {"no folder chosen", QString(), QStringLiteral("Lore"), true, {}},
    };
    for (const Row& row : rows_) {
        folder = row.folder;
        answeredName = row.answer;
        writable = row.writable;
        // A new dialog for each row starts with no mounts and points list and buttons at the
        // current widgets.
        auto dialog = makeDialog({});
        dialog->mountLibrary();
        EXPECT_EQ(rows(), row.expected) << row.name;
        // Rows that mount nothing are left out: the name prompt may not have run, and proposedName
        // could still hold an earlier row's proposal.
        if (!row.expected.isEmpty()) {
            EXPECT_EQ(proposedName, "Shared World") << row.name;
            EXPECT_EQ(list->currentRow(), 0) << row.name;
            EXPECT_TRUE(unmount->isEnabled()) << row.name;
        }
    }
}

TEST_F(LibrariesDialogTest, ButtonsFollowTheCurrentRowAndEditsStayInTheCopy)
{
    const std::vector<core::LibraryMount> original = {{"/a", "Atlas", false},
                                                      {"/b", "Bestiary", true}};
    auto dialog = makeDialog(original);
    // Two rows exist but none is current yet, so neither button has a target.
    EXPECT_FALSE(unmount->isEnabled());
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_EQ(dialog->mounts(), original);

    list->setCurrentRow(0);
    EXPECT_TRUE(toggle->isEnabled());
    toggle->click();
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Atlas — /a  [read/write]"));
    // Toggling has to keep the current row, because the unmount click below acts on it.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(dialog->mounts()[0].writable);

    unmount->click();
    EXPECT_EQ(rows(), QStringList({QStringLiteral("Bestiary — /b  [read/write]")}));
    // "Bestiary" remains but is not made current, so a second click cannot unmount it until it is
    // chosen.
    EXPECT_FALSE(unmount->isEnabled());
    list->setCurrentRow(0);
    unmount->click();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(unmount->isEnabled());
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_TRUE(dialog->mounts().empty());
}

} // namespace
} // namespace ks::desktop
