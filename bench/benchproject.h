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
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <memory>

namespace ks::bench {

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

// One saved project folder per size, made on first use and kept for the whole run.
struct BenchFolder
{
    QTemporaryDir dir;
    QString folder;
    qint64 bytes = 0;

    explicit BenchFolder(int objects)
    {
        folder = dir.filePath(u"project"_qs);
        const auto project = generateBenchProject(objects);
        if (!dir.isValid() || app::saveProject(*project, folder))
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
