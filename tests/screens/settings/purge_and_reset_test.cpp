/*
 * Runs the purge of contacts and the factory reset against the fixture's fake radio with scripted
 * dialog answers, and checks that four settings tools open by their declared screen types. A test
 * queues the answers in presenter.confirmAnswers before it starts an action, then waits for a
 * message bar, the idle state or the navigator's answer. The results are read from three sides:
 * the frames sent, the radio's state and the stored contacts or the dialogs shown.
 */
#include "settings_tools_fixture.h"

#include "manager/request_manager.h"
#include "screens/settings/factory_reset_screen_state.h"
#include "screens/settings/local_command_line_screen_state.h"
#include "screens/settings/manage_identity_key_screen_state.h"
#include "screens/settings/purge_data_screen_state.h"

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

constexpr int removeContactCode = 15;
constexpr int factoryResetCode = 51;

class PurgeDataTest : public SettingsToolsFixture {
protected:
    // Three contacts on the radio and in the store; the second a favourite.
    void addContacts() {
        for (int i = 1; i <= 3; ++i) {
            FakeRadioContact contact = FakeRadioFrames::numberedContact(i);
            // Contact 2 alone carries the flag, so it is the one that must remain when favourites
            // are kept.
            if (i == 2) contact.flags = 0x01;
            radio.state().contacts.append(contact);
        }
        await(RequestManager::syncContacts());
        // Drops the frames of the sync, so that the tests count what the purge itself sends.
        radio.clearReceivedFrames();
    }
    int storedContacts() { return int(await(database->getContacts()).size()); }

    // Runs a purge with the two answers, recording each subtitle shown,
    // until the purge has ended with a bar.
    void purge(bool keepFavourites, bool confirmed = true) {
        // The answers are used in the order the questions appear: favourites first, then the
        // confirmation.
        presenter.confirmAnswers = {keepFavourites, confirmed};
        // Connected again on each call, so after a second purge in one test a subtitle may be
        // recorded twice. The tests ask whether a text is contained, not how often.
        QObject::connect(screen.get(), &PurgeDataScreenState::shownChanged, screen.get(),
                         [this] { subtitles.append(screen->rowSubtitle()); });
        screen->purgeContacts();
        // A refused purge shows no bar, so its wait ends when the screen is idle; a confirmed one
        // has to show a bar, of success or of error. The bars must be empty on entry, or the wait
        // ends at once.
        ASSERT_TRUE(
            runUntil([&] { return !presenter.messageBars.empty() || (!confirmed && screen->isIdle()); }, giveUp));
        EXPECT_FALSE(screen->isBusy());
        // The progress texts must give way to the resting text however the purge ended.
        EXPECT_EQ(screen->rowSubtitle(), QStringLiteral("Delete all contacts from the app and your Trellune device."));
    }

    // Made with the fixture, before addContacts runs, so the purge cannot work from a list taken
    // when the screen was created.
    std::unique_ptr<PurgeDataScreenState> screen = std::make_unique<PurgeDataScreenState>(PurgeDataScreenState::Args{});
    QStringList subtitles;
};

TEST_F(PurgeDataTest, KeepingFavouritesRemovesTheOthersOneByOne) {
    addContacts();
    purge(true);
    ASSERT_EQ(presenter.confirmations.size(), 2u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Keep Favourites?"));
    EXPECT_EQ(presenter.confirmations[0].confirmButtonText, QStringLiteral("Keep Favourites?"));
    EXPECT_EQ(presenter.confirmations[0].cancelButtonText, QStringLiteral("Purge All"));
    EXPECT_EQ(presenter.confirmations[1].title, QStringLiteral("Purge Non-Favourite Contacts?"));
    EXPECT_TRUE(presenter.confirmations[1].message.endsWith(QStringLiteral(" This action can't be undone!")));
    // Three contacts less one favourite leave two removals, hence two frames and a progress count
    // out of 2.
    EXPECT_EQ(sent(removeContactCode).size(), 2);
    EXPECT_TRUE(subtitles.contains(QLatin1String("Fetching contacts")));
    EXPECT_TRUE(subtitles.contains(QLatin1String("Deleting contact: (1/2)")));
    EXPECT_TRUE(subtitles.contains(QLatin1String("Deleting contact: (2/2)")));
    EXPECT_EQ(bars(DialogPresenter::MessageBarKind::Success).size(), 1);
    EXPECT_TRUE(bars(DialogPresenter::MessageBarKind::Success).first().endsWith(QStringLiteral("| Contacts Purged!")));
    EXPECT_EQ(radio.state().contacts.size(), 1);
    EXPECT_EQ(radio.state().contacts.first().flags, 1);
    EXPECT_EQ(storedContacts(), 1);
}

// Closing the first question purges favourites too; refusing the second
// purges nothing.
TEST_F(PurgeDataTest, ClosingTheFirstQuestionPurgesAllAndRefusingTheSecondNothing) {
    addContacts();
    purge(false, false);
    ASSERT_EQ(presenter.confirmations.size(), 2u);
    EXPECT_EQ(presenter.confirmations[1].title, QStringLiteral("Purge All Contacts?"));
    // An exchange with the radio comes before the check, so that a removal frame still on its way
    // would be seen.
    roundTrip();
    EXPECT_TRUE(sent(removeContactCode).isEmpty());
    EXPECT_TRUE(presenter.messageBars.empty());

    presenter.confirmations.clear();
    // The same screen is used again: a refusal must leave it able to purge.
    purge(false);
    EXPECT_EQ(sent(removeContactCode).size(), 3);
    EXPECT_TRUE(radio.state().contacts.isEmpty());
    EXPECT_EQ(storedContacts(), 0);
}

// A contact the radio cannot remove is counted out, and the purge says so
// rather than report success.
TEST_F(PurgeDataTest, ALinkDroppedHalfwayEndsWithTheNumberRemoved) {
    addContacts();
    // The frame being handled is already counted. The first removal therefore sees 1, drops the
    // contact and answers ok; the second sees 2 and closes the link.
    radio.setHandler(removeContactCode, [this](const QByteArray &frame) {
        if (radio.receivedFrames(removeContactCode).size() > 1) return radio.closeLink();
        // Byte 0 is the command code, and the 32 bytes after it are the public key.
        const QByteArray key = frame.mid(1, 32);
        radio.state().contacts.removeIf([&](const FakeRadioContact &contact) { return contact.publicKey == key; });
        radio.send(FakeRadioFrames::ok());
    });
    purge(false);
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Failed to remove contact! | Deleted 1 contact")});
    EXPECT_TRUE(bars(DialogPresenter::MessageBarKind::Success).isEmpty());
    // 3 - 1 = 2: the store loses just the contact whose removal the radio acknowledged.
    EXPECT_EQ(storedContacts(), 2);
}

TEST_F(PurgeDataTest, AFailedListingDeletesNothing) {
    addContacts();
    // Comes after addContacts, whose sync needs the listing answered. From here the purge's own
    // listing gets no reply, and the purge must stop there rather than work from the stored
    // contacts.
    radio.ignore(4);
    RequestTimeouts timeouts = testing_support::answeredTimeouts();
    // Shortened so that the unanswered listing fails after 300 ms; the other time-outs stay as
    // they were.
    timeouts.getContacts = std::chrono::milliseconds(300);
    connection->setRequestTimeouts(timeouts);
    purge(false);
    EXPECT_EQ(errors().size(), 1);
    EXPECT_TRUE(sent(removeContactCode).isEmpty());
    EXPECT_EQ(storedContacts(), 3);
}

class FactoryResetTest : public SettingsToolsFixture {
protected:
    // The screen as the navigator opens it; its answer lands in `answer`.
    FactoryResetScreenState *open() {
        // The lambda captures nothing and takes the pointer as a parameter, because a coroutine
        // keeps its parameters but not the lambda object, which is gone at the end of this
        // statement. A captured pointer would dangle once the task resumed.
        opening = [](std::optional<bool> *answer) -> QCoro::Task<void> {
            *answer = co_await Navigator::instance().open<FactoryResetScreen>({});
        }(&answer);
        EXPECT_TRUE(runUntil([&] { return navigator.top<FactoryResetScreenState>(); }, giveUp));
        return navigator.top<FactoryResetScreenState>();
    }

    // Empty until the screen closes, which tells "no answer yet" from false.
    std::optional<bool> answer;
    QCoro::Task<void> opening;
};

TEST_F(FactoryResetTest, AConfirmedResetIsSentOnceDisconnectsAndAnswersTrue) {
    FactoryResetScreenState *screen = open();
    EXPECT_EQ(screen->subtitle(), QStringLiteral("Fake Radio"));
    // One more answer than is needed: if the second tap asked again it would be answered yes, and
    // the counts of dialogs and frames below would show it.
    presenter.confirmAnswers = {true, true};
    screen->factoryReset();
    // A second tap while the first runs does nothing.
    screen->factoryReset();
    ASSERT_TRUE(runUntil([&] { return opening.isReady(); }, giveUp));
    EXPECT_EQ(answer, true);
    EXPECT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations.front().title, QStringLiteral("Confirm Factory Reset"));
    ASSERT_EQ(sent(factoryResetCode).size(), 1);
    // 0x33 is 51, the command code; five more bytes follow it.
    EXPECT_EQ(sent(factoryResetCode).first().toHex(), "337265736574");
    EXPECT_FALSE(ConnectionManager::isConnected());
}

TEST_F(FactoryResetTest, AnErrorWithinTheSecondKeepsTheScreenAndTheLink) {
    radio.setReplies(factoryResetCode, {FakeRadioFrames::error(1)});
    FactoryResetScreenState *screen = open();
    // The first press is declined and must send nothing; the second is confirmed and meets the
    // error reply.
    presenter.confirmAnswers = {false, true};
    screen->factoryReset();
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, giveUp));
    roundTrip();
    EXPECT_TRUE(sent(factoryResetCode).isEmpty());

    screen->factoryReset();
    ASSERT_TRUE(runUntil([&] { return !errors().isEmpty(); }, giveUp));
    // The radio's own error text, under the screen's title.
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("Failed to factory reset! | Unsupported Command")))
        << errors().first().toStdString();
    EXPECT_EQ(navigator.top<FactoryResetScreenState>(), screen);
    EXPECT_TRUE(ConnectionManager::isConnected());
    // The task ends when the screen closes, so an unfinished task shows that the screen gave no
    // answer.
    EXPECT_FALSE(opening.isReady());
}

// The settings list opens these tools by their declarations: each is the
// state that names its declaration, never one registered by name alone.
class DeclaredSettingsToolsTest : public SettingsToolsFixture {
protected:
    template <typename Screen, typename State> void expectOpens() {
        // Names the screen in a failure message, since the four calls share these lines.
        SCOPED_TRACE(Screen::name);
        EXPECT_TRUE(Navigator::hasScreen<Screen>());
        auto opening = Navigator::instance().open<Screen>({});
        ASSERT_TRUE(runUntil([&] { return navigator.top<State>() != nullptr; }, giveUp));
        // The opening task cannot finish while the screen is up, so it is closed before the await;
        // this also clears the way for the next type.
        navigator.closeTop();
        await(std::move(opening), giveUp);
    }
};

TEST_F(DeclaredSettingsToolsTest, EachOpensItsOwnState) {
    expectOpens<FactoryResetScreen, FactoryResetScreenState>();
    expectOpens<PurgeDataScreen, PurgeDataScreenState>();
    expectOpens<LocalCommandLineScreen, LocalCommandLineScreenState>();
    expectOpens<ManageIdentityKeyScreen, ManageIdentityKeyScreenState>();
}

} // namespace
