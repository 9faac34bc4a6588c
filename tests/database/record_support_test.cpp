/*
 * Checks the helpers that work on database rows field by field: comparison, hashing, toString()
 * and toJson(). Rows and companions are built in memory, so no database is opened. Contact stands
 * for a row with passwords and optional fields, and the companions show how a field that was never
 * set is written.
 */
#include "database/record_support.h"
#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "database/rows/contacts_companion.h"
#include "database/rows/quick_message.h"
#include "database/rows/quick_messages_companion.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
// Fields not set here keep their defaults, and the text test relies on that: type prints as 0 and
// repeaterAdminPassword as null.
Contact contact() {
    Contact row;
    row.id = 3;
    row.publicKey = QByteArray::fromHex("0a0b");
    row.advName = QStringLiteral("Alice");
    row.roomPassword = QStringLiteral("hunter2");
    row.remoteManagementIsAdmin = true;
    return row;
}
} // namespace

TEST(RecordSupport, EqualityAndHashCoverEveryField) {
    const Contact a = contact();
    Contact b = contact();
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Only the last byte changes and the length stays the same, so comparison and hash must look
    // at the content.
    b.publicKey = QByteArray::fromHex("0a0c");
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
    b = contact();
    // Gives the optional field a value, even though the string itself is null in Qt's sense;
    // contact() leaves the field without one.
    b.customName = QString();
    EXPECT_NE(a, b) << "an empty name is not an absent one";
}

TEST(RecordSupport, TextFormNamesEveryFieldAndHidesPasswords) {
    const QString text = toString(contact());
    EXPECT_TRUE(text.startsWith(QLatin1String("Contact(id: 3, publicKey: 0a0b, type: 0,"))) << text.toStdString();
    // An unset password prints as null and a set one as <hidden>, so the text still tells whether
    // there is one.
    EXPECT_TRUE(text.contains(QLatin1String("repeaterAdminPassword: null, roomPassword: <hidden>,")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("hunter2")));
    EXPECT_TRUE(text.contains(QLatin1String("remoteManagementIsAdmin: true"))) << text.toStdString();

    QuickMessage quick{7, QStringLiteral("On my way"), true, 2};
    EXPECT_EQ(toString(quick),
              QStringLiteral("QuickMessage(id: 7, text_: On my way, isFavourite: true, sortOrder: 2)"));
    EXPECT_EQ(
        toString(QuickMessagesCompanion::insert(QStringLiteral("hi"))),
        QStringLiteral(
            "QuickMessagesCompanion(id: Value.absent(), text_: Value(hi), isFavourite: Value.absent(), sortOrder: "
            "Value.absent())"));
    ContactsCompanion companion;
    // Companions are a type apart from the row, so hiding the password has to be checked for them
    // too.
    companion.roomPassword = QStringLiteral("hunter2");
    EXPECT_FALSE(toString(companion).contains(QLatin1String("hunter2")));
}

TEST(RecordSupport, JsonMapIsKeyedByFieldName) {
    Channel channel;
    channel.channelIdx = 2;
    channel.name = QStringLiteral("#test");
    // Two 0xff bytes are not valid UTF-8, so the expected "ffff" shows that bytes are written as
    // hex and not as text.
    channel.secret = QByteArray(2, '\xff');
    const QJsonObject json = toJson(channel);
    EXPECT_EQ(json.value(QStringLiteral("channelIdx")).toInteger(), 2);
    EXPECT_EQ(json.value(QStringLiteral("secret")).toString(), QStringLiteral("ffff"));
    EXPECT_TRUE(json.value(QStringLiteral("draftMessageText")).isNull());
    EXPECT_EQ(json.value(QStringLiteral("isNewMessageNotificationEnabled")).toBool(), true);
    QuickMessage quick{1, QStringLiteral("x"), false, 0};
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and not in field
    // order.
    EXPECT_EQ(toJson(quick).keys(), (QStringList{QStringLiteral("id"), QStringLiteral("isFavourite"),
                                                 QStringLiteral("sortOrder"), QStringLiteral("text_")}));
}
