// The direct conversation's view under the test display: it loads without a
// QML warning, shows what its state says, every control has a name, and
// screenshots go to screenshots/contacts/.
#include "contact_conversation_fixture.h"
#include "screens/remote/access_control_screen.h"

#include "support/accessibility_walk.h"
#include "support/drawn_frame.h"
#include "support/item_tree.h"
#include "support/screen_registration.h"
#include "support/screenshot_path.h"
#include "support/themed_view.h"
#include "support/warning_capture.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cmath>

// Links in the QML module's static plugin, which nothing else refers to by symbol. Without it the
// linker may drop the module and the screens' types would not be found.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::await;
using testing_support::itemNamed;
using testing_support::itemsUnder;
using testing_support::runUntil;
using testing_support::shownItemsNamed;
using namespace std::chrono_literals;

namespace {
// The words of a bubble's delivery line (beside its icon).
QString deliveryText(QQuickItem *line) {
    // Takes the first direct child that has a "text" property, whatever its type. A line without
    // one gives an empty string, which then fails the comparison instead of the lookup.
    for (QQuickItem *child : line->childItems())
        if (child->metaObject()->indexOfProperty("text") >= 0) return child->property("text").toString();
    return {};
}

// Puts one problem on each line. Comparing the result with an empty string makes a failure print
// the whole list and not just a count.
QString joined(const QList<testing_support::AccessibilityProblem> &problems) {
    QStringList lines;
    for (const auto &problem : problems)
        lines.append(problem.element + QStringLiteral(": ") + problem.problem);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

class ContactMessagesViewTest : public ContactConversationTest {
protected:
    // Loads the screen for `contact` with the state the navigator would make
    // (the fixture's `state`, which goes after the view) and waits until the
    // view has drawn what its state read.
    void load(const FakeRadioContact &contact, ContactMessagesScreen::Options options = {}) {
        // Qt Quick Controls takes its style before the first controls are loaded. Later tests in
        // the same process find Material already set and skip the call.
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        // The old view goes first, because its QML is still bound to the state that the next line
        // replaces.
        view.reset();
        state = std::make_unique<ContactMessagesScreenState>(
            ContactMessagesScreenState::Args{contact.publicKey, std::move(options)});
        conversation = state.get();
        view = std::make_unique<testing_support::ThemedView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        // Initial properties must be in place before setSource, which creates the root object with
        // them.
        view->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(conversation)}});
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/ContactMessagesScreen.qml")));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings.text();
        view->resize(480, 720);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        // Messages and contact are read separately, so both have to be in, and idle covers the
        // work that follows them. Visibility checks made earlier could see the screen of a contact
        // that is not loaded yet.
        ASSERT_TRUE(runUntil(
            [&] { return conversation->messagesLoaded() && conversation->contactLoaded() && conversation->isIdle(); },
            20s));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
    }

    // Walks the QObject tree, which suits the fixed parts of the screen. Message rows are looked
    // up with itemNamed instead. Gives null when no object has the name.
    QQuickItem *item(const char *name) const {
        return view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    // isVisible also takes the parents into account, so an item inside a hidden one counts as not
    // shown. A name that is not found gives false too.
    bool shown(const char *name) const {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // entryTexts is a function of the QML item, so it is called by name and its result comes back
    // as a QVariant. The entries arrive as one text, separated by commas.
    QString menuEntries() const {
        QVariant texts;
        QMetaObject::invokeMethod(item("menuButton"), "entryTexts", Q_RETURN_ARG(QVariant, texts));
        return texts.toString();
    }
    // Waits for a drawn frame first, so that the picture shows the latest changes of the test.
    void saveScreenshot(const QString &name) {
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("contacts"), name));
    }

    WarningCapture warnings;
    // Declared in the derived class, so it is destroyed before the fixture's state, which its QML
    // uses, and before the warnings above, which still catch what its destruction logs.
    std::unique_ptr<QQuickView> view;
    // Points to the fixture's state without owning it. Each load() sets it anew, and a copy kept
    // from before would dangle.
    ContactMessagesScreenState *conversation = nullptr;
};

TEST_F(ContactMessagesViewTest, AChatShowsItsMessagesBubblesAndComposer) {
    // 86,400,000 ms are 24 hours, so this message falls on the day before the others and gets a
    // date divider of its own.
    addMessage(bo, QStringLiteral("Are you on the hill today?"), false, 0, now - 86'400'000);
    addMessage(bo, QStringLiteral("Yes, near the repeater."), true);
    addMessage(bo, QStringLiteral("00|clock"), true, 1);
    const int64_t failed = addSendingMessage(bo, QStringLiteral("Bring water"));
    // Set in the database before the view loads, so the bubble shows a failure that no radio had
    // to produce.
    await(database->setMessageFailedById(failed));
    load(bo);
    auto *list = item("messageList");
    ASSERT_TRUE(list);
    // Four messages are stored and the command is not listed, which leaves three.
    EXPECT_EQ(list->property("count").toInt(), 3);
    // Bubbles are named after the row id, so one message can be found whatever its place in the
    // list.
    QQuickItem *failedBubble = itemNamed(view->rootObject(), QStringLiteral("message-%1").arg(failed));
    ASSERT_TRUE(failedBubble);
    QQuickItem *delivery = itemNamed(failedBubble, QStringLiteral("deliveryLine"));
    ASSERT_TRUE(delivery && delivery->isVisible());
    EXPECT_EQ(deliveryText(delivery), QStringLiteral("Failed"));
    EXPECT_TRUE(shown("composer"));
    EXPECT_TRUE(shown("avatar"));
    EXPECT_FALSE(shown("addMeBanner"));
    // The whole text is compared, so the order of the entries counts as well as their presence.
    EXPECT_EQ(menuEntries(), QStringLiteral("Details, Search, Share, Set Path, Reset Path, Delete Message History"));
    // Yesterday's message and today's first each head their day; a never-read
    // conversation marks no message new.
    EXPECT_EQ(shownItemsNamed(view->rootObject(), QStringLiteral("dateDivider")).size(), 2);
    EXPECT_EQ(shownItemsNamed(view->rootObject(), QStringLiteral("newMessagesDivider")).size(), 0);
    saveScreenshot(QStringLiteral("contact_messages"));
    EXPECT_EQ(joined(testing_support::findAccessibilityProblems(view.get())), QString());
    // Checked last, so that it covers loading, drawing and the accessibility walk.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// The oldest unread message, and only it, is headed by "New Messages".
TEST_F(ContactMessagesViewTest, TheOldestUnreadMessageIsMarkedNew) {
    addMessage(bo, QStringLiteral("Read before"));
    // Writing the read state here separates the first message from the two that follow, and the
    // divider belongs above the older of these two.
    await(database->updateContactMessagesReadState(bo.publicKey));
    const int64_t unread = addMessage(bo, QStringLiteral("First unread"));
    addMessage(bo, QStringLiteral("Second unread"));
    load(bo);
    EXPECT_EQ(shownItemsNamed(view->rootObject(), QStringLiteral("newMessagesDivider")).size(), 1);
    // The divider's row is the nearest item around it that holds a message.
    QQuickItem *row = itemNamed(view->rootObject(), QStringLiteral("newMessagesDivider"));
    ASSERT_TRUE(row);
    // Tells whether an item has a message bubble somewhere below it.
    const auto holdsAMessage = [](QQuickItem *at) {
        const QList<QQuickItem *> items = itemsUnder(at);
        return std::any_of(items.begin(), items.end(),
                           [](QQuickItem *item) { return item->objectName().startsWith(QLatin1String("message-")); });
    };
    // Climbs from the divider and stops at the first parent that holds a bubble, which is the
    // divider's own row. Going further would reach the list, which holds all the bubbles, and the
    // check below would then pass for any unread message.
    while (row && !holdsAMessage(row))
        row = row->parentItem();
    ASSERT_TRUE(row);
    EXPECT_TRUE(itemNamed(row, QStringLiteral("message-%1").arg(unread)));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// The title is the app bar's button to the contact: a click, and a screen
// reader's press, open the contact screen; it reads as a button with the
// contact's name and path. An unknown contact's title is plain text.
TEST_F(ContactMessagesViewTest, TheTitleIsAButtonToTheContact) {
    load(bo);
    QQuickItem *title = item("titleButton");
    ASSERT_TRUE(title);
    // No screen reader runs during the test, so accessibility is switched on by hand.
    QAccessible::setActive(true);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(title);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Bo, Path: Direct"));
    // The click needs a position in the window, so the centre of the title is mapped to the scene,
    // which fills the view.
    QTest::mouseClick(view.get(), Qt::LeftButton, {},
                      title->mapToScene(QPointF(title->width() / 2, title->height() / 2)).toPoint());
    ASSERT_TRUE(runUntil([&] { return !navigator.pushed.empty(); }));
    EXPECT_EQ(navigator.pushed.back().name, QStringLiteral("ContactScreen"));
    EXPECT_EQ(navigator.pushed.back().arguments.value(QStringLiteral("publicKey")).toString(),
              HexUtil::bytesToHex(bo.publicKey));
    // Cleared so that the press has to push the contact screen itself and cannot pass on the
    // click's result.
    navigator.pushed.clear();
    ASSERT_TRUE(button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(runUntil([&] { return !navigator.pushed.empty(); }));
    EXPECT_EQ(navigator.pushed.back().name, QStringLiteral("ContactScreen"));

    FakeRadioContact stranger = FakeRadioFrames::numberedContact(9);
    load(stranger);
    navigator.pushed.clear();
    // load() has replaced the view, and the earlier title and button went with the old one. The
    // item must be looked up again.
    title = item("titleButton");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(title)->role(), QAccessible::StaticText);
    QTest::mouseClick(view.get(), Qt::LeftButton, {},
                      title->mapToScene(QPointF(title->width() / 2, title->height() / 2)).toPoint());
    // Checks that the click opens nothing.
    testing_support::processEvents(200ms);
    // Nothing signals that a screen was not opened, so the check comes after 200 ms of handling
    // events.
    EXPECT_TRUE(navigator.pushed.empty());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(ContactMessagesViewTest, AnEmptyChatAsksToBeAdded) {
    load(bo);
    // The request to be added and the empty-list text show together; neither takes the other's
    // place.
    EXPECT_TRUE(shown("addMeBanner"));
    EXPECT_TRUE(shown("emptyState"));
    saveScreenshot(QStringLiteral("contact_messages_empty"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(ContactMessagesViewTest, AnUnknownContactOffersOnlyTheHistoryDeletion) {
    // Stored as a message without a contact, so the avatar and the entries that act on a contact
    // have nothing to work with. The history exists all the same and can still be deleted.
    FakeRadioContact stranger = FakeRadioFrames::numberedContact(9);
    addMessage(stranger, QStringLiteral("hello?"));
    load(stranger);
    EXPECT_FALSE(shown("avatar"));
    EXPECT_EQ(menuEntries(), QStringLiteral("Delete Message History"));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Unknown Contact"));
    saveScreenshot(QStringLiteral("contact_messages_unknown"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(ContactMessagesViewTest, ARoomGuestSeesTheBannerAndNoComposer) {
    addMessage(club, QStringLiteral("Welcome to the club"), false, 2);
    LoginSuccessPush guest;
    // Zero is a value the reply carries, not a missing one. Leaving the field unset would show the
    // composer.
    guest.aclPermissions = 0;
    load(club, {.roomLoginResponse = guest});
    EXPECT_TRUE(shown("noPermissionBanner"));
    EXPECT_FALSE(shown("composer"));
    // The entry is offered to a guest too. The login is judged when it is used, so the menu alone
    // does not tell who may manage the room.
    EXPECT_TRUE(menuEntries().startsWith(QStringLiteral("Remote Management, Details")));
    saveScreenshot(QStringLiteral("room_messages_guest"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// The admin entry hands the room's management screen the login reply's level
// as it came: Access Control there asks for a firmware update when the reply
// had no level byte, and refuses as not supported on a level too low.
TEST_F(ContactMessagesViewTest, AccessControlOfARoomFollowsTheLevelOfItsLoginReply) {
    // The row shows once its screen exists.
    const testing_support::StandInScreenScope<AccessControlScreen> accessControl;
    struct Case {
        const char *name;
        std::optional<uint8_t> level;
        const char *title;
        const char *message;
    };
    // A missing level and level 0 lead to different messages. If the level were turned into a
    // plain number with 0 as its default on the way, the first case would end in "Not Supported".
    const Case cases[] = {
        {"no level byte", std::nullopt, "Firmware Update Required",
         "Please update your companion firmware to access this feature."},
        {"level 0", uint8_t(0), "Not Supported",
         "This room server requires a firmware update to enable access control."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoginSuccessPush admin;
        admin.isAdmin = 1;
        admin.firmwareVerLevel = c.level;
        load(club, {.roomLoginResponse = admin});
        navigator.pushed.clear();
        conversation->openRemoteManagement();
        ASSERT_TRUE(runUntil([&] { return !navigator.pushed.empty(); }));
        ASSERT_EQ(navigator.pushed.back().name, QStringLiteral("RoomManagementScreen"));

        // The recording navigator just notes the push, so the management screen is loaded here
        // with the state that was pushed. The view is local to the round and is gone before the
        // next one clears the pushed entries.
        testing_support::ThemedView management;
        management.setResizeMode(QQuickView::SizeRootObjectToView);
        management.setInitialProperties(
            {{QStringLiteral("screenState"), QVariant::fromValue(navigator.pushed.back().state)}});
        management.setSource(QUrl(QStringLiteral("qrc:/Trellune/RoomManagementScreen.qml")));
        ASSERT_EQ(management.status(), QQuickView::Ready) << warnings.text();
        management.resize(480, 720);
        management.show();
        ASSERT_TRUE(runUntil([&] { return management.isExposed(); }));
        QQuickItem *row = itemNamed(management.rootObject(), QStringLiteral("accessControlRow"));
        ASSERT_TRUE(row);
        QAccessible::setActive(true);
        // The named row wraps the settingsRow that takes the press, so the inner item is the one
        // asked for its accessible interface.
        QAccessibleInterface *button =
            QAccessible::queryAccessibleInterface(itemNamed(row, QStringLiteral("settingsRow")));
        ASSERT_TRUE(button && button->actionInterface());
        // Cleared right before the press, so the message that ends the wait is the one the press
        // caused.
        presenter.messageBars.clear();
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
        EXPECT_EQ(presenter.messageBars.back().title, QString::fromLatin1(c.title));
        EXPECT_EQ(presenter.messageBars.back().message, QString::fromLatin1(c.message));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// The matches show in a list of their own: the conversation's list keeps its
// rows (the same items) and its place through the search.
TEST_F(ContactMessagesViewTest, SearchingHidesTheComposerAndAMissShowsClearSearch) {
    for (int i = 0; i < 5; ++i)
        addMessage(bo, QStringLiteral("message %1").arg(i));
    load(bo);
    QQuickItem *list = item("messageList");
    ASSERT_TRUE(list);
    QQuickItem *newestItem = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, newestItem), Q_ARG(int, 0));
    // A QPointer turns null when its item is destroyed. A plain pointer could not show that the
    // list had dropped and rebuilt its rows during the search.
    const QPointer<QQuickItem> newest = newestItem;
    ASSERT_TRUE(newest);
    // Measured from the top of the list, so it changes when the content scrolls, and it is
    // compared again after the search.
    const double place = newest->mapToItem(list, QPointF(0, 0)).y();
    // The lists reach the bottom of the page, with the composer or without it.
    const auto reachesTheBottom = [&](const char *name) {
        // Half a pixel of tolerance allows for rounding in the layout.
        QQuickItem *shownList = item(name);
        const double bottom = shownList->mapToItem(view->rootObject(), QPointF(0, shownList->height())).y();
        return std::abs(bottom - view->rootObject()->height()) <= 0.5;
    };
    QQuickItem *composer = item("composer");
    ASSERT_TRUE(composer);
    // Before the search the list has to end where the composer begins, or the newest message would
    // lie under it.
    EXPECT_LT(list->mapToItem(view->rootObject(), QPointF(0, list->height())).y(),
              composer->mapToItem(view->rootObject(), QPointF(0, 0)).y() + 0.5);
    conversation->startSearch();
    ASSERT_TRUE(runUntil([&] { return shown("searchBar"); }));
    EXPECT_FALSE(shown("composer"));
    // The list grows when the composer leaves, and that layout may take another turn, hence the
    // wait.
    EXPECT_TRUE(runUntil([&] { return reachesTheBottom("messageList"); }));
    conversation->setSearchQuery(QStringLiteral("message 3"));
    // Of messages 0 to 4 one contains "message 3". Waiting for the count as well as the list
    // avoids looking at results that are still loading.
    ASSERT_TRUE(runUntil([&] { return shown("searchList") && item("searchList")->property("count").toInt() == 1; }));
    EXPECT_FALSE(shown("messageList"));
    EXPECT_TRUE(reachesTheBottom("searchList"));
    conversation->setSearchQuery(QStringLiteral("zebra"));
    ASSERT_TRUE(runUntil([&] { return shown("emptyState"); }));
    saveScreenshot(QStringLiteral("contact_messages_no_results"));
    conversation->clearSearch();
    EXPECT_TRUE(runUntil([&] { return shown("composer") && shown("messageList") && !shown("searchList"); }, 20s));
    ASSERT_TRUE(newest);
    // The composer's return shrinks the list again, so the row may need some frames to get back to
    // its place. The pointer is tested first on each pass, as the item could go away while
    // waiting.
    EXPECT_TRUE(
        runUntil([&] { return newest && std::abs(newest->mapToItem(list, QPointF(0, 0)).y() - place) <= 0.5; }, 20s))
        << (newest ? newest->mapToItem(list, QPointF(0, 0)).y() : -1.0) << " instead of " << place;
    QQuickItem *after = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, after), Q_ARG(int, 0));
    EXPECT_TRUE(newest);
    // Being alive is not enough: the same item must also still be the one in row 0.
    EXPECT_EQ(after, newest.data());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}
