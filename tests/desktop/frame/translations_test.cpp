// The compiled translation catalogues: they load, carry the contexts tr() asks for at run
// time (the namespace-qualified class names) and the English plural forms.

#include "app/frame/startup.h"

#include <QCoreApplication>
#include <QLocale>
#include <QDir>
#include <QString>
#include <QTranslator>

#include <gtest/gtest.h>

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
