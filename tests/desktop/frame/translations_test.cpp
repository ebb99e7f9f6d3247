// The compiled translation catalogues: they load, carry the contexts tr() asks for at run
// time (the namespace-qualified class names) and the English plural forms.

#include "app/frame/startup.h"

#include "support/tempproject.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

#ifdef KS_TRANSLATIONS_DIR
QString catalogueDir()
{
    return QString::fromUtf8(KS_TRANSLATIONS_DIR);
}

TEST(Translations, SpanishCatalogueTranslatesMenusUnderTheRunTimeContexts)
{
    QTranslator spanish;
    ASSERT_TRUE(spanish.load(QLocale(u"es"_s), u"kestrine"_s, u"_"_s, catalogueDir()));

    struct Row
    {
        const char* context;
        const char* source;
        const char* expected;
    };
    const Row rows[] = {
        {"ks::desktop::MainWindow", "&File", "&Archivo"},
        {"ks::desktop::MainWindow", "&Edit", "&Editar"},
        {"ks::desktop::MainWindow", "&Help", "Ay&uda"},
        {"ks::desktop::WelcomeDialog", "Welcome to Kestrine", "Te damos la bienvenida a Kestrine"},
        {"ks::desktop::NewProjectDialog", "New Project", "Nuevo proyecto"},
        // In-world dates on the timeline and in its dialogs.
        {"ks::desktop::CalendarText", "%1 %2, Year %3", "%1 %2, año %3"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(spanish.translate(row.context, row.source), QString::fromUtf8(row.expected))
            << row.context << " / " << row.source;

    // Unqualified contexts are what a parser that misreads nested namespaces produces;
    // tr() never asks for them.
    EXPECT_TRUE(spanish.translate("MainWindow", "&File").isEmpty());
    // Texts left untranslated are not in the catalogue, so the interface shows English.
    EXPECT_TRUE(spanish.translate("ks::desktop::MainWindow", "No such text").isEmpty());
}

TEST(Translations, PluralFormsFollowTheCount)
{
    struct Row
    {
        const char* language;
        int count;
        const char* expected;
    };
    const Row rows[] = {
        {"en", 1, "1 page"},
        {"en", 2, "2 pages"},
        {"en", 0, "0 pages"},
        {"es", 1, "1 página"},
        {"es", 3, "3 páginas"},
    };
    for (const Row& row : rows) {
        QTranslator translator;
        const QString language = QString::fromLatin1(row.language);
        ASSERT_TRUE(translator.load(QLocale(language), u"kestrine"_s, u"_"_s, catalogueDir()))
            << row.language;
        const QString text =
            translator.translate("ks::desktop::ScreenplayPanel", "%n page(s)", nullptr, row.count);
        EXPECT_EQ(QString(text).replace(u"%n"_s, QString::number(row.count)),
                  QString::fromUtf8(row.expected))
            << row.language << " " << row.count;
    }
}

// Without a catalogue for the interface language the program's English one is installed, so
// plural texts read "2 pages", never "2 page(s)".
TEST(Translations, ALocaleWithoutACatalogueUsesTheEnglishPluralForms)
{
    struct Row
    {
        const char* name;
        QLocale locale;
        const char* expected;
    };
    const Row rows[] = {
        {"the C locale", QLocale::c(), "2 pages"},
        {"POSIX", QLocale(u"POSIX"_s), "2 pages"},
        {"a language without a catalogue", QLocale(u"sw"_s), "2 pages"},
        {"another one with a country", QLocale(u"de_DE"_s), "2 pages"},
        {"English", QLocale(u"en_GB"_s), "2 pages"},
        {"Spanish keeps its own", QLocale(u"es_ES"_s), "2 páginas"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ks::app::InterfaceTranslators translators =
            ks::app::installInterfaceTranslators(row.locale, catalogueDir());
        ASSERT_NE(translators.application, nullptr);
        EXPECT_EQ(QCoreApplication::translate("ks::desktop::ScreenplayPanel", "%n page(s)",
                                              nullptr, 2),
                  QString::fromUtf8(row.expected));
    }
    EXPECT_EQ(QCoreApplication::translate("ks::desktop::ScreenplayPanel", "%n page(s)", nullptr,
                                          2),
              u"2 page(s)"_s)
        << "the catalogues stay installed after the test";
}

// The status bar names what another program changed in a sentence of its own for each number
// of names, so a translation places the names and the count where its grammar wants them.
TEST(Translations, TheNamesOfOutsideChangesSitInWholeSentences)
{
    struct Row
    {
        const char* language;
        const char* source;
        int count;
        const char* expected;
    };
    const char* context = "ks::desktop::ExternalChangesController";
    const Row rows[] = {
        {"es", "Saved, together with what changed outside Kestrine: %1 and %2.", -1,
         "Guardado, junto con lo que cambió fuera de Kestrine: «A» y «B»."},
        {"es", "Saved, together with what changed outside Kestrine: %1, %2, %3 and %n more.", 4,
         "Guardado, junto con lo que cambió fuera de Kestrine: «A», «B», «C» y 4 más."},
        {"es", "Merged external changes into the project: %1 and %2.", -1,
         "Se combinaron en el proyecto los cambios externos: «A» y «B»."},
        {"es", "Not saved: %1 and %2 changed on disk where you changed them too. Choose what to "
               "keep under “External changes — Review…”.",
         -1,
         "No se guardó: «A» y «B» cambiaron en el disco donde tú también los cambiaste. Elige "
         "qué conservar en «Cambios externos: revisar…»."},
        {"en", "Saved, together with %n change(s) made outside Kestrine.", 1,
         "Saved, together with 1 change made outside Kestrine."},
        {"en", "Merged %n external change(s) into the project.", 3,
         "Merged 3 external changes into the project."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        QTranslator translator;
        ASSERT_TRUE(translator.load(QLocale(QString::fromLatin1(row.language)), u"kestrine"_s,
                                    u"_"_s, catalogueDir()));
        QString text = translator.translate(context, row.source, nullptr, row.count);
        ASSERT_FALSE(text.isEmpty()) << "not in the " << row.language << " catalogue";
        text.replace(u"%n"_s, QString::number(row.count));
        const QString quoted = row.language == std::string_view("es") ? u"«%1»"_s : u"“%1”"_s;
        if (text.contains(u"%3"_s))
            text = text.arg(quoted.arg(u"A"_s), quoted.arg(u"B"_s), quoted.arg(u"C"_s));
        else if (text.contains(u"%2"_s))
            text = text.arg(quoted.arg(u"A"_s), quoted.arg(u"B"_s));
        EXPECT_EQ(text, QString::fromUtf8(row.expected));
    }
}

// Every plural text of the window, as (context, source), from the English catalogue: the forms
// written in a catalogue are all that the window shows, "%n event(s)" being only the source.
std::vector<std::pair<QByteArray, QByteArray>> englishPluralTexts()
{
    std::vector<std::pair<QByteArray, QByteArray>> texts;
    QFile catalogue(ks::test::fixturePath(u"../../resources/i18n/kestrine_en.ts"_s));
    if (!catalogue.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&catalogue);
    QByteArray context;
    bool plural = false;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText().toUtf8();
        else if (xml.name() == u"message")
            plural = xml.attributes().value(u"numerus"_s) == u"yes"_s;
        else if (xml.name() == u"source" && plural)
            texts.emplace_back(context, xml.readElementText().toUtf8());
    }
    return texts;
}

// In English and in Spanish, one item and three: no plural text shows its source's "(s)".
TEST(Translations, EveryPluralTextHasItsForms)
{
    const auto texts = englishPluralTexts();
    ASSERT_GT(texts.size(), 30u);
    static const QRegularExpression unfinished(u"\\((s|es|ies)\\)"_s);
    for (const char* language : {"en", "es"}) {
        SCOPED_TRACE(language);
        QTranslator translator;
        ASSERT_TRUE(translator.load(QLocale(QString::fromLatin1(language)), u"kestrine"_s,
                                    u"_"_s, catalogueDir()));
        for (const auto& [context, source] : texts) {
            SCOPED_TRACE(source.toStdString());
            for (const int count : {1, 3}) {
                const QString text =
                    translator.translate(context.constData(), source.constData(), nullptr, count);
                EXPECT_FALSE(text.isEmpty()) << "no forms for " << count;
                EXPECT_FALSE(unfinished.match(text).hasMatch()) << text.toStdString();
            }
        }
    }
    QTranslator english;
    ASSERT_TRUE(english.load(QLocale(u"en"_s), u"kestrine"_s, u"_"_s, catalogueDir()));
    // Two of the window's texts, one count each way.
    EXPECT_EQ(english.translate("ks::desktop::TimelinePanel", "%n event(s) not shown here:",
                                nullptr, 3),
              u"%n events not shown here:"_s);
    EXPECT_EQ(english.translate("ks::desktop::ExternalChangesDialog",
                                "%n change(s) made both here and on disk overlap. Choose for "
                                "each what to keep.",
                                nullptr, 1),
              u"%n change made both here and on disk overlaps. Choose what to keep."_s);
}

TEST(Translations, SpanishEncounterLinesKeepTheirNumberedArguments)
{
    // The genre tools number these arguments %5 to %9; the Spanish entries must be filed under
    // the same source texts and fill the same numbers.
    QTranslator spanish;
    ASSERT_TRUE(spanish.load(QLocale(u"es"_s), u"kestrine"_s, u"_"_s, catalogueDir()));
    const char* context = "ks::desktop::GenreToolsPanel";
    EXPECT_EQ(spanish
                  .translate(context,
                             "Party budget — Easy %5 · Medium %6 · Hard %7 · Deadly %8")
                  .arg(u"100"_s, u"200"_s, u"300"_s, u"400"_s),
              u"Presupuesto del grupo: Fácil 100 · Media 200 · Difícil 300 · Mortal 400"_s);
    EXPECT_EQ(spanish.translate(context, "Suggested treasure: %9 gp").arg(u"25"_s),
              u"Tesoro sugerido: 25 po"_s);
}
#endif

} // namespace
