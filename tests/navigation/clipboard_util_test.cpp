/*
 * Checks copying to and reading from the real application clipboard, with a recording presenter
 * taking the message bars. The presenter is there in each test, while a navigator host exists only
 * where a test declares one, and that host decides whether a copy happens at all. A copy runs as a
 * coroutine, so its result is read after await().
 */
#include "navigation/clipboard_util.h"

#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using testing_support::await;
using Kind = DialogPresenter::MessageBarKind;

namespace {
class ClipboardUtilTest : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    RecordingDialogPresenter presenter;
};
} // namespace

TEST_F(ClipboardUtilTest, CopiesWhileAViewIsShownAndConfirmsForTwoSeconds) {
    RecordingNavigatorHost view;
    await(ClipboardUtil::copy(QStringLiteral("trellune://00aa")));

    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("trellune://00aa"));
    EXPECT_EQ(ClipboardUtil::readText(), QStringLiteral("trellune://00aa"));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].kind, Kind::Success);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Success"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Copied to Clipboard"));
    EXPECT_EQ(presenter.messageBars[0].duration, 2000ms);
}

TEST_F(ClipboardUtilTest, CopiesSilentlyWhenAskedNotToConfirm) {
    RecordingNavigatorHost view;
    await(ClipboardUtil::copy(QStringLiteral("quiet"), false));

    EXPECT_EQ(ClipboardUtil::readText(), QStringLiteral("quiet"));
    EXPECT_TRUE(presenter.messageBars.empty());
}

TEST_F(ClipboardUtilTest, WithoutAViewNothingIsCopiedOrShown) {
    // Set directly on the clipboard rather than through copy(), so a copy that went ahead without
    // a view would show as a changed text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    await(ClipboardUtil::copy(QStringLiteral("after")));

    EXPECT_EQ(ClipboardUtil::readText(), QStringLiteral("before"));
    EXPECT_TRUE(presenter.messageBars.empty());
}

// An empty clipboard gives no value at all, which differs from an empty string.
TEST_F(ClipboardUtilTest, ReadsNothingFromAnEmptyClipboard) { EXPECT_EQ(ClipboardUtil::readText(), std::nullopt); }
