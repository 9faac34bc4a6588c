/*
 * Derives a channel's kind, icon and label from its name and secret, and sender names from message
 * texts. Since no kind is stored, each call works it out again, testing for the public secret
 * first, then for a hashtag key, and treating the rest as private. The overloads that take a
 * Channel pass its name and secret to the same tests, so rows and loose details get the same
 * answer. The functions keep no state between calls.
 */
#include "database/rows/channel_util.h"

#include "constants.h"
#include "database/rows/channel.h"
#include "database/rows/channel_message.h"
#include "r.h"
#include "utils/crypto_util.h"
#include "utils/hex_util.h"

#include <QSet>

#include <algorithm>

QString ChannelUtil::getHashtagChannelKey(const QString &name) {
    // Sixteen bytes become 32 hex digits. The name is hashed without folding its case, so "#Test"
    // and "#test" give different keys.
    return HexUtil::bytesToHex(CryptoUtil::sha256(name.toUtf8()).left(16));
}

bool ChannelUtil::isPublicChannelFromDetails(const QByteArray &secret) {
    return secret == Constants::publicChannelSecret();
}

bool ChannelUtil::isHashtagChannelFromDetails(const QString &name, const QByteArray &secret) {
    // The cheap prefix test comes first, so other names are not hashed. Both sides are hex from
    // the same helper, and a secret that is not 16 bytes long cannot match.
    return name.startsWith(QLatin1Char('#')) && HexUtil::bytesToHex(secret) == getHashtagChannelKey(name);
}

QString ChannelUtil::getChannelIconFromDetails(const QString &name, const QByteArray &secret) {
    // Public must be tested before hashtag: the public secret decides the kind whatever the name
    // is. The label function below keeps the same order so that icon and label agree.
    if (isPublicChannelFromDetails(secret)) return QStringLiteral("sensors");
    if (isHashtagChannelFromDetails(name, secret)) return QStringLiteral("tag");
    return QStringLiteral("lock");
}

QString ChannelUtil::getChannelTypeLabelFromDetails(const QString &name, const QByteArray &secret) {
    if (isPublicChannelFromDetails(secret)) return R::strings().public_channel();
    if (isHashtagChannelFromDetails(name, secret)) return R::strings().hashtag_channel();
    return R::strings().private_channel();
}

bool ChannelUtil::isHashtagChannel(const Channel &channel) {
    return isHashtagChannelFromDetails(channel.name, channel.secret);
}

QString ChannelUtil::getChannelIcon(const Channel &channel) {
    return getChannelIconFromDetails(channel.name, channel.secret);
}

QString ChannelUtil::getChannelTypeLabel(const Channel &channel) {
    return getChannelTypeLabelFromDetails(channel.name, channel.secret);
}

bool ChannelUtil::isChannelDetailsEmpty(const QString &name, const QByteArray &secret) {
    // An empty secret also passes, because all_of is true for an empty range. Both conditions are
    // needed: a named channel with a zero secret is not free.
    return name.isEmpty() && std::all_of(secret.begin(), secret.end(), [](char b) { return b == 0; });
}

bool ChannelUtil::isUnusedDatabaseChannel(const Channel &channel) {
    return isChannelDetailsEmpty(channel.name, channel.secret);
}

QString ChannelUtil::getChannelMessageSenderName(const QString &text) {
    // "base: at 10: ok" gives "base", and "hello" gives "hello". A text that starts with ": "
    // gives an empty name, since index 0 counts as found.
    const auto index = text.indexOf(QStringLiteral(": "));
    return index < 0 ? text : text.left(index);
}

QStringList ChannelUtil::getUniqueSenderNames(const QList<ChannelMessage> &messages, const QString &ownPublicKeyHex) {
    QSet<QString> seen;
    QStringList names;
    for (const ChannelMessage &message : messages) {
        if (message.from == ownPublicKeyHex) continue;
        // The set finds repeats quickly, while the list keeps the order of first appearance, which
        // a QSet would lose.
        const QString name = getChannelMessageSenderName(message.text_);
        if (seen.contains(name)) continue;
        seen.insert(name);
        names.append(name);
    }
    // Each lower-case form is computed once here instead of at every comparison of the sort.
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (const QString &name : names)
        keyed.append({name.toLower(), name});
    // Texts from "beta", "Alpha", "Beta" and "beta" again leave three names, sorted as Alpha,
    // beta, Beta. The last two have equal keys, and the stable sort keeps them as first seen. The
    // order goes by character code, not by the user's locale.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(keyed.size());
    for (const auto &entry : keyed)
        sorted.append(entry.second);
    return sorted;
}
