#pragma once
// The project's random tables: a list of tables, an in-place editor of the selected table's
// weighted outcomes and a roll on it. Every change is one command on the workspace's undo
// stack; the panel has no signals.

#include "core/id.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace ks::core {
class RandomTable;
}

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

// The questions the panel asks; each defaults to a modal dialog, tests answer directly.
struct RandomTablePrompts
{
    // title, label, default text; no value when cancelled
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)> text;
    // title, question; true for Yes
    std::function<bool(const QString&, const QString&)> confirm;
};

class RandomTablesPanel : public QWidget
{
    Q_OBJECT

public:
    explicit RandomTablesPanel(QWidget* parent = nullptr);
    ~RandomTablesPanel() override;

    void setSession(app::Workspace* workspace);
    void refresh();
    // Makes the table's row current; nothing when no row carries the id.
    void selectTable(const core::ContentId& id);
    void setPrompts(RandomTablePrompts prompts) { prompts_ = std::move(prompts); }

    QListWidget* list() const { return list_; }
    QLabel* heading() const { return heading_; }
    QTableWidget* outcomes() const { return grid_; }
    QLabel* resultLabel() const { return result_; }
    // 0: the list, 1: the empty state.
    int currentPage() const;
    core::RandomTable* currentTable() const;

    void newTable();
    void renameTable();
    void duplicateTable();
    void deleteTable();
    void addOutcome();
    void removeOutcome();
    void roll();

Q_SIGNALS:
    // A result for the status bar: an answer that was not applied because its object was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    void rebuildList();
    void rebuildEditor();
    void commitCells();
    void showContextMenu(const QPoint& position);

    app::Workspace* workspace_ = nullptr;
    bool filling_ = false;
    QStackedWidget* pages_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* heading_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QToolButton* add_ = nullptr;
    QToolButton* remove_ = nullptr;
    QToolButton* roll_ = nullptr;
    QLabel* result_ = nullptr;
    RandomTablePrompts prompts_;
};

} // namespace ks::desktop
