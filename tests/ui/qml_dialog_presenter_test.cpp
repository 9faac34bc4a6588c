// The dialog presenter going away while questions are open.
#include "ui/qml_dialog_presenter.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <optional>

using testing_support::runUntil;

namespace {
// Asks through the presenter and keeps the answers where the test sees them.
struct Asker {
    // Empty means not answered yet, which the tests must tell apart from an answer of no.
    std::optional<bool> confirmed;
    std::optional<DialogPresenter::AddContactOutcome> added;
};

// The asker is shared because the coroutine writes to it after resuming. The presenter is a plain
// pointer that may be gone by then, so it is used only to ask.
QCoro::Task<void> confirm(DialogPresenter *presenter, std::shared_ptr<Asker> asker) {
    asker->confirmed = co_await presenter->showConfirmDialog(QStringLiteral("Remove?"), QStringLiteral("Contact"),
                                                             QStringLiteral("Remove"), QStringLiteral("Cancel"));
}

QCoro::Task<void> addContact(DialogPresenter *presenter, std::shared_ptr<Asker> asker) {
    // Would succeed at once if run, so an outcome of Closed shows that the question ended without
    // an add being pressed.
    DialogPresenter::AddContactAction add = []() -> QCoro::Task<bool> { co_return true; };
    asker->added = co_await presenter->showAddContactDialog(
        DialogPresenter::AddContact{QStringLiteral("Hilltop"), QStringLiteral("a1b2c3"), 2}, std::move(add));
}
} // namespace

TEST(QmlDialogPresenter, OpenQuestionsAnswerAsClosedAfterThePresenterIsGone) {
    auto presenter = std::make_unique<QmlDialogPresenter>();
    auto asker = std::make_shared<Asker>();
    // QCoro tasks start running when called, so both questions are already open when the presenter
    // is destroyed.
    QCoro::Task<void> confirming = confirm(presenter.get(), asker);
    QCoro::Task<void> adding = addContact(presenter.get(), asker);
    presenter.reset();
    // Nothing resumed inside the destructor.
    EXPECT_FALSE(asker->confirmed);
    EXPECT_FALSE(asker->added);
    // The answers arrive only once the event loop runs, after the destructor has returned.
    ASSERT_TRUE(runUntil([&] { return asker->confirmed && asker->added; }));
    // This looks at the answer itself, where the check before the loop asked whether there was
    // one: closing counts as a no.
    EXPECT_FALSE(*asker->confirmed);
    EXPECT_EQ(*asker->added, DialogPresenter::AddContactOutcome::Closed);
}

TEST(QmlDialogPresenter, AnAddStillRunningWhenThePresenterGoesEndsWithoutIt) {
    auto presenter = std::make_unique<QmlDialogPresenter>();
    QSignalSpy asked(presenter.get(), &QmlDialogPresenter::addContactRequested);
    QSignalSpy finished(presenter.get(), &QmlDialogPresenter::addContactFinished);
    // Holds the add open until the test completes it, which leaves time to press again and to
    // destroy the presenter. The action captures a copy, and completing this one finishes the
    // future the copy handed out.
    Completer<bool> written;
    auto adds = std::make_shared<int>(0);
    DialogPresenter::AddContactAction add = [written, adds]() -> QCoro::Task<bool> {
        ++*adds;
        co_return co_await written.future();
    };
    QCoro::Task<DialogPresenter::AddContactOutcome> shown = presenter->showAddContactDialog(
        DialogPresenter::AddContact{QStringLiteral("Hilltop"), QStringLiteral("a1b2c3"), 2}, std::move(add));
    ASSERT_EQ(asked.count(), 1);
    // The signal's first argument identifies the question; the view passes it back when the button
    // is pressed.
    const int request = asked.first().first().toInt();
    presenter->addContactPressed(request);
    // A second press while the first runs adds nothing twice.
    presenter->addContactPressed(request);
    EXPECT_EQ(*adds, 1);
    // The order matters: the presenter goes while the add is waiting, and only then does the add
    // succeed.
    presenter.reset();
    written.complete(true);
    ASSERT_TRUE(runUntil([&] { return shown.isReady(); }));
    // The add returned true, but the dialog was gone by then, so the caller is told Closed.
    EXPECT_EQ(testing_support::await(std::move(shown)), DialogPresenter::AddContactOutcome::Closed);
    // The spy can still be read after its sender is destroyed; zero means that no finish was
    // announced for the lost dialog.
    EXPECT_EQ(finished.count(), 0);
}

TEST(QmlDialogPresenter, CloseAllClosesTheBarAndEveryDialogAndTheQuestionsAnswerAsDismissed) {
    QmlDialogPresenter presenter;
    QSignalSpy closeAll(&presenter, &QmlDialogPresenter::closeAllRequested);
    QSignalSpy closeBar(&presenter, &QmlDialogPresenter::closeMessageBarRequested);
    // With nothing open, the request to close dialogs is still sent, but the one for the bar is
    // not.
    presenter.closeAll();
    EXPECT_EQ(closeAll.count(), 1);
    EXPECT_EQ(closeBar.count(), 0); // no bar shown

    auto asker = std::make_shared<Asker>();
    QCoro::Task<void> confirming = confirm(&presenter, asker);
    QCoro::Task<void> adding = addContact(&presenter, asker);
    QCoro::Task<void> bar = presenter.showMessageBar(
        {DialogPresenter::MessageBarKind::Info, QStringLiteral("Info"), QStringLiteral("Shown"), {}});
    // Now a bar and two questions are open, so the dialog count goes from 1 to 2 and the bar count
    // from 0 to 1.
    presenter.closeAll();
    EXPECT_EQ(closeAll.count(), 2);
    EXPECT_EQ(closeBar.count(), 1);
    // As when the presenter is destroyed, the answers are awaited through the event loop, though
    // here it stays alive.
    ASSERT_TRUE(runUntil([&] { return asker->confirmed && asker->added; }));
    EXPECT_FALSE(*asker->confirmed);
    EXPECT_EQ(*asker->added, DialogPresenter::AddContactOutcome::Closed);
    // The dialogs' own answers as they close find nothing left to answer.
    presenter.answer(1, true);
}
