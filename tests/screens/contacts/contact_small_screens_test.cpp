// The rename and share screens' states.
#include "contact_fixture.h"

#include "screens/contacts/rename_contact_screen_state.h"
#include "screens/contacts/share_contact_screen_state.h"

#include "utils/trellune_url_util.h"

#include <QPointer>

using testing_support::await;
using testing_support::runUntil;

class RenameContactTest : public ContactFixture {
protected:
    void SetUp() override {
        // The base fixture sets up the radio and the store that addContacts() needs, so it has to
        // run first.
        ContactFixture::SetUp();
        // "Robert" is the advertised name. The contact starts without a custom name, and the tests
        // below change only the custom one.
        addContacts({radioContact('\x11', 1, QStringLiteral("Robert"))});
    }
    // Opens the screen on `contact` as the contact screen does, types `name`
    // and saves; waits until it is done or the screen closed.
    void rename(const Contact &contact, const QString &name) {
        Navigator::instance().open<RenameContactScreenState>({.contact = contact});
        // A successful save closes the screen and destroys it. The guarded pointer turns null
        // then, where a plain reference would dangle.
        const QPointer<RenameContactScreenState> screen = navigator.top<RenameContactScreenState>();
        ASSERT_TRUE(screen);
        screen->setCustomName(name);
        screen->save();
        // A rejected name leaves the screen open and idle, while an accepted one takes it away.
        // Either ends the wait.
        ASSERT_TRUE(runUntil([&] { return !screen || screen->isIdle(); }));
    }
};

TEST_F(RenameContactTest, TheNameIsTrimmedCheckedAndStoredOnly) {
    // That is 31 characters but 34 bytes in UTF-8, as the emoji takes four. The field accepts it
    // by characters, and save() refuses it against the limit of 31 bytes.
    const QString tooLong = QString(30, QLatin1Char('a')) + QStringLiteral("\U0001F680");
    // `stored` is compared only when `error` is empty. A row with an error checks the message and
    // that the screen stayed open.
    struct Case {
        const char *name;
        QString typed;
        std::optional<QString> stored;
        QString error;
    };
    // The order matters, because the rows work on one contact in turn. Each row that clears the
    // name follows one that stored it ("Al", then "Bob"), so finding no name shows that it was
    // really removed.
    const Case cases[] = {
        {"surrounding blanks", QStringLiteral("  Al  "), QStringLiteral("Al"), {}},
        {"only blanks clear it", QStringLiteral("   "), std::nullopt, {}},
        {"a new name", QStringLiteral("Bob"), QStringLiteral("Bob"), {}},
        {"empty clears it", QString(), std::nullopt, {}},
        {"a colon", QStringLiteral("a:b"), std::nullopt, QStringLiteral("Name must not contain a colon ':'")},
        {"a bracket", QStringLiteral("[x]"), std::nullopt, QStringLiteral("Name must not contain '[' or ']'")},
        {"30 letters and an emoji", tooLong, std::nullopt,
         QStringLiteral("Name too long. 34/31 bytes used. Try removing emojis.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        presenter.messageBars.clear();
        // A refused name leaves its screen on the stack, and it must go before the next row counts
        // the screens.
        while (!navigator.stack.empty())
            navigator.closeTop();
        // The contact is read from the store again for each row, so the screen opens with the name
        // that the row before left there.
        rename(*storedContact('\x11'), c.typed);
        if (c.error.isEmpty()) {
            EXPECT_EQ(storedContact('\x11')->customName, c.stored);
            ASSERT_FALSE(presenter.messageBars.empty());
            EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Contact has been renamed!"));
            EXPECT_TRUE(navigator.stack.empty());
        } else {
            ASSERT_EQ(presenter.messageBars.size(), 1u);
            EXPECT_EQ(presenter.messageBars[0].message, c.error);
            // The screen stays so that the user can correct the name.
            EXPECT_EQ(navigator.stack.size(), 1u);
        }
    }
    // The radio keeps the advertised name: nothing was sent.
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
    EXPECT_EQ(storedContact('\x11')->advName, QStringLiteral("Robert"));
}

TEST_F(RenameContactTest, TheFieldHoldsThirtyOneCharactersAnEmojiCountingOnce) {
    RenameContactScreenState screen({.contact = *storedContact('\x11')});
    EXPECT_EQ(screen.originalName(), QStringLiteral("Robert"));
    EXPECT_EQ(screen.customName(), QString());
    const QString rocket = QStringLiteral("\U0001F680");
    // The emoji is two UTF-16 units but counts as one character: 30 letters and the rocket fill
    // the 31 places, and "zz" is cut off. Counting units would cut the emoji itself in half.
    screen.setCustomName(QString(30, QLatin1Char('a')) + rocket + QStringLiteral("zz"));
    EXPECT_EQ(screen.customName(), QString(30, QLatin1Char('a')) + rocket);
    EXPECT_EQ(screen.characterCount(), 31);
    screen.clear();
    EXPECT_EQ(screen.customName(), QString());
}

TEST_F(RenameContactTest, WithoutAStoreNothingIsWrittenAndTheScreenStays) {
    // A copy taken while the store still exists, since it cannot be looked up later.
    const Contact contact = *storedContact('\x11');
    // The fixture gives up its own hold on the database before the manager is reset, and the reset
    // is awaited so that rename() really meets a missing store.
    database.reset();
    await(DatabaseManager::resetForTesting());
    rename(contact, QStringLiteral("Al"));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Device is not connected"));
    EXPECT_EQ(navigator.stack.size(), 1u);
}

TEST(ShareContactTest, TheLinkEncodesEveryValue) {
    // Eight bytes and 24 more make the 32 of a key. The two ends differ, so a short form with its
    // halves swapped would be noticed.
    const QByteArray key = QByteArray::fromHex("0123456789abcdef") + QByteArray(24, '\x42');
    // Each special character would break a link if left raw: the ampersand would start a new
    // parameter and the number sign would cut off the rest.
    const QString name = QStringLiteral("Café & Co #1");
    ShareContactScreenState screen({.type = 2, .name = name, .publicKey = key});
    EXPECT_EQ(screen.shortKey(), QStringLiteral("<01234567...42424242>"));
    // A printing host sees the key in hexadecimal.
    EXPECT_EQ(ShareContactScreenState::routeArguments({.type = 2, .name = name, .publicKey = key}),
              (QVariantMap{{QStringLiteral("type"), 2},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("publicKey"), QString::fromLatin1(key.toHex())}}));

    const QString link = screen.link();
    EXPECT_TRUE(link.startsWith(QStringLiteral("trellune://contact/add?name=")));
    // The ampersand is missing from this list because the link uses it between its own parameters.
    // The name read back below covers it.
    for (const QChar raw : {QChar(u' '), QChar(0xE9), QChar(u'#')})
        EXPECT_FALSE(link.contains(raw)) << link.toStdString();
    // The link reader gives back every value as it was.
    const QHash<QString, QString> values = TrelluneUrlUtil::queryParameters(link);
    EXPECT_EQ(values.value(QStringLiteral("name")), name);
    EXPECT_EQ(values.value(QStringLiteral("public_key")), QString::fromLatin1(key.toHex()));
    EXPECT_EQ(values.value(QStringLiteral("type")), QStringLiteral("2"));
}
