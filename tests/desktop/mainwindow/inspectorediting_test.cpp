// Editing a codex entity in the Inspector dock of the real window: every kind of field, every
// way the focus leaves it. The Inspector rebuilds its form after each edit, while the edited
// widget may still be on the stack or hold the focus; each row checks that the program lives
// on, that the value reached the model and the Inspector, and that it is saved.

#include "windowscenario.h"

#include "core/calendar.h"
#include "core/entity.h"
#include "core/project.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/timeline/entitylifespandialog.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using ks::test::WindowScenario;

enum class FieldKind { Text, Number, Boolean, Choice, Reference, Aliases, Description };
// How the writer puts the new value in.
enum class InputWay { Typing, PopupClick, PopupEnter, CheckClick, CheckSpace };
// How the focus leaves the field afterwards.
enum class Leave { Tab, ClickOtherPanel, ChooseOtherEntity, Enter, Stay };

struct FieldCase
{
    std::string name;
    QString entity;
    QString label;
    QString key; // empty for the aliases
    FieldKind kind = FieldKind::Text;
    InputWay entry = InputWay::Typing;
    Leave leave = Leave::Tab;
};

std::string leaveName(Leave leave)
{
    switch (leave) {
    case Leave::Tab: return "Tab";
    case Leave::ClickOtherPanel: return "ClickInEditor";
    case Leave::ChooseOtherEntity: return "ChooseOtherEntity";
    case Leave::Enter: return "Enter";
    case Leave::Stay: return "Stay";
    }
    return {};
}

std::string entryName(InputWay entry)
{
    switch (entry) {
    case InputWay::Typing: return "Typing";
    case InputWay::PopupClick: return "PopupClick";
    case InputWay::PopupEnter: return "PopupEnter";
    case InputWay::CheckClick: return "Click";
    case InputWay::CheckSpace: return "Space";
    }
    return {};
}

// Every field kind of the sample's codex × every way of entering a value × every way the
// focus leaves (Enter leaves only a pop-up; in a text field it starts a new line).
std::vector<FieldCase> fieldCases()
{
    struct Field
    {
        std::string name;
        QString entity;
        QString label;
        QString key;
        FieldKind kind;
    };
    const std::vector<Field> fields{
        {"Text", u"Wren the Charter"_s, u"Role"_s, u"role"_s, FieldKind::Text},
        {"Description", u"Wren the Charter"_s, u"Description"_s, u"description"_s,
         FieldKind::Description},
        {"Number", u"Wren the Charter"_s, u"Years of Service"_s, u"yearsOfService"_s,
         FieldKind::Number},
        {"Aliases", u"Wren the Charter"_s, u"Aliases"_s, {}, FieldKind::Aliases},
        {"Choice", u"Wren the Charter"_s, u"Rank"_s, u"rank"_s, FieldKind::Choice},
        {"Reference", u"Wren the Charter"_s, u"Mentor"_s, u"mentor"_s, FieldKind::Reference},
        {"Boolean", u"Evermere"_s, u"Fully charted"_s, u"charted"_s, FieldKind::Boolean},
    };
    std::vector<FieldCase> cases;
    for (const Field& field : fields) {
        std::vector<InputWay> entries;
        std::vector<Leave> leaves{Leave::Tab, Leave::ClickOtherPanel, Leave::ChooseOtherEntity};
        switch (field.kind) {
        case FieldKind::Choice:
        case FieldKind::Reference:
            entries = {InputWay::PopupClick, InputWay::PopupEnter};
            leaves.push_back(Leave::Stay);
            break;
        case FieldKind::Boolean:
            entries = {InputWay::CheckClick, InputWay::CheckSpace};
            leaves.push_back(Leave::Stay);
            break;
        default:
            entries = {InputWay::Typing};
            leaves.push_back(Leave::Enter);
            break;
        }
        for (InputWay entry : entries)
            for (Leave leave : leaves)
                cases.push_back({field.name + "_" + entryName(entry) + "_" + leaveName(leave),
                                 field.entity, field.label, field.key, field.kind, entry,
                                 leave});
    }
    return cases;
}

void PrintTo(const FieldCase& row, std::ostream* out)
{
    *out << row.name;
}

class InspectorEditing : public WindowScenario, public testing::WithParamInterface<FieldCase>
{
protected:
    // The value the field shows now, as the model stores it.
    static QString shownValue(QWidget* field, FieldKind kind)
    {
        if (auto* text = qobject_cast<QTextEdit*>(field))
            return text->toPlainText();
        if (auto* check = qobject_cast<QCheckBox*>(field))
            return check->isChecked() ? u"true"_s : u"false"_s;
        if (auto* combo = qobject_cast<QComboBox*>(field))
            return kind == FieldKind::Reference ? combo->currentData().toString()
                                           : combo->currentText();
        return {};
    }

    QString storedValue(const ks::core::Entity& entity, const FieldCase& row) const
    {
        if (row.kind != FieldKind::Aliases)
            return entity.value(row.key).value_or(QString());
        QStringList aliases(entity.aliases().begin(), entity.aliases().end());
        return aliases.join(u", "_s);
    }
};

TEST_P(InspectorEditing, EditedValueSurvivesTheFocusLeaving)
{
    const FieldCase& row = GetParam();
    // The click that leaves lands in the editor, which takes the keyboard only while it shows
    // a document (a click where nothing takes the keyboard leaves it in the field); one
    // without text, so that the click lands on no mention, which would open another entity.
    if (row.leave == Leave::ClickOtherPanel)
        openDocument(u"Part One: The Drowned Quarter"_s);
    openEntity(row.entity);
    const ks::core::ContentId entityId = entityNamed(row.entity)->id();
    QWidget* field = inspectorField(row.label);
    ASSERT_NE(field, nullptr) << "no field " << row.label.toStdString();

    QString expected;
    switch (row.entry) {
    case InputWay::Typing: {
        click(field);
        ASSERT_EQ(focusWidget(), field);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        expected = row.kind == FieldKind::Number        ? u"62"_s
                   : row.kind == FieldKind::Aliases     ? u"Old Wren, the Charter"_s
                   : row.kind == FieldKind::Description ? u"Drew the first true map."_s
                                                   : u"Founder and teacher"_s;
        type(expected);
        break;
    }
    case InputWay::PopupClick:
    case InputWay::PopupEnter: {
        auto* combo = qobject_cast<QComboBox*>(field);
        ASSERT_NE(combo, nullptr);
        const QString item =
            row.kind == FieldKind::Choice ? u"Journeyman"_s : u"Master Coriander"_s;
        const int index = combo->findText(item);
        ASSERT_GE(index, 0);
        expected = row.kind == FieldKind::Choice ? item : combo->itemData(index).toString();
        if (row.entry == InputWay::PopupClick) {
            chooseInCombo(combo, item);
        } else {
            click(combo);
            // The pop-up's list has the keyboard: walk to the item, then Enter.
            for (int steps = 0; steps < combo->count(); ++steps) {
                QWidget* list = QApplication::focusWidget();
                ASSERT_NE(list, nullptr);
                if (combo->view()->currentIndex().row() == index)
                    break;
                QTest::keyClick(list, combo->view()->currentIndex().row() < index ? Qt::Key_Down
                                                                                : Qt::Key_Up);
            }
            pressEnter();
        }
        break;
    }
    case InputWay::CheckClick:
    case InputWay::CheckSpace: {
        auto* check = qobject_cast<QCheckBox*>(field);
        ASSERT_NE(check, nullptr);
        expected = check->isChecked() ? u"false"_s : u"true"_s;
        // The box reacts to clicks on its indicator, at the left of the stretched field.
        QStyleOptionButton option;
        option.initFrom(check);
        const QPoint box =
            check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check)
                .center();
        if (row.entry == InputWay::CheckClick) {
            click(check, box);
        } else {
            click(check, box);
            // The click ticked it; Space takes it back and ticks it again.
            pressKey(Qt::Key_Space);
            pressKey(Qt::Key_Space);
        }
        break;
    }
    }
    settle();

    switch (row.leave) {
    case Leave::Tab:
        pressTab();
        break;
    case Leave::ClickOtherPanel:
        raiseDock(u"Editor"_s);
        click(editor().viewport(), QPoint(4, 4));
        break;
    case Leave::ChooseOtherEntity:
        openEntity(u"Aria Sunwell"_s);
        break;
    case Leave::Enter:
        pressEnter();
        pressTab();
        // A number is one line: the Enter that ended it is no part of it.
        if (row.kind == FieldKind::Aliases || row.kind == FieldKind::Text
            || row.kind == FieldKind::Description)
            expected += u'\n';
        break;
    case Leave::Stay:
        break;
    }
    settle();

    const auto* entity = project().findAs<ks::core::Entity>(entityId);
    ASSERT_NE(entity, nullptr);
    // Aliases are a set: the line break is no part of one.
    if (row.kind == FieldKind::Aliases)
        expected = expected.trimmed();
    EXPECT_EQ(storedValue(*entity, row), expected);

    // The Inspector shows it, also after coming back to the entity.
    if (row.leave == Leave::ChooseOtherEntity)
        openEntity(row.entity);
    settle();
    EXPECT_EQ(shownValue(inspectorField(row.label), row.kind), expected);

    save();
    expectAgreement(QString::fromStdString(row.name));
}

INSTANTIATE_TEST_SUITE_P(EveryFieldKind, InspectorEditing, testing::ValuesIn(fieldCases()),
                         [](const testing::TestParamInfo<FieldCase>& info) {
                             return info.param.name;
                         });

// The lifespan is edited in a dialog opened from a button of the form the Inspector rebuilds
// once the answer is in.
using InspectorLifespan = WindowScenario;

TEST_F(InspectorLifespan, EditedInItsDialogIsKept)
{
    openEntity(u"Wren the Charter"_s);
    const ks::core::ContentId wren = entityNamed(u"Wren the Charter"_s)->id();
    const std::int64_t died = *entityNamed(u"Wren the Charter"_s)->deathInstant();
    const std::int64_t later = died + 10 * 24 * 60;
    answerDialog([&](QDialog& dialog) {
        auto* lifespan = qobject_cast<ks::desktop::EntityLifespanDialog*>(&dialog);
        EXPECT_NE(lifespan, nullptr);
        if (!lifespan)
            return int(QDialog::Rejected);
        lifespan->setLifespan(lifespan->born(), later);
        return int(QDialog::Accepted);
    });
    QPushButton* button = nullptr;
    for (auto* candidate : window().panels().codexInspector->findChildren<QPushButton*>())
        if (candidate->text() == u"Lifespan…"_s && candidate->isVisible())
            button = candidate;
    ASSERT_NE(button, nullptr);
    click(button);
    settle();
    const auto* entity = project().findAs<ks::core::Entity>(wren);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->deathInstant(), later);
    pressTab();
    save();
    expectAgreement(u"lifespan"_s);
}

} // namespace
