#pragma once
// The project's media objects as a grid of captioned icons, with a kind filter and a caption
// search. Imports files as new media, renames captions, removes media, and hands media to
// the viewer (mediaActivated) or to a document (drag).
//
// The grid is a list view over a model of the media rows, so a project of ten thousand
// pictures costs only the cells in view. A picture's thumbnail is read from its file only
// when its cell is painted, on a worker thread, scaled down to the icon size and kept in a
// bounded cache; the cell shows the plain file icon until it arrives.

#include "core/id.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QListView;
class QMenu;
class QStackedWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

// The modal steps of the gallery, replaceable by an embedding window or a test.
struct MediaGalleryHooks
{
    // A file to import; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption)> openFile;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warn;
    // One line of text, preset; empty when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                         const QString& label, const QString& preset)>
        askText;
    std::function<void(QMenu& menu, const QPoint& globalPosition)> runMenu;

    static MediaGalleryHooks interactive();
};

class MediaGridModel;

class MediaGalleryPanel : public QWidget
{
    Q_OBJECT

public:
    explicit MediaGalleryPanel(QWidget* parent = nullptr);
    ~MediaGalleryPanel() override;

    // The workspace is not owned; null shows the empty state.
    void setSession(app::Workspace* workspace);
    void refresh();
    void setHooks(MediaGalleryHooks hooks);

    // The grid, one row per media object that passes the filters.
    QListView* view() const { return view_; }

Q_SIGNALS:
    // A media item was double-clicked or Enter pressed on it; the main window shows it in
    // the media viewer.
    void mediaActivated(ks::core::ContentId id);
    // A result for the status bar: a caption that was not applied because its media was
    // deleted while the question was open.
    void statusMessage(const QString& text);

private:
    void importMedia();
    void renameMedia(const core::ContentId& id);
    // The caption as the writer saw it, for the report when the media is gone.
    void removeMedia(const core::ContentId& id, const QString& shownCaption);
    void showContextMenu(const QPoint& position);
    core::ContentId currentId() const;

    app::Workspace* workspace_ = nullptr;
    QListView* view_;
    MediaGridModel* grid_;
    QStackedWidget* pages_;
    QLineEdit* searchField_;
    QComboBox* kindFilter_;
    MediaGalleryHooks hooks_ = MediaGalleryHooks::interactive();
};

} // namespace ks::desktop
