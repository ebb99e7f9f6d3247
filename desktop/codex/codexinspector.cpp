#include "desktop/codex/codexinspector.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/threewaymerge.h"
#include "app/storage/workspace.h"
#include "app/text/projectmentions.h"
#include "core/changeset.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/frame/growingtextedit.h"
#include "desktop/frame/keyboardplace.h"
#include "desktop/frame/layoutemptying.h"
#include "desktop/frame/modalprompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSizePolicy>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <utility>

namespace ks::desktop {

namespace {

// A growing plain-text editor that hands its text on when it loses focus, with the text it
// was filled with.
GrowingTextEdit* commitTextEdit(
    const QString& text, std::function<void(const QString& typed, const QString& shown)> onFinished)
{
    auto* edit = new GrowingTextEdit;
    edit->setPlainText(text);
    QObject::connect(edit, &GrowingTextEdit::editingFinished, edit,
                     [edit, text, onFinished = std::move(onFinished)] {
                         if (onFinished)
                             onFinished(edit->toPlainText(), text);
                     });
    return edit;
}

// What the writer typed over the value shown, merged line by line with what another program
// stored meanwhile: lines apart both stay; where both changed the same lines, the writer's
// words win, as they are what the writer sees.
QString mergeTyped(const QString& shown, const QString& typed, const QString& stored)
{
    return app::resolveMerge(app::mergeThreeWay(shown, typed, stored), true);
}

// The object names of the value editors start with this.
const QString kEditorNamePrefix = QStringLiteral("codexInspector.");

QString joinAliases(const std::set<QString>& aliases)
{
    QStringList parts;
    for (const QString& alias : aliases)
        parts.append(alias);
    return parts.join(QStringLiteral(", "));
}

// A box as wide as its longest entry would make the whole form as wide: the longest name of
// the project, and the row's buttons beside it, push the form past the dock's edge. The box
// takes the width the dock leaves; its list still shows whole names.
void narrowToTheDock(QComboBox* combo)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(6);
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0));
}
} // namespace

CodexInspector::CodexInspector(QWidget* parent) : QWidget(parent)
{
    form_ = new QFormLayout(this);
    // A field wider than the dock leaves room beside it goes under its label instead of
    // running past the dock's right edge.
    form_->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { noteFocusChange(old, now); });
    useMentions(std::make_shared<app::ProjectMentions>());
    refresh();
}

CodexInspector::~CodexInspector() = default;

void CodexInspector::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    disconnect(std::exchange(mentionsWaiting_, {}));
    if (ownsMentions_)
        mentions_->setWorkspace(workspace);
    // Searching every text takes seconds on a large project: it starts as the project
    // opens, beside the window, and is done by the time the writer looks.
    if (workspace_)
        mentions_->ensureReady();
    refresh();
}

void CodexInspector::shareMentions(std::shared_ptr<app::ProjectMentions> mentions)
{
    ownsMentions_ = false;
    useMentions(std::move(mentions));
}

void CodexInspector::useMentions(std::shared_ptr<app::ProjectMentions> mentions)
{
    if (mentions_)
        disconnect(mentions_.get(), nullptr, this, nullptr);
    mentions_ = std::move(mentions);
    connect(mentions_.get(), &app::ProjectMentions::ready, this, &CodexInspector::showMentions);
}

const app::MentionTable* CodexInspector::mentionTable() const
{
    if (!workspace_ || !mentions_->ensureReady())
        return nullptr;
    return &mentions_->table();
}

void CodexInspector::showMentions()
{
    if (!shownEntity())
        return;
    // The mentions of every text come in after each edit that changed any of them: the form
    // is built again only when what it shows of them differs.
    if (const app::MentionTable* table = mentionTable(); table && shownSources_
        && *shownSources_ == table->sourcesOf(entityId_)
        && (!showsMentionedNames_ || shownMatcher_.lock() == mentions_->matcher()))
        return;
    // Rebuilding the form would take the field being typed into from under the writer.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
        if (!mentionsWaiting_) {
            mentionsWaiting_ = connect(qApp, &QApplication::focusChanged, this, [this] {
                QWidget* focus = QApplication::focusWidget();
                if (focus && isAncestorOf(focus))
                    return;
                disconnect(std::exchange(mentionsWaiting_, {}));
                // After this turn of the event loop: the focus may be leaving from inside a
                // handler of one of the form's own widgets.
                QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
            });
        }
        return;
    }
    refresh();
}

void CodexInspector::setEntity(const core::ContentId& id)
{
    entityId_ = id;
    refresh();
}

core::Entity* CodexInspector::shownEntity() const
{
    if (!workspace_ || entityId_.isNull())
        return nullptr;
    core::ContentObject* object =
        workspace_->libraries().findObject(*workspace_->project(), entityId_);
    if (!object || object->kind() != core::Entity::staticKind)
        return nullptr;
    return static_cast<core::Entity*>(object);
}

core::Entity* CodexInspector::writableEntity() const
{
    core::Entity* entity = shownEntity();
    if (!entity || !workspace_->libraries().isObjectWritable(*workspace_->project(), entityId_))
        return nullptr;
    return entity;
}

std::optional<CodexInspector::KeyboardPlace> CodexInspector::placeOf(QWidget* focus) const
{
    if (!focus || !isAncestorOf(focus))
        return std::nullopt;
    KeyboardPlace place;
    for (QWidget* widget = focus; widget && widget != this; widget = widget->parentWidget()) {
        if (widget->objectName().startsWith(kEditorNamePrefix)) {
            place.editor = widget->objectName();
            break;
        }
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        place.cursor = std::pair(text->textCursor().anchor(), text->textCursor().position());
    return place;
}

void CodexInspector::noteFocusChange(QWidget* old, QWidget* now)
{
    // The keyboard taken from a field because the view was disabled (the window holds its
    // views while it reads the project again) is the writer's still: the field of the form
    // built for the project read gets it back.
    if (old && !old->isEnabled() && !now) {
        if (auto place = placeOf(old); place && !place->editor.isEmpty())
            heldPlace_ = std::move(place);
        return;
    }
    if (now)
        heldPlace_.reset();
}

void CodexInspector::refresh()
{
    // The rebuild may start from inside a signal of one of the form's own widgets (a choice
    // made, a button clicked, the focus leaving a field), and it may find the keyboard in the
    // form (another program changed the entity while the writer typed): a field being typed
    // into writes its text first, the old widgets go only once control is back in the event
    // loop, and the keyboard returns to the same field of the new form, where it was in the
    // text, so that the next key lands after the last one.
    QWidget* focus = QApplication::focusWidget();
    std::optional<KeyboardPlace> place = placeOf(focus);
    if (place)
        commitPendingEdit(this);
    else if (!focus)
        place = std::exchange(heldPlace_, std::nullopt);
    // While a dialog, a pop-up or another program has the keyboard, the field the window gives
    // it back to is where the writer is (its text was written in as the keyboard left it): the
    // field of the new form takes its place, or the keyboard would come back to nothing.
    if (!place)
        place = placeOf(keyboardPlace(this));
    emptyFormLater(form_);
    if (!place || place->editor.isEmpty()) {
        rebuild();
        return;
    }
    // Committing may have refreshed the form already: every editor there is now is going.
    const QList<QWidget*> going = findChildren<QWidget*>(place->editor);
    rebuild();
    for (QWidget* editor : findChildren<QWidget*>(place->editor)) {
        if (going.contains(editor))
            continue;
        // Still held (the view disabled): the keyboard goes there once the view is back.
        if (!editor->isEnabled()) {
            heldPlace_ = place;
            break;
        }
        // The layout shows the new widgets only once control is back in the event loop, and
        // a hidden widget takes no keyboard: shown now, the field has it at once, and a
        // refresh that follows before then finds it there too.
        for (QWidget* widget = editor; widget && widget != this; widget = widget->parentWidget())
            if (widget->isHidden())
                widget->show();
        editor->setFocus(Qt::OtherFocusReason);
        if (auto* text = qobject_cast<QTextEdit*>(editor); text && place->cursor) {
            const int end = text->document()->characterCount() - 1;
            QTextCursor cursor(text->document());
            cursor.setPosition(std::clamp(place->cursor->first, 0, end));
            cursor.setPosition(std::clamp(place->cursor->second, 0, end),
                               QTextCursor::KeepAnchor);
            text->setTextCursor(cursor);
        }
        break;
    }
}

bool CodexInspector::isStaleAfter(const core::ChangeSet& edits)
{
    if (stale_ || edits.everything() || edits.categories() || edits.settings())
        return stale_ = true;
    for (const core::ContentId& id : edits.objects()) {
        if (listed_.contains(id))
            return stale_ = true;
        if (listsEveryEntity_ && workspace_) {
            const core::ContentObject* object = workspace_->project()->find(id);
            if (!object || object->kind() == core::Entity::staticKind)
                return stale_ = true;
        }
    }
    return false;
}

void CodexInspector::rebuild()
{
    stale_ = false;
    listed_ = {entityId_};
    listsEveryEntity_ = false;
    shownSources_.reset();
    showsMentionedNames_ = false;
    shownMatcher_.reset();
    if (!workspace_)
        return;
    // Mentions of its own have nobody to tell them what changed: they look at every text.
    if (ownsMentions_)
        mentions_->followEverything();
    core::Entity* entity = shownEntity();
    if (!entity) {
        addSpanningLabel(tr("No entity selected."));
        return;
    }
    core::Project* holder =
        workspace_->libraries().projectContaining(*workspace_->project(), entityId_);
    if (!holder)
        holder = workspace_->project();
    const std::vector<core::FieldDefinition> fields =
        holder->taxonomy().effectiveFields(entity->categoryId());
    if (holder == workspace_->project())
        buildProjectForm(entity, fields);
    else
        buildLibraryForm(entity, fields);
}

void CodexInspector::buildProjectForm(core::Entity* entity,
                                      const std::vector<core::FieldDefinition>& fields)
{
    QStringList ownKeys;
    if (const core::Category* category =
            workspace_->project()->taxonomy().find(entity->categoryId())) {
        for (const core::FieldDefinition& field : category->fields())
            ownKeys.append(field.key());
    }
    if (fields.empty())
        addSpanningLabel(tr("This category defines no fields."));
    for (const core::FieldDefinition& field : fields) {
        const int position = static_cast<int>(ownKeys.indexOf(field.key()));
        addFieldRow(field, entity->value(field.key()).value_or(QString()), position,
                    static_cast<int>(ownKeys.size()));
    }
    form_->addRow(tr("Aliases"), createAliasesEditor(*entity));
    addGallery(*entity, true);

    auto* addField = new QPushButton(tr("+ Add Field"));
    connect(addField, &QPushButton::clicked, this, [this] { Q_EMIT addFieldRequested(); });
    form_->addRow(addField);
    auto* lifespan = new QPushButton(tr("Lifespan…"));
    connect(lifespan, &QPushButton::clicked, this, [this] { Q_EMIT lifespanRequested(); });
    form_->addRow(lifespan);

    addMentionedIn();
    addStretch();
}

void CodexInspector::buildLibraryForm(core::Entity* entity,
                                      const std::vector<core::FieldDefinition>& fields)
{
    const bool writable = writableEntity() != nullptr;
    addSpanningLabel(writable ? tr("From a read/write library — edits save back to it.")
                              : tr("From a mounted library — read-only."),
                     true);
    if (fields.empty())
        addSpanningLabel(tr("This category defines no fields."));
    for (const core::FieldDefinition& field : fields) {
        const QString value = entity->value(field.key()).value_or(QString());
        if (writable) {
            form_->addRow(plainLabel(field.label()), createFieldEditor(field, value));
            continue;
        }
        if (field.type() == core::FieldType::Reference && !value.isEmpty()) {
            const core::ContentId id = core::ContentId::fromString(value);
            const core::ContentObject* target =
                id.isNull() ? nullptr
                            : workspace_->libraries().findObject(*workspace_->project(), id);
            if (!id.isNull())
                listed_.insert(id);
            if (target && target->kind() == core::Entity::staticKind) {
                const auto* other = static_cast<const core::Entity*>(target);
                form_->addRow(plainLabel(field.label()),
                              createLinkLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                                  .arg(id.toString(),
                                                       other->name().toHtmlEscaped())));
            } else {
                form_->addRow(plainLabel(field.label()), plainLabel(value));
            }
            continue;
        }
        auto* label = new QLabel(value);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form_->addRow(plainLabel(field.label()), label);
        if (field.type() != core::FieldType::Boolean && field.type() != core::FieldType::Choice)
            addMentionsRow(value);
    }
    if (writable) {
        form_->addRow(tr("Aliases"), createAliasesEditor(*entity));
    } else if (!entity->aliases().empty()) {
        auto* label = new QLabel(joinAliases(entity->aliases()));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form_->addRow(tr("Aliases"), label);
    }
    addGallery(*entity, writable);
    addMentionedIn();
    addStretch();
}

QWidget* CodexInspector::createAliasesEditor(const core::Entity& entity)
{
    auto* edit = commitTextEdit(joinAliases(entity.aliases()),
                                [this](const QString& text, const QString&) {
                                    commitAliases(text);
                                });
    edit->setPlaceholderText(tr("Comma-separated, e.g. Wayfarer, Thornvale"));
    edit->setObjectName(kEditorNamePrefix + QStringLiteral("aliases"));
    return edit;
}

void CodexInspector::addSpanningLabel(const QString& text, bool disabled)
{
    auto* label = plainLabel(text);
    label->setWordWrap(true);
    label->setEnabled(!disabled);
    form_->addRow(label);
}

void CodexInspector::addStretch()
{
    auto* stretch = new QWidget;
    stretch->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    form_->addRow(stretch);
}

QLabel* CodexInspector::createLinkLabel(const QString& html)
{
    auto* label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(false);
    label->setWordWrap(true);
    connect(label, &QLabel::linkActivated, this, [this](const QString& link) {
        Q_EMIT sourceActivated(core::ContentId::fromString(link));
    });
    return label;
}

void CodexInspector::commitAliases(const QString& text)
{
    core::Entity* entity = writableEntity();
    if (!entity)
        return;
    std::set<QString> aliases;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            aliases.insert(trimmed);
    }
    if (aliases == entity->aliases())
        return;
    workspace_->undoStack().push(
        std::make_unique<core::SetEntityAliasesCommand>(entity, std::move(aliases)));
}

void CodexInspector::addFieldRow(const core::FieldDefinition& field, const QString& value,
                                 int position, int ownCount)
{
    QWidget* editor = createFieldEditor(field, value);
    if (position < 0) {
        form_->addRow(plainLabel(field.label()), editor);
    } else {
        auto* row = new QWidget;
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(editor, 1);
        const QString key = field.key();
        auto addButton = [&](QToolButton* button, const QString& tip) {
            button->setToolTip(tip);
            button->setAutoRaise(true);
            layout->addWidget(button, 0, Qt::AlignTop);
        };
        auto* up = new QToolButton;
        up->setArrowType(Qt::UpArrow);
        up->setEnabled(position >= 1);
        addButton(up, tr("Move field up"));
        connect(up, &QToolButton::clicked, this, [this, key] { Q_EMIT moveFieldRequested(key, -1); });
        auto* down = new QToolButton;
        down->setArrowType(Qt::DownArrow);
        down->setEnabled(position < ownCount - 1);
        addButton(down, tr("Move field down"));
        connect(down, &QToolButton::clicked, this,
                [this, key] { Q_EMIT moveFieldRequested(key, 1); });
        auto* remove = new QToolButton;
        remove->setText(QStringLiteral("✕"));
        addButton(remove, tr("Remove field"));
        connect(remove, &QToolButton::clicked, this,
                [this, key] { Q_EMIT removeFieldRequested(key); });
        form_->addRow(plainLabel(field.label()), row);
    }
    switch (field.type()) {
    case core::FieldType::Boolean:
    case core::FieldType::Choice:
    case core::FieldType::Reference:
        break;
    default:
        addMentionsRow(value);
    }
}

QWidget* CodexInspector::createFieldEditor(const core::FieldDefinition& field,
                                           const QString& value)
{
    QWidget* editor = createValueEditor(field, value);
    // Named after the field, so that the focus finds it again in a rebuilt form.
    QWidget* focusable = editor;
    if (auto* combo = editor->findChild<QComboBox*>())
        focusable = combo;
    focusable->setObjectName(kEditorNamePrefix + QStringLiteral("field.") + field.key());
    return editor;
}

QWidget* CodexInspector::createValueEditor(const core::FieldDefinition& field,
                                           const QString& value)
{
    const QString key = field.key();
    switch (field.type()) {
    case core::FieldType::Boolean: {
        auto* box = new QCheckBox;
        box->setChecked(value == QLatin1String("true"));
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            commitFieldValue(key, on ? QStringLiteral("true") : QStringLiteral("false"));
        });
        return box;
    }
    case core::FieldType::Reference:
        return createReferenceEditor(field, value);
    case core::FieldType::Choice: {
        auto* combo = new QComboBox;
        combo->setEditable(false);
        combo->addItems(field.options());
        narrowToTheDock(combo);
        combo->setCurrentIndex(static_cast<int>(field.options().indexOf(value)));
        connect(combo, &QComboBox::activated, this, [this, key, combo](int index) {
            commitFieldValue(key, combo->itemText(index));
        });
        return combo;
    }
    default:
        return commitTextEdit(value, [this, key, type = field.type()](const QString& text,
                                                                      const QString& shown) {
            commitFieldValue(key, core::fieldValueText(type, text), shown);
        });
    }
}

QWidget* CodexInspector::createReferenceEditor(const core::FieldDefinition& field,
                                               const QString& value)
{
    const QString key = field.key();
    listsEveryEntity_ = true;
    auto* combo = new QComboBox;
    combo->addItem(tr("— none —"), QString());
    std::vector<std::pair<QString, QString>> candidates;
    if (workspace_) {
        const core::Project& project = *workspace_->project();
        for (const core::ContentId& id : workspace_->libraries().allObjectIds(project)) {
            if (id == entityId_)
                continue;
            const core::ContentObject* object = workspace_->libraries().findObject(project, id);
            if (object && object->kind() == core::Entity::staticKind)
                candidates.emplace_back(static_cast<const core::Entity*>(object)->name(),
                                        id.toString());
        }
    }
    // Plain code-unit order keeps the list stable whatever the user's locale.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [name, idText] : candidates)
        combo->addItem(name, idText);
    narrowToTheDock(combo);
    int current = 0;
    for (int i = 1; i < combo->count(); ++i) {
        if (combo->itemData(i).toString() == value) {
            current = i;
            break;
        }
    }
    combo->setCurrentIndex(current);

    auto* container = new QWidget;
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(combo, 1);
    auto* open = new QToolButton;
    open->setText(QStringLiteral("→"));
    open->setToolTip(tr("Open the referenced entity"));
    open->setAutoRaise(true);
    layout->addWidget(open);
    auto updateOpen = [combo, open] {
        open->setEnabled(!combo->currentData().toString().isEmpty());
    };
    updateOpen();
    connect(combo, &QComboBox::currentIndexChanged, open, updateOpen);
    connect(open, &QToolButton::clicked, this, [this, combo] {
        const QString idText = combo->currentData().toString();
        if (!idText.isEmpty())
            Q_EMIT sourceActivated(core::ContentId::fromString(idText));
    });
    connect(combo, &QComboBox::activated, this, [this, key, combo](int index) {
        commitFieldValue(key, combo->itemData(index).toString());
    });
    return container;
}

void CodexInspector::commitFieldValue(const QString& key, const QString& text,
                                      const std::optional<QString>& shown)
{
    core::Entity* entity = writableEntity();
    if (!entity)
        return;
    const QString stored = entity->value(key).value_or(QString());
    // Another program changed the value while the writer typed over it (taken in quietly,
    // the form is built again, and what was typed is committed first).
    const QString value = shown && stored != *shown ? mergeTyped(*shown, text, stored) : text;
    if (stored == value)
        return;
    workspace_->undoStack().push(
        std::make_unique<core::SetFieldValueCommand>(entity, key, value));
}

void commitPendingEdit(QWidget* panel)
{
    QWidget* focus = QApplication::focusWidget();
    if (panel && focus && (focus == panel || panel->isAncestorOf(focus)))
        focus->clearFocus();
}

} // namespace ks::desktop
