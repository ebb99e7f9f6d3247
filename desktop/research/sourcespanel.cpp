/*
 * Lists a project's sources and turns edits on them into commands on the workspace's undo stack.
 * The editing methods follow one pattern: check for a workspace with a project, find the source by
 * id, run a hook for a modal step, push a command and emit sourcesChanged. Editing, deleting and
 * attaching look the source up again after the modal step, since its event loop may have let the
 * source be deleted. The panel rebuilds its list itself only for a new session or citation style;
 * after a command that is left to the signal's receiver.
 */
#include "desktop/research/sourcespanel.h"

#include "app/formats/bibteximport.h"
#include "app/formats/citations.h"
#include "app/formats/importfolder.h"
#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/source.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/frame/toolbutton.h"
#include "desktop/research/sourcedialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace ks::desktop {

namespace {

// Gathers the sources in the project's own order and skips objects of other kinds. The pointers
// are borrowed from the project, so use them at once and do not keep them across a change or a
// dialog.
std::vector<const core::Source*> collectSources(const core::Project& project)
{
    std::vector<const core::Source*> sources;
    for (const core::ContentId& id : project.ids())
        if (const auto* source = project.findAs<core::Source>(id))
            sources.push_back(source);
    return sources;
}

// "paper.pdf", then "paper (2).pdf", "paper (3).pdf", ... whichever is free in the folder.
QString freeName(const QDir& folder, const QFileInfo& chosen)
{
    QString name = chosen.fileName();
    // Only the last dot splits the name, so a taken "a.b.pdf" becomes "a.b (2).pdf". A name
    // without a suffix, such as "notes", becomes "notes (2)".
    const QString base = chosen.completeBaseName();
    const QString suffix = chosen.suffix();
    // In a folder that does not exist yet no name is taken, so this may run before the folder is
    // made.
    for (int counter = 2; folder.exists(name); ++counter) {
        name = suffix.isEmpty() ? QStringLiteral("%1 (%2)").arg(base).arg(counter)
                                : QStringLiteral("%1 (%2).%3").arg(base).arg(counter).arg(suffix);
    }
    return name;
}

} // namespace

// The default hooks, which put real dialogs and menus on screen.
SourcesPanelHooks SourcesPanelHooks::interactive()
{
    SourcesPanelHooks hooks;
    hooks.runSourceDialog = [](SourceDialog& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };
    hooks.openFile = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    hooks.confirm = askYesOrNo;
    hooks.notify = [](QWidget* parent, const QString& title, const QString& text,
                      bool warning) {
        if (warning)
            showWarning(parent, title, text);
        else
            showInformation(parent, title, text);
    };
    hooks.runMenu = execMenuAt;
    return hooks;
}

SourcesPanel::SourcesPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* addButton =
        ui::iconToolButton(this, ui::Add, tr("Add Source — add a bibliographic source"));
    auto* importButton =
        ui::iconToolButton(this, ui::Import,
                           tr("Import BibTeX… — import references from a .bib file"));
    auto* copyButton =
        ui::iconToolButton(this, ui::Copy,
                           tr("Copy Bibliography — copy the whole formatted bibliography"));
    connect(addButton, &QToolButton::clicked, this, [this] { addSource(); });
    connect(importButton, &QToolButton::clicked, this, [this] { importBibTeXFile(); });
    connect(copyButton, &QToolButton::clicked, this, [this] { copyBibliography(); });
    row->addWidget(addButton);
    row->addWidget(importButton);
    row->addWidget(copyButton);
    row->addStretch(1);
    row->addWidget(new QLabel(tr("Style:"), this));
    styleCombo_ = new QComboBox(this);
    // Relies on the style numbers running without gaps from Apa to Chicago. The number is stored
    // as item data, which currentStyle() reads back.
    for (int style = app::Apa; style <= app::Chicago; ++style)
        styleCombo_->addItem(app::citationStyleName(style), style);
    styleCombo_->setToolTip(tr("Citation style for previews and bibliography"));
    row->addWidget(styleCombo_);
    layout->addLayout(row);

    pages_ = new QStackedWidget(this);
    list_ = new QListWidget(pages_);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The order of adding matters: refresh() picks the list as page 0 and the empty state as page
    // 1.
    pages_->addWidget(list_);
    auto* empty = new EmptyStateWidget(tr("No sources yet."), tr("Add Source"));
    connect(empty, &EmptyStateWidget::actionTriggered, this, [this] { addSource(); });
    pages_->addWidget(empty);
    layout->addWidget(pages_, 1);

    // Connected only now because adding the first style changes the combo's index, and refresh()
    // would then use the list before it was created.
    connect(styleCombo_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { editSource(currentId()); });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, list_);
    // Limits the key to when the list itself has focus, so pressing Delete elsewhere in the window
    // does not remove a source.
    deleteShortcut->setContext(Qt::WidgetShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, [this] { deleteSource(currentId()); });
}

SourcesPanel::~SourcesPanel() = default;

void SourcesPanel::setSession(app::Workspace* workspace)
{
    // The pointer is kept, so the owner must set another workspace or null before destroying this
    // one. Refreshing at once removes rows that belong to the former project.
    workspace_ = workspace;
    refresh();
}

void SourcesPanel::setHooks(SourcesPanelHooks hooks)
{
    // Replaces the whole set, and the panel calls its hooks without testing them. To change one
    // step, start from interactive() and replace that member.
    hooks_ = std::move(hooks);
}

int SourcesPanel::currentStyle() const
{
    return styleCombo_->currentData().toInt();
}

void SourcesPanel::refresh()
{
    // Clearing also drops the current row, so currentId() is null until a row becomes current
    // again.
    list_->clear();
    if (!workspace_ || !workspace_->project()) {
        pages_->setCurrentIndex(1);
        return;
    }
    const int style = currentStyle();
    std::vector<const core::Source*> sources = collectSources(*workspace_->project());
    // A stable sort keeps sources with equal titles in project order, so their rows do not swap
    // between refreshes. It compares stored titles, so empty ones come first, whatever text is
    // shown for them.
    std::stable_sort(sources.begin(), sources.end(), [](const auto* a, const auto* b) {
        return QString::localeAwareCompare(a->title(), b->title()) < 0;
    });
    for (const core::Source* source : sources) {
        const QString title = source->title().isEmpty() ? tr("(untitled)") : source->title();
        // Passing the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(
            title + QStringLiteral("  —  ") + app::formatInTextCitation(source, style, {}),
            list_);
        // The row carries the id and not a pointer, so a row outliving its source leads to a
        // failed lookup rather than a dangling pointer.
        item->setData(Qt::UserRole, source->id().toString());
    }
    pages_->setCurrentIndex(list_->count() == 0 ? 1 : 0);
}

core::ContentId SourcesPanel::currentId() const
{
    const QListWidgetItem* item = list_->currentItem();
    // The null id tells the editing methods to do nothing, so callers such as the Delete shortcut
    // need no check of their own.
    if (!item)
        return {};
    return core::ContentId(QUuid::fromString(item->data(Qt::UserRole).toString()));
}

void SourcesPanel::addSource()
{
    if (!workspace_ || !workspace_->project())
        return;
    SourceDialog dialog(this);
    if (!hooks_.runSourceDialog(dialog))
        return;
    // The source is built only after the dialog is accepted, so cancelling leaves no trace. It
    // gets a fresh random id, and ownership passes to the command.
    auto source = std::make_unique<core::Source>(core::ContentId(QUuid::createUuid()),
                                                 dialog.sourceType(), dialog.title());
    source->setCitationKey(dialog.citationKey());
    source->setFields(dialog.fields());
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(source)));
    Q_EMIT sourcesChanged();
}

void SourcesPanel::editSource(core::ContentId id)
{
    if (!workspace_ || !workspace_->project() || id.isNull())
        return;
    core::Source* source = workspace_->project()->findAs<core::Source>(id);
    if (!source)
        return;
    // Copied now because the lookup after the dialog needs the title, and by then the source may
    // be gone.
    const QString title = source->title();
    SourceDialog dialog(this);
    dialog.setSource(source->sourceType(), source->title(), source->citationKey(),
                     source->fields());
    if (!hooks_.runSourceDialog(dialog))
        return;
    // Replaces the pointer taken before the dialog, which must not be used from here on.
    source = findAfterDialog<core::Source>(workspace_, id, title, statusOf(this));
    if (!source)
        return;
    // Accepting without a change pushes nothing, so undo gains no empty step. The dialog trims its
    // text, so a stored title with a trailing space does count as changed.
    if (dialog.sourceType() == source->sourceType() && dialog.title() == source->title()
        && dialog.citationKey() == source->citationKey() && dialog.fields() == source->fields())
        return;
    workspace_->undoStack().push(std::make_unique<core::SetSourceCommand>(
        source, dialog.sourceType(), dialog.title(), dialog.citationKey(), dialog.fields()));
    Q_EMIT sourcesChanged();
}

void SourcesPanel::duplicateSource(core::ContentId id)
{
    if (!workspace_ || !workspace_->project() || id.isNull())
        return;
    const core::Source* source = workspace_->project()->findAs<core::Source>(id);
    if (!source)
        return;
    std::unique_ptr<core::ContentObject> clone = app::duplicateObject(*source);
    // The cast only gives access to the title; clone keeps ownership until it moves into the
    // command. "Paper" becomes "Paper (copy)".
    auto* copy = dynamic_cast<core::Source*>(clone.get());
    if (!copy)
        return;
    copy->setTitle(tr("%1 (copy)").arg(source->title()));
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(clone)));
    Q_EMIT sourcesChanged();
}

void SourcesPanel::deleteSource(core::ContentId id)
{
    if (!workspace_ || !workspace_->project() || id.isNull())
        return;
    const core::Source* source = workspace_->project()->findAs<core::Source>(id);
    // A missing source does not end the call here; the lookup after the question decides whether
    // to go on.
    const QString title = source ? source->title() : QString();
    if (!hooks_.confirm(this, tr("Delete Source"),
                        tr("Delete this source? This cannot be redone across a reload.")))
        return;
    if (!findAfterDialog<core::Source>(workspace_, id, title, statusOf(this)))
        return;
    // The command is given the id, so the lookup above serves only as a test that the source still
    // exists.
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), id));
    Q_EMIT sourcesChanged();
}

void SourcesPanel::attachPdf(core::ContentId id)
{
    if (!workspace_ || !workspace_->project() || id.isNull())
        return;
    core::Source* source = workspace_->project()->findAs<core::Source>(id);
    if (!source)
        return;
    // Without a project folder the copy would land relative to the working directory.
    if (!workspace_->hasSaveLocation()) {
        hooks_.notify(this, tr("Attach PDF"),
                      tr("Save the project to a folder before attaching a PDF."), true);
        return;
    }
    const QString title = source->title();
    const QString chosen = hooks_.openFile(this, tr("Attach PDF"), tr("PDF documents (*.pdf)"));
    if (chosen.isEmpty())
        return;
    // Looked up before anything is copied: a source deleted meanwhile gets no file.
    source = findAfterDialog<core::Source>(workspace_, id, title, statusOf(this));
    if (!source)
        return;
    // PDFs are copied into an "assets" folder inside the project, so the project does not depend
    // on where the chosen file was.
    QDir assets(QDir(workspace_->folderPath()).filePath(QStringLiteral("assets")));
    const QString name = freeName(assets, QFileInfo(chosen));
    // Making "." creates the assets folder along with missing parents, and succeeds if it is
    // already there. The copy refuses to overwrite an existing file, which is why a free name was
    // picked first.
    if (!assets.mkpath(QStringLiteral(".")) || !QFile::copy(chosen, assets.filePath(name))) {
        hooks_.notify(this, tr("Attach PDF"), tr("Could not copy the PDF into the project."),
                      true);
        return;
    }
    workspace_->adoptOwnFiles({QStringLiteral("assets/") + name});
    // Starts from a copy of the present fields, so setting "file" leaves the others as they were.
    std::map<QString, QString> fields = source->fields();
    // The path is relative to the project folder, for example "assets/paper (2).pdf", so it still
    // holds when the folder is moved. The command covers only this field; the copying of the file
    // is not part of it.
    fields[QStringLiteral("file")] = QStringLiteral("assets/") + name;
    workspace_->undoStack().push(std::make_unique<core::SetSourceCommand>(
        source, source->sourceType(), source->title(), source->citationKey(), fields));
    Q_EMIT sourcesChanged();
}

void SourcesPanel::copyCitation(core::ContentId id)
{
    if (!workspace_ || !workspace_->project() || id.isNull())
        return;
    const core::Source* source = workspace_->project()->findAs<core::Source>(id);
    if (!source)
        return;
    // Uses the style chosen in the combo, so the result matches the preview style. Nothing in the
    // project changes, so there is no command and no signal.
    QGuiApplication::clipboard()->setText(
        app::formatInTextCitation(source, currentStyle(), QString()));
}

void SourcesPanel::copyBibliography()
{
    if (!workspace_ || !workspace_->project())
        return;
    const std::vector<const core::Source*> sources = collectSources(*workspace_->project());
    if (sources.empty()) {
        hooks_.notify(this, tr("Bibliography"), tr("There are no sources to include yet."),
                      false);
        return;
    }
    // The sources are handed over in project order; the title order of the list is not applied
    // here.
    QGuiApplication::clipboard()->setText(app::formatBibliography(sources, currentStyle()));
}

void SourcesPanel::importBibTeXFile()
{
    if (!workspace_ || !workspace_->project())
        return;
    const QString path = hooks_.openFile(this, tr("Import BibTeX"),
                                         tr("BibTeX files (*.bib);;All files (*)"));
    if (path.isEmpty())
        return;
    const auto text = app::readUtf8TextFile(path);
    // Holds either the text or an error message, and a file that cannot be read ends the import
    // before the project is touched.
    if (!text) {
        hooks_.notify(this, tr("Import BibTeX"), text.error(), true);
        return;
    }
    // Filled in by the importer. Further down it is capped at INT_MAX, because tr takes its plural
    // count as an int and a larger number would not fit.
    qsizetype blank = 0;
    auto imported = app::importBibTeX(*text, &blank);
    if (!imported) {
        hooks_.notify(this, tr("Import BibTeX"),
                      tr("Could not import '%1': %2.")
                          .arg(QDir::toNativeSeparators(path), imported.error()),
                      true);
        return;
    }
    // Entries that name nothing are said, never made into blank sources.
    const QString skipped =
        blank > 0 ? tr("%n entry(ies) with neither a citation key nor any field were skipped.",
                       nullptr, int(std::min<qsizetype>(blank, INT_MAX)))
                  : QString();
    std::vector<std::unique_ptr<core::Source>>& sources = *imported;
    // When every entry was skipped, both sentences go into one message, so the user learns why
    // nothing arrived.
    if (sources.empty()) {
        hooks_.notify(this, tr("Import BibTeX"),
                      skipped.isEmpty() ? tr("No sources were found in the file.")
                                        : tr("No sources were found in the file.") + u' '
                                              + skipped,
                      false);
        return;
    }
    // Bundles the whole import into one step, so a file with 40 entries is taken back by a single
    // undo.
    auto import = std::make_unique<core::CompositeCommand>(
        tr("Import %1 sources").arg(sources.size()));
    // Each source moves into its own command. Afterwards the vector holds only null pointers and
    // must not be read for sources.
    for (auto& source : sources)
        import->add(
            std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(source)));
    workspace_->undoStack().push(std::move(import));
    Q_EMIT sourcesChanged();
    // Told last, once the sources are in the project and the signal has been sent, so the message
    // does not hold up the import.
    if (!skipped.isEmpty())
        hooks_.notify(this, tr("Import BibTeX"), skipped, false);
}

void SourcesPanel::showContextMenu(const QPoint& position)
{
    // The menu acts on the current row, not on a row worked out from the position. The actions
    // capture this id by value, so they keep to the same source even if the current row changes.
    const core::ContentId id = currentId();
    // The menu is destroyed when this method returns, so the runMenu hook must not return before
    // the menu is finished with.
    QMenu menu(this);
    menu.addAction(tr("Add Source…"), this, [this] { addSource(); });
    if (!id.isNull()) {
        menu.addAction(tr("Edit…"), this, [this, id] { editSource(id); });
        menu.addAction(tr("Copy Citation"), this, [this, id] { copyCitation(id); });
        menu.addAction(tr("Duplicate"), this, [this, id] { duplicateSource(id); });
        const core::Source* source = workspace_ && workspace_->project()
                                         ? workspace_->project()->findAs<core::Source>(id)
                                         : nullptr;
        // The PDF actions need a source that still exists, and "Open PDF" appears only once a file
        // has been attached. The pointer is used just to build the menu and is not captured.
        if (source) {
            menu.addAction(tr("Attach PDF…"), this, [this, id] { attachPdf(id); });
            if (source->hasField(QStringLiteral("file")))
                menu.addAction(tr("Open PDF"), this, [this, id] { Q_EMIT openSourcePdf(id); });
        }
        menu.addSeparator();
        menu.addAction(tr("Delete"), this, [this, id] { deleteSource(id); });
    }
    // The list reports the position relative to its viewport, so that is the widget to map from;
    // mapping from the list would shift the menu by its frame.
    hooks_.runMenu(menu, list_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
