#pragma once
// Projects that hold one chain of nested things many levels deep, as another program or an
// agent can write them: documents each below the one before, categories each below the one
// before, comments each replying to the one before, timeline events each below the one
// before. Reading or showing such a chain must neither overflow a stack nor take time that
// grows with the square of its length.

#include "core/comment.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/timeline.h"
#include "core/timelineevent.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace ks::test {

enum class DeepChain { Documents, Categories, CommentReplies, TimelineEvents };

inline const char* deepChainName(DeepChain chain)
{
    switch (chain) {
    case DeepChain::Documents:
        return "documents";
    case DeepChain::Categories:
        return "categories";
    case DeepChain::CommentReplies:
        return "comment replies";
    case DeepChain::TimelineEvents:
        return "timeline events";
    }
    return "";
}

// Adds a chain of `length` nested things to the project, the first at the top ("Level 1"),
// each next one below the one before ("Level 2", ...). Comments reply to each other on one
// document, "Commented"; events stand on one timeline, "Ages"; an entity, "Deep down", is
// filed in the deepest category.
inline void addDeepChain(core::Project& project, DeepChain chain, int length)
{
    const auto title = [](int level) { return QStringLiteral("Level %1").arg(level); };
    core::ContentId above;
    switch (chain) {
    case DeepChain::Documents:
        for (int level = 1; level <= length; ++level) {
            auto document = std::make_unique<core::Document>(
                core::ContentId::generate(), core::DocumentKind::Prose, title(level));
            document->setParentId(above);
            above = document->id();
            project.addObject(std::move(document));
        }
        return;
    case DeepChain::Categories:
        for (int level = 1; level <= length; ++level) {
            core::Category category(core::ContentId::generate(), title(level));
            category.setParentId(above);
            above = category.id();
            project.taxonomy().addCategory(std::move(category));
        }
        project.addObject(std::make_unique<core::Entity>(core::ContentId::generate(), above,
                                                         QStringLiteral("Deep down")));
        return;
    case DeepChain::CommentReplies: {
        auto document = std::make_unique<core::Document>(
            core::ContentId::generate(), core::DocumentKind::Prose, QStringLiteral("Commented"));
        const core::ContentId target = document->id();
        project.addObject(std::move(document));
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
        for (int level = 1; level <= length; ++level) {
            auto comment = std::make_unique<core::Comment>(core::ContentId::generate(), target,
                                                           QStringLiteral("Ann"), title(level),
                                                           start.addSecs(level));
            comment->setParentId(above);
            above = comment->id();
            project.addObject(std::move(comment));
        }
        return;
    }
    case DeepChain::TimelineEvents: {
        auto timeline =
            std::make_unique<core::Timeline>(core::ContentId::generate(), QStringLiteral("Ages"));
        const core::ContentId timelineId = timeline->id();
        project.addObject(std::move(timeline));
        for (int level = 1; level <= length; ++level) {
            auto event = std::make_unique<core::TimelineEvent>(core::ContentId::generate(),
                                                               timelineId, title(level));
            event->setStartMinute(level);
            event->setParentId(above);
            above = event->id();
            project.addObject(std::move(event));
        }
        return;
    }
    }
}

} // namespace ks::test
