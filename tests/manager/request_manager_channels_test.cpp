// The user-level channel operations and the advert position against the fake
// radio, a real database and the recording presenter.
#include "exceptions/custom_exception.h"
#include "user_operations_fixture.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

using testing_support::await;
using Kind = DialogPresenter::MessageBarKind;

namespace {
// Sixteen bytes, the length of a slot's secret, and unlike anything fillSlots() writes, so a slot
// found by it can only be the one a test put it in.
const QByteArray kSecret = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// Builds the expected slot write byte by byte instead of asking production code for it: the code
// 0x20, which is the 32 the tests pass to sent(), one byte of slot index, the name filled with
// zeros to 32 bytes, then the secret. With a 16-byte secret that makes 50 bytes. The name may have
// at most 32 bytes, as the padding can lengthen it but not cut it.
QByteArray setChannelFrame(int index, const char *name, const QByteArray &secret) {
    QByteArray nameField(name);
    nameField.append(QByteArray(32 - nameField.size(), '\0'));
    return QByteArray::fromHex("20") + QByteArray(1, char(index)) + nameField + secret;
}

class ChannelOperationsTest : public UserOperationsTest {
protected:
    // Every slot in use, with a secret of its own.
    void fillSlots() {
        // A reference, so that the loop changes the radio's own slots and not a copy.
        auto &radioSlots = radio.state().channels;
        for (int i = 0; i < radioSlots.size(); ++i) {
            radioSlots[i].name = QStringLiteral("Channel %1").arg(i);
            // The secret follows from the index: slot 1 holds sixteen bytes of 0x41, slot 2
            // sixteen of 0x42. The removal tests rebuild the same bytes to name the channel they
            // mean.
            radioSlots[i].secret = QByteArray(16, char(0x40 + i));
        }
    }

    // Reads the database, not the radio, so a check through it shows that an operation also
    // brought the store up to date. Tests that dereference the result need the slot's row to
    // exist, which is why they sync first.
    std::optional<Channel> storedSlot(int index) { return await(database->getChannel(index)); }
};
} // namespace

TEST_F(ChannelOperationsTest, AddingWritesTheFirstUnusedSlotAndGivesItsStoredRow) {
    fillSlots();
    // Two slots are free, so the test can tell the first free one from just any free one.
    radio.state().channels[3] = FakeRadioChannel{};
    radio.state().channels[5] = FakeRadioChannel{};
    // A slot without a name but with a secret is in use.
    radio.state().channels[2].name.clear();

    const std::optional<Channel> added = await(RequestManager::addChannel(QStringLiteral("#hiking"), kSecret));
    ASSERT_TRUE(added);
    // Judging by an empty name alone would give slot 2 here, and searching from the end would give
    // slot 5.
    EXPECT_EQ(added->channelIdx, 3);
    EXPECT_EQ(added->name, QStringLiteral("#hiking"));
    EXPECT_EQ(added->secret, kSecret);
    ASSERT_EQ(sent(32).size(), 1);
    EXPECT_EQ(sent(32).first(), setChannelFrame(3, "#hiking", kSecret));
    // The second free slot stays empty: one call fills one slot.
    EXPECT_EQ(radio.state().channels[5].name, QString());
}

TEST_F(ChannelOperationsTest, AddingWhenEverySlotIsUsedFailsWithTheChannelLimit) {
    fillSlots();
    // Caught by hand rather than with EXPECT_THROW, because the text in the exception is checked
    // too. FAIL() covers the case that nothing is thrown.
    try {
        await(RequestManager::addChannel(QStringLiteral("#full"), kSecret));
        FAIL() << "added a channel";
    } catch (const CustomException &error) {
        EXPECT_EQ(error.message, QStringLiteral("You have reached the channel limit. Please remove an existing "
                                                "channel to add a new one."));
    }
    // The limit is found before any write, so no used slot is overwritten.
    EXPECT_TRUE(sent(32).isEmpty());
}

TEST_F(ChannelOperationsTest, AddingWithoutAViewDoesNothing) {
    view.reset();
    EXPECT_EQ(await(RequestManager::addChannel(QStringLiteral("#x"), kSecret)), std::nullopt);
    // Looks at frames of every code, so even reading the slots to look for a free one would fail
    // the test.
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

TEST_F(ChannelOperationsTest, RenamingFindsTheSlotBySecretAndNeedsNoView) {
    view.reset();
    fillSlots();
    radio.state().channels[4].secret = kSecret;
    // Brings the filled slots into the database before the rename, and the next line drops the
    // frames this took.
    await(RequestManager::syncChannels());
    radio.clearReceivedFrames();

    await(RequestManager::renameChannel(QStringLiteral("Renamed"), kSecret));
    ASSERT_EQ(sent(32).size(), 1);
    // The caller gives no index. The 4 in the frame comes from matching the secret, and the secret
    // is written back unchanged beside the new name.
    EXPECT_EQ(sent(32).first(), setChannelFrame(4, "Renamed", kSecret));
    EXPECT_EQ(storedSlot(4)->name, QStringLiteral("Renamed"));

    try {
        await(RequestManager::renameChannel(QStringLiteral("Nope"), QByteArray(16, '\x7f')));
        FAIL() << "renamed an unknown channel";
    } catch (const CustomException &error) {
        EXPECT_EQ(error.message, QStringLiteral("Could not find channel to rename!"));
    }
    // Still the one write from the first rename: the unknown secret ended in the exception before
    // anything was sent.
    EXPECT_EQ(sent(32).size(), 1);
}

TEST_F(ChannelOperationsTest, RemovingAsksThenClearsTheSlotAndMarksItUnused) {
    fillSlots();
    await(RequestManager::syncChannels());
    // Drops the frames of the sync, so that the exact counts of reads and writes below belong to
    // the removal alone.
    radio.clearReceivedFrames();

    presenter.confirmAnswers = {false};
    await(RequestManager::removeChannel(2, QByteArray(16, char(0x42))));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Remove Channel"));
    EXPECT_EQ(presenter.confirmations[0].message,
              QStringLiteral("Are you sure you want to remove this channel? Please make sure to save a copy of the "
                             "Secret Key if you still need it!"));
    EXPECT_EQ(presenter.confirmations[0].confirmButtonText, QStringLiteral("Remove"));
    // Declining ends the operation before any traffic; the slot is not even read.
    EXPECT_TRUE(radio.receivedFrames().isEmpty());

    presenter.confirmAnswers = {true};
    await(RequestManager::removeChannel(2, QByteArray(16, char(0x42))));
    ASSERT_EQ(sent(32).size(), 1);
    // A removal goes out as an ordinary slot write with an empty name and sixteen zero bytes as
    // the secret.
    EXPECT_EQ(sent(32).first(), setChannelFrame(2, "", QByteArray(16, '\0')));
    // Read once before the removal, once after.
    EXPECT_EQ(sent(31).size(), 2);
    // The row is kept and emptied, not deleted, so the database still has an entry for slot 2.
    EXPECT_EQ(storedSlot(2)->name, QString());
    EXPECT_EQ(storedSlot(2)->secret, QByteArray(16, '\0'));
    // One bar for both calls together, so the declined one showed none.
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].kind, Kind::Success);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Channel has been removed"));
}

// While the question is open the slot may change under the channel shown: a
// sync or an import moves another channel in, or the slot is emptied. The
// slot is read again after the answer and cleared only while it still holds
// the secret shown.
TEST_F(ChannelOperationsTest, RemovingLeavesASlotThatNoLongerHoldsTheChannelShown) {
    struct Case {
        const char *name;
        FakeRadioChannel movedIn;
    };
    // Covers both ways to lose the channel: the slot holds someone else's secret, or none.
    // Clearing the first would destroy a channel the user never chose.
    const Case cases[] = {
        {"another channel", {QStringLiteral("#moved"), kSecret}},
        {"an emptied slot", {QString(), QByteArray(16, '\0')}},
    };
    for (const Case &c : cases) {
        fillSlots();
        await(RequestManager::syncChannels());
        radio.clearReceivedFrames();
        presenter.messageBars.clear();
        presenter.confirmAnswers = {true};
        // Swaps the slot on the radio alone, while the question is open, so the store still shows
        // the old channel when the answer arrives. Capturing the case by reference works because
        // the removal is awaited within the same pass of the loop.
        presenter.confirmDelay = [this, &c]() -> QCoro::Task<void> {
            radio.state().channels[2] = c.movedIn;
            co_return;
        };

        // Passes the secret the user was shown, sixteen bytes of 0x42, which the slot no longer
        // holds by the time it is compared.
        await(RequestManager::removeChannel(2, QByteArray(16, char(0x42))));
        EXPECT_TRUE(sent(32).isEmpty()) << c.name;
        EXPECT_EQ(radio.state().channels[2].name, c.movedIn.name) << c.name;
        EXPECT_EQ(radio.state().channels[2].secret, c.movedIn.secret) << c.name;
        // The store follows the slot as it is now.
        EXPECT_EQ(storedSlot(2)->name, c.movedIn.name) << c.name;
        EXPECT_EQ(storedSlot(2)->secret, c.movedIn.secret) << c.name;
        ASSERT_EQ(presenter.messageBars.size(), 1u) << c.name;
        EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error) << c.name;
        EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to remove channel!")) << c.name;
        EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Could not find channel to remove!")) << c.name;
    }
}

TEST_F(ChannelOperationsTest, ARefusedRemovalKeepsTheSlotAndStillReReadsIt) {
    fillSlots();
    await(RequestManager::syncChannels());
    radio.clearReceivedFrames();
    radio.setReplies(32, {FakeRadioFrames::error(6)});

    presenter.confirmAnswers = {true};
    await(RequestManager::removeChannel(1, QByteArray(16, char(0x41))));
    EXPECT_EQ(storedSlot(1)->name, QStringLiteral("Channel 1"));
    // One read checks the secret before the write, the other follows the write even though it was
    // refused, so the store ends up with what the radio really holds.
    EXPECT_EQ(sent(31).size(), 2);
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to remove channel!"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("error"));
}

TEST_F(ChannelOperationsTest, SavingTheAdvertPositionSendsMicroDegreesAndTakesOverTheRadiosReport) {
    await(RequestManager::setAdvertLatLong(-41.2865, 174.7762));
    ASSERT_EQ(sent(14).size(), 1);
    // Degrees times one million: -41.2865 becomes -41286500. Negative values travel as the same 32
    // bits read as unsigned, lowest byte first, hence the casts.
    EXPECT_EQ(sent(14).first(),
              QByteArray::fromHex("0e") + uint32Le(uint32_t(-41286500)) + uint32Le(uint32_t(174776200)));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Position has been saved"));
    EXPECT_EQ(sent(1).size(), 1);
    ASSERT_TRUE(ConnectionManager::currentSelfInfo());
    // These values come from the self-information read again after the save, counted just above,
    // and not from the arguments.
    EXPECT_EQ(ConnectionManager::currentSelfInfo()->advLat, -41286500);
    EXPECT_EQ(ConnectionManager::currentSelfInfo()->advLon, 174776200);
}

TEST_F(ChannelOperationsTest, TheAdvertPositionGoesAsTheNearestMicroDegreeAndOneOffTheGlobeIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double latitude;
        double longitude;
        // The two coordinates sent; none when refused before sending.
        std::optional<std::pair<int32_t, int32_t>> sent;
    };
    // A degree value times one million can land just beside a whole number in floating point, so
    // it has to be rounded, not cut off. The limits themselves are allowed, as 90 and -180 show,
    // while one micro-degree beyond is refused. NaN needs its own case because every ordering
    // comparison with it is false, so a plain "too small or too large" test would let it pass.
    const Case cases[] = {
        {0.0003, -0.0003, std::pair{300, -300}},
        {-36.848461, 174.763336, std::pair{-36848461, 174763336}},
        {90, -180, std::pair{90000000, -180000000}},
        {90.5, 0, std::nullopt},
        {0, -180.000001, std::nullopt},
        {nan, 1, std::nullopt},
        {1, std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Case &c : cases) {
        presenter.messageBars.clear();
        radio.clearReceivedFrames();
        await(RequestManager::setAdvertLatLong(c.latitude, c.longitude));
        // Each call shows exactly one bar, whether the position was saved or refused.
        ASSERT_EQ(presenter.messageBars.size(), 1u) << c.latitude << "," << c.longitude;
        if (c.sent) {
            ASSERT_EQ(sent(14).size(), 1) << c.latitude;
            EXPECT_EQ(sent(14).first(), QByteArray::fromHex("0e") + uint32Le(uint32_t(c.sent->first)) +
                                            uint32Le(uint32_t(c.sent->second)));
            EXPECT_EQ(presenter.messageBars[0].kind, Kind::Success);
        } else {
            EXPECT_TRUE(sent(14).isEmpty()) << c.latitude << "," << c.longitude;
            EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error);
            EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to save position!"));
        }
    }
}

TEST_F(ChannelOperationsTest, ARefusedPositionIsShownAndTheSelfInformationIsStillReRead) {
    // The self-information read ignores an error answer and ends by its
    // time-out, short once the radio has refused the position.
    radio.setHandler(14, [this](const QByteArray &) {
        // The time-out is shortened in the handler and not before the call, so that the position
        // command itself still starts under the long one and ends by the refusal.
        radio.send(FakeRadioFrames::error(6));
        shortenTimeout(&RequestTimeouts::radioDefault);
    });
    radio.setReplies(1, {FakeRadioFrames::error(1)});
    await(RequestManager::setAdvertLatLong(1.5, 2.5));
    // The self-information read fails as well, but adds no bar of its own.
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to save position!"));
    EXPECT_EQ(sent(1).size(), 1);

    view.reset();
    radio.clearReceivedFrames();
    await(RequestManager::setAdvertLatLong(1.5, 2.5));
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}
