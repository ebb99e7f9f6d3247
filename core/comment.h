#pragma once
// A note attached to another content object. Comments are content objects of their own so
// that they survive edits of their target and can move to another one. A reply names the
// comment it answers as its parent; a comment without a parent starts a thread.

#include "core/contentobject.h"

#include <QDateTime>
#include <QString>

namespace ks::core {

// No setter validates: the target and the parent need not exist, and a reply's parent may
// itself be a reply. Author and creation time are fixed at construction.
class Comment : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Comment;

    // Unresolved, without parent or anchor, last updated when created.
    Comment(ContentId id, ContentId targetId, QString author, QString body,
            QDateTime createdAt);

    ContentId targetId() const { return targetId_; }
    // The comment this one replies to; null at the start of a thread.
    ContentId parentId() const { return parentId_; }
    // Optional text pinning the comment to a passage of its target.
    const QString& anchor() const { return anchor_; }
    const QString& author() const { return author_; }
    const QString& body() const { return body_; }
    const QDateTime& createdAt() const { return createdAt_; }
    const QDateTime& updatedAt() const { return updatedAt_; }
    bool isResolved() const { return resolved_; }

    void setTargetId(ContentId targetId) { targetId_ = targetId; }
    void setParentId(ContentId parentId) { parentId_ = parentId; }
    void setAnchor(QString anchor) { anchor_ = std::move(anchor); }
    void setBody(QString body) { body_ = std::move(body); }
    void setUpdatedAt(QDateTime updatedAt) { updatedAt_ = std::move(updatedAt); }
    void setResolved(bool resolved) { resolved_ = resolved; }

private:
    ContentId targetId_;
    ContentId parentId_;
    QString anchor_;
    QString author_;
    QString body_;
    QDateTime createdAt_;
    QDateTime updatedAt_;
    bool resolved_ = false;
};

} // namespace ks::core
