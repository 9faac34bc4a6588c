/*
 * Carries a radio command from start to end. runWithDataDirectory points the databases and
 * settings at a folder and runs the body; withIdentifiedRadio opens the link, runs the connect
 * sequence, hands link and database to the command and then lets both go. The link is shared as
 * ConnectionManager's current connection, set before the sequence runs and reset to null before
 * the local TCPConnection is destroyed.
 */
#include "probe/probe_session.h"

#include "connection/tcp_connection.h"
#include "manager/connect_sequence.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "preferences/preference_store.h"
#include "probe/probe_output.h"
#include "utils/hex_util.h"

#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>

// Splits at the last colon, so a host may itself hold colons: "radio:5000" has its colon at 5 and
// gives host "radio" and port 5000. A colon at 0 means an empty host and is refused, as is -1 for
// no colon.
std::optional<ProbeAddress> parseProbeAddress(const QString &text) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) return std::nullopt;
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) return std::nullopt;
    return ProbeAddress{text.left(colon), static_cast<quint16>(port)};
}

namespace probe_session {
namespace {
void printDialog(const char *kind, const QString &title, const QString &message) {
    nlohmann::ordered_json dialog{{"kind", kind}, {"title", title.toStdString()}, {"message", message.toStdString()}};
    printOrderedJsonLine({{"dialog", dialog}});
}
} // namespace
} // namespace probe_session

QCoro::Task<void> PrintingDialogPresenter::showMessageBar(MessageBar bar) {
    const char *kind = bar.kind == MessageBarKind::Success ? "success"
                       : bar.kind == MessageBarKind::Error ? "error"
                                                           : "info";
    probe_session::printDialog(kind, bar.title, bar.message);
    co_return;
}

QCoro::Task<bool> PrintingDialogPresenter::showConfirmDialog(QString message, QString title, QString, QString) {
    if (_printQuestions) probe_session::printDialog("confirm", title, message);
    co_return false;
}

QCoro::Task<void> PrintingDialogPresenter::showInfoDialog(QString title, QString message) {
    if (_printQuestions) probe_session::printDialog("infoDialog", title, message);
    co_return;
}

QCoro::Task<bool> openProbeLink(TCPConnection &connection) {
    try {
        co_await connection.connect();
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::shared_ptr<Database>> identifyQuietly(TCPConnection &connection) {
    ConnectionManager::setCurrentConnection(&connection);
    ConnectSequence sequence;
    std::optional<QString> identifyFailure;
    // The hook only stores the text, which is printed once the sequence has ended; the fallback
    // text below covers a failure that never called the hook.
    sequence.hooks.onIdentifyFailed = [&identifyFailure](const QString &text) { identifyFailure = text; };
    const bool identified = co_await sequence.run(connection);
    std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    if (!identified || !database) {
        printError(identifyFailure.value_or(QStringLiteral("not identified")));
        ConnectionManager::setCurrentConnection(nullptr);
        co_return std::shared_ptr<Database>();
    }
    co_return database;
}

QCoro::Task<void> withIdentifiedRadio(QString host, quint16 port, IdentifiedRadioBody body) {
    TCPConnection connection(false, host, port);
    if (!co_await openProbeLink(connection)) co_return;
    const std::shared_ptr<Database> database = co_await identifyQuietly(connection);
    if (!database) co_return;
    co_await body(connection, database);
    co_await connection.disconnect();
    ConnectionManager::setCurrentConnection(nullptr);
    co_await database->close();
}

EventListenerHandle printSentFrames(Connection &connection) {
    return connection.on(std::string("tx"), [](const std::any &frame) {
        // The pointer form of any_cast gives null for a payload of another type, which is skipped
        // instead of throwing.
        if (const auto *bytes = std::any_cast<QByteArray>(&frame))
            printJsonLine({{"frame", HexUtil::bytesToHex(*bytes).toStdString()}});
    });
}

QCoro::Task<void> waitFor(std::function<bool()> done) {
    // Sleeping 10 ms between checks hands control to the event loop, so work on this thread can go
    // on and change the condition. A condition that already holds ends the wait without
    // suspending.
    while (!done())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

nlohmann::json storedRowJson(const QJsonObject &row) {
    nlohmann::json record = nlohmann::json::parse(QJsonDocument(row).toJson(QJsonDocument::Compact).toStdString());
    // erase returns the iterator after the removed field, so the loop steps forward itself only
    // for a field it keeps: {"a":null,"b":1} becomes {"b":1}.
    for (auto field = record.begin(); field != record.end();)
        field = field->is_null() ? record.erase(field) : std::next(field);
    return record;
}

int runWithDataDirectory(const QString &dataDirectory, const std::function<QCoro::Task<void>()> &body) {
    Database::setDocumentsDirectoryOverride(dataDirectory);
    PreferenceStore::open(QDir(dataDirectory).filePath(QStringLiteral("settings.ini")));
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await body();
        done = true;
        QCoreApplication::quit();
    };
    auto task = run();
    // A body that finishes without suspending has called quit before exec starts, where it has no
    // effect, and the loop would then never return. The flag skips exec in that case.
    if (!done) QCoreApplication::exec();
    return 0;
}
