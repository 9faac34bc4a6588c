#include "utils/trellune_url_util.h"
#include "utils/validation_util.h"

#include <gtest/gtest.h>

#include <optional>

TEST(TrelluneUrlUtil, ChannelLinkEncodesEveryValue) {
    const QString secret = QStringLiteral("00112233445566778899aabbccddeeff");
    const struct {
        const char *name;
        std::optional<const char *> scope;
        const char *link;
    } cases[] = {
        {"#friends", "nz",
         "trellune://channel/add?name=%23friends&secret=00112233445566778899aabbccddeeff&region_scope=nz"},
        {"#friends", "#nz",
         "trellune://channel/add?name=%23friends&secret=00112233445566778899aabbccddeeff&region_scope=%23nz"},
        {"a b", std::nullopt, "trellune://channel/add?name=a+b&secret=00112233445566778899aabbccddeeff"},
        {"a b", "", "trellune://channel/add?name=a+b&secret=00112233445566778899aabbccddeeff"},
        // Characters that would split or end the query stay inside the value.
        {"x&secret=00&y=#z", std::nullopt,
         "trellune://channel/add?name=x%26secret%3D00%26y%3D%23z&secret=00112233445566778899aabbccddeeff"},
        {"Ünï-._~ +", "a/b?c",
         "trellune://channel/"
         "add?name=%C3%9Cn%C3%AF-._~+%2B&secret=00112233445566778899aabbccddeeff&region_scope=a%2Fb%3Fc"},
        {"🚀", std::nullopt, "trellune://channel/add?name=%F0%9F%9A%80&secret=00112233445566778899aabbccddeeff"},
    };
    for (const auto &c : cases) {
        const auto scope = c.scope ? std::optional<QString>(QString::fromUtf8(*c.scope)) : std::nullopt;
        EXPECT_EQ(TrelluneUrlUtil::addChannel(QString::fromUtf8(c.name), secret, scope), QString::fromUtf8(c.link))
            << c.name;
    }
}

TEST(TrelluneUrlUtil, ContactLinkAndEmptyValues) {
    const QString key = QString(64, QLatin1Char('a'));
    EXPECT_EQ(TrelluneUrlUtil::addContact(QStringLiteral("Base camp"), key, 2),
              QStringLiteral("trellune://contact/add?name=Base+camp&public_key=") + key + QStringLiteral("&type=2"));
    // An empty value is written as its key alone.
    EXPECT_EQ(TrelluneUrlUtil::addContact(QString(), key, 1),
              QStringLiteral("trellune://contact/add?name&public_key=") + key + QStringLiteral("&type=1"));
    EXPECT_EQ(TrelluneUrlUtil::addChannel(QStringLiteral("#a"), QString()),
              QStringLiteral("trellune://channel/add?name=%23a&secret"));
}

TEST(ValidationUtil, FirstBrokenRuleWins) {
    const QString colon = QStringLiteral("Name must not contain a colon ':'");
    const QString bracket = QStringLiteral("Name must not contain '[' or ']'");
    const QString rocket = QStringLiteral("\U0001F680");
    const struct {
        QString name;
        std::optional<QString> message;
    } cases[] = {
        {QString(), std::nullopt},
        {QString(31, QLatin1Char('n')), std::nullopt},
        {QString(32, QLatin1Char('n')), QStringLiteral("Name too long. 32/31 bytes used. Try removing emojis.")},
        {QString(39, QLatin1Char('n')) + QLatin1Char(':'), colon},
        {QStringLiteral("a[b"), bracket},
        {QStringLiteral("a]b"), bracket},
        {QStringLiteral("[a]:"), colon},
        {rocket.repeated(10), QStringLiteral("Name too long. 40/31 bytes used. Try removing emojis.")},
        {QStringLiteral("  padded  "), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ValidationUtil::validateName(c.name), c.message) << c.name.toStdString();
    }
}
