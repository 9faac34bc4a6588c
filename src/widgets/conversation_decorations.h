#pragma once

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

class QJSEngine;
class QQmlEngine;

// Where a conversation puts its dividers and what the date divider reads.
// Conversations list their messages newest first; the message at position i
// gets the new-messages divider above it when it is the oldest unread
// message, then the date divider when it is the oldest message of the list
// or the next older one lies on another calendar day.
class ConversationDecorations : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ConversationDecorations(QObject *parent = nullptr);
    static ConversationDecorations *create(QQmlEngine *, QJSEngine *);

    // "dd MMMM yyyy": two-digit day, the month's full name in `locale`, four-digit year.
    static QString dateLabel(const QDate &date, const QLocale &locale);
    // The same for a message's time (milliseconds since the epoch, local day)
    // in the language shown.
    Q_INVOKABLE static QString dateLabel(qint64 milliseconds);

    // A date divider above a message of time `milliseconds` whose next older
    // message has time `olderMilliseconds` (none for the oldest of the list).
    static bool needsDateDivider(int64_t milliseconds, std::optional<int64_t> olderMilliseconds);
    // The same from QML: `olderMilliseconds` is a number, or undefined/null for none.
    Q_INVOKABLE static bool showsDateDivider(qint64 milliseconds, const QVariant &olderMilliseconds);
};
