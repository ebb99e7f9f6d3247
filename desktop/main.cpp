// The desktop program: names the application, hands a project to a running instance or
// becomes the listening one, installs the translations and the theme, and runs the window.

#include "app/ai/aikeystore.h"
#include "app/ai/keychainsecretstore.h"
#include "app/frame/qsettingsstore.h"
#include "app/frame/singleinstance.h"
#include "app/frame/startup.h"
#include "desktop/frame/appliedsettings.h"
#include "desktop/frame/icons.h"
#include "desktop/mainwindow/mainwindow.h"

#include <QApplication>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Both names fix where every settings store of the program lives.
    QApplication::setApplicationName(QString::fromLatin1(ks::app::applicationName));
    QApplication::setOrganizationName(QString::fromLatin1(ks::app::organizationName));
    QApplication::setWindowIcon(ks::desktop::ui::applicationIcon());

    const QStringList arguments = QApplication::arguments();
    const ks::app::StartupPlan plan =
        ks::app::planStartup(arguments, ks::app::currentUserName());
    if (plan.tryHandOver
        && ks::desktop::SingleInstanceServer::forwardToRunningInstance(plan.channelName,
                                                                       plan.handOverPath))
        return 0;
    // Outlives the translators and the window: destroyed after them, closing the channel.
    std::unique_ptr<ks::desktop::SingleInstanceServer> server;
    if (plan.startServer)
        server = std::make_unique<ks::desktop::SingleInstanceServer>(plan.channelName);

    // The AI key comes from the system keychain while the window starts; nothing waits for
    // it. The settings store is where an earlier version may have left the key in the clear,
    // and outlives the key store, which moves such a key into the keychain.
    ks::app::QSettingsStore keySettings;
    ks::app::AiKeyStore aiKeys(std::make_unique<ks::app::KeychainSecretStore>(
        QString::fromLatin1(ks::app::applicationName)));
    if (plan.screenshotPath.isEmpty())
        aiKeys.start(keySettings);

    const ks::app::InterfaceTranslators translators =
        ks::app::installInterfaceTranslators(ks::app::chooseInterfaceLocale(arguments));
    // Before any window exists, so the first one is drawn in the theme and at the scale.
    ks::desktop::applySavedTheme();
    ks::desktop::applySavedUiFontScale();

    int exitCode = 0;
    {
        ks::desktop::MainWindow window;
        if (server && server->isListening())
            QObject::connect(server.get(), &ks::desktop::SingleInstanceServer::launchRequested,
                             &window, [&window](const QString& path) {
                                 window.handleOpenRequest(path);
                             });
        window.show();

        const QString projectPath = plan.options.projectPath;
        if (plan.screenshotPath.isEmpty()) {
            ks::app::openAtStartup(window, projectPath);
        } else {
            // Screenshot mode: no reopen, no welcome, no update check, and the writer's
            // saved layout stays as it is.
            window.enterScreenshotMode();
            if (!projectPath.isEmpty())
                window.openProjectFromPath(projectPath);
            const QString imagePath = plan.screenshotPath;
            QTimer::singleShot(ks::app::screenshotDelayMs, &window, [&window, imagePath] {
                window.grab().save(imagePath);
                QCoreApplication::quit();
            });
        }
        exitCode = QApplication::exec();
    }
    // A key saved just before quitting is still on its way into the keychain.
    aiKeys.finishPendingWork(3000);
    return exitCode;
}
