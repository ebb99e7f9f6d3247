/*
 * Checks what the program decides as it starts: what its arguments mean, whether to hand its path
 * to a running instance or listen itself, which user name and language apply, and what to open.
 * Most tests run a table of cases through one function and compare the result. Environment
 * variables, stored settings, translators and the default locale are shared by the whole process,
 * so the tests that touch them restore the old state, clear the key before use or rely on a scope
 * to undo the change. The last test passes in a fake window that records its calls in order.
 */
#include "app/frame/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

// The functions under test expect the layout of argv, with the program's own path first. The cases
// can then list just what a user would type.
QStringList withProgram(QStringList arguments)
{
    arguments.prepend(u"/opt/kestrine/Kestrine"_s);
    return arguments;
}

TEST(StartupCommandLine, FindsTheProjectPathAndTheNewInstanceFlag)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        CommandLineOptions expected;
    };
    // The expected pair is the project path and the new-instance flag. --capture takes the next
    // argument as its value, so in --capture --new-instance p the flag stays false and p is the
    // path. --LANG is no known option and is skipped alone, which leaves es as the path.
    const std::vector<Case> cases = {
        {"no arguments", {}, {}},
        {"a path as written", {u"novel.kestrine"_s}, {u"novel.kestrine"_s, false}},
        {"only the first path counts", {u"a"_s, u"b"_s}, {u"a"_s, false}},
        {"--lang and its value are no path", {u"--lang"_s, u"es"_s, u"p"_s}, {u"p"_s, false}},
        {"--capture takes the next argument whatever it is",
         {u"--capture"_s, u"--new-instance"_s, u"p"_s}, {u"p"_s, false}},
        {"--capture last ends the walk", {u"p"_s, u"--capture"_s}, {u"p"_s, false}},
        {"unknown options are ignored", {u"--verbose"_s, u"p"_s}, {u"p"_s, false}},
        {"options compare case-sensitively",
         {u"--LANG"_s, u"es"_s, u"--New-Instance"_s}, {u"es"_s, false}},
        {"new instance anywhere", {u"p"_s, u"--new-instance"_s}, {u"p"_s, true}},
        {"a single dash is a path", {u"-x"_s}, {u"-x"_s, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseCommandLine(withProgram(c.arguments)), c.expected);
    }
    // The program path itself is never taken for the project.
    EXPECT_EQ(parseCommandLine({u"Kestrine"_s}), CommandLineOptions());
    // A list without even a program name has to give the defaults and not be read past its end.
    EXPECT_EQ(parseCommandLine({}), CommandLineOptions());
}

TEST(StartupCommandLine, PlansHandOverServerAndScreenshotMode)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        QString screenshotPath;
        bool tryHandOver;
        bool startServer;
    };
    // A screenshot path turns off both the hand-over and the server, while --new-instance turns
    // off only the hand-over. Without a value --capture gives no screenshot path, so the start is
    // planned like a usual one.
    const std::vector<Case> cases = {
        {"bare start", {}, {}, true, true},
        {"path", {u"p"_s}, {}, true, true},
        {"new instance skips the hand-over but still listens",
         {u"--new-instance"_s, u"p"_s}, {}, false, true},
        {"screenshot: neither hand-over nor server",
         {u"--capture"_s, u"shot.png"_s, u"p"_s}, u"shot.png"_s, false, false},
        {"screenshot without a project", {u"--capture"_s, u"shot.png"_s}, u"shot.png"_s,
         false, false},
        {"--capture last is no screenshot", {u"p"_s, u"--capture"_s}, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartupPlan plan = planStartup(withProgram(c.arguments), u"ann"_s);
        EXPECT_EQ(plan.screenshotPath, c.screenshotPath);
        EXPECT_EQ(plan.tryHandOver, c.tryHandOver);
        EXPECT_EQ(plan.startServer, c.startServer);
        // A screenshot run uses no channel, so its name stays empty although a user name was
        // given.
        EXPECT_EQ(plan.channelName, c.screenshotPath.isEmpty() ? u"Kestrine-ann"_s : QString());
    }
}

TEST(StartupCommandLine, HandsOverTheAbsolutePathButOpensItAsWritten)
{
    // The running instance may have another working directory, where the relative path would lead
    // elsewhere; this process can open the path as it was typed.
    const StartupPlan relative = planStartup(withProgram({u"books/novel.kestrine"_s}), u"a"_s);
    EXPECT_EQ(relative.options.projectPath, u"books/novel.kestrine"_s);
    EXPECT_EQ(relative.handOverPath, QDir::current().absoluteFilePath(u"books/novel.kestrine"_s));

    const StartupPlan absolute = planStartup(withProgram({u"/srv/novel"_s}), u"a"_s);
    EXPECT_EQ(absolute.handOverPath, u"/srv/novel"_s);

    // An empty path must stay empty: resolved against the current folder it would name that folder
    // as the project.
    EXPECT_EQ(planStartup(withProgram({}), u"a"_s).handOverPath, QString());
}

TEST(StartupCommandLine, UserNameComesFromUsernameElseUser)
{
    // Saved because both variables belong to the whole process and are overwritten below.
    const QByteArray savedUsername = qgetenv("USERNAME");
    const QByteArray savedUser = qgetenv("USER");
    struct Case
    {
        const char* name;
        QByteArray username;
        QByteArray user;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"USERNAME first", "win", "unix", u"win"_s},
        {"empty USERNAME falls back", "", "unix", u"unix"_s},
        {"neither", "", "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty value removes the variable on Windows and leaves it set but empty elsewhere;
        // either way it must count as no name.
        qputenv("USERNAME", c.username);
        qputenv("USER", c.user);
        EXPECT_EQ(currentUserName(), c.expected);
    }
    for (const auto& [name, saved] : {std::pair{"USERNAME", savedUsername},
                                      std::pair{"USER", savedUser}}) {
        // qgetenv gives an empty result for an unset variable as well as an empty one, so both are
        // put back as unset.
        if (saved.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, saved);
    }
}

TEST(StartupLocale, CommandLineBeatsTheSettingWhichBeatsTheSystem)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        std::optional<QString> setting;
        QLocale expected;
    };
    // In the first case --lang says es and the setting en, and es wins. An empty setting counts
    // like an absent one, and QLocale() stands for the default locale in force.
    const std::vector<Case> cases = {
        {"--lang", {u"--lang"_s, u"es"_s, u"p"_s}, u"en"_s, QLocale(u"es"_s)},
        {"--lang last falls back to the setting", {u"p"_s, u"--lang"_s}, u"es"_s,
         QLocale(u"es"_s)},
        {"setting", {u"p"_s}, u"es"_s, QLocale(u"es"_s)},
        {"empty setting is the system", {}, QString(), QLocale()},
        {"nothing is the system", {}, std::nullopt, QLocale()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings settings;
        // Without this a case that has no setting would still read the language of the case before
        // it.
        settings.remove(u"appearance/language"_s);
        if (c.setting)
            settings.setValue(u"appearance/language"_s, *c.setting);
        settings.sync();
        EXPECT_EQ(chooseInterfaceLocale(withProgram(c.arguments)), c.expected);
    }
}

TEST(StartupLocale, InstallsTheCataloguesThatLoadAndSkipsTheOthers)
{
    const QString cancel = u"Cancel"_s;
    {
        // The translators live as long as this object. Leaving the scope has to take them out of
        // the application again, which the check for the English text after it proves.
        const InterfaceTranslators spanish = installInterfaceTranslators(QLocale(u"es"_s));
        // Only Qt's own catalogue exists in the test program.
        EXPECT_EQ(spanish.application, nullptr);
        ASSERT_NE(spanish.qt, nullptr) << "Qt's Spanish catalogue is not installed";
        // Compares only with the source text, so the test does not depend on the exact wording of
        // Qt's catalogue.
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);

    // Swahili has no catalogue here, and one that fails to load must leave a null pointer, not a
    // translator without texts.
    const InterfaceTranslators none = installInterfaceTranslators(QLocale(u"sw"_s));
    EXPECT_EQ(none.application, nullptr);
    EXPECT_EQ(none.qt, nullptr);
}

// The set a test keeps and empties at its end, or replaces with another, gives the locale it
// replaced back: the tests after it read their numbers as before.
TEST(StartupLocale, ASetEmptiedOrReplacedGivesTheLocaleBack)
{
    const QLocale before;
    {
        InterfaceTranslators held = installInterfaceTranslators(QLocale(u"es"_s));
        EXPECT_EQ(QLocale().language(), QLocale::Spanish);
        // Assigning an empty set has to undo the installation just as destroying the set would.
        held = {};
        EXPECT_EQ(QLocale(), before) << "an emptied set gives its locale back";
    }
    {
        InterfaceTranslators held = installInterfaceTranslators(QLocale(u"es"_s));
        // The right side runs first, so German is installed while the Spanish set is still held,
        // and only then is the Spanish one released. That release must not put the old locale back
        // over German, and the German set must later restore the locale from before Spanish.
        held = installInterfaceTranslators(QLocale(u"de"_s));
        EXPECT_EQ(QLocale().language(), QLocale::German) << "the later set's locale is in force";
    }
    EXPECT_EQ(QLocale(), before) << "and the first one comes back in the end";
}

// It has no base class, so openAtStartup has to work with whatever type offers these methods. The
// calls are kept as texts in one list, which lets a test check their order as well as their
// presence; opens is the answer given to an attempt to open a path.
struct FakeWindow
{
    bool opens = true;
    QStringList calls;

    bool startOpeningProjectFromPath(const QString& path)
    {
        calls.append(u"open "_s + path);
        return opens;
    }
    void reopenLastProject() { calls.append(u"reopen"_s); }
    void showWelcomeIfFirstRun() { calls.append(u"welcome"_s); }
    void maybeCheckForUpdates() { calls.append(u"updates"_s); }
};

TEST(StartupOpen, ReopensAndWelcomesOnlyWithoutAnOpenedProject)
{
    struct Case
    {
        const char* name;
        QString path;
        bool opens;
        QStringList calls;
    };
    // With no path, opening is not even tried. When it is tried and returns false, the start falls
    // back on the same steps as without a path: open p, reopen, welcome, updates. The update check
    // comes last in all three cases.
    const std::vector<Case> cases = {
        {"no path", {}, true, {u"reopen"_s, u"welcome"_s, u"updates"_s}},
        {"opened", u"p"_s, true, {u"open p"_s, u"updates"_s}},
        {"missing or declined", u"p"_s, false,
         {u"open p"_s, u"reopen"_s, u"welcome"_s, u"updates"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindow window;
        window.opens = c.opens;
        openAtStartup(window, c.path);
        EXPECT_EQ(window.calls, c.calls);
    }
}

} // namespace
} // namespace ks::app
