// The channel management screens under the test display: each loads in a
// known state without a QML warning, every control has a name the keyboard
// reaches, and a screenshot is saved under screenshots/channel-management/.
#include "constants.h"
#include "database/rows/channel_messages_companion.h"
#include "database/rows/channel_util.h"
#include "database/table_statements.h"
#include "manager/database_manager.h"
#include "packets/channel_info_response.h"
#include "preferences/preference_store.h"
#include "screens/channels/add_channel_screen_state.h"
#include "screens/channels/blocked_channel_senders_screen_state.h"
#include "screens/channels/channel_message_retention_settings_screen_state.h"
#include "screens/channels/channel_notification_settings_screen_state.h"
#include "screens/channels/channel_participants_screen_state.h"
#include "screens/channels/channel_settings_screen_state.h"
#include "screens/channels/create_channel_screen_state.h"
#include "screens/channels/rename_channel_screen_state.h"
#include "screens/channels/share_channel_screen_state.h"
#include "screens/settings/region_selector_screen.h"
#include "support/accessibility_walk.h"
#include "support/drawn_frame.h"
#include "support/qr_pictures.h"
#include "support/screen_registration.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/themed_view.h"
#include "support/warning_capture.h"
#include "utils/hex_util.h"
#include "utils/trellune_url_util.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using testing_support::await;
using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {
// The key is the same 16 bytes of 0x42 on each run. It is not worked out from the channel's name,
// unlike the "#hikers" key that SetUp derives.
const QByteArray crewSecret(16, '\x42');

// Gives one "element: problem" line per finding, so a single failed expectation in show() reports
// them all together.
QString problemsText(const QList<testing_support::AccessibilityProblem> &problems) {
    QStringList lines;
    for (const auto &problem : problems)
        lines.append(problem.element + QStringLiteral(": ") + problem.problem);
    return lines.join(QLatin1Char('\n'));
}

// The current database with slot 1 "#hikers" (its hashtag key, scoped to
// #nz, a retention of 7200 s, mentions only, messages from Bob, carol and the
// own radio, Bob blocked) and slot 2 "Crew" (private, nothing in it).
class ChannelManagementViewTest : public ::testing::Test {
protected:
    // The order matters: the documents directory points into the temporary folder before the
    // current database is chosen, and both channels exist before anything is written against their
    // keys. Each await finishes one write before the next starts. A failed assertion here keeps
    // the test body from running.
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(_folder.path());
        await(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('e'))));
        database = DatabaseManager::currentDatabase();
        // The hashtag key comes as hex text, while the channel calls take raw bytes, so it is
        // decoded once here and kept for the whole fixture.
        hikersSecret = QByteArray::fromHex(ChannelUtil::getHashtagChannelKey(QStringLiteral("#hikers")).toLatin1());
        await(database->upsertChannel(ChannelInfoResponse{1, QStringLiteral("#hikers"), hikersSecret}));
        await(database->upsertChannel(ChannelInfoResponse{2, QStringLiteral("Crew"), crewSecret}));
        await(database->setChannelScope(hikersSecret, QByteArray(16, '\x07'), QStringLiteral("#nz")));
        // Read back from the database because the retention update takes the row's id, which
        // exists only after the upsert; the scope and notification updates take the secret
        // instead.
        const Channel hikers = *await(database->getChannel(1));
        await(database->updateChannelMessageRetention(hikers.id, 7200));
        await(database->updateChannelNotifications(hikersSecret, false, true));
        // Three messages from two names, since Bob writes twice: the settings test relies on
        // exactly these numbers, 3 messages and 2 participants.
        for (const char *text : {"Bob: morning", "carol: on the ridge", "Bob: see you"})
            add(QString::fromLatin1(text));
        // Alice is blocked without having written anything, so the blocked senders list has 3 rows
        // while the messages have only 2 senders.
        for (const char *name : {"Bob", "carol", "Alice"})
            await(database->blockChannelMessageSender(hikersSecret, QString::fromLatin1(name)));
        await(database->incrementBlockedChannelMessagesCount(hikersSecret, QStringLiteral("Bob")));
        // The style belongs to the process and has to be set before any controls are loaded. The
        // check leaves it alone when an earlier test in the same process has already set it.
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        // No screen reader runs beside the test, so accessibility is switched on by hand before
        // the walk in show() looks for names.
        QAccessible::setActive(true);
    }
    // The fixture lets go of its own reference first, so it no longer holds the database when the
    // manager resets. The directory override changes only after that reset has finished.
    void TearDown() override {
        database.reset();
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    // Stores a "Name: text" message in #hikers. The timestamp grows by one for each call, starting
    // at 1'700'000'000'001, so no two messages share a time and their order is the order of the
    // calls. It needs hikersSecret, so SetUp may call it only after deriving that key.
    void add(const QString &text) {
        auto message = ChannelMessagesCompanion::insert(0, 1000, text, ++_time);
        message.channelSecret = std::optional(hikersSecret);
        // The lambda captures the message by value, so the work handed to the database does not
        // depend on this function's locals.
        await(database->run([message](SqlSession &s) { return insertRow(s, message); }));
    }
    // Dereferences the result without looking, so the slot must be one that SetUp filled: 1 or 2.
    // The returned channel is a snapshot and does not follow later writes.
    Channel channel(int slot) { return *await(database->getChannel(slot)); }
    // The initial properties of the view of a screen with `state`, which
    // outlives the view.
    static QVariantMap stateOf(QObject &state) {
        // The variant carries a bare pointer and takes no ownership. That is why the tests declare
        // the state before they call show(), whose view is a local and is gone when show()
        // returns.
        return {{QStringLiteral("screenState"), QVariant::fromValue(&state)}};
    }

    // Shows the screen with its arguments until `ready` holds, then checks it
    // and saves its screenshot.
    void show(const QString &screen, const QVariantMap &arguments, const QString &shot,
              const std::function<bool(QQuickItem *)> &ready, const std::function<void(QQuickView &)> &check = {}) {
        // One test may call show() several times; the trace names the screenshot, and so the case,
        // in any failure below.
        SCOPED_TRACE(shot.toStdString());
        // Made before the view so that warnings from loading the QML are caught as well as later
        // ones.
        WarningCapture warnings;
        testing_support::ThemedView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        // Initial properties are applied while the root object is being created, so they must be
        // set before setSource().
        view.setInitialProperties(arguments);
        view.setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(screen)));
        // An assertion that fails here leaves show() but not the calling test, so later show()
        // calls in that test still run.
        ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
        view.resize(420, 760);
        view.show();
        ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));
        // Polled until it holds or 20 seconds pass, because the states read the database
        // asynchronously. The predicate can run many times and on a half filled screen, so it must
        // only look, change nothing and cope with missing items. Several tests pass no check and
        // let this wait be their assertion.
        ASSERT_TRUE(runUntil([&] { return ready(view.rootObject()); }, 20s));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
        // Saved ahead of the accessibility walk and the caller's check, so the picture is there to
        // look at when one of those fails.
        view.grabWindow().save(testing_support::screenshotPath(QStringLiteral("channel-management"), shot));
        const auto problems = testing_support::findAccessibilityProblems(&view);
        EXPECT_TRUE(problems.isEmpty()) << problemsText(problems).toStdString();
        if (check) check(view);
        // Read last, so warnings raised while waiting, walking the items or running the check
        // count too.
        EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
    }

    // Walks the item tree, where a Repeater's items hang.
    static QQuickItem *findItem(QQuickItem *root, const QString &name) {
        // A null root gives null, so lookups can be nested without a test in between, as the
        // notification screen does for "mark" inside "choice1". The search goes depth first,
        // starts with the root itself and returns the first match.
        if (!root) return nullptr;
        if (root->objectName() == name) return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = findItem(child, name)) return found;
        }
        return nullptr;
    }
    // False covers three cases alike: no such item, an item hidden itself, and an item under a
    // hidden parent. The predicates can therefore call it before the screen has built its items.
    static bool visible(QQuickItem *root, const char *name) {
        auto *item = findItem(root, QString::fromLatin1(name));
        return item && item->isVisible();
    }
    // findChild() follows QObject parents and leaves out the root, while findItem() follows the
    // visual children. A missing item reads as empty text. A hidden one still gives its text,
    // which the create form test uses.
    static QString textOf(QQuickItem *root, const char *name) {
        auto *item = root->findChild<QQuickItem *>(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    }
    // The channel's name under the app bar's title, once the screen has read the channel.
    static QString subtitle(QQuickItem *root) {
        // The header is reached through the root's property rather than by object name. Without a
        // header the result is empty, so a predicate that waits for a channel name simply keeps
        // waiting.
        auto *header = qvariant_cast<QQuickItem *>(root->property("header"));
        return header ? header->property("subtitle").toString() : QString();
    }

    std::shared_ptr<Database> database;
    QByteArray hikersSecret;

private:
    // The folder is deleted together with the fixture object, which gtest destroys after TearDown,
    // when the database has been let go.
    QTemporaryDir _folder;
    int64_t _time = 1'700'000'000'000;
};
} // namespace

// The table lists the rows from top to bottom, and the check uses that order for their positions
// too. The wait is for the last row, "scanQrCode".
TEST_F(ChannelManagementViewTest, AddChannelScreenShowsItsFiveRows) {
    const struct {
        const char *name, *icon, *title, *subtitle;
    } rows[] = {
        {"createPrivate", "add", "Create a Private Channel", "Secured with a secret key."},
        {"joinPrivate", "lock", "Join a Private Channel", "Manually enter a secret key."},
        {"joinPublic", "public", "Join the Public Channel", "Anyone can join this channel."},
        {"joinHashtag", "tag", "Join a Hashtag Channel", "Anyone can join hashtag channels."},
        {"scanQrCode", "photo_camera", "Scan QR Code", ""},
    };
    AddChannelScreenState state({});
    show(
        QStringLiteral("AddChannelScreen"), stateOf(state), QStringLiteral("add_channel"),
        [](QQuickItem *root) { return visible(root, "scanQrCode"); },
        [&](QQuickView &view) {
            // Starts below zero so that a first row at the very top passes: 0 is greater than -1.
            // After that each row's scene position has to exceed the one before.
            double above = -1;
            for (const auto &row : rows) {
                SCOPED_TRACE(row.name);
                QQuickItem *item = findItem(view.rootObject(), QString::fromLatin1(row.name));
                // Leaves only this lambda on failure; show() then goes on to its check for
                // warnings.
                ASSERT_TRUE(item && item->isVisible());
                EXPECT_EQ(item->property("iconName").toString(), QString::fromLatin1(row.icon));
                EXPECT_EQ(item->property("title").toString(), QString::fromLatin1(row.title));
                EXPECT_EQ(item->property("subtitle").toString(), QString::fromLatin1(row.subtitle));
                // Each row below the one before it.
                const double top = item->mapToScene(QPointF(0, 0)).y();
                EXPECT_GT(top, above);
                above = top;
            }
        });
}

// The same screen is loaded once per form, and only the arguments differ. The forms cover a hidden
// generated key, an empty key to type in, and a hashtag key with a scope.
TEST_F(ChannelManagementViewTest, CreateChannelFormInEachMode) {
    const testing_support::StandInScreenScope<RegionSelectorScreen> selector;
    const struct {
        const char *shot;
        CreateChannelScreen::Args arguments;
        bool secretShown;
        bool scopeShown;
        // Length of the key text in hex: a 16-byte key makes 32 digits, and 0 means the user still
        // has to enter it. The hashtag form passes no key in its arguments, yet 32 digits are
        // expected from its name.
        int secretDigits;
    } forms[] = {
        {"create_private",
         {.icon = QStringLiteral("lock"),
          .title = QStringLiteral("Create a Private Channel"),
          .generateSecretKey = true},
         false,
         false,
         32},
        {"join_private",
         {.icon = QStringLiteral("lock"),
          .title = QStringLiteral("Join a Private Channel"),
          .subtitle = QStringLiteral("Please enter existing channel details."),
          .buttonText = QStringLiteral("Join Channel"),
          .showSecretInput = true},
         true,
         false,
         0},
        {"join_hashtag_with_scope",
         {.icon = QStringLiteral("tag"),
          .title = QStringLiteral("Join a Hashtag Channel"),
          .name = QStringLiteral("#hikers"),
          .regionScope = QStringLiteral("#nz"),
          .buttonText = QStringLiteral("Join Channel"),
          .showSecretInput = true,
          .isHashtagChannel = true},
         true,
         true,
         32},
    };
    for (const auto &form : forms) {
        // A fresh state for each form, declared outside show() so that it outlives the view.
        CreateChannelScreenState state(form.arguments);
        show(
            QStringLiteral("CreateChannelScreen"), stateOf(state), QString::fromLatin1(form.shot),
            [&](QQuickItem *root) { return visible(root, "addButton"); },
            [&](QQuickView &view) {
                QQuickItem *root = view.rootObject();
                EXPECT_EQ(visible(root, "secretField"), form.secretShown);
                EXPECT_EQ(visible(root, "regionScopeField"), form.scopeShown);
                // Checked for hidden fields too: "create_private" shows no secret field, but the
                // field must already hold its 32 generated digits.
                EXPECT_EQ(textOf(root, "secretField").size(), form.secretDigits);
            });
    }
}

TEST_F(ChannelManagementViewTest, ShareScreenDrawsACodeThatScansBackToTheLink) {
    const Channel hikers = channel(1);
    // The channel's scope is stored as "#nz", but the link is built with "nz", without the leading
    // sign.
    const QString link =
        TrelluneUrlUtil::addChannel(hikers.name, HexUtil::bytesToHex(hikers.secret), QStringLiteral("nz"));
    {
        const testing_support::ScreenAbsenceScope<RegionSelectorScreen> noSelector;
        ShareChannelScreenState afterCreation({.channel = hikers, .showContinueButton = true});
        show(
            QStringLiteral("ShareChannelScreen"), stateOf(afterCreation),
            QStringLiteral("share_channel_without_region_selector"),
            [](QQuickItem *root) { return visible(root, "qrCode") && visible(root, "continueButton"); },
            [&](QQuickView &view) {
                // The scope's picker and its advanced toggle wait for the region selector.
                EXPECT_FALSE(visible(view.rootObject(), "regionScopeField"));
                EXPECT_FALSE(visible(view.rootObject(), "advancedButton"));
            });
    }
    const testing_support::StandInScreenScope<RegionSelectorScreen> selector;
    ShareChannelScreenState scoped({.channel = hikers, .showContinueButton = true});
    show(
        QStringLiteral("ShareChannelScreen"), stateOf(scoped), QStringLiteral("share_channel"),
        [](QQuickItem *root) { return visible(root, "qrCode") && visible(root, "continueButton"); },
        [&](QQuickView &view) {
            auto *code = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("qrCode"));
            ASSERT_TRUE(code);
            const QRectF area = code->mapRectToScene(QRectF(0, 0, code->width(), code->height()));
            // The item's scene rectangle is rounded outwards to whole pixels and widened by 8 on
            // each side, which keeps some of the margin a QR reader needs. A code at (10, 20)
            // sized 200 by 200 is cut out from (2, 12) at 216 by 216. Scene units equal image
            // pixels only at a device pixel ratio of 1.
            const QImage drawn = view.grabWindow().copy(area.toAlignedRect().adjusted(-8, -8, 8, 8));
            // Decodes the pixels that were really drawn, so a wrong link, a clipped code or poor
            // contrast would all show up here.
            EXPECT_EQ(qr_fixtures::readQrCode(drawn), link);
            EXPECT_TRUE(visible(view.rootObject(), "regionScopeField"));
            EXPECT_TRUE(visible(view.rootObject(), "advancedButton"));
        });
    // "Crew" has no scope, so the picker stays away although the selector is present. The continue
    // button is not asked for in the arguments and must not appear either.
    ShareChannelScreenState unscoped({.channel = channel(2)});
    show(
        QStringLiteral("ShareChannelScreen"), stateOf(unscoped), QStringLiteral("share_channel_unscoped"),
        [](QQuickItem *root) { return visible(root, "qrCode"); },
        [](QQuickView &view) {
            EXPECT_FALSE(visible(view.rootObject(), "regionScopeField"));
            EXPECT_FALSE(visible(view.rootObject(), "continueButton"));
        });
}

TEST_F(ChannelManagementViewTest, SettingsScreenShowsTheCountsAndTheRowsOfTheChannelKind) {
    ChannelSettingsScreenState hikers({.channel = channel(1)});
    show(
        QStringLiteral("ChannelSettingsScreen"), stateOf(hikers), QStringLiteral("channel_settings_hashtag"),
        [](QQuickItem *root) { return textOf(root, "messageChip") == QStringLiteral("3"); },
        [](QQuickView &view) {
            // Bob's two messages count as one participant; with carol that makes 2.
            EXPECT_EQ(textOf(view.rootObject(), "participantChip"), QStringLiteral("2"));
            // The key of #hikers is derived from its name, and its settings offer no rename. The
            // private channel below has to show the row.
            EXPECT_FALSE(visible(view.rootObject(), "renameRow"));
        });
    ChannelSettingsScreenState crew({.channel = channel(2)});
    show(QStringLiteral("ChannelSettingsScreen"), stateOf(crew), QStringLiteral("channel_settings_private"),
         [](QQuickItem *root) { return visible(root, "renameRow"); });
}

TEST_F(ChannelManagementViewTest, RenameRetentionAndNotificationScreens) {
    RenameChannelScreenState rename({.channel = channel(2)});
    show(QStringLiteral("RenameChannelScreen"), stateOf(rename), QStringLiteral("rename_channel"),
         [](QQuickItem *root) { return textOf(root, "nameField") == QStringLiteral("Crew"); });
    ChannelMessageRetentionSettingsScreenState retention({.channel = channel(1)});
    // The stored 7200 seconds, two hours, match none of the eight choices, so none may be checked.
    // Waiting for the subtitle makes sure the channel has been read first; before that, unchecked
    // rows would prove nothing.
    show(
        QStringLiteral("ChannelMessageRetentionSettingsScreen"), stateOf(retention),
        QStringLiteral("message_retention_unlisted_value"),
        [](QQuickItem *root) { return visible(root, "choice7") && subtitle(root) == QStringLiteral("#hikers"); },
        [](QQuickView &view) {
            for (int row = 0; row < 8; ++row) {
                auto *choice = findItem(view.rootObject(), QStringLiteral("choice%1").arg(row));
                ASSERT_TRUE(choice);
                EXPECT_FALSE(choice->property("checked").toBool()) << row;
            }
        });
    ChannelNotificationSettingsScreenState notifications({.channel = channel(1)});
    // SetUp stored the pair false and true, mentions only, which is the second choice. The wait
    // itself is the test: it fails if that mark never becomes checked.
    show(QStringLiteral("ChannelNotificationSettingsScreen"), stateOf(notifications),
         QStringLiteral("channel_notifications"), [](QQuickItem *root) {
             auto *mark = findItem(findItem(root, QStringLiteral("choice1")), QStringLiteral("mark"));
             return mark && mark->property("checked").toBool();
         });
}

TEST_F(ChannelManagementViewTest, ParticipantsAndBlockedSenders) {
    const Channel hikers = channel(1);
    ChannelParticipantsScreenState participants(
        {.channel = hikers,
         .participantNames = {QStringLiteral("Bob"), QStringLiteral("carol"), QStringLiteral("Dave")}});
    show(QStringLiteral("ChannelParticipantsScreen"), stateOf(participants), QStringLiteral("channel_participants"),
         [](QQuickItem *root) {
             // The flag is read from the list's model, by role name, because role numbers are the
             // model's own affair. Each pointer is tested before use, as the list or its model may
             // not be there on the first polls.
             auto *list = root->findChild<QQuickItem *>(QStringLiteral("participantList"));
             auto *rows = list ? qvariant_cast<QAbstractItemModel *>(list->property("model")) : nullptr;
             // Bob's row shows him blocked once the blocked senders are read.
             return list && list->property("count").toInt() == 3 && visible(root, "searchBar") && rows &&
                    rows->data(rows->index(0, 0), rows->roleNames().key("blocked")).toBool();
         });
    // The names come from the arguments and not from the stored messages, so the same channel
    // without names shows the empty notice and no search bar.
    ChannelParticipantsScreenState nobody({.channel = hikers});
    show(
        QStringLiteral("ChannelParticipantsScreen"), stateOf(nobody), QStringLiteral("channel_participants_none"),
        [](QQuickItem *root) { return visible(root, "noParticipants"); },
        [](QQuickView &view) { EXPECT_FALSE(visible(view.rootObject(), "searchBar")); });
    // All three names blocked in SetUp are expected, including Alice, who never wrote in the
    // channel.
    BlockedChannelSendersScreenState blocked({.channel = hikers});
    show(QStringLiteral("BlockedChannelSendersScreen"), stateOf(blocked), QStringLiteral("blocked_senders"),
         [](QQuickItem *root) {
             auto *list = root->findChild<QQuickItem *>(QStringLiteral("senderList"));
             return list && list->property("count").toInt() == 3;
         });
    // Waiting for the subtitle as well as the notice ties the empty list to a channel that has
    // been read, not to a screen still loading.
    BlockedChannelSendersScreenState none({.channel = channel(2)});
    show(
        QStringLiteral("BlockedChannelSendersScreen"), stateOf(none), QStringLiteral("blocked_senders_none"),
        [](QQuickItem *root) { return visible(root, "noBlockedSenders") && subtitle(root) == QStringLiteral("Crew"); });
}
