/*
 * Turns what a workspace reports about its opening into translated sentences and keeps them behind
 * a single tool button. update() has noticesOf() build the whole list afresh, compares it with the
 * list held from the call before, then stores it and shows or hides the button. noticesOf() starts
 * with the project, where shapeNotices() adds what concerns the depth and loops of its trees, and
 * ends with the mounted libraries. Notices have no identity beyond their text, so the comparison
 * is between whole sentences.
 */
#include "desktop/mainwindow/opennotices.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "core/categoryoutline.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/treedepth.h"
#include "desktop/frame/modalprompts.h"

#include <QDir>
#include <QFileInfo>
#include <QToolButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace ks::desktop {

OpenNotices::OpenNotices(QObject* parent) : QObject(parent)
{
    // Owned by the status bar once added there; a button never added goes with this.
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    // An explicit hide outlasts the showing of a parent, so the button stays down until update()
    // has something to tell.
    button->hide();
    // Held through a QPointer, which turns null if the button's later parent deletes it before
    // this object goes.
    button_ = button;
    connect(button, &QToolButton::clicked, this, &OpenNotices::showRequested);
}

// Deletes the button only while it has no parent. With a parent, that parent deletes it, and a
// second delete here would free it twice; if it is gone already, the QPointer is null.
OpenNotices::~OpenNotices()
{
    if (button_ && !button_->parent())
        delete button_.data();
}

// Null once the button has been destroyed by its parent.
QToolButton* OpenNotices::button() const
{
    return button_;
}

// Returns the sentences not held before and replaces the held list with the new one. If A and B
// were held and the workspace now gives B and C, it returns C and holds B and C. A sentence whose
// count or names changed differs as text, so it is returned as new.
QStringList OpenNotices::update(const app::Workspace& workspace,
                                const std::optional<core::UnplacedDocuments>& unplaced)
{
    QStringList notices = noticesOf(workspace, unplaced);
    QStringList added;
    for (const QString& notice : std::as_const(notices))
        if (!notices_.contains(notice))
            added.append(notice);
    // Only after the comparison above, which still needs the old list. The list is stored even
    // when the button is gone, so notices() stays current.
    notices_ = std::move(notices);
    if (!button_)
        return added;
    if (notices_.isEmpty()) {
        button_->hide();
        button_->setToolTip({});
        return added;
    }
    // The number passed to tr() fills %n and picks the plural form of the translation.
    button_->setText(tr("%n notice(s) from opening — Show…", nullptr, int(notices_.size())));
    button_->setToolTip(plainToolTip(notices_.join(u'\n')));
    button_->show();
    return added;
}

namespace {

// The first few names quoted, then how many more there are.
template <typename Name>
QString quotedNames(const std::vector<core::ContentId>& ids, std::size_t count, Name name)
{
    // At most this many names are written out: 12 ids with a count of 12 give ten quoted names and
    // then "2 more".
    constexpr std::size_t named = 10;
    QStringList quoted;
    for (std::size_t i = 0; i < ids.size() && i < named; ++i)
        quoted.append(OpenNotices::tr("“%1”").arg(name(ids[i])));
    // The subtraction is unsigned, so this test also keeps it from wrapping round when the count
    // is no larger than the names already quoted.
    if (count > std::size_t(quoted.size()))
        quoted.append(OpenNotices::tr("%n more", nullptr, int(count - quoted.size())));
    return quoted.join(u", "_s);
}

} // namespace

// Appends up to three sentences: documents too deep, categories in loops, categories too deep. It
// is called for the project only, not for the libraries.
void OpenNotices::shapeNotices(const core::Project& project, QStringList& notices)
{
    // An id that finds no document gives an empty title, so it still takes its place in the list
    // as empty quotes.
    const auto documentTitle = [&project](const core::ContentId& id) {
        const auto* document = project.findAs<core::Document>(id);
        return document ? document->title() : QString();
    };
    const auto categoryName = [&project](const core::ContentId& id) {
        const core::Category* category = project.taxonomy().find(id);
        return category ? category->name() : QString();
    };
    // deep.count is the number the sentence tells, while only deep.tops are named; the "more" at
    // the end of the names therefore counts further tops, not the documents below them.
    if (const core::TooDeepRows deep = core::documentsTooDeep(project); !deep.isEmpty())
        notices.append(tr("%n document(s) lie deeper than the manuscript tree shows (more than "
                          "%1 levels), so they are not in it: %2 and those below.",
                          nullptr, int(deep.count))
                           .arg(core::kDeepestTreeLevel)
                           .arg(quotedNames(deep.tops, deep.tops.size(), documentTitle)));
    // Categories in loops are told apart from the too deep ones, because the codex does show them,
    // only elsewhere.
    const core::UnplacedCategories unplaced = core::unplacedCategories(project.taxonomy());
    if (!unplaced.inLoops.empty())
        notices.append(tr("%n category(ies) have parent links that loop back to them, so the "
                          "codex shows them at its top level: %1.",
                          nullptr, int(unplaced.inLoops.size()))
                           .arg(quotedNames(unplaced.inLoops, unplaced.inLoops.size(),
                                            categoryName)));
    if (const core::TooDeepRows deep = core::categoriesTooDeep(project.taxonomy());
        !deep.isEmpty())
        notices.append(tr("%n category(ies) lie deeper than the codex tree shows (more than %1 "
                          "levels), so they are not in it: %2 and those below.",
                          nullptr, int(deep.count))
                           .arg(core::kDeepestTreeLevel)
                           .arg(quotedNames(deep.tops, deep.tops.size(), categoryName)));
}

// Needs a workspace with a project, which is dereferenced without a test. It changes nothing held
// by the object, so it can be called without one.
QStringList OpenNotices::noticesOf(const app::Workspace& workspace,
                                   const std::optional<core::UnplacedDocuments>& unplaced)
{
    QStringList notices;
    // A null library means the project itself; otherwise the pointer gives the library's name for
    // the wording. Each path gets exactly one sentence.
    const auto passedOverNotices = [&notices](const QStringList& paths, const QString* library) {
        for (const QString& path : paths) {
            const app::PassedOverFile file = app::passedOverFile(path);
            const QString native = QDir::toNativeSeparators(path);
            // Tested first, so a link leading out is told as a link whatever its size.
            if (file.linkOutside) {
                notices.append(
                    !library ? tr("Passed over %1: it is a link that leads out of the project "
                                  "folder, so it is not read.")
                                   .arg(native)
                             : tr("Passed over %1 in the library “%2”: it is a link that leads "
                                  "out of the library's folder, so it is not read.")
                                   .arg(native, *library));
                continue;
            }
            // Neither a link leading out nor too large: what remains is told as not being a
            // regular file.
            if (!file.tooLarge) {
                notices.append(
                    !library ? tr("Passed over %1: it is not a regular file but a pipe, a socket "
                                  "or a device.")
                                   .arg(native)
                             : tr("Passed over %1 in the library “%2”: it is not a regular file "
                                  "but a pipe, a socket or a device.")
                                   .arg(native, *library));
                continue;
            }
            const QString where =
                library ? tr("%1 in the library “%2”").arg(native, *library) : native;
            const QString title =
                file.title.isEmpty() ? QString() : tr(" (“%1”)").arg(file.title);
            // All four texts go into one arg() call, which replaces the markers in a single pass.
            // With chained calls, a path containing "%2" would be taken for a marker and filled
            // with the title.
            notices.append(tr("Passed over %1%2: at %3 it is larger than the %4 a project file "
                              "may be, so it is not opened; it stays on disk as it is.")
                               .arg(where, title, app::fileSizeText(file.size),
                                    app::fileSizeText(app::ProjectFileRecord::maxReadSize())));
        }
    };
    // Neither the Documents tree nor the Outline can show them, so they are named here.
    const auto unplacedNotices = [&notices](const core::Project& project,
                                            const core::UnplacedDocuments& unplaced,
                                            const QString* library) {
        // Lists every title without the limit of quotedNames(). An id that finds no document is
        // left out here, though the count in the sentence still includes it.
        const auto titles = [&project](const std::vector<core::ContentId>& ids) {
            QStringList quoted;
            for (const core::ContentId& id : ids)
                if (const auto* document = project.findAs<core::Document>(id))
                    quoted.append(tr("“%1”").arg(document->title()));
            return quoted.join(u", "_s);
        };
        if (!unplaced.inLoops.empty()) {
            const int count = int(unplaced.inLoops.size());
            notices.append(
                !library ? tr("%n document(s) are outside the manuscript tree because their "
                              "parent links loop back to them: %1.",
                              nullptr, count)
                               .arg(titles(unplaced.inLoops))
                         : tr("In the library “%1”, %n document(s) are outside the manuscript "
                              "tree because their parent links loop back to them: %2.",
                              nullptr, count)
                               .arg(*library, titles(unplaced.inLoops)));
        }
        if (!unplaced.belowMissingParents.empty()) {
            const int count = int(unplaced.belowMissingParents.size());
            notices.append(
                !library ? tr("%n document(s) are outside the manuscript tree because their "
                              "parent does not exist: %1.",
                              nullptr, count)
                               .arg(titles(unplaced.belowMissingParents))
                         : tr("In the library “%1”, %n document(s) are outside the manuscript "
                              "tree because their parent does not exist: %2.",
                              nullptr, count)
                               .arg(*library, titles(unplaced.belowMissingParents)));
        }
    };
    // A working folder the opening found at odds with a file another program changed: the
    // file's version is what opened, and where the folder's went is told.
    if (workspace.hasProjectFile() && !workspace.tookInCutShortSave()
        && workspace.openOutcome() == app::WorkingCopyOutcome::Replaced
        && !workspace.staleBackupPath().isEmpty())
        notices.append(tr("%1 was changed outside Kestrine, so the file's version was loaded. "
                          "Your previous local working state was backed up to: %2")
                           .arg(QFileInfo(workspace.projectFilePath()).fileName(),
                                QDir::toNativeSeparators(workspace.staleBackupPath())));
    passedOverNotices(workspace.passedOverFiles(), nullptr);
    for (const app::UnmountedLibrary& skipped : workspace.libraries().unmounted())
        notices.append(
            tr("The library “%1” was not loaded: %2.").arg(skipped.name, skipped.problem));
    // The caller's result spares a second search of the project; without one it is worked out
    // here.
    unplacedNotices(*workspace.project(),
                    unplaced ? *unplaced : core::unplacedDocuments(*workspace.project()), nullptr);
    shapeNotices(*workspace.project(), notices);
    // A library's own files are told as the project's are, naming the library.
    for (const app::MountedLibrary& library : workspace.libraries().libraries()) {
        passedOverNotices(library.passedOver, &library.name);
        // The unplaced documents handed in are the project's alone, so each library's are worked
        // out here.
        unplacedNotices(*library.project, core::unplacedDocuments(*library.project),
                        &library.name);
    }
    return notices;
}

} // namespace ks::desktop
