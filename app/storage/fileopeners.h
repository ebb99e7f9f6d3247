#pragma once
// The programs that have one project file open, as each of them can see the others: a folder
// beside the file (".<file name>.openers") holds, for every opening of the file, a lock kept
// for as long as the file is open and the record of the edits it answered or began to save
// but has not packed into the file yet (pendingedits.h). So any program that opens the file,
// whoever runs it and wherever it keeps its working copies, finds the edits of one that ended
// before packing them; and a program that answers edits before packing them can tell when
// another one has the file open, which would not see them until they are packed.
//
// The folder is only used where that is safe: it is made with no more access than the file
// itself grants (a private file gets a private folder), and one that is a link, not a folder,
// not writable by this program, or more open than the file is left alone. The opening then
// keeps its records beside its working folder, where only programs of the same user find them.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLockFile;

namespace ks::app {

// The folder beside the project file: ".<file name>.openers".
QString projectFileOpenersFolder(const QString& projectFilePath);

// One opening's place among the openers of the file.
struct ProjectFileOpener
{
    // Where its records go, as pendingEditsPath names them: "<folder>/<key>", the key drawn
    // from the machine and the working folder, so that an opening of the same working folder
    // (the next run of the same program) finds its own record under the same name.
    QString recordStem;
    // Held for as long as the file is open; shared by the openings of this process that use
    // the same working folder.
    std::shared_ptr<QLockFile> presence;
};

// Joins the openers of the file for the opening that works in the working folder; nothing when
// the folder beside the file cannot be used.
std::optional<ProjectFileOpener> joinProjectFileOpeners(const QString& projectFilePath,
                                                        const QString& workingFolder);

// Whether an opening other than the one whose record stem is given has the file open now. An
// opening that ended, however it ended, no longer counts.
bool projectFileOpenElsewhere(const QString& projectFilePath, const QString& ownRecordStem);

// The record stems of every opening whose record lies in the folder beside the file, whether
// it still runs or not.
QStringList projectFileRecordStems(const QString& projectFilePath);

// The lock an opening holds beside its record: "<stem>.lock".
QString openerLockPath(const QString& recordStem);

} // namespace ks::app
