// The pictures of a manuscript exported as text, written beside the file at the paths its text
// refers to them by: never over a file that holds something else unless asked, never over the
// project's own picture, never through a link or out of the export's folder.

#include "app/formats/picturesbeside.h"

#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

const QByteArray harbour = "PNG bytes of the harbour";
const QByteArray cleaned = "<svg>the map without its script</svg>";

struct Row
{
    const char* name;
    // The export's path, relative to the temporary folder; the project is "novel".
    QString exportPath;
    ManuscriptImage image;
    // Prepares the folder before the export.
    std::function<void(const test::TempDir&)> arrange;
    // What filesPicturesWouldReplace names, relative to the folder.
    QStringList wouldReplace;
    // What writePicturesBeside could not write.
    QStringList failed;
    // The file the picture's place holds afterwards, relative to the folder, and its bytes.
    QString target;
    QByteArray afterwards;
};

TEST(PicturesBeside, AreWrittenWhereTheTextLooksAndNowhereElse)
{
    const auto nothing = [](const test::TempDir&) {};
    const std::vector<Row> rows = {
        {"a fresh folder gets the picture at the path the text names",
         u"out/book.md"_s, {u"assets/harbour.png"_s, harbour}, nothing, {}, {},
         u"out/assets/harbour.png"_s, harbour},
        {"a blank in the name is written as the text spells it back",
         u"out/book.md"_s, {u"assets/harbour%20map.png"_s, harbour}, nothing, {}, {},
         u"out/assets/harbour map.png"_s, harbour},
        {"the same picture already in place is left as it is",
         u"out/book.md"_s, {u"assets/harbour.png"_s, harbour},
         [](const test::TempDir& dir) { dir.write(u"out/assets/harbour.png"_s, harbour); }, {},
         {}, u"out/assets/harbour.png"_s, harbour},
        {"another file in the picture's place is named, and replaced only when written",
         u"out/book.md"_s, {u"assets/harbour.png"_s, harbour},
         [](const test::TempDir& dir) { dir.write(u"out/assets/harbour.png"_s, "a photo"); },
         {u"out/assets/harbour.png"_s}, {}, u"out/assets/harbour.png"_s, harbour},
        {"an export into the project folder keeps the project's own picture, not its cleaned "
         "copy",
         u"novel/book.md"_s, {u"assets/map.svg"_s, cleaned},
         [](const test::TempDir& dir) {
             dir.write(u"novel/assets/map.svg"_s, "<svg><script/></svg>");
         },
         {}, {}, u"novel/assets/map.svg"_s, "<svg><script/></svg>"},
        {"a link in the picture's place leading out of the folder is not written through",
         u"out/book.md"_s, {u"assets/harbour.png"_s, harbour},
         [](const test::TempDir& dir) {
             dir.write(u"elsewhere/secret.png"_s, "not the exporter's");
             QDir().mkpath(dir.filePath(u"out/assets"_s));
             QFile::link(dir.filePath(u"elsewhere/secret.png"_s),
                         dir.filePath(u"out/assets/harbour.png"_s));
         },
         {}, {u"assets/harbour.png"_s}, u"elsewhere/secret.png"_s, "not the exporter's"},
        {"a folder of pictures linked from elsewhere is not written into",
         u"out/book.md"_s, {u"assets/harbour.png"_s, harbour},
         [](const test::TempDir& dir) {
             QDir().mkpath(dir.filePath(u"elsewhere"_s));
             QDir().mkpath(dir.filePath(u"out"_s));
             QFile::link(dir.filePath(u"elsewhere"_s), dir.filePath(u"out/assets"_s));
         },
         {}, {u"assets/harbour.png"_s}, u"elsewhere/harbour.png"_s, {}},
        {"a reference climbing out of the folder is never followed",
         u"out/book.md"_s, {u"../harbour.png"_s, harbour}, nothing, {}, {u"../harbour.png"_s},
         u"harbour.png"_s, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"novel"_s)));
        row.arrange(dir);
        const QString project = dir.filePath(u"novel"_s);
        const QString exportPath = dir.filePath(row.exportPath);
        QStringList wouldReplace;
        for (const QString& path : filesPicturesWouldReplace(project, exportPath, {row.image}))
            wouldReplace.append(QDir(dir.path()).relativeFilePath(path));
        EXPECT_EQ(wouldReplace, row.wouldReplace);
        EXPECT_EQ(writePicturesBeside(project, exportPath, {row.image}), row.failed);
        QFile target(dir.filePath(row.target));
        if (row.afterwards.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(row.target)));
        } else {
            ASSERT_TRUE(target.open(QIODevice::ReadOnly));
            EXPECT_EQ(target.readAll(), row.afterwards);
        }
    }
}

} // namespace
} // namespace ks::app
