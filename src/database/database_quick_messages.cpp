// Queries of the tables "quick_messages" (saved texts in the user's order)
// and "local_command_line_messages" (the history of the radio's own console).
#include "database/database.h"
#include "database/rows/local_command_line_messages_companion.h"
#include "database/rows/quick_messages_companion.h"
#include "database/table_statements.h"
#include "utils/time_util.h"

QCoro::Task<int64_t> Database::insertQuickMessage(QString text, bool isFavourite) {
    return run([text, isFavourite](SqlSession &session) {
        // At the end of the user's order; both statements in one job, so two
        // inserts cannot take the same place.
        const auto last = selectFirstRow<QuickMessage>(session, QStringLiteral("ORDER BY \"sort_order\" DESC"));
        // The highest place in use decides, not the number of rows: with places 0 and 2 left after
        // a deletion the new message gets 3, and in an empty table it gets 0.
        auto message = QuickMessagesCompanion::insert(text);
        message.isFavourite = isFavourite;
        message.sortOrder = last ? last->sortOrder + 1 : 0;
        return insertRow(session, message);
    });
}

QCoro::Task<int64_t> Database::updateQuickMessage(int64_t id, QString text, bool isFavourite) {
    return run([id, text, isFavourite](SqlSession &session) {
        // Only the fields set in the companion are written, so the message keeps its place in the
        // order.
        return updateRows(session, QuickMessagesCompanion{.text_ = text, .isFavourite = isFavourite},
                          QStringLiteral("\"id\" = ?"), {id});
    });
}

QCoro::Task<int64_t> Database::updateQuickMessageIsFavourite(int64_t id, bool isFavourite) {
    return run([id, isFavourite](SqlSession &session) {
        return updateRows(session, QuickMessagesCompanion{.isFavourite = isFavourite}, QStringLiteral("\"id\" = ?"),
                          {id});
    });
}

// Gives each message its index in the list as its place, in one transaction so that a failure
// cannot leave a half-changed order. Messages missing from the list keep their old place, so pass
// the complete list.
QCoro::Task<void> Database::updateQuickMessagesOrder(QList<QuickMessage> quickMessages) {
    return transaction([quickMessages](SqlSession &session) {
        for (qsizetype i = 0; i < quickMessages.size(); ++i) {
            // Compares with the place carried by the passed object, which must therefore match the
            // stored one. For places 0, 2, 1 the first message is skipped and the other two are
            // written as 1 and 2.
            if (quickMessages[i].sortOrder == i) continue;
            updateRows(session, QuickMessagesCompanion{.sortOrder = int64_t(i)}, QStringLiteral("\"id\" = ?"),
                       {quickMessages[i].id});
        }
    });
}

// The places of the remaining messages are not closed up; sorting and inserting both work with
// gaps.
QCoro::Task<void> Database::deleteQuickMessage(int64_t id) {
    return run([id](SqlSession &session) {
        deleteRows(session, QStringLiteral("quick_messages"), QStringLiteral("\"id\" = ?"), {id});
    });
}

QCoro::Task<void> Database::deleteAllQuickMessages() {
    return run([](SqlSession &session) { deleteRows(session, QStringLiteral("quick_messages")); });
}

std::unique_ptr<WatchedQuery<QList<QuickMessage>>> Database::watchQuickMessages() {
    return watch<QList<QuickMessage>>({QStringLiteral("quick_messages")}, [](SqlSession &session) {
        // The id settles the order of messages that share a place, so the list does not shift
        // between two runs of the query.
        return selectRows<QuickMessage>(session, QStringLiteral("ORDER BY \"sort_order\", \"id\""));
    });
}

QCoro::Task<int64_t> Database::insertLocalCommandLineMessage(QString text, bool isOutgoing) {
    // Taken before the job is queued, so the message carries the time of the call even if other
    // jobs run first.
    const int64_t now = TimeUtil::getCurrentTimestampMilliseconds();
    return run([text, isOutgoing, now](SqlSession &session) {
        return insertRow(session, LocalCommandLineMessagesCompanion::insert(text, isOutgoing, now));
    });
}

QCoro::Task<void> Database::deleteLocalCommandLineMessages() {
    return run([](SqlSession &session) { deleteRows(session, QStringLiteral("local_command_line_messages")); });
}

std::unique_ptr<WatchedQuery<QList<LocalCommandLineMessage>>> Database::watchLocalCommandLineMessages() {
    return watch<QList<LocalCommandLineMessage>>(
        {QStringLiteral("local_command_line_messages")}, [](SqlSession &session) {
            // Newest first, by order of insertion and not by the stored time.
            return selectRows<LocalCommandLineMessage>(session, QStringLiteral("ORDER BY \"id\" DESC"));
        });
}
