#include "main_screen_fixture.h"

#include "api/api.h"
#include "constants.h"
#include "navigation/trace_path_screen.h"
#include "preferences.h"
#include "screens/about_screen/about_screen_state.h"
#include "screens/channels/add_channel_screen_state.h"
#include "screens/connect/connect_screen_state.h"
#include "screens/developer/developer_menu_screen_state.h"
#include "screens/map/internet_map_screen_state.h"
#include "screens/onboard/setup_screen_state.h"
#include "screens/settings/settings_screen_state.h"
#include "screens/tools/tools_screen.h"
#include "support/drawn_frame.h"
#include "support/https_test_server.h"
#include "support/screen_registration.h"
#include "support/screenshot_path.h"
#include "support/themed_view.h"
#include "support/warning_capture.h"
#include "ui/theme.h"
#include "utils/completer.h"
#include "utils/hex_util.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlContext>

#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <optional>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::runUntil;

namespace {

// Only stops a test that has already failed; a loaded machine never needs it.
constexpr auto kGiveUp = 20s;

// The main screen's view over a state in a known condition, under the test
// display, without a QML warning; a screenshot of each.
class MainScreenViewTest : public MainScreenTest {
protected:
    static void SetUpTestSuite() { QQuickStyle::setStyle(QStringLiteral("Material")); }
    void TearDown() override {
        view.reset();
        // Rows the view let go are deleted on a later turn, which the
        // application's event loop gives them and these tests do not: a row
        // left alive would keep its timers running into later tests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainScreenTest::TearDown();
    }

    void show() {
        view = std::make_unique<testing_support::ThemedView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties(
            {{QStringLiteral("screenState"), QVariant::fromValue(state.get())}, {QStringLiteral("autoStart"), false}});
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/MainScreen.qml")));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings.text();
        view->resize(480, 720);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get(), kGiveUp));
    }
    QString subtitleShown() const {
        auto *label = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("subtitle"));
        return label ? label->property("text").toString() : QString();
    }
    void screenshot(const char *name) {
        view->grabWindow().save(
            testing_support::screenshotPath(QStringLiteral("main-screen"), QString::fromLatin1(name)));
    }

    // Items of that name in the item tree (row contents belong to their rows, not to the view).
    static void collect(QQuickItem *parent, const QString &name, QList<QQuickItem *> &found) {
        for (QQuickItem *child : parent->childItems()) {
            if (child->objectName() == name) found.append(child);
            collect(child, name, found);
        }
    }
    QList<QQuickItem *> items(const char *name) const {
        QList<QQuickItem *> found;
        collect(view->rootObject(), QString::fromLatin1(name), found);
        return found;
    }
    QQuickItem *item(const char *name) const {
        const QList<QQuickItem *> found = items(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The texts of the entries the app bar's menu offers now.
    QStringList menuTexts() const {
        QVariant texts;
        EXPECT_TRUE(QMetaObject::invokeMethod(item("overflowMenu"), "entryTexts", Q_RETURN_ARG(QVariant, texts)));
        return texts.toString().split(QStringLiteral(", "));
    }
    // The visible items of that name.
    QList<QQuickItem *> shownItems(const char *name) const {
        QList<QQuickItem *> found = items(name);
        found.removeIf([](QQuickItem *each) { return !each->isVisible(); });
        return found;
    }
    // One item of that name is visible.
    bool shown(const char *name) const { return !shownItems(name).isEmpty(); }
    // Shows the tab and waits until its view is the one shown.
    void selectTab(int tab) {
        static const char *const views[] = {"chatsTabView", "contactsTabView", "channelsTabView", "mapTabView"};
        state->setSelectedTab(tab);
        ASSERT_TRUE(runUntil([&] { return shown(views[tab]); }, kGiveUp)) << views[tab];
    }
    int listCount(const char *name) const {
        QQuickItem *list = item(name);
        return list ? list->property("count").toInt() : -1;
    }
    // Waits until the list shows `rows` rows.
    bool listHas(const char *name, int rows) const {
        return runUntil([&] { return listCount(name) == rows; }, kGiveUp);
    }

    // Alice and a room server, the public channel and #walks, a message each.
    void fillRadio() {
        FakeRadioContact alice = FakeRadioFrames::numberedContact(1);
        alice.type = 1;
        alice.flags = 1;
        alice.name = QStringLiteral("Alice");
        FakeRadioContact hut = FakeRadioFrames::numberedContact(2);
        hut.type = 3;
        hut.name = QStringLiteral("Hut <i>Room</i>");
        FakeRadioContact ridge = FakeRadioFrames::numberedContact(3);
        ridge.type = 2;
        ridge.name = QStringLiteral("Ridge Repeater");
        radio.state().contacts = {alice, hut, ridge};
        radio.state().name = QStringLiteral("Base Camp");
        radio.state().batteryMilliVolts = 3720;
        radio.state().channels[0] = {QStringLiteral("Public"), Constants::publicChannelSecret()};
        radio.state().channels[1] = {QStringLiteral("#walks"), QByteArray(16, '\x22')};
        radio.state().waitingMessages = {
            FakeRadioFrames::contactMessage(alice.publicKey.left(6), 0, 1, QStringLiteral("see you at the hut")),
            FakeRadioFrames::channelMessage(1, 2, QStringLiteral("Bob: <b>not bold</b>")),
        };
    }

    WarningCapture warnings;
    std::unique_ptr<QQuickView> view;
};

TEST_F(MainScreenViewTest, DisconnectedWithoutData) {
    startState();
    show();
    EXPECT_EQ(subtitleShown(), QStringLiteral("Disconnected"));
    auto *connect = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("connectButton"));
    ASSERT_TRUE(connect);
    EXPECT_TRUE(connect->isVisible());
    // The button carries the Bluetooth icon before its text.
    auto *icon = connect->findChild<QQuickItem *>(QStringLiteral("connectIcon"));
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->property("name").toString(), QStringLiteral("bluetooth"));
    EXPECT_EQ(connect->property("text").toString(), QStringLiteral("Connect"));
    screenshot("disconnected");
    // The app bar is drawn as the application draws it, in the app bar's colour.
    ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get(), kGiveUp));
    EXPECT_EQ(view->grabWindow().pixelColor(4, 4), QColor(0x1F, 0x29, 0x37));
    QMetaObject::invokeMethod(connect, "clicked");
    EXPECT_TRUE(navigator.top<ConnectScreenState>());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// The start builds neither the contacts nor the channels tab: each is built
// when first selected, and the same one shows again after another tab did.
TEST_F(MainScreenViewTest, BuildsTheListTabsWhenFirstSelectedAndKeepsThem) {
    struct Tab {
        int index;
        const char *view;
    };
    const Tab tabs[] = {{1, "contactsTabView"}, {2, "channelsTabView"}};
    startState();
    show();
    for (const Tab &tab : tabs)
        EXPECT_FALSE(item(tab.view)) << tab.view;
    for (const Tab &tab : tabs) {
        SCOPED_TRACE(tab.view);
        ASSERT_NO_FATAL_FAILURE(selectTab(tab.index));
        const QPointer<QQuickItem> built = item(tab.view);
        ASSERT_TRUE(built);
        EXPECT_TRUE(built->isVisible());
        ASSERT_NO_FATAL_FAILURE(selectTab(0));
        EXPECT_FALSE(built->isVisible());
        ASSERT_NO_FATAL_FAILURE(selectTab(tab.index));
        EXPECT_EQ(item(tab.view), built.data());
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MainScreenViewTest, ConnectedWithChatsAndSelection) {
    FakeRadioContact alice = FakeRadioFrames::numberedContact(1);
    alice.type = 1;
    alice.name = QStringLiteral("Alice");
    radio.state().contacts = {alice};
    radio.state().name = QStringLiteral("Base Camp");
    radio.state().batteryMilliVolts = 3720;
    radio.state().channels[0] = {QStringLiteral("Public"), QByteArray(16, '\x11')};
    radio.state().waitingMessages = {
        FakeRadioFrames::contactMessage(alice.publicKey.left(6), 0, 1, QStringLiteral("see you at the hut")),
        FakeRadioFrames::channelMessage(0, 2, QStringLiteral("Bob: <b>not bold</b>")),
    };
    startState();
    show();
    connectTo(radio);
    ASSERT_TRUE(waitForSequence(1));
    ASSERT_TRUE(runUntil([&] { return state->chatList()->rowCount() == 2; }, kGiveUp));
    auto *badge = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("chatsBadge"));
    ASSERT_TRUE(badge);
    const QString percentLine = QStringLiteral("60% \u2022 Base Camp");
    EXPECT_TRUE(runUntil([&] { return subtitleShown() == percentLine && badge->isVisible(); }, kGiveUp));
    EXPECT_EQ(subtitleShown(), percentLine);
    EXPECT_TRUE(badge->isVisible());
    screenshot("connected");

    // The new-chat button keeps the app bar's colour under a white icon in the dark theme too.
    auto *newChat = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("newChatButton"));
    ASSERT_TRUE(newChat);
    ASSERT_TRUE(runUntil([&] { return newChat->isVisible() && newChat->scale() == 1.0; }, kGiveUp));
    Theme::instance()->setDark(true);
    ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get(), kGiveUp));
    const QImage dark = view->grabWindow();
    dark.save(testing_support::screenshotPath(QStringLiteral("main-screen"), QStringLiteral("connected-dark")));
    Theme::instance()->setDark(false);
    const QPointF middle = newChat->mapToScene(QPointF(newChat->width() / 2, newChat->height() / 2));
    // Between the icon and the rim the button's colour; the icon drawn white.
    EXPECT_EQ(dark.pixelColor((middle + QPointF(0, 17)).toPoint()), QColor(0x1F, 0x29, 0x37));
    int white = 0;
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx)
            if (qGray(dark.pixel((middle + QPointF(dx, dy)).toPoint())) > 240) ++white;
    EXPECT_GT(white, 40);
    // The window itself turned dark.
    EXPECT_LT(qGray(dark.pixel(dark.width() / 2, dark.height() - 80)), 80);

    state->toggleVoltage();
    const QString voltageLine = QStringLiteral("3.72v \u2022 Base Camp");
    EXPECT_TRUE(runUntil([&] { return subtitleShown() == voltageLine; }, kGiveUp)) << subtitleShown().toStdString();

    state->startChatSelection(state->chatList()->rowAt(0).key);
    auto *title = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("selectionTitle"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(runUntil(
        [&] { return title->isVisible() && title->property("text").toString() == QStringLiteral("1 Selected"); },
        kGiveUp))
        << title->property("text").toString().toStdString();
    screenshot("chat-selection");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// The menu's entries of screens not built are hidden, and show once their
// screen is registered: the internet map's entry shows and opens it.
TEST_F(MainScreenViewTest, ControlsOfScreensNotBuiltShowOnceTheirScreenExists) {
    startState();
    {
        const testing_support::ScreenAbsenceScope<InternetMapScreen> noInternetMap;
        show();
        connectTo(radio);
        ASSERT_TRUE(waitForSequence(1));
        ASSERT_TRUE(runUntil([&] { return shown("overflowMenu") && menuTexts().contains(QLatin1String("Disconnect")); },
                             kGiveUp));
        EXPECT_FALSE(menuTexts().contains(QLatin1String("Internet Map")));
        screenshot("connected-without-unbuilt-screens");
    }
    // The settings screen is built: its button shows and opens it.
    ASSERT_TRUE(runUntil([&] { return shown("settingsButton"); }, kGiveUp));
    QMetaObject::invokeMethod(item("settingsButton"), "clicked");
    ASSERT_TRUE(runUntil([&] { return navigator.top<SettingsScreenState>() != nullptr; }, kGiveUp));
    navigator.closeTop();

    show();
    EXPECT_TRUE(menuTexts().contains(QLatin1String("Internet Map")));
    state->openInternetMap();
    ASSERT_TRUE(runUntil([&] { return navigator.top<InternetMapScreenState>() != nullptr; }));
    navigator.closeTop();
    screenshot("connected-with-every-screen");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// "About Trellune" opens the About screen; in developer mode "Developer
// Menu" opens the developer menu.
TEST_F(MainScreenViewTest, TheMenuOpensAboutAndInDeveloperModeTheDeveloperMenu) {
    // The About screen asks the web service for its links: nowhere here.
    testing_support::await(
        API::baseUrlPreference().set(QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort())));
    testing_support::await(Preferences::isDeveloper().set(true));
    startState();
    show();
    ASSERT_TRUE(runUntil([&] { return menuTexts().contains(QLatin1String("Developer Menu")); }, kGiveUp));
    EXPECT_TRUE(menuTexts().contains(QLatin1String("About Trellune")));
    state->openAbout();
    ASSERT_TRUE(runUntil([&] { return navigator.top<AboutScreenState>() != nullptr; }));
    navigator.closeTop();
    state->openDeveloperMenu();
    ASSERT_TRUE(runUntil([&] { return navigator.top<DeveloperMenuScreenState>() != nullptr; }));
    navigator.closeTop();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// Started with the data folder of the radio used last: its chats, contacts
// and channels show before any radio is connected.
TEST_F(MainScreenViewTest, OfflineWithStoredData) {
    fillRadio();
    connectAndSync();
    ASSERT_TRUE(runUntil([&] { return state->chatList()->rowCount() == 2; }));
    testing_support::await(connections.back()->disconnect());
    ASSERT_TRUE(runUntil([&] { return !state->isConnected(); }));
    state.reset();
    finished.clear();

    startState();
    show();
    ASSERT_TRUE(listHas("chatList", 2)) << listCount("chatList");
    EXPECT_EQ(subtitleShown(), QStringLiteral("Disconnected"));
    EXPECT_TRUE(runUntil(
        [&] {
            return shown("chatsSearchBar") && shown("favouritesPill") && shown("roomsPill") && shown("newChatButton");
        },
        kGiveUp));
    EXPECT_TRUE(shown("chatsSearchBar"));
    EXPECT_TRUE(shown("favouritesPill"));
    EXPECT_TRUE(shown("roomsPill"));
    EXPECT_TRUE(shown("newChatButton"));
    screenshot("offline-chats");

    selectTab(1);
    EXPECT_TRUE(listHas("contactList", 3)) << listCount("contactList");
    EXPECT_TRUE(runUntil([&] { return shown("contactsSearchBar"); }, kGiveUp));
    screenshot("offline-contacts");
    selectTab(2);
    EXPECT_TRUE(listHas("channelList", 2)) << listCount("channelList");
    screenshot("offline-channels");
    // A search that matches no channel while disconnected shows the not-connected state.
    state->channelsTab()->setSearchText(QStringLiteral("nothing"));
    EXPECT_TRUE(runUntil([&] { return shown("channelsEmptyState"); }, kGiveUp));
    screenshot("offline-channels-no-match");
    selectTab(3);
    EXPECT_TRUE(shown("mapTabView"));
    screenshot("offline-map");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MainScreenViewTest, ContactsAndChannelsTabsWithSelection) {
    fillRadio();
    startState();
    show();
    connectTo(radio);
    ASSERT_TRUE(waitForSequence(1));
    ASSERT_TRUE(runUntil(
        [&] {
            return state->contactsTab()->contactList()->rowCount() == 3 &&
                   state->channelsTab()->channelList()->rowCount() == 2;
        },
        kGiveUp));
    selectTab(1);
    EXPECT_TRUE(listHas("contactList", 3)) << listCount("contactList");
    // Each row builds its menu when the list lays it out.
    ASSERT_TRUE(runUntil([&] { return shownItems("contactMenu").size() == 3; }, kGiveUp))
        << shownItems("contactMenu").size() << " menus";
    screenshot("contacts");

    // Each contact's menu holds the entries of its type.
    QStringList menus;
    for (QQuickItem *menu : shownItems("contactMenu")) {
        QVariant texts;
        ASSERT_TRUE(QMetaObject::invokeMethod(menu, "entryTexts", Q_RETURN_ARG(QVariant, texts)));
        menus << texts.toString();
    }
    menus.sort();
    const QString common = QStringLiteral("Details, Share, Set Path, Reset Path, ");
    EXPECT_EQ(menus, QStringList({common + QStringLiteral("Ping (Zero Hop), Remove Contact, Favourite"),
                                  common + QStringLiteral("Ping (Zero Hop), Trace Path, Remove Contact, Favourite"),
                                  common + QStringLiteral("Remove Contact, Favourite")}));

    const QString aliceKey = state->contactsTab()->contactList()->value(0, "publicKey").toString();
    state->contactsTab()->startSelection(aliceKey);
    auto *title = item("contactSelectionTitle");
    ASSERT_TRUE(title);
    EXPECT_TRUE(runUntil(
        [&] {
            return !shown("bottomNavigation") && title->property("text").toString() == QStringLiteral("1 Selected") &&
                   shown("contactSelectionBox");
        },
        kGiveUp));
    EXPECT_FALSE(shown("bottomNavigation"));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("1 Selected"));
    EXPECT_TRUE(shown("contactSelectionBox"));
    screenshot("contact-selection");

    // From the delete press to its end the selection's controls rest.
    const auto enabled = [&](const char *name) {
        const QList<QQuickItem *> found = shownItems(name);
        return !found.isEmpty() &&
               std::all_of(found.begin(), found.end(), [](QQuickItem *each) { return each->isEnabled(); });
    };
    const auto disabled = [&](const char *name) {
        const QList<QQuickItem *> found = shownItems(name);
        return !found.isEmpty() &&
               std::none_of(found.begin(), found.end(), [](QQuickItem *each) { return each->isEnabled(); });
    };
    const char *const controls[] = {"exitContactSelectionButton", "deleteContactsButton", "contactSelectionMenu",
                                    "contactSelectionBox"};
    Completer<void> answered;
    dialogs.confirmDelay = [&]() -> QCoro::Task<void> { co_await answered.future(); };
    dialogs.confirmAnswers = {false};
    state->contactsTab()->deleteSelected();
    for (const char *name : controls)
        EXPECT_TRUE(runUntil([&] { return disabled(name); }, kGiveUp)) << name;
    answered.complete();
    for (const char *name : controls)
        EXPECT_TRUE(runUntil([&] { return enabled(name); }, kGiveUp)) << name;
    dialogs.confirmDelay = {};
    state->handleBack();
    EXPECT_TRUE(runUntil([&] { return shown("bottomNavigation"); }, kGiveUp));

    state->contactsTab()->chooseFilter(QStringLiteral("sensor"));
    EXPECT_TRUE(runUntil([&] { return shown("contactsEmptyState") && shown("actionButton"); }, kGiveUp));
    EXPECT_TRUE(shown("contactsEmptyState"));
    EXPECT_TRUE(shown("actionButton"));
    screenshot("contacts-no-match");
    state->contactsTab()->chooseFilter(QStringLiteral("all"));

    selectTab(2);
    EXPECT_TRUE(listHas("channelList", 2)) << listCount("channelList");
    screenshot("channels");

    // The chats tab's filters and search.
    selectTab(0);
    state->chatsTab()->setFilter(int(ChatListModel::Filter::rooms));
    EXPECT_TRUE(runUntil([&] { return shown("chatsEmptyState") && shown("actionButton"); }, kGiveUp));
    EXPECT_TRUE(shown("chatsEmptyState"));
    EXPECT_TRUE(shown("actionButton"));
    screenshot("chats-no-match");
    state->chatsTab()->setFilter(int(ChatListModel::Filter::all));
    state->chatsTab()->setSearchText(QStringLiteral("nothing like this"));
    EXPECT_TRUE(runUntil(
        [&] { return state->chatsEmptyState() == QStringLiteral("noResults") && shown("chatsEmptyState"); }, kGiveUp))
        << state->chatsEmptyState().toStdString();
    screenshot("chats-no-results");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// A radio with nothing stored: the empty states of each tab.
// Rows that move into view take the places of rows that left it: each shows
// its own chat, title and kind of avatar, whichever row it was built for.
TEST_F(MainScreenViewTest, RowsMovedIntoViewShowTheirOwnChat) {
    QList<QByteArray> waiting;
    for (int i = 1; i <= 40; ++i) {
        FakeRadioContact peer = FakeRadioFrames::numberedContact(i);
        peer.type = 1;
        peer.name = QStringLiteral("Peer %1").arg(i);
        radio.state().contacts.append(peer);
        waiting.append(FakeRadioFrames::contactMessage(peer.publicKey.left(6), 0, uint32_t(100 + i),
                                                       QStringLiteral("hello %1").arg(i)));
    }
    radio.state().channels[0] = {QStringLiteral("Public"), Constants::publicChannelSecret()};
    // The channel's message is the oldest: its row is the last, out of view.
    waiting.prepend(FakeRadioFrames::channelMessage(0, 50, QStringLiteral("Bob: early")));
    radio.state().waitingMessages = waiting;
    startState();
    show();
    connectTo(radio);
    ASSERT_TRUE(waitForSequence(1));
    ASSERT_TRUE(listHas("chatList", 41)) << listCount("chatList");
    QQuickItem *list = item("chatList");
    ASSERT_TRUE(list);
    const auto rowItem = [&](int index) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
        return row;
    };
    // Laid out: the rows in view are built.
    ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get(), kGiveUp));
    ASSERT_TRUE(runUntil([&] { return rowItem(0) != nullptr; }, kGiveUp));
    ASSERT_EQ(rowItem(40), nullptr) << "the channel's row starts out of view";

    // New messages bring the channel and the two oldest peers to the top, in that order.
    radio.state().waitingMessages = {
        FakeRadioFrames::contactMessage(radio.state().contacts[1].publicKey.left(6), 0, 200, QStringLiteral("again 2")),
        FakeRadioFrames::contactMessage(radio.state().contacts[0].publicKey.left(6), 0, 201, QStringLiteral("again 1")),
        FakeRadioFrames::channelMessage(0, 202, QStringLiteral("Bob: now")),
    };
    radio.send(FakeRadioFrames::messageWaiting());
    ASSERT_TRUE(runUntil(
        [&] {
            QQuickItem *top = rowItem(0);
            return top && top->property("title").toString() == QStringLiteral("Public") &&
                   top->property("preview").toString().contains(QStringLiteral("now"));
        },
        kGiveUp));
    const QList<std::pair<QString, bool>> expected = {{QStringLiteral("Public"), true},
                                                      {QStringLiteral("Peer 1"), false},
                                                      {QStringLiteral("Peer 2"), false},
                                                      {QStringLiteral("Peer 40"), false},
                                                      {QStringLiteral("Peer 39"), false}};
    // The moves arrive one message at a time: the rows settle once the last one is laid out.
    const auto rowShows = [&](int index) {
        QQuickItem *row = rowItem(index);
        auto *avatar = row ? row->property("avatar").value<QQuickItem *>() : nullptr;
        return avatar && row->property("title").toString() == expected[index].first &&
               avatar->property("name").toString() == expected[index].first &&
               (avatar->property("content").value<QQuickItem *>() != nullptr) == expected[index].second;
    };
    EXPECT_TRUE(runUntil(
        [&] {
            for (int index = 0; index < expected.size(); ++index) {
                if (!rowShows(index)) return false;
            }
            return true;
        },
        kGiveUp));
    for (int index = 0; index < expected.size(); ++index) {
        QQuickItem *row = rowItem(index);
        ASSERT_TRUE(row) << index;
        EXPECT_EQ(row->property("title").toString(), expected[index].first) << index;
        auto *avatar = row->property("avatar").value<QQuickItem *>();
        ASSERT_TRUE(avatar) << index;
        EXPECT_EQ(avatar->property("name").toString(), expected[index].first) << index;
        // A channel's avatar carries its icon; a contact's shows initials.
        EXPECT_EQ(avatar->property("content").value<QQuickItem *>() != nullptr, expected[index].second) << index;
    }
    // The view showed the newest chats and still does, settled rather than
    // animating back to its start.
    EXPECT_TRUE(runUntil([&] { return !list->property("moving").toBool(); }, kGiveUp));
    EXPECT_EQ(list->property("contentY").toDouble(), list->property("originY").toDouble());
    screenshot("rows-moved-into-view");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MainScreenViewTest, EmptyStatesOfAnEmptyRadio) {
    startState();
    show();
    EXPECT_TRUE(shown("chatsNotConnected"));
    EXPECT_FALSE(shown("newChatButton"));
    selectTab(1);
    EXPECT_TRUE(shown("contactsNotConnected"));
    screenshot("contacts-not-connected");
    selectTab(0);
    connectTo(radio);
    ASSERT_TRUE(waitForSequence(1));
    EXPECT_TRUE(runUntil([&] { return shown("chatsEmptyState") && shown("newChatButton"); }, kGiveUp));
    EXPECT_TRUE(shown("chatsEmptyState"));
    EXPECT_TRUE(shown("newChatButton"));
    screenshot("no-chats");
    selectTab(1);
    EXPECT_TRUE(runUntil([&] { return shown("contactsEmptyState"); }, kGiveUp));
    screenshot("no-contacts");
    selectTab(2);
    EXPECT_TRUE(runUntil([&] { return shown("channelsEmptyState"); }, kGiveUp));
    screenshot("no-channels");
    // Its button opens the ways to add a channel.
    QList<QQuickItem *> addChannel;
    collect(item("channelsEmptyState"), QStringLiteral("actionButton"), addChannel);
    ASSERT_EQ(addChannel.size(), 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(addChannel.first(), "clicked"));
    EXPECT_TRUE(runUntil([&] { return navigator.top<AddChannelScreenState>() != nullptr; }));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// The app bar while each sync runs: the radio holds back its answer to each
// sync's first request for a moment.
TEST_F(MainScreenViewTest, EachSyncLine) {
    fillRadio();
    radio.state().contacts.clear();
    const QList<std::pair<int, QString>> stalls = {
        {Constants::commandCodes.getContacts, QStringLiteral("Syncing Contacts...")},
        {Constants::commandCodes.getChannel, QStringLiteral("Syncing Channels...")},
        {Constants::commandCodes.syncNextMessage, QStringLiteral("Syncing Messages...")},
    };
    for (const auto &[code, line] : stalls)
        radio.ignore(code);
    // Only the requests held back time out, and quickly.
    RequestTimeouts timeouts = testing_support::answeredTimeouts();
    timeouts.getContacts = timeouts.getChannel = timeouts.syncNextMessage = 500ms;
    startState();
    show();
    connectTo(radio, timeouts);
    for (const auto &[code, line] : stalls) {
        ASSERT_TRUE(runUntil([&, line = line] { return subtitleShown() == line; })) << line.toStdString();
        screenshot(QStringLiteral("sync-%1").arg(code).toLatin1().constData());
    }
    ASSERT_TRUE(waitForSequence(1));
    // The requests held back time out; the views say nothing.
    EXPECT_EQ(warnings.text().find(".qml"), std::string::npos) << warnings.text();
}

// A radio met for the first time: the setup the main screen opens holds the
// radio's key as bytes, Skip in its view records exactly that key, and the
// next connection of the radio opens no setup.
TEST_F(MainScreenViewTest, TheSetupOpenedOnAFirstConnectionRecordsTheRadioOnce) {
    connectAndSync();
    ASSERT_EQ(navigator.pushed.size(), 1u);
    const QPointer<SetupScreenState> setup = navigator.top<SetupScreenState>();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->publicKey(), radio.state().publicKey);

    auto setupView = std::make_unique<testing_support::ThemedView>();
    setupView->setResizeMode(QQuickView::SizeRootObjectToView);
    setupView->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(setup.data())}});
    setupView->setSource(QUrl(QStringLiteral("qrc:/Trellune/SetupScreen.qml")));
    ASSERT_EQ(setupView->status(), QQuickView::Ready) << warnings.text();
    auto *skip = setupView->rootObject()->findChild<QQuickItem *>(QStringLiteral("skipButton"));
    ASSERT_TRUE(skip);
    QMetaObject::invokeMethod(skip, "clicked");
    ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }, kGiveUp));
    // The view goes before its state, which the closed screen lets go.
    setupView.reset();
    EXPECT_EQ(testing_support::await(Preferences::onboardedPublicKeys().get()),
              QStringList{HexUtil::bytesToHex(radio.state().publicKey)});

    connectTo(radio);
    ASSERT_TRUE(runUntil([&] { return session->connectGeneration() == 2; }, kGiveUp));
    ASSERT_TRUE(waitForSequence(2));
    EXPECT_EQ(finished.back(), std::make_pair(quint64(2), true));
    EXPECT_EQ(navigator.pushed.size(), 1u);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// The developer menu's Reset Onboarding forgets the radios met: the next
// connection of a radio that was set up opens its setup again.
TEST_F(MainScreenViewTest, ResetOnboardingMakesTheNextConnectionOpenTheSetupAgain) {
    const QString key = HexUtil::bytesToHex(radio.state().publicKey);
    testing_support::await(Preferences::onboardedPublicKeys().set({key}));
    connectAndSync();
    EXPECT_TRUE(navigator.pushed.empty());

    {
        DeveloperMenuScreenState menu({});
        menu.resetOnboarding();
        ASSERT_TRUE(runUntil([&] { return menu.isIdle(); }, kGiveUp));
    }
    EXPECT_TRUE(testing_support::await(Preferences::onboardedPublicKeys().get()).isEmpty());

    connectTo(radio);
    ASSERT_TRUE(runUntil([&] { return session->connectGeneration() == 2; }, kGiveUp));
    ASSERT_TRUE(runUntil([&] { return navigator.top<SetupScreenState>() != nullptr; }, kGiveUp));
    EXPECT_EQ(navigator.top<SetupScreenState>()->publicKey(), radio.state().publicKey);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

} // namespace
