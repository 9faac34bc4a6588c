/*
 * Loads the gallery page into a real window, sends it mouse clicks and reads the outcome back from
 * QML properties. Items are looked up by object name, and counters on the root window (pressCount,
 * actionCount, tapCount and so on) tell which callbacks ran. The fixture builds a new engine for
 * each test, so the counters start afresh, while the theme and the connection manager are shared
 * instances that outlive a test. Two tests also grab the window and look at its pixels, which
 * needs a display.
 */
#include "api/api.h"
#include "manager/connection_manager.h"
#include "preferences/string_preference.h"
#include "support/drawn_frame.h"
#include "support/https_test_server.h"
#include "support/pointer_gestures.h"
#include "support/recording_dialog_presenter.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/warning_capture.h"
#include "ui/icon_font.h"
#include "ui/theme.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Links in the QML plugin's static instance by its class name, so that the module can be found
// when the page is loaded.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;

namespace {
// The gallery of small elements in a window of its own.
class ElementsTest : public ::testing::Test {
protected:
    // The order matters: the service address and the style have to be in place before the page is
    // loaded, and the capture has to exist before the engine so that warnings from loading are
    // caught. If an assertion fails here, the test body is skipped, but TearDown still runs.
    void SetUp() override {
        ConnectionManager::resetForTesting();
        // The suggested settings page asks the web service, which is nowhere here.
        testing_support::await(API::baseUrlPreference().set(
            QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort())));
        // Qt Quick Controls takes its style when it is first loaded, so this has to come before
        // load().
        QQuickStyle::setStyle(QStringLiteral("Material"));
        _warnings = std::make_unique<WarningCapture>();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->load(QUrl::fromLocalFile(QStringLiteral(TRELLUNE_TEST_QML_DIR "/Gallery.qml")));
        // load() returns nothing; after a QML error the list of root objects is empty.
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        ASSERT_TRUE(testing_support::runUntil([&] { return window->isExposed(); }));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window));
    }
    // The engine owns the root window, so `window` dangles after the reset. The capture goes last
    // and still sees warnings given while the page is destroyed.
    void TearDown() override {
        engine.reset();
        _warnings.reset();
    }

    // Searches the whole object tree. A missing name fails the test here and gives null, so
    // EXPECT_FALSE(shown(...)) cannot succeed unnoticed on a misspelled name.
    QQuickItem *item(const char *name) {
        auto *found = window->findChild<QQuickItem *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Takes a null parent, so lookups can be nested: the first missing item is reported and the
    // rest follow as failures without a crash.
    QQuickItem *child(QQuickItem *parent, const char *name) {
        auto *found = parent ? parent->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(found) << name;
        return found;
    }
    // The name has to match a window property exactly: an unknown one gives an invalid QVariant,
    // which reads as 0 and would satisfy a check for 0.
    int count(const char *property) { return window->property(property).toInt(); }
    // The assertion on a null target leaves only this helper; the calling test goes on.
    void click(QQuickItem *target, QPointF at = {-1, -1}) {
        ASSERT_TRUE(target);
        // The default point (-1, -1) stands for the centre; only x is tested, so a caller's own
        // point needs x of 0 or more.
        if (at.x() < 0) at = QPointF(target->width() / 2, target->height() / 2);
        QTest::mouseClick(window, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
        // Lets queued events run, so that callers can check the counters straight away.
        testing_support::processEvents();
    }
    void rightClick(QQuickItem *target) { testing_support::clickItem(window, target, Qt::RightButton); }
    bool shown(QQuickItem *target) { return target && target->isVisible(); }

    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    std::unique_ptr<WarningCapture> _warnings;
};
} // namespace

// The load in SetUp is what is tested here; the body only reads what was captured meanwhile.
TEST_F(ElementsTest, EveryElementLoadsWithoutWarnings) { EXPECT_TRUE(_warnings->isEmpty()) << _warnings->text(); }

TEST_F(ElementsTest, IconsAreSingleGlyphsOfTheIconFont) {
    ASSERT_TRUE(IconFont::instance()->isAvailable());
    for (const char *name : {"lockIcon", "longIcon"}) {
        QQuickItem *icon = item(name);
        ASSERT_TRUE(icon);
        // The font turns the whole name into one square glyph.
        const double glyph = icon->property("glyphWidth").toDouble();
        // The lower bound rules out an empty glyph, the upper one a name laid out letter by
        // letter.
        EXPECT_GT(glyph, 12) << name;
        EXPECT_LE(glyph, 26) << name;
    }
}

TEST_F(ElementsTest, BusyButtonsShowTheIndicator) {
    QQuickItem *busyButton = item("busyButton");
    click(busyButton);
    // A busy ProgressButton still runs its press action.
    EXPECT_EQ(count("pressCount"), 1);

    QQuickItem *disabled = item("disabledAction");
    EXPECT_EQ(child(disabled, "actionIcon")->property("color").value<QColor>(), Theme::instance()->disabled());
    click(disabled);
    QQuickItem *busyAction = item("busyAction");
    EXPECT_TRUE(shown(child(busyAction, "busyIndicator")));
    EXPECT_FALSE(shown(child(busyAction, "actionIcon")));
    click(busyAction);
    // Covers both clicks above, on the disabled button and on the busy one. The ready button then
    // counts 1, which shows that such a click does reach an enabled action.
    EXPECT_EQ(count("actionCount"), 0);
    click(item("readyAction"));
    EXPECT_EQ(count("actionCount"), 1);

    QQuickItem *settings = item("settingsItem");
    EXPECT_TRUE(shown(child(settings, "busyIndicator")));
    EXPECT_FALSE(shown(child(settings, "trailing")));
    click(settings);
    // Unlike the busy action button, a busy settings item still takes its tap.
    EXPECT_EQ(count("tapCount"), 1);
}

TEST_F(ElementsTest, BannersEmptyStatesAndTitlesShowOnlyWhatTheyAreGiven) {
    QQuickItem *plain = item("plainBanner");
    EXPECT_FALSE(shown(child(plain, "closeButton")));
    EXPECT_TRUE(shown(child(plain, "bannerIcon")));
    EXPECT_FALSE(shown(child(plain, "busyIndicator")));
    QQuickItem *loading = item("loadingBanner");
    EXPECT_TRUE(shown(child(loading, "busyIndicator")));
    EXPECT_FALSE(shown(child(loading, "bannerIcon")));
    click(child(loading, "closeButton"));
    EXPECT_EQ(count("closeCount"), 1);

    // An action without a label shows no button.
    EXPECT_FALSE(shown(child(item("emptyState"), "actionButton")));

    QQuickItem *title = item("appBarTitle");
    EXPECT_FALSE(shown(child(title, "titleLabel")));
    EXPECT_TRUE(shown(child(title, "subtitleLabel")));
    EXPECT_TRUE(shown(item("extraView")));

    EXPECT_GT(item("wideBadge")->width(), item("wideBadge")->height());
}

TEST_F(ElementsTest, AvatarsDrawTheirContentAndReactOnlyWithATapAction) {
    QQuickItem *unknown = item("unknownAvatar");
    EXPECT_EQ(unknown->property("baseColour").value<QColor>(), QColor(0x75, 0x75, 0x75));
    EXPECT_EQ(child(unknown, "avatarIcon")->property("name").toString(), QStringLiteral("question_mark"));
    // With the tap area disabled, the click below has to leave the counter at 0.
    EXPECT_FALSE(child(unknown, "tapArea")->property("enabled").toBool());
    click(unknown);
    EXPECT_EQ(count("tapCount"), 0);
    EXPECT_FALSE(shown(child(unknown, "favouriteMark")));

    QQuickItem *favourite = item("favouriteAvatar");
    // A chat user named abc: hue 251.
    EXPECT_EQ(favourite->property("baseColour").value<QColor>(), QColor(0x4F, 0x33, 0xCC));
    QQuickItem *mark = child(favourite, "favouriteMark");
    EXPECT_TRUE(shown(mark));
    // The star disc overhangs the bottom-right corner.
    EXPECT_GT(mark->x() + mark->width(), favourite->width());
    EXPECT_GT(mark->y() + mark->height(), favourite->height());
    click(favourite);
    EXPECT_EQ(count("tapCount"), 1);
    // The corner of the square is outside the disc.
    click(favourite, QPointF(1, 1));
    // Still the one tap from the click on the centre.
    EXPECT_EQ(count("tapCount"), 1);

    QQuickItem *iconText = item("iconTextAvatar");
    EXPECT_EQ(child(iconText, "avatarText")->property("text").toString(), QStringLiteral("R1"));
    EXPECT_FALSE(shown(child(iconText, "avatarIcon")));
}

TEST_F(ElementsTest, ARightClickDoesWhatALongPressDoes) {
    // Each element runs its long-press action once and nothing else.
    const char *elements[] = {"busyButton", "readyAction", "settingsItem", "iconTextAvatar"};
    // Goes up by one before each comparison, so an element that runs its action twice or not at
    // all fails under its own name.
    int expected = 0;
    for (const char *name : elements) {
        rightClick(item(name));
        EXPECT_EQ(count("longPressCount"), ++expected) << name;
    }
    // These counters stay at 0 only if a right click does not also count as a press or tap.
    EXPECT_EQ(count("pressCount"), 0);
    EXPECT_EQ(count("actionCount"), 0);
    EXPECT_EQ(count("tapCount"), 0);
    // A busy action button ignores it as it ignores a long press.
    rightClick(item("busyAction"));
    EXPECT_EQ(count("longPressCount"), expected);
}

TEST_F(ElementsTest, TappingASignalBarExplainsItsLevel) {
    // Nothing is passed to the elements, so the presenter has to exist before the clicks for their
    // message bars to land in it.
    RecordingDialogPresenter presenter;
    click(item("snrBar"));
    click(item("bleBar"));
    // Both bars have to be there before they are indexed below; they are stored in the order of
    // the clicks.
    ASSERT_TRUE(testing_support::runUntil([&] { return presenter.messageBars.size() == 2; }));
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Strong Signal"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("SNR: 6.5dB"));
    EXPECT_EQ(presenter.messageBars[1].title, QStringLiteral("Weak Signal"));
    EXPECT_EQ(presenter.messageBars[1].message, QStringLiteral("RSSI: -81dB"));
    EXPECT_EQ(child(item("snrBar"), "signalLabel")->property("text").toString(), QStringLiteral("6.5dB"));
}

TEST_F(ElementsTest, ATapBesideTheControlsTakesTheFocusFromTheTextField) {
    QQuickItem *field = item("field");
    // Sets the focus without a click, so the first part does not depend on how the field handles
    // the mouse.
    field->forceActiveFocus();
    ASSERT_TRUE(field->hasActiveFocus());
    QQuickItem *dismisser = item("dismisser");
    // A point 10 pixels in from the bottom right corner, beside the controls.
    click(dismisser, QPointF(dismisser->width() - 10, dismisser->height() - 10));
    EXPECT_FALSE(field->hasActiveFocus());
    // A tap on the field itself keeps it.
    click(field);
    EXPECT_TRUE(field->hasActiveFocus());
}

// Also leaves a screenshot of the gallery in build/screenshots/widgets/.
TEST_F(ElementsTest, TheQrCodeIsDrawnDarkOnLight) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    QQuickItem *qr = item("qr");
    const QImage image = window->grabWindow();
    image.save(testing_support::screenshotPath(QStringLiteral("widgets"), QStringLiteral("elements")));
    // The point (2, 2) lies in the code's light border. Scene coordinates index the grabbed image
    // directly only at a device pixel ratio of 1.
    const QPointF corner = qr->mapToScene(QPointF(2, 2));
    EXPECT_EQ(image.pixelColor(corner.toPoint()), QColor(Qt::white));
    int dark = 0;
    // Samples every third pixel from 10 to 109 both ways: 34 * 34 = 1156 points, of which more
    // than 100 have to be dark.
    for (int y = 10; y < 110; y += 3)
        for (int x = 10; x < 110; x += 3)
            if (qGray(image.pixel(qr->mapToScene(QPointF(x, y)).toPoint())) < 60) ++dark;
    EXPECT_GT(dark, 100);
}

// The gallery in the dark theme, saved under build/screenshots/shared-elements/:
// the window turns dark.
TEST_F(ElementsTest, TheGalleryFollowsTheDarkTheme) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // The theme is one shared instance, so the dark setting would carry over into later tests if
    // it were not put back below.
    Theme::instance()->setDark(true);
    // Not an ASSERT: returning here would leave the theme dark. For the same reason the pixel
    // check waits until the light theme is back; the image was taken before that.
    EXPECT_TRUE(testing_support::waitForDrawnFrame(window));
    const QImage image = window->grabWindow();
    image.save(testing_support::screenshotPath(QStringLiteral("shared-elements"), QStringLiteral("elements-dark")));
    Theme::instance()->setDark(false);
    testing_support::processEvents();
    // The background at the window's bottom right corner, below every element.
    EXPECT_LT(qGray(image.pixel(image.width() - 3, image.height() - 3)), 80);
    EXPECT_TRUE(_warnings->isEmpty()) << _warnings->text();
}
