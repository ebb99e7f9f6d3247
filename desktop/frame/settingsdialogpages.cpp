// The preferences pages over the registries and services: Keyboard, Toolbars, AI and
// Plugins.

#include "desktop/frame/settingsdialog.h"

#include "app/ai/aisettings.h"
#include "app/frame/shortcutregistry.h"
#include "app/frame/toolbarregistry.h"
#include "desktop/assistant/aisettingswidget.h"
#include "desktop/frame/modalprompts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ks::desktop {

namespace {

constexpr int toolbarIdRole = Qt::UserRole;
constexpr int actionIdRole = Qt::UserRole + 1;

QLabel* introLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

void addRightAligned(QVBoxLayout* layout, QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    layout->addLayout(row);
}

// The current keys of one registered command.
QKeySequence currentKeys(const ShortcutRegistry& registry, const QString& id)
{
    for (const ShortcutEntry& entry : registry.entries())
        if (entry.id == id)
            return entry.currentKeys;
    return {};
}

void showKeysQuietly(QKeySequenceEdit* edit, const QKeySequence& keys)
{
    const QSignalBlocker blocker(edit);
    edit->setKeySequence(keys);
}

// A key editor in which Return, Enter, Escape or Tab pressed alone ends the editing instead
// of becoming the shortcut: the writer presses them to say "done", and a command bound to a
// bare Return would take every Return typed anywhere in the window. The combination typed
// before them stays; Tab then moves on, as it does everywhere else.
class ShortcutEdit : public QKeySequenceEdit
{
public:
    explicit ShortcutEdit(const QKeySequence& keys) : QKeySequenceEdit(keys)
    {
        connect(this, &QKeySequenceEdit::editingFinished, this, [this] { typing_ = false; });
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QKeySequenceEdit::event(event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!endsEditing(*key)) {
            if (!std::exchange(typing_, true))
                before_ = keySequence();
            return QKeySequenceEdit::event(event);
        }
        // The editor empties itself at the first key, a lone Shift or Control included: with
        // nothing but those typed, the shortcut stays what it was.
        const QKeySequence typed = keySequence();
        if (typing_)
            setKeySequence(typed.isEmpty() ? before_ : typed); // also ends the editor's wait
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Leaving the editor ends the editing and reports it.
            focusNextPrevChild(key->key() == Qt::Key_Tab);
        } else if (std::exchange(typing_, false) && !typed.isEmpty()) {
            Q_EMIT editingFinished();
        }
        return true;
    }

private:
    static bool endsEditing(const QKeyEvent& key)
    {
        Qt::KeyboardModifiers allowed = Qt::KeypadModifier;
        switch (key.key()) {
        case Qt::Key_Backtab:
            allowed |= Qt::ShiftModifier;
            [[fallthrough]];
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
            return !(key.modifiers() & ~allowed);
        default:
            return false;
        }
    }

    // Whether keys went into the editor since its editing last ended, and what it showed
    // before the first of them.
    bool typing_ = false;
    QKeySequence before_;
};

void fitShortcutColumn(QTableWidget* table, const std::vector<ShortcutEntry>& entries)
{
    // As wide as the longest combination as the interface's language writes it, and as a
    // long one a writer may choose: "Ctrl+Mayúsculas+D" is far longer than "Ctrl+Shift+D",
    // and an edit box narrower than its keys shows only their end.
    QStringList texts{QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Backspace)
                          .toString(QKeySequence::NativeText)};
    for (const ShortcutEntry& entry : entries)
        texts << entry.currentKeys.toString(QKeySequence::NativeText);
    const QFontMetrics metrics(table->font());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // The edit box's frame and inner margins, and room for its cursor.
    const int frame = 2 * table->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 16;
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    table->setColumnWidth(1, widest + frame);
}

} // namespace

QWidget* SettingsDialog::buildKeyboardPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(introLabel(
        tr("Click a shortcut and press a new key combination to rebind a command. Panel keys "
           "such as Delete and F2 are fixed.")));
    keyTable_ = new QTableWidget(0, 3);
    keyTable_->setHorizontalHeaderLabels({tr("Command"), tr("Shortcut"), QString()});
    keyTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    keyTable_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    keyTable_->verticalHeader()->hide();
    keyTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    keyTable_->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(keyTable_, 1);
    auto* restore = new QPushButton(tr("Restore all defaults"));
    addRightAligned(layout, restore);
    fillKeyTable();

    connect(restore, &QPushButton::clicked, this, &SettingsDialog::restoreAllShortcuts);
    return page;
}

void SettingsDialog::restoreAllShortcuts()
{
    // Every shortcut the writer chose goes at once, and nothing brings them back.
    if (!confirm_(tr("Restore All Defaults"),
                  tr("Restore the default shortcut of every command? The shortcuts you set "
                     "yourself are removed.")))
        return;
    if (shortcuts_)
        shortcuts_->resetAll();
    fillKeyTable();
}

void SettingsDialog::fillKeyTable()
{
    if (!shortcuts_ || !keyTable_)
        return;
    const std::vector<ShortcutEntry> entries = shortcuts_->entries();
    keyTable_->setRowCount(int(entries.size()));
    for (int row = 0; row < int(entries.size()); ++row) {
        const ShortcutEntry& entry = entries[size_t(row)];
        keyTable_->setItem(row, 0, new QTableWidgetItem(entry.label));

        auto* edit = new ShortcutEdit(entry.currentKeys);
        auto* reset = new QPushButton(tr("Reset"));
        // Return is no way to reset a row (see the constructor).
        reset->setAutoDefault(false);
        keyTable_->setCellWidget(row, 1, edit);
        keyTable_->setCellWidget(row, 2, reset);
        const QString id = entry.id;

        connect(edit, &QKeySequenceEdit::editingFinished, this,
                [this, edit = QPointer<QKeySequenceEdit>(edit), id] {
            if (!shortcuts_ || explainingConflict_ || !edit)
                return;
            // A shortcut is one key combination; anything typed after it is dropped.
            QKeySequence keys = edit->keySequence();
            if (keys.count() > 1) {
                keys = QKeySequence(keys[0]);
                showKeysQuietly(edit, keys);
            }
            if (shortcuts_->conflictingCommand(keys, id).isEmpty()) {
                shortcuts_->setShortcut(id, keys);
                return;
            }
            explainingConflict_ = true;
            warn_(tr("Shortcut In Use"),
                  tr("That shortcut is already assigned to another command."));
            explainingConflict_ = false;
            if (edit)
                showKeysQuietly(edit, currentKeys(*shortcuts_, id));
        });
        connect(reset, &QPushButton::clicked, this, [this, edit, id] {
            if (!shortcuts_)
                return;
            shortcuts_->resetShortcut(id);
            showKeysQuietly(edit, currentKeys(*shortcuts_, id));
        });
    }
    fitShortcutColumn(keyTable_, entries);
}


QWidget* SettingsDialog::buildToolbarsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(introLabel(
        tr("Tick a button to show it on its toolbar, or untick it to hide it. Hidden actions "
           "are still available from the menus and keyboard shortcuts.")));
    toolbarTree_ = new QTreeWidget;
    toolbarTree_->setColumnCount(1);
    toolbarTree_->setHeaderHidden(true);
    toolbarTree_->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(toolbarTree_, 1);
    auto* restore = new QPushButton(tr("Restore all defaults"));
    addRightAligned(layout, restore);
    fillToolbarTree();

    connect(toolbarTree_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) {
                if (!toolbars_ || !item || column != 0)
                    return;
                const QVariant toolbarId = item->data(0, toolbarIdRole);
                if (!toolbarId.isValid())
                    return;
                toolbars_->setVisible(toolbarId.toString(),
                                      item->data(0, actionIdRole).toString(),
                                      item->checkState(0) == Qt::Checked);
            });
    connect(restore, &QPushButton::clicked, this, [this] {
        if (!toolbars_)
            return;
        toolbars_->resetAll();
        fillToolbarTree();
    });
    return page;
}

void SettingsDialog::fillToolbarTree()
{
    if (!toolbars_)
        return;
    // Filling must not read as the user ticking boxes.
    const QSignalBlocker blocker(toolbarTree_);
    toolbarTree_->clear();
    std::vector<std::pair<QString, QTreeWidgetItem*>> toolbarItems;
    for (const ToolbarButtonEntry& entry : toolbars_->entries()) {
        QTreeWidgetItem* parent = nullptr;
        for (const auto& [id, item] : toolbarItems)
            if (id == entry.toolbarId)
                parent = item;
        if (!parent) {
            parent = new QTreeWidgetItem(toolbarTree_, {entry.toolbarLabel});
            parent->setFlags(Qt::ItemIsEnabled);
            parent->setExpanded(true);
            toolbarItems.emplace_back(entry.toolbarId, parent);
        }
        auto* button = new QTreeWidgetItem(parent, {entry.text});
        button->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        button->setCheckState(0, entry.visible ? Qt::Checked : Qt::Unchecked);
        button->setData(0, toolbarIdRole, entry.toolbarId);
        button->setData(0, actionIdRole, entry.actionId);
    }
    toolbarTree_->expandAll();
}

QWidget* SettingsDialog::buildAiPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    aiForm_ = new AiSettingsWidget;
    aiForm_->setSettings(app::loadAiSettings(*settings_));
    layout->addWidget(aiForm_);
    auto* save = new QPushButton(tr("Save AI settings"));
    addRightAligned(layout, save);
    connect(save, &QPushButton::clicked, this,
            [this] { app::saveAiSettings(*settings_, aiForm_->settings()); });
    return page;
}

QWidget* SettingsDialog::buildPluginsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(introLabel(
        tr("Plugins found in the application's plugins folder at startup. A plugin that "
           "failed to load shows the reason it was skipped.")));
    auto* table = new QTableWidget(int(plugins_.size()), 3);
    table->setHorizontalHeaderLabels({tr("File"), tr("Status"), tr("Details")});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    for (int row = 0; row < int(plugins_.size()); ++row) {
        const app::PluginInfo& plugin = plugins_[size_t(row)];
        const QString details =
            plugin.loaded ? QStringLiteral("%1 %2").arg(plugin.metadata.name,
                                                        plugin.metadata.version)
                          : plugin.error;
        table->setItem(row, 0, new QTableWidgetItem(plugin.fileName));
        table->setItem(row, 1,
                       new QTableWidgetItem(plugin.loaded ? tr("Loaded") : tr("Failed")));
        table->setItem(row, 2, new QTableWidgetItem(details));
    }
    layout->addWidget(table, 1);
    if (plugins_.empty()) {
        auto* none = new QLabel(tr("No plugins are installed."));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none);
    }
    return page;
}

} // namespace ks::desktop
