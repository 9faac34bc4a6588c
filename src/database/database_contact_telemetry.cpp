/*
 * Keeps the latest telemetry of each contact and, in a table of its own, the ordered list of
 * contacts on the telemetry dashboard. Both are keyed by the contact's public key as hex text, but
 * neither is changed by writes to the other here. The dashboard order rests on sort_order: adding
 * appends behind the highest value, and reordering rewrites the values from 0.
 */
#include "database/database.h"

#include "database/rows/contact_telemetry_companion.h"
#include "database/rows/telemetry_contact.h"
#include "database/rows/telemetry_contacts_companion.h"
#include "database/table_statements.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

namespace {
const QString kTelemetry = QStringLiteral("contact_telemetry");
const QString kDashboard = QStringLiteral("telemetry_contacts");
const QString kByContactKey = QStringLiteral("\"contact_public_key\" = ?");

QHash<QString, ContactTelemetryData> telemetryByKey(SqlSession &session) {
    QHash<QString, ContactTelemetryData> map;
    for (const ContactTelemetryData &row : selectRows<ContactTelemetryData>(session))
        map.insert(row.contactPublicKey, row);
    return map;
}

// The id breaks ties between equal sort_order values, so the order stays the same from one read to
// the next.
QStringList dashboardKeys(SqlSession &session) {
    QStringList keys;
    for (const TelemetryContact &row :
         selectRows<TelemetryContact>(session, QStringLiteral("ORDER BY \"sort_order\", \"id\"")))
        keys.append(row.contactPublicKey);
    return keys;
}
} // namespace

// A new reading replaces the contact's previous one through the conflict on its key, so no history
// builds up.
QCoro::Task<void> Database::saveContactTelemetry(QByteArray contactPublicKey, QByteArray lppSensorData) {
    const auto companion = ContactTelemetryCompanion::insert(HexUtil::bytesToHex(contactPublicKey), lppSensorData,
                                                             TimeUtil::getCurrentTimestampMilliseconds());
    auto job = [companion](SqlSession &session) {
        upsertRow(session, companion, {QStringLiteral("contact_public_key")});
    };
    co_await run(std::move(job));
}

// Empty when no telemetry was saved for this contact.
QCoro::Task<std::optional<ContactTelemetryData>> Database::getContactTelemetry(QByteArray contactPublicKey) {
    const QString key = HexUtil::bytesToHex(contactPublicKey);
    auto job = [key](SqlSession &session) {
        return selectFirstRow<ContactTelemetryData>(session, QStringLiteral("WHERE ") + kByContactKey, {key});
    };
    co_return co_await run(std::move(job));
}

std::unique_ptr<WatchedQuery<QHash<QString, ContactTelemetryData>>> Database::watchContactTelemetry() {
    return watch<QHash<QString, ContactTelemetryData>>({kTelemetry}, telemetryByKey);
}

QCoro::Task<void> Database::addTelemetryContacts(QList<QByteArray> contactPublicKeys) {
    const int64_t addedAt = TimeUtil::getCurrentTimestampMilliseconds();
    auto job = [contactPublicKeys, addedAt](SqlSession &session) {
        const auto last = selectFirstRow<TelemetryContact>(session, QStringLiteral("ORDER BY \"sort_order\" DESC"));
        // Continues behind the highest position, or starts at 0 for an empty dashboard. Example:
        // with a highest value of 4, three keys get 5, 6 and 7; if the second is already listed,
        // only 5 and 7 are used. Such gaps do no harm, since only the order of the values counts.
        int64_t position = last ? last->sortOrder + 1 : 0;
        session.transaction([&]() {
            for (const QByteArray &key : contactPublicKeys) {
                auto companion = TelemetryContactsCompanion::insert(HexUtil::bytesToHex(key), addedAt);
                // A key already on the dashboard is ignored, and still uses up its position.
                companion.sortOrder = position++;
                insertRowOrIgnore(session, companion);
            }
        });
    };
    co_await run(std::move(job));
}

// Takes the contact off the dashboard and leaves its saved telemetry in place. The other positions
// are not closed up.
QCoro::Task<void> Database::removeTelemetryContact(QByteArray contactPublicKey) {
    const QString key = HexUtil::bytesToHex(contactPublicKey);
    auto job = [key](SqlSession &session) { deleteRows(session, kDashboard, kByContactKey, {key}); };
    co_await run(std::move(job));
}

// Expects keys already in hex, as watchTelemetryContactPublicKeys delivers them, and gives each
// its index in the list. A key not on the dashboard updates nothing. A contact missing from the
// list keeps its old position and may tie with another. The transaction keeps a half-finished
// order from being stored.
QCoro::Task<void> Database::updateTelemetryContactsOrder(QStringList contactPublicKeys) {
    auto job = [contactPublicKeys](SqlSession &session) {
        for (int64_t i = 0; i < contactPublicKeys.size(); ++i) {
            TelemetryContactsCompanion companion;
            companion.sortOrder = i;
            updateRows(session, companion, kByContactKey, {contactPublicKeys[i]});
        }
    };
    co_await transaction(std::move(job));
}

std::unique_ptr<WatchedQuery<QStringList>> Database::watchTelemetryContactPublicKeys() {
    return watch<QStringList>({kDashboard}, dashboardKeys);
}
