/*
 * Drives the dialog and message bar helpers with a recording presenter in place of a window. The
 * tests script the user's answers into the presenter, call a helper, and then compare what it
 * answered with what the presenter was asked to show. A presenter takes effect by being
 * constructed, so a test without one sees how the helpers behave with no window. The presenter and
 * the contact adder are state shared by the whole process, and the preferences live in a store
 * opened on a fresh folder for each test.
 */
#include "navigation/dialog_util.h"
#include "navigation/frequency_dialog_choice.h"
#include "navigation/navigator.h"

#include "database/rows/contact_util.h"
#include "exceptions/companion_error_exception.h"
#include "exceptions/custom_exception.h"
#include "exceptions/device_not_connected_exception.h"
#include "exceptions/value_range_exception.h"
#include "navigation/add_contact_screen.h"
#include "preferences.h"
#include "preferences/int_preference.h"
#include "preferences/preference_store.h"
#include "services/shown_window.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/screen_registration.h"
#include "support/shown_language.h"
#include "support/test_support.h"
#include "utils/completer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace std::chrono_literals;
using testing_support::await;
using Kind = DialogPresenter::MessageBarKind;

namespace {
// A full key of 32 bytes. Its first four bytes, a1 b2 c3 d4, are what the ping rows below show in
// their titles.
const QByteArray publicKey = QByteArray::fromHex("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

class DialogUtilTest : public ::testing::Test {
protected:
    // Each test gets a settings file of its own, so a ping size stored by one test is not read by
    // the next.
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
    }
    // The adders set below capture locals of the test body by reference. Those are gone once the
    // body ends, so the adder must not stay behind for a later call.
    void TearDown() override { DialogUtil::setContactAdder({}); }

private:
    QTemporaryDir _folder;
};
} // namespace

TEST_F(DialogUtilTest, WithoutAWindowNothingIsShownAndQuestionsAnswerNothing) {
    ASSERT_EQ(DialogUtil::presenter(), nullptr);
    // A value to be found unchanged at the end: a ping dialog that could not be shown must not
    // overwrite the remembered size.
    await(Preferences::lastSelectedPingPathSegmentSize().set(2));
    bool adderCalled = false;
    // This adder would succeed if it were called, so the flag shows whether a contact can be added
    // without anyone having confirmed it.
    DialogUtil::setContactAdder([&](QString, QByteArray, int) -> QCoro::Task<bool> {
        adderCalled = true;
        co_return true;
    });

    await(DialogUtil::showSuccessMessage(QStringLiteral("m")));
    await(DialogUtil::showErrorMessage(QStringLiteral("m")));
    await(DialogUtil::showInfoMessage(QStringLiteral("m")));
    await(DialogUtil::showErrorException(std::make_exception_ptr(DeviceNotConnectedException())));
    // With nobody to ask, a confirmation counts as declined, so a caller does not go on with the
    // action it asked about.
    EXPECT_FALSE(await(DialogUtil::showConfirmDialog(QStringLiteral("m"), QStringLiteral("t"))));
    await(DialogUtil::showInfoDialog(QStringLiteral("t"), QStringLiteral("m")));
    // The initial value "abc" is not handed back as if the user had accepted it; no window gives
    // no answer.
    EXPECT_EQ(await(DialogUtil::showTextInputDialog(QStringLiteral("t"), std::nullopt, QStringLiteral("abc"))),
              std::nullopt);
    const auto choice =
        await(DialogUtil::showSingleChoiceDialog(QList<FrequencyDialogChoice>{{QStringLiteral("869.4MHz"), 869400}},
                                                 QStringLiteral("m"), true, QStringLiteral("t")));
    // Neither an item nor OK is reported, even though OK was offered here; this is the same result
    // as a cancelled dialog.
    EXPECT_FALSE(choice.chosen);
    EXPECT_FALSE(choice.ok);
    EXPECT_EQ(await(DialogUtil::showPingDialog(publicKey)), std::nullopt);
    await(DialogUtil::showAddContactDialog(QStringLiteral("n"), publicKey, 1));
    EXPECT_FALSE(adderCalled);
    EXPECT_EQ(await(Preferences::lastSelectedPingPathSegmentSize().get()), 2);
}

TEST_F(DialogUtilTest, MessageBarsUseTheirKindsDefaultsUnlessGiven) {
    using Show =
        std::function<QCoro::Task<void>(QString, std::optional<QString>, std::optional<std::chrono::milliseconds>)>;
    // One row for each kind of bar. A std::function carries no default arguments, so the calls
    // through it pass the title and duration explicitly, with std::nullopt asking for the default
    // of the kind.
    const struct {
        const char *name;
        Show show;
        Kind kind;
        const char *defaultTitle;
        std::chrono::milliseconds defaultDuration;
    } cases[] = {
        {"success", DialogUtil::showSuccessMessage, Kind::Success, "Success", 5s},
        {"error", DialogUtil::showErrorMessage, Kind::Error, "Error", 15s},
        {"info", DialogUtil::showInfoMessage, Kind::Info, "Info", 5s},
    };
    for (const auto &c : cases) {
        // A new presenter for each row keeps the recorded bars and events of one kind out of the
        // next row's counts.
        RecordingDialogPresenter presenter;
        await(c.show(QStringLiteral("Saved <b>x</b>"), std::nullopt, std::nullopt));
        await(c.show(QStringLiteral("Later"), QStringLiteral("Own title"), 30s));
        ASSERT_EQ(presenter.messageBars.size(), 2u) << c.name;
        const auto &plain = presenter.messageBars[0];
        EXPECT_EQ(plain.kind, c.kind) << c.name;
        EXPECT_EQ(plain.title, QString::fromLatin1(c.defaultTitle)) << c.name;
        // The markup characters reach the presenter as they were given; the helper neither strips
        // nor escapes them.
        EXPECT_EQ(plain.message, QStringLiteral("Saved <b>x</b>")) << c.name;
        EXPECT_EQ(plain.duration, c.defaultDuration) << c.name;
        EXPECT_EQ(presenter.messageBars[1].title, QStringLiteral("Own title")) << c.name;
        EXPECT_EQ(presenter.messageBars[1].duration, 30s) << c.name;
        // Each bar first closes the one shown before.
        EXPECT_EQ(presenter.events,
                  QStringList({QStringLiteral("close"), QStringLiteral("show ") + QString::fromLatin1(c.defaultTitle),
                               QStringLiteral("close"), QStringLiteral("show Own title")}))
            << c.name;
    }
}

TEST_F(DialogUtilTest, ABarAskedForWhileAnotherClosesWaitsForItsTurn) {
    RecordingDialogPresenter presenter;
    // Held open by the test to keep the first close unfinished for as long as the checks need.
    Completer<void> firstCloseDone;
    int closes = 0;
    presenter.closeMessageBarDelay = [&]() -> QCoro::Task<void> {
        // Only the first close waits. Were the second bar to start its own close too early, that
        // close would finish at once and leave a trace in the events, so the order is really
        // tested.
        if (closes++ == 0) co_await firstCloseDone.future();
    };
    // Both tasks are started before either is awaited. A QCoro task runs as far as it can when
    // called, so the first is already held in its close when the second is asked for.
    auto success = DialogUtil::showSuccessMessage(QStringLiteral("saved"));
    auto error = DialogUtil::showErrorMessage(QStringLiteral("failed"));
    testing_support::processEvents();
    // Still empty after the event loop has run: the first bar waits for its close, and the second
    // has not overtaken it.
    EXPECT_TRUE(presenter.events.isEmpty());
    firstCloseDone.complete();
    await(std::move(success));
    await(std::move(error));
    // Each close is followed by its own show. Interleaved tasks would give two closes in a row,
    // and one bar could then cover the other unclosed.
    EXPECT_EQ(presenter.events, QStringList({QStringLiteral("close"), QStringLiteral("show Success"),
                                             QStringLiteral("close"), QStringLiteral("show Error")}));
}

TEST_F(DialogUtilTest, ABarWhoseWindowWentWhileTheOldBarClosedIsNotShown) {
    // Kept alive until the end of the test although it is deregistered midway, so that its
    // recorded bars can still be read.
    auto presenter = std::make_unique<RecordingDialogPresenter>();
    Completer<void> closed;
    presenter->closeMessageBarDelay = [&]() -> QCoro::Task<void> { co_await closed.future(); };
    auto pending = DialogUtil::showInfoMessage(QStringLiteral("hint"));
    testing_support::processEvents();
    // The window goes away while showInfoMessage() is suspended in the close. The presenter has to
    // be looked up again after that wait, as one remembered from before it would still receive the
    // bar.
    DialogUtil::setPresenter(nullptr);
    closed.complete();
    await(std::move(pending));
    EXPECT_TRUE(presenter->messageBars.empty());
}

TEST_F(DialogUtilTest, ExceptionsAreShownByTheirTextForTheUser) {
    // Not derived from std::exception, so there is no what() to take a text from and the general
    // wording has to serve.
    struct NotAnException {};
    // Maps each kind of failure to its wording. Code 6 of a device error becomes a readable text,
    // and the range error for 300 names the bounds -128 and 127 rather than the value that was
    // refused.
    const struct {
        const char *name;
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {"custom", std::make_exception_ptr(CustomException(QStringLiteral("Name is required"))),
         QStringLiteral("Name is required")},
        {"device error", std::make_exception_ptr(CompanionErrorException(6)), QStringLiteral("Illegal Arg")},
        {"not connected", std::make_exception_ptr(DeviceNotConnectedException()),
         QStringLiteral("Device is not connected")},
        {"value beyond its field", std::make_exception_ptr(ValueRangeException(300, -128, 127)),
         QStringLiteral("Must be between -128 and 127.")},
        {"other", std::make_exception_ptr(std::runtime_error("socket closed")), QStringLiteral("socket closed")},
        {"no exception class", std::make_exception_ptr(NotAnException{}), QStringLiteral("Unknown error")},
    };
    for (const auto &c : cases) {
        RecordingDialogPresenter presenter;
        // The title is left to its default while the duration is given, which shows that the two
        // are chosen independently.
        await(DialogUtil::showErrorException(c.error, std::nullopt, 30s));
        ASSERT_EQ(presenter.messageBars.size(), 1u) << c.name;
        EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error) << c.name;
        EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Error")) << c.name;
        EXPECT_EQ(presenter.messageBars[0].message, c.text) << c.name;
        EXPECT_EQ(presenter.messageBars[0].duration, 30s) << c.name;
    }
    // A failure without a text of its own is named in the language shown.
    const testing_support::ShownLanguage german("de");
    // Asked of textForException() directly, which needs no presenter; the one of the last pass is
    // already gone.
    EXPECT_EQ(ShownWindow::textForException(std::make_exception_ptr(NotAnException{})),
              QStringLiteral("Unbekannter Fehler"));
}

TEST_F(DialogUtilTest, ConfirmationButtonsDefaultAndTheAnswerPassesThrough) {
    RecordingDialogPresenter presenter;
    // Answers are taken in order, one for each dialog. There are two for the three calls below.
    presenter.confirmAnswers = {true, false};
    EXPECT_TRUE(await(DialogUtil::showConfirmDialog(QStringLiteral("Delete?"), QStringLiteral("Delete"))));
    EXPECT_FALSE(await(DialogUtil::showConfirmDialog(QStringLiteral("Reset?"), QStringLiteral("Reset"),
                                                     QStringLiteral("Yes"), QStringLiteral("No"))));
    // A script used up stands for a dialog closed some other way.
    EXPECT_FALSE(await(DialogUtil::showConfirmDialog(QStringLiteral("Again?"), QStringLiteral("Again"))));
    // The third dialog was shown and recorded even though it had no scripted answer; its false
    // comes from the closing, not from a dialog that never opened.
    ASSERT_EQ(presenter.confirmations.size(), 3u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Delete"));
    EXPECT_EQ(presenter.confirmations[0].message, QStringLiteral("Delete?"));
    // The wording used when a caller gives no button texts. The second dialog replaces both.
    EXPECT_EQ(presenter.confirmations[0].confirmButtonText, QStringLiteral("Confirm"));
    EXPECT_EQ(presenter.confirmations[0].cancelButtonText, QStringLiteral("Dismiss"));
    EXPECT_EQ(presenter.confirmations[1].confirmButtonText, QStringLiteral("Yes"));
    EXPECT_EQ(presenter.confirmations[1].cancelButtonText, QStringLiteral("No"));
}

TEST_F(DialogUtilTest, InfoAndTextPromptsShowWhatTheyAreGivenAndAnswerTheTextAsTyped) {
    RecordingDialogPresenter presenter;
    await(DialogUtil::showInfoDialog(QStringLiteral("About"), QStringLiteral("Long text")));
    ASSERT_EQ(presenter.infoDialogs.size(), 1u);
    EXPECT_EQ(presenter.infoDialogs[0].title, QStringLiteral("About"));
    EXPECT_EQ(presenter.infoDialogs[0].message, QStringLiteral("Long text"));

    // Three distinct outcomes: text with its surrounding spaces, an empty text that was confirmed,
    // and a dialog that was cancelled.
    presenter.textAnswers = {QStringLiteral("  abc "), QString(), std::nullopt};
    EXPECT_EQ(await(DialogUtil::showTextInputDialog(QStringLiteral("Name"), QStringLiteral("Enter a name"),
                                                    QStringLiteral("abc"), DialogPresenter::KeyboardType::Number)),
              QStringLiteral("  abc "));
    // An empty text is a valid answer and must stay apart from the cancellation on the next line,
    // so a caller can use it to clear a value.
    EXPECT_EQ(await(DialogUtil::showTextInputDialog(QStringLiteral("Name"))), QString());
    EXPECT_EQ(await(DialogUtil::showTextInputDialog(QStringLiteral("Name"))), std::nullopt);
    ASSERT_EQ(presenter.textInputs.size(), 3u);
    EXPECT_EQ(presenter.textInputs[0].hintText, QStringLiteral("Enter a name"));
    EXPECT_EQ(presenter.textInputs[0].initialValue, QStringLiteral("abc"));
    EXPECT_EQ(presenter.textInputs[0].keyboardType, DialogPresenter::KeyboardType::Number);
    // A hint left out stays absent, while an initial value left out becomes an empty text.
    EXPECT_EQ(presenter.textInputs[1].hintText, std::nullopt);
    EXPECT_EQ(presenter.textInputs[1].initialValue, QString());
    EXPECT_EQ(presenter.textInputs[1].keyboardType, DialogPresenter::KeyboardType::Text);
}

TEST_F(DialogUtilTest, SingleChoiceAnswersTheTappedItemOrOkOnlyWhenOffered) {
    const QList<FrequencyDialogChoice> items{{QStringLiteral("433.0MHz - 434.0MHz"), 433000},
                                             {QStringLiteral("869.4MHz"), 869400}};
    // The answer holds the tapped row and whether OK was pressed. With two items the valid rows
    // are 0 and 1: row 1 gives 869400, while 2 and -1 are treated as no choice instead of being
    // used as an index. An OK that was not offered is dropped.
    const struct {
        const char *name;
        bool showOk;
        DialogPresenter::SingleChoiceAnswer answer;
        std::optional<int> chosenKhz;
        bool ok;
    } cases[] = {
        {"second row", false, {1, false}, 869400, false},
        {"ok offered", true, {std::nullopt, true}, std::nullopt, true},
        {"ok not offered", false, {std::nullopt, true}, std::nullopt, false},
        {"cancelled", true, {}, std::nullopt, false},
        {"row out of range", false, {2, false}, std::nullopt, false},
        {"negative row", false, {-1, false}, std::nullopt, false},
    };
    for (const auto &c : cases) {
        RecordingDialogPresenter presenter;
        presenter.singleChoiceAnswers = {c.answer};
        const auto result = await(DialogUtil::showSingleChoiceDialog(items, QStringLiteral("Pick a range"), c.showOk,
                                                                     QStringLiteral("Repeat")));
        // Compared through the frequency, as an optional number, so a row with no choice and a row
        // with a choice can share one check.
        EXPECT_EQ(result.chosen ? std::optional(result.chosen->frequencyKhz) : std::nullopt, c.chosenKhz) << c.name;
        EXPECT_EQ(result.ok, c.ok) << c.name;
        ASSERT_EQ(presenter.singleChoices.size(), 1u);
        EXPECT_EQ(presenter.singleChoices[0].labels,
                  QStringList({QStringLiteral("433.0MHz - 434.0MHz"), QStringLiteral("869.4MHz")}));
        EXPECT_EQ(presenter.singleChoices[0].showOk, c.showOk) << c.name;
        EXPECT_EQ(presenter.singleChoices[0].title, QStringLiteral("Repeat"));
        EXPECT_EQ(presenter.singleChoices[0].message, QStringLiteral("Pick a range"));
    }
}

TEST_F(DialogUtilTest, PingDialogShowsTheStoredSizeAndRemembersAValidChoice) {
    // Holds the scripted answer, the expected result and the size stored afterwards. The offered
    // sizes are 1, 2 and 4, so an answer of 3 is refused, gives no value and leaves the stored 2
    // alone.
    const struct {
        const char *name;
        std::optional<int> answer;
        std::optional<int> result;
        int storedAfter;
    } cases[] = {
        {"four bytes", 4, 4, 4},
        {"cancelled", std::nullopt, std::nullopt, 2},
        {"size not offered", 3, std::nullopt, 2},
    };
    for (const auto &c : cases) {
        // Set again on each pass because the first row stores 4, which would otherwise be the
        // selected size of the next dialog.
        await(Preferences::lastSelectedPingPathSegmentSize().set(2));
        RecordingDialogPresenter presenter;
        presenter.pingAnswers = {c.answer};
        EXPECT_EQ(await(DialogUtil::showPingDialog(publicKey)), c.result) << c.name;
        EXPECT_EQ(await(Preferences::lastSelectedPingPathSegmentSize().get()), c.storedAfter) << c.name;
        ASSERT_EQ(presenter.pings.size(), 1u);
        const auto &ping = presenter.pings[0];
        EXPECT_EQ(ping.title, QStringLiteral("Ping (Zero Hop)"));
        EXPECT_EQ(ping.selectedSize, 2);
        // Asserted before the loop, which indexes three rows without checking.
        ASSERT_EQ(ping.rows.size(), 3);
        const int sizes[] = {1, 2, 4};
        const char *titles[] = {"Ping <a1>", "Ping <a1b2>", "Ping <a1b2c3d4>"};
        const char *subtitles[] = {"1-byte", "2-byte", "4-byte"};
        // A title holds the first bytes of the key, as many as the row's size: size 2 takes a1 and
        // b2 and shows "Ping <a1b2>".
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(ping.rows[row].size, sizes[row]);
            EXPECT_EQ(ping.rows[row].title, QString::fromLatin1(titles[row]));
            EXPECT_EQ(ping.rows[row].subtitle, QString::fromLatin1(subtitles[row]));
        }
    }
}

TEST_F(DialogUtilTest, AddContactDialogAddsStaysOpenOnRefusalAndReportsFailures) {
    using Outcome = DialogPresenter::AddContactOutcome;
    int calls = 0;
    QString addedName;
    QByteArray addedKey;
    int addedType = -1;
    // What the adder does on each successive call: answer, or throw.
    std::deque<std::function<bool()>> adderSteps;
    // The parameters are taken by value, so they live in the coroutine's own frame.
    DialogUtil::setContactAdder([&](QString name, QByteArray key, int type) -> QCoro::Task<bool> {
        ++calls;
        addedName = name;
        addedKey = key;
        addedType = type;
        auto step = adderSteps.front();
        // Removed before it is run, so a step that throws is used up as well and the next press
        // gets the following one.
        adderSteps.pop_front();
        co_return step(); // may throw
    });
    RecordingDialogPresenter presenter;
    // The user presses add until the dialog closes.
    presenter.addContactScript = [](DialogPresenter::AddContactAction add) -> QCoro::Task<Outcome> {
        // Pressing on after a failed attempt works only because add() turns the adder's exception
        // into false; an exception passed through would end this script at the second press.
        for (int press = 0; press < 3; ++press) {
            if (co_await add()) co_return Outcome::Added;
        }
        co_return Outcome::Closed;
    };
    // Traced through the script: the first press is refused, the second fails with code 3, whose
    // text is "Table Full", and the third adds the contact and closes the dialog.
    adderSteps = {[] { return false; }, []() -> bool { throw CompanionErrorException(3); }, [] { return true; }};
    await(DialogUtil::showAddContactDialog(QStringLiteral("Hilltop"), publicKey, 2));

    // One call for each press, each with the same contact; a refusal or a failure does not end the
    // dialog.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(addedName, QStringLiteral("Hilltop"));
    EXPECT_EQ(addedKey, publicKey);
    EXPECT_EQ(addedType, 2);
    ASSERT_EQ(presenter.addContacts.size(), 1u);
    EXPECT_EQ(presenter.addContacts[0].name, QStringLiteral("Hilltop"));
    EXPECT_EQ(presenter.addContacts[0].type, 2);
    // The dialog gets the shortened form of the key for display, while the adder above received
    // the whole key.
    EXPECT_EQ(presenter.addContacts[0].shortPublicKey, ContactUtil::formatPublicKeyShort(publicKey));
    // A refusal shows nothing; the failure an error bar; the success its message.
    ASSERT_EQ(presenter.messageBars.size(), 2u);
    EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Table Full"));
    EXPECT_EQ(presenter.messageBars[1].kind, Kind::Success);
    EXPECT_EQ(presenter.messageBars[1].message, QStringLiteral("Contact has been added!"));
}

TEST_F(DialogUtilTest, AddContactEditOpensTheAddContactScreenPrefilledEvenOnTopOfItself) {
    // The form's state is the interface's: a stand-in is opened.
    const testing_support::StandInScreenScope<AddContactScreen> addContact;
    RecordingNavigatorHost host;
    RecordingDialogPresenter presenter;
    presenter.addContactScript =
        [](DialogPresenter::AddContactAction) -> QCoro::Task<DialogPresenter::AddContactOutcome> {
        // The user chooses to edit instead of adding, so the adder is not needed and none is set
        // here.
        co_return DialogPresenter::AddContactOutcome::Edit;
    };
    await(DialogUtil::showAddContactDialog(QStringLiteral("Hilltop"), publicKey, 2));
    // The first call has returned with its screen still open, so this one opens a second form over
    // the first. A guard against opening the same screen twice would leave the stack at one entry.
    await(DialogUtil::showAddContactDialog(QStringLiteral("Hilltop"), publicKey, 2));
    ASSERT_EQ(host.stack.size(), 2u);
    // The key travels as lower-case hexadecimal text, and addAtOnce is false so that the form
    // waits for the user's edits.
    const QVariantMap expected{{QStringLiteral("name"), QStringLiteral("Hilltop")},
                               {QStringLiteral("type"), 2},
                               {QStringLiteral("publicKeyHex"), QString::fromLatin1(publicKey.toHex())},
                               {QStringLiteral("addAtOnce"), false}};
    EXPECT_EQ(host.stack[0].name, QStringLiteral("AddContactScreen"));
    EXPECT_EQ(host.stack[0].arguments, expected);
    EXPECT_EQ(host.stack[1].arguments, expected);
    EXPECT_TRUE(presenter.messageBars.empty());
}
