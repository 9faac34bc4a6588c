// The add-contact screen's state: the form's checks, the overwrite question,
// the clipboard import and the QR import, against the fake radio.
#include "discover_fixture.h"

#include "screens/discover/add_contact_screen_state.h"
#include "screens/qr_code_scanner_screen/qr_code_scanner_screen_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

using testing_support::await;
using testing_support::runUntil;

// Drives the form without a view. The recording navigator's stack tells whether the screen is
// still open, the presenter's message bars tell what the user was told, and the frames the fake
// radio received tell what was really sent. The first byte of a frame is its command code, by
// which receivedFrames() selects: 9 adds a contact, 18 imports an advert.
class AddContactTest : public DiscoverTest {
protected:
    // The screen pushed on the recording navigator, and its state.
    AddContactScreenState &openScreen(AddContactScreenState::Args args = {}) {
        Navigator::instance().open<AddContactScreenState>(std::move(args));
        state = navigator.top<AddContactScreenState>();
        EXPECT_TRUE(state);
        // Forgets the frames sent so far, such as those from connecting or from storing a contact
        // beforehand, so that later counts start at the opened form.
        radio.clearReceivedFrames();
        return *state;
    }
    // Waits until the state has no work left, and gives false on a timeout. It dereferences
    // `state`, so it suits tests in which the screen stays open; those in which it closes wait for
    // an empty stack instead.
    bool settle() {
        return runUntil([&] { return state->isIdle() && !state->isBusy(); });
    }
    // The scanner the screen opened answers `code` as it does when it reads
    // one, or is left with the back action when there is none.
    void scan(const std::optional<QrCode> &code) {
        // The scanner is pushed on top of the form, hence a stack of 2. Either answer must close
        // it before the call returns, leaving the form alone. The ASSERT macros only leave this
        // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        state->scanQrCode();
        ASSERT_TRUE(runUntil([&] { return navigator.stack.size() == 2; }));
        QrCodeScannerScreenState *scanner = navigator.top<QrCodeScannerScreenState>();
        ASSERT_TRUE(scanner);
        if (code)
            scanner->handleBarcode({*code});
        else
            scanner->goBack();
        ASSERT_EQ(navigator.stack.size(), 1u);
    }
    // Closing a screen only schedules the deletion of its state, and no event loop runs here to
    // carry it out, so the deferred deletes are sent by hand. The null QPointer then proves that
    // the state is gone before the base class takes down what it used.
    void TearDown() override {
        while (!navigator.stack.empty())
            navigator.closeTop();
        // The state goes before the store it reads.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(state.isNull());
        DiscoverTest::TearDown();
    }
    // Gives an empty string when no bar has been shown, so it can be polled in a runUntil
    // condition before the first message arrives.
    QString lastMessage() const {
        return presenter.messageBars.empty() ? QString() : presenter.messageBars.back().message;
    }
    QString lastTitle() const { return presenter.messageBars.empty() ? QString() : presenter.messageBars.back().title; }
    QPointer<AddContactScreenState> state;
};

TEST_F(AddContactTest, TheFormIsCheckedBeforeAnythingIsSent) {
    struct FormCase {
        const char *name;
        QString nameText;
        QString key;
        QString message;
        QString title;
    };
    // Two hexadecimal digits make a byte, so 64 of them are a full key of 32 bytes. The cases miss
    // that in different ways: 63 digits leave half a byte, 62 make 31 bytes, and 62 with a space
    // and one more digit have the right length but a character that is no digit.
    const QString valid = QString(64, QLatin1Char('b'));
    const std::vector<FormCase> cases{
        {"blank_name", QStringLiteral("   "), valid, QStringLiteral("Name is required"), QStringLiteral("Error")},
        {"no_key", QStringLiteral("Bob"), QStringLiteral(""), QStringLiteral("Public Key is required"),
         QStringLiteral("Error")},
        {"odd_key", QStringLiteral("Bob"), QString(63, QLatin1Char('b')), QStringLiteral(""),
         QStringLiteral("Failed to add contact!")},
        {"key_with_a_space", QStringLiteral("Bob"), QString(62, QLatin1Char('b')) + QStringLiteral(" b"),
         QStringLiteral(""), QStringLiteral("Failed to add contact!")},
        {"key_of_31_bytes", QStringLiteral("Bob"), QString(62, QLatin1Char('b')), QStringLiteral("Must be 32 bytes."),
         QStringLiteral("Failed to add contact!")},
        {"own_key", QStringLiteral("Me"), QStringLiteral("5a").repeated(32),
         QStringLiteral("You can't add yourself as a contact 👻"), QStringLiteral("Failed to add contact!")},
    };
    openScreen();
    // The same form serves all cases, so each sets both fields and clears the bars first. A
    // refusal has to leave the form open and usable for the next case.
    for (const FormCase &c : cases) {
        SCOPED_TRACE(c.name);
        presenter.messageBars.clear();
        state->setName(c.nameText);
        state->setPublicKeyHex(c.key);
        state->addContact();
        ASSERT_TRUE(settle());
        ASSERT_EQ(presenter.messageBars.size(), 1u);
        EXPECT_EQ(presenter.messageBars[0].kind, DialogPresenter::MessageBarKind::Error);
        // An empty message in a case means that the wording is not pinned down; that there is one
        // error bar with the given title is still checked.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(lastMessage(), c.message);
        }
        EXPECT_EQ(lastTitle(), c.title);
    }
    // Checked once after the loop, this covers every case: none of them may have reached the
    // radio.
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());
    EXPECT_EQ(navigator.stack.size(), 1u);
}

// Follows the entered values into the frame: the name loses its outer blanks, and 64 capital B
// digits become 32 bytes of 0xBB.
TEST_F(AddContactTest, AddWritesTheContactFloodRoutedAndCloses) {
    openScreen({.name = QStringLiteral("  Bob  "), .type = 3});
    state->setPublicKeyHex(QString(64, QLatin1Char('B')));
    EXPECT_EQ(state->type(), 3);
    state->addContact();
    // The screen closing and the message are two separate effects, so both are awaited together
    // before the frame is read.
    ASSERT_TRUE(runUntil(
        [&] { return navigator.stack.empty() && lastMessage() == QStringLiteral("Contact has been added!"); }));
    const QList<QByteArray> adds = radio.receivedFrames(9);
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(adds[0].mid(1, 32), QByteArray(32, '\xBB'));
    // After the command byte and the key in bytes 1 to 32 comes the type in byte 33. The casts
    // matter, since a plain char may be signed and 0xFF would then compare as -1.
    EXPECT_EQ(uint8_t(adds[0].at(33)), 3);
    EXPECT_EQ(uint8_t(adds[0].at(35)), 0xFF);
    // The name has a field of 32 bytes from offset 100. constData() makes the conversion stop at
    // the first zero byte, so the padding does not end up in the text.
    EXPECT_EQ(QString::fromUtf8(adds[0].mid(100, 32).constData()), QStringLiteral("Bob"));
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames(30).isEmpty(); })) << "the contact is read back";
}

TEST_F(AddContactTest, AStoredKeyAsksAndADeclineChangesNothing) {
    addContact(QByteArray(32, '\xBB'), QStringLiteral("Bob"));
    openScreen({.name = QStringLiteral("Bob"), .type = 1, .publicKey = QByteArray(32, '\xBB')});
    // The answer has to be in place before addContact(), which puts the question. A decline must
    // leave no trace: no frame, the form still open and no longer busy.
    presenter.confirmAnswers = {false};
    state->addContact();
    ASSERT_TRUE(settle());
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Contact Already Exists"));
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());
    EXPECT_EQ(navigator.stack.size(), 1u);
    EXPECT_FALSE(state->isBusy());
}

// A type outside 1 to 4 falls back to 1, tried just below the range with 0 and further out with -1
// and 7, while 4, the upper end, is kept. A scanned link of type 9 is refused with a message
// instead.
TEST_F(AddContactTest, OnlyTypesOneToFourArePrefilled) {
    for (const int type : {7, 0, -1}) {
        const AddContactScreenState form({.name = QStringLiteral("n"), .type = type});
        EXPECT_EQ(form.type(), 1) << type;
    }
    const AddContactScreenState sensor({.name = QStringLiteral("n"), .type = 4});
    EXPECT_EQ(sensor.type(), 4);
}

// The key arrives as bytes and the form shows it as hexadecimal text; asked
// to add at once, the screen adds without a tap and closes.
TEST_F(AddContactTest, TheKeyIsShownAsTextAndAddAtOnceAddsWithoutATap) {
    openScreen({.name = QStringLiteral("Ann"), .type = 1, .publicKey = QByteArray(32, '\xAB')});
    EXPECT_EQ(state->publicKeyHex(), QStringLiteral("ab").repeated(32));
    EXPECT_EQ(state->name(), QStringLiteral("Ann"));
    ASSERT_TRUE(settle());
    // Without addAtOnce a complete form just waits: after settling nothing has been sent and the
    // screen is still open. It is closed by hand, so that the second half starts from an empty
    // stack.
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());
    EXPECT_EQ(navigator.stack.size(), 1u);
    navigator.closeTop();

    openScreen({.name = QStringLiteral("Ann"), .type = 1, .publicKey = QByteArray(32, '\xAB'), .addAtOnce = true});
    ASSERT_TRUE(runUntil(
        [&] { return navigator.stack.empty() && lastMessage() == QStringLiteral("Contact has been added!"); }));
    const QList<QByteArray> adds = radio.receivedFrames(9);
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(adds[0].mid(1, 32), QByteArray(32, '\xAB'));
}

TEST_F(AddContactTest, AClipboardAdvertInCapitalsGoesToTheRadioThenContactsSync) {
    // The reply is queued before the import so that the radio accepts it. Scheme and digits are
    // both in capitals, and the digits still arrive as the four bytes AB CD EF 01 behind the
    // command byte.
    radio.setReplies(18, {FakeRadioFrames::ok()});
    openScreen();
    QGuiApplication::clipboard()->setText(QStringLiteral("TRELLUNE://ABCDEF01"));
    state->importContact();
    // Command 4 starts the contact sync, which follows an accepted import, so once it is seen the
    // import frame and its message are already there.
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames(4).isEmpty(); }));
    const QList<QByteArray> imports = radio.receivedFrames(18);
    ASSERT_EQ(imports.size(), 1);
    EXPECT_EQ(imports[0].mid(1), QByteArray::fromHex("abcdef01"));
    EXPECT_EQ(presenter.messageBars.front().message, QStringLiteral("Contact has been imported"));
}

// Text that is no link, an empty clipboard and a link whose rest is not hexadecimal all get the
// same hint, while a contact link lacking a field is told what is missing.
TEST_F(AddContactTest, ClipboardTextsTheScreenRefuses) {
    struct ClipCase {
        const char *name;
        QString text;
        QString message;
    };
    const std::vector<ClipCase> cases{
        {"not_a_link", QStringLiteral("hello"),
         QStringLiteral("Copy a trellune:// URL to your clipboard to import a contact.")},
        {"empty", QStringLiteral(""), QStringLiteral("Copy a trellune:// URL to your clipboard to import a contact.")},
        {"advert_not_hex", QStringLiteral("trellune://zz"),
         QStringLiteral("Copy a trellune:// URL to your clipboard to import a contact.")},
        {"contact_link_without_name", QStringLiteral("trellune://contact/add?type=1&public_key=ab"),
         QStringLiteral("trellune:// URL is missing type, name or public_key.")},
    };
    openScreen();
    for (const ClipCase &c : cases) {
        SCOPED_TRACE(c.name);
        presenter.messageBars.clear();
        QGuiApplication::clipboard()->setText(c.text);
        state->importContact();
        ASSERT_TRUE(settle());
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(lastTitle(), QStringLiteral("Failed to Import Contact"));
    }
    EXPECT_TRUE(radio.receivedFrames(18).isEmpty());
}

TEST_F(AddContactTest, ARefusedRawAdvertShowsTheRadioErrorAndSyncsNothing) {
    // The radio answers the import with an error. The raw advert itself is well formed, so it gets
    // past the form's checks and the failure can only come from the radio; the sync, command 4,
    // must then not start.
    radio.setReplies(18, {FakeRadioFrames::error(6)});
    openScreen();
    QGuiApplication::clipboard()->setText(QStringLiteral("trellune://abcdef01"));
    state->importContact();
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastTitle(), QStringLiteral("Failed to Import Contact"));
    EXPECT_FALSE(lastMessage().isEmpty());
    EXPECT_TRUE(radio.receivedFrames(4).isEmpty());
}

TEST_F(AddContactTest, ScannerResults) {
    struct ScanCase {
        const char *name;
        std::optional<QrCode> code;
        QString message;
    };
    // Builds a code from text as UTF-8. The case without text uses the bytes FF 00 directly,
    // because FF can never occur in UTF-8.
    const auto code = [](const QString &text) { return QrCode::fromBytes(text.toUtf8()); };
    const std::vector<ScanCase> cases{
        {"nothing", std::nullopt, QStringLiteral("")},
        {"code_without_text", QrCode::fromBytes(QByteArray::fromHex("ff00")),
         QStringLiteral("There is no data available")},
        {"not_a_link", code(QStringLiteral("hello")), QStringLiteral("The data is not in the correct format.")},
        {"contact_link_without_name", code(QStringLiteral("trellune://contact/add?type=1&public_key=ab")),
         QStringLiteral("")},
        {"contact_link_type_not_a_number", code(QStringLiteral("trellune://contact/add?type=x&name=a&public_key=ab")),
         QStringLiteral("")},
        {"contact_link_of_type_9",
         code(QStringLiteral("trellune://contact/add?type=9&name=Bob&public_key=") + QString(64, QLatin1Char('b'))),
         QStringLiteral("Unsupported contact type: 9")},
    };
    openScreen();
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.name);
        presenter.messageBars.clear();
        ASSERT_NO_FATAL_FAILURE(scan(c.code));
        ASSERT_TRUE(settle());
        // Here an empty message means that no bar may appear at all, unlike in the form cases
        // above. Leaving the scanner is no error, and an incomplete contact link is passed over in
        // silence, though the same link from the clipboard gets a message.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(presenter.messageBars.empty());
        } else {
            ASSERT_EQ(presenter.messageBars.size(), 1u);
            EXPECT_EQ(lastMessage(), c.message);
            EXPECT_EQ(lastTitle(), QStringLiteral("Invalid QR Code"));
        }
    }
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());
}

TEST_F(AddContactTest, AScannedContactLinkFillsTheFormAndAdds) {
    openScreen();
    // The parameters come in another order than in the cases above, and %20 has to be decoded to a
    // blank. The test never calls addContact(): reading the code is enough to send the frame and
    // close the form.
    ASSERT_NO_FATAL_FAILURE(scan(
        QrCode::fromBytes("trellune://contact/add?name=Hill%20Top&public_key=" + QByteArray(64, 'c') + "&type=2")));
    // The form took the link's fields and added them: the screen closes.
    ASSERT_TRUE(runUntil([&] { return navigator.stack.empty() && !radio.receivedFrames(9).isEmpty(); }));
    const QByteArray frame = radio.receivedFrames(9).first();
    EXPECT_EQ(frame.mid(1, 32), QByteArray(32, '\xCC'));
    EXPECT_EQ(uint8_t(frame.at(33)), 2);
    EXPECT_EQ(QString::fromUtf8(frame.mid(100, 32).constData()), QStringLiteral("Hill Top"));
}
