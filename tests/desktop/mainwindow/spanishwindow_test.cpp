// The window in Spanish: the panels a writer reads show the catalogue's texts, and dates and
// numbers are written the Spanish way.
#include "app/frame/startup.h"
#include "desktop/analysis/writingheatmap.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/windowscenario.h"
#include "support/tempproject.h"

#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QXmlStreamReader>

#include <set>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

// The English texts the Spanish catalogue says otherwise: shown as they are, they were not
// translated.
std::set<QString> textsSpanishSaysOtherwise()
{
    std::set<QString> english;
    QFile catalogue(fixturePath(u"../../resources/i18n/kestrine_es.ts"_s));
    if (!catalogue.open(QIODevice::ReadOnly))
        return english;
    QXmlStreamReader xml(&catalogue);
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const bool unfinished = xml.attributes().value(u"type"_s) == u"unfinished"_s;
            // Plural forms are elements of their own inside the translation.
            const QString translation =
                xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!unfinished && !translation.isEmpty() && translation != source)
                english.insert(source);
        }
    }
    return english;
}

class SpanishWindowTest : public WindowScenario
{
protected:
    void SetUp() override
    {
        translators_ = app::installInterfaceTranslators(QLocale(u"es"_s), catalogueDir());
        ASSERT_NE(translators_.application, nullptr);
        WindowScenario::SetUp();
    }

    void TearDown() override
    {
        WindowScenario::TearDown();
        translators_ = {};
    }

    static QString catalogueDir() { return QStringLiteral(KS_TRANSLATIONS_DIR); }

    // Every text a writer reads in the widget: captions, buttons, tool tips, hints and the
    // entries of its menus.
    static QStringList textsShown(QWidget* root)
    {
        QStringList texts;
        const auto add = [&texts](const QString& text) {
            if (!text.trimmed().isEmpty())
                texts << text;
        };
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* widget : widgets) {
            add(widget->toolTip());
            if (auto* label = qobject_cast<QLabel*>(widget))
                add(label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                add(button->text());
            if (auto* line = qobject_cast<QLineEdit*>(widget))
                add(line->placeholderText());
            if (auto* group = qobject_cast<QGroupBox*>(widget))
                add(group->title());
            for (QAction* action : widget->actions()) {
                add(action->text());
                add(action->toolTip());
            }
        }
        return texts;
    }

private:
    app::InterfaceTranslators translators_;
};

TEST_F(SpanishWindowTest, ThePanelsAWriterReadsAreInSpanish)
{
    const std::set<QString> english = textsSpanishSaysOtherwise();
    ASSERT_GT(english.size(), 1000u);
    for (const char* name : {"Style", "Statistics", "Goals", "Random Tables", "Stat Blocks"}) {
        SCOPED_TRACE(name);
        QDockWidget* panel = raiseDock(QString::fromLatin1(name));
        ASSERT_NE(panel, nullptr);
        settle(100);
        for (const QString& text : textsShown(panel))
            EXPECT_FALSE(english.contains(text)) << "left in English: " << text.toStdString();
    }
    // The Windows menu, with its themes and languages.
    for (QAction* entry : window().menuBar()->actions()) {
        if (!entry->menu())
            continue;
        QStringList texts;
        for (QAction* action : entry->menu()->actions()) {
            texts << action->text() << action->toolTip();
            if (action->menu())
                for (QAction* inner : action->menu()->actions())
                    texts << inner->text() << inner->toolTip();
        }
        for (const QString& text : texts)
            EXPECT_FALSE(!text.isEmpty() && english.contains(text))
                << "left in English: " << text.toStdString();
    }
}

// The heat map's days and months, and the numbers in the goals, are written as Spanish
// writes them.
TEST_F(SpanishWindowTest, DatesAndNumbersFollowTheInterfacesLanguage)
{
    const QLocale spanish(u"es"_s);
    raiseDock(u"Statistics"_s);
    auto* heatmap = dock(u"Statistics"_s)->findChild<desktop::WritingHeatmap*>();
    ASSERT_NE(heatmap, nullptr);
    const QDate day(2026, 12, 16);
    const QString date = spanish.toString(day, u"ddd d MMM yyyy"_s);
    EXPECT_TRUE(heatmap->dayText(day).endsWith(date)) << heatmap->dayText(day).toStdString();
    EXPECT_NE(date, QLocale(QLocale::English).toString(day, u"ddd d MMM yyyy"_s));

    raiseDock(u"Goals"_s);
    QSpinBox* grouped = nullptr;
    for (QSpinBox* box : dock(u"Goals"_s)->findChildren<QSpinBox*>())
        if (box->isGroupSeparatorShown())
            grouped = box;
    ASSERT_NE(grouped, nullptr);
    grouped->setValue(90000);
    EXPECT_EQ(grouped->cleanText(), spanish.toString(90000));
    EXPECT_EQ(grouped->cleanText(), u"90.000"_s);
}

} // namespace
} // namespace ks::test
