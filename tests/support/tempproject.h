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

// Absolute path of a file or folder below the repository's fixtures folder, tests/fixtures,
// which holds files written by other programs ("scrivener/...", "docx/..."). The fixtures
// come with the checkout, so the path is given whether or not it exists; a test that reads a
// missing one fails.
QString fixturePath(const QString& relative);

// A fixture's bytes decoded as UTF-8; empty when the file cannot be read.
QString fixtureText(const QString& relative);

// Fills the queue of every file watch on the folder until it overflows: whatever another
// program writes next reaches no watch, and only a walk of the folder finds it. Fails the
// test when the folder cannot be written.
void overflowFolderWatches(const QString& folder);

} // namespace ks::test
