#pragma once
// A named timeline. It lists no events: each event names its timeline by id, so moving an
// event between timelines changes only the event.

#include "core/command.h"
#include "core/contentobject.h"

#include <QString>

#include <cstdint>

namespace ks::core {

class Timeline : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Timeline;

    Timeline(ContentId id, QString title)
        : ContentObject(id, staticKind), title_(std::move(title))
    {
    }

    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    const QString& description() const { return description_; }
    void setDescription(QString description) { description_ = std::move(description); }
    // Views list the project's timelines by ascending sort index.
    std::int32_t sortIndex() const { return sortIndex_; }
    void setSortIndex(std::int32_t index) { sortIndex_ = index; }

private:
    QString title_;
    QString description_;
    std::int32_t sortIndex_ = 0;
};

class SetTimelineTitleCommand : public SetValueCommand<Timeline, QString>
{
public:
    SetTimelineTitleCommand(Timeline* timeline, QString title);
};

} // namespace ks::core
