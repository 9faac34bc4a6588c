#include "modals/message_actions_sheet_state.h"

#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "utils/navigator.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the sheet as a bubble does; the state is made while the sheet is on top, as its view makes it.
struct OpenSheet {
    std::shared_ptr<std::optional<QVariant>> result = std::make_shared<std::optional<QVariant>>();
    std::unique_ptr<MessageActionsSheetState> state;

    OpenSheet() {
        Navigator::instance().registerScreen(QStringLiteral("ChannelMessageActionsSheet"));
        auto waiting = [](std::shared_ptr<std::optional<QVariant>> result) -> QCoro::Task<void> {
            *result = co_await Navigator::instance().open(QString::fromLatin1("ChannelMessageActionsSheet"));
        };
        waiting(result);
        state = std::make_unique<MessageActionsSheetState>();
    }
};

TEST(MessageActionsSheet, AChoiceClosesTheSheetWithItAndTheCloseButtonWithNone) {
    RecordingNavigatorHost host;
    OpenSheet chosen;
    chosen.state->choose(QStringLiteral("copy_text"));
    ASSERT_TRUE(testing_support::runUntil([&] { return chosen.result->has_value(); }));
    EXPECT_EQ(chosen.result->value(), QVariant(QStringLiteral("copy_text")));
    EXPECT_TRUE(host.stack.empty());

    OpenSheet closed;
    closed.state->close();
    ASSERT_TRUE(testing_support::runUntil([&] { return closed.result->has_value(); }));
    EXPECT_FALSE(closed.result->value().isValid());
}

TEST(MessageActionsSheet, AChoiceNeverClosesAScreenOpenedAboveTheSheet) {
    RecordingNavigatorHost host;
    OpenSheet sheet;
    Navigator::instance().registerScreen(QStringLiteral("Above"));
    Navigator::instance().open(QStringLiteral("Above"));
    sheet.state->choose(QStringLiteral("delete"));
    testing_support::processEvents();
    EXPECT_EQ(host.stack.size(), 2u);
    EXPECT_FALSE(sheet.result->has_value());
}

} // namespace
