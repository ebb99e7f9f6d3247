/*
 * Lists a folder's files and sorts them into kinds, then settles what happens to PDFs and how a
 * file becomes a title. classifyFolder walks the tree and passes each relative path with the
 * file's first bytes to classifyFile, which goes by suffix, then by words in the path, and reads
 * the content only when neither decides. The PDF functions share one convention: option 0 converts
 * and option 1 keeps a reference. No state is kept between calls.
 */
#include "app/conversion/fileclassification.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace ks::app {

namespace {

constexpr qint64 headBytes = 4096;

// Finds the words anywhere in the text and is case-sensitive, so callers pass lowercase text and
// lowercase words.
bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&text](const char* word) { return text.contains(QLatin1String(word)); });
}

// Expects a path relative to the scanned folder; with an absolute one, a dot directory above the
// folder would exclude every file.
bool hasDotPart(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::any_of(parts.cbegin(), parts.cend(),
                       [](const QString& part) { return part.startsWith(QLatin1Char('.')); });
}

} // namespace

ClassifiedFolder classifyFolder(const QString& folder)
{
    ClassifiedFolder result;
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return result;
    const QDir root(info.absoluteFilePath());
    result.root = root.absolutePath();

    // No symbolic links: neither listed nor followed, so nothing outside the folder is read.
    QDirIterator walk(result.root, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString absolute = walk.next();
        const QFileInfo file = walk.fileInfo();
        if (file.isSymLink() || !file.isFile())
            continue;
        const QString path = QDir::fromNativeSeparators(root.relativeFilePath(absolute));
        if (path.startsWith(QLatin1String("../")) || hasDotPart(path))
            continue;
        // Checked before adding, so exactly 10000 files do not count as truncated; the next
        // eligible one does. Which files are kept follows the walk's order, as sorting comes
        // later.
        if (static_cast<int>(result.files.size()) >= maxClassifiedFiles) {
            result.truncated = true;
            break;
        }
        QByteArray head;
        QFile reader(absolute);
        // A file that cannot be opened is still listed, with an empty head, and its kind then
        // rests on its path alone.
        if (reader.open(QIODevice::ReadOnly))
            head = reader.read(headBytes);
        result.files.push_back({path, classifyFile(path, head), file.size()});
    }
    // QDirIterator promises no order; sorting lets the files be routed in the same order on each
    // run.
    std::sort(result.files.begin(), result.files.end(),
              [](const ClassifiedFile& a, const ClassifiedFile& b) { return a.path < b.path; });
    return result;
}

// The tests run from firm to weak evidence and the first match wins, so their order matters:
// "bestiary/timeline.md" is a StatBlock because that test precedes the chronology one.
FileKind classifyFile(const QString& relativePath, const QByteArray& head)
{
    const QString lower = relativePath.toLower();
    const QString fileName = lower.section(QLatin1Char('/'), -1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts: "draft.v2.md" gives "md". A name without a dot gives an empty
    // suffix and ends as Other.
    const QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1);
    const auto is = [&suffix](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(),
                           [&suffix](const char* name) { return suffix == QLatin1String(name); });
    };

    if (is({"fountain", "fdx"}))
        return FileKind::Screenplay;
    if (is({"pdf"}))
        return FileKind::Pdf;
    if (is({"csv", "tsv"}))
        return FileKind::Table;
    if (is({"bib"}))
        return FileKind::Bibliography;
    // The whole path is searched, folders included, so "maps/tower.png" is a MapImage.
    if (is({"png", "jpg", "jpeg", "webp", "gif", "bmp"}))
        return containsAny(lower, {"map", "atlas", "region"}) ? FileKind::MapImage
                                                               : FileKind::Image;
    if (!is({"md", "txt", "docx", "rtf"}))
        return FileKind::Other;

    if (containsAny(lower, {"lexicon", "dictionary", "conlang", "wordlist", "word list"}))
        return FileKind::Lexicon;
    if (containsAny(lower, {"statblock", "stat block", "bestiary"}))
        return FileKind::StatBlock;
    if (containsAny(lower, {"rolltable", "roll table", "random table", "encounter table"}))
        return FileKind::RandomTable;
    if (containsAny(lower, {"bibliography", "references", "citations"}))
        return FileKind::Bibliography;
    if (containsAny(lower, {"timeline", "chronology", "chronicle"}))
        return FileKind::Chronology;
    if (containsAny(lower, {"todo", "tasks", "checklist"}))
        return FileKind::TaskList;

    const QString text = QString::fromUtf8(head.left(headBytes)).toLower();
    return looksLikeTaskList(text, 3) ? FileKind::TaskList : FileKind::Notes;
}

// Counts a line once however many prefixes fit. The comparison is case-sensitive, so the text must
// already be lowercase.
bool looksLikeTaskList(const QString& text, int minimum)
{
    static const std::array<QLatin1String, 5> prefixes = {
        QLatin1String("- [ ]"), QLatin1String("- [x]"), QLatin1String("* [ ]"),
        QLatin1String("todo"), QLatin1String("[ ]")};
    int count = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (std::any_of(prefixes.cbegin(), prefixes.cend(),
                        [&trimmed](QLatin1String p) { return trimmed.startsWith(p); }))
            ++count;
    }
    return count >= minimum;
}

QStringList pdfReferenceKeywords()
{
    return {QStringLiteral("rules"),      QStringLiteral("rulebook"),
            QStringLiteral("handbook"),   QStringLiteral("manual"),
            QStringLiteral("reference"),  QStringLiteral("guide"),
            QStringLiteral("compendium"), QStringLiteral("sourcebook"),
            QStringLiteral("srd"),        QStringLiteral("bestiary"),
            QStringLiteral("almanac"),    QStringLiteral("atlas")};
}

ConversionQuestion makePdfQuestion(const QString& relativePath, int pageCount)
{
    ConversionQuestion question;
    question.title = relativePath;
    question.text = QStringLiteral("What should the conversion do with this PDF?");
    // The order is fixed: recommended and isReferenceAnswer refer to these options by index.
    question.options = {QStringLiteral("Convert its text into the project"),
                        QStringLiteral("Keep it as a reference (imported asset + research "
                                       "Source)")};
    question.answer = -1;
    const QString name = relativePath.section(QLatin1Char('/'), -1).toLower();
    const QStringList keywords = pdfReferenceKeywords();
    const bool referenceName = std::any_of(keywords.cbegin(), keywords.cend(),
                                           [&name](const QString& k) { return name.contains(k); });
    // A 12-page "Player Handbook.pdf" and a 50-page "novel.pdf" both give 1. An unreadable PDF,
    // with a count of -1, gives 0 unless its name matches.
    question.recommended = (pageCount >= 50 || referenceName) ? 1 : 0;
    return question;
}

// Every other value, including the -1 of an unanswered question, means the PDF is not kept as a
// reference.
bool isReferenceAnswer(int answer)
{
    return answer == 1;
}

// "maps/north.coast.png" gives "north.coast"; ".md" has an empty base name and so stays ".md".
QString titleFromFileName(const QString& path)
{
    const QFileInfo info(path);
    const QString base = info.completeBaseName().trimmed();
    return base.isEmpty() ? info.fileName().trimmed() : base;
}

ProposedSource sourceForPdf(const QString& relativePath)
{
    ProposedSource source;
    source.title = titleFromFileName(relativePath);
    return source;
}

} // namespace ks::app
