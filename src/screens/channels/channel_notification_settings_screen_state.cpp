#include "channel_notification_settings_screen_state.h"

#include "manager/database_manager.h"
#include "r.h"
#include "screens/channels/channel_screen_argument.h"
#include "utils/call.h"
#include "utils/dialog_util.h"
#include "utils/navigator.h"
#include "utils/result_dropped.h"

#include <QVariantMap>

namespace {
constexpr ChannelNotificationSetting settings[] = {ChannelNotificationSetting::allMessages,
                                                   ChannelNotificationSetting::mentionsOnly,
                                                   ChannelNotificationSetting::none};
} // namespace

ChannelNotificationSettingsScreenState::ChannelNotificationSettingsScreenState(QObject *parent)
    : QObject(parent), _screenId(Navigator::instance().topId()) {}

ChannelNotificationSettingsScreenState::~ChannelNotificationSettingsScreenState() = default;

void ChannelNotificationSettingsScreenState::open(const QVariant &channel, const QVariant &channelIdx) {
    ChannelScreenArgument::open(_tasks, channel, channelIdx, [this](const Channel &row) { setChannel(row); });
}

void ChannelNotificationSettingsScreenState::setChannel(const Channel &channel) {
    _channel = channel;
    _setting = channelNotificationSettingFromFlags(channel.isNewMessageNotificationEnabled,
                                                   channel.isSelfMentionNotificationEnabled);
    Q_EMIT loadedChanged();
    Q_EMIT selectionChanged();
}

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

void ChannelNotificationSettingsScreenState::select(int index) {
    if (index < 0 || index >= 3) return;
    _setting = settings[index];
    Q_EMIT selectionChanged();
}

void ChannelNotificationSettingsScreenState::setBusy(bool busy) {
    if (busy == _busy) return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void ChannelNotificationSettingsScreenState::save() {
    if (_busy || !_channel) return;
    setBusy(true);
    _tasks.start(store());
}

OwnedTask<void> ChannelNotificationSettingsScreenState::store() {
    const auto [newMessage, selfMention] = channelNotificationSettingFlags(_setting);
    const QByteArray secret = _channel->secret;
    std::exception_ptr failure;
    try {
        if (const std::shared_ptr<Database> database = DatabaseManager::currentDatabase()) {
            const bool isNew = newMessage;
            const bool isMention = selfMention;
            co_await call([&] { return database->updateChannelNotifications(secret, isNew, isMention); });
        }
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    setBusy(false);
    if (failure) {
        const QString text = DialogUtil::textForException(failure);
        co_await call([&] { return DialogUtil::showErrorMessage(text); });
        co_return;
    }
    DialogUtil::closeAll();
    Navigator::instance().close(_screenId);
}

void ChannelNotificationSettingsScreenState::goBack() { Navigator::instance().close(_screenId); }
