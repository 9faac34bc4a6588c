/*
 * Checks how a repeater's replies about path hash mode and default region scope are parsed, and
 * how the network settings screen reads and writes both values. The parser tests need only
 * strings; the screen tests prepare the fake node's settings or canned replies, run one action,
 * and compare the command sent with the message bar and the value kept. A refused or unreadable
 * reply must show an error and leave the known value alone.
 */
#include "remote_fixture.h"

#include "database/rows/region_transport_key.h"
#include "screens/remote/network_settings_screen_state.h"
#include "screens/remote/region_replies.h"
#include "screens/settings/region_choice.h"
#include "screens/settings/region_selector_screen.h"

using testing_support::runUntil;

namespace {

using Kind = DialogPresenter::MessageBarKind;

// A mode is accepted only as a number from 0 to 2, with surrounding spaces ignored, so " 2 " gives
// 2 while "3", "-1" and "two" give nothing.
TEST(RegionRepliesTest, ModesAndScopesAreReadExactly) {
    const std::pair<const char *, std::optional<int>> modes[] = {
        {"1", 1}, {" 2 ", 2}, {"0", 0}, {"3", std::nullopt}, {"-1", std::nullopt}, {"two", std::nullopt}};
    for (const auto &[reply, mode] : modes)
        EXPECT_EQ(RegionReplies::pathHashMode(QString::fromUtf8(reply)), mode) << reply;

    // "<null>" is a valid answer meaning no scope and gives an empty string, which is not the same
    // as a refusal. In the third row the fixed phrase, the "#" and the outer space go, but the
    // leading ">" stays in the result.
    const std::pair<const char *, std::variant<QString, RegionReplies::Refused>> scopes[] = {
        {"default scope is #backbone", QStringLiteral("backbone")},
        {"default scope is <null>", QString()},
        {"> default scope is #nz-north ", QStringLiteral("> nz-north")},
        {"Err - ??", RegionReplies::Refused{QStringLiteral("Err - ??")}},
        {"Unknown command", RegionReplies::Refused{QStringLiteral("Unknown command")}},
    };
    for (const auto &[reply, scope] : scopes) {
        SCOPED_TRACE(reply);
        const auto read = RegionReplies::networkScope(QString::fromUtf8(reply));
        // The index tells a name from a refusal, and std::get below would throw if the kinds
        // differed. For refusals only the kind is compared, not the text.
        ASSERT_EQ(read.index(), scope.index());
        if (const auto *name = std::get_if<QString>(&scope)) EXPECT_EQ(std::get<QString>(read), *name);
    }
    EXPECT_TRUE(RegionReplies::isScopeRefusal(QStringLiteral("Unknown command")));
    EXPECT_TRUE(RegionReplies::isScopeRefusal(QStringLiteral("Err - bad name")));
    EXPECT_FALSE(RegionReplies::isScopeRefusal(QStringLiteral("OK - default scope is now backbone")));
}

class NetworkSettingsTest : public RemoteTest {
protected:
    FakeRemoteNode &node() { return radio.state().remoteNodes[nodeKey]; }
    QStringList commands() const {
        QStringList texts;
        for (const QString &text : sentTexts())
            texts << text.mid(3);
        return texts;
    }
    // Runs one action to its end and returns the last bar it raised, or nothing if it raised none.
    // Old bars are cleared first, so a result cannot come from an earlier step. The wait uses
    // EXPECT_TRUE because ASSERT_TRUE returns without a value and does not compile in a function
    // that returns one.
    std::optional<DialogPresenter::MessageBar> act(NetworkSettingsScreenState &state,
                                                   const std::function<void()> &action) {
        presenter.messageBars.clear();
        action();
        EXPECT_TRUE(runUntil([&] { return state.isIdle(); }));
        if (presenter.messageBars.empty()) return std::nullopt;
        return presenter.messageBars.back();
    }
};

TEST_F(NetworkSettingsTest, TheModeIsReadAndSentAsOneDigit) {
    NetworkSettingsScreenState state({.publicKey = nodeKey});
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
    // Nothing known yet: the tick sends nothing.
    act(state, [&] { state.setPathHashMode(); });
    EXPECT_TRUE(commands().isEmpty());
    node().settings.insert(QStringLiteral("path.hash.mode"), QStringLiteral("1"));
    act(state, [&] { state.getPathHashMode(); });
    EXPECT_EQ(state.pathHashMode(), 1);
    EXPECT_EQ(NetworkSettingsScreenState::pathHashModeChoices().at(1), QStringLiteral("2-byte (max 32 hops)"));
    // One reply is a number out of range, the other an error text. Both are shown word for word,
    // and the mode read before, 1, survives.
    for (const char *reply : {"3", "Error: unknown config"}) {
        node().settings.insert(QStringLiteral("path.hash.mode"), QString::fromUtf8(reply));
        const auto bar = act(state, [&] { state.getPathHashMode(); });
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, QString::fromUtf8(reply));
        EXPECT_EQ(bar->kind, Kind::Error);
        EXPECT_EQ(state.pathHashMode(), 1);
    }
    // Choosing an index changes only the local value; the command leaves with setPathHashMode(),
    // and the index is itself the digit sent.
    state.setPathHashModeIndex(2);
    const auto bar = act(state, [&] { state.setPathHashMode(); });
    EXPECT_EQ(commands().last(), QStringLiteral("set path.hash.mode 2"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->kind, Kind::Success);
}

TEST_F(NetworkSettingsTest, TheScopeTravelsWithoutHashAndUnknownIsNoSuccess) {
    NetworkSettingsScreenState state({.publicKey = nodeKey});
    node().defaultRegion = QStringLiteral("backbone");
    act(state, [&] { state.getDefaultRegionScope(); });
    EXPECT_EQ(state.scope(), QStringLiteral("backbone"));
    // The canned reply takes the place of the answer built from defaultRegion, so the same read
    // now fails while the scope already known stays.
    node().cliReplies.insert(QStringLiteral("region default"), QStringLiteral("Unknown command"));
    auto bar = act(state, [&] { state.getDefaultRegionScope(); });
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->kind, Kind::Error);
    EXPECT_EQ(state.scope(), QStringLiteral("backbone"));

    // Picking "#backbone" in the region selector fills the field without "#".
    state.setScope({});
    state.selectRegionScope();
    // Asking for QObject accepts any screen state; it only ensures that there is a top entry
    // before back() is read.
    ASSERT_TRUE(navigator.top<QObject>());
    EXPECT_EQ(navigator.stack.back().name, QStringLiteral("RegionSelectorScreen"));
    // Closing the selector with a RegionChoice delivers the picked region to the waiting state,
    // which stores "#backbone" as "backbone".
    navigator.closeTop(
        QVariant::fromValue(RegionChoice{RegionChoice::Region{QStringLiteral("#backbone"), QByteArray(16, '\1')}}));
    ASSERT_TRUE(runUntil([&] { return state.scope() == QStringLiteral("backbone"); }));

    // An empty scope is sent as "<null>". Rows without a reply rely on the fake node's own answer,
    // and they must come first: a canned reply stays for its command, so a later plain save of
    // "backbone" would be refused too. The last row replaces the reply set by the one before it.
    const struct {
        QString scope;
        QString sent;
        std::optional<QString> reply;
        Kind kind;
    } saves[] = {
        {QStringLiteral("backbone"), QStringLiteral("region default backbone"), std::nullopt, Kind::Success},
        {QStringLiteral(""), QStringLiteral("region default <null>"), std::nullopt, Kind::Success},
        {QStringLiteral("backbone"), QStringLiteral("region default backbone"), QStringLiteral("Unknown command"),
         Kind::Error},
        {QStringLiteral("backbone"), QStringLiteral("region default backbone"), QStringLiteral("Err - bad name"),
         Kind::Error},
    };
    for (const auto &s : saves) {
        SCOPED_TRACE(s.sent.toStdString());
        if (s.reply) node().cliReplies.insert(s.sent, s.reply);
        state.setScope(s.scope);
        bar = act(state, [&] { state.setDefaultRegionScope(); });
        EXPECT_EQ(commands().last(), s.sent);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->kind, s.kind);
    }
}

} // namespace
