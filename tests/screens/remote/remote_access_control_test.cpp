/*
 * Drives the access list screen and its user form against the scripted radio, from fetching the
 * list to the setperm commands that change it. Two sources are seeded before each test: stored
 * contacts, which supply names and full keys, and the node's access list, which identifies users
 * by six-byte prefixes. open() shows the list screen and waits for its first list, so a test that
 * uses it starts from three known rows. Changes are then read back from the command text the radio
 * received and, where the list screen is involved, from its rows or the message bar.
 */
#include "remote_fixture.h"

#include "modals/contact_selector_bottom_sheet_state.h"
#include "screens/remote/access_control_add_user_screen_state.h"
#include "screens/remote/access_control_screen_state.h"

using testing_support::await;
using testing_support::runUntil;

namespace {

using Kind = DialogPresenter::MessageBarKind;

// The first six bytes, 0a0b0c0d0e0f, are what the node's list holds and what a revoke sends; the
// form sends all 32 bytes.
const QByteArray kRoomKey = QByteArray::fromHex("0a0b0c0d0e0f1112131415161718191a1b1c1d1e1f20212223242526272829aa");
const QByteArray kChatKey = QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedf");

// The repeater's access list in the fake radio: the own radio, a stored room
// server, a key nobody knows and two empty slots.
class AccessControlTest : public RemoteTest {
protected:
    void SetUp() override {
        // The base goes first, because storeContact() writes to the database that it opens.
        RemoteTest::SetUp();
        storeContact(kRoomKey, 3, QStringLiteral("town room"));
        storeContact(kChatKey, 1, QStringLiteral("Alice"));
        node().accessList = {{radio.state().publicKey.left(6), 3},
                             {{}, 0},
                             {kRoomKey.left(6), 2},
                             {QByteArray::fromHex("ffeeddccbbaa"), 1},
                             {{}, 0}};
    }

    // A reference into the live radio state, so a reply scripted in the middle of a test applies
    // to the commands that follow.
    FakeRemoteNode &node() { return radio.state().remoteNodes[nodeKey]; }

    // Writes the row to the app's database and leaves the radio's own contact table as it is. The
    // upsert is awaited, so the row exists before a screen looks it up.
    void storeContact(const QByteArray &key, int type, const QString &name) {
        ContactResponse contact;
        contact.publicKey = key;
        contact.type = uint8_t(type);
        contact.outPathLen = 0xFF;
        contact.outPath = QByteArray(64, '\0');
        contact.advName = name;
        await(database->upsertContact(contact));
    }

    QStringList names(const AccessControlScreenState &state) const {
        QStringList list;
        for (const auto &entry : state.list())
            list << entry.name;
        return list;
    }

    // Drops the first three characters of each sent text. What remains has the form that keys
    // cliReplies, such as "setperm 0a0b0c0d0e0f 0".
    QStringList commands() const {
        QStringList texts;
        for (const QString &text : sentTexts())
            texts << text.mid(3);
        return texts;
    }

    // Uses EXPECT, since the ASSERT macros return without a value and this method has to return a
    // reference.
    AccessControlScreenState &open() {
        Navigator::instance().open<AccessControlScreenState>({.publicKey = nodeKey});
        auto *state = navigator.top<AccessControlScreenState>();
        EXPECT_TRUE(state);
        EXPECT_TRUE(runUntil([&] { return state->hasList(); }));
        return *state;
    }
};

TEST_F(AccessControlTest, OpeningFetchesAndNamesEntriesByTheOwnRadioThenTheStore) {
    AccessControlScreenState &state = open();
    // The whole list comes from a single request, so opening must not ask the node twice.
    EXPECT_EQ(radio.receivedFrames(50).size(), 1);
    // Sorted by name without regard to case.
    EXPECT_EQ(names(state), QStringList({QStringLiteral("Fake Radio"), QStringLiteral("town room"),
                                         QStringLiteral("Unknown Contact")}));
    // Five slots less the two empty ones. The rows are indexed below, so a wrong size has to end
    // the test here.
    ASSERT_EQ(state.list().size(), 3);
    // The node sent six bytes of this key; the full key shows that the prefix was matched to the
    // own radio, which has no row in the contact store.
    EXPECT_EQ(state.list()[0].publicKey, radio.state().publicKey);
    EXPECT_EQ(state.list()[0].contactType, 1);
    EXPECT_EQ(state.list()[1].publicKey, kRoomKey);
    EXPECT_EQ(state.list()[1].contactType, 3);
    // A prefix without a match gives no full key and no type. The row stays in the list but can't
    // be edited, as canEdit shows below.
    EXPECT_TRUE(state.list()[2].publicKey.isEmpty());
    EXPECT_EQ(state.list()[2].contactType, -1);
    QAbstractListModel &rows = *state.entries();
    // Finds a role by its name, so the test doesn't depend on the numbers of the roles.
    const auto role = [&](int row, const char *name) { return rows.data(rows.index(row), rows.roleNames().key(name)); };
    EXPECT_EQ(role(1, "prefixText").toString(), QStringLiteral("<0a0b0c0d0e0f...>"));
    EXPECT_EQ(role(1, "accessText").toString(), QStringLiteral("Access: Read/Write"));
    EXPECT_FALSE(role(2, "canEdit").toBool());
    // 0x80 has an alert bit set and role bits of 0, which none of the access names covers.
    EXPECT_EQ(AccessControlScreenState::accessLevelText({0x80}), QStringLiteral("Unknown"));
}

TEST_F(AccessControlTest, AFailedFirstFetchOffersRetry) {
    // The node stays silent on the list request, so the fetch ends by the fixture's short time
    // limits.
    node().silent.insert(QStringLiteral("binary"));
    Navigator::instance().open<AccessControlScreenState>({.publicKey = nodeKey});
    auto *state = navigator.top<AccessControlScreenState>();
    ASSERT_TRUE(state);
    // Waits for the end of the fetch and not for hasList(), which stays false after a failure.
    ASSERT_TRUE(runUntil([&] { return !state->isLoading() && state->isIdle(); }));
    EXPECT_FALSE(state->hasList());
    ASSERT_TRUE(lastBar());
    EXPECT_EQ(lastBar()->message, QStringLiteral("timeout"));
    node().silent.clear();
    state->getAccessList();
    ASSERT_TRUE(runUntil([&] { return state->hasList(); }));
    EXPECT_EQ(state->list().size(), 3);
}

TEST_F(AccessControlTest, RevokingByPrefixRemovesTheRowOnlyAfterOk) {
    AccessControlScreenState &state = open();
    // The row is looked up by name because its index follows from the sorting.
    const int room = int(names(state).indexOf(QLatin1String("town room")));
    presenter.confirmAnswers = {false};
    state.revoke(room);
    ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
    EXPECT_TRUE(commands().isEmpty());

    // Level 0 revokes, and the user is named by prefix. The refusal is keyed by the exact command
    // text, so a command worded differently would miss it.
    node().cliReplies.insert(QStringLiteral("setperm 0a0b0c0d0e0f 0"), QStringLiteral("Err - no such user"));
    presenter.confirmAnswers = {true};
    state.revoke(room);
    ASSERT_TRUE(runUntil([&] { return state.isIdle() && state.busyActions().isEmpty(); }));
    EXPECT_EQ(presenter.confirmations.back().message,
              QStringLiteral("Are you sure you want to revoke access for 'town room'?"));
    EXPECT_EQ(lastBar()->kind, Kind::Error);
    EXPECT_EQ(state.list().size(), 3);

    // Without the scripted refusal the radio gives its default reply, which the screen takes as
    // success.
    node().cliReplies.remove(QStringLiteral("setperm 0a0b0c0d0e0f 0"));
    presenter.confirmAnswers = {true};
    state.revoke(room);
    ASSERT_TRUE(runUntil([&] { return state.isIdle() && state.busyActions().isEmpty(); }));
    EXPECT_EQ(commands().last(), QStringLiteral("setperm 0a0b0c0d0e0f 0"));
    EXPECT_EQ(lastBar()->message, QStringLiteral("Permissions have been updated!"));
    EXPECT_EQ(names(state), QStringList({QStringLiteral("Fake Radio"), QStringLiteral("Unknown Contact")}));
}

TEST_F(AccessControlTest, AUserSavedInTheFormReplacesItsRowAndAnAddedContactJoins) {
    AccessControlScreenState &state = open();
    // Edit the room server: its row is replaced, not doubled.
    state.edit(int(names(state).indexOf(QLatin1String("town room"))));
    auto *form = navigator.top<AccessControlAddUserScreenState>();
    ASSERT_TRUE(form);
    // Preselected from the room server's entry in the access list, which has permission 2.
    EXPECT_EQ(form->role(), 2);
    form->setRole(3);
    form->save();
    // A successful save closes the form, so the form pointer must not be used from here on.
    ASSERT_TRUE(runUntil([&] { return navigator.top<AccessControlScreenState>() == &state; }));
    // Unlike a revoke, a save names the user by the full key.
    EXPECT_EQ(commands().last(),
              QStringLiteral("setperm ") + QString::fromLatin1(kRoomKey.toHex()) + QStringLiteral(" 3"));
    ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
    EXPECT_EQ(names(state), QStringList({QStringLiteral("Fake Radio"), QStringLiteral("town room"),
                                         QStringLiteral("Unknown Contact")}));
    EXPECT_EQ(state.list()[1].permissions.value, 3);

    // A contact picked from the chat contacts is added as read only by default.
    state.addUser();
    auto *picker = navigator.top<ContactSelectorBottomSheetState>();
    ASSERT_TRUE(picker);
    // Closes the picker with Alice as its result, as a choice made in it would; the form for her
    // opens afterwards.
    navigator.closeTop(QVariant::fromValue(QList<Contact>{*await(database->getContact(kChatKey))}));
    ASSERT_TRUE(runUntil([&] { return navigator.top<AccessControlAddUserScreenState>(); }));
    navigator.top<AccessControlAddUserScreenState>()->save();
    ASSERT_TRUE(runUntil([&] { return navigator.top<AccessControlScreenState>() == &state && state.isIdle(); }));
    EXPECT_EQ(commands().last(),
              QStringLiteral("setperm ") + QString::fromLatin1(kChatKey.toHex()) + QStringLiteral(" 1"));
    // Alice now sorts first, which is why row 0 is the one edited below.
    EXPECT_EQ(names(state), QStringList({QStringLiteral("Alice"), QStringLiteral("Fake Radio"),
                                         QStringLiteral("town room"), QStringLiteral("Unknown Contact")}));
    // A refused save keeps the form open.
    state.edit(0);
    form = navigator.top<AccessControlAddUserScreenState>();
    ASSERT_TRUE(form);
    // The form starts with the role 1 saved before, so an unchanged save sends exactly this
    // command and gets the refusal.
    node().cliReplies.insert(QStringLiteral("setperm ") + QString::fromLatin1(kChatKey.toHex()) + QStringLiteral(" 1"),
                             QStringLiteral("Err - full"));
    form->save();
    ASSERT_TRUE(runUntil([&] { return form->busyActions().isEmpty() && form->isIdle(); }));
    EXPECT_EQ(navigator.top<AccessControlAddUserScreenState>(), form);
    EXPECT_EQ(lastBar()->message, QStringLiteral("Err - full"));
}

// The permission byte: role in the low bits, alerts on a sensor; hidden
// alert bits pass through elsewhere.
TEST_F(AccessControlTest, TheFormSendsTheRoleWithTheAlertBits) {
    // The sensor is set up on both sides: a stored row for the form to look up, and a node and
    // contact in the radio to receive the command.
    const QByteArray sensorKey = QByteArray(32, '\x44');
    storeContact(sensorKey, 4, QStringLiteral("Weather"));
    radio.state().remoteNodes[sensorKey] = {};
    FakeRadioContact sensor;
    sensor.publicKey = sensorKey;
    sensor.type = 4;
    radio.state().contacts.append(sensor);
    // One save: the node it goes to, the permissions held before, the choices made in the form and
    // the byte expected in the command.
    struct Case {
        QByteArray node;
        std::optional<AclPermissions> current;
        int role;
        bool low;
        bool high;
        int sent;
    };
    // Low-priority alerts add 64 and high-priority alerts 128 to the role: 3 + 64 + 128 = 195, 1 +
    // 64 = 65 and 3 + 64 = 67. The last case is a repeater, which shows no alerts; its 66 is role
    // 2 with the 64 it already had.
    const Case cases[] = {
        {sensorKey, std::nullopt, 3, true, true, 195},
        {sensorKey, std::nullopt, 1, true, false, 65},
        {sensorKey, std::nullopt, 3, true, false, 67},
        {nodeKey, AclPermissions{66}, 2, true, false, 66},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent);
        AccessControlAddUserScreenState form(
            {.nodeKey = c.node, .user = {1, QStringLiteral("Alice"), kChatKey, {}}, .current = c.current});
        // The node's type decides whether alerts are shown, so the check has to wait until the
        // contact is loaded.
        ASSERT_TRUE(runUntil([&] { return form.contact().has_value(); }));
        EXPECT_EQ(form.showsAlerts(), c.node == sensorKey);
        form.setRole(c.role);
        form.setReceiveLowPriority(c.low);
        form.setReceiveHighPriority(c.high);
        form.save();
        ASSERT_TRUE(runUntil([&] { return form.isIdle() && form.busyActions().isEmpty(); }));
        // The command carries Alice's key in every case; the node only decides where it goes and
        // whether alerts are offered.
        EXPECT_EQ(commands().last(), QStringLiteral("setperm ") + QString::fromLatin1(kChatKey.toHex()) +
                                         QStringLiteral(" ") + QString::number(c.sent));
    }
    // 0x83 preselects admin with the high-priority alerts only.
    AccessControlAddUserScreenState edited({.nodeKey = sensorKey, .user = {}, .current = AclPermissions{0x83}});
    // 0x83 is 128 + 3, with the 64 for low-priority alerts absent.
    EXPECT_EQ(edited.role(), 3);
    EXPECT_TRUE(edited.receiveHighPriority());
    EXPECT_FALSE(edited.receiveLowPriority());
    // Without the node's stored row: no alerts card and no subtitle.
    AccessControlAddUserScreenState unknownNode({.nodeKey = QByteArray(32, '\x01'), .user = {}, .current = {}});
    EXPECT_FALSE(unknownNode.showsAlerts());
    EXPECT_EQ(unknownNode.subtitle(), QStringLiteral(""));
}

} // namespace
