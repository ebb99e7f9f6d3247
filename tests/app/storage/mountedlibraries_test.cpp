#include "app/storage/mountedlibraries.h"

#include "app/storage/projectfolder.h"
#include "core/document.h"
#include "core/project.h"
#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

core::ContentId idNumber(int n)
{
    return core::ContentId::fromString(
        u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

std::unique_ptr<core::Project> projectWith(std::initializer_list<std::pair<int, QString>> docs)
{
    auto project = std::make_unique<core::Project>();
    for (const auto& [n, title] : docs)
        project->addObject(
            std::make_unique<core::Document>(idNumber(n), core::DocumentKind::Prose, title));
    return project;
}

QString titleOf(const core::ContentObject* object)
{
    return object ? static_cast<const core::Document*>(object)->title() : QString();
}

class MountedLibrariesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        base_ = dir_.filePath(u"home"_s);
        ASSERT_TRUE(QDir().mkpath(base_));
    }

    // Saves a library project into a folder below the temporary folder.
    QString library(const QString& name, std::unique_ptr<core::Project> project)
    {
        const QString folder = dir_.filePath(name);
        EXPECT_FALSE(saveProject(*project, folder).has_value());
        return folder;
    }

    void mount(std::vector<core::LibraryMount> mounts)
    {
        open_.setLibraryMounts(std::move(mounts));
    }

    test::TempDir dir_;
    QString base_;
    core::Project open_;
    MountedLibraries libraries_;
};

TEST_F(MountedLibrariesTest, LookupsGoToTheOpenProjectFirstThenLibrariesInMountOrder)
{
    open_.addObject(std::make_unique<core::Document>(idNumber(1), core::DocumentKind::Prose,
                                                     u"own"_s));
    library(u"readonly"_s, projectWith({{1, u"shadowed"_s}, {2, u"read only"_s}, {4, u"first"_s}}));
    library(u"writable"_s, projectWith({{3, u"writable"_s}, {4, u"second"_s}}));
    mount({{u"../readonly"_s, u"Read"_s, false},
           {dir_.filePath(u"writable"_s), u"Write"_s, true},
           {u"../missing"_s, u"Gone"_s, true}});
    libraries_.reload(open_, base_);

    ASSERT_EQ(libraries_.libraries().size(), 2u) << "a missing library is skipped silently";
    EXPECT_EQ(libraries_.libraries()[0].name, u"Read"_s);
    EXPECT_EQ(libraries_.libraries()[0].path, u"../readonly"_s) << "the path as configured";
    EXPECT_TRUE(libraries_.libraries()[1].writable);

    struct Case
    {
        int id;
        QString title;
        const core::Project* holder;
        bool writable;
    };
    const std::vector<Case> cases{
        {1, u"own"_s, &open_, true},
        {2, u"read only"_s, libraries_.libraries()[0].project.get(), false},
        {3, u"writable"_s, libraries_.libraries()[1].project.get(), true},
        {4, u"first"_s, libraries_.libraries()[0].project.get(), false},
        {9, QString(), nullptr, false},
    };
    const MountedLibraries& lookups = libraries_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(titleOf(lookups.findObject(open_, idNumber(c.id))), c.title);
        EXPECT_EQ(titleOf(libraries_.findObject(open_, idNumber(c.id))), c.title);
        EXPECT_EQ(lookups.projectContaining(open_, idNumber(c.id)), c.holder);
        EXPECT_EQ(lookups.isObjectWritable(open_, idNumber(c.id)), c.writable);
    }
    EXPECT_EQ(libraries_.allObjectIds(open_),
              (std::vector<core::ContentId>{idNumber(1), idNumber(2), idNumber(3), idNumber(4)}));

    libraries_.clear();
    EXPECT_TRUE(libraries_.isEmpty());
    EXPECT_EQ(libraries_.allObjectIds(open_), std::vector<core::ContentId>{idNumber(1)});
}

TEST_F(MountedLibrariesTest, OnlyExistingProjectsOtherThanTheOpenOneAreMounted)
{
    library(u"good"_s, projectWith({{2, u"good"_s}}));
    ASSERT_TRUE(dir_.write(u"notaproject/objects/x.json"_s, "{}"));
    ASSERT_TRUE(dir_.write(u"home/project.json"_s, "{}"));
    mount({{u"../good"_s, u"Good"_s, true},
           {u"../notaproject"_s, u"No project.json"_s, true},
           {u"."_s, u"The project itself"_s, true},
           {u"../home/"_s, u"The project itself, spelled otherwise"_s, true},
           {u"../absent"_s, u"Missing"_s, true}});
    libraries_.reload(open_, base_, {base_});
    ASSERT_EQ(libraries_.libraries().size(), 1u);
    EXPECT_EQ(libraries_.libraries()[0].name, u"Good"_s);

    // Nothing to resolve a relative path against: it is not taken from the working directory.
    libraries_.reload(open_, QString());
    EXPECT_TRUE(libraries_.isEmpty());
}

TEST_F(MountedLibrariesTest, WritesBackOnlyWritableLibrariesUnchangedOnDisk)
{
    const QString readonly = library(u"readonly"_s, projectWith({{2, u"r"_s}}));
    const QString writable = library(u"writable"_s, projectWith({{3, u"w"_s}}));
    const QString changed = library(u"changed"_s, projectWith({{4, u"c"_s}}));
    mount({{readonly, u"Read"_s, false},
           {writable, u"Write"_s, true},
           {changed, u"Changed"_s, true}});
    libraries_.reload(open_, base_);
    ASSERT_EQ(libraries_.libraries().size(), 3u);

    for (const MountedLibrary& library : libraries_.libraries())
        library.project->addObject(std::make_unique<core::Document>(
            idNumber(10), core::DocumentKind::Prose, u"added"_s));
    // Someone else edits the third library meanwhile.
    const QString theirs =
        QDir(changed).filePath(u"objects/"_s + idNumber(11).toString() + u".json"_s);
    ASSERT_TRUE(dir_.write(QDir(dir_.path()).relativeFilePath(theirs),
                           u"{\"id\": \"%1\", \"type\": \"document\", \"title\": \"theirs\"}"_s
                               .arg(idNumber(11).toString())
                               .toUtf8()));

    const auto error = libraries_.saveWritable();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(u"\"Changed\""_s)) << error->toStdString();

    const auto reloadTitle = [](const QString& folder, int n) {
        auto project = loadProject(folder);
        return project ? titleOf((*project)->find(idNumber(n))) : u"<unreadable>"_s;
    };
    EXPECT_EQ(reloadTitle(writable, 10), u"added"_s);
    EXPECT_EQ(reloadTitle(readonly, 10), QString()) << "read-only libraries are never written";
    EXPECT_EQ(reloadTitle(changed, 10), QString());
    EXPECT_EQ(reloadTitle(changed, 11), u"theirs"_s) << "the other program's file survives";

    // The library's own write is not taken for someone else's on the next save.
    libraries_.libraries()[1].project->addObject(
        std::make_unique<core::Document>(idNumber(12), core::DocumentKind::Prose, u"again"_s));
    libraries_.saveWritable();
    EXPECT_EQ(reloadTitle(writable, 12), u"again"_s);
}

} // namespace
} // namespace ks::app
