#pragma once
// Deciding what kind of material each file of a folder is, from its path, suffix and, for
// text, its first bytes; and the question put about each PDF.

#include "app/conversion/conversionproposal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace ks::app {

enum class FileKind {
    Notes = 0,
    Screenplay = 1,
    Image = 2,
    MapImage = 3,
    Table = 4,
    Pdf = 5,
    Lexicon = 6,
    StatBlock = 7,
    RandomTable = 8,
    TaskList = 9,
    Bibliography = 10,
    Chronology = 11,
    Other = 12,
};

struct ClassifiedFile
{
    // Relative to the folder, with "/" separators.
    QString path;
    FileKind kind = FileKind::Other;
    qint64 size = 0;
};

struct ClassifiedFolder
{
    // Absolute; empty when the folder does not exist.
    QString root;
    // Sorted by path.
    std::vector<ClassifiedFile> files;
    // More files than the listing keeps were found; the rest were left out.
    bool truncated = false;
};

// The most files one folder listing keeps; a folder is a user's notes, not a disk.
inline constexpr int maxClassifiedFiles = 10000;

// Every regular file below the folder, skipping hidden entries, anything whose path has a
// part starting with "." and symbolic links (which could lead out of the folder).
ClassifiedFolder classifyFolder(const QString& folder);
// head is the beginning of the file (at most 4096 bytes).
FileKind classifyFile(const QString& relativePath, const QByteArray& head);
// At least minimum lines start with "- [ ]", "- [x]", "* [ ]", "todo" or "[ ]" once trimmed.
bool looksLikeTaskList(const QString& text, int minimum);

// Convert (0) or keep as a reference (1); the reference is recommended for long PDFs and for
// names that sound like reference books. pageCount is -1 for a PDF that cannot be loaded.
ConversionQuestion makePdfQuestion(const QString& relativePath, int pageCount);
QStringList pdfReferenceKeywords();
bool isReferenceAnswer(int answer);
ProposedSource sourceForPdf(const QString& relativePath);

// The title an object made from the file gets: its complete base name trimmed, else the whole
// file name trimmed.
QString titleFromFileName(const QString& path);

} // namespace ks::app
