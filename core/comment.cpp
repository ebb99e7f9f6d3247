/*
 * Fills in a new comment; createdAt_ is declared before updatedAt_, so the date is copied before
 * it is moved.
 */
#include "core/comment.h"

namespace ks::core {

Comment::Comment(ContentId id, ContentId targetId, QString author, QString body,
                 QDateTime createdAt)
    : ContentObject(id, staticKind), targetId_(targetId), author_(std::move(author)),
      body_(std::move(body)), createdAt_(createdAt), updatedAt_(std::move(createdAt))
{
}

} // namespace ks::core
