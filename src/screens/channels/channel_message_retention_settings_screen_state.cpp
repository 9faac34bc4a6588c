/*
 * Offers a fixed set of retention durations for one channel, tracks which is picked, and on saving
 * writes it to the database and prunes older messages. The choices are tied together by position
 * in one list: choices() builds its rows from it, select() indexes it and selectedIndex() searches
 * it, so order and length must stay common to all three. Picking changes only the selection in
 * memory; nothing reaches the database until save() runs store().
 */
#include "channel_message_retention_settings_screen_state.h"

#include "database/database.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

#include <QVariantMap>

namespace {
// Durations are counted in seconds: 6 hours is 21600, 7 days is 604800.
constexpr int64_t hour = 3600;
constexpr int64_t day = 24 * hour;
} // namespace

const QList<std::optional<int64_t>> &ChannelMessageRetentionSettingsScreenState::retentionChoices() {
    static const QList<std::optional<int64_t>> choices{std::nullopt, 1 * hour, 6 * hour, 12 * hour,
                                                       1 * day,      3 * day,  7 * day,  30 * day};
    return choices;
}

const ScreenRegistration &ChannelMessageRetentionSettingsScreenState::registration =
    ScreenRegistry::add<ChannelMessageRetentionSettingsScreenState>("ChannelMessageRetentionSettingsScreen");

ChannelMessageRetentionSettingsScreenState::ChannelMessageRetentionSettingsScreenState(Args args, QObject *parent)
    : ScreenState(parent), _channel(std::move(args.channel)), _selection(_channel.messageRetentionDurationSeconds) {}

ChannelMessageRetentionSettingsScreenState::~ChannelMessageRetentionSettingsScreenState() = default;

QVariantList ChannelMessageRetentionSettingsScreenState::choices() const {
    const AppLocalizations &strings = R::strings();
    QVariantList rows;
    for (const std::optional<int64_t> &seconds : retentionChoices()) {
        QString label;
        int section = 0;
        // The size picks the unit: 43200 is below one day and gives 12 hours, while 86400 is not
        // and gives 1 day.
        if (!seconds) {
            label = strings.keep_all();
        } else if (*seconds < day) {
            label = strings.x_hours(*seconds / hour);
            section = 1;
        } else {
            label = strings.x_days(*seconds / day);
            section = 2;
        }
        rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("section"), section}});
    }
    return rows;
}

int ChannelMessageRetentionSettingsScreenState::selectedIndex() const {
    // An unset duration matches the first entry. A stored value that is not on offer, such as
    // 7200, gives -1.
    return int(retentionChoices().indexOf(_selection));
}

void ChannelMessageRetentionSettingsScreenState::select(int index) {
    if (index < 0 || index >= retentionChoices().size()) return;
    _selection = retentionChoices().at(index);
    Q_EMIT selectionChanged();
}

void ChannelMessageRetentionSettingsScreenState::save() {
    runAction(store(_selection), QString(), R::strings().settings_saved());
}

OwnedTask<void> ChannelMessageRetentionSettingsScreenState::store(std::optional<int64_t> seconds) {
    const int64_t id = _channel.id;
    const QByteArray secret = _channel.secret;
    if (const std::shared_ptr<Database> database = context().store()) {
        co_await call([&] { return database->updateChannelMessageRetention(id, seconds); });
        // Keeping everything has no age limit, so that choice deletes nothing.
        if (seconds) {
            co_await call(
                [&] { return database->deleteMessagesOlderThanChannelMessageRetentionDuration(*seconds, secret); });
        }
    }
    // Any bar or dialog still open goes with the screen.
    DialogUtil::closeAll();
}
