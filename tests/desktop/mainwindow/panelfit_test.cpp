// Panels at the window's first size: what a panel cannot show in its dock stays reachable and
// named (a tool bar's overflow lists every hidden entry by its name), and the Inspector's form
// fits the width of its dock, whatever the entity's category holds.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/codexcommands.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/mainwindow/panels.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class PanelFit : public ks::test::WindowScenario
{
protected:
    // Opens the popup of the button with a click and hands it over before closing it.
    static bool lookAtPopup(QToolButton* button, const std::function<void(QMenu*)>& look)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (popup && popup->isVisible()) {
                poll.stop();
                seen = true;
                look(popup);
                popup->close();
            }
        });
        poll.start();
        QTest::mouseClick(button, Qt::LeftButton);
        for (int waited = 0; !seen && waited < 2000; waited += 20)
            QTest::qWait(20);
        return seen;
    }

    // Every widget of the Inspector the writer can see lies inside the part of it the dock
    // shows.
    void expectInspectorFits(const QString& entity)
    {
        SCOPED_TRACE(entity.toStdString());
        openEntity(entity);
        settle(50);
        QWidget* inspector = window().panels().codexInspector;
        const QRect shown = inspector->visibleRegion().boundingRect();
        ASSERT_FALSE(shown.isEmpty());
        for (QWidget* child : inspector->findChildren<QWidget*>()) {
            if (!child->isVisible() || child->isWindow())
                continue;
            const QRect area(child->mapTo(inspector, QPoint(0, 0)), child->size());
            EXPECT_LE(area.right(), shown.right())
                << child->metaObject()->className() << " " << child->objectName().toStdString()
                << " reaches past the dock's edge";
        }
        QWidget* aliases = inspectorField(u"Aliases"_s);
        ASSERT_NE(aliases, nullptr);
        EXPECT_TRUE(shown.contains(QRect(aliases->mapTo(inspector, QPoint(0, 0)), aliases->size())));
    }
};

TEST_F(PanelFit, TheTimelineOverflowNamesEveryHiddenEntry)
{
    QDockWidget* timeline = raiseDock(u"Timeline"_s);
    ASSERT_NE(timeline, nullptr);
    QToolBar* bar = timeline->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    QToolButton* overflow = bar->findChild<QToolButton*>(u"qt_toolbar_ext_button"_s);
    ASSERT_NE(overflow, nullptr);
    if (!overflow->isVisible()) {
        // Narrow enough that the bar cannot hold every entry.
        window().resizeDocks({timeline}, {500}, Qt::Horizontal);
        settle(50);
    }
    ASSERT_TRUE(overflow->isVisible()) << "the tool bar holds every entry";
    QStringList listed;
    ASSERT_TRUE(lookAtPopup(overflow, [&listed](QMenu* popup) {
        for (QAction* entry : popup->actions())
            if (!entry->isSeparator())
                listed << entry->text();
    })) << "no popup opened";
    ASSERT_FALSE(listed.isEmpty());
    for (const QString& entry : listed)
        EXPECT_FALSE(entry.trimmed().isEmpty()) << "an entry without a name in " << listed.join(u" | ").toStdString();
}

TEST_F(PanelFit, TheInspectorFitsItsDock)
{
    // A category of six fields, one of each kind a form row can hold.
    using ks::core::FieldDefinition;
    using ks::core::FieldType;
    ks::core::Category category(ks::core::ContentId::generate(), u"Vessels"_s);
    const std::pair<const char16_t*, FieldType> kinds[] = {
        {u"Home port", FieldType::Text},       {u"Tonnage", FieldType::Number},
        {u"Seaworthy", FieldType::Boolean},    {u"Launched", FieldType::Date},
        {u"Captain", FieldType::Reference},    {u"Rig", FieldType::Choice},
    };
    for (const auto& [label, type] : kinds) {
        FieldDefinition field(QString::fromUtf16(label).toLower().remove(u' '),
                              QString::fromUtf16(label), type);
        if (type == FieldType::Choice)
            field.setOptions({u"Full-rigged ship"_s, u"Barquentine"_s, u"Topsail schooner"_s});
        category.addField(field);
    }
    const ks::core::ContentId categoryId = category.id();
    auto& project = *window().workspace().project();
    window().workspace().undoStack().push(
        std::make_unique<ks::core::AddCategoryCommand>(&project.taxonomy(), category));
    auto ship = std::make_unique<ks::core::Entity>(ks::core::ContentId::generate(), categoryId,
                                                   u"The Patient Heron"_s);
    ship->setAliases({u"Heron"_s, u"The Old Lady of the Estuary"_s});
    window().workspace().undoStack().push(
        std::make_unique<ks::core::AddObjectCommand>(&project, std::move(ship)));
    settle();

    for (const QString& entity :
         {u"The Patient Heron"_s, u"Wren the Charter"_s, u"Evermere"_s, u"Aria Sunwell"_s})
        expectInspectorFits(entity);
}

} // namespace
