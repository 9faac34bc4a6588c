/*
 * Decides where date dividers go and formats their text. Both decisions and labels use the local
 * calendar day from TimeUtil::toLocal(), so a divider and its label agree.
 */
#include "widgets/conversation_decorations.h"

#include "r.h"
#include "utils/time_util.h"

ConversationDecorations::ConversationDecorations(QObject *parent) : QObject(parent) {}

ConversationDecorations *ConversationDecorations::create(QQmlEngine *, QJSEngine *) {
    // Has no parent because the QML engine takes ownership of what a singleton's create() returns.
    return new ConversationDecorations();
}

QString ConversationDecorations::dateLabel(const QDate &date, const QLocale &locale) {
    return locale.toString(date, QStringLiteral("dd MMMM yyyy"));
}

QString ConversationDecorations::dateLabel(qint64 milliseconds) {
    return dateLabel(TimeUtil::toLocal(milliseconds).date(), QLocale(R::strings().localeName()));
}

bool ConversationDecorations::needsDateDivider(int64_t milliseconds, std::optional<int64_t> olderMilliseconds) {
    if (!olderMilliseconds) return true;
    // Compares days, not elapsed time: 23:59 and 00:01 are divided, 00:10 and 23:50 of one day are
    // not.
    return TimeUtil::toLocal(milliseconds).date() != TimeUtil::toLocal(*olderMilliseconds).date();
}

bool ConversationDecorations::showsDateDivider(qint64 milliseconds, const QVariant &olderMilliseconds) {
    bool isNumber = false;
    const qint64 older = olderMilliseconds.toLongLong(&isNumber);
    // A value that cannot be read as a number also counts as no older message.
    return needsDateDivider(milliseconds, isNumber && olderMilliseconds.isValid() && !olderMilliseconds.isNull()
                                              ? std::optional<int64_t>(older)
                                              : std::nullopt);
}
