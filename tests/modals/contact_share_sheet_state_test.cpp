// The share sheets against the fake radio, the recording screen stack and the
// recording dialog presenter.
#include "modals/contact_share_sheet_state.h"
#include "navigation/contact_sharing.h"

#include "constants.h"
#include "manager/user_operations_fixture.h"
#include "navigation/contact_share_sheet.h"
#include "navigation/navigator.h"
#include "screens/contacts/share_contact_screen_state.h"
#include "utils/task_owner.h"
#include "utils/trellune_url_util.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

using testing_support::await;
using Kind = DialogPresenter::MessageBarKind;

namespace {
// 32 bytes, the length of the key field that the radio frames carry. Its first and last eight hex
// digits differ, so the shortened form in the sheet shows which end is which.
const QByteArray kKey = QByteArray::fromHex("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

// Has both names, so a test can see that the custom one wins. The tags in it must come through as
// plain characters, neither stripped nor escaped.
Contact contactRow() {
    Contact contact;
    contact.publicKey = kKey;
    contact.type = 2;
    contact.advName = QStringLiteral("Hilltop");
    contact.customName = QStringLiteral("Our <b>repeater</b>");
    return contact;
}

// Shares the key with the contact above but has another type and just an advertised name, so a
// mix-up of the two kinds shows in the type and the name.
DiscoveredContact discoveredRow() {
    DiscoveredContact contact;
    contact.publicKey = kKey;
    contact.type = 1;
    contact.advName = QStringLiteral("Wanderer");
    return contact;
}

class ContactShareSheetTest : public UserOperationsTest {
protected:
    void SetUp() override {
        UserOperationsTest::SetUp();
        // The clipboard is shared by the whole process. A known text keeps what an earlier test
        // copied from passing as this test's result.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    // The sheet on top, as the navigator made it; it goes as the sheet closes.
    QPointer<ContactShareSheetState> openSheet() {
        EXPECT_FALSE(view->stack.empty());
        // The navigator's stack owns the state. The QPointer turns null when the state is
        // destroyed, so a test does not keep a dangling pointer after the sheet closes.
        const QPointer<ContactShareSheetState> state = view->top<ContactShareSheetState>();
        EXPECT_TRUE(state);
        return state;
    }

    // Chooses a row; the sheet closes at once and the action runs on.
    void choose(const QPointer<ContactShareSheetState> &state, const char *action) {
        // A failed ASSERT leaves this helper but not the calling test, which runs on with the
        // failure recorded.
        ASSERT_TRUE(state);
        state->choose(QString::fromLatin1(action));
        // Checked straight after the call without processing events, so the sheet must leave the
        // stack inside `choose` and not once the action has ended.
        for (const auto &screen : view->stack)
            EXPECT_NE(screen.name, QLatin1String(ContactShareSheet::name)) << action;
    }

    // Collects one field of the rows in display order, so a single comparison covers the order,
    // the number and the content of the rows. A field that a row lacks reads as an empty string.
    static QStringList column(const ContactShareSheetState &state, const char *field) {
        QStringList values;
        for (const QVariant &row : state.rows())
            values.append(row.toMap().value(QString::fromLatin1(field)).toString());
        return values;
    }

    QString clipboard() const { return QGuiApplication::clipboard()->text(); }

    // Waits until the work the sheets handed to the application has ended.
    static bool actionsFinished() {
        // Actions outlive the sheet because they run as tasks of the application. Checks that
        // something did not happen must wait for this first, or they could pass before the action
        // has got that far.
        return testing_support::runUntil([] { return TaskOwner::application().runningTasks() == 0; });
    }
};
} // namespace

TEST_F(ContactShareSheetTest, OpensTheSheetOfAContactWithItsFiveRows) {
    await(ContactSharing::shareContact(contactRow()));
    ASSERT_EQ(view->stack.size(), 1u);
    EXPECT_EQ(view->stack.back().name, QStringLiteral("ContactShareSheet"));
    auto state = openSheet();
    EXPECT_EQ(state->title(), QStringLiteral("Share Contact"));
    // The custom name before the advertised one, as given.
    EXPECT_EQ(state->subtitle(), QStringLiteral("Our <b>repeater</b>"));
    EXPECT_EQ(column(*state, "action"),
              QStringList({QStringLiteral("copy_public_key"), QStringLiteral("copy_link_to_clipboard"),
                           QStringLiteral("show_qr_code"), QStringLiteral("upload_to_internet_map"),
                           QStringLiteral("zero_hop_advert")}));
    EXPECT_EQ(column(*state, "icon"),
              QStringList({QStringLiteral("key"), QStringLiteral("link"), QStringLiteral("qr_code"),
                           QStringLiteral("map"), QStringLiteral("sensors")}));
    EXPECT_EQ(column(*state, "title"),
              QStringList({QStringLiteral("Copy Public Key"), QStringLiteral("Copy Link to Clipboard"),
                           QStringLiteral("Show QR Code"), QStringLiteral("Upload to Internet Map"),
                           QStringLiteral("Zero Hop Advert")}));
    // The key row shows the first and last eight hex digits of the key in angle brackets. The
    // other four rows have no subtitle.
    EXPECT_EQ(column(*state, "subtitle"), QStringList({QStringLiteral("<a1b2c3d4...6d7e8f90>"), QStringLiteral(""),
                                                       QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}));
}

TEST_F(ContactShareSheetTest, OpensTheSheetOfADiscoveredContactWithItsThreeRows) {
    await(ContactSharing::shareDiscoveredContact(discoveredRow()));
    auto state = openSheet();
    EXPECT_EQ(state->title(), QStringLiteral("Share Discovered Contact"));
    EXPECT_EQ(state->subtitle(), QStringLiteral("Wanderer"));
    // The map upload and the advert are missing here; the three rows left keep the order they have
    // for a contact.
    EXPECT_EQ(column(*state, "action"),
              QStringList({QStringLiteral("copy_public_key"), QStringLiteral("copy_link_to_clipboard"),
                           QStringLiteral("show_qr_code")}));
}

TEST_F(ContactShareSheetTest, NothingOpensWithoutAWindow) {
    // With no host to push to, both calls must still run to their end, as await waits for them.
    // The host created afterwards starts empty, and no sheet may turn up on it.
    view.reset();
    await(ContactSharing::shareContact(contactRow()));
    await(ContactSharing::shareDiscoveredContact(discoveredRow()));
    view = std::make_unique<RecordingNavigatorHost>();
    EXPECT_TRUE(view->pushed.empty());
}

TEST_F(ContactShareSheetTest, CopyingThePublicKeyClosesTheSheetThenCopiesItsHex) {
    await(ContactSharing::shareContact(contactRow()));
    choose(openSheet(), "copy_public_key");
    // The copy happens after the sheet has closed, so the test waits for the message bar before it
    // reads the clipboard.
    ASSERT_TRUE(testing_support::runUntil([&] { return !presenter.messageBars.empty(); }));
    // The clipboard gets the full key, 64 lowercase hex digits, not the shortened form shown in
    // the row.
    EXPECT_EQ(clipboard(), QString::fromLatin1(kKey.toHex()));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Copied to Clipboard"));
}

TEST_F(ContactShareSheetTest, TheQrCodeRowOpensTheShareScreenWithTheContact) {
    // Both kinds of contact go through the same steps and must arrive at the share screen with
    // their own name and type.
    const struct {
        bool discovered;
        QString name;
        int type;
    } cases[] = {{false, QStringLiteral("Our <b>repeater</b>"), 2}, {true, QStringLiteral("Wanderer"), 1}};
    for (const auto &c : cases) {
        // `pushed` keeps its entries after a screen has closed, so it is emptied for each round.
        // The two entries expected below are the sheet, already gone from the stack, and the share
        // screen.
        view->pushed.clear();
        await(c.discovered ? ContactSharing::shareDiscoveredContact(discoveredRow())
                           : ContactSharing::shareContact(contactRow()));
        choose(openSheet(), "show_qr_code");
        ASSERT_EQ(view->pushed.size(), 2u);
        const auto *screen = view->top<ShareContactScreenState>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->type(), c.type);
        EXPECT_EQ(screen->name(), c.name);
        // The link carries the key.
        EXPECT_EQ(TrelluneUrlUtil::queryParameters(screen->link()).value(QStringLiteral("public_key")),
                  QString::fromLatin1(kKey.toHex()));
        // Takes the share screen away again, so the next round starts with the stack as this one
        // found it.
        view->closeTop();
    }
}

TEST_F(ContactShareSheetTest, TheRadioRowsAskTheRadioForTheContactsKey) {
    const struct {
        const char *action;
        int commandCode;
    } cases[] = {{"zero_hop_advert", Constants::commandCodes.shareContact},
                 {"copy_link_to_clipboard", Constants::commandCodes.exportContact}};
    for (const auto &c : cases) {
        // Frames from the previous action would otherwise still be in the list when the next one
        // is checked.
        radio.clearReceivedFrames();
        await(ContactSharing::shareContact(contactRow()));
        choose(openSheet(), c.action);
        ASSERT_TRUE(testing_support::runUntil([&] { return !sent(c.commandCode).isEmpty(); })) << c.action;
        // Byte 0 of the frame is the command code, and the 32 bytes after it are the key.
        EXPECT_EQ(sent(c.commandCode).first().mid(1, 32), kKey) << c.action;
    }
}

TEST_F(ContactShareSheetTest, ADiscoveredContactsLinkIsTheContactLinkUntilTheRadioHasItsAdvert) {
    // The radio has no advert of it.
    radio.setReplies(Constants::commandCodes.exportContact, {FakeRadioFrames::error(2)});
    await(ContactSharing::shareDiscoveredContact(discoveredRow()));
    choose(openSheet(), "copy_link_to_clipboard");
    // Two message bars are expected, so waiting for the first alone would check too early: one
    // reports the copy, the other the radio's error.
    ASSERT_TRUE(testing_support::runUntil([&] { return presenter.messageBars.size() == 2; }));
    // The radio is asked once, and its error does not lead to another try.
    EXPECT_EQ(sent(Constants::commandCodes.exportContact).size(), 1);
    // The clipboard still holds the contact link after the radio's error, so the user is left with
    // something to share.
    EXPECT_TRUE(clipboard().startsWith(QStringLiteral("trellune://contact/add?")));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Copied to Clipboard"));
    EXPECT_EQ(presenter.messageBars[1].title, QStringLiteral("Failed to share contact!"));
    EXPECT_EQ(presenter.messageBars[1].message,
              QStringLiteral("You haven't received a recent advert from this contact."));
}

TEST_F(ContactShareSheetTest, UploadingToTheInternetMapAsksFirst) {
    await(ContactSharing::shareContact(contactRow()));
    choose(openSheet(), "upload_to_internet_map");
    // The question is asked after the sheet has closed, from the running action, so it has to be
    // waited for.
    ASSERT_TRUE(testing_support::runUntil([&] { return !presenter.confirmations.empty(); }));
    // Declined: the action ends, and nothing reached the radio.
    ASSERT_TRUE(actionsFinished());
    // Checked once the action has ended, when no export request can follow any more.
    EXPECT_TRUE(sent(Constants::commandCodes.exportContact).isEmpty());
}

TEST_F(ContactShareSheetTest, TheCloseButtonOnlyClosesTheSheet) {
    await(ContactSharing::shareContact(contactRow()));
    auto state = openSheet();
    // Closing takes effect at once: the stack is already empty on the next line.
    state->goBack();
    EXPECT_TRUE(view->stack.empty());
    // Had closing started an action, it would have to end here before its traces are looked for
    // below.
    ASSERT_TRUE(actionsFinished());
    EXPECT_TRUE(presenter.messageBars.empty());
    // Still the text that SetUp put there, so nothing was copied.
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    // This covers opening the sheet as well: showing a contact's rows sends nothing to the radio.
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}
