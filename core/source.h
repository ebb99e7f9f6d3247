#pragma once
// An entry of the research library that documents cite: a type from a fixed table, a
// title, a citation key and an open set of bibliographic fields.

#include "core/command.h"
#include "core/contentobject.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <map>
#include <optional>

namespace ks::core {

// Written to files by its item-type name ("webpage", "article-journal", ...).
enum class SourceType : std::uint32_t {
    Book = 0,
    Chapter = 1,
    ArticleJournal = 2,
    ArticleMagazine = 3,
    ArticleNewspaper = 4,
    Webpage = 5,
    Report = 6,
    Thesis = 7,
    PaperConference = 8,
    Manuscript = 9,
    Other = 10,
};

// The name written to files; empty for a value outside the table.
QString sourceTypeToString(SourceType type);
// Exact, case-sensitive match of the whole text. Readers take no value as Other.
std::optional<SourceType> sourceTypeFromString(QStringView name);
// The English label shown to the user ("Website" for Webpage); views translate it. Empty
// for a value outside the table.
QString sourceTypeLabel(SourceType type);

// Field values are text as given (names, dates and page ranges are not parsed). Citation
// keys need not be unique.
class Source : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Source;

    Source(ContentId id, SourceType type, QString title);

    SourceType sourceType() const { return sourceType_; }
    const QString& title() const { return title_; }
    const QString& citationKey() const { return citationKey_; }
    // Bibliographic fields by name (author, issued, container-title, ...), in code-unit
    // order of the names.
    const std::map<QString, QString>& fields() const { return fields_; }

    void setSourceType(SourceType type) { sourceType_ = type; }
    void setTitle(QString title) { title_ = std::move(title); }
    void setCitationKey(QString key) { citationKey_ = std::move(key); }
    void setFields(std::map<QString, QString> fields) { fields_ = std::move(fields); }

    // Exact name. An empty value is a value: the field is present.
    std::optional<QString> field(const QString& name) const;
    bool hasField(const QString& name) const { return fields_.contains(name); }
    void setField(const QString& name, QString value);

private:
    SourceType sourceType_;
    QString title_;
    QString citationKey_;
    std::map<QString, QString> fields_;
};

// The one edit of a source: type, title, citation key and the whole field map at once, so
// a field missing from the new map is removed.
class SetSourceCommand : public Command
{
public:
    SetSourceCommand(Source* source, SourceType type, QString title, QString citationKey,
                     std::map<QString, QString> fields);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    struct State
    {
        SourceType type = SourceType::Other;
        QString title;
        QString citationKey;
        std::map<QString, QString> fields;
    };

    static State stateOf(const Source& source);
    static void install(Source& source, const State& state);

    Source* source_;
    State new_;
    State old_;
};

} // namespace ks::core
