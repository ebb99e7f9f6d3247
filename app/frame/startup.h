#pragma once
// The desktop program's start-up decisions, apart from the windows they lead to: the command
// line, screenshot mode, the hand-over to a running instance, the interface locale and its
// translation catalogues, and what to open once the main window exists.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTranslator;

namespace ks::app {

// The application and organisation names fix where the settings live; main sets them on
// the application object before anything reads a setting.
inline constexpr char applicationName[] = "Kestrine";
inline constexpr char organizationName[] = "Fenwarden";
// Screenshot mode grabs the window this long after it was shown.
inline constexpr int screenshotDelayMs = 1500;

struct CommandLineOptions
{
    // The first argument that is no option, exactly as written; empty when none.
    QString projectPath;
    // "--new-instance": never hand the path to a running instance.
    bool newInstance = false;

    friend bool operator==(const CommandLineOptions&, const CommandLineOptions&) = default;
};

// Element 0 of the arguments is the program and is never examined. "--capture" and "--lang"
// are skipped together with the argument after them, whatever it is; other arguments
// beginning with "--" are ignored; later non-option arguments are ignored.
CommandLineOptions parseCommandLine(const QStringList& arguments);

// The image path after the first "--capture"; empty when there is none or "--capture" is
// the last argument. A non-empty path puts the program into screenshot mode.
QString screenshotPathFromArguments(const QStringList& arguments);

// The user name that names the single-instance channel: USERNAME, else USER.
QString currentUserName();

// What main does before any window exists.
struct StartupPlan
{
    CommandLineOptions options;
    QString screenshotPath; // not empty: screenshot mode
    // The absolute form of the project path, resolved against the working directory;
    // empty when no path was given. Only the hand-over uses it: the window opens the path
    // as written.
    QString handOverPath;
    QString channelName; // empty in screenshot mode
    // Offer the path to a running instance first (and exit with 0 when one takes it).
    bool tryHandOver = false;
    // Become the listening instance (when the hand-over was not made).
    bool startServer = false;
};

StartupPlan planStartup(const QStringList& arguments, const QString& userName);

// "--lang" and its value, else the setting appearance/language read through the platform
// settings store, else the system locale.
QLocale chooseInterfaceLocale(const QStringList& arguments);

// The two catalogues of the interface language. A catalogue that does not load stays null
// and is skipped without a message. Destroying the set removes them from the application,
// Qt's catalogue first, and gives back the default locale it replaced.
struct InterfaceTranslators
{
    std::unique_ptr<QTranslator> application; // "kestrine" from ":/i18n"
    std::unique_ptr<QTranslator> qt; // "qtbase" from Qt's folder, else the program's own
    std::optional<QLocale> replacedDefault; // the default locale before the interface's

    InterfaceTranslators();
    InterfaceTranslators(InterfaceTranslators&&) noexcept;
    InterfaceTranslators& operator=(InterfaceTranslators&&) noexcept;
    ~InterfaceTranslators();
};

// Loads and installs the catalogues of the locale on the running application, and makes the
// locale the default one, so that dates, month names and numbers read in the interface's
// language rather than the system's. When the program has no catalogue for the locale its
// English one is installed, for the plural forms.
// The program's catalogues come from the folder (the embedded resources unless a test names
// another).
InterfaceTranslators installInterfaceTranslators(
    const QLocale& locale, const QString& catalogueFolder = QStringLiteral(":/i18n"));

// Normal start-up once the main window is shown: open the command-line project; when none
// was given or it could not be found (or the user declined), reopen the last project and
// show the first-run welcome instead; then let the window schedule its update check. A
// project that exists but fails to open keeps the window's empty project.
template <typename Window>
void openAtStartup(Window& window, const QString& projectPath)
{
    const bool opened =
        !projectPath.isEmpty() && window.startOpeningProjectFromPath(projectPath);
    if (!opened) {
        window.reopenLastProject();
        window.showWelcomeIfFirstRun();
    }
    window.maybeCheckForUpdates();
}

} // namespace ks::app
