/*
 * Reads and changes the contacts table, where the public key is bound as raw bytes and not as hex
 * text. Several operations come in two forms: one takes a SqlSession and can join a transaction
 * that is already running, the other wraps it in a job and awaits run. The watched contact list is
 * kept current by merging the changed rows into the previous list. Edits to single fields go
 * through one shared update that reports the number of rows changed.
 */
#include "database/database.h"

#include "database/key_prefix.h"
#include "database/rows/contacts_companion.h"
#include "database/table_changes.h"
#include "database/table_statements.h"
#include "utils/app_logger.h"
#include "utils/time_util.h"

namespace {
const QString kByKey = QStringLiteral("\"public_key\" = ?");
const QString kInIdOrder = QStringLiteral("ORDER BY \"id\"");

QList<Contact> allContacts(SqlSession &session) { return selectRows<Contact>(session, kInIdOrder); }

// `previous` (every contact in id order) after the writes `changes`: only the
// rows they touched are read again.
QList<Contact> refreshedContacts(SqlSession &session, const QList<Contact> &previous,
                                 const QList<TableUpdate> &changes) {
    const std::optional<TableChanges::Rows> rows = TableChanges::rows(changes, QStringLiteral("contacts"));
    // Without a usable list of changed rows, the whole table is read again.
    if (!rows) return allContacts(session);
    // None of the writes concerned a contact, so the previous list is still right.
    if (rows->changed.isEmpty() && rows->deleted.isEmpty()) return previous;
    const QList<Contact> read = selectRows<Contact>(
        session, QStringLiteral("WHERE \"id\" IN (SELECT \"value\" FROM json_each(?)) ") + kInIdOrder,
        {TableChanges::jsonArray(rows->changed.values())});
    QList<Contact> list;
    list.reserve(previous.size() + read.size());
    // Both in id order: merged, the rows read replacing those they update.
    auto next = read.cbegin();
    // Example: previous holds ids 1, 2 and 4, rows 2 and 5 changed and 4 was deleted. Id 1 is
    // kept, 2 is replaced by the row just read, 4 is dropped, and 5 is appended after the loop.
    for (const Contact &contact : previous) {
        // Rows whose id falls before this contact and is not in previous go in here, which keeps
        // the list in id order.
        for (; next != read.cend() && next->id < contact.id; ++next)
            list.append(*next);
        if (next != read.cend() && next->id == contact.id) {
            list.append(*next++);
        } else if (!rows->changed.contains(contact.id) && !rows->deleted.contains(contact.id)) {
            // Kept only if it is in neither set. A contact marked as changed but not found by the
            // read no longer exists, so it is left out as well.
            list.append(contact);
        }
    }
    // What is left has ids above the last previous contact, the usual case for a newly added one.
    for (; next != read.cend(); ++next)
        list.append(*next);
    return list;
}

// Empty when no contact has exactly this key.
std::optional<Contact> contactByKey(SqlSession &session, const QByteArray &publicKey) {
    return selectFirstRow<Contact>(session, QStringLiteral("WHERE ") + kByKey, {publicKey});
}
} // namespace

QCoro::Task<QList<Contact>> Database::getContacts() { co_return co_await run(allContacts); }

std::unique_ptr<WatchedQuery<QList<Contact>>> Database::watchContacts() {
    // allContacts and refreshedContacts must deliver the same order, because each refreshed list
    // becomes the base of the next merge.
    return watch<QList<Contact>>({QStringLiteral("contacts")}, allContacts, refreshedContacts);
}

// A mask of 0 asks for no flag, and flags & 0 equals 0 whatever the flags are, so the condition
// filters nothing out.
QCoro::Task<int64_t> Database::countContacts() { co_return co_await countContactsWithFlags(0); }

// Counts contacts that have every bit of the mask set. With mask 3, flags 7 match because 7 & 3 is
// 3, while flags 1 do not because 1 & 3 is 1.
QCoro::Task<int64_t> Database::countContactsWithFlags(int mask) {
    auto job = [mask](SqlSession &session) {
        const SqlValue value =
            session.selectValue(QStringLiteral("SELECT COUNT(*) FROM \"contacts\" WHERE (\"flags\" & ?) = ?"),
                                {int64_t(mask), int64_t(mask)});
        const auto *number = std::get_if<int64_t>(&value);
        // A result that is not an integer counts as 0.
        return number ? *number : int64_t(0);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<std::optional<Contact>> Database::getContact(QByteArray publicKey) {
    auto job = [publicKey](SqlSession &session) { return contactByKey(session, publicKey); };
    co_return co_await run(std::move(job));
}

// Delivers an empty value while there is no contact with this key, so a watcher also learns of a
// deletion.
std::unique_ptr<WatchedQuery<std::optional<Contact>>> Database::watchContact(QByteArray publicKey) {
    return watch<std::optional<Contact>>({QStringLiteral("contacts")},
                                         [publicKey](SqlSession &session) { return contactByKey(session, publicKey); });
}

QCoro::Task<QList<Contact>> Database::getContactsNotInList(QList<QByteArray> publicKeys) {
    auto job = [publicKeys](SqlSession &session) {
        // With nothing to exclude, each contact qualifies and no placeholder list has to be built.
        if (publicKeys.isEmpty()) return allContacts(session);
        QList<SqlValue> args;
        for (const QByteArray &key : publicKeys)
            args.append(key);
        // Each key gets its own placeholder, since raw bytes cannot be put into a JSON array as
        // the ids are in refreshedContacts. The length of the list is therefore bounded by
        // SQLite's limit on parameters.
        return selectRows<Contact>(
            session, QStringLiteral("WHERE \"public_key\" NOT IN (%1) ").arg(placeholders(args.size())) + kInIdOrder,
            args);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<std::optional<Contact>> Database::getContactByPubKeyPrefix(QByteArray prefix,
                                                                       std::optional<int64_t> contactType) {
    auto job = [prefix, contactType](SqlSession &session) {
        return getContactByPubKeyPrefix(session, prefix, contactType);
    };
    co_return co_await run(std::move(job));
}

// The form for code that already holds a session, such as storeReceivedContactMessage, which needs
// the lookup inside its transaction. A given contactType is passed on to the search along with the
// prefix.
std::optional<Contact> Database::getContactByPubKeyPrefix(SqlSession &session, const QByteArray &prefix,
                                                          std::optional<int64_t> contactType) {
    return firstWithKeyPrefix<Contact>(session, prefix, contactType);
}

// The conflict on public_key makes a contact that the radio reports again update its row instead
// of adding a second one.
int64_t Database::upsertContact(SqlSession &session, const ContactResponse &contact) {
    const auto companion = ContactsCompanion::insert(AdvertFields::fromRadioContact(contact));
    return upsertRow(session, companion, {QStringLiteral("public_key")});
}

QCoro::Task<int64_t> Database::upsertContact(ContactResponse contact) {
    auto job = [contact](SqlSession &session) { return upsertContact(session, contact); };
    co_return co_await run(std::move(job));
}

// Names only the contacts table. Messages are removed separately, with
// deleteContactMessageHistory.
QCoro::Task<void> Database::deleteContactByPublicKey(QByteArray publicKey) {
    auto job = [publicKey](SqlSession &session) {
        deleteRows(session, QStringLiteral("contacts"), kByKey, {publicKey});
    };
    co_await run(std::move(job));
}

namespace {
// UPDATE of the contact with this key; the number of rows changed.
QCoro::Task<int64_t> updateContact(Database *database, ContactsCompanion companion, QByteArray publicKey) {
    // Returns 0 when no contact has this key, which is how the callers below can tell that nothing
    // was saved.
    auto job = [companion, publicKey](SqlSession &session) {
        return updateRows(session, companion, kByKey, {publicKey});
    };
    co_return co_await database->run(std::move(job));
}
} // namespace

// An empty customName removes the name given before.
QCoro::Task<int64_t> Database::renameContact(std::optional<QString> customName, QByteArray publicKey) {
    ContactsCompanion companion;
    companion.customName = std::move(customName);
    co_return co_await updateContact(this, std::move(companion), std::move(publicKey));
}

// An empty text removes the draft of this one contact; clearAllContactDraftMessages does the same
// for the whole table.
QCoro::Task<int64_t> Database::saveContactDraftMessageText(std::optional<QString> draftMessageText,
                                                           QByteArray publicKey) {
    ContactsCompanion companion;
    companion.draftMessageText = std::move(draftMessageText);
    co_return co_await updateContact(this, std::move(companion), std::move(publicKey));
}

QCoro::Task<int64_t> Database::updateContactLastMessageSentOrReceivedAt(QByteArray publicKey) {
    const int64_t now = TimeUtil::getCurrentTimestampMilliseconds();
    auto job = [publicKey, now](SqlSession &session) {
        return updateContactLastMessageSentOrReceivedAt(session, publicKey, now);
    };
    co_return co_await run(std::move(job));
}

// Takes the time from the caller, so that storing a message and touching its contact can use one
// timestamp in one transaction.
int64_t Database::updateContactLastMessageSentOrReceivedAt(SqlSession &session, const QByteArray &publicKey,
                                                           int64_t now) {
    ContactsCompanion companion;
    companion.lastMessageSentOrReceivedAt = std::optional<int64_t>(now);
    return updateRows(session, companion, kByKey, {publicKey});
}

// An empty password forgets the one remembered for this contact.
QCoro::Task<int64_t> Database::setRepeaterAdminPassword(QByteArray publicKey, std::optional<QString> password) {
    ContactsCompanion companion;
    companion.repeaterAdminPassword = std::move(password);
    co_return co_await updateContact(this, std::move(companion), std::move(publicKey));
}

QCoro::Task<int64_t> Database::setRoomPassword(QByteArray publicKey, std::optional<QString> password) {
    ContactsCompanion companion;
    companion.roomPassword = std::move(password);
    co_return co_await updateContact(this, std::move(companion), std::move(publicKey));
}

// Goes through the remembered passwords and replaces each one for which the protector returns a
// new form. Errors are logged and not passed on, so the caller carries on with the values as they
// are.
void Database::protectRememberedPasswords(SqlSession &session) {
    const QLatin1String columns[] = {QLatin1String("repeater_admin_password"), QLatin1String("room_password")};
    try {
        const SqlResult rows = session.select(
            QStringLiteral("SELECT \"id\", \"repeater_admin_password\", \"room_password\" FROM \"contacts\" "
                           "WHERE \"repeater_admin_password\" IS NOT NULL OR \"room_password\" IS NOT NULL"));
        // With no password remembered, the protector is not even fetched.
        if (rows.isEmpty()) return;
        const std::shared_ptr<SecretProtector> protector = SecretProtector::current();
        // Rewritten in place: a reader gets the same password before and
        // after, so nothing is announced.
        session.transaction([&] {
            for (int i = 0; i < rows.size(); ++i) {
                const std::vector<SqlValue> &row = rows.row(i);
                for (size_t c = 0; c < std::size(columns); ++c) {
                    // Column 0 of the row is the id, so password c sits at c + 1: room_password
                    // has c = 1 and is row[2]. A NULL is not a string and is skipped, since a row
                    // is selected when just one of the two is set.
                    const QString *stored = std::get_if<QString>(&row[c + 1]);
                    if (!stored) continue;
                    const std::optional<QString> replacement = protector->reprotected(*stored);
                    // No replacement means that this value stays as it is.
                    if (!replacement) continue;
                    // The column name cannot be a bound parameter, so it is inserted from the
                    // fixed array above. The comparison with ?3 limits the update to a value that
                    // is still the one read before the transaction began; a password changed in
                    // between is kept.
                    session.execute(
                        QStringLiteral("UPDATE \"contacts\" SET \"%1\" = ?1 WHERE \"id\" = ?2 AND \"%1\" = ?3")
                            .arg(columns[c]),
                        {*replacement, row[0], *stored});
                }
            }
        });
    } catch (const std::exception &error) {
        // Read as before; the next opening tries again.
        AppLogger::logDebug(QStringLiteral("[Database] remembered passwords left as they are: ") +
                            QString::fromUtf8(error.what()));
    }
}

// Writes both values in one update. A missing firmware level is written too and replaces the level
// of an earlier session, so the two columns describe the same session.
QCoro::Task<int64_t> Database::setLastRemoteManagementSessionInfo(QByteArray publicKey,
                                                                  std::optional<int64_t> firmwareVerLevel,
                                                                  bool isAdmin) {
    ContactsCompanion companion;
    companion.remoteManagementIsAdmin = std::optional<bool>(isAdmin);
    companion.remoteManagementLastFirmwareVerLevel = firmwareVerLevel;
    co_return co_await updateContact(this, std::move(companion), std::move(publicKey));
}
