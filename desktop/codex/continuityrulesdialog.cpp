/*
 * Shows the project's continuity rules as table rows and turns the rows back into rules when the
 * dialog is confirmed. The constructor loads the stored rules through addRuleRow; from then on the
 * table holds the working state, including each rule's id, which travels hidden in the name cell.
 * accept reads the rows with ruleFromRow, leaves out incomplete ones and pushes an undo command if
 * the result differs from the project's list. Nothing is written to the project before that, so
 * Cancel needs no clean-up.
 */
#include "desktop/codex/continuityrulesdialog.h"

#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace ks::desktop {

namespace {

// Shared by addRuleRow, which writes the cells, and ruleFromRow, which reads them. The order has
// to match the header labels, and the number of columns the 6 given to the table, both in the
// constructor.
enum RuleColumn {
    NameColumn,
    EntityColumn,
    FieldColumn,
    RequirementColumn,
    ValueColumn,
    YearColumn
};

// Pairs each entity's name with its id as text. The combo box shows the name and stores the id, so
// two entities with the same name remain distinct choices.
std::vector<std::pair<QString, QString>> entityChoices(const core::Project& project)
{
    std::vector<std::pair<QString, QString>> choices; // name, id text
    for (const auto& [id, object] : project.objects()) {
        // The kind check is what makes the static_cast below valid, as the map holds other kinds
        // of object too.
        if (object->kind() == core::Entity::staticKind)
            choices.emplace_back(static_cast<const core::Entity*>(object.get())->name(),
                                 id.toString());
    }
    // Sorted as the user's locale orders names. Entities with equal names may come out in either
    // order, because std::sort is not stable.
    std::sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    return choices;
}

// Collects the field keys in use across all entities as suggestions for the field box. The set
// merges repeats, so two entities with "age" give one entry, and it orders by character code,
// which puts "Zeta" before "age".
QStringList fieldKeyChoices(const core::Project& project)
{
    std::set<QString> keys;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::Entity::staticKind)
            continue;
        for (const auto& [key, value] : static_cast<const core::Entity*>(object.get())->values())
            keys.insert(key);
    }
    return QStringList(keys.begin(), keys.end());
}

} // namespace

ManageContinuityRulesDialog::ManageContinuityRulesDialog(app::Workspace* workspace,
                                                         QWidget* parent)
    : QDialog(parent), workspace_(workspace)
{
    setWindowTitle(tr("Continuity Rules"));
    resize(760, 380);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("Assert facts about your world that the timeline validator checks: an entity's "
           "field must (or must not) equal a value. Leave “From year” blank to check the "
           "field's current value, or set it to check the value as of that story year. "
           "Violations appear in the Conflicts dock."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    table_ = new QTableWidget(0, 6);
    table_->setHorizontalHeaderLabels({tr("Name"), tr("Entity"), tr("Field"), tr("Requirement"),
                                       tr("Value"), tr("From year")});
    table_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(table_, 1);

    auto* rowButtons = new QHBoxLayout;
    auto* add = new QPushButton(tr("Add Rule"));
    auto* remove = new QPushButton(tr("Remove"));
    connect(add, &QPushButton::clicked, this, [this] { addRuleRow(core::ContinuityRule()); });
    connect(remove, &QPushButton::clicked, this, [this] { removeSelectedRow(); });
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();
    layout->addLayout(rowButtons);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ManageContinuityRulesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ManageContinuityRulesDialog::reject);
    layout->addWidget(buttons);

    // Runs last because addRuleRow writes into table_, which must already have its columns.
    for (const core::ContinuityRule& rule : workspace_->project()->continuityRules())
        addRuleRow(rule);
}

ManageContinuityRulesDialog::~ManageContinuityRulesDialog() = default;

// Builds the entity and field choices afresh for the row. The table takes ownership of the items
// and combo boxes put into it, so removing the row also deletes them.
void ManageContinuityRulesDialog::addRuleRow(const core::ContinuityRule& rule)
{
    const core::Project& project = *workspace_->project();
    const int row = table_->rowCount();
    table_->insertRow(row);

    auto* name = new QTableWidgetItem(rule.name);
    // Kept beside the visible text so that ruleFromRow can return the same id after the name is
    // edited.
    name->setData(Qt::UserRole, rule.id);
    table_->setItem(row, NameColumn, name);

    auto* entity = new QComboBox;
    for (const auto& [entityName, idText] : entityChoices(project))
        entity->addItem(entityName, idText);
    // A null entity id leaves the box on its first entry, since a combo box selects the first item
    // it receives. An id that is not among the entities gets a placeholder entry carrying that id,
    // so pressing OK without touching the row keeps the rule's reference.
    if (!rule.entityId.isNull()) {
        const int index = entity->findData(rule.entityId.toString());
        if (index >= 0) {
            entity->setCurrentIndex(index);
        } else {
            entity->addItem(tr("(entity not in project)"), rule.entityId.toString());
            entity->setCurrentIndex(entity->count() - 1);
        }
    }
    table_->setCellWidget(row, EntityColumn, entity);

    auto* field = new QComboBox;
    field->setEditable(true);
    field->addItems(fieldKeyChoices(project));
    // Set after addItems, which would otherwise leave the first key showing. An empty key gives an
    // empty box, and the row then counts as incomplete until a key is entered.
    field->setCurrentText(rule.fieldKey);
    table_->setCellWidget(row, FieldColumn, field);

    auto* requirement = new QComboBox;
    // The data values 0 and 1 are what ruleFromRow tests, so the translated labels can change
    // freely.
    requirement->addItem(tr("must be"), 0);
    requirement->addItem(tr("must not be"), 1);
    requirement->setCurrentIndex(rule.comparison == core::ContinuityComparison::NotEquals ? 1 : 0);
    table_->setCellWidget(row, RequirementColumn, requirement);

    table_->setItem(row, ValueColumn, new QTableWidgetItem(rule.value));
    // Shows just the calendar year of the instant. A rule without an instant gets an empty cell,
    // which ruleFromRow reads back as no instant.
    table_->setItem(row, YearColumn,
                    new QTableWidgetItem(rule.instant ? QString::number(
                                                            project.calendar()
                                                                .toDate(*rule.instant)
                                                                .year)
                                                      : QString()));
}

void ManageContinuityRulesDialog::removeSelectedRow()
{
    const int row = table_->currentRow();
    if (row >= 0)
        table_->removeRow(row);
}

// The reverse of addRuleRow. A missing combo box reads as empty text, so such a row is treated as
// incomplete instead of being dereferenced.
std::optional<core::ContinuityRule> ManageContinuityRulesDialog::ruleFromRow(int row) const
{
    auto* entity = qobject_cast<QComboBox*>(table_->cellWidget(row, EntityColumn));
    auto* field = qobject_cast<QComboBox*>(table_->cellWidget(row, FieldColumn));
    auto* requirement = qobject_cast<QComboBox*>(table_->cellWidget(row, RequirementColumn));
    const QString fieldKey = field ? field->currentText().trimmed() : QString();
    const QString entityText = entity ? entity->currentData().toString() : QString();
    if (entityText.isEmpty() || fieldKey.isEmpty())
        return std::nullopt;
    auto text = [&](int column) {
        const QTableWidgetItem* item = table_->item(row, column);
        return item ? item->text() : QString();
    };
    core::ContinuityRule rule;
    const QTableWidgetItem* nameItem = table_->item(row, NameColumn);
    rule.id = nameItem ? nameItem->data(Qt::UserRole).toString() : QString();
    // A stored rule keeps its id; a row without one gets a new id here. Each call creates another,
    // so reading the same new row twice yields rules that differ.
    if (rule.id.isEmpty())
        rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    rule.name = text(NameColumn);
    rule.entityId = core::ContentId::fromString(entityText);
    rule.fieldKey = fieldKey;
    rule.comparison = requirement && requirement->currentData().toInt() == 1
                          ? core::ContinuityComparison::NotEquals
                          : core::ContinuityComparison::Equals;
    rule.value = text(ValueColumn);
    bool ok = false;
    // toInt clears ok for an empty cell, which leaves the instant unset and the rule about the
    // current value. With "1200" the date gets year 1200, keeps its default remaining parts and is
    // converted by the project's calendar.
    const int year = text(YearColumn).toInt(&ok, 10);
    if (ok) {
        core::CalendarDate date;
        date.year = year;
        rule.instant = workspace_->project()->calendar().toMinute(date);
    }
    return rule;
}

void ManageContinuityRulesDialog::accept()
{
    std::vector<core::ContinuityRule> rules;
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (std::optional<core::ContinuityRule> rule = ruleFromRow(row))
            rules.push_back(std::move(*rule));
    }
    core::Project* project = workspace_->project();
    // Compared as whole lists, so confirming an unchanged table adds no undo step, while a new row
    // counts as a change through its fresh id. The comparison must come before the push, which
    // moves rules away.
    if (rules != project->continuityRules()) {
        workspace_->undoStack().push(
            std::make_unique<core::SetContinuityRulesCommand>(project, std::move(rules)));
    }
    QDialog::accept();
}

} // namespace ks::desktop
