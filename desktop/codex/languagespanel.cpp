/*
 * Lists the project's languages and turns creating, editing and deleting them into commands on the
 * workspace's undo stack. Rows carry just a language id, and each operation looks the language up
 * in the project by that id. A modal dialog lets other events run, so editing and deleting look it
 * up again once the dialog has closed. The operations emit languagesChanged and do not rebuild the
 * list themselves; the receiver has to call refresh().
 */
#include "desktop/codex/languagespanel.h"

#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/codex/languagedialog.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace ks::desktop {

LanguagesPanel::LanguagesPanel(QWidget* parent) : QWidget(parent)
{
    // The default editor builds a new dialog for each run. No value means cancelled, which callers
    // keep apart from an accepted definition that happens to be empty.
    runEditor_ = [this](const core::LanguageDefinition* initial)
        -> std::optional<core::LanguageDefinition> {
        LanguageDialog dialog(this);
        if (initial)
            dialog.setDefinition(*initial);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.definition();
    };
    confirm_ = [this](const QString& title, const QString& question) {
        return askQuestion(this, title, question, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    auto* add = new QToolButton;
    add->setAutoRaise(true);
    add->setText(QStringLiteral("+"));
    add->setToolTip(tr("New Language… — create a constructed language"));
    top->addWidget(add);
    top->addStretch();
    layout->addLayout(top);

    pages_ = new QStackedWidget;
    list_ = new QListWidget;
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list must be added first: refresh() and currentPage() use the fixed indexes 0 for the
    // list and 1 for the empty state.
    pages_->addWidget(list_);
    auto* empty = new EmptyStateWidget(tr("No languages yet."), tr("New Language…"));
    pages_->addWidget(empty);
    layout->addWidget(pages_, 1);

    connect(add, &QToolButton::clicked, this, [this] { newLanguage(); });
    connect(empty, &EmptyStateWidget::actionTriggered, this, [this] { newLanguage(); });
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this] { editLanguage(currentId()); });
    connect(list_, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    auto* deleteKey = new QShortcut(QKeySequence::Delete, list_);
    // Limits the Delete key to the moment when the list itself has the focus. With no current item
    // the id is null and deleteLanguage() returns at once.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] { deleteLanguage(currentId()); });
}

LanguagesPanel::~LanguagesPanel() = default;

int LanguagesPanel::currentPage() const
{
    return pages_->currentIndex();
}

// The panel keeps a plain pointer and does not own the workspace, so it needs a call with null
// before the workspace is destroyed. Null empties the list and shows the empty state.
void LanguagesPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

// Rebuilds all rows from the project. The current item is not restored, so currentId() may be null
// afterwards.
void LanguagesPanel::refresh()
{
    list_->clear();
    if (!workspace_) {
        pages_->setCurrentIndex(1);
        return;
    }
    std::vector<const core::Language*> languages;
    for (const core::ContentId& id : workspace_->project()->ids()) {
        if (const auto* language = workspace_->project()->findAs<core::Language>(id))
            languages.push_back(language);
    }
    // Sorts by the stored name, so unnamed languages are placed by their empty name and not by the
    // "(unnamed)" label they show.
    std::sort(languages.begin(), languages.end(), [](const auto* a, const auto* b) {
        return QString::localeAwareCompare(a->name(), b->name()) < 0;
    });
    for (const core::Language* language : languages) {
        const QString name = language->name().isEmpty() ? tr("(unnamed)") : language->name();
        auto* item = new QListWidgetItem(
            name + tr("  —  %1 words").arg(QString::number(language->lexicon().size())));
        // The id is stored as text; currentId() parses it back.
        item->setData(Qt::UserRole, language->id().toString());
        list_->addItem(item);
    }
    pages_->setCurrentIndex(list_->count() > 0 ? 0 : 1);
}

core::ContentId LanguagesPanel::currentId() const
{
    QListWidgetItem* item = list_->currentItem();
    return item ? core::ContentId::fromString(item->data(Qt::UserRole).toString())
                : core::ContentId();
}

void LanguagesPanel::newLanguage()
{
    if (!workspace_ || !runEditor_)
        return;
    std::optional<core::LanguageDefinition> definition = runEditor_(nullptr);
    // The workspace is tested again because the session may have ended while the dialog was open.
    if (!definition || !workspace_)
        return;
    if (definition->name.isEmpty())
        definition->name = tr("New Language");
    // The constructor has to read the name before the next statement moves the definition away.
    auto language = std::make_unique<core::Language>(core::ContentId(QUuid::createUuid()),
                                                     definition->name);
    language->setDefinition(std::move(*definition));
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(language)));
    Q_EMIT languagesChanged();
}

void LanguagesPanel::editLanguage(const core::ContentId& id)
{
    if (!workspace_ || id.isNull() || !runEditor_)
        return;
    const auto* shown = workspace_->project()->findAs<core::Language>(id);
    if (!shown)
        return;
    // Name and definition are copied before the dialog opens, because the shown pointer may be
    // dangling by the time it closes.
    const QString name = shown->name();
    const core::LanguageDefinition current = shown->definition();
    std::optional<core::LanguageDefinition> edited = runEditor_(&current);
    if (!edited)
        return;
    // Fetches a fresh pointer. If the language was deleted meanwhile, the copied name can still be
    // used in the status message.
    auto* language = findAfterDialog<core::Language>(workspace_, id, name, statusOf(this));
    if (!language)
        return;
    // Accepting without a change pushes nothing, so no empty undo step appears. The comparison is
    // with the language as it is now, not with the copy the dialog started from.
    if (*edited == language->definition())
        return;
    workspace_->undoStack().push(
        std::make_unique<core::SetLanguageCommand>(language, std::move(*edited)));
    Q_EMIT languagesChanged();
}

void LanguagesPanel::deleteLanguage(const core::ContentId& id)
{
    if (!workspace_ || id.isNull() || !confirm_)
        return;
    const auto* shown = workspace_->project()->findAs<core::Language>(id);
    if (!shown)
        return;
    const QString name = shown->name();
    if (!confirm_(tr("Delete Language"),
                  tr("Delete this language? This cannot be redone across a reload.")))
        return;
    // Only the existence matters here; the command below works from the id.
    if (!findAfterDialog<core::Language>(workspace_, id, name, statusOf(this)))
        return;
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), id));
    Q_EMIT languagesChanged();
}

void LanguagesPanel::showContextMenu(const QPoint& position)
{
    QMenu menu;
    menu.addAction(tr("New Language…"), this, [this] { newLanguage(); });
    // The id is taken before the menu opens and captured by value, so the action applies to this
    // language even if the list is rebuilt meanwhile.
    const core::ContentId id = currentId();
    if (!id.isNull()) {
        menu.addAction(tr("Edit…"), this, [this, id] { editLanguage(id); });
        menu.addSeparator();
        menu.addAction(tr("Delete"), this, [this, id] { deleteLanguage(id); });
    }
    menu.exec(list_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
