#pragma once
// The facts about the world that the continuity checker enforces: an entity's field must
// (not) have a value, now or from a story year on. The rules are edited in the table only;
// OK pushes one command with the whole new list when it differs from the stored one.

#include "core/planning.h"

#include <QDialog>

class QTableWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class ManageContinuityRulesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageContinuityRulesDialog(app::Workspace* workspace, QWidget* parent = nullptr);
    ~ManageContinuityRulesDialog() override;

    QTableWidget* table() const { return table_; }
    // Appends a row showing the rule ("Add Rule" appends a blank one).
    void addRuleRow(const core::ContinuityRule& rule);
    void removeSelectedRow();
    void accept() override;

private:
    // No value for a row without an entity or a field key.
    std::optional<core::ContinuityRule> ruleFromRow(int row) const;

    app::Workspace* workspace_;
    QTableWidget* table_ = nullptr;
};

} // namespace ks::desktop
