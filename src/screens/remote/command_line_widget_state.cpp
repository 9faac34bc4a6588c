#include "command_line_widget_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "preferences.h"
#include "r.h"
#include "screens/remote/command_line_controller.h"
#include "screens/remote/command_line_message_query.h"
#include "utils/call.h"
#include "utils/time_util.h"
#include "widgets/command_line_secrets.h"

namespace {
constexpr int kChatUserType = 1;
constexpr int kCommandLineType = 1;
constexpr int kChatUserCommandType = 3;
} // namespace

CommandLineWidgetState::CommandLineWidgetState(QObject *parent) : QObject(parent) {}

CommandLineWidgetState::~CommandLineWidgetState() = default;

void CommandLineWidgetState::open(const QString &publicKeyHex, int contactType, CommandLineController *controller) {
    _publicKey = QByteArray::fromHex(publicKeyHex.toLatin1());
    _contactType = contactType;
    if (controller) {
        controller->install([self = QPointer<CommandLineWidgetState>(this)](const QString &text) {
            if (self) self->setInput(text);
        });
    }
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    const auto self = ConnectionManager::currentSelfInfo();
    if (!database || !self) return;
    _history = std::make_unique<StoreListModel>(database.get(),
                                                std::make_shared<CommandLineMessageQuery>(_publicKey, self->publicKey));
    Q_EMIT historyChanged();
}

void CommandLineWidgetState::setInput(const QString &input) {
    if (input == _input) return;
    _input = input;
    Q_EMIT inputChanged();
}

void CommandLineWidgetState::send() {
    if (_input.isEmpty()) return;
    _tasks.start(sendCommand(_input, true));
}

void CommandLineWidgetState::sendAgain(const QString &text) {
    if (text.isEmpty()) return;
    _tasks.start(sendCommand(text, false));
}

void CommandLineWidgetState::copy(const QString &text) {
    _tasks.start([text]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(text); }); });
}

OwnedTask<void> CommandLineWidgetState::sendCommand(QString text, bool clearInput) {
    const QByteArray key = _publicKey;
    const int txtType = _contactType == kChatUserType ? kChatUserCommandType : kCommandLineType;
    const bool sent = co_await call([&] {
        return showingFailure(
            [&]() -> OwnedTask<void> {
                int64_t timestamp = TimeUtil::getCurrentTimestampSeconds();
                const bool companionClock = Preferences::shouldUseCompanionTimestampForCliCommands().value();
                if (companionClock) {
                    const CurrentTimeResponse time =
                        co_await call([] { return ConnectionManager::connection().getDeviceTime(); });
                    timestamp = time.time;
                }
                // The radio asked for the time may have gone while it answered.
                const SentResponse reply = co_await call(
                    [&] { return ConnectionManager::connection().sendTextMessage(key, timestamp, text, 0, txtType); });
                const auto self = ConnectionManager::currentSelfInfo();
                const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
                if (!database || !self) co_return;
                const QString stored = CommandLineSecrets::storedCommand(text);
                co_await call([&] {
                    return database->insertOutgoingContactMessage(0, key, self->publicKey, timestamp, reply, stored,
                                                                  kCommandLineType);
                });
            },
            R::strings().failed_to_send_message());
    });
    if (!sent) co_return;
    if (clearInput && _input == text) setInput(QString());
}
