/*
 * Translates source types to and from text, gives sources their named fields, and provides the
 * undoable edit of a source. Both translations search constant tables, one with names and one with
 * labels. The edit holds two complete states, old and new, and apply and revert both write theirs
 * through install.
 */
#include "core/source.h"

#include "core/enumnames.h"

#include <QString>

#include <array>

namespace ks::core {

namespace {

// The names are the Citation Style Language item types, except "other".
constexpr std::array<EnumName<SourceType>, 11> sourceTypeNames{{
    {SourceType::Book, u"book"},
    {SourceType::Chapter, u"chapter"},
    {SourceType::ArticleJournal, u"article-journal"},
    {SourceType::ArticleMagazine, u"article-magazine"},
    {SourceType::ArticleNewspaper, u"article-newspaper"},
    {SourceType::Webpage, u"webpage"},
    {SourceType::Report, u"report"},
    {SourceType::Thesis, u"thesis"},
    {SourceType::PaperConference, u"paper-conference"},
    {SourceType::Manuscript, u"manuscript"},
    {SourceType::Other, u"other"},
}};

// Used in one direction only: sourceTypeFromString searches the names, not these labels. A new
// type needs an entry in both tables and a larger size for each.
constexpr std::array<EnumName<SourceType>, 11> sourceTypeLabels{{
    {SourceType::Book, u"Book"},
    {SourceType::Chapter, u"Book Chapter"},
    {SourceType::ArticleJournal, u"Journal Article"},
    {SourceType::ArticleMagazine, u"Magazine Article"},
    {SourceType::ArticleNewspaper, u"Newspaper Article"},
    {SourceType::Webpage, u"Website"},
    {SourceType::Report, u"Report"},
    {SourceType::Thesis, u"Thesis"},
    {SourceType::PaperConference, u"Conference Paper"},
    {SourceType::Manuscript, u"Manuscript"},
    {SourceType::Other, u"Other"},
}};

} // namespace

QString sourceTypeToString(SourceType type)
{
    return enumToName<SourceType>(sourceTypeNames, type);
}

std::optional<SourceType> sourceTypeFromString(QStringView name)
{
    return enumFromName<SourceType>(sourceTypeNames, name);
}

QString sourceTypeLabel(SourceType type)
{
    return enumToName<SourceType>(sourceTypeLabels, type);
}

Source::Source(ContentId id, SourceType type, QString title)
    : ContentObject(id, staticKind), sourceType_(type), title_(std::move(title))
{
}

std::optional<QString> Source::field(const QString& name) const
{
    // A field that is absent gives nullopt, while one stored with an empty text gives that empty
    // text.
    const auto it = fields_.find(name);
    if (it == fields_.end())
        return std::nullopt;
    return it->second;
}

void Source::setField(const QString& name, QString value)
{
    fields_.insert_or_assign(name, std::move(value));
}

// The braces fill State by position, in the same order as stateOf. Title and citation key are both
// QString, so swapping them would still compile.
SetSourceCommand::SetSourceCommand(Source* source, SourceType type, QString title,
                                   QString citationKey, std::map<QString, QString> fields)
    : source_(source), new_{type, std::move(title), std::move(citationKey), std::move(fields)}
{
}

SetSourceCommand::State SetSourceCommand::stateOf(const Source& source)
{
    return {source.sourceType(), source.title(), source.citationKey(), source.fields()};
}

// Replaces all four values, the whole field map included, so fields missing from the state
// disappear from the source. The state is only read, which lets a command apply and revert
// repeatedly.
void SetSourceCommand::install(Source& source, const State& state)
{
    source.setSourceType(state.type);
    source.setTitle(state.title);
    source.setCitationKey(state.citationKey);
    source.setFields(state.fields);
}

void SetSourceCommand::apply()
{
    // The snapshot must precede install, or revert would restore the new values.
    old_ = stateOf(*source_);
    install(*source_, new_);
}

void SetSourceCommand::revert()
{
    install(*source_, old_);
}

QString SetSourceCommand::description() const
{
    return QStringLiteral("Edit source");
}

} // namespace ks::core

namespace ks::core {

void SetSourceCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(source_->id());
}

} // namespace ks::core
