#include "preferences/preference_store.h"
#include "support/test_support.h"
#include "ui/screen_preloader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
class ScreenPreloaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QQuickStyle::setStyle(QStringLiteral("Material")); }
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
    }

    // A view asked for without waiting: ready at once only when its types are loaded.
    static bool readyAtOnce(QQmlEngine &engine, const QUrl &view) {
        QQmlComponent component(&engine);
        component.loadUrl(view, QQmlComponent::Asynchronous);
        EXPECT_FALSE(component.isError()) << component.errorString().toStdString();
        return component.isReady();
    }

    QQmlEngine engine;

private:
    QTemporaryDir _folder;
};

// Every view the application preloads loads without an error, and is then
// ready as soon as it is asked for, as a screen's opening asks for it; before
// the preloading it was not.
TEST_F(ScreenPreloaderTest, TheApplicationsViewsAreReadyAtOnceAfterThePreloading) {
    const QList<QUrl> views = ScreenPreloader::applicationViews();
    ASSERT_FALSE(views.isEmpty());
    EXPECT_FALSE(readyAtOnce(engine, views.constFirst()));
    ScreenPreloader preloader(engine, views);
    preloader.start();
    ASSERT_TRUE(testing_support::runUntil([&] { return preloader.isFinished(); }, std::chrono::seconds(30)));
    for (const QUrl &view : views) {
        SCOPED_TRACE(view.toString().toStdString());
        QQmlComponent loaded(&engine, view);
        EXPECT_TRUE(loaded.isReady()) << loaded.errorString().toStdString();
        EXPECT_TRUE(readyAtOnce(engine, view));
    }
}

// A view that cannot be loaded does not hold up the ones after it.
TEST_F(ScreenPreloaderTest, AViewThatFailsToLoadDoesNotStopTheOthers) {
    const QUrl good(QStringLiteral("qrc:/Trellune/DiscoverScreen.qml"));
    ScreenPreloader preloader(engine, {QUrl(QStringLiteral("qrc:/Trellune/NoSuchScreen.qml")), good});
    int finished = 0;
    QObject::connect(&preloader, &ScreenPreloader::finished, [&] { ++finished; });
    preloader.start();
    preloader.start();
    ASSERT_TRUE(testing_support::runUntil([&] { return preloader.isFinished(); }, std::chrono::seconds(30)));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(readyAtOnce(engine, good));
}
} // namespace
