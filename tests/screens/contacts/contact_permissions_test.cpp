// The permissions screen's state against the fake radio.
#include "contact_fixture.h"

#include "screens/contacts/contact_permissions_screen_state.h"

using testing_support::runUntil;
using namespace std::chrono_literals;

// Each test loads contacts into the fake radio, opens the screen on one key, changes choices and
// saves. Command 9 writes a contact and command 30 reads one, so the frames counted under those
// numbers show what a save did on the air.
class ContactPermissionsTest : public ContactFixture {
protected:
    ContactPermissionsScreenState &open(char keyByte) {
        // Assigning a new state replaces the one before it, so a reference returned by an earlier
        // call must not be used afterwards.
        state = std::make_unique<ContactPermissionsScreenState>(
            ContactPermissionsScreenState::Args{.publicKey = QByteArray(32, keyByte)});
        // EXPECT rather than ASSERT, because a fatal assertion compiles only in a function that
        // returns void.
        EXPECT_TRUE(settle());
        EXPECT_TRUE(runUntil([&] { return !state->subtitle().isEmpty(); }));
        return *state;
    }
    bool settle() {
        return runUntil([&] { return state->isIdle(); });
    }
    // Looks at the radio's own contact list, not the database row. The result is -1 when no
    // contact has the key, which cannot be mistaken for a set of flag bits.
    int flagsOnRadio(char keyByte) const {
        for (const FakeRadioContact &contact : radio.state().contacts)
            if (contact.publicKey == QByteArray(32, keyByte)) return contact.flags;
        return -1;
    }

    std::unique_ptr<ContactPermissionsScreenState> state;
};

TEST_F(ContactPermissionsTest, SavingAFavouriteChatUserKeepsItsMarkAndReadsTheChoicesBack) {
    FakeRadioContact chat = radioContact('\x11', 1, QStringLiteral("Bob"));
    // Bit 0x01 is the favourite mark. This screen has no choice for it, so a save has to carry it
    // over from the stored flags.
    chat.flags = 0x01;
    addContacts({chat});
    ContactPermissionsScreenState &screen = open('\x11');
    EXPECT_TRUE(screen.showRemoteCli());
    EXPECT_FALSE(screen.allowTelemetryBase());
    screen.setAllowTelemetryBase(true);
    screen.setAllowTelemetryLocation(true);
    screen.setAllowRemoteCli(true);
    screen.save();
    screen.save(); // a second quick press
    // The busy state is set before save() returns, which is how the second press is turned away.
    EXPECT_TRUE(screen.isBusy());
    ASSERT_TRUE(settle());
    const QList<QByteArray> writes = radio.receivedFrames(9);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(uint8_t(writes[0].at(34)), 0x17);
    // The rest of the frame is the stored row's.
    EXPECT_EQ(writes[0].mid(1, 32), QByteArray(32, '\x11'));
    // Going through constData() ends the text at the first zero byte, so the padding of the
    // 32-byte name field does not take part in the comparison.
    EXPECT_EQ(QString::fromUtf8(writes[0].mid(100, 32).constData()), QStringLiteral("Bob"));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Permissions Saved!"));
    EXPECT_FALSE(screen.isBusy());
    // Read back: the command that reads one contact went out again.
    EXPECT_GE(radio.receivedFrames(30).size(), 1);
    EXPECT_TRUE(screen.allowTelemetryBase());
    EXPECT_TRUE(screen.allowTelemetryLocation());
    EXPECT_FALSE(screen.allowTelemetryEnvironment());
    EXPECT_TRUE(screen.allowRemoteCli());
    ASSERT_TRUE(storedContact('\x11'));
    EXPECT_EQ(storedContact('\x11')->flags, 0x17);
}

TEST_F(ContactPermissionsTest, ARepeatersHiddenCommandLineBitIsKept) {
    FakeRadioContact repeater = radioContact('\x22', 2, QStringLiteral("Hill"));
    repeater.flags = 0x10;
    addContacts({repeater});
    ContactPermissionsScreenState &screen = open('\x22');
    // The choice is not offered for a repeater, but its value is still loaded, and save() builds
    // the new flags from it.
    EXPECT_FALSE(screen.showRemoteCli());
    EXPECT_TRUE(screen.allowRemoteCli());
    screen.setAllowTelemetryEnvironment(true);
    screen.save();
    ASSERT_TRUE(settle());
    // The stored 0x10 plus environment 0x08 gives 0x18. Dropping the hidden bit would leave 0x08.
    EXPECT_EQ(flagsOnRadio('\x22'), 0x18);
}

TEST_F(ContactPermissionsTest, ARadioThatKeepsItsFlagsShowsTheOldChoicesAgain) {
    addContacts({radioContact('\x11', 1, QStringLiteral("Bob"))});
    // The radio answers OK but leaves its contact list alone, so the read after the save brings
    // back flags without the new bit.
    radio.setHandler(9, [this](const QByteArray &) { radio.send(FakeRadioFrames::ok()); });
    ContactPermissionsScreenState &screen = open('\x11');
    screen.setAllowTelemetryBase(true);
    screen.save();
    ASSERT_TRUE(settle());
    EXPECT_EQ(radio.receivedFrames(9).size(), 1);
    // The screen shows what the radio reported after the write, not what was asked of it.
    EXPECT_FALSE(screen.allowTelemetryBase());
}

TEST_F(ContactPermissionsTest, NothingIsSavedWhileTheRadioIsStillRead) {
    addContacts({radioContact('\x11', 1, QStringLiteral("Bob"))});
    // Leaves the opening read without an answer. open() is not used here because it would wait for
    // that read to end.
    radio.ignore(30);
    state = std::make_unique<ContactPermissionsScreenState>(
        ContactPermissionsScreenState::Args{.publicKey = QByteArray(32, '\x11')});
    ASSERT_TRUE(runUntil([&] { return !state->subtitle().isEmpty(); }));
    EXPECT_TRUE(state->isLoading());
    state->setAllowTelemetryBase(true);
    state->save();
    // save() returns without starting anything while loading, since the flags it would build on
    // have not been read yet.
    EXPECT_FALSE(state->isBusy());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());
    // The read timed out: its own title, the choice left as it was.
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Failed to fetch contact info!"));
    EXPECT_TRUE(state->allowTelemetryBase());
}

TEST_F(ContactPermissionsTest, ARefusedWriteShowsItsErrorAndKeepsTheChoices) {
    addContacts({radioContact('\x11', 1, QStringLiteral("Bob"))});
    // The write is answered with an error, which must stop the save before the step that reads the
    // contact back.
    radio.setReplies(9, {FakeRadioFrames::error(2)});
    ContactPermissionsScreenState &screen = open('\x11');
    screen.setAllowTelemetryLocation(true);
    screen.save();
    ASSERT_TRUE(settle());
    EXPECT_EQ(presenter.messageBars.back().kind, DialogPresenter::MessageBarKind::Error);
    EXPECT_NE(presenter.messageBars.back().message, QStringLiteral("Permissions Saved!"));
    EXPECT_TRUE(screen.allowTelemetryLocation());
    // The single read is the one made on opening. Another would replace the user's choices with
    // the radio's old flags.
    EXPECT_EQ(radio.receivedFrames(30).size(), 1); // no reload
}
