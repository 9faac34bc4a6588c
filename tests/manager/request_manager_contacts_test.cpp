// The user-level contact operations against the fake radio, a real database
// and the recording presenter.
#include "database/rows/contact_util.h"
#include "exceptions/companion_error_exception.h"
#include "exceptions/custom_exception.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "ui/app_start_up_steps.h"
#include "user_operations_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

using namespace std::chrono_literals;
using testing_support::await;
using Kind = DialogPresenter::MessageBarKind;

namespace {
// Full length, 32 bytes, and not the key of the contact the fixture stores, so adding it always
// concerns a new contact.
const QByteArray kKey = QByteArray::fromHex("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc");

// The name as it stands in a contact frame, filled with zeros to 32 bytes. The limit counts bytes,
// not characters, and a longer name would not be cut.
QByteArray nameField(const char *name) {
    QByteArray field(name);
    field.append(QByteArray(32 - field.size(), '\0'));
    return field;
}

class ContactOperationsTest : public UserOperationsTest {
protected:
    void SetUp() override {
        // Has to come first: the contact below goes to a radio and a database that the base
        // fixtures set up.
        UserOperationsTest::SetUp();
        known = namedContact(7, QStringLiteral("Hill Top"));
        known.type = 2;
        // Two bytes of the path count. The field is still 64 bytes wide, so the rest is filled
        // with zeros, just as the frames carry it.
        known.outPathLen = 2;
        known.outPath = QByteArray::fromHex("aabb").leftJustified(64, '\0');
        addKnownContact(known);
    }

    // Gives a copy of the row, which later operations leave alone, so it can serve as the state
    // before. Works only while the contact is stored; after a removal use stored(), which may be
    // empty.
    Contact knownRow() { return *stored(known.publicKey); }

    // Compares one bar by its position, counted from 0, and does not object to further bars; tests
    // that care check the size or emptiness themselves. The ASSERT keeps the index within range,
    // but it leaves only this helper, and the calling test goes on.
    void expectBar(size_t index, Kind kind, const QString &title, const QString &message) {
        ASSERT_GT(presenter.messageBars.size(), index);
        EXPECT_EQ(presenter.messageBars[index].kind, kind);
        EXPECT_EQ(presenter.messageBars[index].title, title);
        EXPECT_EQ(presenter.messageBars[index].message, message);
    }

    FakeRadioContact known;
};
} // namespace

TEST_F(ContactOperationsTest, WithoutAViewNoOperationTouchesTheRadioOrTheStore) {
    view.reset();
    // Taken before the calls, so that the last check can compare the whole row and catch a change
    // in any field.
    const Contact row = knownRow();
    radio.clearReceivedFrames();
    EXPECT_FALSE(await(RequestManager::addContact(1, kKey, QStringLiteral("New"))));
    // The false skips the question, so it is the missing view and not an unanswered dialog that
    // stops the removal.
    EXPECT_FALSE(await(RequestManager::removeContact(known.publicKey, false)));
    await(RequestManager::updateContactName(row, QStringLiteral("x")));
    await(RequestManager::updateContactIsFavourite(row, true));
    await(RequestManager::setDirectContactPath(row));
    await(RequestManager::forgetContactPosition(row));
    await(RequestManager::resetContactPath(known.publicKey));
    EXPECT_FALSE(await(RequestManager::resetContactLastMod(row)));
    await(RequestManager::shareContact(known.publicKey));
    await(RequestManager::exportContact(known.publicKey));
    await(RequestManager::exportSelfContact());

    EXPECT_TRUE(radio.receivedFrames().isEmpty());
    EXPECT_TRUE(presenter.messageBars.empty());
    EXPECT_TRUE(presenter.confirmations.empty());
    // renameContact() is not among the calls above: it works on the store alone and needs no view,
    // as its own test shows.
    EXPECT_EQ(stored(known.publicKey), row);
}

TEST_F(ContactOperationsTest, AddingWithOnlyTypeKeyAndNameSendsAFloodRouteWithoutPositionOrLastModified) {
    radio.clearReceivedFrames();
    EXPECT_TRUE(await(RequestManager::addContact(1, kKey, QStringLiteral("Alice"))));

    // The code 0x09 and the key, then type 1, flags 0 and path length 0xff, which stands for a
    // flood route. An empty 64-byte path, the name, and zeros for last advert, latitude and
    // longitude follow, 144 bytes in all. The last-modified field is left out altogether, not sent
    // as zero.
    const QByteArray expected = QByteArray(1, '\x09') + kKey + QByteArray::fromHex("0100ff") + QByteArray(64, '\0') +
                                nameField("Alice") + uint32Le(0) + uint32Le(0) + uint32Le(0);
    ASSERT_EQ(sent(9).size(), 1);
    EXPECT_EQ(sent(9).first(), expected);
    // Re-read into the store.
    ASSERT_EQ(sent(30).size(), 1);
    // The row exists because the contact was read back from the radio after the write, so it shows
    // what the radio accepted.
    const auto row = stored(kKey);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->advName, QStringLiteral("Alice"));
    EXPECT_TRUE(ContactUtil::hasFloodPath(*row));
}

TEST_F(ContactOperationsTest, AddingWithEveryFieldSendsTheNearestMicroDegreesAndThePathField) {
    RequestManager::AddContactOptions options;
    options.flags = 1;
    options.lastAdvert = 1700000000;
    options.lastModified = 1700000500;
    // Both values have a seventh decimal, to show the rounding: -36848461.4 goes to -36848461, and
    // 174763336.8 goes up to 174763337, where cutting off would give 174763336.
    options.latitude = -36.8484614;
    options.longitude = 174.7633368;
    options.outPath = QByteArray::fromHex("a1b2");
    options.outPathLen = 2;
    // Turns off the read that otherwise follows the write, hence no command 30 at the end.
    options.shouldSyncContactsAfterAdd = false;
    EXPECT_TRUE(await(RequestManager::addContact(2, kKey, QStringLiteral("Repeater"), options)));

    // The same layout as the short form, with type 2, flags 1 and path length 2, plus four bytes
    // of last-modified time at the end, which makes 148 bytes.
    const QByteArray expected = QByteArray(1, '\x09') + kKey + QByteArray::fromHex("020102") +
                                QByteArray::fromHex("a1b2").leftJustified(64, '\0') + nameField("Repeater") +
                                uint32Le(1700000000) + uint32Le(uint32_t(-36848461)) + uint32Le(174763337) +
                                uint32Le(1700000500);
    ASSERT_EQ(sent(9).size(), 1);
    EXPECT_EQ(sent(9).first(), expected);
    EXPECT_TRUE(sent(30).isEmpty());
}

TEST_F(ContactOperationsTest, AddingAContactOffTheGlobeIsRefusedBeforeSending) {
    // Only one coordinate is wrong in each pair, so each limit is tested by itself.
    const std::pair<double, double> positions[] = {
        {90.1, 0}, {-90.1, 0}, {0, 180.1}, {0, -181}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto &[latitude, longitude] : positions) {
        RequestManager::AddContactOptions options;
        options.latitude = latitude;
        options.longitude = longitude;
        // An exception for the caller, unlike setAdvertLatLong(), which shows an error bar for a
        // position off the globe.
        EXPECT_THROW(await(RequestManager::addContact(2, kKey, QStringLiteral("Repeater"), options)),
                     std::invalid_argument)
            << latitude << "," << longitude;
    }
    EXPECT_TRUE(sent(9).isEmpty());
}

TEST_F(ContactOperationsTest, AddingOnesOwnKeyFailsWithTheGhostAndSendsNothing) {
    radio.clearReceivedFrames();
    try {
        // The key is taken from the radio's state, since the radio itself is the contact that must
        // not be added.
        await(RequestManager::addContact(1, radio.state().publicKey, QStringLiteral("Me")));
        FAIL() << "added itself";
    } catch (const CustomException &error) {
        EXPECT_EQ(error.message, QStringLiteral("You can't add yourself as a contact 👻"));
    }
    EXPECT_TRUE(sent(9).isEmpty());
}

TEST_F(ContactOperationsTest, AKeyOfAnotherLengthNeverReachesTheRadio) {
    radio.clearReceivedFrames();
    // The key has no length of its own in the frame, so a 4-byte key would move every later field
    // forward by 28 bytes and the radio would read name and path bytes as key.
    EXPECT_THROW(await(RequestManager::addContact(1, kKey.left(4), QStringLiteral("Short"))), std::invalid_argument);
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

TEST_F(ContactOperationsTest, AddingAStoredContactAsksBeforeOverwriting) {
    RequestManager::AddContactOptions check;
    check.shouldCheckForExistingContact = true;
    // The refusal comes first, while the stored contact is still untouched; the second pass then
    // really overwrites it.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        radio.clearReceivedFrames();
        presenter.confirmations.clear();
        presenter.confirmAnswers = {answer};
        // The result tells the caller whether the contact was added, so a declined question gives
        // false and no exception.
        EXPECT_EQ(await(RequestManager::addContact(2, known.publicKey, QStringLiteral("Hill Top"), check)), answer);
        ASSERT_EQ(presenter.confirmations.size(), 1u);
        EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Contact Already Exists"));
        EXPECT_EQ(
            presenter.confirmations[0].message,
            QStringLiteral("Are you sure you want to add this contact? The existing contact will be overwritten!"));
        EXPECT_EQ(sent(9).size(), answer ? 1 : 0);
    }
    // An unknown key is not asked about.
    presenter.confirmations.clear();
    EXPECT_TRUE(await(RequestManager::addContact(1, kKey, QStringLiteral("New"), check)));
    EXPECT_TRUE(presenter.confirmations.empty());
}

TEST_F(ContactOperationsTest, TheAppsAddContactDialogAddsThroughTheRadioAndAsksBeforeOverwriting) {
    // Connects the dialog to the code that adds through the radio. Without it the action handed to
    // the script below would not reach RequestManager.
    AppStartUpSteps().bindToolkit();
    using Outcome = DialogPresenter::AddContactOutcome;
    // Acts as a user who presses Add once. The co_await binds tighter than the ?:, so the awaited
    // bool picks the outcome: true is Added, while false, as after a declined overwrite, is
    // Closed.
    presenter.addContactScript = [](DialogPresenter::AddContactAction add) -> QCoro::Task<Outcome> {
        co_return co_await add() ? Outcome::Added : Outcome::Closed;
    };

    // A stored contact: declining the overwrite leaves the dialog open and sends nothing.
    radio.clearReceivedFrames();
    presenter.confirmAnswers = {false};
    await(DialogUtil::showAddContactDialog(QStringLiteral("Hill Top"), known.publicKey, 2));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Contact Already Exists"));
    EXPECT_TRUE(sent(9).isEmpty());
    EXPECT_TRUE(presenter.messageBars.empty());

    // A new contact is written to the radio and stored by the re-sync.
    presenter.confirmations.clear();
    await(DialogUtil::showAddContactDialog(QStringLiteral("New"), kKey, 1));
    EXPECT_TRUE(presenter.confirmations.empty());
    ASSERT_EQ(sent(9).size(), 1);
    ASSERT_TRUE(stored(kKey));
    // Index 0, because the declined attempt before it left no bar.
    expectBar(0, Kind::Success, QStringLiteral("Success"), QStringLiteral("Contact has been added!"));
    // These functions are set on the classes and not on the fixture, so without clearing them they
    // would stay in place for the tests that follow.
    DialogUtil::setContactAdder({});
    NavigationUtil::setUrlOpener({});
}

TEST_F(ContactOperationsTest, RemovingAContactAsksThenRemovesItFromRadioAndStore) {
    presenter.confirmAnswers = {false};
    EXPECT_FALSE(await(RequestManager::removeContact(known.publicKey)));
    // A declined question sends nothing; the radio hears of the removal only after a yes.
    EXPECT_TRUE(sent(15).isEmpty());
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Remove Contact"));
    EXPECT_EQ(presenter.confirmations[0].message, QStringLiteral("Are you sure you want to remove this contact?"));
    EXPECT_EQ(presenter.confirmations[0].confirmButtonText, QStringLiteral("Remove"));

    presenter.confirmAnswers = {true};
    EXPECT_TRUE(await(RequestManager::removeContact(known.publicKey)));
    ASSERT_EQ(sent(15).size(), 1);
    // The code 0x0f, which is 15, and the whole key: 33 bytes.
    EXPECT_EQ(sent(15).first(), QByteArray(1, '\x0f') + known.publicKey);
    EXPECT_FALSE(stored(known.publicKey));
    expectBar(0, Kind::Success, QStringLiteral("Success"), QStringLiteral("Contact has been removed"));
}

TEST_F(ContactOperationsTest, AContactTheRadioRefusesToRemoveStaysStored) {
    radio.setReplies(15, {FakeRadioFrames::error(2)});
    EXPECT_FALSE(await(RequestManager::removeContact(known.publicKey, false)));
    EXPECT_TRUE(presenter.confirmations.empty());
    // The store drops a contact only once the radio has agreed. Otherwise the app would hide a
    // contact that the radio still keeps.
    EXPECT_TRUE(stored(known.publicKey));
    expectBar(0, Kind::Error, QStringLiteral("Failed to remove contact!"), QStringLiteral("error"));
}

TEST_F(ContactOperationsTest, RenamingSetsOnlyTheStoredCustomNameAndNeedsNoView) {
    view.reset();
    radio.clearReceivedFrames();
    await(RequestManager::renameContact(known.publicKey, QStringLiteral("Hill")));
    // The custom name sits beside advName, the name the contact itself carries, and nullopt takes
    // it away again. It belongs to the app alone, so no frame is needed.
    EXPECT_EQ(stored(known.publicKey)->customName, QStringLiteral("Hill"));
    await(RequestManager::renameContact(known.publicKey, std::nullopt));
    EXPECT_EQ(stored(known.publicKey)->customName, std::nullopt);
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

// One operation that changes a single field by writing the whole contact again with command 9,
// together with the title it shows on failure.
struct RewriteCase {
    const char *name;
    std::function<QCoro::Task<void>(const Contact &)> run;
    const char *failureTitle;
    // Checks the contact as the radio and then the store hold it afterwards.
    std::function<void(const Contact &)> check;
};

TEST_F(ContactOperationsTest, RewritesChangeTheRadioShowTheirFailureAndAlwaysReReadTheContact) {
    const std::vector<RewriteCase> cases{
        {"name", [](const Contact &c) { return RequestManager::updateContactName(c, QStringLiteral("Peak")); },
         "Failed to update contact!", [](const Contact &c) { EXPECT_EQ(c.advName, QStringLiteral("Peak")); }},
        {"favourite", [](const Contact &c) { return RequestManager::updateContactIsFavourite(c, true); },
         "Failed to update contact!", [](const Contact &c) { EXPECT_EQ(c.flags & 1, 1); }},
        {"direct path", [](const Contact &c) { return RequestManager::setDirectContactPath(c); },
         "Failed to update path!", [](const Contact &c) { EXPECT_EQ(c.outPathLen, 0); }},
        {"forget position", [](const Contact &c) { return RequestManager::forgetContactPosition(c); },
         "Failed to update contact!",
         [](const Contact &c) {
             EXPECT_EQ(c.advLat, 0);
             EXPECT_EQ(c.advLon, 0);
         }},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Contact before = knownRow();

        // The refusal is tried first because it changes nothing, so the same row can be used again
        // for the attempt that succeeds.
        radio.setReplies(9, {FakeRadioFrames::error(6)});
        radio.clearReceivedFrames();
        presenter.messageBars.clear();
        await(testCase.run(before));
        expectBar(0, Kind::Error, QString::fromUtf8(testCase.failureTitle), QStringLiteral("Illegal Arg"));
        // The contact is read again even after a refusal, so a store that differs from the radio
        // is put right either way.
        EXPECT_EQ(sent(30).size(), 1);

        // Gives the command back to the radio's normal behaviour, which applies the write, so that
        // the read after it returns the changed contact.
        radio.resetHandler(9);
        radio.clearReceivedFrames();
        presenter.messageBars.clear();
        await(testCase.run(before));
        // Success shows no bar for these operations, unlike removing, sharing or resetting a path.
        EXPECT_TRUE(presenter.messageBars.empty());
        ASSERT_EQ(sent(9).size(), 1);
        EXPECT_EQ(sent(30).size(), 1);
        // Looks at the stored row, which got the change by way of the radio: written there, then
        // read back.
        testCase.check(knownRow());
        // Back as it was for the next case.
        radio.state().contacts = {known};
        // Radio and store both have to go back. With only one restored, a change such as the
        // favourite flag would slip into the next case.
        await(database->upsertContact(contactRecord(known)));
    }
}

TEST_F(ContactOperationsTest, ResettingAPathReReadsTheContactWithOrWithoutWords) {
    // The false asks for no bar, neither for success nor for failure, as the refused call below
    // shows.
    await(RequestManager::resetContactPath(known.publicKey, false));
    EXPECT_TRUE(presenter.messageBars.empty());
    EXPECT_EQ(sent(13).size(), 1);
    EXPECT_EQ(sent(30).size(), 1);
    EXPECT_TRUE(ContactUtil::hasFloodPath(knownRow()));

    radio.setReplies(13, {FakeRadioFrames::error(2)});
    await(RequestManager::resetContactPath(known.publicKey, false));
    EXPECT_TRUE(presenter.messageBars.empty());
    // The frames are not cleared in this test, so the counts add up: each of the four resets reads
    // the contact once, refused or not, which gives 4 at the end.
    EXPECT_EQ(sent(30).size(), 2);

    await(RequestManager::resetContactPath(known.publicKey));
    expectBar(0, Kind::Error, QStringLiteral("Failed to reset path!"), QStringLiteral("error"));
    radio.resetHandler(13);
    await(RequestManager::resetContactPath(known.publicKey));
    expectBar(1, Kind::Success, QStringLiteral("Success"), QStringLiteral("Path has been reset"));
    EXPECT_EQ(sent(30).size(), 4);
}

TEST_F(ContactOperationsTest, ResettingTheLastModifiedTimeRewritesTheStoredRowWithoutIt) {
    radio.clearReceivedFrames();
    EXPECT_TRUE(await(RequestManager::resetContactLastMod(knownRow())));
    // Type 2, flags 0 and path length 2, with the path, name and position of the row kept. The
    // frame ends after the longitude: the four bytes of last-modified time that addContact() can
    // append are missing, and that is the reset.
    const QByteArray expected = QByteArray(1, '\x09') + known.publicKey + QByteArray::fromHex("020002") +
                                known.outPath + nameField("Hill Top") + uint32Le(0) +
                                uint32Le(uint32_t(known.latitude)) + uint32Le(uint32_t(known.longitude));
    ASSERT_EQ(sent(9).size(), 1);
    EXPECT_EQ(sent(9).first(), expected);
    EXPECT_EQ(sent(30).size(), 1);

    radio.setReplies(9, {FakeRadioFrames::error(6)});
    // A refusal reaches the caller as an exception, while the rewrites above turn it into an error
    // bar.
    EXPECT_THROW(await(RequestManager::resetContactLastMod(knownRow())), CompanionErrorException);
}

// One refused command: the code the radio answers, and the text the user must then see.
struct AdvertFailureCase {
    const char *name;
    std::function<QCoro::Task<void>(const QByteArray &)> run;
    int commandCode;
    int errorCode;
    QString message;
};

TEST_F(ContactOperationsTest, SharingAndExportingNameTheMissingAdvertByTheirOwnErrorCode) {
    const QString noAdvert = QStringLiteral("You haven't received a recent advert from this contact.");
    const auto share = [](const QByteArray &key) { return RequestManager::shareContact(key); };
    const auto exportIt = [](const QByteArray &key) { return RequestManager::exportContact(key); };
    // The two commands report a missing advert differently: sharing by code 3, exporting by code
    // 2. Each is also tried with the other's code, which must give that code's general text, so
    // one mapping shared by both would fail here.
    const std::vector<AdvertFailureCase> cases{
        {"share, code 3", share, 16, 3, noAdvert},
        {"share, code 2", share, 16, 2, QStringLiteral("Not Found")},
        {"export, code 2", exportIt, 17, 2, noAdvert},
        {"export, code 3", exportIt, 17, 3, QStringLiteral("Table Full")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        presenter.messageBars.clear();
        radio.setReplies(testCase.commandCode, {FakeRadioFrames::error(testCase.errorCode)});
        await(testCase.run(known.publicKey));
        ASSERT_EQ(presenter.messageBars.size(), 1u);
        // Exporting uses the same title as sharing when it fails.
        expectBar(0, Kind::Error, QStringLiteral("Failed to share contact!"), testCase.message);
    }
}

TEST_F(ContactOperationsTest, SharingAdvertsTheContact) {
    radio.setReplies(16, {FakeRadioFrames::ok()});
    await(RequestManager::shareContact(known.publicKey));
    ASSERT_EQ(sent(16).size(), 1);
    EXPECT_EQ(sent(16).first(), QByteArray(1, '\x10') + known.publicKey);
    expectBar(0, Kind::Success, QStringLiteral("Success"), QStringLiteral("Contact has been adverted"));
}

TEST_F(ContactOperationsTest, ExportingCopiesTheAdvertAsALink) {
    // The clipboard belongs to the whole process, so text left by another test could otherwise
    // pass for the result.
    QGuiApplication::clipboard()->clear();
    radio.setReplies(17, {FakeRadioFrames::response(11, QByteArray::fromHex("1100aabbcc"))});
    await(RequestManager::exportContact(known.publicKey));
    // The text is a fixed prefix and the payload in hex. The response code 11 is not part of it.
    EXPECT_EQ(ClipboardUtil::readText(), QStringLiteral("trellune://1100aabbcc"));
    EXPECT_EQ(sent(17).last(), QByteArray(1, '\x11') + known.publicKey);
    expectBar(0, Kind::Success, QStringLiteral("Success"), QStringLiteral("Copied to Clipboard"));

    // The radio's own advert: the command without a key.
    await(RequestManager::exportSelfContact());
    // One byte instead of 33: the missing key is what tells the radio to export itself. last() is
    // used because the earlier export is still among the frames.
    EXPECT_EQ(sent(17).last(), QByteArray(1, '\x11'));
}
