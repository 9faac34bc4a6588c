// What the configuration import keeps of a channel's message retention.
#include "manager/configuration_import.h"
#include "r.h"
#include "user_operations_fixture.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

using testing_support::await;

namespace {
using ConfigurationImportTest = UserOperationsTest;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

ConfigurationSelection channelsOnly() {
    ConfigurationSelection selection;
    selection.set(ConfigurationSelection::Section::Channels, true);
    return selection;
}
} // namespace

// Zero or less would delete the channel's whole history, later messages too,
// each time its conversation opens; more than fits in milliseconds has no
// cut-off. Such a value is not stored: the channel keeps every message, even
// when its slot kept a retention from the channel it held before, and the
// progress says so.
TEST_F(ConfigurationImportTest, OnlyAPositiveRetentionThatFitsInMillisecondsIsStored) {
    struct Case {
        int64_t seconds;
        std::optional<int64_t> stored;
    };
    const std::vector<Case> cases = {
        {3600, 3600},
        {0, std::nullopt},
        {kMax / 1000, kMax / 1000},
        {-1, std::nullopt},
        {1, 1},
        {kMax / 1000 + 1, std::nullopt},
        {std::numeric_limits<int64_t>::min(), std::nullopt},
        {7, 7},
        {kMax, std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.seconds);
        // Each channel goes into the first slot, freed again on the radio: its
        // stored row keeps the retention of the channel before.
        radio.state().channels[0] = FakeRadioChannel{};
        const QByteArray secret(16, char(0x10 + i));
        CompanionConfig config;
        config.channels = QList<companion_config::Channel>{{.name = QStringLiteral("C%1").arg(i),
                                                            .secret = QString::fromLatin1(secret.toHex()),
                                                            .messageRetentionDurationSeconds = c.seconds}};
        QStringList progress;
        await(ConfigurationImport::run(config, channelsOnly(), [&](const QString &text) { progress.append(text); }));

        const std::optional<Channel> stored = await(database->getChannelBySecret(secret));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->channelIdx, 0);
        EXPECT_EQ(stored->messageRetentionDurationSeconds, c.stored);
        QStringList expected = {QStringLiteral("Importing: Channels (1/1)"),
                                QStringLiteral("Importing: Syncing Channels")};
        if (!c.stored) {
            expected.insert(1, QStringLiteral("Message retention of %1 seconds cannot be used: every message is kept.")
                                   .arg(c.seconds));
        }
        EXPECT_EQ(progress, expected);
    }
}
