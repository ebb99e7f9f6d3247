#pragma once
// A unit of the manuscript or of the writer's notes: part, chapter, scene, screenplay or
// note. Documents form the binder tree by naming their parent and a position among their
// siblings; there is no separate tree structure.

#include "core/contentobject.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace ks::core {

enum class DocumentKind : std::uint32_t {
    Prose = 0,
    Screenplay = 1,
    Note = 2,
};

// "prose", "screenplay", "note"; empty for a value outside the table.
QString documentKindToString(DocumentKind kind);
// Exact, case-sensitive match of the whole text.
std::optional<DocumentKind> documentKindFromString(QStringView name);

struct Footnote
{
    // The key by which the body refers to the note.
    QString id;
    QString text;
    // Printed at the end instead of at the page foot.
    bool endnote = false;

    friend bool operator==(const Footnote&, const Footnote&) = default;
};

// A saved snapshot of the body.
struct DocumentVersion
{
    QString label;
    QString text;
    QDateTime createdAt;

    friend bool operator==(const DocumentVersion&, const DocumentVersion&) = default;
};

// A named alternative text of the document.
struct DocumentVariant
{
    QString name;
    QString text;

    friend bool operator==(const DocumentVariant&, const DocumentVariant&) = default;
};

// The body's format is its writer's choice (HTML for prose and notes in the editor, plain
// text for screenplays); the model never parses it. Setters check nothing except the
// tension level, which is kept within 0..10.
class Document : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Document;

    Document(ContentId id, DocumentKind kind, QString title);

    // Hides ContentObject::kind, which is always ObjectKind::Document here; reach it through
    // a ContentObject reference when the object kind is wanted.
    DocumentKind kind() const { return kind_; }
    const QString& title() const { return title_; }
    // The body is kept as UTF-8: it is most of a project's text, and prose takes about half
    // the memory that way. Each call decodes it, so hold on to the result in a loop.
    QString body() const { return QString::fromUtf8(body_); }
    // The stored bytes. Each setBody stores a new buffer, so a caller that keeps a copy can
    // tell by the buffer whether the text is still the one it has seen.
    const QByteArray& bodyUtf8() const { return body_; }
    const QString& synopsis() const { return synopsis_; }
    const QString& status() const { return status_; }
    const QString& pointOfView() const { return pointOfView_; }
    int tensionLevel() const { return tensionLevel_; }
    // Minutes from the epoch of the project's calendar; absent when the scene is undated.
    std::optional<std::int64_t> sceneInstant() const { return sceneInstant_; }
    // 0 when no target is set.
    int wordCountTarget() const { return wordCountTarget_; }
    // Null for a top-level document.
    ContentId parentId() const { return parentId_; }
    int sortIndex() const { return sortIndex_; }
    const std::vector<ContentId>& sourceIds() const { return sourceIds_; }
    const std::vector<QString>& plotThreadIds() const { return plotThreadIds_; }
    // For a screenplay: the text as it stood when the writer marked a revision.
    const QString& revisionBaseline() const { return revisionBaseline_; }
    const std::vector<DocumentVersion>& versions() const { return versions_; }
    const std::vector<DocumentVariant>& variants() const { return variants_; }
    // The variant whose text the body holds now; empty when none.
    const QString& activeVariant() const { return activeVariant_; }
    const std::vector<Footnote>& footnotes() const { return footnotes_; }

    void setKind(DocumentKind kind) { kind_ = kind; }
    void setTitle(QString title) { title_ = std::move(title); }
    void setBody(const QString& body);
    void setSynopsis(QString synopsis) { synopsis_ = std::move(synopsis); }
    void setStatus(QString status) { status_ = std::move(status); }
    void setPointOfView(QString pointOfView) { pointOfView_ = std::move(pointOfView); }
    // Clamps to 0..10.
    void setTensionLevel(int level);
    void setSceneInstant(std::optional<std::int64_t> instant) { sceneInstant_ = instant; }
    void setWordCountTarget(int target) { wordCountTarget_ = target; }
    void setParentId(ContentId parentId) { parentId_ = parentId; }
    void setSortIndex(int sortIndex) { sortIndex_ = sortIndex; }
    void setSourceIds(std::vector<ContentId> ids) { sourceIds_ = std::move(ids); }
    void setPlotThreadIds(std::vector<QString> ids) { plotThreadIds_ = std::move(ids); }
    void setRevisionBaseline(QString text) { revisionBaseline_ = std::move(text); }
    void setVersions(std::vector<DocumentVersion> versions) { versions_ = std::move(versions); }
    void setVariants(std::vector<DocumentVariant> variants) { variants_ = std::move(variants); }
    void setActiveVariant(QString name) { activeVariant_ = std::move(name); }
    void setFootnotes(std::vector<Footnote> footnotes) { footnotes_ = std::move(footnotes); }

private:
    DocumentKind kind_;
    QString title_;
    QByteArray body_;
    QString synopsis_;
    QString status_;
    QString pointOfView_;
    int tensionLevel_ = 0;
    std::optional<std::int64_t> sceneInstant_;
    int wordCountTarget_ = 0;
    ContentId parentId_;
    int sortIndex_ = 0;
    std::vector<ContentId> sourceIds_;
    std::vector<QString> plotThreadIds_;
    QString revisionBaseline_;
    std::vector<DocumentVersion> versions_;
    std::vector<DocumentVariant> variants_;
    QString activeVariant_;
    std::vector<Footnote> footnotes_;
};

// Maximal runs of UTF-16 code units that are not white space by QChar::isSpace.
// Punctuation, digits and markup count as word characters.
int countWords(QStringView text);
// The same count over UTF-8 text, read as QString::fromUtf8 reads it, without making a
// QString of it.
int countWordsUtf8(QByteArrayView text);

} // namespace ks::core
