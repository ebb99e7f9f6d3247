/*
 * Lists the files beside a project file whose names extend its own, then narrows them by exact
 * name, file type and age before deleting any.
 */
#include "app/storage/staletemporaries.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ks::app {

QStringList removeStaleSaveTemporaries(const QString& projectFilePath)
{
    const QFileInfo project(projectFilePath);
    const QDir folder = project.absoluteDir();
    // Escaping makes the dot in the project's name match only a dot, and anchoring rejects longer
    // names: "book.kestrine.Ab12Cd" matches, "book.kestrine.Ab12Cd.bak" does not.
    const QRegularExpression temporaryName(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(project.fileName())
                                            + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const qint64 staleSeconds = std::chrono::seconds(kStaleSaveTemporaryAge).count();
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-staleSeconds);
    QStringList removed;
    const QStringList candidates = folder.entryList(
        {project.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        if (!temporaryName.match(name).hasMatch())
            continue;
        const QFileInfo candidate(folder.filePath(name));
        // A link is nothing a save writes; whatever it leads to is left alone.
        if (candidate.isSymLink() || !candidate.isFile())
            continue;
        // At 12:00 UTC the limit is 11:45: a file written at 11:45 stays, one from 11:44 goes.
        if (candidate.lastModified().toUTC() >= staleBefore)
            continue;
        // A file that cannot be removed is left out of the result, and the loop goes on.
        if (QFile::remove(candidate.filePath()))
            removed.append(candidate.filePath());
    }
    return removed;
}

} // namespace ks::app
