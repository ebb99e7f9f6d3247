#pragma once
// The project the storage and server benchmarks measure: half documents of about 700 words,
// half codex entities with a few fields and a page of notes, in one category. At 10,000
// objects it is about 30 MB of JSON, the size of a long novel with a rich codex. Texts are
// made from a fixed word list and a fixed seed, so every run measures the same bytes.

#include "app/storage/projectfolder.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include <unistd.h>

namespace ks::bench {

// Points every per-user folder of this process, and of the programs it starts from now on,
// below root: working copies, backups, settings and caches never reach the user's own.
inline void useScratchHome(const QString& root)
{
    const QByteArray home = QFile::encodeName(root);
    ::setenv("HOME", home.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").constData(), 1);
}

#ifdef KS_MCP_BINARY
// The server binary to measure: this build's, or the one KS_MCP_SERVER in the environment
// names (an older build, say).
inline QByteArray mcpServerBinary()
{
    const char* server = std::getenv("KS_MCP_SERVER");
    return QByteArray(server && *server ? server : KS_MCP_BINARY);
}
#endif

inline QString benchText(std::uint32_t seed, int words)
{
    static const QStringList vocabulary{
        u"the"_qs,     u"queen"_qs,    u"rode"_qs,     u"north"_qs,   u"through"_qs,
        u"rain"_qs,    u"and"_qs,      u"silence"_qs,  u"lantern"_qs, u"harbour"_qs,
        u"whispered"_qs, u"against"_qs, u"of"_qs,      u"a"_qs,       u"river"_qs,
        u"broken"_qs,  u"crown"_qs,    u"beneath"_qs,  u"her"_qs,     u"cold"_qs,
        u"stone"_qs,   u"remembered"_qs, u"nothing"_qs, u"city"_qs,   u"while"_qs,
        u"soldiers"_qs, u"waited"_qs,  u"at"_qs,       u"gate"_qs,    u"morning"_qs,
        u"letters"_qs, u"burned"_qs};
    QString text;
    text.reserve(words * 7);
    std::uint32_t state = seed * 2654435761u + 1;
    for (int i = 0; i < words; ++i) {
        state = state * 1664525u + 1013904223u;
        if (i > 0)
            text += (i % 90 == 0) ? u"\n\n"_qs : (i % 12 == 0 ? u". "_qs : u" "_qs);
        text += vocabulary[(state >> 8) % vocabulary.size()];
    }
    return text + u'.';
}

// objects/2 documents and objects/2 entities.
inline std::unique_ptr<core::Project> generateBenchProject(int objects)
{
    auto project = std::make_unique<core::Project>();
    core::Category people(core::ContentId::generate(), u"People"_qs);
    people.addField(core::FieldDefinition(u"age"_qs, u"Age"_qs, core::FieldType::Number));
    people.addField(core::FieldDefinition(u"home"_qs, u"Home"_qs, core::FieldType::Text));
    people.addField(core::FieldDefinition(u"notes"_qs, u"Notes"_qs, core::FieldType::Text));
    const core::ContentId category = people.id();
    project->taxonomy().addCategory(std::move(people));
    const int documents = objects / 2;
    for (int i = 0; i < documents; ++i) {
        auto document = std::make_unique<core::Document>(
            core::ContentId::generate(), core::DocumentKind::Prose, u"Scene %1"_qs.arg(i));
        document->setBody(benchText(i, 700));
        document->setSynopsis(benchText(i + 7, 20));
        document->setStatus(u"draft"_qs);
        document->setSortIndex(i);
        project->addObject(std::move(document));
    }
    for (int i = documents; i < objects; ++i) {
        auto entity = std::make_unique<core::Entity>(core::ContentId::generate(), category,
                                                     u"Person %1"_qs.arg(i));
        entity->setValue(u"age"_qs, QString::number(20 + i % 60));
        entity->setValue(u"home"_qs, benchText(i + 3, 3));
        entity->setValue(u"notes"_qs, benchText(i + 11, 260));
        entity->setAliases({u"P%1"_qs.arg(i)});
        entity->setTags({u"cast"_qs});
        project->addObject(std::move(entity));
    }
    return project;
}

// Bytes of every file below the folder.
inline qint64 folderBytes(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// The generated projects are kept between runs below the temporary folder, one per size
// and generator revision: 100,000 objects take longer to make and write than to measure.
// Bump this whenever generateBenchProject makes different files (or when caches made by an
// earlier revision cannot be trusted: those of revision 1 could hold two generated projects
// mixed, written by runs started together).
inline constexpr int benchGeneratorRevision = 2;

inline QString cachedBenchProject(int objects)
{
    const QDir root(QDir::temp().filePath(u"kestrine-bench"_qs));
    const QString folder =
        root.filePath(u"project-%1-r%2"_qs.arg(objects).arg(benchGeneratorRevision));
    // The folder appears whole or not at all: each run writes the project under a name of its
    // own beside it and renames it into place, so that benchmark programs started together
    // never write into one folder, and a run stopped halfway leaves only its own part.
    if (QFileInfo::exists(folder))
        return folder;
    if (!root.mkpath(u"."_qs))
        return {};
    QTemporaryDir part(folder + u".part-XXXXXX"_qs);
    if (!part.isValid())
        return {};
    const auto project = generateBenchProject(objects);
    if (app::saveProject(*project, part.path()))
        return {};
    if (QDir().rename(part.path(), folder)) {
        part.setAutoRemove(false);
        return folder;
    }
    // Another run put its own in place meanwhile: that one serves.
    return QFileInfo::exists(folder) ? folder : QString();
}

// A copy of the cached folder that a benchmark may edit: every file is a hard link to the
// cached one (a plain copy where links fail). Saves replace files by renaming a new one
// over them, so an edit in the copy never reaches the cache.
inline bool linkTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (::link(QFile::encodeName(path).constData(),
                          QFile::encodeName(target).constData())
                       != 0
                   && !QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// One project folder per size for the whole run, linked from the cache on first use.
struct BenchFolder
{
    QTemporaryDir dir;
    QString folder;
    qint64 bytes = 0;

    explicit BenchFolder(int objects)
    {
        const QString cached = cachedBenchProject(objects);
        folder = dir.filePath(u"project"_qs);
        if (!dir.isValid() || cached.isEmpty() || !linkTree(cached, folder))
            folder.clear();
        else
            bytes = folderBytes(folder);
    }

    static BenchFolder& of(int objects)
    {
        static std::map<int, std::unique_ptr<BenchFolder>> folders;
        auto& slot = folders[objects];
        if (!slot)
            slot = std::make_unique<BenchFolder>(objects);
        return *slot;
    }
};

} // namespace ks::bench
