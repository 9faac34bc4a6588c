// Ping, trace and telemetry of one contact.

#include "manager/request_manager.h"

#include "constants.h"
#include "database/database.h"
#include "database/rows/contact_util.h"
#include "exceptions/custom_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "r.h"
#include "services/shown_window.h"
#include "telemetry/cayenne_lpp.h"
#include "trellune/trellune_path.h"
#include "utils/decimal_util.h"
#include "utils/exception_util.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>

namespace {
// Compared with a contact's type: pings warn about both kinds, while a trace accepts only a
// repeater.
constexpr int kRepeater = 2;
constexpr int kRoomServer = 3;
constexpr std::chrono::milliseconds kPingResultDuration{10000};

// An SNR byte counts quarters of a dB.
QString snrText(int quarterDb) { return DecimalUtil::shortestText(quarterDb / 4.0) + QStringLiteral("dB"); }

// The stored repeaters and room servers whose keys begin with `prefix`.
QCoro::Task<int> countRepeatersWithPrefix(QByteArray prefix) {
    // Without a database the count is 0, so confirmPing raises no warning about shared prefixes.
    const auto database = DatabaseManager::currentDatabase();
    if (!database) co_return 0;
    const QList<Contact> contacts = co_await database->getContacts();
    co_return int(std::count_if(contacts.cbegin(), contacts.cend(), [&prefix](const Contact &contact) {
        // Other contact types are ignored even if their keys match. A shorter prefix matches more
        // nodes: one byte tells at most 256 keys apart.
        return (contact.type == kRepeater || contact.type == kRoomServer) && contact.publicKey.startsWith(prefix);
    }));
}

// Asks before a ping that more than one known node could answer, and before
// the first ping of a room server. False ends the ping.
QCoro::Task<bool> confirmPing(Contact contact, QByteArray prefix, QString prefixHex) {
    const AppLocalizations &strings = R::strings();
    const int sharing = co_await countRepeatersWithPrefix(prefix);
    // The pinged contact is normally among those counted, so 1 is no conflict; the question starts
    // at 2, when another stored node shares the prefix.
    if (sharing > 1) {
        const QString message = QStringLiteral("You know %1 repeaters or room servers with prefix <%2>. "
                                               "Unfortunately we won't know which of them replies to this ping "
                                               "request.")
                                    .arg(sharing)
                                    .arg(prefixHex);
        if (!co_await ShownWindow::current().showConfirmDialog(message, strings.ping_warning())) co_return false;
    }
    // The type is tested first, so the preference is read only for room servers and pinging a
    // repeater doesn't use up the one-time notice.
    if (contact.type == kRoomServer && !co_await Preferences::hasSeenPingRoomServerRequiresRepeatOn().get()) {
        // Shown once, whatever the answer.
        co_await Preferences::hasSeenPingRoomServerRequiresRepeatOn().set(true);
        if (!co_await ShownWindow::current().showConfirmDialog(
                strings.room_servers_must_have_repeat_mode_enabled_to_be_able_to_ping_them(),
                strings.ping_room_server()))
            co_return false;
    }
    co_return true;
}
} // namespace

// Confirms, traces a path that consists of the contact alone and shows the timing and both SNR
// values. The steps run in one captured callable, so a failure in any of them ends in the same
// "ping failed" message.
QCoro::Task<void> RequestManager::pingContact(Contact contact) {
    if (!hasView()) co_return;
    const AppLocalizations &strings = R::strings();
    const int segmentSize = int(co_await Preferences::lastSelectedPingPathSegmentSize().get());
    // The segment size sets how many leading key bytes address the node: with 2, the first two
    // bytes are sent and shown as four hex digits.
    const QByteArray prefix = contact.publicKey.left(segmentSize);
    const QString prefixHex = HexUtil::bytesToHex(prefix);
    // All three values go into one arg call, which replaces the markers in a single pass; in
    // chained calls a display name containing "%1" could be altered.
    const QString toLine =
        QStringLiteral("%1: <%2> %3").arg(strings.to(), prefixHex, ContactUtil::getDisplayName(contact));

    QStringList result;
    bool cancelled = false;
    // Named before it is awaited, as every text and callable here: g++ 12
    // destroys temporaries of a co_await expression twice.
    std::function<QCoro::Task<void>()> ping = [&]() -> QCoro::Task<void> {
        if (!co_await confirmPing(contact, prefix, prefixHex)) {
            // A plain return from the callable looks like success to the code after it, so this
            // flag is what keeps a declined ping from showing an empty result.
            cancelled = true;
            co_return;
        }
        // Taken after the questions are answered, so the time the user spends on the dialogs isn't
        // counted in the duration.
        const int64_t start = TimeUtil::getCurrentTimestampMilliseconds();
        const TraceDataPush trace = co_await ConnectionManager::connection().tracePath(prefix, segmentSize);
        const int64_t elapsed = TimeUtil::getCurrentTimestampMilliseconds() - start;
        // A one-hop trace carries the SNR at the node; a reply without it measured nothing.
        if (trace.pathSnrs.empty()) throw CustomException(strings.the_trace_reply_holds_no_snr());
        result = QStringList{toLine, QStringLiteral("%1: %2ms").arg(strings.duration()).arg(elapsed),
                             QStringLiteral("SNR there: ") + snrText(trace.pathSnrs.front()),
                             QStringLiteral("SNR back: ") + snrText(trace.lastSnr)};
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(ping));
    if (failure) {
        const QString message = toLine + QLatin1Char('\n') + strings.error() + QStringLiteral(": ") +
                                ShownWindow::textForException(failure);
        co_await ShownWindow::current().showErrorMessage(message, strings.ping_failed());
    } else if (!cancelled) {
        const QString message = result.join(QLatin1Char('\n'));
        co_await ShownWindow::current().showSuccessMessage(message, strings.ping_success(), kPingResultDuration);
    }
}

QCoro::Task<void> RequestManager::traceContact(Contact contact) {
    if (!hasView()) co_return;
    const AppLocalizations &strings = R::strings();
    // Checked before the path, so another contact type gets the unsupported message even when it
    // has no known path.
    if (contact.type != kRepeater) {
        const QString message = strings.unsupported_contact_type_x(contact.type);
        co_await ShownWindow::current().showErrorMessage(message);
        co_return;
    }
    const std::optional<TrellunePath> path = TrellunePath::fromPathAndLength(contact.outPath, int(contact.outPathLen));
    if (!path) {
        co_await ShownWindow::current().showInfoMessage(strings.no_path_info());
        co_return;
    }
    // Builds the way there and back: the hops, the contact itself once, then the hops reversed.
    // With hops A and B and the contact C this gives A, B, C, B, A; a direct neighbour gives just
    // C.
    QList<QByteArray> entries = path->hops();
    // Cut to the path's hash size because the entries of one path share a single width.
    entries.append(contact.publicKey.left(path->hashSize()));
    for (auto hop = path->hops().crbegin(); hop != path->hops().crend(); ++hop)
        entries.append(*hop);
    const TrellunePath roundTrip(path->hashSize(), entries);
    ShownWindow::current().openPathTrace(ContactUtil::getDisplayName(contact), roundTrip);
}

// A failed request or a failed save goes to the caller. Taking over the position is an extra whose
// failure is dropped, so the telemetry is still returned.
QCoro::Task<CayenneLppTelemetry> RequestManager::fetchContactTelemetry(QByteArray publicKey) {
    const TelemetryResponsePush response = co_await ConnectionManager::connection().getTelemetry(publicKey);
    CayenneLppTelemetry telemetry = CayenneLpp::parse(response.lppSensorData);
    const auto database = DatabaseManager::currentDatabase();
    // Stores the bytes as received, not the parsed values, and does so whether or not they hold a
    // position.
    if (database) co_await database->saveContactTelemetry(publicKey, response.lppSensorData);

    const std::optional<LatLonAlt> gps = telemetry.getGps(Constants::telemetry.selfChannel);
    // 0 in either coordinate is a receiver without a fix, not a position.
    if (gps && gps->latitude != 0 && gps->longitude != 0 && database) {
        std::function<QCoro::Task<void>()> takeOver = [database, publicKey, gps]() -> QCoro::Task<void> {
            // The contact is needed to address the position update, so a key that isn't stored is
            // skipped without an error.
            const std::optional<Contact> contact = co_await database->getContact(publicKey);
            if (!contact) co_return;
            co_await ConnectionManager::connection().setContactPosition(contact->toRadioContact(), gps->latitude,
                                                                        gps->longitude);
            // Comes after the radio has taken the position, so the re-read contact carries the new
            // coordinates.
            co_await syncContact(publicKey);
        };
        co_await ExceptionUtil::capture(std::move(takeOver));
    }
    co_return telemetry;
}
