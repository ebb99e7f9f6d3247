#include "app/frame/startup.h"

#include "app/frame/singleinstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include <utility>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

const QString captureOption = u"--capture"_s;
const QString langOption = u"--lang"_s;
const QString newInstanceOption = u"--new-instance"_s;

// The argument after the first exact occurrence of the option; empty when the option is
// absent or last.
QString optionValue(const QStringList& arguments, const QString& option)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size())
        return {};
    return arguments.at(at + 1);
}

std::unique_ptr<QTranslator> loadTranslator(const QLocale& locale, const QString& name,
                                            const QStringList& folders)
{
    auto translator = std::make_unique<QTranslator>();
    for (const QString& folder : folders) {
        if (translator->load(locale, name, u"_"_s, folder, QString()))
            return translator;
    }
    return nullptr;
}

} // namespace

CommandLineOptions parseCommandLine(const QStringList& arguments)
{
    CommandLineOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == captureOption || argument == langOption) {
            ++i; // its value, whatever it is
        } else if (argument == newInstanceOption) {
            options.newInstance = true;
        } else if (argument.startsWith(u"--"_s)) {
            // unknown options are ignored
        } else if (options.projectPath.isEmpty()) {
            options.projectPath = argument;
        }
    }
    return options;
}

QString screenshotPathFromArguments(const QStringList& arguments)
{
    return optionValue(arguments, captureOption);
}

QString currentUserName()
{
    const QString userName = qEnvironmentVariable("USERNAME");
    return userName.isEmpty() ? qEnvironmentVariable("USER") : userName;
}

StartupPlan planStartup(const QStringList& arguments, const QString& userName)
{
    StartupPlan plan;
    plan.options = parseCommandLine(arguments);
    plan.screenshotPath = screenshotPathFromArguments(arguments);
    if (!plan.options.projectPath.isEmpty())
        plan.handOverPath = QFileInfo(plan.options.projectPath).absoluteFilePath();
    if (plan.screenshotPath.isEmpty()) {
        plan.channelName = singleInstanceServerName(userName);
        plan.tryHandOver = !plan.options.newInstance;
        plan.startServer = true;
    }
    return plan;
}

QLocale chooseInterfaceLocale(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(langOption);
    if (at >= 0 && at + 1 < arguments.size())
        return QLocale(arguments.at(at + 1));
    const QString saved = QSettings().value(u"appearance/language"_s).toString();
    return saved.isEmpty() ? QLocale() : QLocale(saved);
}

InterfaceTranslators::InterfaceTranslators() = default;
// A moved-from set gives back nothing: the locale is given back once, by the set that holds
// the catalogues.
InterfaceTranslators::InterfaceTranslators(InterfaceTranslators&& other) noexcept
    : application(std::move(other.application)), qt(std::move(other.qt)),
      replacedDefault(std::exchange(other.replacedDefault, std::nullopt))
{
}

InterfaceTranslators& InterfaceTranslators::operator=(InterfaceTranslators&& other) noexcept
{
    if (this != &other) {
        // This set's catalogues go, as they would when it is destroyed. The locale: when the
        // other set replaced one, its locale stays in force, and the locale to give back in
        // the end is the first one replaced; when it replaced none (an empty set, as a test
        // that empties its set at its end assigns), this set gives its own back now, where
        // before it was given back nowhere and the next test read its numbers in Spanish.
        qt.reset();
        application.reset();
        if (other.replacedDefault) {
            if (!replacedDefault)
                replacedDefault = other.replacedDefault;
            other.replacedDefault.reset();
        } else if (replacedDefault) {
            QLocale::setDefault(*std::exchange(replacedDefault, std::nullopt));
        }
        qt = std::move(other.qt);
        application = std::move(other.application);
    }
    return *this;
}

InterfaceTranslators::~InterfaceTranslators()
{
    // Qt's catalogue goes first, then the program's own (a QTranslator removes itself
    // from the application when it is destroyed).
    qt.reset();
    application.reset();
    if (replacedDefault)
        QLocale::setDefault(*replacedDefault);
}

InterfaceTranslators installInterfaceTranslators(const QLocale& locale,
                                                 const QString& catalogueFolder)
{
    InterfaceTranslators translators;
    translators.replacedDefault = QLocale();
    QLocale::setDefault(locale);
    translators.application = loadTranslator(locale, u"kestrine"_s, {catalogueFolder});
    // The source texts are English, but their plural forms ("%n file(s)") come only from a
    // catalogue: a language without one of its own (the C locale, one not translated) takes
    // the English catalogue rather than showing the forms as written.
    if (!translators.application)
        translators.application =
            loadTranslator(QLocale(QLocale::English), u"kestrine"_s, {catalogueFolder});
    if (translators.application)
        QCoreApplication::installTranslator(translators.application.get());
    translators.qt = loadTranslator(
        locale, u"qtbase"_s,
        {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
         QCoreApplication::applicationDirPath() + u"/translations"_s});
    if (translators.qt)
        QCoreApplication::installTranslator(translators.qt.get());
    return translators;
}

} // namespace ks::app
