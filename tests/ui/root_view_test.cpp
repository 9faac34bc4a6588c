#include "preferences/preference_store.h"
#include "support/test_support.h"
#include "ui/app_state.h"
#include "utils/dialog_util.h"
#include "utils/navigator.h"

#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;

namespace {
QStringList &warnings() {
    static QStringList list;
    return list;
}

void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtDebugMsg && type != QtInfoMsg) warnings().append(message);
}

// The root view in a window of its own, with every warning recorded.
class RootViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
        AppState::setSystemLocaleForTesting(AppLocale(QStringLiteral("en"), QStringLiteral("US")));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        warnings().clear();
        _previousHandler = qInstallMessageHandler(recordWarning);
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->setInitialProperties({{QStringLiteral("appTheme"), QStringLiteral("light")}});
        engine->load(QUrl(QStringLiteral("qrc:/Trellune/App.qml")));
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        window->resize(800, 600);
        ASSERT_TRUE(testing_support::runUntil([&] { return window->isExposed(); }));
        testing_support::processEvents(300ms);
    }
    void TearDown() override {
        engine.reset();
        qInstallMessageHandler(_previousHandler);
        AppState::setSystemLocaleForTesting(std::nullopt);
    }

    // Shares of the window's pixels close to `colour`, in a band of rows.
    double shareOfColour(const QImage &image, QColor colour, int fromRow, int toRow) {
        int matches = 0, total = 0;
        for (int y = std::max(0, fromRow); y < std::min(image.height(), toRow); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QColor pixel = image.pixelColor(x, y);
                ++total;
                if (std::abs(pixel.red() - colour.red()) < 12 && std::abs(pixel.green() - colour.green()) < 12 &&
                    std::abs(pixel.blue() - colour.blue()) < 12)
                    ++matches;
            }
        }
        return total ? double(matches) / total : 0;
    }

    QImage screenshot(const QString &name) {
        const QImage image = window->grabWindow();
        QDir().mkpath(QStringLiteral("screenshots"));
        image.save(QStringLiteral("screenshots/%1.png").arg(name));
        return image;
    }

    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

private:
    QTemporaryDir _folder;
    QtMessageHandler _previousHandler = nullptr;
};
} // namespace

TEST_F(RootViewTest, LoadsWithoutQmlWarningsAndShowsTheAppName) {
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
    EXPECT_EQ(window->title(), QStringLiteral("Trellune"));
    EXPECT_TRUE(Navigator::instance().hasContext());
    EXPECT_NE(DialogUtil::presenter(), nullptr);
    engine.reset();
    // Without the window, dialogs show nothing again.
    EXPECT_FALSE(Navigator::instance().hasContext());
    EXPECT_EQ(DialogUtil::presenter(), nullptr);
}

TEST_F(RootViewTest, DrawsTheMessageBarAndTheConfirmationDialog) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const QImage before = screenshot(QStringLiteral("home"));
    const QColor errorRed(0xF4, 0x43, 0x36);
    EXPECT_LT(shareOfColour(before, errorRed, before.height() - 120, before.height()), 0.01);

    auto bar = DialogUtil::showErrorMessage(QStringLiteral("Could not reach <b>the radio</b>"));
    testing_support::processEvents(600ms);
    const QImage withBar = screenshot(QStringLiteral("message_bar"));
    // A red bar across the bottom of the window.
    EXPECT_GT(shareOfColour(withBar, errorRed, withBar.height() - 120, withBar.height()), 0.2);

    bool answer = true;
    bool answered = false;
    auto question = [&]() -> QCoro::Task<void> {
        answer =
            co_await DialogUtil::showConfirmDialog(QStringLiteral("Delete all messages?"), QStringLiteral("Delete"));
        answered = true;
    }();
    testing_support::processEvents(600ms);
    const QImage withDialog = screenshot(QStringLiteral("confirmation"));
    auto *cancel = window->contentItem()->findChild<QQuickItem *>(QStringLiteral("cancelButton"));
    QQuickItem *confirm = nullptr;
    for (QQuickItem *item : window->findChildren<QQuickItem *>(QStringLiteral("confirmButton")))
        confirm = item;
    if (!cancel) {
        for (QQuickItem *item : window->findChildren<QQuickItem *>(QStringLiteral("cancelButton")))
            cancel = item;
    }
    ASSERT_TRUE(confirm && cancel);
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(confirm->property("text").toString(), QStringLiteral("Confirm"));
    EXPECT_EQ(cancel->property("text").toString(), QStringLiteral("Dismiss"));
    // The modal dialog dims the page around it.
    EXPECT_NE(withDialog.pixelColor(10, 200), withBar.pixelColor(10, 200));
    EXPECT_FALSE(answered);

    QMetaObject::invokeMethod(confirm, "clicked");
    ASSERT_TRUE(testing_support::runUntil([&] { return answered; }));
    EXPECT_TRUE(answer);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}
