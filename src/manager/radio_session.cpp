/*
 * Follows the current connection and keeps the state the interface shows for it: identity,
 * battery, sync progress, database readiness and window title. Each new connection raises a
 * generation number, clears that state and starts a connect sequence whose hooks report back. The
 * startup work and the hooks that change this state compare their remembered generation with the
 * current one, so an overtaken connection does not write over its successor. Once the sequence
 * asks for it, event listeners are attached that start a task for each push. Notifications and
 * dialogs run under the application's task owner instead of the session's.
 */
#include "manager/radio_session.h"

#include "app/web_title_controller.h"
#include "connection/connection.h"
#include "constants.h"
#include "manager/battery_level.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/message_sync.h"
#include "manager/radio_device_events.h"
#include "manager/request_manager.h"
#include "notifications/notification_manager.h"
#include "packets/advert_push.h"
#include "packets/contact_deleted_push.h"
#include "packets/log_rx_data_push.h"
#include "packets/path_updated_push.h"
#include "packets/send_confirmed_push.h"
#include "preferences.h"
#include "r.h"
#include "services/shown_window.h"
#include "utils/call.h"
#include "utils/hex_util.h"
#include "utils/result_dropped.h"

#include <QPointer>

#include <utility>

using namespace std::chrono_literals;

namespace {
constexpr auto kBatteryInterval = 60s;
constexpr auto kIdentifyFailureDuration = 30s;

// Keeps the sequence alive for as long as it runs, which may be longer than
// the session that started it. The sequence follows the connection through
// a pointer of its own, checked after each of its waits.
QCoro::Task<bool> runSequence(std::shared_ptr<ConnectSequence> sequence, QPointer<Connection> connection) {
    // The pointer clears itself when the connection is destroyed, which can happen before this
    // task gets to run. The result is then the same as for a sequence that did not complete.
    if (!connection) co_return false;
    co_return co_await sequence->run(*connection);
}

QCoro::Task<int> runMessageSync(std::shared_ptr<MessageSync> sync, bool isInitialSync) {
    // The shared pointer is a parameter, so the coroutine frame holds it and the object lives
    // until the sync ends, even if the session goes first.
    co_return co_await sync->syncMessages(isInitialSync);
}

// A single message fetched after the radio announced it: a chat user's plain
// text or a room server's post.
void notifyContactMessage(const Contact &contact, const ContactMessageRecvResponse &message) {
    const auto &types = Constants::advTypes;
    const auto &texts = Constants::txtTypes;
    // Only these two pairs of sender and text type notify. A signed text from a chat contact or a
    // plain one from a room passes without a notification.
    if (contact.type == types.chat && message.txtType == texts.plain) {
        // The lambda copies what it needs because the references end with this call. It is handed
        // over uncalled: a coroutine lambda finds its captures in the lambda object, which must
        // outlive the coroutine.
        TaskOwner::application().start([contact, text = message.text]() -> OwnedTask<void> {
            co_await NotificationManager::instance().showNotificationForContactMessage(contact, text);
        });
    } else if (contact.type == types.room && message.txtType == texts.signedPlain) {
        TaskOwner::application().start([contact, message]() -> OwnedTask<void> {
            co_await NotificationManager::instance().showNotificationForRoomMessage(contact, message,
                                                                                    &DatabaseManager::currentDatabase);
        });
    }
}

void notifyChannelMessage(const Channel &channel, const ChannelMessageRecvResponse &message) {
    TaskOwner::application().start([channel, text = message.text]() -> OwnedTask<void> {
        co_await NotificationManager::instance().showNotificationForChannelMessage(channel, text);
    });
}

void showIdentifyFailure(const QString &failure) {
    const AppLocalizations &strings = R::strings();
    const QString message = strings.failed_to_fetch_device_info_description() + QStringLiteral("\n\n") + failure;
    const QString title = strings.failed_to_fetch_device_info();
    TaskOwner::application().start([message, title]() -> OwnedTask<void> {
        co_await ShownWindow::current().showErrorMessage(message, title,
                                                         std::chrono::milliseconds(kIdentifyFailureDuration));
    });
}

// The first-run setup runs beside the syncs; nothing waits for it.
void openSetupScreen(const QByteArray &publicKey) {
    TaskOwner::application().start(
        [publicKey]() -> OwnedTask<void> { co_await ShownWindow::current().openRadioSetup(publicKey); });
}
} // namespace

RadioSession::RadioSession(QObject *parent) : QObject(parent), _messageSync(std::make_shared<MessageSync>()) {
    _messageSync->notifyContactMessage = notifyContactMessage;
    _messageSync->notifyChannelMessage = notifyChannelMessage;
    _batteryTimer.setInterval(kBatteryInterval);
    // With this as context object, Qt drops the connection when the session is destroyed, so the
    // lambda never runs on a dead session.
    connect(&_batteryTimer, &QTimer::timeout, this, [this] { _tasks.start(updateBatteryPercentage()); });
}

RadioSession::~RadioSession() = default;

RadioSession &RadioSession::application() {
    // Never destroyed: the radio's work may still run while the program exits.
    static RadioSession *const session = new RadioSession();
    return *session;
}

void RadioSession::setBatteryInterval(std::chrono::milliseconds interval) { _batteryTimer.setInterval(interval); }

void RadioSession::start() {
    // A second call must not connect again, or each announcement would run its slot twice and
    // start two connect sequences. The stored identity is loaded on each call.
    if (!_started) {
        _started = true;
        _batteryTimer.start();
        ConnectionManager *streams = ConnectionManager::connectionChangedStream();
        connect(streams, &ConnectionManager::connectionStateChanged, this, &RadioSession::onConnectionStateChanged);
        connect(streams, &ConnectionManager::connectionChanged, this, &RadioSession::onConnectionChanged);
    }
    _tasks.start(initCurrentDatabase());
}

OwnedTask<void> RadioSession::initCurrentDatabase() {
    // Remembered to notice a connection announced during the waits. If it was 0 here and a radio
    // connects, it is 1 afterwards, and the stored identity must not replace the live one.
    const quint64 generation = _generation;
    const std::optional<SelfInfoResponse> stored = co_await Preferences::currentSelfInfo().get();
    if (!stored || generation != _generation) co_return;
    co_await ConnectionManager::setCurrentSelfInfo(*stored, true);
    if (generation != _generation) co_return;
    // A radio with a stored identity counts as set up, so checkOnboarding will not open the setup
    // screen for it.
    co_await Preferences::onboardedPublicKeys().add(HexUtil::bytesToHex(stored->publicKey));
    // A connection announced meanwhile makes its own subscriptions.
    if (generation != _generation) co_return;
    setDatabaseReady();
}

void RadioSession::setDatabaseReady() {
    _databaseReady = true;
    Q_EMIT databaseReady();
}

void RadioSession::onConnectionStateChanged(bool connected) {
    Q_EMIT changed();
    if (!connected) setWindowTitle(std::nullopt);
}

void RadioSession::onConnectionChanged(Connection *connection) {
    Q_EMIT changed();
    if (!connection) {
        // The last radio's values stay until the next connection clears them in reset.
        setWindowTitle(std::nullopt);
        return;
    }
    // Raised before the reset and the new sequence, so the state hooks of the previous sequence
    // are already turned away. A sequence started as 3 finds 4 here and stops reporting.
    const quint64 generation = ++_generation;
    reset();
    _tasks.start(runConnectSequence(connection, generation));
}

void RadioSession::reset() {
    _maxChannels = 0;
    _selfInfo.reset();
    _batteryVoltage.reset();
    _batteryPercentage.reset();
    // An overtaken sequence can no longer clear these flags, because its step reports are ignored.
    // Without this a progress display would stay on.
    _contactsSyncing = _channelsSyncing = _messagesSyncing = false;
    _databaseReady = false;
    Q_EMIT connectionStarted();
    Q_EMIT changed();
}

std::shared_ptr<ConnectSequence> RadioSession::makeSequence(quint64 generation) {
    auto sequence = std::make_shared<ConnectSequence>();
    sequence->usbSettleDelay = _usbSettleDelay;
    sequence->selfInfoTimeout = _selfInfoTimeout;
    sequence->messageSync.notifyContactMessage = notifyContactMessage;
    sequence->messageSync.notifyChannelMessage = notifyChannelMessage;
    const QPointer<RadioSession> guard(this);
    // The hooks run only while this session exists and the announcement that
    // started the sequence is the latest one.
    auto current = [guard, generation] { return guard && guard->_generation == generation; };
    // Also true once the session is gone, which lets the sequence stop then as well.
    sequence->isSuperseded = [current] { return !current(); };
    ConnectSequence::Hooks &hooks = sequence->hooks;
    hooks.onIdentified = [guard, current](const SelfInfoResponse &self, const DeviceInfoResponse &device) {
        if (current()) guard->onIdentified(self, device);
    };
    hooks.onIdentifyFailed = showIdentifyFailure;
    hooks.subscribeToEvents = [guard, current](Connection &connection) {
        if (current()) guard->subscribeToEvents(connection);
    };
    hooks.onBatteryRead = [guard, current](const BatteryAndStorageResponse &battery) {
        if (current()) guard->setBattery(battery.batteryMilliVolts);
    };
    hooks.onContactsProgress = [guard, current](int total, int received) {
        if (!current()) return;
        guard->_contactsTotal = total;
        guard->_contactsReceived = received;
        Q_EMIT guard->changed();
    };
    hooks.onChannelsProgress = [guard, current](int received) {
        if (!current()) return;
        guard->_channelsRead = received;
        Q_EMIT guard->changed();
    };
    hooks.onMessagesSynced = [current](int fetched) {
        // One notification sums up the whole sync: 5 fetched messages give one with the count 5,
        // and 0 gives none.
        if (!current() || fetched <= 0) return;
        TaskOwner::application().start([fetched]() -> OwnedTask<void> {
            co_await NotificationManager::instance().showNotificationForMultipleNewMessages(fetched);
        });
    };
    sequence->onStep = [guard, current](const QString &step, const ConnectSequence::StepOutcome &outcome) {
        if (current()) guard->onStep(step, outcome);
    };
    return sequence;
}

OwnedTask<void> RadioSession::runConnectSequence(Connection *connection, quint64 generation) {
    const bool completed = co_await runSequence(makeSequence(generation), QPointer<Connection>(connection));
    // Carries the sequence's own generation, so that a listener can tell an overtaken sequence
    // from the latest one.
    Q_EMIT connectSequenceFinished(generation, completed);
}

void RadioSession::onIdentified(const SelfInfoResponse &selfInfo, const DeviceInfoResponse &deviceInfo) {
    _maxChannels = deviceInfo.maxChannels;
    _selfInfo = selfInfo;
    Q_EMIT changed();
    setWindowTitle(selfInfo.name);
    _tasks.start(checkOnboarding(selfInfo.publicKey, _generation));
}

OwnedTask<void> RadioSession::checkOnboarding(QByteArray publicKey, quint64 generation) {
    const QString key = HexUtil::bytesToHex(publicKey);
    if (!co_await Preferences::configOnboardingEnabled().get()) co_return;
    if (co_await Preferences::onboardedPublicKeys().contains(key)) co_return;
    // Both reads suspend. If another radio has connected since, its own check decides, and no
    // screen opens for the earlier one.
    if (generation != _generation) co_return;
    openSetupScreen(publicKey);
}

void RadioSession::onStep(const QString &step, const ConnectSequence::StepOutcome &outcome) {
    // The observer hears of a step before the flags change. The outcome goes only to it; the flags
    // move on whatever it says.
    if (_stepObserver) _stepObserver(step, outcome);
    // The syncs run in this order once the clock is set; each step's report
    // ends one and starts the next.
    if (step == QLatin1String(ConnectSequence::setDeviceTimeStep)) {
        _contactsSyncing = true;
        _contactsTotal = _contactsReceived = 0;
    } else if (step == QLatin1String(ConnectSequence::syncContactsStep)) {
        _contactsSyncing = false;
        _channelsSyncing = true;
        _channelsRead = 0;
    } else if (step == QLatin1String(ConnectSequence::syncChannelsStep)) {
        _channelsSyncing = false;
        _messagesSyncing = true;
    } else if (step == QLatin1String(ConnectSequence::syncMessagesStep)) {
        _messagesSyncing = false;
    }
    Q_EMIT changed();
}

void RadioSession::subscribeToEvents(Connection &connection) {
    // reset cleared the flag when this connection was announced; here it is set again, as the live
    // counterpart of the last step of initCurrentDatabase.
    setDatabaseReady();
    const QPointer<RadioSession> guard(this);
    // Starts `work(record)` for each event of `code`, while this session exists.
    auto listen = [&connection, guard]<typename Record>(int code, auto work) {
        connection.on(code, [guard, work](const std::any &argument) {
            if (!guard) return;
            if constexpr (std::is_void_v<Record>) {
                guard->_tasks.start(work());
            } else if (const Record *record = eventArg<Record>(argument)) {
                // The record is reached through a pointer, so the handlers registered below take
                // it by value and keep their own copy across their waits.
                guard->_tasks.start(work(*record));
            }
        });
    };
    const auto &responses = Constants::responseCodes;
    const auto &pushes = Constants::pushCodes;
    // The record type cannot be deduced from the arguments, hence the explicit operator call.
    // guard is used unchecked inside because listen has just tested it in the same synchronous
    // call.
    listen.operator()<SelfInfoResponse>(responses.selfInfo,
                                        [guard](SelfInfoResponse self) { return guard->onSelfInfo(std::move(self)); });
    // This coroutine lambda captures nothing, so it does not depend on the closure staying alive
    // after the call.
    listen.operator()<DeviceInfoResponse>(responses.deviceInfo, [](DeviceInfoResponse device) -> OwnedTask<void> {
        co_await ConnectionManager::setCurrentDeviceInfo(std::move(device));
    });
    listen.operator()<AdvertPush>(pushes.advert, &RadioDeviceEvents::onAdvert);
    listen.operator()<ContactResponse>(pushes.newAdvert, &RadioDeviceEvents::onNewAdvert);
    listen.operator()<ContactDeletedPush>(pushes.contactDeleted, &RadioDeviceEvents::onContactDeleted);
    listen.operator()<void>(pushes.contactsFull, &RadioDeviceEvents::onContactsFull);
    listen.operator()<PathUpdatedPush>(pushes.pathUpdated, &RadioDeviceEvents::onPathUpdated);
    // The push carries no message. It starts a drain that fetches whatever is waiting.
    listen.operator()<void>(pushes.msgWaiting, [guard] { return guard->syncMessagesOnPush(); });
    listen.operator()<SendConfirmedPush>(pushes.sendConfirmed, &RadioDeviceEvents::onSendConfirmed);
    listen.operator()<LogRxDataPush>(pushes.logRxData,
                                     [guard](LogRxDataPush push) { return guard->_packets.onLogRxData(push); });
}

OwnedTask<void> RadioSession::onSelfInfo(SelfInfoResponse selfInfo) {
    co_await ConnectionManager::setCurrentSelfInfo(selfInfo);
    setWindowTitle(selfInfo.name);
    _selfInfo = selfInfo;
    Q_EMIT changed();
}

OwnedTask<void> RadioSession::syncMessagesOnPush() {
    co_await runMessageSync(_messageSync, false);
    _messagesSyncing = false;
    Q_EMIT changed();
}

OwnedTask<void> RadioSession::updateBatteryPercentage() {
    if (!ConnectionManager::isConnected()) co_return;
    std::optional<BatteryAndStorageResponse> battery;
    try {
        battery = co_await ConnectionManager::connection().getBatteryAndStorage();
    } catch (const ResultDropped &) {
        // Must not be swallowed by the general handler, which treats a failure as a missed
        // reading.
        throw;
    } catch (...) {
        // The last reading stays shown.
    }
    if (battery) setBattery(battery->batteryMilliVolts);
}

void RadioSession::setBattery(int milliVolts) {
    // 3700 millivolts are kept as 3.7 volts, while the percentage is worked out from the millivolt
    // value itself.
    _batteryVoltage = milliVolts / 1000.0;
    _batteryPercentage = BatteryLevel::percentage(milliVolts);
    Q_EMIT changed();
}

void RadioSession::setWindowTitle(const std::optional<QString> &radioName) {
    const QString name = R::strings().trellune();
    WebTitleController::instance().setTitle(radioName ? name + QStringLiteral(" - ") + *radioName : name);
}

bool RadioSession::isConnected() const { return ConnectionManager::isConnected(); }

void RadioSession::refreshContacts() { _tasks.start(syncContacts()); }

void RadioSession::refreshChannels() { _tasks.start(syncChannels()); }

OwnedTask<void> RadioSession::syncContacts() {
    // A refresh uses the same flags and counters as the connect sequence, so one progress display
    // serves both.
    _contactsSyncing = true;
    _contactsTotal = _contactsReceived = 0;
    Q_EMIT changed();
    const QPointer<RadioSession> guard(this);
    co_await call([&] {
        // The callback holds a guarded pointer, because the sync may still report after the
        // session is gone.
        return RequestManager::syncContacts([guard](int total, int received) {
            if (!guard) return;
            guard->_contactsTotal = total;
            guard->_contactsReceived = received;
            Q_EMIT guard->changed();
        });
    });
    _contactsSyncing = false;
    Q_EMIT changed();
}

OwnedTask<void> RadioSession::syncChannels() {
    _channelsSyncing = true;
    _channelsRead = 0;
    Q_EMIT changed();
    const QPointer<RadioSession> guard(this);
    co_await call([&] {
        return RequestManager::syncChannels([guard](int received) {
            if (!guard) return;
            // Channels report just the number read; there is no total as with contacts.
            guard->_channelsRead = received;
            Q_EMIT guard->changed();
        });
    });
    _channelsSyncing = false;
    Q_EMIT changed();
}
