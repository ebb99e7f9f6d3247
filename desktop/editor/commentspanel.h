#pragma once
// The panel of the project's comment threads, grouped by the object they are attached to.
#include "core/id.h"
#include "desktop/editor/panelprompts.h"

#include <QString>
#include <QWidget>

#include <set>

class QCheckBox;
class QMenu;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ks::app {
class Workspace;
}

namespace ks::core {
class Comment;
class Project;
} // namespace ks::core

namespace ks::desktop {

// The author of new comments: USERNAME, else USER, else "You".
QString commentAuthorName();
// The comment and every comment whose chain of parents leads to it.
std::set<ks::core::ContentId> commentSubtreeIds(const ks::core::Project& project,
                                                const ks::core::ContentId& id);

class CommentsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CommentsPanel(QWidget* parent = nullptr);
    ~CommentsPanel() override;

    void setSession(ks::app::Workspace* workspace);
    // The default target of a new comment; no refresh.
    void setCurrentDocument(const ks::core::ContentId& id);
    void refresh();

    void addComment();
    ks::core::ContentId chooseTarget();
    void addCommentTo(const ks::core::ContentId& target);
    void replyTo(const ks::core::ContentId& commentId, const ks::core::ContentId& target);
    void editComment(const ks::core::ContentId& id);
    void setResolved(const ks::core::ContentId& id, bool resolved);
    void deleteComment(const ks::core::ContentId& id);
    void showContextMenu(const QPoint& position);
    // The context menu for the tree's current item; owned by the caller.
    QMenu* createContextMenu();

    void setPrompts(PanelPrompts prompts);
    QTreeWidget* tree() const { return tree_; }
    QCheckBox* showResolvedBox() const { return showResolved_; }
    bool isShowingEmptyState() const;

Q_SIGNALS:
    // After every pushed comment command, before the panel refreshes itself.
    void commentsChanged();
    // Asks the owner to open the object in the panel for its kind.
    void objectActivated(ks::core::ContentId id);
    // A result for the status bar: an answer that was not applied because what it was about
    // was deleted while the question was open.
    void statusMessage(const QString& text);

private:
    ks::core::Comment* projectComment(const ks::core::ContentId& id) const;
    QString targetLabel(const ks::core::ContentId& target) const;
    void afterChange();

    ks::app::Workspace* workspace_ = nullptr;
    ks::core::ContentId currentDocument_;
    QTreeWidget* tree_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QCheckBox* showResolved_ = nullptr;
    PanelPrompts prompts_;
};

} // namespace ks::desktop
