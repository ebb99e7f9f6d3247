#pragma once
// The project's bibliographic sources with a preview of each in-text citation, and every
// edit on them: add, edit, duplicate, delete, BibTeX import, PDF attachment, copying a
// citation or the bibliography. Every change is one undoable command followed by
// sourcesChanged.

#include "core/id.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QListWidget;
class QMenu;
class QStackedWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class SourceDialog;

// The modal steps of the panel, replaceable by an embedding window or a test.
struct SourcesPanelHooks
{
    // Runs the (already filled) source dialog; true when accepted.
    std::function<bool(SourceDialog& dialog)> runSourceDialog;
    // Asks for a file to open; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>
        openFile;
    std::function<bool(QWidget* parent, const QString& title, const QString& text)> confirm;
    // An information (warning false) or warning message.
    std::function<void(QWidget* parent, const QString& title, const QString& text,
                       bool warning)>
        notify;
    std::function<void(QMenu& menu, const QPoint& globalPosition)> runMenu;

    static SourcesPanelHooks interactive();
};

class SourcesPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SourcesPanel(QWidget* parent = nullptr);
    ~SourcesPanel() override;

    // The workspace is not owned; null shows the empty state.
    void setSession(app::Workspace* workspace);
    void refresh();
    void setHooks(SourcesPanelHooks hooks);

Q_SIGNALS:
    // After each command the panel pushed; the receiver refreshes every view.
    void sourcesChanged();
    // Asks the main window to show the PDF attached to the source.
    void openSourcePdf(ks::core::ContentId sourceId);
    // A result for the status bar: an answer that was not applied because its source was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    void addSource();
    void editSource(core::ContentId id);
    void duplicateSource(core::ContentId id);
    void deleteSource(core::ContentId id);
    void attachPdf(core::ContentId id);
    void copyCitation(core::ContentId id);
    void copyBibliography();
    void importBibTeXFile();
    void showContextMenu(const QPoint& position);
    core::ContentId currentId() const;
    int currentStyle() const;

    app::Workspace* workspace_ = nullptr;
    QListWidget* list_;
    QStackedWidget* pages_;
    QComboBox* styleCombo_;
    SourcesPanelHooks hooks_ = SourcesPanelHooks::interactive();
};

} // namespace ks::desktop
