// The main of every test program. Before Qt starts it moves every per-user folder into a
// temporary directory and switches QStandardPaths to test mode, so no test can read or
// write the settings or data of the person running it. Each test gets its own organisation
// name, so settings written by one test are never seen by the next.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class OrganisationPerTest : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo& info) override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("KestrineTest-%1.%2")
                                                  .arg(QString::fromUtf8(info.test_suite_name()),
                                                       QString::fromUtf8(info.name()))
                                                  .replace(QLatin1Char('/'), QLatin1Char('_')));
    }
};

} // namespace

// In the sanitizer build (-DKS_SANITIZE=ON) every finding fails the test program, with a
// stack trace. The leak report leaves out what the libraries under Qt keep for the life of the
// process; lsan-suppressions.txt lists each with its reason. The same options go into the
// environment, so that the servers the tests start report the same way.
#if defined(__SANITIZE_ADDRESS__)
#define KS_ASAN_OPTIONS "detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
#define KS_LSAN_OPTIONS "suppressions=" KS_SOURCE_DIR "/tests/support/lsan-suppressions.txt"
#define KS_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1"

extern "C" const char* __asan_default_options()
{
    return KS_ASAN_OPTIONS;
}

extern "C" const char* __lsan_default_options()
{
    return KS_LSAN_OPTIONS;
}

extern "C" const char* __ubsan_default_options()
{
    return KS_UBSAN_OPTIONS;
}

namespace {

void passSanitizerOptionsOn()
{
    // Set by hand, they win over the defaults in both this program and its children.
    ::setenv("ASAN_OPTIONS", KS_ASAN_OPTIONS, 0);
    ::setenv("LSAN_OPTIONS", KS_LSAN_OPTIONS, 0);
    ::setenv("UBSAN_OPTIONS", KS_UBSAN_OPTIONS, 0);
}

} // namespace
#else
namespace {

void passSanitizerOptionsOn() {}

} // namespace
#endif

#ifdef KS_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    passSanitizerOptionsOn();
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QByteArray root = home.path().toLocal8Bit();
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ExeOwner);
    ::setenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit().constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);

    TestApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KestrineTest"));
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new OrganisationPerTest);
    return RUN_ALL_TESTS();
}
