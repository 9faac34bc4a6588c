/*
 * Sets up and takes down the surroundings of a main screen test: temporary preferences and
 * database, a recording notification service, a fake radio, and the session and state under test.
 * Signals from the session and state are appended to lists, which the waiting helpers and tests
 * read while the event loop runs. Connections are owned here but handed to ConnectionManager as
 * raw pointers, and the state refers to the session, so the order of teardown matters.
 */
#include "main_screen_fixture.h"

#include "database/database_test_seam.h"
#include "navigation/navigator.h"
#include "notifications/notification_manager.h"
#include "preferences/preference_store.h"

using testing_support::await;

QCoro::Task<void> RecordingNotificationService::show(int id, QString title, QString body, QString payload) {
    shown.push_back({id, title, body, payload});
    co_return;
}

QCoro::Task<void> RecordingNotificationService::cancel(int id) {
    cancelled << id;
    co_return;
}

QCoro::Task<QList<NotificationService::ActiveNotification>> RecordingNotificationService::activeNotifications() {
    QList<ActiveNotification> active;
    // Worked out from the two records: an id cancelled once stays out of the result, even if it is
    // shown again.
    for (const Shown &notification : shown)
        if (!cancelled.contains(notification.id)) active.append({notification.id, notification.payload});
    co_return active;
}

void MainScreenTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
    Database::setDocumentsDirectoryOverride(folder.path());
    auto service = std::make_unique<RecordingNotificationService>();
    // Kept before ownership moves to the manager; the pointer is good until TearDown() replaces
    // the service.
    notifications = service.get();
    NotificationManager::instance().setService(std::move(service));
    ASSERT_TRUE(radio.start());
}

void MainScreenTest::TearDown() {
    // The state goes first because it holds a reference to the session. The manager then drops its
    // raw connection pointer before the connections are closed and destroyed.
    state.reset();
    session.reset();
    ConnectionManager::resetForTesting();
    for (auto &connection : connections)
        await(connection->disconnect());
    // Lets work queued by the disconnects run while the connection objects still exist.
    testing_support::processEvents();
    connections.clear();
    await(DatabaseManager::resetForTesting());
    NotificationManager::instance().setService(nullptr);
    Database::setDocumentsDirectoryOverride({});
}

MainScreenState &MainScreenTest::startState() {
    // A second call, after a test drops its state, builds a new state on the same session. The
    // handler below is thus connected once and each finished sequence is recorded once.
    if (!session) {
        session = std::make_unique<RadioSession>();
        session->setSelfInfoTimeout(testing_support::answeredTimeouts().radioDefault);
        session->setReceivedPacketDelay(std::chrono::milliseconds(0));
        QObject::connect(session.get(), &RadioSession::connectSequenceFinished,
                         [this](quint64 generation, bool completed) { finished.emplace_back(generation, completed); });
    }
    state = std::make_unique<MainScreenState>(*session);
    // Connected before start(), so subtitles set while starting are recorded too.
    QObject::connect(state.get(), &MainScreenState::subtitleChanged,
                     [this](const QString &subtitle) { subtitles << subtitle; });
    state->start();
    return *state;
}

TCPConnection &MainScreenTest::connectTo(FakeRadio &target, const RequestTimeouts &timeouts) {
    auto connection = std::make_unique<TCPConnection>(false, target.host(), target.port());
    connection->setRequestTimeouts(timeouts);
    await(connection->connect());
    // EXPECT rather than ASSERT, since GoogleTest's fatal assertions work only in functions
    // returning void.
    EXPECT_TRUE(testing_support::runUntil([&] { return target.hasClient(); }, std::chrono::seconds(20)));
    ConnectionManager::setCurrentConnection(connection.get());
    // Moving the unique_ptr leaves the connection at the same address, so the pointer given to the
    // manager stays valid. Earlier connections also stay alive until TearDown().
    connections.push_back(std::move(connection));
    return *connections.back();
}

// True once the sequence has ended, whether or not it completed; a test that cares looks at the
// flag in `finished`. Gives false after 30 seconds.
bool MainScreenTest::waitForSequence(quint64 generation) {
    return testing_support::runUntil(
        [&] {
            for (const auto &[done, completed] : finished) {
                if (done == generation) return true;
            }
            return false;
        },
        std::chrono::seconds(30));
}

void MainScreenTest::connectAndSync() {
    if (!state) startState();
    connectTo(radio);
    // The generation is read only once it is above 0; read too early, waitForSequence() would be
    // given 0 and not the sequence this connection starts.
    ASSERT_TRUE(testing_support::runUntil([&] { return session->connectGeneration() > 0; }, std::chrono::seconds(20)));
    ASSERT_TRUE(waitForSequence(session->connectGeneration()));
}

QStringList MainScreenTest::column(const QString &table, const QString &name) {
    // Both names are pasted into the SQL text, so pass only fixed identifiers, and only tables
    // that have an id column.
    const SqlResult result = await(DatabaseTestSeam::customSelect(
        *database(), QStringLiteral("SELECT \"%1\" FROM %2 ORDER BY id").arg(name, table)));
    QStringList values;
    for (int row = 0; row < result.size(); ++row) {
        const SqlValue &value = result.value(row, name);
        if (std::holds_alternative<QString>(value)) {
            values << std::get<QString>(value);
        } else if (std::holds_alternative<int64_t>(value)) {
            values << QString::number(std::get<int64_t>(value));
        } else if (std::holds_alternative<double>(value)) {
            values << QString::number(std::get<double>(value));
        } else if (std::holds_alternative<QByteArray>(value)) {
            // Blobs become lower-case hex: the bytes AB CD read "abcd". A NULL falls through to
            // the text "null" below.
            values << QString::fromLatin1(std::get<QByteArray>(value).toHex());
        } else {
            values << QStringLiteral("null");
        }
    }
    return values;
}

int MainScreenTest::rowCount(const QString &table) { return int(column(table, QStringLiteral("id")).size()); }

// Folds runs of the same code into one entry: 1, 31, 31, 10, 31 becomes 1, 31, 10, 31. Tests can
// compare the order of requests without counting repeats.
QList<int> MainScreenTest::commandCodes(const FakeRadio &target) const {
    QList<int> codes;
    for (const auto &frame : target.receivedFrames()) {
        const int code = uint8_t(frame.at(0));
        if (codes.isEmpty() || codes.last() != code) codes << code;
    }
    return codes;
}
