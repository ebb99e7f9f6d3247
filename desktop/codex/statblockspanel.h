#pragma once
// The project's stat blocks: a list on the left and an editor for the selected block on the
// right (system, statistics, actions, notes). Every change is one command on the
// workspace's undo stack; the panel tells nobody, the main window's refresh catches up.

#include "core/id.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

namespace ks::core {
class StatBlock;
}

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

// The questions the panel asks; each defaults to a modal dialog, tests answer directly.
struct StatBlockPrompts
{
    // The new block's name and template id; no value when cancelled.
    std::function<std::optional<std::pair<QString, QString>>()> newBlock;
    // The new title given the current one; no value when cancelled.
    std::function<std::optional<QString>(const QString&)> rename;
    // The question for a deletion; true for Yes.
    std::function<bool(const QString&, const QString&)> confirm;
};

class StatBlocksPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StatBlocksPanel(QWidget* parent = nullptr);
    ~StatBlocksPanel() override;

    void setSession(app::Workspace* workspace);
    void refresh();
    void setPrompts(StatBlockPrompts prompts) { prompts_ = std::move(prompts); }

    QListWidget* list() const { return list_; }
    QLabel* heading() const { return heading_; }
    QLineEdit* systemField() const { return system_; }
    QTableWidget* statsTable() const { return stats_; }
    QTableWidget* actionsTable() const { return actions_; }
    QPlainTextEdit* notesField() const { return notes_; }
    core::StatBlock* currentStatBlock() const;

    void addStatBlock();
    void renameStatBlock();
    void duplicateStatBlock();
    void deleteStatBlock();
    void addStatRow();
    void removeStatRow();
    void addActionRow();
    void removeActionRow();
    void commitEdits();

Q_SIGNALS:
    // A result for the status bar: an answer that was not applied because its object was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshList();
    void showCurrentStatBlock();
    void selectBlock(const core::ContentId& id);
    void showContextMenu(const QPoint& position);
    void addRow(QTableWidget* table, bool stats);
    void removeRow(QTableWidget* table, bool stats);

    app::Workspace* workspace_ = nullptr;
    bool updating_ = false;
    QListWidget* list_ = nullptr;
    QLabel* heading_ = nullptr;
    QLineEdit* system_ = nullptr;
    QTableWidget* stats_ = nullptr;
    QToolButton* addStat_ = nullptr;
    QToolButton* removeStat_ = nullptr;
    QTableWidget* actions_ = nullptr;
    QToolButton* addAction_ = nullptr;
    QToolButton* removeAction_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    StatBlockPrompts prompts_;
};

} // namespace ks::desktop
