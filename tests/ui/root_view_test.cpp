/*
 * Runs the application's root view in a real window and checks how its screens, dialogs and
 * message bar behave. A test asks Navigator or DialogUtil for something, keeps the task it gets
 * back, and turns the event loop with testing_support::runUntil until the QML side has caught up.
 * It then answers with a key, a click, a signal or a call on the dialog, and checks that the task
 * ends with the right result. QML objects are found by objectName and read by property name, so
 * renaming either in the QML breaks these tests. The recorded warnings must stay empty throughout.
 */
#include "root_window_test.h"

#include "database/rows/contact.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "preferences/preference_store.h"
#include "screens/contacts/rename_contact_screen_state.h"
#include "screens/map/discover_map_screen_state.h"
#include "screens/map/map_screen_state.h"
#include "support/drawn_frame.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/warning_capture.h"
#include "support/window_activation.h"
#include "ui/app_start_up_steps.h"
#include "ui/app_state.h"
#include "ui/navigator_stack.h"

#include "navigation/contact_sharing.h"
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGeoCoordinate>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The QML module is linked in as a static plugin: this import refers to it by name, so that the
// linker keeps it and its types are registered. The macro has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;

namespace {
// The root view in a window of its own, with every warning recorded.
class RootViewTest : public RootWindowTest<::testing::Test> {
protected:
    // The theme and size are fixed because the tests below compare colours and read pixels at set
    // places, such as row 200 and the bottom 120 rows of 600.
    void SetUp() override { openRootWindow({{QStringLiteral("appTheme"), QStringLiteral("light")}}, {800, 600}); }

    // Shares of the window's pixels close to `colour`, in a band of rows.
    double shareOfColour(const QImage &image, QColor colour, int fromRow, int toRow) {
        // Looks at every second pixel of every second row, a quarter of the band. For an 800 by
        // 600 image and rows 480 to 600 that is 60 rows of 400 samples, 24000 in total.
        int matches = 0, total = 0;
        // The band is cut to the image, so a caller may pass a negative first row or a last row
        // beyond the bottom.
        for (int y = std::max(0, fromRow); y < std::min(image.height(), toRow); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QColor pixel = image.pixelColor(x, y);
                ++total;
                // Each channel may differ by at most 11, which allows for blending and rounding:
                // for a red of 0xF4 (244), 233 to 255 counts as a match.
                if (std::abs(pixel.red() - colour.red()) < 12 && std::abs(pixel.green() - colour.green()) < 12 &&
                    std::abs(pixel.blue() - colour.blue()) < 12)
                    ++matches;
            }
        }
        // An empty image or band has no samples and gives 0 instead of dividing by zero.
        return total ? double(matches) / total : 0;
    }

    // Takes the window as it is now, without waiting: anything still sliding or fading in is
    // caught halfway. screenshotOnceDrawn is for those cases.
    QImage screenshot(const QString &name) {
        const QImage image = window->grabWindow();
        image.save(testing_support::screenshotPath(QStringLiteral("ui"), name));
        return image;
    }
    // Grabs the window until the picture `shows` what the step drew, and saves that one.
    QImage screenshotOnceDrawn(const QString &name, const std::function<bool(const QImage &)> &shows) {
        QImage image;
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. After a
        // timeout the last picture is still saved and returned, which shows what the window looked
        // like instead.
        EXPECT_TRUE(testing_support::runUntil(
            [&] {
                // Kept outside the lambda, so the picture saved below is the very one that passed
                // the check and not a later grab.
                image = window->grabWindow();
                return shows(image);
            },
            giveUp))
            << name.toStdString();
        image.save(testing_support::screenshotPath(QStringLiteral("ui"), name));
        return image;
    }
};
} // namespace

TEST_F(RootViewTest, LoadsWithoutQmlWarningsAndShowsTheAppName) {
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
    EXPECT_EQ(window->title(), QStringLiteral("Trellune"));
    EXPECT_TRUE(Navigator::instance().hasContext());
    EXPECT_NE(DialogUtil::presenter(), nullptr);
    // The window goes with its engine, so `window` must not be used from here on. TearDown resets
    // the engine again, which does nothing on an empty pointer.
    engine.reset();
    // Without the window, dialogs show nothing again.
    EXPECT_FALSE(Navigator::instance().hasContext());
    EXPECT_EQ(DialogUtil::presenter(), nullptr);
}

TEST_F(RootViewTest, DrawsTheMessageBarAndTheConfirmationDialog) {
    // The skip leaves the test body at once, before any pixel is compared; TearDown still runs.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const QColor errorRed(0xF4, 0x43, 0x36);
    const auto barShare = [&](const QImage &image) {
        return shareOfColour(image, errorRed, image.height() - 120, image.height());
    };
    // The same band before the bar is shown: with under 1% red here, the 20% asked for below can
    // only come from the bar.
    EXPECT_LT(barShare(screenshot(QStringLiteral("home"))), 0.01);

    auto bar = DialogUtil::showErrorMessage(QStringLiteral("Could not reach <b>the radio</b>"));
    QObject *messageBar = window->findChild<QObject *>(QStringLiteral("messageBar"));
    ASSERT_TRUE(messageBar);
    // Once it has slid in, a red bar runs across the bottom of the window.
    ASSERT_TRUE(testing_support::runUntil([&] { return messageBar->property("opened").toBool(); }, giveUp));
    const QImage withBar =
        screenshotOnceDrawn(QStringLiteral("message_bar"), [&](const QImage &image) { return barShare(image) > 0.2; });
    // Checks the returned picture itself, as screenshotOnceDrawn also returns one when it gave up
    // waiting.
    EXPECT_GT(barShare(withBar), 0.2);

    Confirmation confirmation;
    // An ASSERT that fails inside askConfirmation leaves only that helper. Without this wrapper
    // the test would go on with buttons that may still be null.
    ASSERT_NO_FATAL_FAILURE(
        askConfirmation(confirmation, QStringLiteral("Delete all messages?"), QStringLiteral("Delete")));
    // The modal dialog dims the page around it (the dimming fades in on its own).
    const auto dimmed = [&](const QImage &image) { return image.pixelColor(10, 200) != withBar.pixelColor(10, 200); };
    // The pixel at (10, 200) lies at the left edge, well above the 120 rows of the message bar, so
    // a change there comes from the dimming and not from the bar.
    const QImage withDialog = screenshotOnceDrawn(QStringLiteral("confirmation"), dimmed);
    EXPECT_TRUE(dimmed(withDialog));
    EXPECT_EQ(confirmation.confirm->property("text").toString(), QStringLiteral("Confirm"));
    EXPECT_EQ(confirmation.cancel->property("text").toString(), QStringLiteral("Dismiss"));
    // The question has to stay open until a button is used; otherwise the answer below would not
    // come from the click.
    EXPECT_FALSE(confirmation.answer->given);

    // Emits the button's signal directly, so this step does not depend on where the button lies or
    // on pointer delivery.
    QMetaObject::invokeMethod(confirmation.confirm, "clicked");
    ASSERT_TRUE(testing_support::runUntil([&] { return confirmation.answer->given; }));
    EXPECT_TRUE(confirmation.answer->value);
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(RootViewTest, OpensTheShareSheetOfAContactAndClosesIt) {
    Contact contact;
    contact.publicKey = QByteArray(32, '\x42');
    contact.type = 1;
    contact.advName = QStringLiteral("Hiker <i>one</i>");
    // The task is awaited before the sheet is looked for and closed, so it has to finish while the
    // sheet is still open.
    testing_support::await(ContactSharing::shareContact(contact));
    QQuickItem *rows = nullptr;
    // Looked up anew on each turn, since the sheet and its rows appear some time after the call.
    // The wait ends when the list has its five rows.
    ASSERT_TRUE(testing_support::runUntil([&] {
        rows = window->findChild<QQuickItem *>(QStringLiteral("shareRows"));
        return rows && rows->property("count").toInt() == 5;
    }));
    QQuickItem *close = window->findChild<QQuickItem *>(QStringLiteral("closeButton"));
    ASSERT_TRUE(close);
    QMetaObject::invokeMethod(close, "clicked");
    // Searches by name again instead of reading `rows`, which points to a deleted item once the
    // sheet has gone.
    ASSERT_TRUE(testing_support::runUntil(
        [&] { return window->findChild<QQuickItem *>(QStringLiteral("shareRows")) == nullptr; }));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(RootViewTest, ClosingAScreenTakesTheScreensAboveItOffTheStack) {
    QObject *stack = window->findChild<QObject *>(QStringLiteral("screenStack"));
    ASSERT_TRUE(stack);
    // The stack follows the navigator on later turns of the event loop, so its depth is waited
    // for. The home screen counts as one: three opened screens make a depth of 4.
    const auto depthIs = [&](int depth) {
        return testing_support::runUntil([&] { return stack->property("depth").toInt() == depth; });
    };
    Contact contact;
    contact.publicKey = QByteArray(32, '\x42');
    contact.advName = QStringLiteral("Robert");
    // Each task stays unfinished while its screen is open, which is how the test tells the three
    // apart: they show the same contact and share one path.
    auto first = Navigator::instance().open<RenameContactScreenState>({.contact = contact});
    auto second = Navigator::instance().open<RenameContactScreenState>({.contact = contact});
    // Has to be read between the second and the third opening, while the second screen is still
    // the top one.
    const quint64 secondId = Navigator::instance().topId();
    auto third = Navigator::instance().open<RenameContactScreenState>({.contact = contact});
    ASSERT_TRUE(depthIs(4));

    // Takes off the second screen and the third above it, from a depth of 4 to 2. Both tasks must
    // end, though only the second screen was named.
    ASSERT_TRUE(Navigator::instance().closeWithScreensAbove(secondId));
    testing_support::await(std::move(second));
    testing_support::await(std::move(third));
    EXPECT_TRUE(depthIs(2));
    EXPECT_EQ(Navigator::instance().topPath(), QStringLiteral("/RenameContactScreen"));
    // The path alone would not show which screen is left, as it is the same for all three; the
    // first task still waiting does.
    EXPECT_FALSE(first.isReady());

    EXPECT_TRUE(Navigator::instance().goBack());
    testing_support::await(std::move(first));
    EXPECT_TRUE(depthIs(1));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(RootViewTest, AScreenOpenedByItsStateGetsTheStateWhichGoesWithItsPage) {
    QObject *stack = window->findChild<QObject *>(QStringLiteral("screenStack"));
    ASSERT_TRUE(stack);
    Contact contact;
    contact.publicKey = QByteArray(32, '\x42');
    contact.advName = QStringLiteral("Robert");
    auto closed = Navigator::instance().open<RenameContactScreenState>({.contact = contact});
    // A guarded pointer: it turns null when the state is deleted, which is what the end of this
    // test waits for.
    QPointer<RenameContactScreenState> state;
    // Until the new page is current, the stack may have no current item or one with another state.
    // The cast then gives null and the wait goes on.
    ASSERT_TRUE(testing_support::runUntil([&] {
        auto *page = stack->property("currentItem").value<QQuickItem *>();
        state =
            page ? qobject_cast<RenameContactScreenState *>(page->property("screenState").value<QObject *>()) : nullptr;
        return !state.isNull();
    }));
    EXPECT_EQ(state->originalName(), QStringLiteral("Robert"));
    EXPECT_EQ(state->screenId(), Navigator::instance().topId());
    EXPECT_EQ(Navigator::instance().topPath(), QStringLiteral("/RenameContactScreen"));

    state->goBack();
    testing_support::await(std::move(closed));
    // The page and its state are deleted some turns after the screen has closed, so this is waited
    // for and not checked at once.
    EXPECT_TRUE(testing_support::runUntil([&] { return state.isNull(); }));
    EXPECT_EQ(stack->property("depth").toInt(), 1);
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

// Escape closes the screen on top, one at a time; an open dialog takes it
// first; the home screen ignores it.
TEST_F(RootViewTest, EscapeClosesTheTopScreenAfterAnOpenDialog) {
    QObject *stack = window->findChild<QObject *>(QStringLiteral("screenStack"));
    ASSERT_TRUE(stack);
    // Keys reach the window the user works in: each key waits for the
    // window to be active (another test's window may have taken it).
    const auto escape = [&] {
        // A failure here leaves only the lambda: it is recorded, no key is sent, and the test goes
        // on.
        if (!testing_support::activate(*window)) {
            ADD_FAILURE() << "the window never became active";
            return;
        }
        // sendEvent delivers the key before it returns and does not take the event over, so both
        // events can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
    };
    // Waits for the depth and also for the end of the stack's transition, so that the next key
    // meets a settled page.
    const auto atRest = [&](int depth) {
        return testing_support::runUntil(
            [&] { return stack->property("depth").toInt() == depth && !stack->property("busy").toBool(); });
    };
    escape();
    EXPECT_EQ(stack->property("depth").toInt(), 1);

    Contact contact;
    contact.publicKey = QByteArray(32, '\x42');
    auto first = Navigator::instance().open<RenameContactScreenState>({.contact = contact});
    auto second = Navigator::instance().open<RenameContactScreenState>({.contact = contact});
    ASSERT_TRUE(atRest(3));

    // The flag is shared with the question: should the test end early, the
    // dialog is answered when the window goes, after this frame has gone.
    const auto answered = std::make_shared<bool>(false);
    // The flag is a parameter and not a capture: a coroutine's parameters are copied into its
    // frame, while captures belong to the lambda object, which is gone at the end of this
    // statement.
    auto question = [](std::shared_ptr<bool> answered) -> QCoro::Task<void> {
        EXPECT_FALSE(co_await DialogUtil::showConfirmDialog(QStringLiteral("Leave?"), QStringLiteral("Leave")));
        *answered = true;
    }(answered);
    QObject *dialog = nullptr;
    // The button is only a part of the dialog, so its parents are followed up to the popup that
    // holds it. With no button yet, or no popup above it, `dialog` ends null and the search is
    // repeated on the next turn.
    ASSERT_TRUE(testing_support::runUntil([&] {
        QObject *confirm = window->findChild<QObject *>(QStringLiteral("confirmButton"));
        for (dialog = confirm; dialog && !dialog->inherits("QQuickPopup");)
            dialog = dialog->parent();
        return dialog && dialog->property("opened").toBool();
    }));
    escape();
    ASSERT_TRUE(testing_support::runUntil([&] { return *answered; }));
    // The key answered the question with no and went no further: both opened screens are still on
    // the stack.
    EXPECT_EQ(stack->property("depth").toInt(), 3);
    // A dialog still fading out takes the next key too, as it would the user's.
    const QPointer<QObject> closing(dialog);
    // The dialog may be deleted or merely hidden after closing; either counts as gone.
    ASSERT_TRUE(testing_support::runUntil([&] { return !closing || !closing->property("visible").toBool(); }));

    // Screens close from the top, so the second task ends first. Awaiting them the other way round
    // would wait for a screen that is still open.
    escape();
    testing_support::await(std::move(second));
    EXPECT_TRUE(atRest(2));
    escape();
    testing_support::await(std::move(first));
    EXPECT_TRUE(atRest(1));
    escape();
    EXPECT_EQ(stack->property("depth").toInt(), 1);
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

// The map screens have a back control in their app bar, named as the back
// action; a click on it closes the screen, which a user without a mouse back
// button could not leave otherwise.
TEST_F(RootViewTest, TheMapScreensBackControlClosesThem) {
    QObject *stack = window->findChild<QObject *>(QStringLiteral("screenStack"));
    ASSERT_TRUE(stack);
    const QGeoCoordinate place(-41.2865, 174.7762);
    // The openings are kept as functions so that each screen opens only in its own round, from a
    // stack that is back at the home screen.
    const struct {
        const char *name;
        std::function<QCoro::Task<void>()> open;
    } cases[] = {
        {"map_screen",
         [&] { return Navigator::instance().open<MapScreenState>({.position = place, .centre = place}); }},
        {"discover_map_screen", [&] { return Navigator::instance().open<DiscoverMapScreenState>({.centre = place}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->requestActivate();
        auto closed = c.open();
        QQuickItem *page = nullptr;
        // Waits for the transition to end as well, since the button's place is read below and
        // would be wrong while the page is still moving.
        ASSERT_TRUE(testing_support::runUntil([&] {
            page = stack->property("currentItem").value<QQuickItem *>();
            return stack->property("depth").toInt() == 2 && !stack->property("busy").toBool() && page;
        }));
        const QPointer<QObject> state = page->property("screenState").value<QObject *>();
        ASSERT_TRUE(state);
        auto *back = page->findChild<QQuickItem *>(QStringLiteral("backButton"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->property("text").toString(), QStringLiteral("Back"));
        QAccessible::setActive(true);
        // Asks for the name that assistive technology gets, which can differ from the button's
        // text.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(back);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Back"));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window, giveUp));
        screenshot(QString::fromLatin1(c.name));

        // A real click at the middle of the button, in window coordinates. Unlike emitting
        // "clicked", it fails if another item covers the button or the button takes no input.
        QTest::mouseClick(window, Qt::LeftButton, {}, back->mapToScene(back->boundingRect().center()).toPoint());
        testing_support::await(std::move(closed));
        EXPECT_TRUE(testing_support::runUntil(
            [&] { return stack->property("depth").toInt() == 1 && !stack->property("busy").toBool(); }));
        EXPECT_TRUE(testing_support::runUntil([&] { return state.isNull(); }));
    }
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(RootViewTest, TheImagePickerOpensItsDialogAndAnswersNothingWhenCancelled) {
    // The outer optional tells whether the picker has answered, the inner one whether a file was
    // chosen. With a single optional, a cancelled picker would look the same as one still open.
    std::optional<std::optional<QString>> picked;
    auto picking = [](std::optional<std::optional<QString>> &picked) -> QCoro::Task<void> {
        picked = co_await DialogUtil::presenter()->pickImageFile();
    }(picked);
    QObject *dialog = nullptr;
    ASSERT_TRUE(testing_support::runUntil(
        [&] { return (dialog = window->findChild<QObject *>(QStringLiteral("imageFileDialog"))) != nullptr; }));
    // Its window loads: Qt's own dialog needs the folder-list module.
    QObject *shown = nullptr;
    // The visible popup is a different object from the dialog found above. It is recognised by its
    // class name, as that class belongs to Qt's private code.
    ASSERT_TRUE(testing_support::runUntil(
        [&] {
            for (QObject *popup : window->findChildren<QObject *>()) {
                if (popup->inherits("QQuickFileDialogImpl") && popup->property("opened").toBool()) shown = popup;
            }
            return shown != nullptr;
        },
        giveUp));
    ASSERT_TRUE(testing_support::waitForDrawnFrame(window, giveUp));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(testing_support::runUntil([&] { return picked.has_value(); }));
    EXPECT_EQ(*picked, std::nullopt);
}

TEST_F(RootViewTest, TheSaveDialogOffersTheNameInTheDocumentsFolderAndWritesTheChosenFile) {
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // This dialog is a widget with a top-level window of its own, so it is searched among the
    // application's widgets and not under the root view. Hidden dialogs are passed over; after a
    // timeout the result is null, which the caller asserts against.
    const auto shownDialog = [] {
        QFileDialog *shown = nullptr;
        EXPECT_TRUE(testing_support::runUntil([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(widget);
                if (dialog && dialog->objectName() == QLatin1String("saveFileDialog") && dialog->isVisible())
                    shown = dialog;
            }
            return shown != nullptr;
        }));
        return shown;
    };

    struct Case {
        const char *suggested;
        const char *offered; // the name the dialog offers
        bool accept;
    };
    // The second name carries folders: only its last part, contact.json, may be offered, still
    // inside the documents folder.
    for (const Case &c : {Case{"trellune_config.json", "trellune_config.json", true},
                          Case{"../../elsewhere/contact.json", "contact.json", true},
                          Case{"cancelled.json", "cancelled.json", false}}) {
        SCOPED_TRACE(c.suggested);
        const QString chosen = target.filePath(QString::fromLatin1(c.offered));
        struct Outcome {
            std::optional<QString> path;
            bool done = false;
        };
        // Shared with the coroutine, so that an answer arriving after the test has ended early
        // still has somewhere to go.
        const auto outcome = std::make_shared<Outcome>();
        auto saving = [](std::shared_ptr<Outcome> outcome, QString name) -> QCoro::Task<void> {
            outcome->path = co_await DialogUtil::saveFile(std::move(name), QByteArrayLiteral("{\"k\":1}"));
            // Set last, so that the path is already in place when the wait below sees it.
            outcome->done = true;
        }(outcome, QString::fromLatin1(c.suggested));

        QFileDialog *dialog = shownDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->selectedFiles(), QStringList{documents.filePath(QString::fromLatin1(c.offered))});
        EXPECT_FALSE(outcome->done);
        if (c.accept) {
            // The folder is changed before the file is named, since the name is looked up in the
            // dialog's current folder. This also keeps the test from writing into the documents
            // folder.
            dialog->setDirectory(target.path());
            dialog->selectFile(QString::fromLatin1(c.offered));
            // Called by name because QFileDialog makes accept() protected; reject() is public and
            // is called directly.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        ASSERT_TRUE(testing_support::runUntil([&] { return outcome->done; }));
        QFile written(chosen);
        if (c.accept) {
            EXPECT_EQ(outcome->path, chosen);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll(), QByteArrayLiteral("{\"k\":1}"));
            // The saved file must not be readable by the group or by others: with either bit set,
            // the masked value is not 0.
            EXPECT_EQ(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
        } else {
            EXPECT_EQ(outcome->path, std::nullopt);
            EXPECT_FALSE(written.exists());
        }
    }
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(RootViewTest, TheOpenDialogShowsTheFilteredFilesAndAnswersTheChosenOne) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("radio.json"));
    QFile file(existing);
    // Creates the file, empty: the dialog accepts existing files only, so a missing one would keep
    // it open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QStringList filters{QStringLiteral("Configuration files (*.json)"), QStringLiteral("All files (*)")};

    struct Case {
        const char *name;
        bool accept;
    };
    for (const Case &c : {Case{"accepted", true}, Case{"cancelled", false}}) {
        SCOPED_TRACE(c.name);
        struct Outcome {
            std::optional<QString> path;
            bool done = false;
        };
        const auto outcome = std::make_shared<Outcome>();
        auto picking = [](std::shared_ptr<Outcome> outcome, QStringList filters) -> QCoro::Task<void> {
            outcome->path = co_await DialogUtil::presenter()->pickOpenFile(std::move(filters));
            outcome->done = true;
        }(outcome, filters);

        QFileDialog *dialog = nullptr;
        ASSERT_TRUE(testing_support::runUntil([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *shown = qobject_cast<QFileDialog *>(widget);
                if (shown && shown->objectName() == QLatin1String("openFileDialog") && shown->isVisible())
                    dialog = shown;
            }
            return dialog != nullptr;
        }));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->nameFilters(), filters);
        EXPECT_EQ(dialog->selectedNameFilter(), filters.constFirst());
        // Both sides go through QDir, so a difference in how the path is written does not count.
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(documents).absolutePath());
        EXPECT_FALSE(outcome->done);
        if (c.accept) {
            dialog->setDirectory(folder.path());
            dialog->selectFile(QStringLiteral("radio.json"));
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        ASSERT_TRUE(testing_support::runUntil([&] { return outcome->done; }));
        // The chosen file comes back as its full path; a cancelled dialog gives no path, not an
        // empty one.
        if (c.accept)
            EXPECT_EQ(outcome->path, existing);
        else
            EXPECT_EQ(outcome->path, std::nullopt);
    }
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}
