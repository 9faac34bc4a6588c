#include "channel_message_retention_settings_screen_state.h"

#include "manager/database_manager.h"
#include "r.h"
#include "screens/channels/channel_screen_argument.h"
#include "utils/call.h"
#include "utils/dialog_util.h"
#include "utils/navigator.h"
#include "utils/result_dropped.h"

#include <QVariantMap>

namespace {
constexpr int64_t hour = 3600;
constexpr int64_t day = 24 * hour;
} // namespace

const QList<std::optional<int64_t>> &ChannelMessageRetentionSettingsScreenState::retentionChoices() {
    static const QList<std::optional<int64_t>> choices{std::nullopt, 1 * hour, 6 * hour, 12 * hour,
                                                       1 * day,      3 * day,  7 * day,  30 * day};
    return choices;
}

ChannelMessageRetentionSettingsScreenState::ChannelMessageRetentionSettingsScreenState(QObject *parent)
    : QObject(parent), _screenId(Navigator::instance().topId()) {}

ChannelMessageRetentionSettingsScreenState::~ChannelMessageRetentionSettingsScreenState() = default;

void ChannelMessageRetentionSettingsScreenState::open(const QVariant &channel, const QVariant &channelIdx) {
    ChannelScreenArgument::open(_tasks, channel, channelIdx, [this](const Channel &row) { setChannel(row); });
}

void ChannelMessageRetentionSettingsScreenState::setChannel(const Channel &channel) {
    _channel = channel;
    _selection = channel.messageRetentionDurationSeconds;
    Q_EMIT loadedChanged();
    Q_EMIT selectionChanged();
}

QVariantList ChannelMessageRetentionSettingsScreenState::choices() const {
    const AppLocalizations &strings = R::strings();
    QVariantList rows;
    for (const std::optional<int64_t> &seconds : retentionChoices()) {
        QString label;
        int section = 0;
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
    return int(retentionChoices().indexOf(_selection));
}

void ChannelMessageRetentionSettingsScreenState::select(int index) {
    if (index < 0 || index >= retentionChoices().size()) return;
    _selection = retentionChoices().at(index);
    Q_EMIT selectionChanged();
}

void ChannelMessageRetentionSettingsScreenState::setBusy(bool busy) {
    if (busy == _busy) return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void ChannelMessageRetentionSettingsScreenState::save() {
    if (_busy || !_channel) return;
    setBusy(true);
    _tasks.start(store());
}

OwnedTask<void> ChannelMessageRetentionSettingsScreenState::store() {
    const std::optional<int64_t> seconds = _selection;
    const int64_t id = _channel->id;
    const QByteArray secret = _channel->secret;
    std::exception_ptr failure;
    try {
        if (const std::shared_ptr<Database> database = DatabaseManager::currentDatabase()) {
            co_await call([&] { return database->updateChannelMessageRetention(id, seconds); });
            if (seconds) {
                co_await call(
                    [&] { return database->deleteMessagesOlderThanChannelMessageRetentionDuration(*seconds, secret); });
            }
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
    const QString done = R::strings().settings_saved();
    DialogUtil::closeAll();
    Navigator::instance().close(_screenId);
    TaskOwner::application().start([done]() -> OwnedTask<void> { co_await DialogUtil::showSuccessMessage(done); });
}

void ChannelMessageRetentionSettingsScreenState::goBack() { Navigator::instance().close(_screenId); }
