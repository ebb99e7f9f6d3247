#pragma once
// Two runs of the program over one settings file, inside one test process.

#include <QDateTime>
#include <QFile>
#include <QSettings>

namespace ks::test {

// Makes the next settings object read the platform settings file afresh, as a later run of
// the program would. Within one process Qt keeps what it last wrote or read of a file and
// reads the file again only when its size or modification time changed; a new time stamp
// (later with every call) makes it do so.
inline bool rereadSettingsFileAsANewRun()
{
    static int run = 0;
    QFile file(QSettings().fileName());
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTime().addSecs(60 + ++run),
                               QFileDevice::FileModificationTime);
}

} // namespace ks::test
