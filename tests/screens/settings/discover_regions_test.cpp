/*
 * Runs region discovery against a fake radio and reads the result through the screen's list model.
 * A discovery sends one control data frame carrying a tag; each repeater it may ask then gets an
 * anonymous request, and the region names that come back become rows. Adding a row stores its
 * region key in the database, and the rows show what is stored. The radio's protocol version
 * decides how far this goes: 13 asks the repeaters in range, 12 only those known as contacts, 7
 * nobody.
 */
#include "settings_tools_fixture.h"

#include "manager/request_manager.h"
#include "screens/settings/regions/discover_regions_screen_state.h"
#include "support/log_capture.h"

#include <QAbstractItemModel>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

constexpr int controlDataCode = 55;
constexpr int anonRequestCode = 57;

class DiscoverRegionsTest : public SettingsToolsFixture {
protected:
    // The key is one byte repeated 32 times, so two nodes in a test need different bytes to count
    // as different repeaters.
    static FakeRadioDiscoverableNode repeater(char keyByte, QStringList regionNames) {
        FakeRadioDiscoverableNode node;
        node.publicKey = QByteArray(32, keyByte);
        node.regionNames = std::move(regionNames);
        return node;
    }
    // Returns once the screen is idle, so work begun on opening does not mix with what a test does
    // next. When the wait runs out the test is marked failed, but the screen is still returned.
    std::unique_ptr<DiscoverRegionsScreenState> open() {
        auto screen = std::make_unique<DiscoverRegionsScreenState>(DiscoverRegionsScreenState::Args{});
        EXPECT_TRUE(runUntil([&] { return screen->isIdle(); }, giveUp));
        return screen;
    }
    // "name" of each row, with "+" after those already stored.
    static QStringList rows(const DiscoverRegionsScreenState &screen) {
        QStringList texts;
        const QAbstractItemModel *model = screen.names();
        // Role numbers are looked up by name, so the helper does not depend on how the model
        // numbers them.
        const auto roles = model->roleNames();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            texts.append(index.data(roles.key("name")).toString() +
                         (index.data(roles.key("added")).toBool() ? QStringLiteral("+") : QString()));
        }
        return texts;
    }
    // The tag of the last discover request the radio received.
    uint32_t lastTag() const {
        // Needs at least one discover request already received, since last() has nothing to return
        // on an empty list.
        const QByteArray frame = radio.receivedFrames(controlDataCode).last();
        // The tag is bytes 3 to 6, lowest byte first. Each byte goes through uint8_t because a
        // plain char of 0x80 or more may be negative, and widening it would set all the higher
        // bits of the tag.
        return uint32_t(uint8_t(frame[3])) | uint32_t(uint8_t(frame[4])) << 8 | uint32_t(uint8_t(frame[5])) << 16 |
               uint32_t(uint8_t(frame[6])) << 24;
    }
};

// The first list holds the names already there, the second the new ones. Only the exact name "*"
// is dropped, so "*x" stays, while "$internal" goes for its prefix. Repeats are compared as
// written: "#north" is kept beside "north", but the second "north" is not.
TEST(DiscoveredRegionNames, SkipsTheWildcardPrivateNamesAndRepeats) {
    EXPECT_EQ(DiscoverRegionsScreenState::withNewNames({QStringLiteral("north")},
                                                       {QStringLiteral("*"), QStringLiteral("$internal"),
                                                        QStringLiteral("#north"), QStringLiteral("north"),
                                                        QStringLiteral("south"), QStringLiteral("*x")}),
              (QStringList{QStringLiteral("north"), QStringLiteral("#north"), QStringLiteral("south"),
                           QStringLiteral("*x")}));
    // The stored form has exactly one "#" in front: it is added to "north" and not doubled on
    // "#north".
    EXPECT_EQ(DiscoverRegionsScreenState::storedForm(QStringLiteral("north")), QStringLiteral("#north"));
    EXPECT_EQ(DiscoverRegionsScreenState::storedForm(QStringLiteral("#north")), QStringLiteral("#north"));
}

TEST_F(DiscoverRegionsTest, RepeatersInRangeGiveTheirRegionsWhichCanBeStoredOnce) {
    radio.state().firmwareProtocolVersion = 13;
    radio.state().discoverableNodes = {
        repeater('\x21',
                 {QStringLiteral("*"), QStringLiteral("$internal"), QStringLiteral("#north"), QStringLiteral("north")}),
        repeater('\x22', {QStringLiteral("north"), QStringLiteral("south")}),
    };
    const auto screen = open();
    ASSERT_TRUE(screen->isSupported());
    screen->discover();
    EXPECT_TRUE(screen->isDiscovering());
    screen->discover(); // a second request while one runs does nothing
    ASSERT_TRUE(runUntil([&] { return screen->count() == 3; }, giveUp));
    ASSERT_EQ(sent(controlDataCode).size(), 1);
    // The code 55 is 0x37, followed by two fixed bytes and the four bytes of the tag, 7 in all.
    // The tag changes, so only the first three bytes are compared.
    EXPECT_EQ(sent(controlDataCode).first().left(3).toHex(), "378004");
    EXPECT_EQ(sent(controlDataCode).first().size(), 7);
    EXPECT_EQ(sent(anonRequestCode).size(), 2);
    // The six names of the two repeaters give three rows: "*" and "$internal" are skipped, and the
    // second repeater's "north" is a repeat. The first two rows are "#north" and "north", both
    // shown without the "#".
    EXPECT_EQ(rows(*screen), (QStringList{QStringLiteral("north"), QStringLiteral("north"), QStringLiteral("south")}));
    EXPECT_EQ(screen->countText(), QStringLiteral("3 regions discovered"));

    // Either "north" stores "#north"; both rows then show it stored.
    screen->add(1);
    ASSERT_TRUE(runUntil(
        [&] {
            return rows(*screen) ==
                   QStringList{QStringLiteral("north+"), QStringLiteral("north+"), QStringLiteral("south")};
        },
        giveUp));
    const auto stored = await(database->getRegionTransportKeyByName(QStringLiteral("#north")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->key.toHex(), "2598eba175d6fc7e1f068d272a03eaf4");
    screen->add(0);
    // The first bar came from storing row 1. Row 0 has the same stored form, so it brings the
    // refusal as the second bar, and the database still holds one key.
    ASSERT_TRUE(runUntil([&] { return presenter.messageBars.size() == 2; }, giveUp));
    EXPECT_TRUE(presenter.messageBars.back().message == QStringLiteral("You have already added this region."));
    EXPECT_EQ(await(database->getRegionTransportKeys()).size(), 1);

    // An answer to another request changes nothing.
    QByteArray foreign = QByteArray::fromHex("8e0000009200");
    // One more than the tag in use, so this answer cannot belong to the running request. If tags
    // were not compared, the unknown key 0x23 would be asked for its regions and the count of two
    // below would rise.
    const uint32_t otherTag = lastTag() + 1;
    for (int shift = 0; shift < 32; shift += 8)
        foreign.append(char((otherTag >> shift) & 0xFF));
    foreign.append(QByteArray(32, '\x23'));
    radio.send(foreign);
    roundTrip();
    EXPECT_EQ(sent(anonRequestCode).size(), 2);

    // Clearing asks first.
    presenter.confirmAnswers = {false, true};
    screen->clear();
    // A declined question changes no row, so the wait is for the question itself and for the
    // screen to finish with it.
    ASSERT_TRUE(runUntil([&] { return presenter.confirmations.size() == 1 && screen->isIdle(); }, giveUp));
    EXPECT_EQ(screen->count(), 3);
    screen->clear();
    ASSERT_TRUE(runUntil([&] { return screen->count() == 0; }, giveUp));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Clear Results"));
}

// Below protocol 13 only contacts are asked, their path set direct first;
// below 8 nothing is asked at all.
TEST_F(DiscoverRegionsTest, OlderRadiosAskOnlyContactsOrNothing) {
    radio.state().firmwareProtocolVersion = 12;
    FakeRadioContact known = FakeRadioFrames::numberedContact(1);
    known.type = 2;
    radio.state().contacts = {known};
    await(RequestManager::syncContacts());
    radio.state().discoverableNodes = {repeater(known.publicKey.at(0), {QStringLiteral("alps")}),
                                       repeater('\x77', {QStringLiteral("fjords")})};
    // The helper filled the key with the contact's first byte repeated; the whole key has to match
    // for the node to be found among the contacts.
    radio.state().discoverableNodes.first().publicKey = known.publicKey;
    radio.clearReceivedFrames();
    LogCapture log;
    const auto screen = open();
    // Short, so that the end of the request's time, awaited below, comes quickly.
    screen->setDiscoveryDuration(std::chrono::milliseconds(300));
    screen->discover();
    ASSERT_TRUE(runUntil([&] { return screen->count() == 1; }, giveUp));
    EXPECT_EQ(rows(*screen), QStringList{QStringLiteral("alps")});
    EXPECT_EQ(sent(anonRequestCode).size(), 1);
    EXPECT_EQ(sent(anonRequestCode).first().mid(1, 32), known.publicKey);
    // Shows that the path was set on the radio itself: its own copy of the contact now has length
    // 0.
    EXPECT_EQ(radio.state().contacts.first().outPathLen, 0);
    EXPECT_EQ(log.countStartingWith(
                  QStringLiteral("[DiscoverRegionsScreen] Contact not found. Skipping region discovery: 7777")),
              1);
    // The request's time ends; the names stay.
    ASSERT_TRUE(runUntil([&] { return !screen->isDiscovering(); }, giveUp));
    EXPECT_EQ(screen->count(), 1);

    radio.state().firmwareProtocolVersion = 7;
    radio.clearReceivedFrames();
    const auto old = open();
    EXPECT_FALSE(old->isSupported());
    EXPECT_TRUE(old->updateText().contains(QStringLiteral("v1.10.0+")));
    old->discover();
    roundTrip();
    EXPECT_TRUE(sent(controlDataCode).isEmpty());
}

TEST_F(DiscoverRegionsTest, ARefusedRequestEndsTheDiscoveryWithItsError) {
    radio.setReplies(controlDataCode, {FakeRadioFrames::error(1)});
    const auto screen = open();
    screen->discover();
    ASSERT_TRUE(runUntil([&] { return !errors().isEmpty(); }, giveUp));
    // The discovery is already over when the error appears; it does not run on until its time
    // ends.
    EXPECT_FALSE(screen->isDiscovering());
}

} // namespace
