#pragma once
// What opening a project could not take in, told without taking the writer's keyboard: a
// project file's working folder replaced by the file's version, the object and category files
// passed over, the mounted libraries that could not be loaded and the documents that no walk
// of the manuscript tree meets, of the project and of each library it loaded. A quiet button
// beside the other notices of the status bar keeps them until another project is opened: its
// tool tip lists them, a click shows them all.

#include "core/documentoutline.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QToolButton;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class OpenNotices : public QObject
{
    Q_OBJECT

public:
    explicit OpenNotices(QObject* parent = nullptr);
    ~OpenNotices() override;

    // Hidden while there is nothing to tell; the status bar takes it over.
    QToolButton* button() const;
    // Takes in the notices of the workspace as it is now; returns those that were not held
    // before. The project's unplaced documents, when given, were found where it was read.
    QStringList update(const app::Workspace& workspace,
                       const std::optional<core::UnplacedDocuments>& unplaced = std::nullopt);
    // One sentence each, naming the file, library or documents and saying why.
    const QStringList& notices() const { return notices_; }

    // The sentences for the workspace as it is now, in the writer's language.
    static QStringList noticesOf(
        const app::Workspace& workspace,
        const std::optional<core::UnplacedDocuments>& unplaced = std::nullopt);

Q_SIGNALS:
    // The button was clicked: the writer asks to read them all.
    void showRequested();

private:
    // What the trees cannot show as it is stored: documents and categories deeper than they
    // go, and categories whose parent links loop (shown at the codex's top level instead).
    static void shapeNotices(const core::Project& project, QStringList& notices);

    QPointer<QToolButton> button_;
    QStringList notices_;
};

} // namespace ks::desktop
