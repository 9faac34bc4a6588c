// main() of every test binary: a Qt application (GUI binaries get a
// QApplication, others a QCoreApplication), test mode for application paths,
// a private runtime folder, secrets under a key file in it, then GoogleTest.
#include "database/aes_gcm_secret_protector.h"
#include "preferences/preference_store.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef TRELLUNE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define TRELLUNE_TEST_LEAK_CHECK 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define TRELLUNE_TEST_LEAK_CHECK 1
#endif
#ifdef TRELLUNE_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#if defined(TRELLUNE_TEST_GUI) && !defined(TRELLUNE_TEST_OWN_CLIPBOARD)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether the local X server of DISPLAY (":N" or ":N.S") accepts a connection
// on its socket.
bool displayAnswers(const std::string &display) {
    if (display.size() < 2 || display[0] != ':') return true; // not a local display: let Qt try it
    const std::string number = display.substr(1, display.find('.') - 1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s", number.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// A test process can start while the test display is still coming up: wait
// for it, within a bound, rather than abort in the application's constructor.
bool waitForDisplay() {
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!displayAnswers(display)) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "the display %s did not answer within 60 s\n", display.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace
#endif

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the cases needs neither an application nor a display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
#ifdef TRELLUNE_TEST_GUI
#ifdef TRELLUNE_TEST_OWN_CLIPBOARD
    // Test cases run as parallel processes on one X server, whose clipboard
    // they would take from each other: these keep a clipboard of their own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#else
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !waitForDisplay()) {
        return EXIT_FAILURE;
    }
#endif
#endif
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    // Never the user's secret service, and a key file of this process alone,
    // like its settings: test cases run as parallel processes, which would
    // all create the key of one shared file at once.
    SecretProtector::setCurrentForTesting(
        std::make_shared<AesGcmSecretProtector>(runtimeDir.filePath(QStringLiteral("secret_key"))));
    // Settings of this process alone: test cases run as parallel processes, and
    // one that switches a preference must not steer another.
    PreferenceStore::open(runtimeDir.filePath(QStringLiteral("settings.ini")));
    const int result = RUN_ALL_TESTS();
    // Waiting coroutines resume on a later turn of the event loop: the turns
    // that the last test left queued run before the process ends.
    for (int turn = 0; turn < 8; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
#ifdef TRELLUNE_TEST_LEAK_CHECK
    // Leaks are looked for now, while Qt's own threads (the bus connection's,
    // the thread pool's) still run: they are stopped by static destructors,
    // and one still unwinding when the process's end check ran had its thread
    // data reported as lost. Before the application goes, too: it unloads
    // the display's plugins, whose own allocations then lose their owner.
    __lsan_do_leak_check();
#endif
    return result;
}
