#include "preferences/preference_store.h"
#include "support/test_support.h"
#include "support/warning_capture.h"
#include "ui/screen_preloader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

namespace {
// Goes on with the engine's incubations in short slices from the event loop,
// as a window's controller does between its frames.
class SlicingController : public QQmlIncubationController {
public:
    SlicingController() {
        _timer.setInterval(0);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            incubateFor(1);
            ++slices;
            if (incubatingObjectCount() == 0) _timer.stop();
        });
    }
    int slices = 0;

protected:
    void incubatingObjectCountChanged(int count) override {
        if (count > 0) _timer.start();
    }

private:
    QTimer _timer;
};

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

// The samples are built with and without a controller of the engine's
// incubations: with one, in slices between other events; without one, at
// once, since nothing would go on with them. Either way every sample is built
// without a warning (its properties are the type's own) and the preloading
// ends.
TEST_F(ScreenPreloaderTest, TheApplicationsSamplesAreBuiltWithoutAWarning) {
    for (const bool sliced : {false, true}) {
        SCOPED_TRACE(sliced ? "sliced" : "at once");
        QQmlEngine samples;
        SlicingController controller;
        if (sliced) samples.setIncubationController(&controller);
        const WarningCapture warnings;
        ScreenPreloader preloader(samples, {}, ScreenPreloader::applicationSamples());
        preloader.start();
        ASSERT_TRUE(testing_support::runUntil([&] { return preloader.isFinished(); }, std::chrono::seconds(30)));
        EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
        if (sliced) {
            EXPECT_GT(controller.slices, 1);
        }
    }
}

// A sample that cannot be built does not hold up the ones after it, and a
// preloader that goes while a sample is half built leaves nothing behind.
TEST_F(ScreenPreloaderTest, AFailedSampleOrAnEarlyEndStopsNothing) {
    const ScreenPreloader::Sample divider{QUrl(QStringLiteral("qrc:/Trellune/NewMessagesDivider.qml")), {}};
    {
        ScreenPreloader preloader(engine, {}, {{QUrl(QStringLiteral("qrc:/Trellune/NoSuchRow.qml")), {}}, divider});
        preloader.start();
        ASSERT_TRUE(testing_support::runUntil([&] { return preloader.isFinished(); }, std::chrono::seconds(30)));
    }
    SlicingController controller;
    engine.setIncubationController(&controller);
    {
        ScreenPreloader preloader(engine, {}, ScreenPreloader::applicationSamples());
        preloader.start();
        ASSERT_TRUE(testing_support::runUntil([&] { return controller.slices >= 1; }, std::chrono::seconds(30)));
        EXPECT_FALSE(preloader.isFinished());
    }
    QCoreApplication::processEvents();
    engine.setIncubationController(nullptr);
}
} // namespace
