// main() of every test binary: a Qt application (GUI binaries get a
// QApplication, others a QCoreApplication), test mode for application paths,
// a private runtime folder, secrets under a key file of the test-mode data
// folder, then GoogleTest.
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

#include <cstdlib>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef TRELLUNE_TEST_GUI
#ifdef TRELLUNE_TEST_OWN_CLIPBOARD
    // Test cases run as parallel processes on one X server, whose clipboard
    // they would take from each other: these keep a clipboard of their own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#else
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#endif
#endif
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    // Never the user's secret service: a key file in the test-mode data folder.
    SecretProtector::setCurrentForTesting(std::make_shared<AesGcmSecretProtector>());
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
    return result;
}
