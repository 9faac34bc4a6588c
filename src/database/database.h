#pragma once

#include "database/database_exception.h"
#include "database/database_upgrade_exception.h"
#include "database/database_worker.h"
#include "database/prefix_match.h"
#include "database/received_message.h"
#include "database/rows/blocked_channel_message_sender.h"
#include "database/rows/channel.h"
#include "database/rows/channel_message.h"
#include "database/rows/channel_message_heard_repeat.h"
#include "database/rows/channel_messages_read_state_data.h"
#include "database/rows/contact.h"
#include "database/rows/contact_message.h"
#include "database/rows/contact_messages_read_state_data.h"
#include "database/rows/contact_telemetry_data.h"
#include "database/rows/conversation.h"
#include "database/rows/discovered_contact.h"
#include "database/rows/discovered_contacts_companion.h"
#include "database/rows/local_command_line_message.h"
#include "database/rows/quick_message.h"
#include "database/rows/region_transport_key.h"
#include "database/schema.h"
#include "database/sql_session.h"
#include "database/table_update.h"
#include "database/watched_query.h"
#include "objects/pair.h"
#include "packets/channel_info_response.h"
#include "packets/channel_message_recv_response.h"
#include "packets/contact_message_recv_response.h"
#include "packets/contact_response.h"
#include "packets/sent_response.h"
#include "utils/completer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QueryWatcher;

// The database of one radio: the file "trellune_" + name + ".sqlite" in the
// documents directory, where name is the radio's public key in lowercase
// hexadecimal.
//
// SQLite runs on a worker thread of this database, one statement at a time
// in the order they were asked for; every operation returns a task and the
// caller continues on the event loop. The file opens in the background as
// soon as the object exists: created or upgraded to the current schema
// (Schema::version) before any query runs.
//
// Each committed write is announced with tablesUpdated() and re-runs the
// watched queries that read a changed table.
//
// The queries of each table live in their own source file
// (database_<table>.cpp). They are written as functions of the worker's
// SqlSession with the helpers of table_statements.h, and handed to run(),
// transaction() or watch().
class Database : public QObject {
    Q_OBJECT
public:
    static constexpr int schemaVersion = Schema::version;

    // Throws DatabaseException when `name` is not 64 lowercase hexadecimal characters.
    explicit Database(QString name, QObject *parent = nullptr);
    ~Database() override;

    const QString &name() const { return _name; }

    static bool isValidName(const QString &name);
    // "trellune_" + name + ".sqlite"; throws DatabaseException for an invalid name.
    static QString fileName(const QString &name);
    // The folder of the database files: the override when set, else the
    // user's documents folder.
    static QString documentsDirectory();
    static void setDocumentsDirectoryOverride(const QString &directory);
    // How long a statement waits for a lock held by another connection (default 5 s).
    static void setBusyTimeout(std::chrono::milliseconds timeout);
    // Asked when a stored file fails to upgrade: true resets it to an empty
    // current schema (all history lost), false leaves it at its old version
    // and the opening fails with the DatabaseUpgradeException. Without a
    // question set, nobody is there to agree and the file is kept.
    using UpgradeResetQuestion = std::function<QCoro::Task<bool>(const DatabaseUpgradeException &failure)>;
    static void setUpgradeResetQuestion(UpgradeResetQuestion question);
    static const QList<TableInfo> &allTables() { return Schema::allTables(); }

    // Completes once the file is open and its schema current; fails with the
    // reason when it cannot be opened or upgraded.
    QCoro::Task<void> waitUntilReady();
    bool isReady() const { return _state == State::Ready; }
    // Ends the watched queries, lets the statements already asked for finish,
    // and closes the file. Every later operation fails.
    QCoro::Task<void> close();

    // Writes a complete copy of the database (VACUUM INTO) to `path` as a
    // UserFile, streamed from a temporary copy rather than read into memory.
    // A failure leaves a file already at `path` as it was. Refuses, with a
    // DatabaseException, a `path` that is the open file, its -wal or its
    // -shm, also through a link or another name of its folder.
    QCoro::Task<void> exportDatabaseTo(QString path);
    // Whether the table "quick_messages" has the column.
    QCoro::Task<bool> columnExists(QString column);
    // Drops the fourteen tables in reverse schema order.
    QCoro::Task<void> deleteAllTables();

    // Runs `job(SqlSession &)` on the worker and yields its result. The
    // caller resumes in the event loop's turn that hands the result over,
    // once the job's changes are announced.
    template <typename F> auto run(F job) -> QCoro::Task<std::invoke_result_t<F &, SqlSession &>>;
    // As run(), inside one transaction: committed when `body` returns, rolled
    // back when it throws. Its changes are announced once, after the commit.
    template <typename F> auto transaction(F body) -> QCoro::Task<std::invoke_result_t<F &, SqlSession &>>;
    // Runs `job(SqlSession &)` on the worker and hands its result to
    // `onResult` on the event loop, or the failure's text to `onFailure`;
    // neither is called once `context` is gone. The job itself always runs.
    template <typename F, typename OnResult, typename OnFailure>
    void runFor(QObject *context, F job, OnResult onResult, OnFailure onFailure);
    // A query that reads `tables`, watched (see WatchedQuery).
    template <typename T>
    std::unique_ptr<WatchedQuery<T>> watch(const QStringList &tables, std::function<T(SqlSession &)> query,
                                           typename WatchedQuery<T>::Refresh refresh = {}) {
        return std::make_unique<WatchedQuery<T>>(this, tables, std::move(query), std::move(refresh));
    }

    // The queries of the tables, one source file per group. Public keys are
    // the 32 raw bytes; where a table keeps them as text, as lowercase hexadecimal.

    // Contacts (database_contacts.cpp).
    QCoro::Task<QList<Contact>> getContacts();
    std::unique_ptr<WatchedQuery<QList<Contact>>> watchContacts();
    // How many contacts are stored, and how many have every bit of `mask` in their flags.
    QCoro::Task<int64_t> countContacts();
    QCoro::Task<int64_t> countContactsWithFlags(int mask);
    QCoro::Task<std::optional<Contact>> getContact(QByteArray publicKey);
    std::unique_ptr<WatchedQuery<std::optional<Contact>>> watchContact(QByteArray publicKey);
    // The stored contacts whose key is not in the list (every one for an empty list).
    QCoro::Task<QList<Contact>> getContactsNotInList(QList<QByteArray> publicKeys);
    // The lowest-id contact whose key starts with `prefix` (and of `contactType` when given).
    QCoro::Task<std::optional<Contact>> getContactByPubKeyPrefix(QByteArray prefix,
                                                                 std::optional<int64_t> contactType = std::nullopt);
    static std::optional<Contact> getContactByPubKeyPrefix(SqlSession &session, const QByteArray &prefix,
                                                           std::optional<int64_t> contactType = std::nullopt);
    // Inserts the contact, or rewrites only the ten columns the radio reports.
    QCoro::Task<int64_t> upsertContact(ContactResponse contact);
    // The same, inside a transaction of the caller (the contact sync).
    static int64_t upsertContact(SqlSession &session, const ContactResponse &contact);
    QCoro::Task<void> deleteContactByPublicKey(QByteArray publicKey);
    QCoro::Task<int64_t> renameContact(std::optional<QString> customName, QByteArray publicKey);
    QCoro::Task<int64_t> saveContactDraftMessageText(std::optional<QString> draftMessageText, QByteArray publicKey);
    QCoro::Task<int64_t> updateContactLastMessageSentOrReceivedAt(QByteArray publicKey);
    static int64_t updateContactLastMessageSentOrReceivedAt(SqlSession &session, const QByteArray &publicKey,
                                                            int64_t now);
    // Remembered passwords are kept protected (SecretProtector); none forgets them.
    QCoro::Task<int64_t> setRepeaterAdminPassword(QByteArray publicKey, std::optional<QString> password);
    QCoro::Task<int64_t> setRoomPassword(QByteArray publicKey, std::optional<QString> password);
    QCoro::Task<int64_t> setLastRemoteManagementSessionInfo(QByteArray publicKey,
                                                            std::optional<int64_t> firmwareVerLevel, bool isAdmin);

    // Discovered contacts (database_discovered_contacts.cpp).
    QCoro::Task<QList<DiscoveredContact>> getDiscoveredContacts();
    std::unique_ptr<WatchedQuery<QList<DiscoveredContact>>> watchDiscoveredContacts();
    QCoro::Task<std::optional<DiscoveredContact>> getDiscoveredContact(QByteArray publicKey);
    std::unique_ptr<WatchedQuery<std::optional<DiscoveredContact>>> watchDiscoveredContact(QByteArray publicKey);
    QCoro::Task<std::optional<DiscoveredContact>>
    getDiscoveredContactByPubKeyPrefix(QByteArray prefix, std::optional<int64_t> contactType = std::nullopt);
    // For each prefix, in order, the first contact and the first discovered
    // node (of `contactType` when given) whose key starts with it; one job.
    QCoro::Task<QList<PrefixMatch>> getPrefixMatches(QList<QByteArray> prefixes,
                                                     std::optional<int64_t> contactType = std::nullopt);
    // Inserts the node, or rewrites all its twelve data columns (the advert path ones NULL without a path).
    QCoro::Task<int64_t> upsertDiscoveredContact(std::optional<QByteArray> advertPath,
                                                 std::optional<int64_t> advertPathLen, ContactResponse contact);
    // The same for a row built by the caller, inside a transaction of the caller (an import).
    static int64_t upsertDiscoveredContact(SqlSession &session, const DiscoveredContactsCompanion &row);
    // The rows of these ids that exist, by id.
    QCoro::Task<QList<DiscoveredContact>> getDiscoveredContactsByIds(QList<int64_t> ids);
    static QList<DiscoveredContact> getDiscoveredContactsByIds(SqlSession &session, const QList<int64_t> &ids);
    QCoro::Task<void> deleteDiscoveredContactById(int64_t id);
    QCoro::Task<void> deleteAllDiscoveredContacts();

    // Contact messages (database_contact_messages.cpp).
    QCoro::Task<int64_t> insertOutgoingContactMessage(int64_t attempt, QByteArray recipientPublicKey,
                                                      QByteArray senderPublicKey, int64_t senderTimestamp,
                                                      SentResponse sentResponse, QString text, int64_t txtType,
                                                      std::optional<int64_t> maxAttempts = std::nullopt,
                                                      std::optional<int64_t> replacesId = std::nullopt);
    QCoro::Task<int64_t> insertIncomingContactMessage(QByteArray ownPublicKey, Contact contact,
                                                      ContactMessageRecvResponse message);
    // Whether a received message with the same sender, sender time, text and text type is stored.
    QCoro::Task<bool> hasAlreadyReceivedIncomingContactMessage(QByteArray ownPublicKey, Contact contact,
                                                               ContactMessageRecvResponse message);
    // The whole store step of a direct or room message taken off the radio,
    // in one job: its sender found by key prefix, the duplicate test, the
    // insert, and the sender's last-message time. The insert is committed on
    // its own, before the time is set.
    QCoro::Task<ReceivedMessage<Contact>> storeReceivedContactMessage(QByteArray ownPublicKey,
                                                                      ContactMessageRecvResponse message);
    QCoro::Task<void> updateContactMessage(int64_t attempt, int64_t expectedAckCrc, int64_t id);
    QCoro::Task<void> setMessageDeliveredById(int64_t id);
    QCoro::Task<void> setMessageFailedById(int64_t id);
    QCoro::Task<void> setMessageCancelledById(int64_t id);
    QCoro::Task<std::optional<ContactMessage>> getContactMessageById(int64_t id);
    QCoro::Task<void> deleteContactMessageById(int64_t id);
    // The messages between the two keys, newest first.
    std::unique_ptr<WatchedQuery<QList<ContactMessage>>> watchContactMessages(QByteArray contactPublicKey,
                                                                              QByteArray ownPublicKey);
    QCoro::Task<void> deleteContactMessageHistory(QByteArray publicKeyA, QByteArray publicKeyB);
    QCoro::Task<void> deleteContactMessageHistoryByTxtType(QByteArray publicKeyA, QByteArray publicKeyB,
                                                           int64_t txtType);
    QCoro::Task<int64_t> clearAllContactDraftMessages();

    // One direct conversation as its screen lists it: the messages of text
    // types 0 and 2 between the contact and the own key, either direction,
    // newest first (database_contact_message_pages.cpp; see ContactMessageHistory).
    // Up to limit + 1 messages older than `beforeId` (from the newest when
    // none): the page and the row just beyond it.
    QCoro::Task<QList<ContactMessage>> getContactMessagesPage(QByteArray contactPublicKey, QByteArray ownPublicKey,
                                                              std::optional<int64_t> beforeId, int limit);
    QCoro::Task<int64_t> countContactMessages(QByteArray contactPublicKey, QByteArray ownPublicKey);
    // Up to limit + 1 listed messages older than `beforeId` whose text
    // contains `searchText`, letter case ignored (Unicode lower-casing).
    QCoro::Task<QList<ContactMessage>> searchContactMessages(QByteArray contactPublicKey, QByteArray ownPublicKey,
                                                             QString searchText, std::optional<int64_t> beforeId,
                                                             int limit);
    // The number of listed messages newer than message `id`; -1 when it is not listed.
    QCoro::Task<int64_t> getContactMessagePosition(QByteArray contactPublicKey, QByteArray ownPublicKey, int64_t id);
    // Those of `ids` that are listed, newest first.
    QCoro::Task<QList<ContactMessage>> getContactMessagesByIds(QByteArray contactPublicKey, QByteArray ownPublicKey,
                                                               QList<int64_t> ids);

    // Contact read state, unread counts and conversations (database_contact_read_state.cpp).
    QCoro::Task<std::optional<ContactMessagesReadStateData>> getContactMessagesReadState(QByteArray contactPublicKey);
    QCoro::Task<void> updateContactMessagesReadState(QByteArray contactPublicKey);
    QCoro::Task<std::optional<ContactMessage>>
    getOldestUnreadContactMessage(QByteArray contactPublicKey, int64_t lastReadTimestamp, QByteArray ownPublicKey);
    // Unread plain and signed messages per sender key (hexadecimal); no entry for none.
    std::unique_ptr<WatchedQuery<QHash<QString, int64_t>>> watchUnreadContactMessageCounts();
    std::unique_ptr<WatchedQuery<QList<Conversation>>> watchContactConversations(QByteArray ownPublicKey);

    // Contact telemetry (database_contact_telemetry.cpp).
    QCoro::Task<void> saveContactTelemetry(QByteArray contactPublicKey, QByteArray lppSensorData);
    QCoro::Task<std::optional<ContactTelemetryData>> getContactTelemetry(QByteArray contactPublicKey);
    std::unique_ptr<WatchedQuery<QHash<QString, ContactTelemetryData>>> watchContactTelemetry();
    QCoro::Task<void> addTelemetryContacts(QList<QByteArray> contactPublicKeys);
    QCoro::Task<void> removeTelemetryContact(QByteArray contactPublicKey);
    // `contactPublicKeys`: every dashboard key (hexadecimal) in the new order.
    QCoro::Task<void> updateTelemetryContactsOrder(QStringList contactPublicKeys);
    std::unique_ptr<WatchedQuery<QStringList>> watchTelemetryContactPublicKeys();

    // Channels (database_channels.cpp). A secret held by two slots answers
    // with the lowest slot.
    QCoro::Task<QList<Channel>> getChannels();
    std::unique_ptr<WatchedQuery<QList<Channel>>> watchChannels();
    QCoro::Task<std::optional<Channel>> getChannel(int64_t channelIdx);
    std::unique_ptr<WatchedQuery<std::optional<Channel>>> watchChannel(int64_t channelIdx);
    QCoro::Task<std::optional<Channel>> getChannelById(int64_t id);
    QCoro::Task<std::optional<Channel>> getChannelBySecret(QByteArray secret);
    // The channel of that name (with its "#") whose secret is the name's hashtag key.
    QCoro::Task<std::optional<Channel>> getHashtagChannel(QString name);
    QCoro::Task<QList<Channel>> getChannelsNotInList(QList<int64_t> channelIdxs);
    // Writes only the slot's index, name and secret; the application's columns stay.
    QCoro::Task<int64_t> upsertChannel(ChannelInfoResponse channel);
    // The same, inside a transaction of the caller (the channel sync).
    static int64_t upsertChannel(SqlSession &session, const ChannelInfoResponse &channel);
    QCoro::Task<int64_t> renameChannel(QByteArray secret, QString name);
    QCoro::Task<void> deleteChannelByIdx(int64_t channelIdx);
    QCoro::Task<int64_t> setChannelUnusedByIdx(int64_t channelIdx);
    QCoro::Task<int64_t> updateChannelNotifications(QByteArray secret, bool isNewMessageNotificationEnabled,
                                                    bool isSelfMentionNotificationEnabled);
    QCoro::Task<int64_t> updateChannelMessageRetention(int64_t id, std::optional<int64_t> seconds);
    QCoro::Task<int64_t> setChannelScope(QByteArray secret, QByteArray regionKey, QString regionName);
    QCoro::Task<int64_t> clearChannelScope(QByteArray secret, bool sendUnscoped);
    QCoro::Task<int64_t> saveChannelDraftMessageText(QByteArray secret, std::optional<QString> text);
    QCoro::Task<int64_t> clearAllChannelDraftMessages();
    QCoro::Task<int64_t> updateChannelLastMessageSentOrReceivedAt(QByteArray secret);
    static int64_t updateChannelLastMessageSentOrReceivedAt(SqlSession &session, const QByteArray &secret, int64_t now);
    static std::optional<Channel> getChannel(SqlSession &session, int64_t channelIdx);

    // Region transport keys and blocked channel senders (database_region_keys.cpp).
    // A name stored more than once answers with its oldest row.
    QCoro::Task<QList<RegionTransportKey>> getRegionTransportKeys();
    std::unique_ptr<WatchedQuery<QList<RegionTransportKey>>> watchRegionTransportKeys();
    QCoro::Task<std::optional<RegionTransportKey>> getRegionTransportKeyByName(QString name);
    QCoro::Task<std::optional<RegionTransportKey>> getRegionTransportKeyByNameAndKey(QString name, QByteArray key);
    // A plain insert: every call adds a row.
    QCoro::Task<int64_t> upsertRegionTransportKey(QByteArray key, QString name);
    QCoro::Task<void> addRegionTransportKeyIfNotExists(QByteArray key, QString name);
    QCoro::Task<void> deleteRegionTransportKey(int64_t id);
    // Blocking a blocked pair again restarts its count and time.
    QCoro::Task<int64_t> blockChannelMessageSender(QByteArray channelSecret, QString senderName);
    QCoro::Task<void> unblockChannelMessageSender(QByteArray channelSecret, QString senderName);
    QCoro::Task<std::optional<BlockedChannelMessageSender>> getBlockedChannelMessageSender(QByteArray channelSecret,
                                                                                           QString senderName);
    std::unique_ptr<WatchedQuery<QList<BlockedChannelMessageSender>>>
    watchBlockedChannelMessageSenders(QByteArray channelSecret);
    QCoro::Task<int64_t> incrementBlockedChannelMessagesCount(QByteArray channelSecret, QString senderName);
    static std::optional<BlockedChannelMessageSender>
    getBlockedChannelMessageSender(SqlSession &session, const QByteArray &channelSecret, const QString &senderName);
    static int64_t incrementBlockedChannelMessagesCount(SqlSession &session, const QByteArray &channelSecret,
                                                        const QString &senderName);

    // Channel messages (database_channel_messages.cpp).
    QCoro::Task<int64_t> insertOutgoingChannelMessage(QByteArray channelSecret, QByteArray ownPublicKey,
                                                      int64_t senderTimestamp, QString text);
    QCoro::Task<int64_t> insertIncomingChannelMessage(Channel channel, ChannelMessageRecvResponse message);
    // The whole store step of a channel message taken off the radio, in one
    // job: its channel by slot, the blocked-sender test (a blocked sender's
    // message is only counted), the insert, and the channel's last-message
    // time. The insert is committed on its own, before the time is set.
    QCoro::Task<ReceivedMessage<Channel>> storeReceivedChannelMessage(ChannelMessageRecvResponse message);
    // The own message with these values; when it was stored twice, the first one.
    QCoro::Task<std::optional<ChannelMessage>> getChannelMessageByParams(QByteArray channelSecret,
                                                                         QByteArray ownPublicKey,
                                                                         int64_t senderTimestamp, QString text,
                                                                         int64_t txtType);
    // The newest message with these values that is not the own one.
    QCoro::Task<std::optional<ChannelMessage>> getInboundChannelMessageByParams(QByteArray channelSecret,
                                                                                QByteArray ownPublicKey,
                                                                                int64_t senderTimestamp, QString text,
                                                                                int64_t txtType);
    QCoro::Task<int64_t> setChannelMessageTransportCodes(int64_t id, std::optional<QString> regionScopeName,
                                                         std::optional<int64_t> transportCode1,
                                                         std::optional<int64_t> transportCode2);
    // Newest first.
    std::unique_ptr<WatchedQuery<QList<ChannelMessage>>> watchChannelMessages(QByteArray channelSecret);
    QCoro::Task<void> deleteChannelMessageById(int64_t id);
    // Deletes the channel's messages and clears its last-message time.
    QCoro::Task<void> deleteChannelMessageHistory(QByteArray channelSecret);
    // Deletes the channel's messages stored more than `seconds` ago. A
    // retention without a cut-off (see messageRetentionCutOff) deletes nothing.
    QCoro::Task<void> deleteMessagesOlderThanChannelMessageRetentionDuration(int64_t seconds, QByteArray channelSecret);
    // Whether `seconds` can be kept as a channel's retention: more than zero,
    // and few enough to count in milliseconds.
    static bool isValidMessageRetention(int64_t seconds);
    // The time before which a retention of `seconds` deletes messages, at
    // `nowMilliseconds`: that many milliseconds earlier. None for a retention
    // that is not valid or reaches back beyond the earliest time there is:
    // a cut-off at or after now would delete every message, later ones too.
    static std::optional<int64_t> messageRetentionCutOff(int64_t seconds, int64_t nowMilliseconds);

    // Channel message heard repeats (database_heard_repeats.cpp).
    QCoro::Task<int64_t> upsertChannelMessageHeardRepeat(int64_t channelMessageId, QByteArray path,
                                                         std::optional<int64_t> pathLen, double snr);
    QCoro::Task<int64_t> incrementChannelMessageRepeatsHeardCount(int64_t channelMessageId);
    std::unique_ptr<WatchedQuery<QList<ChannelMessageHeardRepeat>>>
    watchChannelMessageHeardRepeats(int64_t channelMessageId);

    // Channel read state, unread counts and latest messages
    // (database_channel_read_state.cpp). Maps are keyed by the channel secret
    // in lowercase hexadecimal.
    QCoro::Task<std::optional<ChannelMessagesReadStateData>> getChannelMessagesReadState(QByteArray channelSecret);
    QCoro::Task<void> updateChannelMessagesReadState(QByteArray channelSecret);
    QCoro::Task<std::optional<ChannelMessage>> getOldestUnreadChannelMessage(QByteArray channelSecret,
                                                                             int64_t lastReadTimestamp);
    // Channels with unread messages only.
    std::unique_ptr<WatchedQuery<QHash<QString, int64_t>>> watchUnreadChannelMessageCounts();
    std::unique_ptr<WatchedQuery<QHash<QString, ChannelMessage>>> watchLatestChannelMessages();

    // Quick messages and local command-line history (database_quick_messages.cpp).
    QCoro::Task<int64_t> insertQuickMessage(QString text, bool isFavourite);
    QCoro::Task<int64_t> updateQuickMessage(int64_t id, QString text, bool isFavourite);
    QCoro::Task<int64_t> updateQuickMessageIsFavourite(int64_t id, bool isFavourite);
    // Gives each listed message its position as sort order, in one transaction.
    QCoro::Task<void> updateQuickMessagesOrder(QList<QuickMessage> quickMessages);
    QCoro::Task<void> deleteQuickMessage(int64_t id);
    QCoro::Task<void> deleteAllQuickMessages();
    // By sort order, then id.
    std::unique_ptr<WatchedQuery<QList<QuickMessage>>> watchQuickMessages();
    QCoro::Task<int64_t> insertLocalCommandLineMessage(QString text, bool isOutgoing);
    QCoro::Task<void> deleteLocalCommandLineMessages();
    // Newest first.
    std::unique_ptr<WatchedQuery<QList<LocalCommandLineMessage>>> watchLocalCommandLineMessages();

    // Test hook: called with the path of the export's temporary copy once it
    // is written; it may throw to make the export fail there.
    static void setExportHookForTesting(std::function<void(const QString &path)> hook);

Q_SIGNALS:
    // The rows that one committed write inserted, updated and deleted, per table.
    void tablesUpdated(const QList<TableUpdate> &updates);

private:
    friend class QueryWatcher;
    friend class DatabaseTestSeam;
    // Plain SQL; announces nothing. Reached through DatabaseTestSeam only.
    QCoro::Task<void> customStatement(QString sql, QList<SqlValue> args = {});
    QCoro::Task<SqlResult> customSelect(QString sql, QList<SqlValue> args = {});

    enum class State { Opening, Ready, Failed, Closing, Closed };
    using Delivery = std::function<void()>;
    using Work = std::function<Delivery(SqlSession &)>;
    using Failure = std::function<void(std::exception_ptr)>;
    struct Job {
        QPointer<QObject> context;
        Work work;
        Failure fail;
    };

    // Runs `work` on the worker once the database is ready; its delivery runs
    // on the event loop after the write's changes are announced, unless
    // `context` is gone. When the database cannot run it, `fail` is called instead.
    void enqueue(QObject *context, Work work, Failure fail);
    void post(Job job);
    void announce(const std::vector<TableUpdate> &updates);
    void addWatcher(QueryWatcher *watcher);
    void removeWatcher(QueryWatcher *watcher);

    QCoro::Task<void> open();
    QCoro::Task<void> migrate(int from);
    // Puts every remembered password that is in clear, or protected under a
    // key that no longer protects new ones, under the current key
    // (database_contacts.cpp). One that cannot be, stays as it is.
    static void protectRememberedPasswords(SqlSession &session);
    // Runs on the worker now, even before the database is ready.
    template <typename F> auto runNow(F job) -> QCoro::Task<std::invoke_result_t<F &, SqlSession &>>;
    template <typename F> Work wrap(F job, Completer<std::invoke_result_t<F &, SqlSession &>> completer);

    QString _name;
    State _state = State::Opening;
    std::exception_ptr _openError;
    struct WorkerSide;
    std::shared_ptr<WorkerSide> _side;
    std::unique_ptr<DatabaseWorker> _worker;
    std::vector<Job> _waiting;
    QList<QueryWatcher *> _watchers;
    Completer<void> _opened;
    Completer<void> _closed;
};

template <typename F>
Database::Work Database::wrap(F job, Completer<std::invoke_result_t<F &, SqlSession &>> completer) {
    using T = std::invoke_result_t<F &, SqlSession &>;
    return [job = std::move(job), completer](SqlSession &session) mutable -> Delivery {
        try {
            // The delivery runs at the top of its own event, after the
            // changes were announced: the caller resumes right there.
            if constexpr (std::is_void_v<T>) {
                job(session);
                return [completer]() mutable { completer.completeHere(); };
            } else {
                auto value = std::make_shared<T>(job(session));
                return [completer, value]() mutable { completer.completeHere(std::move(*value)); };
            }
        } catch (...) {
            return [completer, error = std::current_exception()]() mutable { completer.failHere(error); };
        }
    };
}

template <typename F> auto Database::run(F job) -> QCoro::Task<std::invoke_result_t<F &, SqlSession &>> {
    Completer<std::invoke_result_t<F &, SqlSession &>> completer;
    enqueue(this, wrap(std::move(job), completer),
            [completer](std::exception_ptr error) mutable { completer.fail(error); });
    co_return co_await completer.future();
}

template <typename F, typename OnResult, typename OnFailure>
void Database::runFor(QObject *context, F job, OnResult onResult, OnFailure onFailure) {
    using T = std::invoke_result_t<F &, SqlSession &>;
    const QPointer<QObject> guard(context);
    auto fail = [guard, onFailure](std::exception_ptr error) {
        if (!guard) return;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &failure) {
            onFailure(QString::fromUtf8(failure.what()));
        } catch (...) {
            onFailure(QStringLiteral("unknown failure"));
        }
    };
    auto work = [job = std::move(job), onResult, fail](SqlSession &session) mutable -> Delivery {
        try {
            if constexpr (std::is_void_v<T>) {
                job(session);
                return [onResult]() mutable { onResult(); };
            } else {
                auto value = std::make_shared<T>(job(session));
                return [onResult, value]() mutable { onResult(std::move(*value)); };
            }
        } catch (...) {
            return [fail, error = std::current_exception()]() { fail(error); };
        }
    };
    enqueue(context, std::move(work), fail);
}

template <typename F> auto Database::runNow(F job) -> QCoro::Task<std::invoke_result_t<F &, SqlSession &>> {
    Completer<std::invoke_result_t<F &, SqlSession &>> completer;
    post(Job{this, wrap(std::move(job), completer),
             [completer](std::exception_ptr error) mutable { completer.fail(error); }});
    co_return co_await completer.future();
}

// Coroutines of the store name every object that a co_await expression would
// otherwise hold as a temporary: GCC 12 destroys such temporaries twice when
// the awaited task fails.
template <typename F> auto Database::transaction(F body) -> QCoro::Task<std::invoke_result_t<F &, SqlSession &>> {
    auto job = [body = std::move(body)](SqlSession &session) mutable {
        return session.transaction([&]() { return body(session); });
    };
    co_return co_await run(std::move(job));
}
