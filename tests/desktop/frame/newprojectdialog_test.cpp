/*
 * Covers the new-project dialog and the function that creates the project on disk. The dialog
 * tests fill in fields and read back the hint, the path label and the OK button, without creating
 * anything. The creation tests call createNewProject() with a path, a folder-or-file flag and a
 * template folder, then reopen the result as a workspace to see what it holds. All files live in
 * temporary folders.
 */
#include "desktop/frame/newprojectdialog.h"

#include "app/storage/workingcopy.h"
#include "app/storage/workspace.h"
#include "app/world/starterprojects.h"
#include "core/document.h"
#include "core/project.h"

#include "support/tempproject.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using namespace Qt::StringLiterals;

// Takes category before description, while the struct has description second and category near the
// end; author and version are the same for every template.
app::ProjectTemplateInfo info(const QString& name, const QString& category,
                              const QString& description, const QString& folder)
{
    return {name, description, u"Kestrine"_s, u"1.0"_s, category, folder};
}

bool okEnabled(const NewProjectDialog& dialog)
{
    return dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled();
}

TEST(NewProjectDialog, ListsBlankThenTemplatesAndDescribesTheChoice)
{
    // The second template has only a folder, to exercise the fallbacks: its row shows the folder's
    // last part without a category, and its hint is a general sentence.
    NewProjectDialog dialog({info(u"Novel"_s, u"Fiction"_s, u"A novel."_s, u"/t/novel"_s),
                             info({}, {}, {}, u"/t/untitled-folder"_s)},
                            u"/tmp"_s);
    EXPECT_EQ(dialog.windowTitle(), u"New Project"_s);
    QStringList texts;
    for (int i = 0; i < dialog.templateList()->count(); ++i)
        texts.append(dialog.templateList()->item(i)->text());
    EXPECT_EQ(texts, (QStringList{u"Blank project"_s, u"Novel \u2014 Fiction"_s,
                                  u"untitled-folder"_s}));
    EXPECT_TRUE(dialog.isBlank());
    EXPECT_FALSE(dialog.storeAsFolder());
    EXPECT_EQ(dialog.hintLabel()->text(),
              u"An empty project \u2014 add your own chapters, codex and more."_s);

    // The blank project takes row 0, so row 1 is the first template passed in.
    dialog.templateList()->setCurrentRow(1);
    EXPECT_EQ(dialog.templatePath(), u"/t/novel"_s);
    EXPECT_EQ(dialog.hintLabel()->text(), u"A novel."_s);
    dialog.templateList()->setCurrentRow(2);
    EXPECT_EQ(dialog.hintLabel()->text(), u"Start from this template."_s);
}

TEST(NewProjectDialog, PathCheckExplainsWhyOkIsOff)
{
    // These entries are what the rows below collide with, each under its own name.
    const ks::test::TempDir dir;
    ASSERT_TRUE(dir.write(u"Taken.kestrine"_s, "zip"));
    ASSERT_TRUE(dir.write(u"Full/chapter.txt"_s, "text"));
    // A folder holding nothing but a hidden entry is expected to count as empty.
    ASSERT_TRUE(dir.write(u"Hidden/.git/HEAD"_s, "ref"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"Empty"_s)));
    // A folder can occupy the project file's name as well, so the check must not look for plain
    // files only.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"Shadow.kestrine"_s)));
    ASSERT_TRUE(dir.write(u"Plain"_s, "a file"));

    const QString willBe = u"Will be created at: "_s;
    struct Row
    {
        const char* case_;
        QString name;
        QString location;
        bool folder;
        QString label; // a prefix
        bool ok;
    };
    // Whether an entry is in the way depends on the flag: "Taken" as a file becomes
    // Taken.kestrine, which exists, while " Book " is trimmed to Book.kestrine, which does not.
    // The two last rows compare only the start of the label, without the path.
    const std::vector<Row> rows{
        {"empty name", {}, dir.path(), false, u"Enter a name and location to continue."_s,
         false},
        {"blank name", u"   "_s, dir.path(), false, u"Enter a name and location to continue."_s,
         false},
        {"blank location", u"Book"_s, u"  "_s, true, u"Enter a name and location to continue."_s,
         false},
        {"new file", u" Book "_s, dir.path(), false,
         willBe + QDir::toNativeSeparators(dir.filePath(u"Book.kestrine"_s)), true},
        {"new folder", u"Book"_s, dir.path(), true,
         willBe + QDir::toNativeSeparators(dir.filePath(u"Book"_s)), true},
        {"existing file", u"Taken"_s, dir.path(), false,
         u"A project file named this already exists here."_s, false},
        {"folder with the file's name", u"Shadow"_s, dir.path(), false,
         u"A project file named this already exists here."_s, false},
        {"full folder", u"Full"_s, dir.path(), true,
         u"A folder named this already exists here and is not empty."_s, false},
        {"file where a folder goes", u"Plain"_s, dir.path(), true,
         u"A folder named this already exists here and is not empty."_s, false},
        {"empty folder", u"Empty"_s, dir.path(), true, willBe, true},
        {"only hidden entries", u"Hidden"_s, dir.path(), true, willBe, true},
    };
    // One dialog serves all rows, so OK also has to come back on after rows that turned it off,
    // and the label must follow each change.
    NewProjectDialog dialog({}, dir.path());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.case_);
        dialog.nameField()->setText(row.name);
        dialog.locationField()->setText(row.location);
        dialog.folderOption()->setChecked(row.folder);
        EXPECT_TRUE(dialog.pathLabel()->text().startsWith(row.label))
            << dialog.pathLabel()->text().toStdString();
        EXPECT_EQ(okEnabled(dialog), row.ok);
    }
}

// Every created project opens, and holds what it was created from.
QStringList documentTitles(const QString& path)
{
    // A failed open is recorded as a test failure here. That matters for blank projects, whose
    // expected list is empty too and would match the one returned.
    auto opened = app::Workspace::open(path);
    EXPECT_TRUE(opened.has_value()) << (opened ? "" : opened.error().toStdString());
    QStringList titles;
    if (!opened)
        return titles;
    const core::Project& project = *(*opened)->project();
    for (const core::ContentId& id : project.ids())
        if (const auto* document = project.findAs<core::Document>(id))
            titles.append(document->title());
    // Sorted so that the comparison does not depend on the order in which the project returns its
    // ids.
    titles.sort();
    return titles;
}

TEST(CreateNewProject, BlankOrFromATemplateAsFolderOrFile)
{
    const ks::test::TempDir dir;
    ASSERT_EQ(app::installBuiltInTemplates(dir.filePath(u"templates"_s)), 3);
    const QString novel = dir.filePath(u"templates/novel"_s);
    const QStringList novelTitles{u"Chapter One"_s, u"Outline"_s};

    // No value means success; a failure would return its message. The empty third argument asks
    // for a blank project.
    EXPECT_EQ(createNewProject(dir.filePath(u"BlankFolder"_s), true, {}), std::nullopt);
    EXPECT_EQ(documentTitles(dir.filePath(u"BlankFolder"_s)), QStringList());
    EXPECT_EQ(createNewProject(dir.filePath(u"NovelFolder"_s), true, novel), std::nullopt);
    EXPECT_EQ(documentTitles(dir.filePath(u"NovelFolder"_s)), novelTitles);
    // The template's own description file must not end up in the project made from it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"NovelFolder/template.json"_s)));
    EXPECT_EQ(createNewProject(dir.filePath(u"Blank.kestrine"_s), false, {}), std::nullopt);
    EXPECT_EQ(documentTitles(dir.filePath(u"Blank.kestrine"_s)), QStringList());

    // A working folder left over for the same file name is cleared before it is filled.
    const QString file = QFileInfo(dir.filePath(u"Novel.kestrine"_s)).absoluteFilePath();
    const QString working = app::workingFolderPath(
        app::defaultWorkingCopyLayout(file).workingCopiesRoot, file);
    // The objects folder has to exist first, since QFile::copy() does not create missing folders.
    ASSERT_TRUE(QDir().mkpath(working + u"/objects"_s));
    ks::test::TempDir scratch;
    ASSERT_TRUE(scratch.write(u"stale.json"_s, "{}"));
    ASSERT_TRUE(QFile::copy(scratch.filePath(u"stale.json"_s), working + u"/objects/stale.json"_s));
    EXPECT_EQ(createNewProject(file, false, novel), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(working + u"/objects/stale.json"_s));
    // The file holds the template's documents, so clearing the leftover did not take the new
    // content with it.
    EXPECT_EQ(documentTitles(file), novelTitles);
}

TEST(CreateNewProject, FailuresSayWhatWentWrong)
{
    const ks::test::TempDir dir;
    // A plain file where a parent folder is needed makes creation fail whatever the user's
    // permissions are.
    ASSERT_TRUE(dir.write(u"file"_s, "in the way"));
    const QString under = dir.filePath(u"file/Book"_s);
    EXPECT_EQ(createNewProject({}, false, {}), u"Could not create the project."_s);
    // The same blocked parent gives a different message for a folder than for a file, so the flag
    // decides the wording.
    EXPECT_EQ(createNewProject(under, true, {}), u"Could not create the project folder."_s);
    EXPECT_EQ(createNewProject(under + u".kestrine"_s, false, {}),
              u"Could not create the project file."_s);
    // The target itself could be created here, so the failure comes from the absent template
    // folder alone.
    EXPECT_EQ(createNewProject(dir.filePath(u"Book"_s), true, dir.filePath(u"no-template"_s)),
              u"Could not create the project from the template."_s);
}

} // namespace
} // namespace ks::desktop
