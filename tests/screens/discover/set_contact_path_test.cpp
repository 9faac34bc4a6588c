// The set-path screen's state against the fake radio: device information,
// prefill, live parse, picker, save.
#include "discover_fixture.h"

#include "modals/contact_selector_bottom_sheet_state.h"
#include "screens/discover/set_contact_path_screen_state.h"
#include "utils/hex_util.h"

#include <QCoreApplication>
#include <QPointer>

using testing_support::await;
using testing_support::runUntil;

// The navigator owns every opened state, and the fixture holds only a guarded pointer to the
// newest one. A test may open several screens in a row; they stay stacked until TearDown closes
// them.
class SetContactPathTest : public DiscoverTest {
protected:
    // A stored contact with that path, as the store holds it.
    Contact storedContact(int pathLen, const QByteArray &path) {
        ContactResponse contact;
        contact.publicKey = key('\x0C');
        contact.type = 1;
        contact.advName = QStringLiteral("Carol");
        // One byte packs the hop size and the hop count: the top two bits are the bytes per hop
        // minus one, the low six bits the hops. 0x42 is 2 bytes and 2 hops, 0xC1 is 4 bytes and 1
        // hop, and 0xFF marks a flood contact with no path.
        contact.outPathLen = uint8_t(pathLen);
        // The stored path has a fixed length of 64 bytes, so a shorter one is filled with zeros;
        // path must not be longer than that.
        contact.outPath = path + QByteArray(64 - path.size(), '\0');
        await(database->upsertContact(contact));
        FakeRadioContact onRadio;
        onRadio.publicKey = contact.publicKey;
        onRadio.name = contact.advName;
        // The fake radio gets the same key, because saving a path reads the contact back from the
        // radio.
        radio.state().contacts.append(onRadio);
        return *await(database->getContact(contact.publicKey));
    }
    // Opens the screen as its openers do; the navigator owns the state.
    SetContactPathScreenState &openScreen(const Contact &contact) {
        Navigator::instance().open<SetContactPathScreenState>({.contact = contact});
        state = navigator.top<SetContactPathScreenState>();
        // EXPECT rather than ASSERT, since the ASSERT macros return without a value and this
        // helper returns a reference.
        EXPECT_TRUE(state);
        EXPECT_TRUE(settle());
        // Drops the frames that opening caused, so later checks on receivedFrames see only what
        // the test itself sets off.
        radio.clearReceivedFrames();
        return *state;
    }
    bool settle() {
        // Dereferences the state, so it can be used only while the screen is open; a test that
        // closes the screen waits on the navigator's stack instead.
        return runUntil([&] { return state->isIdle() && !state->isBusy(); });
    }
    void TearDown() override {
        while (!navigator.stack.empty())
            navigator.closeTop();
        // Closed states may be waiting for deferred deletion, so those events are delivered here,
        // before the base fixture is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DiscoverTest::TearDown();
    }
    QStringList titles() const {
        QStringList texts;
        // An entry without a match gives an empty string rather than being skipped, so the indexes
        // still line up with the path.
        for (const auto &item : state->pathItems())
            texts.append(item.possibleRepeaters.isEmpty() ? QString() : item.possibleRepeaters.first().advName);
        return texts;
    }
    // Gone once the screen closed.
    QPointer<SetContactPathScreenState> state;
};

TEST_F(SetContactPathTest, TheDeviceDecidesTheChoiceAndTheSize) {
    struct DeviceCase {
        const char *name;
        int protocol;
        int hashMode;
        bool dropHashMode;
        bool multiByte;
        int bytesPerHop;
    };
    // The size is the hash mode plus one: mode 1 gives 2 bytes, mode 2 gives 3. Protocol 9 takes
    // away the choice but still uses the radio's size. Without the mode byte the size falls back
    // to 1, although the radio is set to mode 2.
    for (const DeviceCase &c :
         {DeviceCase{"protocol_10_mode_1", 10, 1, false, true, 2}, DeviceCase{"protocol_9", 9, 2, false, false, 3},
          DeviceCase{"no_hash_mode_byte", 10, 2, true, true, 1}}) {
        SCOPED_TRACE(c.name);
        radio.state().firmwareProtocolVersion = c.protocol;
        radio.state().pathHashMode = c.hashMode;
        // The shortened reply is built from the radio's state, so it must come after the two
        // settings above. The other branch restores the normal handler, which keeps the cases
        // independent of their order.
        if (c.dropHashMode)
            radio.setReplies(22, {FakeRadioFrames::deviceInfo(radio.state()).chopped(1)});
        else
            radio.resetHandler(22);
        openScreen(storedContact(0xFF, {}));
        EXPECT_EQ(state->isMultiByte(), c.multiByte);
        EXPECT_EQ(state->bytesPerHop(), c.bytesPerHop);
        EXPECT_EQ(state->pathText(), QString()) << "a flood contact starts empty";
    }
}

TEST_F(SetContactPathTest, AStoredPathPrefillsTheEntryAndItsSize) {
    radio.state().firmwareProtocolVersion = 10;
    // 0x42 means two hops of two bytes, so the four bytes are split as a1b2 and c3d4.
    openScreen(storedContact(0x42, QByteArray::fromHex("a1b2c3d4")));
    EXPECT_EQ(state->pathText(), QStringLiteral("a1b2,c3d4"));
    EXPECT_EQ(state->bytesPerHop(), 2);
    openScreen(storedContact(0xC1, QByteArray::fromHex("01020304")));
    EXPECT_EQ(state->pathText(), QStringLiteral("01020304"));
    EXPECT_EQ(state->bytesPerHop(), 4);
    // The entry was made of four-byte hops, so going from 4 to 2 empties it.
    state->setBytesPerHop(2);
    EXPECT_EQ(state->pathText(), QString());
    EXPECT_EQ(state->bytesPerHop(), 2);
    state->setPathText(QStringLiteral("abcd"));
    state->setBytesPerHop(2);
    EXPECT_EQ(state->pathText(), QStringLiteral("abcd")) << "the same size keeps the entry";
}

TEST_F(SetContactPathTest, EntriesListTheRepeatersTheyMatch) {
    addContact(QByteArray::fromHex("aabb") + QByteArray(30, '\x01'), QStringLiteral("First"), 2);
    addContact(QByteArray::fromHex("aacc") + QByteArray(30, '\x01'), QStringLiteral("Second"), 2);
    // Matches the prefix bb but has type 3, so it must not be counted as a repeater.
    addContact(QByteArray::fromHex("bb") + QByteArray(31, '\x01'), QStringLiteral("Room"), 3);
    openScreen(storedContact(0xFF, {}));
    // Replaced before anything settles; only the later text may decide the rows.
    state->setPathText(QStringLiteral("zz"));
    state->setPathText(QStringLiteral("aa,aabb,bb"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(state->pathItems().size(), 3);
    EXPECT_EQ(titles(), QStringList({QStringLiteral("First"), QStringLiteral("First"), QStringLiteral("")}));
    EXPECT_EQ(state->pathItems()[0].possibleRepeaters.size(), 2);
    const QAbstractItemModel *rows = state->entries();
    // Roles are addressed by number: +2 is the title and +3 the count text, so reordering the
    // model's roles breaks these checks.
    EXPECT_EQ(rows->data(rows->index(0, 0), Qt::UserRole + 3).toString(), QStringLiteral("2 known repeaters"));
    EXPECT_TRUE(rows->data(rows->index(0, 0), Qt::UserRole + 4).toBool());
    EXPECT_EQ(rows->data(rows->index(2, 0), Qt::UserRole + 2).toString(), QStringLiteral("<Unknown Repeater bb>"));
    EXPECT_EQ(rows->data(rows->index(2, 0), Qt::UserRole + 3).toString(), QStringLiteral("0 known repeaters"));
    state->setPathText(QStringLiteral("aa,z"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(state->pathItems().isEmpty()) << "text that does not parse shows no rows";
    state->setPathText(QStringLiteral("aa,bb,cc"));
    ASSERT_TRUE(settle());
    // The index counts from 0, so this takes out bb and rewrites the text from what is left.
    state->removePathIndex(1);
    EXPECT_EQ(state->pathText(), QStringLiteral("aa,cc"));
}

TEST_F(SetContactPathTest, PickedRepeatersAppendTheirKeyPrefixes) {
    radio.state().firmwareProtocolVersion = 10;
    radio.state().pathHashMode = 1;
    openScreen(storedContact(0xFF, {}));
    // Neither contact is stored: the picker's result is handed over directly, and only the keys
    // matter.
    Contact first;
    first.publicKey = QByteArray::fromHex("a1b2c3") + QByteArray(29, '\x01');
    Contact second;
    second.publicKey = QByteArray::fromHex("d4e5f6") + QByteArray(29, '\x01');
    state->pickRepeaters();
    ASSERT_TRUE(runUntil([&] { return navigator.stack.size() == 2; }));
    const auto *picker = navigator.top<ContactSelectorBottomSheetState>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title(), QStringLiteral("Select Repeaters"));
    EXPECT_TRUE(picker->multiSelect());
    // Closes the picker with a result, as a choice would. The order of the list is kept, and mode
    // 1 takes two bytes of each key: d4e5, then a1b2.
    navigator.closeTop(QVariant::fromValue(QList<Contact>{second, first}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(state->pathText(), QStringLiteral("d4e5,a1b2"));
}

TEST_F(SetContactPathTest, SaveWritesThePathReReadsTheContactAndCloses) {
    const Contact contact = storedContact(0xFF, {});
    openScreen(contact);
    // Empty parts are dropped, so this is a path of two one-byte hops.
    state->setPathText(QStringLiteral("aa,,bb,"));
    state->save();
    ASSERT_TRUE(runUntil([&] { return navigator.stack.empty() && !radio.receivedFrames(30).isEmpty(); }));
    const QList<QByteArray> writes = radio.receivedFrames(9);
    ASSERT_EQ(writes.size(), 1);
    // In this frame the key is in bytes 1 to 32, the packed length in byte 35 and the zero-filled
    // path in bytes 36 to 99. Two one-byte hops pack to 0x02.
    EXPECT_EQ(uint8_t(writes[0].at(35)), 0x02);
    EXPECT_EQ(writes[0].mid(36, 64), QByteArray::fromHex("aabb") + QByteArray(62, '\0'));
    EXPECT_EQ(writes[0].mid(1, 32), contact.publicKey);
    // The message and the stored contact are awaited separately, so the test does not depend on
    // which comes first.
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Path has been set!"));
    ASSERT_TRUE(runUntil([&] { return await(database->getContact(contact.publicKey))->outPathLen == 0x02; }));
}

TEST_F(SetContactPathTest, RefusedTextsSendNothingAndReadNothing) {
    openScreen(storedContact(0xFF, {}));
    // The first text has a part with an odd number of digits. The second has 64 hops, one more
    // than the 63 that fit in six bits.
    for (const QString &text :
         {QStringLiteral("aa,bbb"), QStringList(64, QStringLiteral("ab")).join(QLatin1Char(','))}) {
        presenter.messageBars.clear();
        state->setPathText(text);
        state->save();
        ASSERT_TRUE(settle());
        ASSERT_EQ(presenter.messageBars.size(), 1u);
        EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Invalid Path"));
    }
    // A frame that is never sent cannot be awaited, so a late one gets 100 ms to show up.
    testing_support::waitPast(std::chrono::milliseconds(100));
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());
    EXPECT_TRUE(radio.receivedFrames(30).isEmpty());
    EXPECT_EQ(navigator.stack.size(), 1u);
}

TEST_F(SetContactPathTest, ARadioErrorIsShownTheScreenStaysAndTheContactIsReRead) {
    openScreen(storedContact(0xFF, {}));
    radio.setReplies(9, {FakeRadioFrames::error(6)});
    state->setPathText(QStringLiteral("aa"));
    state->save();
    // The contact is read again even though the radio refused the write.
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames(30).isEmpty(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Illegal Arg"));
    EXPECT_EQ(navigator.stack.size(), 1u);
    EXPECT_FALSE(state->isBusy());
}
