// The contact screen's state against the fake radio and a real store.
#include "contact_fixture.h"

#include "database/rows/contact.h"
#include "navigation/trace_path_screen.h"
#include "screens/contacts/contact_field_texts.h"
#include "screens/contacts/contact_screen_state.h"
#include "screens/contacts/contact_telemetry_screen_state.h"
#include "screens/map/map_screen_state.h"
#include "screens/remote/repeater_login_screen_state.h"
#include "support/later_watch.h"
#include "support/screen_registration.h"

#include <QGeoCoordinate>
#include <QPointer>

using testing_support::await;
using testing_support::runUntil;

namespace {
// One contact row and the texts expected from it. Coordinates are in millionths of a degree and
// lastAdvert is in seconds, with 0 meaning that no advert was heard.
struct FieldTextsCase {
    const char *name;
    int64_t outPathLen;
    QByteArray outPath;
    int64_t lastAdvert;
    int64_t latitude, longitude;
    const char *hops, *outPathText, *hashSize, *lastAdvertLabel, *position;
};
} // namespace

TEST(ContactFieldTextsTest, PathPositionAndLastAdvertTexts) {
    // The test clock is in milliseconds while adverts are in seconds: 1,700,000,600 s less
    // 1,700,000,000 s is 600 s, the "10 minutes ago" of the table.
    TimeUtil::setClockForTesting([] { return int64_t(1'700'000'600'000); });
    // The path field is 64 bytes long whatever the number of hops. Length 0x02 reads these bytes
    // as a1,b2 and 0x42 as a1b2,c3d4: the low bits count the hops and 0x40 makes each hop two
    // bytes wide. Length -1 means no path, shown as Flood.
    const QByteArray path = QByteArray::fromHex("a1b2c3d4") + QByteArray(60, '\0');
    const FieldTextsCase cases[] = {
        {"no path", -1, QByteArray(64, '\0'), 0, 0, 0, "Flood", "", "", "Unknown", "0.0, 0.0"},
        {"direct", 0, QByteArray(64, '\0'), 0, 51'507'400, -127'800, "Direct", "", "1-byte per hop", "Unknown",
         "51.5074, -0.1278"},
        {"two hops of one byte", 0x02, path, 1'700'000'000, 1'000'000, 2'500'000, "2 hops", "a1,b2", "1-byte per hop",
         "10 minutes ago", "1.0, 2.5"},
        {"two hops of two bytes", 0x42, path, 1'700'000'000, -33'868'800, 151'209'300, "2 hops", "a1b2,c3d4",
         "2-bytes per hop", "10 minutes ago", "-33.8688, 151.2093"},
        {"no hop, two bytes", 0x40, path, 0, 0, 0, "Direct", "", "2-bytes per hop", "Unknown", "0.0, 0.0"},
    };
    for (const FieldTextsCase &c : cases) {
        SCOPED_TRACE(c.name);
        Contact contact;
        contact.publicKey = QByteArray(32, '\x11');
        contact.type = 2;
        contact.outPathLen = c.outPathLen;
        contact.outPath = c.outPath;
        contact.lastAdvert = c.lastAdvert;
        contact.advLat = c.latitude;
        contact.advLon = c.longitude;
        // Without a position for the radio itself there is nothing to measure from, so the
        // distance stays "Unknown" in every row.
        const ContactFieldTexts texts = ContactFieldTexts::of(contact, std::nullopt);
        EXPECT_EQ(texts.publicKey, QStringLiteral("11").repeated(32));
        EXPECT_EQ(texts.hops, QString::fromUtf8(c.hops));
        EXPECT_EQ(texts.outPath, QString::fromUtf8(c.outPathText));
        EXPECT_EQ(texts.hashSize, QString::fromUtf8(c.hashSize));
        EXPECT_EQ(texts.lastAdvertLabel, QString::fromUtf8(c.lastAdvertLabel));
        // The label has a placeholder for a missing advert, but the full text is left empty.
        EXPECT_EQ(texts.lastAdvert.isEmpty(), c.lastAdvert == 0);
        EXPECT_EQ(texts.position, QString::fromUtf8(c.position));
        EXPECT_EQ(texts.distance, QStringLiteral("Unknown"));
        EXPECT_EQ(texts.type, QStringLiteral("Repeater"));
    }
    // From the radio's own position the distance is measured.
    Contact contact;
    // One degree of latitude south of the radio on the same meridian, which is about 111.32 km, or
    // 69.17 miles.
    contact.advLat = 51'000'000;
    contact.advLon = 0;
    EXPECT_EQ(ContactFieldTexts::of(contact, QGeoCoordinate(52.0, 0.0)).distance, QStringLiteral("111.32km / 69.17mi"));
    // The clock was set through a static function and would otherwise stay fixed for the tests
    // that run after this one.
    TimeUtil::setClockForTesting({});
}

// Tests open the screen through the navigator when its place on the stack matters, and build a
// bare state where it does not. A reference from openScreen() is valid only while that screen is
// open, and a later openScreen() points `state` at the newer screen.
class ContactScreenTest : public ContactFixture {
protected:
    // Opens the screen of the contact as its callers do; its state lives
    // until the screen closes.
    ContactScreenState &openScreen(char keyByte) {
        Navigator::instance().open<ContactScreenState>({.publicKey = QByteArray(32, keyByte)});
        state = navigator.top<ContactScreenState>();
        EXPECT_TRUE(state);
        // The contact's row arrives through a database watch after the screen is built, so actions
        // that need the contact have to wait for it.
        EXPECT_TRUE(runUntil([&] { return state->hasContact(); }));
        return *state;
    }

    bool settle() {
        // A screen that has gone counts as settled, because some actions end by closing it. The
        // null check has to come first.
        return runUntil([&] { return !state || state->isIdle(); });
    }

    // Becomes null by itself when the state is destroyed, which lets a test see that the screen
    // has really gone.
    QPointer<ContactScreenState> state;
};

TEST_F(ContactScreenTest, UnknownKeyShowsPlaceholdersAndItsActionsDoNothing) {
    // Frames from the fixture's setup are dropped, so the empty list at the end speaks for this
    // screen alone.
    radio.clearReceivedFrames();
    ContactScreenState screen({.publicKey = QByteArray(32, '\x77')});
    // The screen's watch has read that no row is stored.
    testing_support::LaterWatch row(database->watchContact(QByteArray(32, '\x77')));
    ASSERT_TRUE(row.waitForAnyResult());
    EXPECT_FALSE(screen.hasContact());
    EXPECT_EQ(screen.displayName(), QStringLiteral("???"));
    EXPECT_EQ(screen.shortKey(), QStringLiteral("<...>"));
    EXPECT_EQ(screen.typeText(), QStringLiteral("Unknown"));
    EXPECT_EQ(screen.lastAdvertLabel(), QStringLiteral("Unknown"));
    // Without a row the first five actions return silently. viewOnMap() is the one that speaks up,
    // which accounts for the single message bar.
    screen.share();
    screen.rename();
    screen.trace();
    screen.openPermissions();
    screen.remove();
    screen.viewOnMap();
    ASSERT_TRUE(runUntil([&] { return screen.isIdle(); }));
    EXPECT_TRUE(navigator.pushed.empty());
    // remove() does not even ask, as there is no contact to remove.
    EXPECT_TRUE(presenter.confirmations.empty());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("This contact doesn't have a valid position"));
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

TEST_F(ContactScreenTest, FavouriteToggleChangesOnlyBitZeroAndTheRowFollows) {
    FakeRadioContact chat = radioContact('\x11', 1, QStringLiteral("Bob"));
    chat.flags = 0x16; // location, environment and command-line permissions
    addContacts({chat});
    ContactScreenState &screen = openScreen('\x11');
    EXPECT_FALSE(screen.isFavourite());
    EXPECT_EQ(screen.displayName(), QStringLiteral("Bob"));
    // The short form keeps the first four and the last four bytes of the key in hexadecimal.
    EXPECT_EQ(screen.shortKey(), QStringLiteral("<11111111...11111111>"));

    screen.toggleFavourite(true);
    // Set before toggleFavourite() returns, so a second tap in the same moment already finds the
    // toggle running.
    EXPECT_TRUE(screen.isFavouriteBusy());
    // The card ignores taps while the toggle runs.
    screen.toggleFavourite(true);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(screen.isFavouriteBusy());
    const QList<QByteArray> writes = radio.receivedFrames(9);
    ASSERT_EQ(writes.size(), 1);
    // 0x16 with bit 0 set is 0x17. The permission bits travel with the write, so a toggle that
    // sent just its own bit would clear them.
    EXPECT_EQ(uint8_t(writes[0].at(34)), 0x17);
    // isFavourite() follows the stored row, and the row's update can arrive after the toggle has
    // gone idle, so it gets a wait of its own.
    ASSERT_TRUE(runUntil([&] { return screen.isFavourite(); }));

    screen.toggleFavourite(false);
    ASSERT_TRUE(settle());
    ASSERT_EQ(radio.receivedFrames(9).size(), 2);
    // Switching off clears bit 0 alone and brings back the 0x16 that the contact started with.
    EXPECT_EQ(uint8_t(radio.receivedFrames(9)[1].at(34)), 0x16);
    ASSERT_TRUE(runUntil([&] { return !screen.isFavourite(); }));
}

TEST_F(ContactScreenTest, PingAsksForThePrefixOnlyOnLongPressAndADismissalPingsNothing) {
    addContacts({radioContact('\x22', 2, QStringLiteral("Hill"))});
    ContactScreenState &screen = openScreen('\x22');
    // An answer without a value stands for the user dismissing the prefix dialog.
    presenter.pingAnswers = {std::nullopt};
    screen.pingWithPrefixChoice();
    ASSERT_TRUE(settle());
    EXPECT_EQ(presenter.pings.size(), 1u);
    EXPECT_FALSE(screen.isPingBusy());
    // The question was put but nothing went out. A dismissal has to end the ping, not fall back to
    // a default prefix.
    EXPECT_TRUE(radio.receivedFrames().isEmpty());

    // A chat user has no ping.
    addContacts({radioContact('\x11', 1, QStringLiteral("Bob"))});
    // Built outside the navigator, so `state` and the stack keep pointing at the repeater's
    // screen.
    ContactScreenState chat({.publicKey = QByteArray(32, '\x11')});
    ASSERT_TRUE(runUntil([&] { return chat.hasContact(); }));
    chat.ping();
    chat.pingWithPrefixChoice();
    ASSERT_TRUE(runUntil([&] { return chat.isIdle(); }));
    // The one question still comes from the repeater. For the chat user neither the tap nor the
    // long press got as far as asking.
    EXPECT_EQ(presenter.pings.size(), 1u);
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

TEST_F(ContactScreenTest, RemovalClosesTheScreenOnlyOnceConfirmed) {
    addContacts({radioContact('\x33', 3, QStringLiteral("Room"))});
    ContactScreenState &screen = openScreen('\x33');
    ASSERT_EQ(navigator.stack.size(), 1u);
    // Another screen of the same contact, left open beneath.
    ContactScreenState beneath({.publicKey = QByteArray(32, '\x33')});
    ASSERT_TRUE(runUntil([&] { return beneath.hasContact(); }));

    presenter.confirmAnswers = {false};
    screen.remove();
    ASSERT_TRUE(settle());
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Remove Contact"));
    EXPECT_EQ(presenter.confirmations.back().message, QStringLiteral("Are you sure you want to remove this contact?"));
    // Command 15 removes a contact. Refusing the question leaves both the radio and the stack as
    // they were.
    EXPECT_TRUE(radio.receivedFrames(15).isEmpty());
    EXPECT_EQ(navigator.stack.size(), 1u);

    presenter.confirmAnswers = {true};
    screen.remove();
    // Here settle() may end because the screen has been destroyed, so `screen` must not be touched
    // from this point on.
    ASSERT_TRUE(settle());
    EXPECT_EQ(radio.receivedFrames(15).size(), 1);
    EXPECT_TRUE(navigator.stack.empty());
    EXPECT_FALSE(storedContact('\x33'));
    // Leaving the stack and being destroyed may be separate moments, so the null pointer is waited
    // for after the stack is already empty.
    EXPECT_TRUE(runUntil([&] { return !state; }));
    // A screen whose row went keeps the last values it showed.
    EXPECT_EQ(beneath.displayName(), QStringLiteral("Room"));
    EXPECT_EQ(beneath.typeText(), QStringLiteral("Room Server"));
}

// The map is centred on the contact, whose own marker shows where it is: no pin.
TEST_F(ContactScreenTest, MapOpensAtTheValidPositionOnly) {
    FakeRadioContact placed = radioContact('\x44', 4, QStringLiteral("Weather"));
    // Millionths of a degree: 47,376,900 becomes 47.3769 and 8,541,700 becomes 8.5417, the centre
    // expected below.
    placed.latitude = 47'376'900;
    placed.longitude = 8'541'700;
    addContacts({placed, radioContact('\x45', 4, QStringLiteral("Nowhere"))});

    ContactScreenState &screen = openScreen('\x44');
    screen.viewOnMap();
    const auto *map = navigator.top<MapScreenState>();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->zoom(), 16);
    // An invalid position means that no pin is asked for. The place to show is passed as the
    // centre instead.
    EXPECT_FALSE(map->position().isValid());
    // The centre is held as a variant, so it has to be unpacked as a coordinate before its parts
    // can be compared.
    const auto centre = map->centre().value<QGeoCoordinate>();
    EXPECT_DOUBLE_EQ(centre.latitude(), 47.3769);
    EXPECT_DOUBLE_EQ(centre.longitude(), 8.5417);

    ContactScreenState nowhere({.publicKey = QByteArray(32, '\x45')});
    ASSERT_TRUE(runUntil([&] { return nowhere.hasContact(); }));
    // A contact that never gave a position holds zeros. They can be shown as text, but viewOnMap()
    // does not accept them as a place.
    EXPECT_EQ(nowhere.positionText(), QStringLiteral("0.0, 0.0"));
    // The contact screen and the map are already among the pushes, so the check compares with this
    // count and not with zero.
    const size_t pushes = navigator.pushed.size();
    nowhere.viewOnMap();
    ASSERT_TRUE(runUntil([&] { return nowhere.isIdle(); }));
    EXPECT_EQ(navigator.pushed.size(), pushes);
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("This contact doesn't have a valid position"));
}

TEST_F(ContactScreenTest, TelemetryOpensDirectlyOrAfterTheRepeaterLogin) {
    addContacts({radioContact('\x44', 4, QStringLiteral("Weather")), radioContact('\x22', 2, QStringLiteral("Hill"))});
    // A sensor needs no login, so its telemetry screen is on top as soon as the call returns. The
    // repeater further down has to be waited for.
    openScreen('\x44').openTelemetry();
    const auto *telemetry = navigator.top<ContactTelemetryScreenState>();
    ASSERT_TRUE(telemetry);
    EXPECT_EQ(telemetry->publicKey(), QByteArray(32, '\x44'));
    EXPECT_FALSE(telemetry->isSelf());
    // Closes the telemetry screen and then the contact screen under it, so the repeater's part
    // starts from an empty stack.
    navigator.closeTop();
    navigator.closeTop();

    ContactScreenState &repeater = openScreen('\x22');
    repeater.openTelemetry();
    ASSERT_TRUE(runUntil([&] { return navigator.stack.back().name == QStringLiteral("RepeaterLoginScreen"); }));
    const auto *login = navigator.top<RepeaterLoginScreenState>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(login->contact());
    EXPECT_EQ(login->contact()->publicKey, QByteArray(32, '\x22'));
    // The login reports back to whoever opened it. openTelemetry() stays pending on that result
    // and decides from it whether to go on.
    EXPECT_TRUE(login->hasCompletion());
    EXPECT_EQ(login->description(), QStringLiteral("Please log in to view repeater telemetry."));
    EXPECT_EQ(login->hint(),
              QStringLiteral("Admins have access to all telemetry, guests have access to basic telemetry."));
    // Leaving the login without logging in opens nothing.
    navigator.closeTop();
    // The first openTelemetry() has to finish with its cancelled login before the action is
    // started again.
    ASSERT_TRUE(settle());
    EXPECT_EQ(navigator.stack.back().name, QStringLiteral("ContactScreen"));

    repeater.openTelemetry();
    ASSERT_TRUE(runUntil([&] { return navigator.stack.back().name == QStringLiteral("RepeaterLoginScreen"); }));
    // Closing with true is the result of a successful login. Without a value, as above, the same
    // call counts as a cancelled one.
    navigator.closeTop(true);
    ASSERT_TRUE(runUntil([&] { return navigator.top<ContactTelemetryScreenState>() != nullptr; }));
    EXPECT_EQ(navigator.top<ContactTelemetryScreenState>()->publicKey(), QByteArray(32, '\x22'));
}

TEST_F(ContactScreenTest, ForgetPositionAsksThenRewritesThePositionAndClearTakesTheLastAdvert) {
    FakeRadioContact placed = radioContact('\x44', 4, QStringLiteral("Weather"));
    placed.latitude = 47'376'900;
    placed.longitude = 8'541'700;
    placed.lastAdvert = 1'759'999'000;
    addContacts({placed});
    ContactScreenState &screen = openScreen('\x44');
    // Makes sure there is a time to lose, since the empty text awaited at the end would otherwise
    // prove nothing.
    EXPECT_FALSE(screen.lastAdvertText().isEmpty());

    presenter.confirmAnswers = {false};
    screen.forgetPosition();
    ASSERT_TRUE(settle());
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Forget Position"));
    // Forgetting a position would rewrite the contact with command 9, so a refused question must
    // leave no such frame.
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());

    presenter.confirmAnswers = {true};
    screen.forgetPosition();
    // Waits for the shown text and not just for the action to end, because the text comes from the
    // stored row once it has been updated.
    ASSERT_TRUE(runUntil([&] { return screen.positionText() == QStringLiteral("0.0, 0.0"); }));

    screen.clearLastAdvert();
    ASSERT_TRUE(runUntil([&] { return screen.lastAdvertText().isEmpty(); }));
    EXPECT_EQ(screen.lastAdvertLabel(), QStringLiteral("Unknown"));
}

TEST_F(ContactScreenTest, HashSizeInfoListsItsFourPoints) {
    addContacts({radioContact('\x22', 2, QStringLiteral("Hill"))});
    openScreen('\x22').showHashSizeInfo();
    ASSERT_TRUE(settle());
    ASSERT_EQ(presenter.infoDialogs.size(), 1u);
    EXPECT_EQ(presenter.infoDialogs[0].title, QStringLiteral("Path Hash Size"));
    const QStringList lines = presenter.infoDialogs[0].message.split(u'\n');
    // split() keeps empty pieces, so a stray line break at the end of the message would make this
    // five.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("• Trellune firmware v1.14.0+ supports multi-byte path hashes."));
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("• ")));
}
