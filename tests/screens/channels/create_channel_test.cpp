// The add-channel screen and the create-channel form against the fake radio.
#include "channel_conversation_fixture.h"

#include "constants.h"
#include "database/rows/channel_util.h"
#include "database/rows/transport_key_util.h"
#include "navigation/dialog_util.h"
#include "screens/channels/add_channel_screen_state.h"
#include "screens/channels/create_channel_screen_state.h"
#include "screens/channels/share_channel_screen_state.h"
#include "screens/qr_code_scanner_screen/qr_code_scanner_screen_state.h"
#include "support/fake_radio_frames.h"
#include "utils/hex_util.h"
#include "utils/task_owner.h"

#include <QCryptographicHash>
#include <QPointer>

using testing_support::await;
using testing_support::runUntil;

namespace {
using Failure = CreateChannelScreenState::Failure;

// Sixteen bytes as 32 hex digits. The cases cut it with left(30) and left(31) to get wrong
// lengths, and it contains letters so that toUpper() really changes it.
const QString validSecret = QStringLiteral("00112233445566778899aabbccddeeff");
// A complete contact link: "ab" repeated 32 times gives 64 hex digits, which is a 32-byte public
// key.
const QString contactLink = QStringLiteral("trellune://contact/add?name=Base&public_key=") +
                            QStringLiteral("ab").repeated(32) + QStringLiteral("&type=1");

// Works out the expected key of a hashtag channel without calling ChannelUtil: the first 16 of the
// 32 SHA-256 bytes of the UTF-8 name, as 32 lower-case hex digits. The leading # is part of the
// hashed text.
QString sha256Key(const QString &name) {
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).left(16).toHex());
}
} // namespace

// Adds form helpers to the conversation fixture. Screens opened through Navigator land on
// navigator.stack, message bars are recorded in presenter, and an added channel can be checked in
// both radio and database. The tests drive the real screen states and run the event loop until the
// asynchronous work has ended.
class CreateChannelTest : public ChannelConversationTest {
protected:
    // A test that stops at a failed ASSERT can leave screens open, so they are closed here, top
    // first. This comes before the base teardown so that the screen states end while the fixture
    // is still up.
    void TearDown() override {
        while (!navigator.stack.empty())
            navigator.closeTop();
        // Lets events queued by the closing screens run before the base class tears down what they
        // may still refer to.
        testing_support::processEvents();
        ChannelConversationTest::TearDown();
    }

    // Answers an empty string for an empty stack, so the wait conditions can call it at any
    // moment, even between one screen closing and the next one opening.
    QString topName() const { return navigator.stack.empty() ? QString() : navigator.stack.back().name; }
    bool isOpen(const QString &name) const {
        return std::any_of(navigator.stack.begin(), navigator.stack.end(),
                           [&](const auto &screen) { return screen.name == name; });
    }

    // Pushes the form with `args` and answers its state, which closes itself
    // once it has added a channel.
    QPointer<CreateChannelScreenState> openForm(CreateChannelScreen::Args args) {
        Navigator::instance().open<CreateChannelScreenState>(std::move(args));
        // The checks here are EXPECT because a fatal ASSERT can't be used in a function that
        // returns a value. A null form is therefore still returned to the caller. The result is a
        // QPointer, which turns null when the form is deleted.
        CreateChannelScreenState *form = navigator.top<CreateChannelScreenState>();
        EXPECT_TRUE(form);
        return form;
    }

    // Runs the form's add and waits until it has ended (or the form has gone).
    void add(const QPointer<CreateChannelScreenState> &form) {
        form->addChannel();
        // After a successful add the form is gone, so the null test has to come before isIdle().
        // After a failed add the form stays and becomes idle. Both outcomes end the wait, and the
        // caller must tell them apart.
        EXPECT_TRUE(runUntil([&] { return !form || form->isIdle(); }));
    }

    // Searches the message bars from the newest backwards and skips those of other kinds, so a
    // later success message does not hide an error. Title and message are joined as "title |
    // message". Without an error bar the answer is nullopt, which a test can compare with
    // directly.
    std::optional<QString> lastError() const {
        for (auto bar = presenter.messageBars.rbegin(); bar != presenter.messageBars.rend(); ++bar) {
            if (bar->kind == DialogPresenter::MessageBarKind::Error)
                return bar->title + QStringLiteral(" | ") + bar->message;
        }
        return std::nullopt;
    }
};

// Several inputs break two rules at once, and the failure reported shows which check runs first.
// The function is static, so no form is opened here.
TEST_F(CreateChannelTest, ValidationAppliesItsChecksInOrder) {
    struct Case {
        const char *what;
        QString name;
        QString secret;
        bool hashtag;
        std::optional<Failure> expected;
    };
    const QString invalidSecret = QStringLiteral("Invalid Secret Key");
    const QString hexLength = QStringLiteral("Must be 32 hex characters. (16 bytes)");
    const QString invalidName = QStringLiteral("Invalid Name");
    // The euro sign is E2 82 AC in UTF-8. Eleven of them are 11 characters but 33 bytes, so a
    // limit that counted characters would wrongly let them through.
    const QString threeBytes = QStringLiteral("\u20AC"); // one character, three UTF-8 bytes
    // A long name with 30 digits reports the name, while the same name with 31 digits reports the
    // secret. An even number of digits can be decoded, here to 15 bytes, and its length is judged
    // after the name; an odd number already fails at decoding. In the hashtag rows each name is
    // picked so that the rule it is labelled with is the one reported. The names are trimmed
    // before their bytes are counted, as the padded 31-byte name passes.
    const Case cases[] = {
        {"31 one-byte characters", QString(31, u'a'), validSecret, false, std::nullopt},
        {"33 bytes", threeBytes.repeated(11), validSecret, false,
         Failure{{}, QStringLiteral("Name too long. 33/31 bytes used.")}},
        {"blanks around 31 bytes", QStringLiteral("  ") + QString(31, u'a') + QStringLiteral(" \t"), validSecret, false,
         std::nullopt},
        {"blank name", QStringLiteral("   "), validSecret, false, Failure{{}, QStringLiteral("Name is required")}},
        {"empty secret", QStringLiteral("Team"), QString(), false,
         Failure{{}, QStringLiteral("Secret Key is required")}},
        {"30 digits fail at the length", QStringLiteral("Team"), validSecret.left(30), false,
         Failure{invalidSecret, hexLength}},
        {"30 digits and a long name fail at the name first", threeBytes.repeated(11), validSecret.left(30), false,
         Failure{{}, QStringLiteral("Name too long. 33/31 bytes used.")}},
        {"odd digit count fails at decoding before the name", threeBytes.repeated(11), validSecret.left(31), false,
         Failure{invalidSecret, hexLength}},
        {"non-hex digit", QStringLiteral("Team"), QStringLiteral("g") + validSecret.mid(1), false,
         Failure{invalidSecret, hexLength}},
        {"upper-case digits", QStringLiteral("Team"), validSecret.toUpper(), false, std::nullopt},
        {"all zeros", QStringLiteral("Team"), QString(32, u'0'), false,
         Failure{invalidSecret, QStringLiteral("Secret key can not be all zeros.")}},
        {"rule 1", QStringLiteral("abc"), validSecret, true,
         Failure{invalidName, QStringLiteral("Channel name must start with #")}},
        {"rule 2", QStringLiteral("#"), validSecret, true,
         Failure{invalidName, QStringLiteral("Channel name must be at least 2 characters.")}},
        {"rule 3", QStringLiteral("#a--b"), validSecret, true,
         Failure{invalidName, QStringLiteral("Channel name must not contain consecutive dashes.")}},
        {"rule 4", QStringLiteral("#a#b"), validSecret, true,
         Failure{invalidName, QStringLiteral("Channel name must not contain multiple #.")}},
        {"rule 5", QStringLiteral("#-ab"), validSecret, true,
         Failure{invalidName, QStringLiteral("Channel name must not start with a dash.")}},
        {"rule 6", QStringLiteral("#ab-"), validSecret, true,
         Failure{invalidName, QStringLiteral("Channel name must not end with a dash.")}},
        {"rule 7", QStringLiteral("#Ab"), validSecret, true,
         Failure{invalidName, QStringLiteral("Only a-z, 0-9 and hyphens allowed.")}},
        {"hyphen inside", QStringLiteral("#a-b"), validSecret, true, std::nullopt},
        {"digits", QStringLiteral("#2024"), validSecret, true, std::nullopt},
        {"hashtag rules only in hashtag mode", QStringLiteral("#a--b"), validSecret, false, std::nullopt},
    };
    // An expected nullopt means the input is accepted. Otherwise both title and text of the
    // failure have to match; the name and empty-secret failures have an empty title.
    for (const Case &c : cases) {
        EXPECT_EQ(CreateChannelScreenState::validate(c.name, c.secret, c.hashtag), c.expected) << c.what;
    }
}

TEST_F(CreateChannelTest, HashtagFieldKeepsOnlyWhatThePatternAllowsAndDerivesTheSecret) {
    // Text before the first # is dropped, and the rest ends at the first character that is not
    // allowed: "#a b_c!" keeps "#a" and does not pick up the b or c after the blank. A second #
    // passes this filter, and it is validate() that refuses it under rule 4.
    const struct {
        QString typed, kept;
    } edits[] = {
        {QStringLiteral("#abc"), QStringLiteral("#abc")},
        {QStringLiteral("#abC"), QStringLiteral("#ab")},
        {QStringLiteral("#a b_c!"), QStringLiteral("#a")},
        {QStringLiteral("#2024-x"), QStringLiteral("#2024-x")},
        {QStringLiteral("abc"), QString()},
        {QStringLiteral("ab#cd"), QStringLiteral("#cd")},
        {QStringLiteral("#a#b"), QStringLiteral("#a#b")},
    };
    for (const auto &edit : edits)
        EXPECT_EQ(CreateChannelScreenState::filterHashtagInput(edit.typed), edit.kept) << edit.typed.toStdString();

    // Without a name in the arguments a hashtag form starts at "#", and its read-only secret is
    // already the key of that one character.
    auto form = openForm({.icon = QStringLiteral("tag"), .title = QStringLiteral("Join"), .isHashtagChannel = true});
    EXPECT_EQ(form->nameText(), QStringLiteral("#"));
    EXPECT_EQ(form->secretText(), sha256Key(QStringLiteral("#")));
    EXPECT_TRUE(form->readOnlySecret());
    // The upper-case T ends the kept text at once, which leaves just "#".
    form->editName(QStringLiteral("#Trellune"));
    EXPECT_EQ(form->nameText(), QStringLiteral("#"));
    form->editName(QStringLiteral("#trellune"));
    EXPECT_EQ(form->secretText(), sha256Key(QStringLiteral("#trellune")));
    // The secret is compared with the digest computed in this test and with ChannelUtil, so a
    // change to either derivation shows up.
    EXPECT_EQ(form->secretText(), ChannelUtil::getHashtagChannelKey(QStringLiteral("#trellune")));

    // A prefilled name is kept as given, and its key replaces a given secret.
    auto prefilled = openForm({.icon = QStringLiteral("tag"),
                               .title = QStringLiteral("Join"),
                               .name = QStringLiteral("#Ab"),
                               .channelSecret = QByteArray(16, '\x01'),
                               .isHashtagChannel = true});
    // Typing "#Ab" would have left "#", as the filter stops at the A. A name from the arguments
    // does not go through that filter.
    EXPECT_EQ(prefilled->nameText(), QStringLiteral("#Ab"));
    EXPECT_EQ(prefilled->secretText(), sha256Key(QStringLiteral("#Ab")));
}

TEST_F(CreateChannelTest, OpeningFillsTheFormFromItsArguments) {
    auto given = openForm({.icon = QStringLiteral("add"),
                           .title = QStringLiteral("Add"),
                           .name = QStringLiteral("Team"),
                           .channelSecret = QByteArray::fromHex(validSecret.toLatin1()),
                           .regionScope = QStringLiteral("#nz")});
    EXPECT_EQ(given->nameText(), QStringLiteral("Team"));
    EXPECT_EQ(given->secretText(), validSecret);
    // The form holds the region without its hash, "#nz" becoming "nz". The selector test below
    // shows that the hash is put back when the region is handed on.
    EXPECT_EQ(given->regionScope(), QStringLiteral("nz"));
    EXPECT_TRUE(given->isAdvanced());
    EXPECT_EQ(given->buttonText(), QStringLiteral("Create Channel"));
    EXPECT_EQ(given->subtitle(), QStringLiteral("Please enter a name for the channel."));

    // The same arguments serve two forms. They are const and openForm takes them by value, so the
    // second form gets the same input as the first and a differing secret must come from the
    // generator.
    const CreateChannelScreen::Args generating{
        .icon = QStringLiteral("lock"), .title = QStringLiteral("Create"), .generateSecretKey = true};
    auto generated = openForm(generating);
    auto again = openForm(generating);
    // The optional has a value if the text decodes to exactly 16 bytes, so this checks both the
    // digits and the length of the generated secret.
    EXPECT_TRUE(HexUtil::hexToFixedLengthBytes(generated->secretText(), 16).has_value());
    EXPECT_NE(generated->secretText(), again->secretText());
    EXPECT_FALSE(generated->isAdvanced());
    EXPECT_EQ(generated->regionScope(), QString());
}

// Each row of the add-channel screen opens the form with its options; a
// created channel closes the add-channel screen, shows the success message
// and opens the share screen with its continue button, or for the public
// channel its conversation.
TEST_F(CreateChannelTest, EachAddChannelRowOpensTheFormAndFollowsACreatedChannel) {
    // One way of adding a channel: the button's method on the add-channel screen, the arguments
    // the form must be opened with, what the user then types, and the screen that must be on top
    // afterwards. The action is a member pointer, so that one loop can press different buttons.
    struct Row {
        const char *what;
        void (AddChannelScreenState::*action)();
        QVariantMap expected;
        std::function<void(CreateChannelScreenState &)> fill;
        QString next;
    };
    const Row rows[] = {
        {"create private",
         &AddChannelScreenState::createPrivateChannel,
         {{QStringLiteral("icon"), QStringLiteral("lock")},
          {QStringLiteral("title"), QStringLiteral("Create a Private Channel")},
          {QStringLiteral("generateSecretKey"), true}},
         [](CreateChannelScreenState &form) { form.editName(QStringLiteral("Crew")); },
         QStringLiteral("ShareChannelScreen")},
        {"join private",
         &AddChannelScreenState::joinPrivateChannel,
         {{QStringLiteral("icon"), QStringLiteral("lock")},
          {QStringLiteral("title"), QStringLiteral("Join a Private Channel")},
          {QStringLiteral("showSecretInput"), true},
          {QStringLiteral("generateSecretKey"), false},
          {QStringLiteral("subtitle"), QStringLiteral("Please enter existing channel details.")},
          {QStringLiteral("helpText"),
           QStringLiteral("Channel name can be anything you like. Only the secret key must match.")},
          {QStringLiteral("buttonText"), QStringLiteral("Join Channel")}},
         [](CreateChannelScreenState &form) {
             // Joining a private channel does not generate a key, so this row has to supply the
             // secret as well as the name.
             form.editName(QStringLiteral("Friends"));
             form.setSecretText(validSecret);
         },
         QStringLiteral("ShareChannelScreen")},
        {"join public",
         &AddChannelScreenState::joinPublicChannel,
         {{QStringLiteral("icon"), QStringLiteral("public")},
          {QStringLiteral("title"), QStringLiteral("Join the Public Channel")},
          {QStringLiteral("name"), QStringLiteral("Public")},
          {QStringLiteral("channelSecret"), Constants::publicChannelSecret()},
          {QStringLiteral("helpText"),
           QStringLiteral("The public channel uses a static secret key. Anyone can join this channel.")},
          {QStringLiteral("buttonText"), QStringLiteral("Join Channel")}},
         [](CreateChannelScreenState &) {},
         QStringLiteral("ChannelMessagesScreen")},
        {"join hashtag",
         &AddChannelScreenState::joinHashtagChannel,
         {{QStringLiteral("icon"), QStringLiteral("tag")},
          {QStringLiteral("title"), QStringLiteral("Join a Hashtag Channel")},
          {QStringLiteral("subtitle"), QStringLiteral("Enter channel name. e.g: #trellune")},
          {QStringLiteral("helpText"),
           QStringLiteral("Hashtag channels are public. Anyone can join by entering the same name. Only a-z, 0-9 and "
                          "hyphens allowed.")},
          {QStringLiteral("buttonText"), QStringLiteral("Join Channel")},
          {QStringLiteral("showSecretInput"), false},
          {QStringLiteral("isHashtagChannel"), true},
          {QStringLiteral("generateSecretKey"), false}},
         [](CreateChannelScreenState &form) { form.editName(QStringLiteral("#hikers")); },
         QStringLiteral("ShareChannelScreen")},
    };
    // The channels of earlier rows are kept, so every row lands one slot further: the private
    // channel just created in 0, the joined one in 1, the public one in 2 and the hashtag one in
    // 3.
    int slot = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Old bars would otherwise satisfy the success check below, since the rows share the same
        // message.
        presenter.messageBars.clear();
        Navigator::instance().open<AddChannelScreenState>({});
        AddChannelScreenState *screen = navigator.top<AddChannelScreenState>();
        ASSERT_TRUE(screen);
        (screen->*row.action)();
        ASSERT_EQ(topName(), QStringLiteral("CreateChannelScreen"));
        // Copied now, because the stack entry goes away when the form closes.
        const QVariantMap arguments = navigator.stack.back().arguments;
        // Compares just the keys a row lists, so further arguments do not fail the test. A listed
        // key that was not passed does fail, because value() then gives an invalid QVariant.
        for (auto expected = row.expected.begin(); expected != row.expected.end(); ++expected)
            EXPECT_EQ(arguments.value(expected.key()), expected.value()) << expected.key().toStdString();

        const QPointer<CreateChannelScreenState> form = navigator.top<CreateChannelScreenState>();
        ASSERT_TRUE(form);
        row.fill(*form);
        // Name and secret are read before the add, since the form deletes itself on success and
        // could not be asked afterwards. For a generated secret this is the one place to learn its
        // value.
        const QString name = form->nameText();
        const QByteArray secret = QByteArray::fromHex(form->secretText().toLatin1());
        form->addChannel();
        // Waits for the following screen and not for the form to be idle, because the closing of
        // the old screens and the opening of the next one are part of what is tested. If the wait
        // runs out, the last error is printed as the likely reason.
        ASSERT_TRUE(runUntil([&] { return topName() == row.next; })) << lastError().value_or(QString()).toStdString();
        EXPECT_FALSE(isOpen(QStringLiteral("AddChannelScreen")));
        EXPECT_FALSE(isOpen(QStringLiteral("CreateChannelScreen")));
        ASSERT_FALSE(presenter.messageBars.empty());
        EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Channel has been added!"));
        // The first free slot, on the radio and in the store.
        EXPECT_EQ(radio.state().channels[slot].name, name);
        // The form shows the secret as hex text, while radio and store hold the raw 16 bytes,
        // hence the conversion above.
        EXPECT_EQ(radio.state().channels[slot].secret, secret);
        const std::optional<Channel> stored = await(database->getChannel(slot));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->secret, secret);
        if (row.next == QStringLiteral("ShareChannelScreen")) {
            const ShareChannelScreenState *share = navigator.top<ShareChannelScreenState>();
            ASSERT_TRUE(share);
            EXPECT_TRUE(share->showContinueButton());
            EXPECT_EQ(share->channel(), *stored);
        } else {
            // The public channel is the third row, so the path expected here is "/channels/2".
            EXPECT_EQ(navigator.stack.back().path, QStringLiteral("/channels/%1").arg(slot));
        }
        // Each row starts from an empty stack, otherwise isOpen() could find screens of the row
        // before. The channels on the radio and in the store stay, which is what moves the next
        // row to a new slot.
        while (!navigator.stack.empty())
            navigator.closeTop();
        ++slot;
    }
}

// Every case submits the same valid public channel, so the differing results come from what
// prepare() did to the radio or the store.
TEST_F(CreateChannelTest, FailuresOfTheRadioAndTheStoreShowWhyAndKeepTheFormOpen) {
    struct Case {
        const char *what;
        std::function<void()> prepare;
        QString expected;
        std::chrono::milliseconds duration;
    };
    const Case cases[] = {
        {"full table",
         [&] {
             // Occupies every slot the fake radio has. Using i + 1 as the key byte keeps the key
             // of slot 0 from being all zeros and gives the slots distinct keys.
             for (int i = 0; i < radio.state().channels.size(); ++i)
                 radio.state().channels[i] =
                     FakeRadioChannel{QStringLiteral("c%1").arg(i), QByteArray(16, char(i + 1))};
         },
         QStringLiteral("Failed to create channel! | You have reached the channel limit. Please remove an existing "
                        "channel to add a new one."),
         std::chrono::milliseconds(10000)},
        {"radio refuses the slot",
         [&] { radio.setReplies(Constants::commandCodes.setChannel, {FakeRadioFrames::error(6)}); },
         // The radio's refusal of a slot write fails with the request layer's text.
         QStringLiteral("Failed to create channel! | error"), std::chrono::milliseconds(10000)},
        {"public channel stored already",
         [&] {
             // Written to the store alone, while the radio's table is empty, so the refusal can
             // only come from the stored secret. This case has to stay last: the loop restores the
             // radio but does not remove this row, and any later case would meet the duplicate
             // too.
             await(database->upsertChannel(
                 ChannelInfoResponse{3, QStringLiteral("Public"), Constants::publicChannelSecret()}));
         },
         QStringLiteral("Error | A channel with this secret key already exists."), DialogUtil::errorDuration},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        auto form = openForm({.icon = QStringLiteral("public"),
                              .title = QStringLiteral("Join"),
                              .name = QStringLiteral("Public"),
                              .channelSecret = Constants::publicChannelSecret()});
        add(form);
        // The bars are not cleared between cases. This still works because the newest error is
        // read and the three expected texts differ, so a leftover from the case before can't pass.
        EXPECT_EQ(lastError(), c.expected);
        EXPECT_EQ(presenter.messageBars.back().duration, c.duration);
        EXPECT_FALSE(form->isBusy());
        // A failed add must leave the form in place and usable, so that the user can correct the
        // input and press again. That is also why it has to be closed by hand here.
        EXPECT_EQ(topName(), QStringLiteral("CreateChannelScreen"));
        navigator.closeTop();
        // Undoes what the cases changed on the radio: the scripted refusal of slot writes, and
        // with the next line the full table, which is replaced by eight empty slots.
        radio.resetHandler(Constants::commandCodes.setChannel);
        radio.state().channels = QList<FakeRadioChannel>(8);
    }
}

// Adds two channels whose scopes differ just by the hash. Both must end up with the same region
// name and key, and the region list must hold one entry and not two.
TEST_F(CreateChannelTest, RegionScopeWithOrWithoutHashStoresTheSameRegionOnce) {
    const QByteArray key = TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#nz"));
    int slot = 0;
    for (const QString &scope : {QStringLiteral("nz"), QStringLiteral("#nz")}) {
        SCOPED_TRACE(scope.toStdString());
        // The name takes the slot number and the secret is generated anew, so the second add is
        // not refused as a duplicate of the first.
        auto form = openForm({.icon = QStringLiteral("lock"),
                              .title = QStringLiteral("Create"),
                              .name = QStringLiteral("Scoped %1").arg(slot),
                              .regionScope = scope,
                              .generateSecretKey = true});
        add(form);
        // A successful form closes itself, so finding it still on top means the add failed, and
        // the last error says why.
        ASSERT_NE(topName(), QStringLiteral("CreateChannelScreen")) << lastError().value_or(QString()).toStdString();
        const std::optional<Channel> stored = await(database->getChannel(slot));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->regionScopeName, QStringLiteral("#nz"));
        // The channel keeps the region key as hex text, whereas the region list checked below
        // keeps it as bytes.
        EXPECT_EQ(stored->regionScopeKey, HexUtil::bytesToHex(key));
        EXPECT_FALSE(stored->sendUnscoped);
        ++slot;
    }
    const QList<RegionTransportKey> regions = await(database->getRegionTransportKeys());
    ASSERT_EQ(regions.size(), 1);
    EXPECT_EQ(regions[0].name, QStringLiteral("#nz"));
    EXPECT_EQ(regions[0].key, key);
}

// The selector answers a region, nothing (the user went back) or a cleared
// scope; it is asked with the form's scope.
TEST_F(CreateChannelTest, TheRegionSelectorSetsAndClearsOnlyTheFormsScope) {
    // One form is used for all the steps, so each starts with the scope that the step before left
    // behind.
    auto form =
        openForm({.icon = QStringLiteral("lock"), .title = QStringLiteral("Create"), .generateSecretKey = true});
    // The order of the steps matters. The first is asked with no scope and sets "nz". The second,
    // an invalid QVariant for going back, must keep it. The third, a choice without a region, must
    // clear it. The last two are asked with "#nz" although the form itself shows "nz".
    const struct {
        QVariant answer;
        QString expectedScope;
        std::optional<QString> askedWith;
    } steps[] = {
        {QVariant::fromValue(RegionChoice{RegionChoice::Region{QStringLiteral("#nz"), QByteArray(16, '\x11')}}),
         QStringLiteral("nz"), std::nullopt},
        {QVariant(), QStringLiteral("nz"), QStringLiteral("#nz")},
        {QVariant::fromValue(RegionChoice{}), QString(), QStringLiteral("#nz")},
    };
    for (const auto &step : steps) {
        // Starts a request that stays open until the answer arrives. The scope is checked only
        // once the form is idle again, as the answer is taken up asynchronously.
        form->selectRegionScope();
        answerRegionSelector(step.askedWith, step.answer);
        ASSERT_TRUE(runUntil([&] { return form->isIdle(); }));
        EXPECT_EQ(form->regionScope(), step.expectedScope);
    }
    // Picking a region changes the form and nothing else. It is the add, as in the test before,
    // that stores a region.
    EXPECT_TRUE(await(database->getRegionTransportKeys()).isEmpty());
}

TEST_F(CreateChannelTest, ASecondPressDuringAnAddDoesNothing) {
    auto form = openForm({.icon = QStringLiteral("lock"),
                          .title = QStringLiteral("Create"),
                          .name = QStringLiteral("Once"),
                          .generateSecretKey = true});
    // Drops the frames exchanged so far, so that the count below covers just the two presses.
    radio.clearReceivedFrames();
    form->addChannel();
    // The add has begun but can't have finished, since no events were processed since the call.
    // The second press therefore falls in the middle of the first.
    EXPECT_TRUE(form->isBusy());
    form->addChannel();
    ASSERT_TRUE(runUntil([&] { return !form || form->isIdle(); }));
    // A single slot write was sent. The empty slot 1 confirms it from the radio's side, as a
    // second add would have taken the next free slot.
    EXPECT_EQ(radio.receivedFrames(Constants::commandCodes.setChannel).size(), 1);
    EXPECT_EQ(radio.state().channels[0].name, QStringLiteral("Once"));
    EXPECT_EQ(radio.state().channels[1].name, QString());
}

// Runs a scan from the add-channel screen through the scanner and back, and checks what the user
// gets to see: a contact dialog, an error bar, or nothing at all.
TEST_F(CreateChannelTest, AScannedCodeGoesToTheLinkHandlerOrIsReported) {
    struct Case {
        const char *what;
        // What the scanner reads; none: the user goes back.
        std::optional<QrCode> scanned;
        std::optional<QString> error;
        int addContactDialogs;
    };
    const QString wrongFormat = QStringLiteral("Invalid QR Code | The data is not in the correct format.");
    const auto code = [](const QString &text) { return QrCode::fromBytes(text.toUtf8()); };
    // The bytes c3 28 are not valid UTF-8, because c3 announces a continuation byte and 28 is not
    // one, so that code has no text to offer. The secret 0011 is two bytes where a channel needs
    // 16. A link that is well formed but not usable gives the same message as plain text.
    const Case cases[] = {
        {"nothing scanned", std::nullopt, std::nullopt, 0},
        {"code without text", QrCode::fromBytes(QByteArray::fromHex("c328")),
         QStringLiteral("Invalid QR Code | There is no data available"), 0},
        {"contact link", code(contactLink), std::nullopt, 1},
        {"unknown link", code(QStringLiteral("trellune://nothing/here")), wrongFormat, 0},
        {"channel link of a wrong secret length", code(QStringLiteral("trellune://channel/add?name=x&secret=0011")),
         wrongFormat, 0},
        {"plain text", code(QStringLiteral("hello there")), wrongFormat, 0},
        {"no URI at all", code(QStringLiteral("::%%zz")), wrongFormat, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Bars and dialogs are cleared for each case, so an expected nullopt really means that no
        // error was shown this time and the dialog count starts at zero.
        presenter.messageBars.clear();
        presenter.addContacts.clear();
        Navigator::instance().open<AddChannelScreenState>({});
        AddChannelScreenState *screen = navigator.top<AddChannelScreenState>();
        ASSERT_TRUE(screen);
        screen->scanQrCode();
        QrCodeScannerScreenState *scanner = navigator.top<QrCodeScannerScreenState>();
        ASSERT_TRUE(scanner);
        if (c.scanned)
            scanner->handleBarcode({*c.scanned});
        else
            scanner->goBack();
        // The scan is handled by a task of the application's.
        ASSERT_TRUE(runUntil([] { return TaskOwner::application().runningTasks() == 0; }, std::chrono::seconds(20)));
        EXPECT_EQ(lastError(), c.error);
        EXPECT_EQ(int(presenter.addContacts.size()), c.addContactDialogs);
        // The scanner has closed itself, whether it read a code or the user went back, and the
        // screen that opened it is on top again.
        EXPECT_EQ(topName(), QStringLiteral("AddChannelScreen"));
        while (!navigator.stack.empty())
            navigator.closeTop();
    }
}
