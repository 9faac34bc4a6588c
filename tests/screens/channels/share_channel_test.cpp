// The share screen's QR link, copied link, region scope and continue button.
#include "channel_conversation_fixture.h"

#include "screens/channels/share_channel_screen_state.h"
#include "support/qr_pictures.h"
#include "utils/hex_util.h"
#include "utils/trellune_url_util.h"
#include "widgets/custom_qr_image_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>

#include <string>

using testing_support::await;
using testing_support::runUntil;

namespace {} // namespace

class ShareChannelTest : public ChannelConversationTest {
protected:
    // Closes the screens still open, topmost first, before the base fixture takes down what they
    // were opened on.
    void TearDown() override {
        while (!navigator.stack.empty())
            navigator.closeTop();
        ChannelConversationTest::TearDown();
    }

    // Gives the stored channel the scope "#nz" with a 16-byte key, then reads the channel again so
    // that the returned copy carries the scope. The channel must already exist, since the result
    // is dereferenced unchecked.
    Channel scopedChannel() {
        await(database->setChannelScope(secret, QByteArray(16, '\x07'), QStringLiteral("#nz")));
        return *storedChannel();
    }

    // Opens the share screen as its callers do; it may close itself.
    QPointer<ShareChannelScreenState> openShare(const Channel &channel, bool continueButton) {
        // The returned task is dropped, which in QCoro does not stop the coroutine. The screen is
        // reached through the recording navigator instead.
        Navigator::instance().open<ShareChannelScreenState>({.channel = channel, .showContinueButton = continueButton});
        ShareChannelScreenState *share = navigator.top<ShareChannelScreenState>();
        // GoogleTest's ASSERT macros return without a value, so a function that returns a pointer
        // has to use EXPECT. A failure here is reported and the null pointer is still handed back.
        EXPECT_TRUE(share);
        return share;
    }
};

TEST_F(ShareChannelTest, TheQrCodeCarriesTheScopeWithoutHashAndTheMenuCopiesTheStoredOne) {
    const QString secretHex = HexUtil::bytesToHex(secret);
    auto share = openShare(scopedChannel(), false);
    // A channel with a scope opens with the advanced settings showing, so the scope is visible
    // from the start.
    EXPECT_TRUE(share->isAdvanced());
    EXPECT_EQ(share->regionScope(), QStringLiteral("nz"));
    EXPECT_EQ(share->secretText(), secretHex);
    EXPECT_FALSE(share->showContinueButton());

    // The name keeps its hash, encoded as %23, while the scope goes in as plain "nz".
    const QString qrLink =
        QStringLiteral("trellune://channel/add?name=%23test&secret=") + secretHex + QStringLiteral("&region_scope=nz");
    EXPECT_EQ(share->qrText(), qrLink);
    // A scanner reads the code from its modules drawn four pixels each.
    const QImage modules = CustomQrImageView::moduleImage(share->qrText());
    EXPECT_EQ(qr_fixtures::readQrCode(modules.scaled(modules.size() * 4)), qrLink);

    // The copied link differs from the QR link only in the scope, which keeps its hash here: %23nz
    // instead of nz.
    const QString storedLink = QStringLiteral("trellune://channel/add?name=%23test&secret=") + secretHex +
                               QStringLiteral("&region_scope=%23nz");
    share->copyLink();
    ASSERT_TRUE(runUntil([&] { return QGuiApplication::clipboard()->text() == storedLink; }));

    // Clearing the scope here changes the QR code only.
    share->clearRegionScope();
    // With the scope cleared, the whole region_scope parameter is gone; it is not left behind with
    // an empty value.
    EXPECT_EQ(share->qrText(), QStringLiteral("trellune://channel/add?name=%23test&secret=") + secretHex);
    // The clipboard still holds the same link from the first copy. Unless it is emptied, the wait
    // below would succeed at once without a second copy.
    QGuiApplication::clipboard()->clear();
    share->copyLink();
    ASSERT_TRUE(runUntil([&] { return QGuiApplication::clipboard()->text() == storedLink; }));
    EXPECT_EQ(storedChannel()->regionScopeName, QStringLiteral("#nz"));

    share->copySecret();
    ASSERT_TRUE(runUntil([&] { return QGuiApplication::clipboard()->text() == secretHex; }));
}

TEST_F(ShareChannelTest, AChannelWithoutScopeOpensWithTheAdvancedSettingsHidden) {
    auto share = openShare(*storedChannel(), false);
    EXPECT_FALSE(share->isAdvanced());
    EXPECT_EQ(share->regionScope(), QString());
    EXPECT_FALSE(share->qrText().contains(QStringLiteral("region_scope")));
    // With no scope to write differently, the stored link and the QR link are the same text.
    EXPECT_EQ(share->storedLink(), share->qrText());

    // A scope picked here goes into the QR code only; going back from the
    // selector keeps it, a clear takes it out again.
    const struct {
        // An invalid QVariant stands for going back without a choice, and a RegionChoice without a
        // region for clearing the scope.
        QVariant answer;
        // The scope the selector should be opened with, in its form with the hash. It is nothing
        // in the first step and "#au" in the next two, as the steps run on one screen and build on
        // each other.
        std::optional<QString> askedWith;
        QString scope;
    } steps[] = {
        {QVariant::fromValue(RegionChoice{RegionChoice::Region{QStringLiteral("#au"), QByteArray(16, '\x22')}}),
         std::nullopt, QStringLiteral("au")},
        {QVariant(), QStringLiteral("#au"), QStringLiteral("au")},
        {QVariant::fromValue(RegionChoice{}), QStringLiteral("#au"), QString()},
    };
    for (const auto &step : steps) {
        share->selectRegionScope();
        answerRegionSelector(step.askedWith, step.answer);
        ASSERT_TRUE(runUntil([&] { return share->isIdle(); }));
        EXPECT_EQ(share->regionScope(), step.scope);
        // Compares two truths, so one line covers both cases: the parameter is there for "au" and
        // absent once the scope is empty.
        EXPECT_EQ(share->qrText().endsWith(QStringLiteral("&region_scope=au")), !step.scope.isEmpty());
        EXPECT_FALSE(share->storedLink().contains(QStringLiteral("region_scope")));
    }
    EXPECT_FALSE(storedChannel()->regionScopeName);
}

TEST_F(ShareChannelTest, TheConversationSharesItsChannelAsStored) {
    const Channel channel = scopedChannel();
    openState();
    // The conversation has to have loaded the scoped channel first, as the share screen is checked
    // against exactly that copy.
    ASSERT_TRUE(runUntil([&] { return state->channel() == channel; }));
    state->openShare();
    const ShareChannelScreenState *share = navigator.top<ShareChannelScreenState>();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->channel(), channel);
    EXPECT_EQ(share->regionScope(), QStringLiteral("nz"));
    EXPECT_FALSE(share->showContinueButton());
}

TEST_F(ShareChannelTest, TheContinueButtonClosesTheScreenAndOpensTheConversation) {
    auto share = openShare(*storedChannel(), true);
    EXPECT_TRUE(share->showContinueButton());
    share->continueToChannel();
    // The stack may be empty for a moment between one screen closing and the next opening, so
    // emptiness is tested before back() is called.
    ASSERT_TRUE(runUntil(
        [&] { return !navigator.stack.empty() && navigator.stack.back().path == QStringLiteral("/channels/1"); }));
    EXPECT_TRUE(navigator.top<ChannelMessagesScreenState>());
    // A single entry means the share screen was closed and does not lie underneath the
    // conversation.
    EXPECT_EQ(navigator.stack.size(), 1u);
    EXPECT_TRUE(presenter.events.contains(QStringLiteral("closeAll")));
}
