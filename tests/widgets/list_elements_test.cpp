/*
 * Loads a page of list elements, hands it contacts and channels, and drives it with clicks, long
 * presses and keys. The page's callbacks leave their traces on the root window: `calls` is a log
 * of action names in the order they ran, and properties such as chosenSort and lastSearch hold the
 * latest values. Each test gets a new engine and thus an empty log, so a test can compare the
 * whole log. Menus open and close over time, so tests wait for them instead of checking at once.
 */
#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "support/drawn_frame.h"
#include "support/pointer_gestures.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/warning_capture.h"

#include <QAccessible>
#include <QColor>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// The plugin is linked statically and has to be named here for its QML module to be registered.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;

namespace {
// The list elements of a gallery window, driven with the mouse and keyboard.
class ListElementsTest : public ::testing::Test {
protected:
    // The style and the press interval are set before the page exists, and the capture before the
    // engine, so that loading happens under the test's settings and its warnings are kept.
    void SetUp() override {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Long presses in a test need not take the better part of a second.
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(80);
        warnings = std::make_unique<WarningCapture>();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->load(QUrl::fromLocalFile(QStringLiteral(TRELLUNE_TEST_QML_DIR "/ListElements.qml")));
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        ASSERT_TRUE(testing_support::runUntil([&] { return window->isExposed(); }));
        // The rows come in before the wait for a frame, so a test starts with them already drawn.
        setRows();
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window));
    }

    // Builds one contact of each kind and one channel in each state, chosen so that the rows
    // differ in every mark the tests look at. The window gets copies, so changing the local values
    // later would have no effect.
    void setRows() {
        Contact repeater;
        repeater.type = 2;
        // Bit zero is clear here and set for the user below; that bit alone decides the favourite
        // mark.
        repeater.flags = 0x02;
        // The tags are there to show that a name is passed on as it is and not stripped.
        repeater.advName = QStringLiteral("Hilltop <b>relay</b>");
        // 32 bytes; the row shows the first four and the last four of them.
        repeater.publicKey = QByteArray::fromHex("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");
        repeater.outPathLen = 2;
        // In seconds, while the channel's time below is the same moment in milliseconds.
        repeater.lastMod = 1741176000;
        // A copy, so the user shares the repeater's key and time and differs only in what is set
        // next.
        Contact user = repeater;
        user.type = 1;
        user.flags = 0x01;
        user.advName = QStringLiteral("Ada");
        // A path length of -1 makes the row's subtitle end in "Flood".
        user.outPathLen = -1;
        // Has no message time, which its row turns into "No messages received".
        Channel quiet;
        quiet.channelIdx = 1;
        quiet.name = QStringLiteral("#hikers");
        quiet.regionScopeName = QStringLiteral("#europe");
        Channel muted;
        muted.channelIdx = 2;
        muted.name = QStringLiteral("Family");
        muted.secret = QByteArray(16, '\x07');
        muted.lastMessageSentOrReceivedAt = 1741176000000;
        // With both kinds of notification off, the row shows the muted icon and its menu says
        // "None".
        muted.isNewMessageNotificationEnabled = false;
        muted.isSelfMentionNotificationEnabled = false;
        window->setProperty("repeater", QVariant::fromValue(repeater));
        window->setProperty("user", QVariant::fromValue(user));
        window->setProperty("quietChannel", QVariant::fromValue(quiet));
        window->setProperty("mutedChannel", QVariant::fromValue(muted));
    }
    // The page goes before the capture, so warnings from its destruction still land there. The
    // interval belongs to the application and would otherwise stay at 80 ms for later tests; -1
    // drops the override and brings back the platform's value.
    void TearDown() override {
        engine.reset();
        warnings.reset();
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(-1);
    }

    // The type parameter is for objects that are not visual items, such as the search controllers,
    // which are looked up as plain QObjects.
    template <typename T = QQuickItem> T *item(const char *name) {
        auto *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static QQuickItem *child(QObject *parent, const char *name) {
        auto *found = parent ? parent->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(found) << name;
        return found;
    }
    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton) {
        testing_support::clickItem(window, target, button);
    }
    // `done` is the condition that shows the press had its effect, usually a new entry in the log.
    void longPress(QQuickItem *target, const std::function<bool()> &done) {
        testing_support::longPressItem(window, target, done);
    }
    static bool shown(QQuickItem *target) { return target && target->isVisible(); }
    // Gives the log as it is at the moment of the call, so ask again after each action.
    QStringList calls() { return window->property("calls").toStringList(); }

    // The menu a menu button opened, and its entry at `index`.
    static QObject *menuOf(QQuickItem *button) { return button->property("menu").value<QObject *>(); }
    // A popup counts as opened only when it is visible and no transition is running, so a click
    // after openMenu() meets a menu that has settled.
    static bool isOpen(QQuickItem *button) { return menuOf(button)->property("opened").toBool(); }
    void openMenu(QQuickItem *button) {
        click(button);
        ASSERT_TRUE(testing_support::runUntil([&] { return isOpen(button); }, std::chrono::seconds(20)));
    }
    // The entry is fetched through the meta-object system. `found` starts as null, so a failed
    // call and an index out of range are both reported here. Fetch entries again after reopening a
    // menu, since it may have been rebuilt.
    static QQuickItem *entry(QQuickItem *button, int index) {
        QQuickItem *found = nullptr;
        QMetaObject::invokeMethod(menuOf(button), "itemAt", Q_RETURN_ARG(QQuickItem *, found), Q_ARG(int, index));
        EXPECT_TRUE(found) << index;
        return found;
    }
    // `opened` turns false as soon as the closing transition starts, so the menu may still be
    // fading out when this returns.
    bool waitClosed(QQuickItem *button) {
        return testing_support::runUntil([&] { return !isOpen(button); }, std::chrono::seconds(20));
    }
    // The pictures are for people to look at; no check depends on them.
    void save(const char *name) {
        window->grabWindow().save(
            testing_support::screenshotPath(QStringLiteral("shared-elements"), QString::fromLatin1(name)));
    }

    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    std::unique_ptr<WarningCapture> warnings;
};

// Asks for the name as a screen reader gets it, which may differ from the visible text. An item
// without an accessible interface gives an empty string.
QString accessibleName(QQuickItem *target) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(target);
    return iface ? iface->text(QAccessible::Name) : QString();
}
} // namespace

TEST_F(ListElementsTest, PillsShowTheirCountCappedAndIconPillsKeepTheirLabelForScreenReaders) {
    EXPECT_FALSE(shown(child(item("pill0"), "countBubble")));
    // 99 is the last count written out; 100 and 1000 both become "99+".
    EXPECT_EQ(child(item("pill99"), "countLabel")->property("text").toString(), QStringLiteral("99"));
    EXPECT_EQ(child(item("pill100"), "countLabel")->property("text").toString(), QStringLiteral("99+"));
    EXPECT_EQ(child(item("pill1000"), "countLabel")->property("text").toString(), QStringLiteral("99+"));

    QQuickItem *favourites = item("favouritesPill");
    EXPECT_TRUE(shown(child(favourites, "pillIcon")));
    EXPECT_FALSE(shown(child(favourites, "pillLabel")));
    EXPECT_EQ(accessibleName(favourites), QStringLiteral("Favourites"));
    click(favourites);
    // Comparing the whole log also shows that the click ran its action exactly once.
    EXPECT_EQ(calls(), QStringList{QStringLiteral("pill")});
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
    save("pills-menus-search");
}

TEST_F(ListElementsTest, APopupMenuRunsTheChosenEntryAndALongPressRunsItsLongPressAction) {
    QQuickItem *button = item("popupMenu");
    EXPECT_EQ(accessibleName(button), QStringLiteral("Share, Notifications, Remove Channel and Its Message History"));
    openMenu(button);
    EXPECT_EQ(menuOf(button)->property("count").toInt(), 4);
    // The menu is as wide as its widest entry, and inside the window.
    QQuickItem *widest = entry(button, 3);
    // An entry narrower than its implicit width would have its text cut or wrapped.
    EXPECT_GE(widest->width(), widest->implicitWidth());
    const QRectF place = widest->mapRectToScene(QRectF(0, 0, widest->width(), widest->height()));
    EXPECT_GE(place.left(), 0);
    EXPECT_LE(place.right(), window->width());
    EXPECT_FALSE(shown(child(entry(button, 0), "entrySubtitle")));
    EXPECT_TRUE(shown(child(entry(button, 1), "entrySubtitle")));
    // The theme's rounded corners.
    EXPECT_EQ(menuOf(button)->property("background").value<QObject *>()->property("radius").toInt(), 12);
    save("popup-menu");
    click(entry(button, 1));
    EXPECT_TRUE(waitClosed(button));
    EXPECT_EQ(calls(), QStringList{QStringLiteral("notifications")});

    openMenu(button);
    // The log already holds "notifications", so the long press is done when it has 2 entries.
    longPress(entry(button, 0), [&] { return calls().size() == 2; });
    EXPECT_TRUE(waitClosed(button));
    EXPECT_EQ(calls().last(), QStringLiteral("share held"));

    // A right click is a long press; without a long-press action it only closes the menu.
    openMenu(button);
    click(entry(button, 0), Qt::RightButton);
    EXPECT_TRUE(waitClosed(button));
    EXPECT_EQ(calls().last(), QStringLiteral("share held"));
    // The last entry reads the same as before, so only the length shows that the action ran again.
    EXPECT_EQ(calls().size(), 3);
    openMenu(button);
    click(entry(button, 3), Qt::RightButton);
    EXPECT_TRUE(waitClosed(button));
    // Entry 3 has no long-press action, and the log staying at 3 shows that its tap action did not
    // run in its place.
    EXPECT_EQ(calls().size(), 3);
}

TEST_F(ListElementsTest, AFilterMenuMarksTheChosenValueAndCaptionsChangeNothing) {
    QQuickItem *button = item("filterMenu");
    // The dot stays hidden while the sort order is the initial "name" and appears once "heard" is
    // chosen.
    EXPECT_FALSE(shown(child(button, "activeDot")));
    openMenu(button);
    EXPECT_EQ(menuOf(button)->property("background").value<QObject *>()->property("radius").toInt(), 12);
    save("filter-menu");
    // The marks of one entry. Entries 1 and 2 are the two sort orders, of which one is ticked, 3
    // is a check box of its own, and 4 is ticked independently of entry 1. Bold type goes with a
    // set mark.
    struct Mark {
        int index;
        const char *mark;
        bool bold;
    };
    for (const Mark &expected : {Mark{1, "check_circle", true}, Mark{2, "radio_button_unchecked", false},
                                 Mark{3, "check_box", true}, Mark{4, "check_circle", true}}) {
        QQuickItem *row = entry(button, expected.index);
        EXPECT_EQ(child(row, "mark")->property("name").toString(), QString::fromLatin1(expected.mark))
            << expected.index;
        EXPECT_EQ(child(row, "entryLabel")->property("font").value<QFont>().bold(), expected.bold) << expected.index;
    }
    EXPECT_FALSE(shown(child(entry(button, 0), "mark")));

    // Entry 0 is a caption: clicking it closes the menu but leaves the sort order as it was.
    click(entry(button, 0));
    EXPECT_TRUE(waitClosed(button));
    EXPECT_EQ(window->property("chosenSort").toString(), QStringLiteral("name"));

    openMenu(button);
    click(entry(button, 2));
    EXPECT_TRUE(waitClosed(button));
    EXPECT_EQ(window->property("chosenSort").toString(), QStringLiteral("heard"));
    EXPECT_TRUE(shown(child(button, "activeDot")));
    // Rebuilt with the owner's new values on the next open.
    openMenu(button);
    EXPECT_EQ(child(entry(button, 2), "mark")->property("name").toString(), QStringLiteral("check_circle"));
    EXPECT_EQ(child(entry(button, 1), "mark")->property("name").toString(), QStringLiteral("radio_button_unchecked"));
    click(entry(button, 3));
    EXPECT_TRUE(waitClosed(button));
    // The box was ticked when the menu opened, so the click has to turn the property off.
    EXPECT_FALSE(window->property("usersShown").toBool());
}

TEST_F(ListElementsTest, TheSearchBarReportsEditsAndIsClearedThroughItsController) {
    // A controller whose bar never started does nothing.
    QMetaObject::invokeMethod(item<QObject>("unusedController"), "clear");
    EXPECT_EQ(window->property("searchReports").toInt(), 0);

    QQuickItem *bar = item("searchBar");
    QQuickItem *field = child(bar, "searchField");
    QQuickItem *clear = child(bar, "clearButton");
    EXPECT_TRUE(shown(child(bar, "filterSlot")));
    EXPECT_FALSE(shown(clear));
    // Gives the field the focus; the keys below are sent to the window, which passes them to the
    // focused item.
    click(field);
    QTest::keyClick(window, Qt::Key_A);
    QTest::keyClick(window, Qt::Key_B);
    testing_support::processEvents();
    EXPECT_EQ(window->property("lastSearch").toString(), QStringLiteral("ab"));
    EXPECT_EQ(bar->property("text").toString(), QStringLiteral("ab"));
    EXPECT_TRUE(shown(clear));
    save("search-bar-typed");

    QMetaObject::invokeMethod(item<QObject>("searchController"), "clear");
    testing_support::processEvents();
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_EQ(window->property("lastSearch").toString(), QString());
    // One report each for "a", "ab" and the cleared text. The count was 0 before, so the unused
    // controller added none.
    EXPECT_EQ(window->property("searchReports").toInt(), 3);
    EXPECT_EQ(window->property("clearCount").toInt(), 1);
    EXPECT_FALSE(shown(clear));

    // With always-show-clear the button shows on an empty field and still reports.
    QQuickItem *always = item("alwaysClearBar");
    EXPECT_EQ(child(always, "searchField")->property("placeholderText").toString(), QStringLiteral("Find a channel"));
    QQuickItem *alwaysClear = child(always, "clearButton");
    ASSERT_TRUE(shown(alwaysClear));
    // lastSearch is already empty from the clearing above. Without this marker the check after the
    // click would pass even if nothing had been reported.
    window->setProperty("lastSearch", QStringLiteral("-"));
    click(alwaysClear);
    EXPECT_EQ(window->property("lastSearch").toString(), QString());
    EXPECT_EQ(window->property("clearCount").toInt(), 2);
    EXPECT_EQ(child(bar, "searchField")->property("placeholderText").toString(), QStringLiteral("Search"));
}

TEST_F(ListElementsTest, ChatRowsPlaceTheirBadgeByThePreviewSettingAndRunTheirActions) {
    QQuickItem *unread = item("unreadChat");
    EXPECT_EQ(child(unread, "chatPreview")->property("text").toString(), QStringLiteral("You: Hello there"));
    EXPECT_TRUE(child(unread, "chatTitle")->property("font").value<QFont>().bold());
    // The badge sits beside the preview text when there is one and moves up to the title when
    // previews are off; a row never shows both.
    EXPECT_TRUE(shown(child(unread, "previewBadge")));
    EXPECT_FALSE(shown(child(unread, "titleBadge")));
    // Chat badges write out 250 in full, whereas the filter pills stop at 99.
    EXPECT_EQ(child(unread, "previewBadge")->property("text").toString(), QStringLiteral("250"));

    QQuickItem *noPreview = item("noPreviewChat");
    EXPECT_TRUE(shown(child(noPreview, "titleBadge")));
    EXPECT_FALSE(shown(child(noPreview, "chatPreview")));

    QQuickItem *read = item("selectedChat");
    EXPECT_FALSE(shown(child(read, "titleBadge")));
    EXPECT_FALSE(shown(child(read, "previewBadge")));
    EXPECT_FALSE(child(read, "chatTitle")->property("font").value<QFont>().bold());
    EXPECT_TRUE(child(read, "chatTitle")->property("font").value<QFont>().italic());
    EXPECT_TRUE(child(read, "selectionBox")->property("checked").toBool());
    // Out of selection mode a row has no box.
    EXPECT_FALSE(item("unreadChat")->findChild<QQuickItem *>(QStringLiteral("selectionBox")));

    click(unread);
    // The tap has logged one entry, so the press is done at two; the right click then logs the
    // same action again.
    longPress(unread, [&] { return calls().size() == 2; });
    click(unread, Qt::RightButton);
    click(child(read, "selectionBox"));
    // The order is that of the four gestures. The click on the box adds only "selection", so it
    // does not also count as a tap on the row.
    EXPECT_EQ(calls(), QStringList({QStringLiteral("chat tap"), QStringLiteral("chat held"),
                                    QStringLiteral("chat held"), QStringLiteral("selection")}));
    // The box shows the owner's selection, which did not change.
    EXPECT_TRUE(child(read, "selectionBox")->property("checked").toBool());
}

TEST_F(ListElementsTest, ContactRowsShowBadgesForUsersOnlyAndTheFavouriteMarkForBitZero) {
    QQuickItem *repeater = item("repeaterRow");
    EXPECT_FALSE(shown(child(repeater, "unreadBadge")));
    EXPECT_FALSE(shown(child(child(repeater, "contactAvatar"), "favouriteMark")));
    EXPECT_TRUE(shown(child(repeater, "shortKey")));
    // The hex digits of the first four and last four bytes of the key.
    EXPECT_EQ(child(repeater, "shortKey")->property("text").toString(), QStringLiteral("<a1b2c3d4...6d7e8f90>"));
    EXPECT_EQ(repeater->property("title").toString(), QStringLiteral("Hilltop <b>relay</b>"));

    QQuickItem *user = item("userRow");
    EXPECT_TRUE(shown(child(user, "unreadBadge")));
    EXPECT_EQ(child(user, "unreadBadge")->property("text").toString(), QStringLiteral("3"));
    EXPECT_TRUE(shown(child(child(user, "contactAvatar"), "favouriteMark")));
    EXPECT_FALSE(shown(child(user, "shortKey")));
    // Only the end is compared, because the text before it is not fixed by this test.
    EXPECT_TRUE(child(user, "contactSubtitle")->property("text").toString().endsWith(QStringLiteral(" • Flood")));
    click(user);
    click(user, Qt::RightButton);
    EXPECT_EQ(calls(), QStringList({QStringLiteral("user tap"), QStringLiteral("user held")}));
}

TEST_F(ListElementsTest, ChannelRowsShowActivityRegionAndMutedStateAndOfferTheirMenu) {
    QQuickItem *quiet = item("quietChannelRow");
    EXPECT_EQ(child(quiet, "channelActivity")->property("text").toString(), QStringLiteral("No messages received"));
    EXPECT_TRUE(shown(child(quiet, "regionIcon")));
    // The scope is stored as "#europe" and shown without its leading mark.
    EXPECT_EQ(child(quiet, "channelRegion")->property("text").toString(), QStringLiteral("europe"));
    EXPECT_FALSE(shown(child(quiet, "mutedIcon")));
    EXPECT_FALSE(shown(child(quiet, "unreadBadge")));
    click(quiet);
    EXPECT_EQ(calls(), QStringList{QStringLiteral("channel tap")});

    QQuickItem *muted = item("mutedChannelRow");
    EXPECT_TRUE(shown(child(muted, "mutedIcon")));
    EXPECT_FALSE(shown(child(muted, "regionIcon")));
    // A muted channel's badge is grey instead of the usual colour.
    EXPECT_EQ(child(muted, "unreadBadge")->property("colour").value<QColor>(), QColor(0x75, 0x75, 0x75));
    QQuickItem *menu = child(muted, "channelMenu");
    openMenu(menu);
    EXPECT_EQ(menuOf(menu)->property("count").toInt(), 4);
    const QStringList texts = {QStringLiteral("Share"), QStringLiteral("Notifications"),
                               QStringLiteral("Remove Channel"), QStringLiteral("Channel Settings")};
    // The order of the entries is part of the check, as they are compared by index.
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(entry(menu, i)->property("text").toString(), texts[i]);
    EXPECT_EQ(child(entry(menu, 1), "entrySubtitle")->property("text").toString(), QStringLiteral("None"));
    save("list-rows");
    // Closes the menu without choosing an entry, so no action runs before the warnings are
    // checked.
    QMetaObject::invokeMethod(menuOf(menu), "close");
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}
