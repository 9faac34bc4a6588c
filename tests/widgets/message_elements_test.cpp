/*
 * Loads message widgets from QML into a real window, feeds them fixed channel and direct messages,
 * and checks what they draw and what clicks and long presses lead to. The first fixture pins the
 * clock, time zone and URL opener, loads a gallery of named elements and assigns the messages
 * before each test. Its tests find items by object name or drawn text, send pointer events, then
 * read the results from the recording host, the recording presenter or the gallery window's
 * properties. Work that finishes later is polled with runUntil. A second fixture loads the
 * application's root QML instead, so that a sheet opens and closes on the real navigation stack.
 */
#include "database/rows/channel_message.h"
#include "database/rows/contact.h"
#include "database/rows/contact_message.h"
#include "manager/connection_manager.h"
#include "modals/message_actions_sheet_state.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "screens/map/map_screen_state.h"
#include "support/drawn_frame.h"
#include "support/item_tree.h"
#include "support/pointer_gestures.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/themed_view.h"
#include "support/warning_capture.h"
#include "ui/app_start_up_steps.h"
#include "utils/task_owner.h"
#include "utils/time_util.h"
#include "widgets/contact_message_widget_state.h"

#include <QGeoCoordinate>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <QTimeZone>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

// A statically linked QML plugin has to be imported by name. Without this line the linker may drop
// it, and the qrc:/Trellune types would not resolve.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::runUntil;

namespace {

constexpr int64_t kNow = 1741176000000; // 5 March 2025, 12:00 UTC
// 32 bytes in all: three that stand out and 29 of filler. The first three are the author prefix
// "a1b2c3" that SetUp gives the room post, which is how the post is matched to this contact.
const QByteArray kAnnKey = QByteArray::fromHex("a1b2c3") + QByteArray(29, '\x01');

// The two times differ in unit and in value: `timestamp` is in milliseconds and falls at 11:00
// UTC, `senderTimestamp` is in seconds and falls at 10:00. The gap lets a test tell which of them
// a label shows. The path length 0x42 is expected on screen as 2 hops with a 2-byte path hash.
ChannelMessage channelMessage(const QString &text, int64_t repeats = 0) {
    ChannelMessage message;
    message.text_ = text;
    message.timestamp = kNow - 3600 * 1000;
    message.senderTimestamp = kNow / 1000 - 2 * 3600;
    message.pathLen = 0x42;
    message.snr = 6.5;
    message.repeatsHeardCount = repeats;
    return message;
}

// Here both times mean the same moment, 11:30 UTC, once in milliseconds and once in seconds. The
// status decides what the bubble shows, such as the red fill and delivery line of "failed".
ContactMessage contactMessage(const QString &status, const QString &text) {
    ContactMessage message;
    message.status = status;
    message.text_ = text;
    message.timestamp = kNow - 1800 * 1000;
    message.senderTimestamp = kNow / 1000 - 1800;
    return message;
}

// The message elements in a window of their own, with the recording stack and presenter.
class MessageElementsTest : public ::testing::Test {
protected:
    // A failed ASSERT in here ends SetUp and makes GoogleTest skip the test body, so the tests may
    // use `window` without checking it. TearDown still runs in that case.
    void SetUp() override {
        ConnectionManager::resetForTesting();
        TimeUtil::setClockForTesting([] { return kNow; });
        TimeUtil::setTimeZoneForTesting(QTimeZone::utc());
        TimeUtil::setUse24HourFormatForTesting(true);
        // Links are recorded instead of being handed to the desktop. The lambda holds `this`, so
        // TearDown has to remove it before the fixture is destroyed.
        NavigationUtil::setUrlOpener([this](const QUrl &url) {
            openedUrls.append(url.toString());
            return true;
        });
        // Qt Quick Controls takes its style before the first QML that imports it is loaded, and
        // the style then holds for the whole process. Later tests find Material already set and
        // leave it alone.
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        // Created before the engine so that warnings raised while the QML loads are caught too.
        _warnings = std::make_unique<WarningCapture>();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->load(QUrl::fromLocalFile(QStringLiteral(TRELLUNE_TEST_QML_DIR "/MessageElementsGallery.qml")));
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        // An unexposed window renders nothing, so neither the wait for a drawn frame below nor the
        // pointer events would work before this.
        ASSERT_TRUE(runUntil([&] { return window->isExposed(); }));

        Contact ann;
        ann.publicKey = kAnnKey;
        ann.type = 1;
        ann.advName = QStringLiteral("Ann");
        ContactMessage post = contactMessage(QStringLiteral("received"), QStringLiteral("Summit at noon"));
        post.txtType = 2;
        post.roomPostAuthorPubKeyPrefix = QStringLiteral("a1b2c3");
        set("receivedChannel", channelMessage(QStringLiteral("Ann: meet at 51.501,-0.142 or https://example.org")));
        set("ownChannel", channelMessage(QStringLiteral("On my way"), 1));
        set("roomPost", post);
        // The post carries only a key prefix for its author. The contact list gives the element
        // something to look that prefix up in.
        item("roomPost")->setProperty("contacts", QVariant::fromValue(QList<Contact>{ann}));
        set("failedDirect", contactMessage(QStringLiteral("failed"), QStringLiteral("Are you there?")));
        set("searchedDirect", contactMessage(QStringLiteral("received"), QStringLiteral("Found it")));
        // The messages change texts and sizes. Waiting for a frame after them means the tests
        // click on and measure items that are already laid out.
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window));
    }
    void TearDown() override {
        // The engine owns the root window, so `window` dangles from here on. It goes before the
        // warning capture so that warnings raised during its destruction still have somewhere to
        // go.
        engine.reset();
        _warnings.reset();
        // These overrides are static and would carry over into the next test in the same process.
        NavigationUtil::setUrlOpener({});
        TimeUtil::setClockForTesting({});
        TimeUtil::setTimeZoneForTesting(std::nullopt);
        TimeUtil::setUse24HourFormatForTesting(std::nullopt);
    }

    // The row type is deduced, so the QVariant holds exactly a ChannelMessage or a ContactMessage,
    // whichever the element's `message` property takes.
    template <typename Row> void set(const char *name, const Row &row) {
        item(name)->setProperty("message", QVariant::fromValue(row));
    }
    // A missing name records a failure and returns null without ending the test. `child`,
    // `findDrawn` and `shown` accept that null.
    QQuickItem *item(const char *name) {
        auto *found = window->findChild<QQuickItem *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QQuickItem *child(QQuickItem *parent, const char *name) {
        QQuickItem *found = findNamed(parent, name);
        EXPECT_TRUE(found) << name;
        return found;
    }
    // The item named `name` below `parent`, through the object and the item
    // trees (what a repeater builds has no object parent), or null.
    static QQuickItem *findNamed(QQuickItem *parent, const char *name) {
        if (!parent) return nullptr;
        if (auto *found = parent->findChild<QQuickItem *>(QString::fromLatin1(name))) return found;
        return testing_support::itemNamed(parent, QString::fromLatin1(name));
    }
    // The drawn piece of a linkified text whose text is `text`.
    QQuickItem *piece(QQuickItem *linkText, const QString &text) {
        // The class is compared by name because QQuickText is not part of Qt's public headers. The
        // text must match exactly, including spaces at the end, so a piece split at another place
        // is not found.
        QQuickItem *found = findDrawn(linkText, [&](QQuickItem *at) {
            return at->inherits("QQuickText") && at->property("text").toString() == text;
        });
        EXPECT_TRUE(found) << text.toStdString();
        return found;
    }

public:
    // The first item drawn under `root` (its child items, depth first) that `matches`.
    static QQuickItem *findDrawn(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches) {
        // `root` itself is not tested, only what lies below it, and each item is tested before its
        // own children. Visibility plays no part: hidden items match too. A predicate that returns
        // false throughout turns the search into a walk over the whole tree. It is public because
        // the test of the root view uses it from another fixture.
        if (!root) return nullptr;
        for (QQuickItem *at : root->childItems()) {
            if (matches(at)) return at;
            if (QQuickItem *found = findDrawn(at, matches)) return found;
        }
        return nullptr;
    }

protected:
    // Unlike `child`, this follows child items only, so where several items share a name the first
    // in item order is returned.
    QQuickItem *drawnChild(QQuickItem *root, const char *name) {
        QQuickItem *found = findDrawn(root, [&](QQuickItem *at) { return at->objectName() == QLatin1String(name); });
        EXPECT_TRUE(found) << name;
        return found;
    }
    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton) {
        testing_support::clickItem(window, target, button);
    }
    // Presses until the press-and-hold has `held`, then lets go.
    void longPress(QQuickItem *target, const std::function<bool()> &held) {
        testing_support::longPressItem(window, target, held);
    }
    // Both checks are needed. isVisible() takes hidden parents into account, but an item faded out
    // to opacity 0 still counts as visible. The opacity read is the item's own, not that of its
    // parents.
    bool shown(QQuickItem *target) { return target && target->isVisible() && target->opacity() > 0; }

    // `stack` holds what is open now and shrinks with closeTop(), while `pushed` is a log that
    // keeps growing. That is why the card test expects 1, 2 and then 3 entries although it closes
    // each screen.
    RecordingNavigatorHost host;
    RecordingDialogPresenter presenter;
    QStringList openedUrls;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Owned by `engine`; valid from SetUp until the engine is reset.
    QQuickWindow *window = nullptr;
    std::unique_ptr<WarningCapture> _warnings;
};

} // namespace

// Also leaves the screenshot of the elements in build/screenshots/shared-elements/.
TEST_F(MessageElementsTest, EveryElementLoadsWithoutWarningsAndIsDrawn) {
    // Covers the loading of the gallery, the assignment of the messages and the first frame drawn
    // with them.
    EXPECT_TRUE(_warnings->isEmpty()) << _warnings->text();
    EXPECT_EQ(child(item("dateDivider"), "dateLabel")->property("text").toString(), QStringLiteral("05 March 2025"));
    QQuickItem *received = item("receivedChannel");
    // The row has no sender field set: the name is the part of the text before the colon.
    EXPECT_EQ(child(received, "senderName")->property("text").toString(), QStringLiteral("Ann"));
    // The time is the sender's, 12:00 minus two hours, not the 11:00 of `timestamp`. The hops and
    // the hash size both come from the path length 0x42.
    EXPECT_EQ(child(received, "timeLine")->property("text").toString(),
              QStringLiteral("10:00 \u2022 2 Hops \u2022 2-byte"));
    EXPECT_TRUE(shown(child(item("roomPost"), "authorAvatar")));
    // A direct message shows no author: its row builds no avatar.
    EXPECT_EQ(findNamed(item("failedDirect"), "authorAvatar"), nullptr);
    // Only own messages build a delivery line.
    EXPECT_EQ(findNamed(item("receivedChannel"), "deliveryLine"), nullptr);
    EXPECT_TRUE(shown(child(item("failedDirect"), "deliveryLine")));
    // The checks above have run by now and their failures still count. Only the part that needs
    // real pixels is skipped.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const QImage image = window->grabWindow();
    ASSERT_TRUE(
        image.save(testing_support::screenshotPath(QStringLiteral("shared-elements"), QStringLiteral("messages"))));
    // The own bubble is drawn in its blue, the failed one in red.
    QQuickItem *ownBubble = child(item("ownChannel"), "bubble");
    // The point lies 6 units in from the left edge at half height, where the fill is clear of the
    // text and the rounded corners. Scene coordinates serve directly as image pixels, which holds
    // at a device pixel ratio of 1.
    EXPECT_EQ(image.pixelColor(ownBubble->mapToScene(QPointF(6, ownBubble->height() / 2)).toPoint()),
              QColor(0xFF2563EB));
    QQuickItem *failedBubble = child(item("failedDirect"), "bubble");
    EXPECT_EQ(image.pixelColor(failedBubble->mapToScene(QPointF(6, failedBubble->height() / 2)).toPoint()),
              QColor(0xFFDC2626));
}

TEST_F(MessageElementsTest, ATapTogglesTheTimeLineOrRunsTheTapActionInstead) {
    QQuickItem *own = item("ownChannel");
    QQuickItem *timeLine = child(own, "timeLine");
    EXPECT_FALSE(shown(timeLine));
    click(child(own, "bubble"));
    // Waits for full opacity, not just for a visible item, so that a fade has ended before the
    // text is read.
    EXPECT_TRUE(runUntil([&] { return timeLine->opacity() == 1; }));
    // An own message shows `timestamp`, 11:00, where the received one shows the sender's 10:00
    // with its hops.
    EXPECT_EQ(timeLine->property("text").toString(), QStringLiteral("11:00"));

    QQuickItem *searched = item("searchedDirect");
    QObject *searchedState = searched->property("bubbleState").value<QObject *>();
    ASSERT_TRUE(searchedState);
    // The state before the tap is read, not assumed, so the test holds whether this bubble starts
    // out expanded or collapsed.
    const bool expanded = searchedState->property("expanded").toBool();
    const bool before = shown(child(searched, "timeLine"));
    click(child(searched, "bubble"));
    EXPECT_EQ(window->property("tappedMessage").value<ContactMessage>().text_, QStringLiteral("Found it"));
    // The time line follows `expanded`: the tap that ran the action left it as it was.
    EXPECT_EQ(searchedState->property("expanded").toBool(), expanded);
    EXPECT_EQ(shown(child(searched, "timeLine")), before);
}

TEST_F(MessageElementsTest, ALongPressAndARightClickOpenTheSheetAndTheChoiceRunsAfterIt) {
    QQuickItem *own = item("ownChannel");
    // The press is held until the sheet is on the stack, so the test does not depend on the length
    // of the press-and-hold interval.
    longPress(child(own, "bubble"), [&] { return !host.stack.empty(); });
    ASSERT_EQ(host.stack.size(), 1u);
    EXPECT_EQ(host.stack.back().name, QStringLiteral("ChannelMessageActionsSheet"));
    host.closeTop();

    click(child(own, "bubble"), Qt::RightButton);
    ASSERT_EQ(host.stack.size(), 1u);
    // Closing with a result stands for picking that action in the sheet. The choice runs after the
    // close, so pending events are processed before the counter is read; otherwise a retry could
    // still be waiting unseen.
    host.closeTop(QStringLiteral("send_again"));
    // One repeat was heard: "Send Again" is not offered, so it does nothing.
    testing_support::processEvents();
    EXPECT_EQ(window->property("retryCount").toInt(), 0);

    click(child(item("failedDirect"), "bubble"), Qt::RightButton);
    ASSERT_EQ(host.stack.size(), 1u);
    EXPECT_EQ(host.stack.back().name, QStringLiteral("ContactMessageActionsSheet"));
    host.closeTop();
}

TEST_F(MessageElementsTest, LinkedTextShowsMarkupAsTextAndOpensTheParsedValue) {
    QQuickItem *text = item("linkText");
    // Outside text never reaches a rich-text renderer.
    QQuickItem *markup = piece(text, QStringLiteral("<b>not "));
    ASSERT_TRUE(markup);
    EXPECT_EQ(markup->property("textFormat").toInt(), 0); // Text.PlainText
    EXPECT_TRUE(piece(text, QStringLiteral("@Ann")));

    click(piece(text, QStringLiteral("https://example.org/a")));
    ASSERT_TRUE(runUntil([&] { return openedUrls.size() == 1; }));
    EXPECT_EQ(openedUrls[0], QStringLiteral("https://example.org/a"));
    click(piece(text, QStringLiteral("a@b.io")));
    ASSERT_TRUE(runUntil([&] { return openedUrls.size() == 2; }));
    // The drawn text is the bare address, while the opened value has gained the "mailto:" scheme.
    EXPECT_EQ(openedUrls[1], QStringLiteral("mailto:a@b.io"));
}

// A text without elements is drawn as one text: a line break starts a new
// line, a long line wraps inside the bubble's widest width, and a short
// text's bubble hugs it.
TEST_F(MessageElementsTest, APlainTextIsOneTextThatWrapsInsideItsBubble) {
    QQuickItem *longBubble = item("longPlainBubble");
    // The search is for the whole string with its line break, so it also proves that the text was
    // not split into several items.
    QQuickItem *drawn = piece(child(longBubble, "body"),
                              QStringLiteral("First line\nthen a second line long enough to wrap inside the bubble"));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->property("textFormat").toInt(), 0); // Text.PlainText
    // The line break alone gives two lines, so a third shows that the second line wrapped.
    EXPECT_GE(drawn->property("lineCount").toInt(), 3);
    EXPECT_EQ(longBubble->width(), 240);
    // The right end of the text, in the bubble's coordinates, must leave 12 units of padding: at a
    // width of 240 it may reach 228 at most.
    EXPECT_LE(drawn->mapToItem(longBubble, QPointF(drawn->width(), 0)).x(), longBubble->width() - 12);
    QQuickItem *shortBubble = item("shortPlainBubble");
    QQuickItem *shortText = piece(child(shortBubble, "body"), QStringLiteral("Hi"));
    ASSERT_TRUE(shortText);
    // The text width is rounded up, raised to at least 24 and given 12 units of padding per side.
    // A text 13.4 wide makes a bubble of 48, one 30.2 wide a bubble of 55.
    EXPECT_EQ(shortBubble->width(), std::max(24.0, std::ceil(shortText->implicitWidth())) + 24);
}

TEST_F(MessageElementsTest, APositionOpensItsMenuWhoseEntriesCopyAndShowIt) {
    QQuickItem *position = piece(item("linkText"), QStringLiteral("12.345,-7.890"));
    click(position);
    auto *menu = position->findChild<QObject *>(QStringLiteral("positionMenu"));
    ASSERT_TRUE(menu);
    // `opened` turns true only once the popup's opening transition is over, hence the wait.
    ASSERT_TRUE(runUntil([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(menu->property("count").toInt(), 4);
    QMetaObject::invokeMethod(menu, "close");

    // The menu's entries, as its items run them.
    QObject *linkState = nullptr;
    // The state object is a direct child of the text element and is recognised by its class name.
    for (QObject *found : item("linkText")->children())
        if (found->inherits("AutoLinkTextState")) linkState = found;
    ASSERT_TRUE(linkState);
    // The delegate around the drawn text keeps its piece as a map. The index in it tells the state
    // object which piece a menu entry is about.
    const int index = position->parentItem()->property("piece").toMap().value(QStringLiteral("index")).toInt();
    QMetaObject::invokeMethod(linkState, "viewPositionOnMap", Q_ARG(int, index));
    ASSERT_EQ(host.pushed.size(), 1u);
    const auto *map = host.top<MapScreenState>();
    ASSERT_TRUE(map);
    // The map gets parsed numbers, so -7.890 arrives as -7.89. Copying, checked below, keeps the
    // text as written, with its last zero.
    EXPECT_EQ(map->position().value<QGeoCoordinate>(), QGeoCoordinate(12.345, -7.89));
    EXPECT_EQ(map->centre(), map->position());
    EXPECT_EQ(map->zoom(), 16);
    host.closeTop();
    QMetaObject::invokeMethod(linkState, "copyPosition", Q_ARG(int, index));
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Copied to Clipboard"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("12.345,-7.890"));
}

TEST_F(MessageElementsTest, CardsOnlyOpenScreens) {
    QQuickItem *cards = item("cardText");
    QList<QQuickItem *> addButtons;
    // Returning false keeps the search going, so the visible buttons are gathered in item order:
    // the channel card's first, then the contact card's.
    findDrawn(cards, [&](QQuickItem *at) {
        if (at->objectName() == QLatin1String("addButton") && at->isVisible()) addButtons.append(at);
        return false;
    });
    ASSERT_EQ(addButtons.size(), 2);

    // Without a database the channel card offers the link's add form.
    click(addButtons[0]);
    ASSERT_TRUE(runUntil([&] { return host.pushed.size() == 1; }));
    EXPECT_EQ(host.pushed[0].name, QStringLiteral("CreateChannelScreen"));
    host.closeTop();

    // "Add Contact" asks the add-contact screen to add at once; the avatar does not.
    click(addButtons[1]);
    ASSERT_TRUE(runUntil([&] { return host.pushed.size() == 2; }));
    EXPECT_EQ(host.pushed[1].name, QStringLiteral("AddContactScreen"));
    EXPECT_EQ(host.pushed[1].arguments.value(QStringLiteral("name")).toString(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(host.pushed[1].arguments.value(QStringLiteral("type")).toInt(), 1);
    EXPECT_TRUE(host.pushed[1].arguments.value(QStringLiteral("addAtOnce")).toBool());
    host.closeTop();
    click(drawnChild(cards, "contactAvatar"));
    ASSERT_TRUE(runUntil([&] { return host.pushed.size() == 3; }));
    // An argument that is absent also reads as false, so the avatar may leave it out.
    EXPECT_FALSE(host.pushed[2].arguments.value(QStringLiteral("addAtOnce")).toBool());
    host.closeTop();

    // The own node's card opens nothing from its avatar.
    SelfInfoResponse self;
    self.publicKey = QByteArray::fromHex("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc");
    self.name = QStringLiteral("Me");
    // The self info is the only thing that changes between this click on the avatar and the one
    // above that opened a screen.
    testing_support::await(ConnectionManager::setCurrentSelfInfo(self));
    click(drawnChild(cards, "contactAvatar"));
    // The card's tap runs as a task of the application's.
    ASSERT_TRUE(runUntil([] { return TaskOwner::application().runningTasks() == 0; }, 20s));
    // A count that must stay at 3 cannot be waited for. Once no task is running, the tap has done
    // whatever it was going to do.
    EXPECT_EQ(host.pushed.size(), 3u);
}

TEST_F(MessageElementsTest, TheHighlightFadesOnceAndTheBackButtonShowsNoBadgeWithoutADatabase) {
    EXPECT_TRUE(runUntil([&] { return window->property("highlightEnded").toInt() == 1; }));
    EXPECT_FALSE(shown(child(item("backButton"), "badge")));
}

TEST_F(MessageElementsTest, TheSheetShowsTheMessageInDetailsModeAndItsActions) {
    // The sheet a long press on the received channel message opens.
    QStringList actions;
    for (const QVariant &row :
         item("receivedChannel")->property("bubbleState").value<QObject *>()->property("sheetActions").toList())
        actions.append(row.toMap().value(QStringLiteral("action")).toString());
    // The actions are those the bubble itself offers, so the sheet is tested with a real list.
    // `state` is declared before `view` because the view holds a pointer to it and must be
    // destroyed first.
    ChannelMessageActionsSheetState state(
        {.message = channelMessage(QStringLiteral("Ann: meet at 10: by the hut")), .actions = actions});
    testing_support::ThemedView view(engine.get(), nullptr);
    // Initial properties apply only when the root object is created, so they have to be set before
    // the source.
    view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(&state)}});
    view.setSource(QUrl(QStringLiteral("qrc:/Trellune/ChannelMessageActionsSheet.qml")));
    ASSERT_EQ(view.status(), QQuickView::Ready) << _warnings->text();
    view.resize(330, 640);
    view.show();
    ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
    QQuickItem *sheet = view.rootObject();
    QQuickItem *copy = child(sheet, "messageCopy");
    // Details mode lists both times, which shows them in their right places: 10:00 from
    // `senderTimestamp` and 11:00 from `timestamp`.
    EXPECT_EQ(child(copy, "timeLine")->property("text").toString(),
              QStringLiteral("Sent: 10:00\nReceived: 11:00\nPath Hash Size: 2-byte\nSNR: 6.5 dB\nHops: 2"));
    for (const char *action :
         {"action_copy_text", "action_reply", "action_view_message_paths", "action_block_sender", "action_delete"})
        EXPECT_TRUE(shown(drawnChild(sheet, action))) << action;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // The whole window is grabbed and then cut down to the sheet's rectangle in scene coordinates.
    const QImage image = sheet->window()->grabWindow().copy(sheet->mapRectToScene(sheet->boundingRect()).toRect());
    ASSERT_TRUE(
        image.save(testing_support::screenshotPath(QStringLiteral("shared-elements"), QStringLiteral("sheet"))));
}

namespace {
// The root view, whose stack shows the sheets a bubble opens by name.
class MessageSheetInRootViewTest : public ::testing::Test {
protected:
    // No recording host is set up here, since the root view brings the stack that is under test.
    // The clock is left alone because no time is checked.
    void SetUp() override {
        ConnectionManager::resetForTesting();
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        _warnings = std::make_unique<WarningCapture>();
        engine = std::make_unique<QQmlApplicationEngine>();
        // Must come before load(), which creates the root object. It fixes the theme, so the
        // result does not hang on a stored or system setting.
        engine->setInitialProperties({{QStringLiteral("appTheme"), QStringLiteral("light")}});
        engine->load(QUrl(QStringLiteral("qrc:/Trellune/App.qml")));
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        ASSERT_TRUE(runUntil([&] { return window->isExposed(); }));
    }
    void TearDown() override {
        engine.reset();
        _warnings.reset();
    }

    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    std::unique_ptr<WarningCapture> _warnings;
};
} // namespace

TEST_F(MessageSheetInRootViewTest, ChoosingAnActionClosesTheSheetThenActs) {
    // The bubble's state is used on its own, without a drawn bubble; only the sheet it opens is on
    // screen. An outgoing message still "sending" is one that can be cancelled.
    ContactMessageWidgetState bubble;
    bubble.setIsOutgoing(true);
    bubble.setMessage(contactMessage(QStringLiteral("sending"), QStringLiteral("On my way")));
    bubble.setShowActions(true);
    bool sheetGoneWhenCancelled = false;
    // The stack is looked at in the very moment `cancel` is emitted. If the action ran while the
    // sheet was still open, the flag would stay false and the wait at the end would fail.
    QObject::connect(&bubble, &ContactMessageWidgetState::cancel,
                     [&] { sheetGoneWhenCancelled = Navigator::instance().topPath().isEmpty(); });
    bubble.longPress();
    QQuickItem *cancel = nullptr;
    // The sheet appears some time after the long press, so the item tree is searched again on each
    // poll until the entry exists.
    ASSERT_TRUE(runUntil([&] {
        cancel = MessageElementsTest::findDrawn(
            window->contentItem(), [](QQuickItem *at) { return at->objectName() == QLatin1String("action_cancel"); });
        return cancel != nullptr;
    }));
    // Emits the entry's signal by name, so the test does not depend on where the sheet is or
    // whether it is still sliding in.
    QMetaObject::invokeMethod(cancel, "tapped");
    ASSERT_TRUE(runUntil([&] { return sheetGoneWhenCancelled; }));
    EXPECT_TRUE(_warnings->isEmpty()) << _warnings->text();
}
