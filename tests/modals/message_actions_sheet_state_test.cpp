/*
 * Checks what the message actions sheet answers to the coroutine that opened it, with a recording
 * host holding the screen stack. OpenSheet starts the opening and keeps the sheet's state; the
 * tests drive that state directly. The answer arrives through the event loop, so they run the loop
 * before reading the shared result or the height of the stack.
 */
#include "modals/message_actions_sheet_state.h"

#include "navigation/navigator.h"
#include "support/recording_navigator_host.h"
#include "support/screen_registration.h"
#include "support/test_support.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the sheet as a bubble does, offering copy and delete; the answer
// lands in `result` once the sheet has closed.
struct OpenSheet {
    // The outer optional tells whether the sheet has answered, the inner one holds the choice or
    // nothing. Shared ownership keeps the slot alive for a coroutine that ends after this struct.
    std::shared_ptr<std::optional<std::optional<QString>>> result =
        std::make_shared<std::optional<std::optional<QString>>>();
    QPointer<ChannelMessageActionsSheetState> state;

    explicit OpenSheet(const RecordingNavigatorHost &host) {
        // Takes the pointer as a parameter, not a capture: a coroutine copies its parameters into
        // its frame, while captures would die with this lambda.
        auto waiting = [](std::shared_ptr<std::optional<std::optional<QString>>> result) -> QCoro::Task<void> {
            *result = co_await Navigator::instance().open<ChannelMessageActionsSheetState>(
                {.message = {},
                 .isOutgoing = false,
                 .actions = {QStringLiteral("copy_text"), QStringLiteral("delete")}});
        };
        waiting(result);
        state = host.top<ChannelMessageActionsSheetState>();
    }
};

TEST(MessageActionsSheet, AChoiceClosesTheSheetWithItAndTheCloseButtonWithNone) {
    RecordingNavigatorHost host;
    OpenSheet chosen(host);
    ASSERT_TRUE(chosen.state);
    EXPECT_EQ(chosen.state->actions().size(), 2);
    chosen.state->choose(QStringLiteral("copy_text"));
    ASSERT_TRUE(testing_support::runUntil([&] { return chosen.result->has_value(); }));
    EXPECT_EQ(chosen.result->value(), QStringLiteral("copy_text"));
    EXPECT_TRUE(host.stack.empty());

    OpenSheet closed(host);
    ASSERT_TRUE(closed.state);
    closed.state->goBack();
    ASSERT_TRUE(testing_support::runUntil([&] { return closed.result->has_value(); }));
    EXPECT_EQ(closed.result->value(), std::nullopt);
}

// An action the sheet does not offer, or a choice while a screen was opened
// above the sheet, closes nothing.
TEST(MessageActionsSheet, AChoiceClosesOnlyTheSheetOnTopWithAnOfferedAction) {
    RecordingNavigatorHost host;
    OpenSheet sheet(host);
    ASSERT_TRUE(sheet.state);
    sheet.state->choose(QStringLiteral("send_again"));
    // Gives a close that was started by mistake the chance to finish before the stack is checked.
    testing_support::processEvents();
    EXPECT_EQ(host.stack.size(), 1u);

    const testing_support::StandInScreenScope<testing_support::PlainScreen> above;
    Navigator::instance().open<testing_support::PlainScreen>({});
    sheet.state->choose(QStringLiteral("delete"));
    testing_support::processEvents();
    EXPECT_EQ(host.stack.size(), 2u);
    EXPECT_FALSE(sheet.result->has_value());
}

} // namespace
