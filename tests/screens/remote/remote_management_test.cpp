/*
 * Checks the management screens of repeaters and rooms, their status and guest tabs, and the
 * command line with its stored history. Most states are built directly on the fixture's node;
 * actions go out as frames to the fake radio, where 27 is a status request and 2 a typed command,
 * and results come back as rows, bars or stored messages. The console tests write message rows to
 * the database and read them through the history model or its paging query. Work runs
 * asynchronously, so a test waits for an idle state or a watch result before it counts frames.
 */
#include "remote_fixture.h"

#include "database/rows/contact_messages_companion.h"
#include "preferences.h"
#include "screens/remote/command_line_message_query.h"
#include "screens/remote/command_line_widget_state.h"
#include "screens/remote/repeater_command_help_screen_state.h"
#include "screens/remote/repeater_guest_tools_tab_state.h"
#include "screens/remote/repeater_management_screen_state.h"
#include "screens/remote/repeater_status_tab_state.h"
#include "screens/remote/room_management_screen_state.h"
#include "screens/remote/room_status_tab_state.h"
#include "support/later_watch.h"

#include <QAbstractItemModelTester>

#include <algorithm>

using testing_support::await;
using testing_support::runUntil;

namespace {

// Decoding and encoding again gives lower-case hex, the form toHex() gives for the own key too, so
// from and to can be compared as text. It must name the same node as the fixture's nodeKey, since
// deleting history through that key has to clear lines stored under this one.
const QString kNodeHex = QString::fromLatin1(
    QByteArray::fromHex("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90").toHex());

// Reads the entries at the moment of the call. They depend on the role and the current tab, so it
// is called again after each switch.
QStringList menuTexts(const ManagementScreenState &state) {
    QStringList texts;
    for (const QVariant &entry : state.menuEntries())
        texts << entry.toMap().value(QStringLiteral("text")).toString();
    return texts;
}

using ManagementTest = RemoteTest;

// The help's tapped command goes into the command line; going back leaves it alone.
TEST_F(ManagementTest, TheCommandChosenInTheHelpFillsTheCommandLine) {
    // Built without the navigator, so the help is the only screen on the stack and an empty stack
    // means that the help has closed.
    RepeaterManagementScreenState admin(
        {.publicKey = nodeKey, .isAdmin = true, .clockAtLogin = 1700000000, .firmwareLevel = 2});
    QStringList typed;
    // Stands in for the command line: whatever the controller passes on is recorded here.
    admin.controller()->install([&typed](const QString &text) { typed << text; });

    admin.triggerMenu(QStringLiteral("commandHelp"));
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterCommandHelpScreenState>() != nullptr; }));
    navigator.closeTop();
    // The old help must be off the stack first, or the next lookup could return it instead of the
    // newly opened one.
    ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }));

    admin.triggerMenu(QStringLiteral("commandHelp"));
    RepeaterCommandHelpScreenState *help = nullptr;
    ASSERT_TRUE(runUntil([&] { return (help = navigator.top<RepeaterCommandHelpScreenState>()) != nullptr; }));
    help->setSearchText(QStringLiteral("reboot"));
    // Copied before the choice. The index given to choose() counts in the filtered list, so entry
    // 0 here is the command expected below.
    const QVariantList shown = help->commands();
    ASSERT_FALSE(shown.isEmpty());
    help->choose(0);
    ASSERT_TRUE(runUntil([&] { return !typed.isEmpty(); }));
    // Comparing the whole list also proves that the first help, closed without a choice, delivered
    // nothing.
    EXPECT_EQ(typed, QStringList{shown[0].toMap().value(QStringLiteral("command")).toString()});
}

TEST_F(ManagementTest, TabsBannersAndMenusFollowTheRole) {
    RepeaterManagementScreenState admin(
        {.publicKey = nodeKey, .isAdmin = true, .clockAtLogin = 1700000000, .firmwareLevel = 2});
    // The subtitle is the contact's name and arrives with the row read from the database, so the
    // wait covers it as well as the idle state.
    ASSERT_TRUE(runUntil([&] { return admin.isIdle() && !admin.subtitle().isEmpty(); }));
    EXPECT_EQ(admin.title(), QStringLiteral("Repeater Admin"));
    EXPECT_EQ(admin.subtitle(), QStringLiteral("Hilltop"));
    EXPECT_EQ(admin.tabs(),
              (QStringList{QStringLiteral("Status"), QStringLiteral("Command Line"), QStringLiteral("Settings")}));
    EXPECT_EQ(admin.currentTab(), 0);
    EXPECT_EQ(admin.bannerKind(), QStringLiteral("admin"));
    EXPECT_EQ(menuTexts(admin), QStringList{QStringLiteral("Auto Fetch Status")});
    admin.setCurrentTab(1);
    EXPECT_EQ(admin.bannerKind(), QStringLiteral(""));
    EXPECT_EQ(menuTexts(admin),
              (QStringList{QStringLiteral("Command Help"), QStringLiteral("Delete Command History")}));
    admin.setCurrentTab(2);
    EXPECT_EQ(menuTexts(admin), QStringList{QStringLiteral("Reset Path")});

    RepeaterManagementScreenState guest({.publicKey = nodeKey, .isAdmin = false});
    EXPECT_EQ(guest.title(), QStringLiteral("Repeater Status"));
    EXPECT_EQ(guest.tabs(), (QStringList{QStringLiteral("Status"), QStringLiteral("Guest Tools")}));
    EXPECT_EQ(guest.bannerText(), QStringLiteral("You are logged in as a Guest"));
    guest.setCurrentTab(1);
    EXPECT_EQ(guest.bannerText(), QStringLiteral("You are logged in as a Guest"));
    EXPECT_TRUE(guest.menuEntries().isEmpty());
    // A guest has two tabs, so index 2 is out of range and the current tab stays 1.
    guest.setCurrentTab(2);
    EXPECT_EQ(guest.currentTab(), 1);

    RoomManagementScreenState room({.publicKey = nodeKey});
    EXPECT_EQ(room.title(), QStringLiteral("Room Admin"));
    // A room starts on tab 2, while the repeater admin above starts on tab 0.
    EXPECT_EQ(room.currentTab(), 2);
    EXPECT_EQ(room.bannerKind(), QStringLiteral(""));
    EXPECT_EQ(menuTexts(room), QStringList{QStringLiteral("Reset Path")});
    room.setCurrentTab(1);
    // Unlike the repeater's command line, the room's offers no command help.
    EXPECT_EQ(menuTexts(room), QStringList{QStringLiteral("Delete Command History")});
    room.setCurrentTab(0);
    EXPECT_TRUE(room.menuEntries().isEmpty());
}

TEST_F(ManagementTest, AutoFetchSendsOneStatusRequestWhenTheTabStarts) {
    // The radio could answer from the start, so the quiet tab stays empty because it does not ask,
    // not because nobody replies.
    status = statusBytes();
    {
        // Lives only in this block and is gone before the preference is switched on, so it cannot
        // send the request counted later.
        RepeaterStatusTabState quiet(nodeKey, std::nullopt);
        testing_support::LaterWatch node(database->watchContact(nodeKey));
        // The tab has read the preference and its node: a request would have started.
        ASSERT_TRUE(runUntil([&] { return quiet.isIdle(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(node.waitForAnyResult());
        EXPECT_FALSE(quiet.isLoading());
        EXPECT_TRUE(radio.receivedFrames(27).isEmpty());
        EXPECT_EQ(quiet.form(), QStringLiteral("request"));
        EXPECT_EQ(quiet.emptyTitle(), QStringLiteral("Repeater Status"));
    }
    RepeaterManagementScreenState screen({.publicKey = nodeKey, .isAdmin = true, .firmwareLevel = 2});
    ASSERT_TRUE(runUntil([&] { return screen.isIdle(); }));
    screen.triggerMenu(QStringLiteral("autoFetchStatus"));
    ASSERT_TRUE(runUntil([&] { return screen.isAutoFetch(); }));
    // Created after the preference was switched on, because a tab decides when it starts whether
    // to fetch.
    RepeaterStatusTabState tab(nodeKey, std::nullopt);
    ASSERT_TRUE(runUntil([&] { return tab.form() == QStringLiteral("rows") && tab.isIdle(); }));
    // Counts the frames of the whole test: the quiet tab and the management screen have added
    // none.
    EXPECT_EQ(radio.receivedFrames(27).size(), 1);
    EXPECT_EQ(tab.statusRows().first().value, QStringLiteral("58% / 3.70v"));
}

TEST_F(ManagementTest, ThreeSilentAttemptsGiveOneErrorAndKeepTheLastStatus) {
    RepeaterStatusTabState tab(nodeKey, 1700000000);
    status = statusBytes(QByteArray::fromHex("0000000009000000"));
    tab.load();
    // A load during a running one is ignored, so both calls together give a single request.
    tab.load();
    ASSERT_TRUE(runUntil([&] { return tab.form() == QStringLiteral("rows") && tab.isIdle() && !tab.isLoading(); }));
    EXPECT_EQ(radio.receivedFrames(27).size(), 1);
    // The tab was given a clock at login, which is what this row shows.
    EXPECT_EQ(tab.statusRows()[1].title, QStringLiteral("Clock • At Login"));

    // From here on the radio leaves status requests unanswered.
    status.reset();
    radio.clearReceivedFrames();
    tab.load();
    tab.load();
    ASSERT_TRUE(runUntil([&] { return tab.isIdle() && !tab.isLoading(); }));
    // One load makes three attempts. Had the second call been accepted as well, there would be six
    // frames.
    EXPECT_EQ(radio.receivedFrames(27).size(), 3);
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(lastBar()->title, QStringLiteral("Failed to load repeater stats!"));
    EXPECT_EQ(lastBar()->message,
              QStringLiteral("Your session may have expired, or this repeater may be unreachable."));
    // A failed load keeps the rows already shown; a tab that never had any changes to its
    // unavailable form, as the room test shows.
    EXPECT_EQ(tab.form(), QStringLiteral("rows"));
    EXPECT_EQ(tab.statusRows().first().value, QStringLiteral("58% / 3.70v"));
}

TEST_F(ManagementTest, RoomStatusAsksOnlyWhenToldAndFallsBackToUnavailable) {
    RoomStatusTabState tab(nodeKey);
    // The tab has read its node: a request would have started.
    testing_support::LaterWatch node(database->watchContact(nodeKey));
    ASSERT_TRUE(node.waitForAnyResult());
    EXPECT_FALSE(tab.isLoading());
    EXPECT_TRUE(radio.receivedFrames(27).isEmpty());
    EXPECT_EQ(tab.form(), QStringLiteral("request"));
    EXPECT_EQ(tab.emptyTitle(), QStringLiteral("Request Room Status"));
    tab.load();
    ASSERT_TRUE(runUntil([&] { return tab.isIdle() && !tab.isLoading(); }));
    // Silence costs the room tab three attempts too, and all of them come from load(), since none
    // were sent before it.
    EXPECT_EQ(radio.receivedFrames(27).size(), 3);
    EXPECT_EQ(tab.form(), QStringLiteral("unavailable"));
    EXPECT_EQ(tab.emptyTitle(), QStringLiteral("Room Status Unavailable"));
    EXPECT_EQ(tab.emptyButtonText(), QStringLiteral("Retry"));
    EXPECT_EQ(lastBar()->title, QStringLiteral("Failed to load room stats!"));

    // The same tab recovers from its unavailable form once a reply arrives.
    status = statusBytes(QByteArray::fromHex("0c002200"), 3600);
    tab.load();
    ASSERT_TRUE(runUntil([&] { return tab.form() == QStringLiteral("rows") && tab.isIdle(); }));
    // The 3600 passed above appears as 3.60v. Both voltages in these tests fit a straight scale
    // from 3.00 to 4.20: 0.60 / 1.20 is 50% and 0.70 / 1.20 is 58%.
    EXPECT_EQ(tab.statusRows().first().value, QStringLiteral("50% / 3.60v"));
    EXPECT_EQ(tab.statusRows().last().value, QStringLiteral("34"));
}

TEST_F(ManagementTest, GuestToolsFollowTheFirmwareLevel) {
    struct Case {
        std::optional<int> level;
        // A title means that the tool is refused with this bar and no frame; null means that a
        // request must go out.
        const char *ownerInfoTitle;
        const char *neighboursTitle;
    };
    // Without a level both tools are refused. Level 1 is enough for the neighbours but not for the
    // owner info, and level 2 is enough for both.
    const Case cases[] = {
        {std::nullopt, "Firmware Update Required", "Firmware Update Required"},
        {1, "Not Supported", nullptr},
        {2, nullptr, nullptr},
    };
    // The binary answers time out here; a refusal comes before any request.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level ? std::to_string(*c.level) : "no level");
        RepeaterGuestToolsTabState tools(nodeKey, c.level);
        presenter.messageBars.clear();
        radio.clearReceivedFrames();
        tools.openOwnerInfo();
        ASSERT_TRUE(runUntil([&] { return tools.isIdle(); }));
        if (c.ownerInfoTitle) {
            ASSERT_NE(lastBar(), nullptr);
            EXPECT_EQ(lastBar()->title, QString::fromUtf8(c.ownerInfoTitle));
            EXPECT_TRUE(radio.receivedFrames().isEmpty());
        } else {
            EXPECT_FALSE(radio.receivedFrames().isEmpty());
        }
        // Cleared between the two tools, or the frames and bars of the owner info would count for
        // the neighbours.
        presenter.messageBars.clear();
        radio.clearReceivedFrames();
        tools.openNeighbours();
        ASSERT_TRUE(runUntil([&] { return tools.isIdle(); }));
        if (c.neighboursTitle) {
            EXPECT_EQ(lastBar()->title, QString::fromUtf8(c.neighboursTitle));
            EXPECT_TRUE(radio.receivedFrames().isEmpty());
        } else {
            EXPECT_FALSE(radio.receivedFrames().isEmpty());
        }
    }
}

class ConsoleTest : public RemoteTest {
protected:
    // Replaces the console of an earlier call, so a reference returned before must not be used
    // afterwards. The stored history stays, and the new console reads it again.
    CommandLineWidgetState &openConsole(int contactType = 2) {
        console = std::make_unique<CommandLineWidgetState>();
        console->open(kNodeHex, contactType, &controller);
        // Qt's tester follows the model's signals and checks that they agree with its rows and
        // indexes while the test changes the history.
        tester = std::make_unique<QAbstractItemModelTester>(console->historyModel());
        EXPECT_TRUE(runUntil([&] { return console->historyModel()->isFirstPageRead(); }));
        return *console;
    }

    // Returns the texts from top to bottom as the console shows them, read through the role
    // Qt::UserRole + 2.
    QStringList lines() const {
        QStringList texts;
        StoreListModel *model = console->historyModel();
        // The model is newest first; the console shows the oldest on top.
        for (int row = model->rowCount() - 1; row >= 0; --row)
            texts << model->data(model->index(row), Qt::UserRole + 2).toString();
        return texts;
    }

    // Stores one line between the own node and the contact, in the direction chosen by own, and
    // returns the result of the insert. Type 1, the default, is the type the console lists. Each
    // call waits for its write, so rows are inserted in call order whatever their timestamps are.
    int64_t storeLine(const QString &text, bool own, int64_t timestamp, int txtType = 1) {
        auto message = ContactMessagesCompanion::insert(QStringLiteral("received"), QString(), QString(), txtType, 0,
                                                        text, timestamp);
        const QString ownHex = QString::fromLatin1(radio.state().publicKey.toHex());
        message.from = own ? ownHex : kNodeHex;
        message.to = own ? kNodeHex : ownHex;
        return await(database->run([message](SqlSession &s) { return insertRow(s, message); }));
    }

    // Declared before the console, which holds a pointer to it. Members are destroyed in reverse
    // order, so the tester goes first, then the console, then the controller.
    CommandLineController controller;
    std::unique_ptr<CommandLineWidgetState> console;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ConsoleTest, ShowsTypedTrafficInStoredOrderAndHidesNumberedCommands) {
    // Rows are inserted out of time order. By time, 1000 and 1500 drop out because their third
    // character is a bar, and 3000 because its type is 0. That leaves "clock" at 2000, the time
    // text at 3500 and "ab" at 4000, which is too short to have a third character.
    storeLine(QStringLiteral("ab|x"), false, 1000);
    storeLine(QStringLiteral("ab"), false, 4000);
    storeLine(QStringLiteral("clock"), true, 2000);
    storeLine(QStringLiteral("hello"), false, 3000, 0);
    storeLine(QStringLiteral("1a|get name"), true, 1500);
    storeLine(QStringLiteral("12:00 1/1/2025"), false, 3500);
    openConsole();
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("clock"), QStringLiteral("12:00 1/1/2025"), QStringLiteral("ab")}));
    // A reply arriving later is appended at the newest end.
    storeLine(QStringLiteral("ver 1.2"), false, 5000);
    ASSERT_TRUE(runUntil([&] { return lines().size() == 4; }));
    EXPECT_EQ(lines().last(), QStringLiteral("ver 1.2"));
}

TEST_F(ConsoleTest, PagesKeepStoredTimeThenIdOrderAcrossBothDirections) {
    // Lines of both directions whose stored times interleave and repeat (three
    // lines a time, out of id order), among numbered commands, plain messages,
    // another contact's lines and lines the own node sent itself.
    const QString own = QString::fromLatin1(radio.state().publicKey.toHex());
    const QString other = QString::fromLatin1(otherKey.toHex());
    // Since 37 and 20 share no factor, the 60 rows fall on 20 times with three rows each: i = 0,
    // 20 and 40 all get time 0. The remainders mix in the rest: i = 4 is a plain message, i = 3
    // becomes "03|get name", i = 6 belongs to the other contact and i = 5 goes from the own node
    // to itself.
    for (int i = 0; i < 60; ++i) {
        auto line = ContactMessagesCompanion::insert(
            QStringLiteral("received"), QString(), QString(), i % 11 == 4 ? 0 : 1, 0,
            i % 7 == 3 ? QStringLiteral("%1|get name").arg(i % 100, 2, 10, QLatin1Char('0'))
                       : QStringLiteral("line %1").arg(i),
            1000 * ((i * 37) % 20));
        const QString peer = i % 13 == 6 ? other : i % 6 == 5 ? own : kNodeHex;
        const bool fromOwn = i % 5 == 0 || i % 5 == 2 || i % 5 == 3;
        line.from = fromOwn ? own : peer;
        line.to = fromOwn ? peer : own;
        await(database->run([line](SqlSession &s) { return insertRow(s, line); }));
    }
    // Read back from the store, so the expected order uses the ids that were really assigned.
    const QList<ContactMessage> stored = storedMessages();

    struct Case {
        const char *name;
        QString node;
    };
    // For the own node both directions describe the same rows, and each of them must still be
    // listed just once.
    const Case cases[] = {{"a node", kNodeHex}, {"the own node itself", own}};
    for (const Case &c : cases) {
        // What the console lists: its lines of either direction, the newest stored time first, then the newest id.
        QList<ContactMessage> listed;
        for (const ContactMessage &m : stored) {
            const bool between = (m.from == c.node && m.to == own) || (m.from == own && m.to == c.node);
            // For a text shorter than three characters mid(2, 1) is empty, so such a line counts
            // as typed traffic and is kept.
            if (between && m.txtType == 1 && m.text_.mid(2, 1) != QStringLiteral("|")) listed.append(m);
        }
        std::sort(listed.begin(), listed.end(), [](const ContactMessage &a, const ContactMessage &b) {
            // The pair compares times first and ids only on a tie. Rows i = 0, 20 and 40 share
            // time 0 and therefore end the node's list with the highest id first.
            return std::pair(a.timestamp, a.id) > std::pair(b.timestamp, b.id);
        });
        QList<int64_t> expected;
        for (const ContactMessage &m : listed)
            expected << m.id;
        // Makes sure that the small limits need several pages. The own node has 8 lines, so a
        // limit of 4 takes three reads: 4, 4 and an empty one.
        ASSERT_GT(expected.size(), 6);

        const auto query =
            std::make_shared<CommandLineMessageQuery>(QByteArray::fromHex(c.node.toLatin1()), radio.state().publicKey);
        // A limit of 1 puts a page border between all rows with equal times, where the id alone
        // has to decide; 100 fits everything into one short page.
        for (const int limit : {1, 2, 3, 4, 7, 100}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pages of " << limit);
            QList<int64_t> paged;
            // Without a value the first page starts at the newest line.
            std::optional<StoreListQuery::Position> after;
            StoreListQuery::Position oldest;
            for (;;) {
                const auto page =
                    await(database->run([query, after, limit](SqlSession &s) { return query->page(s, after, limit); }));
                ASSERT_LE(page.size(), limit);
                for (const StoreListQuery::Row &row : page) {
                    paged << row.id();
                    oldest = row.position;
                }
                // Only a page shorter than the limit marks the end. A full last page is followed
                // by one more read that comes back empty.
                if (page.size() < limit) break;
                after = page.last().position;
            }
            EXPECT_EQ(paged, expected);

            // Back from the oldest line to the newest, a newer page at a time.
            QList<int64_t> upward;
            // The position itself is excluded, so walking up from the oldest line never returns
            // that line; the comparison below leaves it out as well.
            StoreListQuery::Position before = oldest;
            for (;;) {
                const auto page = await(database->run(
                    [query, before, limit](SqlSession &s) { return query->newerPage(s, before, limit); }));
                ASSERT_LE(page.size(), limit);
                // A newer page is also sorted newest first, so it is added from its end. With A,
                // B, C, D from newest to oldest and a limit of 2, starting at D gives B, C and
                // then A, which builds A, B, C.
                for (auto row = page.rbegin(); row != page.rend(); ++row)
                    upward.prepend(row->id());
                if (page.size() < limit) break;
                // The first row is the newest of the page and the starting point for the next step
                // up.
                before = page.first().position;
            }
            EXPECT_EQ(upward, expected.first(expected.size() - 1));
        }
    }
}

TEST_F(ConsoleTest, SendsTheTypedTextUnchangedAndStoresItAsCommandLine) {
    struct Case {
        int contactType;
        QString input;
        int sentType;
        QString stored;
    };
    // The contact type decides the text type in the frame: 2 sends 1, and 1 sends 3. Spaces around
    // the text survive, and only the stored copy of the password command is masked.
    const Case cases[] = {
        {2, QStringLiteral("get name"), 1, QStringLiteral("get name")},
        {1, QStringLiteral(" clock "), 3, QStringLiteral(" clock ")},
        {2, QStringLiteral("password abc"), 1, QStringLiteral("password ********")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        radio.clearReceivedFrames();
        CommandLineWidgetState &state = openConsole(c.contactType);
        state.setInput(c.input);
        state.send();
        ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
        ASSERT_EQ(radio.receivedFrames(2).size(), 1);
        const QByteArray frame = radio.receivedFrames(2).first();
        EXPECT_EQ(uint8_t(frame.at(1)), c.sentType);
        // The text starts at byte 13 and is compared with the input, so the radio still gets the
        // real password.
        EXPECT_EQ(QString::fromUtf8(frame.mid(13)), c.input);
        const ContactMessage stored = storedMessages().last();
        EXPECT_EQ(stored.text_, c.stored);
        // The stored type is 1 for each contact type, even where the frame carried 3; otherwise
        // the console would not list the line.
        EXPECT_EQ(stored.txtType, 1);
        EXPECT_EQ(state.input(), QStringLiteral(""));
    }
    // The last console shows all three lines, because every round used the same contact and
    // nothing was deleted.
    const StoreListModel *model = console->historyModel();
    ASSERT_TRUE(runUntil([&] { return model->rowCount() == 3; }));
    // The masked line offers Copy only.
    EXPECT_EQ(model->data(model->index(0), Qt::UserRole + 2).toString(), QStringLiteral("password ********"));
    // The stored text of this line is no longer the command that was sent. Row 1 is " clock ",
    // kept as typed, and has the flag set.
    EXPECT_FALSE(model->data(model->index(0), Qt::UserRole + 4).toBool());
    EXPECT_TRUE(model->data(model->index(1), Qt::UserRole + 4).toBool());
}

TEST_F(ConsoleTest, NothingGoesOutForEmptyOrTooLongTexts) {
    CommandLineWidgetState &state = openConsole();
    // With nothing typed, send() does nothing and shows no bar, so the single bar counted below
    // belongs to the long text.
    state.send();
    const QString tooLong(151, QLatin1Char('x'));
    state.setInput(tooLong);
    state.send();
    ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
    EXPECT_TRUE(storedMessages().isEmpty());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(lastBar()->title, QStringLiteral("Failed to send message!"));
    // A rejected text stays in the input, while a sent one is cleared.
    EXPECT_EQ(state.input(), tooLong);
}

TEST_F(ConsoleTest, SendAgainKeepsTheInputAndTheCompanionClockIsStoredWhenPreferred) {
    await(Preferences::shouldUseCompanionTimestampForCliCommands().set(true));
    // A fixed time far from the present, so the stored timestamp below can only come from the
    // radio's clock and not from the computer's.
    radio.state().time = 1234567890;
    CommandLineWidgetState &state = openConsole();
    state.setInput(QStringLiteral("half typed"));
    state.sendAgain(QStringLiteral("ver"));
    // The state may still be idle before the sending starts, so the wait also asks for the stored
    // message.
    ASSERT_TRUE(runUntil([&] { return state.isIdle() && !storedMessages().isEmpty(); }));
    EXPECT_EQ(state.input(), QStringLiteral("half typed"));
    EXPECT_EQ(storedMessages().last().text_, QStringLiteral("ver"));
    EXPECT_EQ(storedMessages().last().senderTimestamp, 1234567890);
}

TEST_F(ConsoleTest, TheControllerReplacesTheInputAndHistoryDeletionKeepsOtherMessages) {
    CommandLineWidgetState &state = openConsole(3);
    state.setInput(QStringLiteral("typed"));
    // Replaces what was typed without sending it; the command still needs its placeholder filled
    // in by the user.
    controller.setCommandText(QStringLiteral("set repeat <on|off>"));
    EXPECT_EQ(state.input(), QStringLiteral("set repeat <on|off>"));
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());

    // Type 2 is a post of the room. The console hides it, hence two lines for three stored rows,
    // and the deletion has to spare it.
    storeLine(QStringLiteral("post"), false, 1000, 2);
    storeLine(QStringLiteral("clock"), true, 2000);
    storeLine(QStringLiteral("12:00"), false, 3000);
    ASSERT_TRUE(runUntil([&] { return lines().size() == 2; }));
    RoomManagementScreenState room({.publicKey = nodeKey, .firmwareLevel = 1});
    // The answer is queued before the menu is triggered, so it is ready when the confirmation asks
    // for it.
    presenter.confirmAnswers.push_back(true);
    room.setCurrentTab(1);
    room.triggerMenu(QStringLiteral("deleteCommandHistory"));
    ASSERT_TRUE(runUntil([&] { return room.isIdle(); }));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Delete Command History"));
    EXPECT_EQ(lastBar()->message, QStringLiteral("Command history deleted!"));
    // The room screen and the console are not connected here, so the console learns of the
    // deletion through the store.
    ASSERT_TRUE(runUntil([&] { return lines().isEmpty(); }));
    ASSERT_EQ(storedMessages().size(), 1);
    EXPECT_EQ(storedMessages()[0].text_, QStringLiteral("post"));
}

} // namespace
