#include "navigation/navigation_util.h"

#include "connection/ble_app_services.h"
#include "navigation/add_contact_screen.h"
#include "navigation/channel_messages_screen.h"
#include "navigation/companion_setup_screen.h"
#include "navigation/contact_messages_screen.h"
#include "navigation/contact_screen.h"
#include "navigation/create_channel_screen.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/repeater_login_screen.h"
#include "navigation/room_login_screen.h"
#include "navigation/room_management_screen.h"
#include "navigation/sensor_login_screen.h"
#include "navigation/share_channel_screen.h"
#include "objects/companion_setup/companion_setup_v1.h"
#include "preferences/preference_store.h"
#include "preferences/string_preference.h"
#include "services/bluetooth_settings_service.h"
#include "services/service_locator.h"
#include "support/log_capture.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/screen_registration.h"
#include "support/shown_language.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using testing_support::await;

namespace {

// 16 bytes, the length a channel link must carry; shorter secrets below are cut from it.
const QString kSecretHex = QStringLiteral("00112233445566778899aabbccddeeff");
// 32 bytes in lower-case hexadecimal, the length a contact link must carry and the form in which
// screens receive a key.
const QString kKeyHex = QStringLiteral("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc");

// A flooded advert packet of a chat node named "Hill": header, path length,
// public key, time stamp, signature, then flags (chat, name follows) and the name.
QString advertLink() {
    // Adds up to 107 bytes: 1 for the header, 1 for the path length, 32 for the key, 4 for the
    // time, 64 for the signature, 1 for the flags and 4 for the name.
    return QStringLiteral("trellune://1100") + kKeyHex + QStringLiteral("01020304") +
           QStringLiteral("ab").repeated(64) + QStringLiteral("81") + QString::fromLatin1(QByteArray("Hill").toHex());
}

// Encodes reserved characters too, so an ampersand, a plus or a hash sign inside a JSON text
// cannot end the parameter or be read as a space.
QString percentEncoded(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString setupLink(const QString &json) {
    return QStringLiteral("trellune://companion-setup/v1?json=") + percentEncoded(json);
}

// A member of a JSON object without the braces around it, to be inserted into the documents below.
// It has the complete set of fields; one test case leaves out coding_rate to have the document
// refused.
const char kRadioSettings[] = R"("radio_settings":{"title":"EU","description":"Narrow","frequency":"869.525",)"
                              R"("spreading_factor":"11","bandwidth":"250","coding_rate":"5"})";

class NavigationUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records the contact and reports success, so a contact that gets this far without being
        // asked for appears in addedContacts.
        DialogUtil::setContactAdder([this](QString name, QByteArray publicKey, int type) -> QCoro::Task<bool> {
            addedContacts.push_back({name, publicKey, type});
            co_return true;
        });
        // Stands in for the desktop, so no test starts a browser. It reads openerSucceeds when it
        // is called, which lets a test change the outcome after the set-up.
        NavigationUtil::setUrlOpener([this](const QUrl &url) {
            // Stored fully encoded, so that a space is compared as %20 and not in a form made
            // readable for display.
            openedUrls << url.toString(QUrl::FullyEncoded);
            return openerSucceeds;
        });
    }

    // Both hooks capture this fixture, so they must be gone before it is destroyed.
    void TearDown() override {
        DialogUtil::setContactAdder({});
        NavigationUtil::setUrlOpener({});
    }

    // Follows a link; every screen it waits on is closed unanswered.
    bool follow(const QString &uri) {
        // The task runs up to its first wait here. Awaiting it straight away would hang for a link
        // whose screen has to be closed first.
        auto task = NavigationUtil::navigateToDeepLink(uri);
        testing_support::processEvents();
        // A screen closing can lead to another one opening, so events are processed after each
        // close before looking again. The loop also ends on an empty stack, where a task that is
        // not ready waits on something other than a screen.
        while (!task.isReady() && !host.stack.empty()) {
            host.closeTop();
            testing_support::processEvents();
        }
        return await(std::move(task));
    }

    // Every log line; none may repeat a secret or a key of a link.
    void expectNoSecretLogged() const {
        for (const QString &line : log.lines()) {
            // The case is ignored because a link may carry its secret in upper case, as the named
            // channel below does.
            EXPECT_FALSE(line.contains(kSecretHex, Qt::CaseInsensitive)) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("trellune://"))) << line.toStdString();
        }
    }

    // The arguments of one call to the contact adder, kept whole so that a test can check the
    // key's full length.
    struct AddedContact {
        QString name;
        QByteArray publicKey;
        int type;
    };

    // Being constructed is enough for the host to receive the screens that are opened; a test that
    // wants no window takes it away again.
    RecordingNavigatorHost host;
    RecordingDialogPresenter presenter;
    // The channel screens' states are the interface's: stand-ins are opened.
    testing_support::StandInScreenScope<CreateChannelScreen> createChannel;
    testing_support::StandInScreenScope<ShareChannelScreen> shareChannel;
    testing_support::StandInScreenScope<ChannelMessagesScreen> channelConversation;
    testing_support::StandInScreenScope<ContactScreen> contactScreen;
    testing_support::StandInScreenScope<ContactMessagesScreen> contactConversation;
    // So is the add-contact form's.
    testing_support::StandInScreenScope<AddContactScreen> addContact;
    // Not built yet: a stand-in, which a test takes away.
    std::optional<testing_support::StandInScreenScope<CompanionSetupScreen>> companionSetup{std::in_place};
    // The screen the channel form is opened from.
    testing_support::StandInScreenScope<testing_support::PlainScreen> caller;
    // Collects log lines from the whole test. The link table clears it before each case so that an
    // expected line cannot come from an earlier one.
    LogCapture log;
    std::vector<AddedContact> addedContacts;
    QStringList openedUrls;
    bool openerSucceeds = true;
};

TEST_F(NavigationUtilTest, EachLinkFormOpensItsScreenAndEveryMalformedLinkAnswersFalse) {
    // The place markers take the kind of link and the reason. The reasons are fixed texts that do
    // not quote the link.
    const QString refusedLine = QStringLiteral("[NavigationUtil] failed to navigate to deep link (%1 link): %2");
    // One link with what it is to lead to. An empty logLine makes no claim about the log, and
    // checkArguments must be set wherever a screen is named, as it is then called without a check.
    struct Case {
        const char *name;
        QString uri;
        QString screen;  // empty: nothing opens; "dialog": the add-contact dialog
        QString logLine; // the line logged for a refused link, if any
        std::function<void(const QVariantMap &)> checkArguments;
    };
    // Malformed links differ from good ones in one point. The key ending in "xy" still has 64
    // characters, so its digits are at fault, not its length. Type 257 cut to a byte would pass as
    // 1. The advert cut at 61 characters keeps 50 digits after the scheme, or 25 bytes, which is
    // less than a header and a whole key. The single byte 11 has no path length after it.
    const std::vector<Case> cases = {
        {"hashtag channel",
         QStringLiteral("trellune://channel/add?name=%23meshnet&secret=") + kSecretHex,
         QStringLiteral("CreateChannelScreen"),
         {},
         [](const QVariantMap &a) {
             // %23 is decoded to a hash sign, and a name starting with it makes this a hashtag
             // channel, whose name is then locked and whose help text is dropped.
             EXPECT_EQ(a[QStringLiteral("name")], QStringLiteral("#meshnet"));
             EXPECT_EQ(a[QStringLiteral("isHashtagChannel")], true);
             EXPECT_EQ(a[QStringLiteral("readOnlyName")], true);
             EXPECT_EQ(a[QStringLiteral("showHelpText")], false);
         }},
        {"named channel",
         QStringLiteral("trellune://channel/add?name=Our+Friends&secret=") + kSecretHex.toUpper() +
             QStringLiteral("&region_scope=%23nz"),
         QStringLiteral("CreateChannelScreen"),
         {},
         [](const QVariantMap &a) {
             EXPECT_EQ(a[QStringLiteral("icon")], QStringLiteral("add"));
             EXPECT_EQ(a[QStringLiteral("title")], QStringLiteral("Add an Existing Channel"));
             EXPECT_EQ(a[QStringLiteral("subtitle")], QStringLiteral("Please enter existing channel details."));
             EXPECT_EQ(a[QStringLiteral("helpText")],
                       QStringLiteral("Channel name can be anything you like. Only the secret key must match."));
             EXPECT_EQ(a[QStringLiteral("buttonText")], QStringLiteral("Add Channel"));
             // A plus in the query is read as a space, as in a web form.
             EXPECT_EQ(a[QStringLiteral("name")], QStringLiteral("Our Friends"));
             // The link has the secret in upper case; comparing decoded bytes shows that the case
             // of the digits makes no difference.
             EXPECT_EQ(a[QStringLiteral("channelSecret")], QByteArray::fromHex(kSecretHex.toLatin1()));
             EXPECT_EQ(a[QStringLiteral("regionScope")], QStringLiteral("#nz"));
             EXPECT_EQ(a[QStringLiteral("isHashtagChannel")], false);
             EXPECT_EQ(a[QStringLiteral("readOnlyName")], false);
             EXPECT_EQ(a[QStringLiteral("showHelpText")], true);
             EXPECT_EQ(a[QStringLiteral("showSecretInput")], true);
             // The secret is shown but locked, and no new one is generated: a channel joined from
             // a link works only with the secret it came with.
             EXPECT_EQ(a[QStringLiteral("readOnlySecret")], true);
             EXPECT_EQ(a[QStringLiteral("generateSecretKey")], false);
             // The form waits for the user, so following a link does not create a channel by
             // itself.
             EXPECT_EQ(a[QStringLiteral("autoCreateChannel")], false);
         }},
        {"channel secret not hexadecimal",
         QStringLiteral("trellune://channel/add?name=A&secret=zz112233445566778899aabbccddeeff"),
         {},
         refusedLine.arg(QLatin1String("channel"), QLatin1String("the secret is not 16 bytes of hexadecimal"))},
        {"channel secret of 15 bytes",
         QStringLiteral("trellune://channel/add?name=A&secret=") + kSecretHex.left(30),
         {},
         refusedLine.arg(QLatin1String("channel"), QLatin1String("the secret is not 16 bytes of hexadecimal"))},
        {"contact",
         QStringLiteral("trellune://contact/add?type=2&name=Hill+Top&public_key=") + kKeyHex,
         QStringLiteral("dialog"),
         {},
         [](const QVariantMap &a) {
             EXPECT_EQ(a[QStringLiteral("name")], QStringLiteral("Hill Top"));
             // The map checked here is built by the loop below from the recorded dialog, since a
             // contact link opens a dialog and not a screen.
             EXPECT_EQ(a[QStringLiteral("type")], 2);
         }},
        {"contact without type",
         QStringLiteral("trellune://contact/add?name=Hill&public_key=") + kKeyHex,
         {},
         refusedLine.arg(QLatin1String("contact"), QLatin1String("type, name or public_key is missing"))},
        {"contact type abc",
         QStringLiteral("trellune://contact/add?type=abc&name=Hill&public_key=") + kKeyHex,
         {},
         refusedLine.arg(QLatin1String("contact"), QLatin1String("the type is not a whole number from 0 to 255"))},
        {"contact type beyond a byte",
         QStringLiteral("trellune://contact/add?type=257&name=Hill&public_key=") + kKeyHex,
         {},
         refusedLine.arg(QLatin1String("contact"), QLatin1String("the type is not a whole number from 0 to 255"))},
        {"contact key of 4 bytes",
         QStringLiteral("trellune://contact/add?type=1&name=Hill&public_key=c0ffee00"),
         {},
         refusedLine.arg(QLatin1String("contact"), QLatin1String("the public key is not 32 bytes of hexadecimal"))},
        {"contact key not hexadecimal",
         QStringLiteral("trellune://contact/add?type=1&name=Hill&public_key=") + kKeyHex.left(62) +
             QStringLiteral("xy"),
         {},
         refusedLine.arg(QLatin1String("contact"), QLatin1String("the public key is not 32 bytes of hexadecimal"))},
        {"companion setup",
         setupLink(QStringLiteral(R"({"title":"Club",%1,"channels":[{"name":"#club","secret":"%2"}],)"
                                  R"("contacts":[{"type":2,"name":"Hill","public_key":"%3"}]})")
                       .arg(QLatin1String(kRadioSettings), kSecretHex, kKeyHex)),
         QStringLiteral("CompanionSetupScreen"),
         {},
         [](const QVariantMap &a) {
             const auto setup = a[QStringLiteral("setup")].value<CompanionSetupV1>();
             EXPECT_EQ(setup.title, QStringLiteral("Club"));
             // An assertion inside this lambda leaves only the lambda, not the test; it still
             // guards the access on the next line.
             ASSERT_TRUE(setup.radioSettings);
             EXPECT_EQ(setup.radioSettings->codingRate, QStringLiteral("5"));
             ASSERT_TRUE(setup.channels && setup.channels->size() == 1);
             // Setup entries keep their secrets and keys as the text of the document, not as
             // decoded bytes.
             EXPECT_EQ(setup.channels->at(0).secret, kSecretHex);
             ASSERT_TRUE(setup.contacts && setup.contacts->size() == 1);
             EXPECT_EQ(setup.contacts->at(0).publicKey, kKeyHex);
         }},
        {"companion setup without json",
         QStringLiteral("trellune://companion-setup/v1?data=1"),
         {},
         refusedLine.arg(QLatin1String("companion setup"), QLatin1String("the json parameter is missing"))},
        {"radio settings without coding_rate",
         setupLink(QStringLiteral(R"({"radio_settings":{"title":"EU","description":"","frequency":"869.525",)"
                                  R"("spreading_factor":"11","bandwidth":"250"}})")),
         {},
         refusedLine.arg(QLatin1String("companion setup"), QLatin1String("the setup document is not valid"))},
        {"setup title of the wrong type",
         setupLink(QStringLiteral(R"({"title":5})")),
         {},
         refusedLine.arg(QLatin1String("companion setup"), QLatin1String("the setup document is not valid"))},
        // Unusable entries reach the setup screen, which drops them alone.
        {"setup contact key of 4 bytes",
         setupLink(QStringLiteral(R"({"contacts":[{"type":1,"name":"Hill","public_key":"c0ffee00"}]})")),
         QStringLiteral("CompanionSetupScreen"),
         {},
         [](const QVariantMap &a) {
             const auto setup = a[QStringLiteral("setup")].value<CompanionSetupV1>();
             ASSERT_TRUE(setup.contacts && setup.contacts->size() == 1);
             // The short key arrives unaltered. A contact link with the same key is refused, but
             // one poor entry does not reject a whole setup document.
             EXPECT_EQ(setup.contacts->at(0).publicKey, QStringLiteral("c0ffee00"));
         }},
        {"setup channel secret of 8 bytes",
         setupLink(QStringLiteral(R"({"channels":[{"name":"A","secret":"%1"}]})").arg(kSecretHex.left(16))),
         QStringLiteral("CompanionSetupScreen"),
         {},
         [](const QVariantMap &a) {
             const auto setup = a[QStringLiteral("setup")].value<CompanionSetupV1>();
             ASSERT_TRUE(setup.channels && setup.channels->size() == 1);
             // Eight bytes are half a secret, and they too are passed on as they stand.
             EXPECT_EQ(setup.channels->at(0).secret, kSecretHex.left(16));
         }},
        {"setup that is not JSON",
         setupLink(QStringLiteral("{\"title\":") + kSecretHex),
         {},
         refusedLine.arg(QLatin1String("companion setup"), QLatin1String("the setup document is not valid"))},
        {"raw advert",
         advertLink(),
         QStringLiteral("AddContactScreen"),
         {},
         [](const QVariantMap &a) {
             // Name, type and key are read out of the packet's bytes, as this link has no
             // parameters.
             EXPECT_EQ(a[QStringLiteral("name")], QStringLiteral("Hill"));
             EXPECT_EQ(a[QStringLiteral("type")], 1);
             EXPECT_EQ(a[QStringLiteral("publicKeyHex")], kKeyHex);
             EXPECT_EQ(a[QStringLiteral("addAtOnce")], false);
         }},
        {"raw packet that is not an advert",
         QStringLiteral("trellune://0900") + QStringLiteral("aa").repeated(20),
         {},
         refusedLine.arg(QLatin1String("advert"), QLatin1String("the packet is not an advert"))},
        {"raw bytes that are no packet",
         QStringLiteral("trellune://11"),
         {},
         refusedLine.arg(QLatin1String("advert"), QLatin1String("the bytes are not an advert packet"))},
        {"raw advert cut short",
         advertLink().left(61),
         {},
         refusedLine.arg(QLatin1String("advert"), QLatin1String("the packet is not an advert"))},
        {"odd number of hex digits",
         QStringLiteral("trellune://110"),
         {},
         refusedLine.arg(QLatin1String("advert"), QLatin1String("the bytes are not an advert packet"))},
        {"host that is not hexadecimal", QStringLiteral("trellune://settings"), {}, {}},
        {"another scheme", QStringLiteral("https://example.org/channel/add?name=A"), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The list of pushed screens keeps those that have since been closed, so what follow()
        // opened can be checked after it has closed it.
        host.pushed.clear();
        presenter.addContacts.clear();
        log.clear();
        const bool opened = follow(c.uri);
        // The answer has to agree with what happened: true where something opened, false where the
        // link was refused or belongs to no known form.
        EXPECT_EQ(opened, !c.screen.isEmpty());
        // Told apart from the screens because a contact link asks in a dialog, which the presenter
        // records and the host does not.
        if (c.screen == QLatin1String("dialog")) {
            EXPECT_TRUE(host.pushed.empty());
            ASSERT_EQ(presenter.addContacts.size(), 1u);
            const auto &dialog = presenter.addContacts[0];
            c.checkArguments({{QStringLiteral("name"), dialog.name}, {QStringLiteral("type"), dialog.type}});
        } else if (!c.screen.isEmpty()) {
            ASSERT_FALSE(host.pushed.empty());
            // The first screen is the one the link leads to; a later one could only follow from
            // it.
            EXPECT_EQ(host.pushed[0].name, c.screen);
            c.checkArguments(host.pushed[0].arguments);
        } else {
            // A refused link must leave no half-opened screen and no dialog behind.
            EXPECT_TRUE(host.pushed.empty());
            EXPECT_TRUE(presenter.addContacts.empty());
        }
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logLine)) << log.lines().join(QLatin1Char('\n')).toStdString();
        }
        expectNoSecretLogged();
    }
    // Looking at a link is not enough to add a contact: no dialog was given a script that presses
    // add.
    EXPECT_TRUE(addedContacts.empty());
}

TEST_F(NavigationUtilTest, AContactLinkAddsTheWholeKeyAndAShortKeyNeverReachesTheAdder) {
    presenter.addContactScript =
        [](DialogPresenter::AddContactAction add) -> QCoro::Task<DialogPresenter::AddContactOutcome> {
        // Presses add once and closes the dialog whatever the adder answered.
        co_await add();
        co_return DialogPresenter::AddContactOutcome::Added;
    };
    // Four bytes of key are refused before any dialog opens, so the script that would press add is
    // not reached.
    EXPECT_FALSE(follow(QStringLiteral("trellune://contact/add?type=1&name=Hill&public_key=c0ffee00")));
    EXPECT_TRUE(addedContacts.empty());

    EXPECT_TRUE(follow(QStringLiteral("trellune://contact/add?type=3&name=Room&public_key=") + kKeyHex));
    ASSERT_EQ(addedContacts.size(), 1u);
    EXPECT_EQ(addedContacts[0].name, QStringLiteral("Room"));
    // The 64 digits of the link arrive as the 32 bytes they stand for, with nothing cut off or
    // left as text.
    EXPECT_EQ(addedContacts[0].publicKey, QByteArray::fromHex(kKeyHex.toLatin1()));
    EXPECT_EQ(addedContacts[0].type, 3);
}

TEST_F(NavigationUtilTest, WithoutAWindowNoLinkOpens) {
    // The presenter stays in place, so it is the missing host alone that makes the link fail. The
    // same advert link opens its form in the table above.
    Navigator::instance().setHost(nullptr);
    EXPECT_FALSE(await(NavigationUtil::navigateToDeepLink(advertLink())));
    EXPECT_TRUE(presenter.addContacts.empty());
}

TEST_F(NavigationUtilTest, ASetupLinkIsNotHandledWhileTheSetupScreenIsMissing) {
    // The caller shows its own message for a link that is not handled: a link
    // answered as handled while nothing opens would leave the user with nothing.
    const QString link = setupLink(QStringLiteral(R"({"title":"Club",%1,"channels":[{"name":"#club","secret":"%2"}]})")
                                       .arg(QLatin1String(kRadioSettings), kSecretHex));
    // Ending the scope withdraws the screen, so the navigator no longer finds anything that
    // implements it.
    companionSetup.reset();
    EXPECT_FALSE(follow(link));
    EXPECT_TRUE(host.pushed.empty());

    companionSetup.emplace();
    EXPECT_TRUE(follow(link));
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.pushed[0].name, QStringLiteral("CompanionSetupScreen"));
}

TEST_F(NavigationUtilTest, AChannelCreatedFromALinkOpensItsConversation) {
    // Not followed through follow(), which would close the form without an answer, whereas this
    // test answers it with a channel.
    auto task =
        NavigationUtil::navigateToDeepLink(QStringLiteral("trellune://channel/add?name=A&secret=") + kSecretHex);
    testing_support::processEvents();
    ASSERT_EQ(host.stack.size(), 1u);
    Channel channel;
    channel.channelIdx = 3;
    channel.name = QStringLiteral("A");
    // The form hands back the created channel as its result; an empty result would mean that the
    // user left it.
    host.closeTop(QVariant::fromValue(channel));
    // Completes while the conversation is still open, so handling a link does not wait for the
    // user to leave the screen it led to.
    EXPECT_TRUE(await(std::move(task)));
    ASSERT_EQ(host.pushed.size(), 2u);
    EXPECT_EQ(host.pushed[1].name, QStringLiteral("ChannelMessagesScreen"));
    // The index comes from the channel the form returned, not from the link, which has none.
    EXPECT_EQ(host.pushed[1].arguments[QStringLiteral("channelIdx")], 3);
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Channel has been added!"));
}

TEST_F(NavigationUtilTest, TheCreateChannelFormIsFollowedAsItsOptionsSay) {
    Channel created;
    created.channelIdx = 5;
    created.name = QStringLiteral("Team");
    // The form's answer and the options, then what they lead to. The expected stack is listed from
    // bottom to top.
    struct Case {
        const char *name;
        bool formCreates;
        bool autoDismiss;
        bool addedMessage;
        bool withCallback;
        QStringList screensAfter; // what stays open after the form has answered
        int messages;
        int callbacks;
    };
    // By default the caller is dismissed and the share screen stands alone. A callback takes the
    // place of the share screen, leaving nothing open. Without dismissal the caller stays
    // underneath, and without the message option no bar is shown. A form left without a channel
    // changes nothing: the caller stays and neither message nor callback follows.
    const std::vector<Case> cases = {
        {"defaults", true, true, true, false, {QStringLiteral("ShareChannelScreen")}, 1, 0},
        {"callback", true, true, true, true, {}, 1, 1},
        {"no dismissal nor message",
         true,
         false,
         false,
         false,
         {QStringLiteral("PlainScreen"), QStringLiteral("ShareChannelScreen")},
         0,
         0},
        {"form left", false, true, true, false, {QStringLiteral("PlainScreen")}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.stack.clear();
        presenter.messageBars.clear();
        // The task of the calling screen ends when that screen closes, so it is kept and awaited
        // at the end of the pass.
        auto opener = Navigator::instance().open<testing_support::PlainScreen>({});
        int callbacks = 0;
        NavigationUtil::CreateChannelOptions options;
        options.autoDismissCurrentScreen = c.autoDismiss;
        options.showChannelAddedMessage = c.addedMessage;
        // The callback is otherwise left unset, as its mere presence changes what is opened
        // afterwards.
        if (c.withCallback) {
            options.onChannelCreated = [&](const Channel &channel) {
                EXPECT_EQ(channel, created);
                ++callbacks;
            };
        }
        auto task = NavigationUtil::goToCreateChannelScreen(QStringLiteral("tag"), QStringLiteral("Join"), options);
        testing_support::processEvents();
        ASSERT_EQ(host.stack.back().name, QStringLiteral("CreateChannelScreen"));
        // An empty variant stands for a form that was left without creating anything.
        host.closeTop(c.formCreates ? QVariant::fromValue(created) : QVariant());
        // Lets the helper continue after the close: dismissing the caller, showing the message and
        // opening the next screen happen in this step.
        testing_support::processEvents();
        QStringList open;
        for (const auto &screen : host.stack)
            open << screen.name;
        EXPECT_EQ(open, c.screensAfter);
        if (!open.isEmpty() && open.back() == QLatin1String("ShareChannelScreen")) {
            const auto *share = testing_support::StandInScreenState<ShareChannelScreen>::of(host.stack.back().state);
            ASSERT_TRUE(share);
            EXPECT_EQ(share->args.channel, created);
            EXPECT_TRUE(share->args.showContinueButton);
            // The helper waits for the share screen to be closed. Awaiting the task without the
            // close below would not finish.
            EXPECT_FALSE(task.isReady());
            host.closeTop();
        }
        await(std::move(task));
        EXPECT_EQ(int(presenter.messageBars.size()), c.messages);
        EXPECT_EQ(callbacks, c.callbacks);
        // Where the caller was not dismissed it is still open here, and its task would stay
        // pending without this.
        while (!host.stack.empty())
            host.closeTop();
        await(std::move(opener));
    }
}

TEST_F(NavigationUtilTest, AContactOpensTheScreenOfItsType) {
    using testing_support::StandInScreenScope;
    // These scopes belong to this test and not to the fixture, as the next test relies on the
    // sensor login screen not being registered.
    const StandInScreenScope<RepeaterLoginScreen> repeaterLogin;
    const StandInScreenScope<RoomLoginScreen> roomLogin;
    const StandInScreenScope<SensorLoginScreen> sensorLogin;
    const StandInScreenScope<RoomManagementScreen> roomManagement;
    Contact contact;
    contact.publicKey = QByteArray::fromHex(kKeyHex.toLatin1());
    contact.advName = QStringLiteral("Node");
    // A contact's type decides its screen. Type 4 leads to the plain contact screen here; the
    // sensor's login is reached through navigateToSensorAdmin() instead.
    const std::vector<std::pair<int, QString>> cases = {{1, QStringLiteral("ContactMessagesScreen")},
                                                        {2, QStringLiteral("RepeaterLoginScreen")},
                                                        {3, QStringLiteral("RoomLoginScreen")},
                                                        {4, QStringLiteral("ContactScreen")}};
    for (const auto &[type, screen] : cases) {
        SCOPED_TRACE(type);
        host.pushed.clear();
        contact.type = type;
        await(NavigationUtil::navigateToContact(contact));
        ASSERT_EQ(host.pushed.size(), 1u);
        EXPECT_EQ(host.pushed[0].name, screen);
        // The two login screens receive the whole contact as typed arguments, while the others get
        // just the key as hexadecimal text and have to look the contact up.
        if (type == 2) {
            ASSERT_TRUE(testing_support::argsOnTop<RepeaterLoginScreen>(host));
            EXPECT_EQ(testing_support::argsOnTop<RepeaterLoginScreen>(host)->contact, contact);
            // No completion is passed when a contact is merely opened.
            EXPECT_FALSE(testing_support::argsOnTop<RepeaterLoginScreen>(host)->completion);
        } else if (type == 3) {
            ASSERT_TRUE(testing_support::argsOnTop<RoomLoginScreen>(host));
            EXPECT_EQ(testing_support::argsOnTop<RoomLoginScreen>(host)->contact, contact);
        } else {
            EXPECT_EQ(host.pushed[0].arguments[QStringLiteral("publicKey")], kKeyHex);
        }
        // Leaves the stack as it was, since argsOnTop() in the next pass looks at the uppermost
        // screen.
        host.closeTop();
    }
    host.pushed.clear();
    // A type with no screen of its own: the user is told so, and nothing opens.
    contact.type = 0;
    await(NavigationUtil::navigateToContact(contact));
    EXPECT_TRUE(host.pushed.empty());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Not Supported"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Messaging this contact type is not supported."));

    contact.type = 4;
    // The same contact of type 4 that opened the contact screen above now opens the sensor login.
    await(NavigationUtil::navigateToSensorAdmin(contact));
    await(NavigationUtil::navigateToRoomServerAdmin(contact.publicKey, 2));
    ASSERT_EQ(host.pushed.size(), 2u);
    EXPECT_EQ(host.pushed[0].name, QStringLiteral("SensorLoginScreen"));
    EXPECT_EQ(host.pushed[1].name, QStringLiteral("RoomManagementScreen"));
    ASSERT_TRUE(testing_support::argsOnTop<RoomManagementScreen>(host));
    EXPECT_EQ(testing_support::argsOnTop<RoomManagementScreen>(host)->publicKey, contact.publicKey);
    // The firmware level is handed on unchanged, for the screen to decide by.
    EXPECT_EQ(testing_support::argsOnTop<RoomManagementScreen>(host)->firmwareLevel, 2);
    // A login reply without a level gives no level, which is not level 0.
    await(NavigationUtil::navigateToRoomServerAdmin(contact.publicKey, std::nullopt));
    ASSERT_EQ(host.pushed.size(), 3u);
    ASSERT_TRUE(testing_support::argsOnTop<RoomManagementScreen>(host));
    // An absent level has to stay absent; replaced by 0 it could not be told from a level that was
    // reported.
    EXPECT_EQ(testing_support::argsOnTop<RoomManagementScreen>(host)->firmwareLevel, std::nullopt);
}

// While the sensor login screen is not built, a sensor's management opens
// nothing and says so in the log.
TEST_F(NavigationUtilTest, ASensorWithoutItsLoginScreenOpensNothing) {
    // States the condition of this test. If a screen for the sensor login is registered one day,
    // this fails first and points to the reason.
    ASSERT_FALSE(Navigator::hasScreen<SensorLoginScreen>());
    Contact sensor;
    sensor.publicKey = QByteArray::fromHex(kKeyHex.toLatin1());
    sensor.type = 4;
    // Hides the fixture's log within this test; the check at the end reads this one.
    LogCapture log;
    await(NavigationUtil::navigateToSensorAdmin(sensor));
    EXPECT_TRUE(host.pushed.empty());
    // No message is shown either, which makes the log line the sole trace of the attempt.
    EXPECT_TRUE(presenter.messageBars.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[Navigator] no screen implements SensorLoginScreen")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(NavigationUtilTest, OnlyWebAndMailAddressesAreOpened) {
    // An address, whether it is handed to the desktop, and the line logged when it is not.
    struct Case {
        QString uri;
        bool opened;
        QString logLine;
    };
    // The scheme is compared without regard to case, so "HTTP" passes. An accepted scheme is not
    // enough: "http:no-host" names no host and is refused. Text that is no address has no scheme
    // to report and is logged as "invalid". A refusal logs the scheme alone, so the secret in the
    // channel link stays out of the log.
    const std::vector<Case> cases = {
        {QStringLiteral("https://example.org/a?b=c"), true, {}},
        {QStringLiteral("HTTP://example.org"), true, {}},
        {QStringLiteral("mailto:someone@example.org"), true, {}},
        {QStringLiteral("javascript:alert(1)"), false,
         QStringLiteral("[NavigationUtil] refused to open an address of scheme \"javascript\"")},
        {QStringLiteral("file:///etc/passwd"), false,
         QStringLiteral("[NavigationUtil] refused to open an address of scheme \"file\"")},
        {QStringLiteral("trellune://channel/add?secret=") + kSecretHex, false,
         QStringLiteral("[NavigationUtil] refused to open an address of scheme \"trellune\"")},
        {QStringLiteral("http:no-host"), false,
         QStringLiteral("[NavigationUtil] refused to open an address of scheme \"http\"")},
        {QStringLiteral("no address at all"), false,
         QStringLiteral("[NavigationUtil] refused to open an address of scheme \"invalid\"")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uri.toStdString());
        openedUrls.clear();
        presenter.messageBars.clear();
        log.clear();
        await(NavigationUtil::openUrl(c.uri));
        // A refused address must not reach the opener at all; a message shown after opening it
        // would be too late.
        EXPECT_EQ(openedUrls.size(), c.opened ? 1 : 0);
        if (c.opened) {
            EXPECT_TRUE(presenter.messageBars.empty());
        } else {
            EXPECT_TRUE(log.contains(c.logLine)) << log.lines().join(QLatin1Char('\n')).toStdString();
            ASSERT_EQ(presenter.messageBars.size(), 1u);
            EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to open link!"));
        }
        expectNoSecretLogged();
    }

    // From here on the address is acceptable but the desktop fails to open it, which is a
    // different case from a refusal and has its own message naming the address.
    openerSucceeds = false;
    presenter.messageBars.clear();
    await(NavigationUtil::openUrl(QStringLiteral("https://example.org")));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to open link!"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Could not launch https://example.org"));

    // Both refusals are told in the language shown.
    const testing_support::ShownLanguage german("de");
    // The opener still fails, so the first address brings the message about launching and the
    // second, refused for its scheme, the one about permitted links.
    presenter.messageBars.clear();
    await(NavigationUtil::openUrl(QStringLiteral("https://example.org")));
    await(NavigationUtil::openUrl(QStringLiteral("file:///etc/passwd")));
    ASSERT_EQ(presenter.messageBars.size(), 2u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("https://example.org konnte nicht geöffnet werden"));
    EXPECT_EQ(presenter.messageBars[1].message,
              QStringLiteral("Nur http-, https- und mailto-Links können geöffnet werden."));
}

// The system's Bluetooth settings open through the platform's service, never
// as an address handed to the desktop; where none can be opened, the error
// says so.
TEST_F(NavigationUtilTest, TheBluetoothSettingsAddressOpensTheSystemsBluetoothSettings) {
    // Counts into a variable of the test, because the object itself is created by the factory and
    // is out of the test's reach.
    class Settings : public BluetoothSettingsService {
    public:
        Settings(bool opens, int &calls) : _opens(opens), _calls(calls) {}
        bool openBluetoothSettings() override {
            ++_calls;
            return _opens;
        }

    private:
        bool _opens;
        int &_calls;
    };
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        int calls = 0;
        // Registered on each pass with that pass's outcome and counter. The factory holds the
        // counter by reference, so it must not be used beyond the pass it was made for.
        ServiceLocator::registerFactory<BluetoothSettingsService>(
            [opens, &calls] { return std::make_unique<Settings>(opens, calls); });
        openedUrls.clear();
        presenter.messageBars.clear();
        // The address is a marker that openUrl() recognises before it looks at schemes; the same
        // function handles ordinary links.
        await(NavigationUtil::openUrl(QString::fromLatin1(BleAppServices::bluetoothSettingsUrl)));
        EXPECT_EQ(calls, 1);
        // Checked for both outcomes: when the service fails, the address is not tried on the
        // desktop as a second attempt.
        EXPECT_TRUE(openedUrls.isEmpty());
        if (opens) {
            EXPECT_TRUE(presenter.messageBars.empty());
        } else {
            ASSERT_EQ(presenter.messageBars.size(), 1u);
            EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to open link!"));
            EXPECT_EQ(presenter.messageBars[0].message,
                      QStringLiteral("Your system's Bluetooth settings could not be opened. Open them yourself to "
                                     "pair the device."));
        }
    }
    // Brings back the ordinary services, as the locator is shared with later tests and the last
    // factory refers to a counter that has ended.
    ServiceLocator::registerServices();
}

TEST_F(NavigationUtilTest, WebMapsOpenTheConfiguredPagesAtThePosition) {
    // Lives as long as the test, as the store opened below keeps its file in this folder.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
    // Stored settings are found by these keys, so a renamed key would leave an existing value
    // unread.
    EXPECT_EQ(NavigationUtil::webMapSearchUrlPreference().key, QStringLiteral("web_map_search_url"));
    EXPECT_EQ(NavigationUtil::webMapUrlPreference().key, QStringLiteral("web_map_url"));

    // Nothing has been stored yet in the new file, so this call and the next use the built-in
    // addresses.
    await(NavigationUtil::navigateToGoogleMaps(QStringLiteral("-41.2865,174.7762")));
    await(NavigationUtil::navigateToAppleMaps(QStringLiteral("-41.2865,174.7762")));
    // This address already has a query, so the position has to be appended to it rather than start
    // a second one.
    await(NavigationUtil::webMapSearchUrlPreference().set(QStringLiteral("https://maps.example/search?lang=en")));
    await(NavigationUtil::navigateToGoogleMaps(QStringLiteral("1 2")));
    // A base without a query gets its parameters after a question mark; the configured one keeps
    // lang=en and continues with an ampersand. The comma between the coordinates stays as it is,
    // while the space in "1 2" becomes %20. The two macros must expand to string literals, as they
    // are joined with the text beside them.
    EXPECT_EQ(openedUrls, QStringList({QStringLiteral(TRELLUNE_WEB_MAP_SEARCH_URL "?api=1&query=-41.2865,174.7762"),
                                       QStringLiteral(TRELLUNE_WEB_MAP_URL "?ll=-41.2865,174.7762"),
                                       QStringLiteral("https://maps.example/search?lang=en&api=1&query=1%202")}));
}

} // namespace
