#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

TEST(AppWindow, OpensAndStaysUpWithoutQmlWarnings) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    QTemporaryDir home;
    QProcess app;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("trellune.debug=false"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TRELLUNE_APP_PATH), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    // Still running after a few seconds means the window came up and stayed.
    EXPECT_FALSE(app.waitForFinished(4000)) << app.readAllStandardError().toStdString();
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    app.terminate();
    if (!app.waitForFinished(5000)) app.kill();
    for (const char *bad : {"qml", "QML", "Warning", "warning", "Error", "error"}) {
        EXPECT_FALSE(errors.contains(QString::fromLatin1(bad))) << errors.toStdString();
    }
}
