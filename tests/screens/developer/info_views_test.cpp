/*
 * Shows the information and developer views, each with its own state object, and checks the texts,
 * accessible names and item properties they present. A test first prepares what the state will
 * read, such as a server reply or the radio's clock, then load() shows the view, items are found
 * by object name, and anything that arrives later is awaited with runUntil. The API and
 * AppInfoService are reached process-wide, so the fixture replaces them before a test builds its
 * state and undoes that once the view is gone. Each test ends with expectNoWarnings, so that the
 * check covers the steps before it.
 */
#include "screens/developer/info_views_fixture.h"

#include "screens/remote/telemetry_screen.h"
#include "screens/tools/repeater_health_screen.h"

#include "api/api.h"
#include "api/api_test_fixture.h"
#include "preferences.h"
#include "screens/about_screen/about_screen_state.h"
#include "screens/changelog_screen/change_log_screen_state.h"
#include "screens/debug_logs_screen/debug_logs_screen_state.h"
#include "screens/developer/clock_drift_screen_state.h"
#include "screens/developer/developer_menu_screen_state.h"
#include "screens/developer/developer_mode_password_screen_state.h"
#include "services/app_info_service.h"
#include "services/service_locator.h"
#include "support/accessibility_walk.h"
#include "support/https_test_server.h"
#include "utils/memory_logger.h"

#include <QPointer>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// A statically linked QML plugin is registered only if something refers to its class. Without this
// reference the linker may drop it, and the views' QML module would not be found.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::runUntil;
using testing_support::ScriptedResponse;

namespace {

// Answers with constants, so that the version line can be compared with a fixed text whatever the
// test binary calls itself. Both coroutines finish without suspending.
class FixedVersion : public AppInfoService {
public:
    QCoro::Task<QString> getPackageName() override { co_return QStringLiteral("trellune"); }
    QCoro::Task<QString> getPackageVersion() override { co_return QStringLiteral("0.1.0"); }
};

class InfoViewsTest : public InfoViewsFixture {
protected:
    // The base set-up comes first, then the replacements, and a test calls load() only afterwards,
    // so a state already meets the fixed version, the local server and an empty log when it is
    // constructed. setInstanceForTesting gets a raw pointer: `api` keeps the ownership.
    void SetUp() override {
        InfoViewsFixture::SetUp();
        ServiceLocator::registerFactory<AppInfoService>([] { return std::make_unique<FixedVersion>(); });
        api = std::make_unique<API>(api_test::options(server.url()));
        API::setInstanceForTesting(api.get());
        MemoryLogger::clear();
    }
    // The base tear-down closes the view and destroys the state, so it has to run before the API
    // they may use is taken away. The instance pointer is cleared while `api` still lives, which
    // leaves no moment with a dangling pointer. The services are registered again because the
    // locator outlives this fixture and would otherwise carry FixedVersion into later tests.
    void TearDown() override {
        InfoViewsFixture::TearDown();
        MemoryLogger::clear();
        API::setInstanceForTesting(nullptr);
        ServiceLocator::registerServices();
    }

    // items() also returns hidden cards, so they are filtered here. isVisible() is the effective
    // visibility: a card inside a hidden parent is not counted either.
    qsizetype shownLinkCards() const {
        const QList<QQuickItem *> cards = items(QStringLiteral("linkCard"));
        return std::count_if(cards.cbegin(), cards.cend(), [](QQuickItem *card) { return card->isVisible(); });
    }

    // Declared before `api`, hence destroyed after it: the server is still there while the client
    // is being destroyed.
    testing_support::HttpsTestServer server;
    std::unique_ptr<API> api;
};

TEST_F(InfoViewsTest, AboutShowsTheVersionTheCreditsTheBuiltInLinksAndTheTranslations) {
    // The links request fails with a 500, so the cards counted below are those the app brings
    // along itself. The reply is queued before load(), as the state may ask as soon as it exists.
    server.enqueue(ScriptedResponse::json(500, "{}"));
    load(QStringLiteral("AboutScreen"), std::make_unique<AboutScreenState>(AboutScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("About Trellune"));
    QQuickItem *version = item(QStringLiteral("versionLine"));
    ASSERT_TRUE(version);
    // The version comes from a coroutine, so the line's visibility is awaited before its text is
    // read.
    ASSERT_TRUE(runUntil([&] { return version->isVisible(); }, viewsGiveUp));
    EXPECT_EQ(version->property("text").toString(), QStringLiteral("Trellune v0.1.0"));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("appIcon"))), QStringLiteral("Trellune"));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("changeLogButton"))),
              QStringLiteral("View Change Log"));
    ASSERT_TRUE(runUntil([&] { return shownLinkCards() == 11; }, viewsGiveUp));
    screenshot(QStringLiteral("about_top"));

    ASSERT_TRUE(item(QStringLiteral("translationCard")));
    QQuickItem *scroller = item(QStringLiteral("aboutFlickable"));
    ASSERT_TRUE(scroller);
    // The largest scroll offset is the content height less the visible height: with 2000 of
    // content in a flickable 700 high, contentY becomes 1300 and the last 700 are in the picture.
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    screenshot(QStringLiteral("about_translations"));
    expectNoWarnings();
}

// Links the web service gives, with their colours and brand icons.
TEST_F(InfoViewsTest, AboutShowsFetchedLinksWithTheirColoursAndIcons) {
    // The four links differ in what they leave out: the first has both colours and a description,
    // the next two have neither, and the last lacks even a URL. It must still get a card, or the
    // count of 4 below is never reached.
    server.enqueue(ScriptedResponse::json(200, R"({"link_sections": [{"title": "Support", "links": [
        {"icon": "github", "title": "Source", "description": "<b>not bold</b>", "url": "https://a.example/",
         "icon_colour": "#2E7D32", "title_colour": "#C62828"},
        {"icon": "paid_outlined", "title": "Donate", "url": "https://b.example/"},
        {"icon": "x_twitter", "title": "X", "url": "https://c.example/"},
        {"icon": "telegram", "title": "Telegram"}]}]})"));
    load(QStringLiteral("AboutScreen"), std::make_unique<AboutScreenState>(AboutScreenState::Args{}));
    // Exactly four means that the fetched links replace the eleven built-in ones; added to them
    // they would make fifteen. Colours and icons are left to the screenshot.
    ASSERT_TRUE(runUntil([&] { return shownLinkCards() == 4; }, viewsGiveUp));
    screenshot(QStringLiteral("about_fetched_links"));
    expectNoWarnings();
}

// The text comes from the change log shipped with the app, so v0.1.0 has to stay mentioned there
// for this test to pass.
TEST_F(InfoViewsTest, ChangeLogShowsTheShippedMarkdown) {
    load(QStringLiteral("ChangeLogScreen"), std::make_unique<ChangeLogScreenState>(ChangeLogScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Change Log"));
    QQuickItem *text = item(QStringLiteral("changeLogText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->property("text").toString().contains(QStringLiteral("v0.1.0")));
    EXPECT_TRUE(text->property("readOnly").toBool());
    screenshot(QStringLiteral("change_log"));
    expectNoWarnings();
}

// Starts from the log SetUp emptied, checks the placeholder, then logs while the view is open, so
// the rows can only appear if the list follows the logger.
TEST_F(InfoViewsTest, DebugLogsShowTheEmptyStateThenLinesAsTheyCome) {
    load(QStringLiteral("DebugLogsScreen"), std::make_unique<DebugLogsScreenState>(DebugLogsScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Debug Logs"));
    QQuickItem *empty = item(QStringLiteral("emptyState"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->property("title").toString(), QStringLiteral("No Debug Logs"));
    EXPECT_EQ(empty->property("subtitle").toString(),
              QStringLiteral("Logs will appear here automatically. They will be cleared when the app restarts."));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("clearButton"))), QStringLiteral("Delete"));
    screenshot(QStringLiteral("debug_logs_empty"));

    MemoryLogger::log(QStringLiteral("[Connection] <b>x</b> stays as typed"));
    // One line of more than 2000 characters, far wider than the window, to show whether long lines
    // wrap.
    MemoryLogger::log(QStringLiteral("[Test] ") + QString(2000, QLatin1Char('w')));
    for (int i = 0; i < 40; ++i)
        MemoryLogger::log(QStringLiteral("[Test] line %1").arg(i));
    QQuickItem *list = item(QStringLiteral("logList"));
    ASSERT_TRUE(list);
    // One line with markup, one long line and 40 numbered ones make 42.
    ASSERT_TRUE(runUntil([&] { return list->isVisible() && list->property("count").toInt() == 42; }, viewsGiveUp));
    EXPECT_FALSE(empty->isVisible());
    // Not wrapped: the list is as wide as the long line and scrolls sideways.
    const qreal contentWidth = list->property("contentWidth").toReal();
    // In a list 420 wide the bound is 4200, which 2000 letters exceed once each takes more than
    // about 2.1. A wrapped line would stay near the list's own width.
    EXPECT_GT(contentWidth, 10 * list->width());
    list->setProperty("contentX", 200);
    EXPECT_EQ(list->property("contentX").toReal(), 200);
    list->setProperty("contentX", 0);
    screenshot(QStringLiteral("debug_logs_lines"));
    QQuickItem *first = nullptr;
    // Delegates are children of the list's contentItem, next to items that may have no `line`
    // property. For those property() gives an invalid QVariant, which reads as an empty string and
    // does not match.
    for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        if (row->property("line").toString().contains(QStringLiteral("<b>x</b>"))) first = row;
    }
    ASSERT_TRUE(first);
    // Plain text keeps the tags of a logged line visible instead of turning them into bold type.
    // The 0 expected for wrapMode on the next line is Text.NoWrap.
    EXPECT_EQ(first->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(first->property("wrapMode").toInt(), 0);
    expectNoWarnings();
}

TEST_F(InfoViewsTest, ClockDriftShowsBothClocksAndTheDrift) {
    // Sets the radio's clock 90 seconds back before the state first asks for it. The app is then
    // ahead: with the app at 1000 the companion says 910.
    radio.state().clockOffsetSeconds = -90;
    load(QStringLiteral("ClockDriftScreen"), std::make_unique<ClockDriftScreenState>(ClockDriftScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Clock Drift"));
    // A row's text, looked up on each check.
    const auto textOf = [&](const QString &row) {
        // A missing row or text yields an empty string instead of a null dereference, so runUntil
        // can keep polling while the rows are not there yet.
        QQuickItem *found = item(row);
        QQuickItem *text = found ? found->findChild<QQuickItem *>(QStringLiteral("rowText")) : nullptr;
        return text ? text->property("text").toString() : QString();
    };
    ASSERT_TRUE(runUntil([&] { return textOf(QStringLiteral("driftRow")).startsWith(QStringLiteral("App Ahead")); },
                         viewsGiveUp));
    // A row the keyboard is on keeps it while the texts change with the next
    // refresh.
    const QPointer<QQuickItem> focused = item(QStringLiteral("driftRow"));
    ASSERT_TRUE(focused);
    focused->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focused->hasActiveFocus());
    const QString appClock = textOf(QStringLiteral("appClockRow"));
    // A changed app clock proves that a refresh has happened. Only then does comparing the drift
    // row with the earlier pointer mean something: a rebuilt row would be another item, and the
    // QPointer would be null once the old one was deleted.
    ASSERT_TRUE(runUntil([&] { return textOf(QStringLiteral("appClockRow")) != appClock; }, viewsGiveUp));
    EXPECT_EQ(item(QStringLiteral("driftRow")), focused.data());
    EXPECT_TRUE(focused && focused->hasActiveFocus());
    const QStringList rows = {QStringLiteral("appClockRow"), QStringLiteral("companionClockRow"),
                              QStringLiteral("driftRow")};
    const QStringList titles = {QStringLiteral("App Clock"), QStringLiteral("Companion Clock"),
                                QStringLiteral("Clock Drift")};
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(testing_support::accessibleName(item(rows[i])), titles[i]);
    // The clocks count whole seconds, so the difference may be off by one around a tick; 89, 90
    // and 91 pass.
    const int drifted = shown<ClockDriftScreenState>().appSeconds() - shown<ClockDriftScreenState>().companionSeconds();
    EXPECT_NEAR(drifted, 90, 1);
    screenshot(QStringLiteral("clock_drift"));
    expectNoWarnings();
}

TEST_F(InfoViewsTest, DeveloperMenuListsItsRowsInOrder) {
    load(QStringLiteral("DeveloperMenuScreen"),
         std::make_unique<DeveloperMenuScreenState>(DeveloperMenuScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Developer Menu"));
    QStringList shownRows;
    for (const QString &name :
         {QStringLiteral("clockDriftRow"), QStringLiteral("telemetryRow"), QStringLiteral("repeaterHealthRow"),
          QStringLiteral("setupRow"), QStringLiteral("resetOnboardingRow"), QStringLiteral("resetInfoBannersRow"),
          QStringLiteral("resetSelfInfoRow"), QStringLiteral("playTuneRow"), QStringLiteral("launchNotificationRow"),
          QStringLiteral("bleSignalStrengthRow")}) {
        // A row must exist even when it is hidden; only the visible ones are collected for the
        // comparison.
        QQuickItem *row = item(name);
        ASSERT_TRUE(row) << name.toStdString();
        if (row->isVisible()) shownRows << testing_support::accessibleName(row);
    }
    QStringList expected = {QStringLiteral("Clock Drift")};
    // These two rows depend on whether their screens are registered in this build, so the expected
    // list has eight to ten entries.
    if (Navigator::hasScreen<TelemetryScreen>()) expected << QStringLiteral("Telemetry");
    if (Navigator::hasScreen<RepeaterHealthScreen>()) expected << QStringLiteral("Repeater Health");
    expected << QStringLiteral("Setup Screen") << QStringLiteral("Reset Onboarding")
             << QStringLiteral("Reset Info Banners") << QStringLiteral("Reset Self Info")
             << QStringLiteral("Find Device (Play Tune)") << QStringLiteral("Show App Launch Notification")
             << QStringLiteral("Show BLE Signal Strength");
    EXPECT_EQ(shownRows, expected);
    QQuickItem *bleRow = item(QStringLiteral("bleSignalStrengthRow"));
    // Emits the row's signal directly, without a pointer event. The checked mark is awaited, since
    // it need not change within the call.
    QMetaObject::invokeMethod(bleRow, "clicked");
    ASSERT_TRUE(runUntil([&] { return bleRow->property("checked").toBool(); }, viewsGiveUp));
    screenshot(QStringLiteral("developer_menu"));
    expectNoWarnings();
}

TEST_F(InfoViewsTest, PasswordShowsTheFormWithItsTexts) {
    load(QStringLiteral("DeveloperModePasswordScreen"),
         std::make_unique<DeveloperModePasswordScreenState>(DeveloperModePasswordScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Developer Mode"));
    QQuickItem *input = item(QStringLiteral("passwordInput"));
    ASSERT_TRUE(input);
    // Echo mode 2 is TextInput.Password, which shows mask characters instead of the typed text.
    EXPECT_EQ(input->property("echoMode").toInt(), 2);
    EXPECT_EQ(input->property("placeholderText").toString(), QStringLiteral("Password"));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("enableButton"))),
              QStringLiteral("Enable Developer Mode"));
    QStringList labels;
    // These labels are recognised by the Qt Quick Controls class behind Label and found through
    // the QObject tree, so they need no object name.
    for (QQuickItem *label : view->rootObject()->findChildren<QQuickItem *>()) {
        if (label->inherits("QQuickLabel")) labels << label->property("text").toString();
    }
    EXPECT_TRUE(labels.contains(QLatin1String("Authentication Required")));
    EXPECT_TRUE(labels.contains(QLatin1String("Please log in to enable developer mode.")));
    // Setting `text` from code does not emit textEdited, which Qt keeps for edits by the user. The
    // signal is therefore invoked by hand, after the text is in place, because the handler passes
    // the text on to the state.
    input->setProperty("text", QStringLiteral("typed"));
    QMetaObject::invokeMethod(input, "textEdited");
    EXPECT_EQ(shown<DeveloperModePasswordScreenState>().password(), QStringLiteral("typed"));
    screenshot(QStringLiteral("developer_mode_password"));
    expectNoWarnings();
}

} // namespace
