#pragma once
// Shared helpers for tests that work with files: a temporary folder and small file utilities.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace ks::test {

// A fresh temporary folder that disappears with the object.
class TempDir
{
public:
    TempDir();
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    // Absolute path of a relative name inside the folder.
    QString filePath(const QString& relative) const { return dir_.filePath(relative); }
    // Writes bytes to a relative path, creating parent folders; returns false on failure.
    bool write(const QString& relative, const QByteArray& bytes) const;
    // Reads a relative path; an empty array when it cannot be read.
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

// Absolute path of a file below the shared fixtures folder written by other programs
// ("scrivener/...", "docx/..."), or an empty string when the folder cannot be found.
QString sharedFixture(const QString& relative);

} // namespace ks::test
