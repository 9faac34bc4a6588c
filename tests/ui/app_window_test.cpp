#include "support/test_desktop.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace std::chrono_literals;

// The application's window comes up, stays up, and closes as the user closes
// it; nothing the application printed from its start to its end is a warning.
TEST(AppWindow, OpensAndStaysUpWithoutQmlWarnings) {
    TestDesktop desktop;
    ASSERT_TRUE(desktop.start()) << desktop.error().toStdString();
    QTemporaryDir home;
    QProcess app;
    app.setProcessEnvironment(desktop.firstStartEnvironment(home.path()));
    app.start(QStringLiteral(TRELLUNE_APP_PATH), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    const auto endApp = [&app] {
        app.kill();
        app.waitForFinished(10000);
    };

    QList<quint32> windows;
    const bool shown = testing_support::runUntil(
        [&] {
            windows = desktop.windowsOf(app.processId());
            return !windows.isEmpty() || app.state() == QProcess::NotRunning;
        },
        60s);
    if (!shown || windows.isEmpty()) endApp();
    ASSERT_FALSE(windows.isEmpty()) << app.readAllStandardError().toStdString();
    // Still running a few seconds later: the start's work after the first
    // frame (the views compiled in the background) has not ended it.
    EXPECT_FALSE(app.waitForFinished(4000));

    ASSERT_TRUE(desktop.closeWindow(windows.constFirst()));
    const bool ended = app.waitForFinished(60000);
    if (!ended) endApp();
    const QString output = QString::fromUtf8(app.readAllStandardError());
    ASSERT_TRUE(ended) << "the window closed, the application went on\n" << output.toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
    for (const char *bad : {"qml", "QML", "Warning", "warning", "Error", "error"}) {
        EXPECT_FALSE(output.contains(QString::fromLatin1(bad))) << bad << " in:\n" << output.toStdString();
    }
}
