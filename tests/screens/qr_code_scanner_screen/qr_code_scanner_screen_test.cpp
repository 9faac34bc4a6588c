#include "qr_fixtures.h"

#include "navigation/navigator.h"
#include "screens/qr_code_scanner_screen/camera_qr_frame_source.h"
#include "screens/qr_code_scanner_screen/qr_code_scanner_screen_state.h"
#include "screens/qr_code_scanner_screen/qr_frame_decoder.h"
#include "services/service_locator.h"
#include "support/accessibility_walk.h"
#include "support/drawn_frame.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/screenshot_path.h"
#include "support/shown_language.h"
#include "support/test_support.h"
#include "support/warning_capture.h"

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

const QByteArray scannedLink = "trellune://contact/add?name=Base&public_key=00112233";
// Only stops a test that has already failed.
constexpr auto kGiveUp = 20s;

// A scanner pushed by the navigator, the state the navigator made for it,
// the fake frame source it took and the result it closed with.
class QrCodeScannerScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ServiceLocator::registerServices();
        Navigator::instance().setHost(&navigator);
        QrCodeScannerScreenState::setFrameSourceFactoryForTesting([this] {
            auto made = std::make_unique<FakeQrFrameSource>(cameraAvailable, uses);
            source = made.get();
            return made;
        });
    }
    void TearDown() override {
        while (!navigator.stack.empty())
            navigator.closeTop();
        // Closed from the test itself, outside any event: its deletion is sent here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(screen.isNull());
        QrCodeScannerScreenState::setFrameSourceFactoryForTesting({});
        Navigator::instance().setHost(nullptr);
        processEvents();
    }
    void open() {
        _watching.push_back(watch(Navigator::instance().open<QrCodeScannerScreenState>({})));
        screen = navigator.top<QrCodeScannerScreenState>();
        ASSERT_TRUE(screen);
        screen->startCamera(nullptr);
    }
    QString writeFile(const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString writePicture(const QString &name, const QList<QByteArray> &payloads) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(qr_fixtures::picture(payloads, 640, 480).save(path));
        return path;
    }
    void pickAnswers(std::optional<QString> path) {
        presenter.imagePickScript = [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
    }
    // Waits until the live frames' decoder has delivered what it was given.
    bool waitForDecoderIdle() const {
        auto *decoder = screen->findChild<QrFrameDecoder *>();
        return decoder && runUntil([&] { return !decoder->isBusy(); }, kGiveUp);
    }

    QTemporaryDir dir;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    bool cameraAvailable = true;
    FakeQrFrameSource::Uses uses;
    // The source of the last scanner made; it goes with its scanner.
    FakeQrFrameSource *source = nullptr;
    QPointer<QrCodeScannerScreenState> screen;
    int closings = 0;
    std::optional<QrCode> result;

    QCoro::Task<void> watch(QCoro::Task<std::optional<QrCode>> opening) {
        result = co_await std::move(opening);
        ++closings;
    }
    std::vector<QCoro::Task<void>> _watching;
};

// A frame without a code changes nothing; the first code closes the screen
// with its text and bytes, once, and stops the camera.
TEST_F(QrCodeScannerScreenTest, TheFirstCodeClosesTheScreenOnceWithItsTextAndBytes) {
    open();
    EXPECT_EQ(uses.starts, 1);
    source->emitFrame(qr_fixtures::picture({}));
    ASSERT_TRUE(waitForDecoderIdle());
    EXPECT_FALSE(screen->done());
    EXPECT_EQ(closings, 0);

    source->emitFrame(qr_fixtures::picture({scannedLink}));
    ASSERT_TRUE(runUntil([&] { return closings == 1; }, kGiveUp));
    EXPECT_TRUE(screen.isNull() || screen->done());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rawValue, QString::fromLatin1(scannedLink));
    EXPECT_EQ(result->rawBytes, scannedLink);
    EXPECT_GE(uses.stops, 1);
    // The scanner goes with its screen; nothing closes it again.
    ASSERT_TRUE(runUntil([&] { return screen.isNull(); }));
    EXPECT_EQ(closings, 1);
}

TEST_F(QrCodeScannerScreenTest, DetectionsArrivingTogetherCloseOnceWithTheFirstCodeOfTheFirst) {
    open();
    const QrCapture first = {QrCode::fromBytes("one"), QrCode::fromBytes("two")};
    screen->handleBarcode({});
    screen->handleBarcode(first);
    screen->handleBarcode({QrCode::fromBytes("three")});
    // The three came before the wait: a second closing would be there with the first.
    ASSERT_TRUE(runUntil([&] { return closings > 0; }, kGiveUp));
    EXPECT_EQ(closings, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rawValue, QStringLiteral("one"));

    // A code whose bytes are not text closes with its bytes alone.
    open();
    screen->handleBarcode({QrCode::fromBytes(QByteArray::fromHex("ff00"))});
    ASSERT_TRUE(runUntil([&] { return closings == 2; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rawValue, std::nullopt);
    EXPECT_EQ(result->rawBytes, QByteArray::fromHex("ff00"));
}

TEST_F(QrCodeScannerScreenTest, APickedPhotoClosesWithItsCodeOrLeavesTheCameraScanning) {
    struct Case {
        const char *name;
        std::optional<QString> picked;
        bool closes;
        bool errorBar;
    };
    const Case cases[] = {
        {"a photo with a code", writePicture(QStringLiteral("code.png"), {scannedLink}), true, false},
        {"a photo without one", writePicture(QStringLiteral("blank.png"), {}), false, false},
        {"a file that is not a picture", writeFile(QStringLiteral("notes.txt"), "hello\n"), false, true},
        {"a cancelled picker", std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        closings = 0;
        presenter.messageBars.clear();
        open();
        pickAnswers(c.picked);
        screen->pickPhoto();
        if (c.closes) {
            ASSERT_TRUE(runUntil([&] { return closings == 1; }, kGiveUp));
            ASSERT_TRUE(result);
            EXPECT_EQ(result->rawBytes, scannedLink);
            continue;
        }
        // The picture is read off the GUI thread; its outcome is handled in the pass after.
        ASSERT_TRUE(runUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, kGiveUp));
        processEvents();
        if (c.errorBar) {
            ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, kGiveUp));
        }
        EXPECT_EQ(closings, 0);
        EXPECT_EQ(presenter.messageBars.size(), c.errorBar ? 1u : 0u);
        EXPECT_FALSE(screen->done());
        // Still scanning: the camera's next code closes the screen.
        source->emitFrame(qr_fixtures::picture({"after"}));
        ASSERT_TRUE(runUntil([&] { return closings == 1; }, kGiveUp));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->rawValue, QStringLiteral("after"));
    }
}

TEST_F(QrCodeScannerScreenTest, BackClosesWithNothing) {
    open();
    screen->goBack();
    ASSERT_TRUE(runUntil([&] { return closings == 1; }));
    EXPECT_EQ(result, std::nullopt);
}

// Without a camera the view says so and the photo action still works (the
// state is the test's, so that it outlives its closing while the view shows).
TEST_F(QrCodeScannerScreenTest, WithoutACameraTheViewSaysSoAndThePhotoActionWorks) {
    if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
    cameraAvailable = false;
    WarningCapture warnings;
    QrCodeScannerScreenState state({});
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(&state)}});
    view.setSource(QUrl(QStringLiteral("qrc:/Trellune/QrCodeScannerScreen.qml")));
    ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
    view.resize(420, 640);
    view.show();
    ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));
    ASSERT_TRUE(testing_support::waitForDrawnFrame(&view, kGiveUp));
    EXPECT_EQ(view.rootObject()->property("title").toString(), QStringLiteral("Scan QR Code"));
    EXPECT_EQ(uses.starts, 0);
    auto *message = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("noCameraText"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("No camera found"));
    // The app bar's buttons are named by what they do.
    const auto named = [&](const char *name) {
        return testing_support::accessibleName(view.rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name)));
    };
    EXPECT_EQ(named("backButton"), QStringLiteral("Back"));
    EXPECT_EQ(named("photoButton"), QStringLiteral("Select File"));
    view.grabWindow().save(
        testing_support::screenshotPath(QStringLiteral("connect-onboarding"), QStringLiteral("qr_scanner_no_camera")));

    pickAnswers(writePicture(QStringLiteral("code.png"), {scannedLink}));
    QMetaObject::invokeMethod(view.rootObject()->findChild<QQuickItem *>(QStringLiteral("photoButton")), "clicked");
    // The picture's code was taken: the scanner is done.
    ASSERT_TRUE(runUntil([&] { return state.done(); }, kGiveUp));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

} // namespace

// The camera's own word for its absence reads in the language shown.
TEST(CameraQrFrameSourceTest, SaysThereIsNoCameraInTheLanguageShown) {
    const testing_support::ShownLanguage french("fr");
    const CameraQrFrameSource camera;
    EXPECT_EQ(camera.unavailableText(), QStringLiteral("Aucune caméra trouvée"));
}
