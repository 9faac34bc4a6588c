/*
 * Checks how a node's identity key is made, validated, sent and replaced. The first tests call the
 * IdentityKey functions directly, with known vectors, refused input and a bounded search. The
 * later ones run the screen's state on the fake radio: answers are queued in the presenter, an
 * action is started, and settle() waits until nothing is pending before fields, frames and message
 * bars are read. The last test follows one save through its whole path, from the local checks over
 * the confirmation and the node's reply to the new contact in the radio.
 */
#include "remote_fixture.h"

#include "screens/remote/change_identity_key_screen_state.h"
#include "screens/remote/identity_key.h"
#include "support/log_capture.h"

using testing_support::await;
using testing_support::runUntil;

namespace {

using Kind = DialogPresenter::MessageBarKind;

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Vectors from RFC 8032 (TEST 1) and the openssl command line.
TEST(IdentityKeyTest, KeysAndExpandedKeysFollowTheStandards) {
    // Lowercase throughout, because toHex() gives lowercase and the keys are compared as text.
    const struct {
        const char *seed;
        const char *publicKey;
    } vectors[] = {
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "3b6a27bcceb6a42d62a3a8d02a6f0d73653215771de243a63ac048a18b59da29"},
    };
    for (const auto &v : vectors) {
        SCOPED_TRACE(v.seed);
        EXPECT_EQ(IdentityKey::fromSeed(hex(v.seed)).publicKey.toHex(), QByteArray(v.publicKey));
    }
    // SHA-512 of 32 zero bytes (openssl dgst -sha512) with byte 31 clamped from 0x96 to 0x56.
    const QByteArray expanded = IdentityKey::expandPrivateKey(QByteArray(32, '\0'));
    // Clamping clears the top bit of byte 31 and sets the next one: 0x96 becomes 0x16, then 0x56.
    // Byte 0 is 0x50, whose low three bits are already clear, so it stays. The second half of the
    // hash is left untouched.
    EXPECT_EQ(expanded.toHex(), "5046adc1dba838867b2bbbfdd0c3423e58b57970b5267a90f57960924a87f156"
                                "0a6a85eaa642dac835424b5d7c8d637c00408c7a73da672b7f498521420b6dd3");
    const QString command = IdentityKey::setCommand(expanded);
    EXPECT_TRUE(command.startsWith(QStringLiteral("set prv.key ")));
    // "set prv.key " has 12 characters, and the 64 bytes of the expanded key make 128 hex digits.
    EXPECT_EQ(command.size(), 12 + 128);
    EXPECT_EQ(command.mid(12), command.mid(12).toLower());
}

TEST(IdentityKeyTest, TypedSeedsAndPrefixesAreChecked) {
    // 64 digits are 32 bytes; capitals show that a seed is accepted in either case.
    const QString seed64(64, QLatin1Char('A'));
    // A case without a title is input that must be accepted. Each refused case breaks one rule
    // only, length or alphabet, so the expected message doesn't depend on which is checked first.
    const struct {
        bool prefix;
        QString text;
        std::optional<QString> title;
        QString message;
    } cases[] = {
        {false, seed64, std::nullopt, QStringLiteral("")},
        {false, QString(63, QLatin1Char('0')), QStringLiteral("Invalid Seed"), QStringLiteral("Must be 32 bytes.")},
        {false, QString(65, QLatin1Char('0')), QStringLiteral("Invalid Seed"), QStringLiteral("Must be 32 bytes.")},
        {false, QString(63, QLatin1Char('0')) + QStringLiteral("g"), QStringLiteral("Invalid Seed"),
         QStringLiteral("Only A-F and 0-9 allowed.")},
        {true, QStringLiteral("AB"), std::nullopt, QStringLiteral("")},
        {true, QStringLiteral("a"), QStringLiteral("Invalid Prefix"),
         QStringLiteral("Prefix must be 2 hex characters.")},
        {true, QStringLiteral("abc"), QStringLiteral("Invalid Prefix"),
         QStringLiteral("Prefix must be 2 hex characters.")},
        {true, QStringLiteral("zz"), QStringLiteral("Invalid Prefix"), QStringLiteral("Only A-F and 0-9 allowed.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto refusal = c.prefix ? IdentityKey::prefixRefusal(c.text) : IdentityKey::seedRefusal(c.text);
        if (!c.title) {
            EXPECT_FALSE(refusal);
            continue;
        }
        // Ends the test when there is no refusal, since the next lines dereference it.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->title, c.title);
        EXPECT_EQ(refusal->message, c.message);
    }
    // Case matters in the reply: "OK" at the start means accepted, while "ok" is an ordinary text.
    // Both error spellings, "Error" and "Err", count as failures.
    const std::pair<const char *, IdentityKey::Reply> replies[] = {
        {"Error: bad key", IdentityKey::Reply::Failed},
        {"Err - x", IdentityKey::Reply::Failed},
        {"unknown config: prv.key", IdentityKey::Reply::FirmwareTooOld},
        {"OK - reboot to apply", IdentityKey::Reply::Accepted},
        {"ok", IdentityKey::Reply::Other},
        {"saved", IdentityKey::Reply::Other},
    };
    for (const auto &[reply, reading] : replies)
        EXPECT_EQ(IdentityKey::readReply(QString::fromUtf8(reply)), reading) << reply;
}

TEST(IdentityKeyTest, TheSearchFindsAPrefixInAnyCaseOrStops) {
    // Shared with the search, which ends without a result once it is set.
    std::atomic_bool stop = false;
    // One byte matches about one key in 256, so the limit of 60 seconds is far from being reached.
    for (const char *prefix : {"ab", "AB"}) {
        const auto pair = IdentityKey::findForPrefix(QString::fromUtf8(prefix), std::chrono::seconds(60), stop);
        ASSERT_TRUE(pair);
        EXPECT_TRUE(pair->publicKey.toHex().startsWith("ab"));
        // The seed found must lead back to the same public key, as the seed is what a user would
        // keep and type again.
        EXPECT_EQ(IdentityKey::fromSeed(pair->seed).publicKey, pair->publicKey);
    }
    // An impossible prefix ends with the limit, and at once when stopped.
    EXPECT_FALSE(IdentityKey::findForPrefix(QStringLiteral("xyz"), std::chrono::milliseconds(50), stop));
    // The prefix "ab" was found above, so an empty result now comes from the flag and not from the
    // search.
    stop = true;
    EXPECT_FALSE(IdentityKey::findForPrefix(QStringLiteral("ab"), std::chrono::seconds(60), stop));
}

// Runs the screen's state without opening it in the navigator. Each test holds the state as a
// local, so it is gone before TearDown() closes the database and the connection.
class IdentityKeyScreenTest : public RemoteTest {
protected:
    FakeRemoteNode &node() { return radio.state().remoteNodes[nodeKey]; }
    // Without the first three characters a sent text equals its key in cliReplies.
    QStringList commands() const {
        QStringList texts;
        for (const QString &text : sentTexts())
            texts << text.mid(3);
        return texts;
    }
    // Waits for both signs of work, with a long bound because a prefix search may be running. A
    // failed ASSERT in here leaves only this helper, and the calling test goes on.
    void settle(ChangeIdentityKeyScreenState &state) {
        ASSERT_TRUE(
            runUntil([&] { return state.isIdle() && state.busyActions().isEmpty(); }, std::chrono::seconds(30)));
    }
    // A key made from the seed typed in the dialog.
    void typeSeed(ChangeIdentityKeyScreenState &state, const QString &seed) {
        // The answer has to be queued before the action starts, because the action opens the
        // dialog that takes it.
        presenter.textAnswers = {seed};
        state.loadIdentityFromSeed();
        settle(state);
    }
};

TEST_F(IdentityKeyScreenTest, SeedsRandomKeysAndPrefixesFillTheFields) {
    ChangeIdentityKeyScreenState state({.publicKey = nodeKey});
    // Before any key is made, the prefix is the first byte of the node's present key.
    EXPECT_EQ(state.prefix(), QStringLiteral("a1"));
    EXPECT_TRUE(state.isSeedHidden());
    EXPECT_TRUE(state.isExpandedKeyHidden());
    typeSeed(state, QStringLiteral("9D61B19DEFFD5A60BA844AF492EC2CC44449C5697B326919703BAC031CAE7F60"));
    EXPECT_EQ(state.publicKeyText(),
              QStringLiteral("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"));
    // The seed was typed in capitals; the field shows it in lowercase.
    EXPECT_EQ(state.seedText(), QStringLiteral("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"));
    EXPECT_EQ(state.prefix(), QStringLiteral("d7"));
    // The first and last four bytes of the public key.
    EXPECT_EQ(state.shortKey(), QStringLiteral("<d75a9801...f707511a>"));
    // One digit short: the seed is refused and the fields keep the key made before.
    typeSeed(state, QString(63, QLatin1Char('0')));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Must be 32 bytes."));
    EXPECT_EQ(state.prefix(), QStringLiteral("d7"));

    state.generateRandomIdentity();
    EXPECT_EQ(state.publicKeyText().size(), 64);
    EXPECT_EQ(state.expandedKeyText().size(), 128);
    // The prefix follows the new key, whatever it turned out to be.
    EXPECT_EQ(state.publicKeyText().left(2), state.prefix());

    presenter.textAnswers = {QStringLiteral("ab")};
    // A second tap while the search runs asks nothing. A one-byte prefix is
    // found at once: the second tap is made as the search starts.
    bool tappedWhileSearching = false;
    // Acts on the state's own signal, which arrives while the search is marked as running; a tap
    // made after the call could come too late.
    const QMetaObject::Connection tapAgain =
        QObject::connect(&state, &ChangeIdentityKeyScreenState::busyActionsChanged, &state, [&] {
            if (!state.isSearching() || tappedWhileSearching) return;
            // Set before the second tap, so that a signal raised by that tap can't start another
            // one.
            tappedWhileSearching = true;
            state.chooseIdentityPrefix();
        });
    state.chooseIdentityPrefix();
    settle(state);
    // The lambda refers to a local that is destroyed before the state is, so the connection must
    // not outlive this step.
    QObject::disconnect(tapAgain);
    EXPECT_TRUE(tappedWhileSearching);
    // Two typed seeds and one prefix. A second tap that was let through would have made it four.
    EXPECT_EQ(presenter.textInputs.size(), 3u);
    EXPECT_TRUE(state.publicKeyText().startsWith(QStringLiteral("ab")));

    // A search out of time: the time-out message, the key unchanged.
    const QString found = state.publicKeyText();
    // A negative limit has passed before the search begins, so the time-out doesn't depend on luck
    // or on the speed of the machine. The message names 10 seconds all the same.
    state.setSearchLimitForTesting(std::chrono::milliseconds(-1));
    presenter.textAnswers = {QStringLiteral("00")};
    state.chooseIdentityPrefix();
    settle(state);
    EXPECT_FALSE(state.isSearching());
    EXPECT_EQ(presenter.messageBars.back().message,
              QStringLiteral("Couldn't find a matching prefix within 10 seconds."));
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Timed Out"));
    EXPECT_EQ(state.publicKeyText(), found);
}

TEST_F(IdentityKeyScreenTest, SavingChecksFirstThenSendsTheExpandedKeyAndReadsTheReply) {
    // Created before the first key exists, so that it covers everything the test does with seeds
    // and keys.
    LogCapture log;
    // Replaces the fixture's row for the node with distinct flags, path and position, so that the
    // copy made at the end can be told from default values.
    ContactResponse stored;
    stored.publicKey = nodeKey;
    stored.type = 2;
    stored.flags = 1;
    stored.outPathLen = 1;
    stored.outPath = QByteArray::fromHex("25").leftJustified(64, '\0');
    stored.advName = QStringLiteral("Hilltop");
    stored.advLat = -41286500;
    stored.advLon = 174776200;
    await(database->upsertContact(stored));
    ChangeIdentityKeyScreenState state({.publicKey = nodeKey});
    // The new contact is built from this row, so it has to be loaded before the save.
    ASSERT_TRUE(runUntil([&] { return state.contact().has_value(); }));
    state.save();
    settle(state);
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Can't save. Generate identity first."));
    // Keys beginning 00 or ff are refused before any frame.
    for (const char *prefix : {"00", "ff"}) {
        // No seed for such a key is written down here; one is searched for and then typed like any
        // other.
        std::atomic_bool stop = false;
        const auto pair = IdentityKey::findForPrefix(QString::fromUtf8(prefix), std::chrono::seconds(60), stop);
        ASSERT_TRUE(pair);
        typeSeed(state, QString::fromLatin1(pair->seed.toHex()));
        // Clears the earlier bars, so that the last one can only come from the save.
        presenter.messageBars.clear();
        state.save();
        settle(state);
        EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Public key must not start with 00 or FF"));
    }
    // The checks come before the question as well as before the frame: nothing was sent and nobody
    // was asked.
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
    EXPECT_TRUE(presenter.confirmations.empty());

    const QString seed = QStringLiteral("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    typeSeed(state, seed);
    const QString expandedHex = state.expandedKeyText();
    // Replies are looked up by the whole command, so the scripted ones below also require the
    // exact expanded key.
    const QString command = QStringLiteral("set prv.key ") + expandedHex;
    // Declining the question sends nothing.
    presenter.confirmAnswers = {false};
    state.save();
    settle(state);
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());

    // Replies that don't change the identity. A plain "ok" is shown as it came, as a success, but
    // isn't taken for the firmware's "OK".
    const struct {
        std::optional<QString> reply;
        QString message;
        Kind kind;
    } replies[] = {
        {QStringLiteral("Err - x"), QStringLiteral("Err - x"), Kind::Error},
        {QStringLiteral("Error: bad"), QStringLiteral("Error: bad"), Kind::Error},
        {QStringLiteral("unknown config: prv.key"),
         QStringLiteral("Please update your repeater firmware to perform this action"), Kind::Error},
        {QStringLiteral("ok"), QStringLiteral("ok"), Kind::Success},
    };
    for (const auto &r : replies) {
        SCOPED_TRACE(r.message.toStdString());
        // The command is the same in each round, so the insert replaces the reply of the round
        // before.
        node().cliReplies.insert(command, r.reply);
        presenter.confirmAnswers = {true};
        presenter.messageBars.clear();
        state.save();
        settle(state);
        EXPECT_EQ(commands().last(), command);
        ASSERT_FALSE(presenter.messageBars.empty());
        EXPECT_EQ(presenter.messageBars.back().message, r.message);
        EXPECT_EQ(presenter.messageBars.back().kind, r.kind);
    }
    // One declined save and four sent ones. None of the four replies led to the reboot question,
    // which would have raised the count.
    EXPECT_EQ(presenter.confirmations.size(), 5u);

    // "OK": the reboot question, and "Yes" adds the new identity with the old row's path.
    node().cliReplies.insert(command, QStringLiteral("OK"));
    // The first answer is for the save, the second for the reboot question that follows an
    // accepted key.
    presenter.confirmAnswers = {true, true};
    presenter.messageBars.clear();
    state.save();
    settle(state);
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Identity Key Changed!"));
    EXPECT_EQ(presenter.confirmations.back().confirmButtonText, QStringLiteral("Yes"));
    // The contact is added after the second answer, so its message is waited for separately.
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Contact has been added!"));
    const QByteArray newKey = hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    // Looks in the radio's own table, which shows that the contact was sent to the device and not
    // just stored in the app.
    const auto added = std::find_if(radio.state().contacts.begin(), radio.state().contacts.end(),
                                    [&](const FakeRadioContact &c) { return c.publicKey == newKey; });
    ASSERT_NE(added, radio.state().contacts.end());
    // The type, name, flags, path and position come from the old row; only the key is new.
    EXPECT_EQ(added->type, 2);
    EXPECT_EQ(added->name, QStringLiteral("Hilltop"));
    EXPECT_EQ(added->flags, 1);
    EXPECT_EQ(added->outPathLen, 1);
    EXPECT_EQ(added->outPath.left(1), QByteArray::fromHex("25"));
    EXPECT_EQ(added->latitude, -41286500);
    EXPECT_EQ(added->longitude, 174776200);

    // Neither the seed nor the expanded key reach the log.
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(seed, Qt::CaseInsensitive)) << line.toStdString();
        // The first 32 digits, a quarter of the key, are enough to find a line that holds it cut
        // short.
        EXPECT_FALSE(line.contains(expandedHex.left(32), Qt::CaseInsensitive)) << line.toStdString();
    }
}

} // namespace
