// The window in Spanish: the panels a writer reads show the catalogue's texts, dates and
// numbers are written the Spanish way, and the longer texts are shown whole.
#include "app/ai/aikeystore.h"
#include "app/frame/startup.h"
#include "core/planning.h"
#include "core/project.h"
#include "desktop/analysis/statisticspanel.h"
#include "desktop/analysis/writingheatmap.h"
#include "desktop/frame/elidingstatusbar.h"
#include "desktop/frame/settingsdialog.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/windowscenario.h"
#include "support/fakesecretstore.h"
#include "support/memorysettings.h"
#include "support/tempproject.h"

#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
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

    // Decimals with the Spanish comma: "Nivel 4,3", "7,6 palabras", never "4.3".
    raiseDock(u"Statistics"_s);
    desktop::StatisticsPanel& statistics = *window().panels().statistics;
    const QRegularExpression comma(u"\\d,\\d"_s);
    const QRegularExpression point(u"\\d\\.\\d"_s);
    for (const char* title : {"Grade level", "Avg sentence", "Avg mentions / entity"}) {
        SCOPED_TRACE(title);
        const QLabel* figure = statistics.valueLabel(desktop::StatisticsPanel::tr(title));
        ASSERT_NE(figure, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return comma.match(figure->text()).hasMatch(); },
                                    30000))
            << figure->text().toStdString();
        EXPECT_FALSE(point.match(figure->text()).hasMatch()) << figure->text().toStdString();
    }
}

// A manuscript goal of millions of words, typed into the Goals dock, is shown grouped as
// Spanish groups it ("2.000.000 palabras", not "2000.000") and stored as typed.
TEST_F(SpanishWindowTest, MillionsAreGroupedAsSpanishGroupsThem)
{
    raiseDock(u"Goals"_s);
    QSpinBox* manuscript = nullptr;
    for (QSpinBox* box : dock(u"Goals"_s)->findChildren<QSpinBox*>())
        if (box->isGroupSeparatorShown())
            manuscript = box;
    ASSERT_NE(manuscript, nullptr);
    const struct
    {
        QString typed;
        int value;
        QString shown;
    } rows[] = {
        {u"1000"_s, 1000, u"1000 palabras"_s},
        {u"85000"_s, 85000, u"85.000 palabras"_s},
        {u"2000000"_s, 2000000, u"2.000.000 palabras"_s},
        {u"12345678"_s, 12345678, u"12.345.678 palabras"_s},
        {u"100000000"_s, 100000000, u"100.000.000 palabras"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        click(manuscript);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        type(row.typed);
        pressTab();
        settle();
        EXPECT_EQ(manuscript->value(), row.value);
        EXPECT_EQ(manuscript->text(), row.shown);
        EXPECT_EQ(project().writingGoal().manuscriptWordTarget(), row.value);
    }
}

// Spanish texts run longer than the English ones the window was first laid out for: the
// keychain notice under "Clave de API" shows all its lines, the shortcut column whole
// combinations ("Control+Mayúsculas+D", not "trol+Mayúsculas+D"), and a message longer than
// the status bar's room keeps its start and its end, the backup's file name, instead of being
// cut off under "Ver como:".
TEST_F(SpanishWindowTest, LongerTextsAreShownWhole)
{
    auto keychain = std::make_shared<FakeKeychain>();
    keychain->available = false;
    app::AiKeyStore keys(std::make_unique<FakeSecretStore>(keychain));
    MemorySettings keySettings;
    keys.start(keySettings);
    keychain->answerAll();

    // Ctrl+Tab to the page, as the keyboard turns the dialog's pages (the tab bar scrolls
    // its last tabs out of sight).
    const auto showTab = [this](QTabWidget* tabs, const QString& text) {
        for (int turns = 0; turns <= tabs->count(); ++turns) {
            if (tabs->tabText(tabs->currentIndex()) == text)
                return tabs->currentWidget();
            pressKey(Qt::Key_Tab, Qt::ControlModifier);
            settle();
        }
        ADD_FAILURE() << "no tab " << text.toStdString();
        return static_cast<QWidget*>(nullptr);
    };
    bool opened = false;
    runNextDialogModally([&](QDialog& dialog) {
        opened = true;
        auto* tabs = dialog.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);

        QWidget* keyboard = showTab(tabs, desktop::SettingsDialog::tr("Keyboard"));
        ASSERT_NE(keyboard, nullptr);
        const auto edits = keyboard->findChildren<QKeySequenceEdit*>();
        ASSERT_FALSE(edits.isEmpty());
        const int frame = dialog.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        int longest = 0;
        for (const QKeySequenceEdit* edit : edits) {
            const auto* line = edit->findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            const int needed = line->fontMetrics().horizontalAdvance(line->text());
            longest = std::max(longest, needed);
            EXPECT_LE(needed, line->width() - 2 * frame - 4) << line->text().toStdString();
        }
        EXPECT_GT(longest, 0);

        QWidget* ai = showTab(tabs, desktop::SettingsDialog::tr("AI"));
        ASSERT_NE(ai, nullptr);
        settle(50);
        const auto* notice = ai->findChild<QLabel*>(u"keyNotice"_s);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->text().startsWith(u"Este equipo no tiene un llavero"_s));
        EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()))
            << "the notice's lines are cut off";
        const auto* model = ai->findChild<QLineEdit*>(u"model"_s);
        ASSERT_NE(model, nullptr);
        // The window makes room once the notice has asked for its lines.
        QTest::qWaitFor([&] { return model->height() >= model->minimumSizeHint().height(); },
                        5000);
        EXPECT_LE(notice->mapTo(ai, QPoint(0, notice->height())).y(), model->mapTo(ai, QPoint()).y())
            << "the notice runs over the next row";
        EXPECT_GE(model->height(), model->minimumSizeHint().height())
            << "the rows under the notice are squeezed";
        dialog.reject();
    });
    trigger(u"edit.preferences"_s);
    EXPECT_TRUE(opened);

    // A narrower window leaves the status bar's message less room than a backup's path takes.
    window().resize(900, 700);
    settle(50);
    trigger(u"file.backup"_s);
    settle();
    auto* bar = qobject_cast<desktop::ElidingStatusBar*>(window().statusBar());
    ASSERT_NE(bar, nullptr);
    const QString message = bar->currentMessage();
    const QString prefix = u"Copia de seguridad del proyecto guardada en "_s;
    ASSERT_TRUE(message.startsWith(prefix)) << message.toStdString();
    const QString file = QFileInfo(message.mid(prefix.size())).fileName();
    const QString shown = bar->shownMessage();
    EXPECT_NE(shown, message) << "the message should not have fitted";
    EXPECT_TRUE(shown.startsWith(u"Copia de seguridad"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(file)) << shown.toStdString();
    const QLabel* viewAs = nullptr;
    for (const QLabel* label : bar->findChildren<QLabel*>())
        if (label->text() == u"Ver como:"_s)
            viewAs = label;
    ASSERT_NE(viewAs, nullptr);
    EXPECT_LE(6 + bar->fontMetrics().horizontalAdvance(shown), viewAs->x())
        << "the message runs under the audience filter";
}

} // namespace
} // namespace ks::test
