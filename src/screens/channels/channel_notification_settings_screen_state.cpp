/*
 * Lets the user pick one of three notification settings for a channel and writes the pick to the
 * database. The channel's two stored flags are turned into one setting when the screen is made.
 * select changes that setting in memory only, and save hands it to store, which turns it back into
 * two flags for the update. The settings array ties row numbers to settings for both choices and
 * select.
 */
#include "channel_notification_settings_screen_state.h"

#include "database/database.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

#include <QVariantMap>

namespace {
// Row i of the list stands for settings[i]. The explanations in choices follow this order, and the
// bound 3 in choices and select has to change together with the length of this array.
constexpr ChannelNotificationSetting settings[] = {ChannelNotificationSetting::allMessages,
                                                   ChannelNotificationSetting::mentionsOnly,
                                                   ChannelNotificationSetting::none};
} // namespace

const ScreenRegistration &ChannelNotificationSettingsScreenState::registration =
    ScreenRegistry::add<ChannelNotificationSettingsScreenState>("ChannelNotificationSettingsScreen");

ChannelNotificationSettingsScreenState::ChannelNotificationSettingsScreenState(Args args, QObject *parent)
    : ScreenState(parent), _channel(std::move(args.channel)),
      _setting(channelNotificationSettingFromFlags(_channel.isNewMessageNotificationEnabled,
                                                   _channel.isSelfMentionNotificationEnabled)) {}

ChannelNotificationSettingsScreenState::~ChannelNotificationSettingsScreenState() = default;

QVariantList ChannelNotificationSettingsScreenState::choices() const {
    const AppLocalizations &strings = R::strings();
    const QString explanations[] = {strings.a_notification_will_show_for_all_received_messages(),
                                    strings.a_notification_will_show_if_someone_mentions_you(),
                                    strings.notifications_will_not_be_shown()};
    QVariantList rows;
    for (int i = 0; i < 3; ++i) {
        rows.append(QVariantMap{{QStringLiteral("title"), toString(settings[i])},
                                {QStringLiteral("explanation"), explanations[i]}});
    }
    return rows;
}

// An index outside 0 to 2 leaves the choice as it was. Picking the row that is already selected
// still emits selectionChanged.
void ChannelNotificationSettingsScreenState::select(int index) {
    if (index < 0 || index >= 3) return;
    _setting = settings[index];
    Q_EMIT selectionChanged();
}

void ChannelNotificationSettingsScreenState::save() { runAction(store(_setting), QString()); }

// With no database open nothing is written, but the dialogs are closed all the same. The _channel
// member keeps the flags it was opened with.
OwnedTask<void> ChannelNotificationSettingsScreenState::store(ChannelNotificationSetting setting) {
    const auto [newMessage, selfMention] = channelNotificationSettingFlags(setting);
    const QByteArray secret = _channel.secret;
    if (const std::shared_ptr<Database> database = context().store()) {
        // The lambda captures plain bools because capturing structured bindings is not allowed
        // before C++20.
        const bool isNew = newMessage;
        const bool isMention = selfMention;
        co_await call([&] { return database->updateChannelNotifications(secret, isNew, isMention); });
    }
    // Any bar or dialog still open goes with the screen.
    DialogUtil::closeAll();
}
