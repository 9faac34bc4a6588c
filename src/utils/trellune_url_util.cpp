/*
 * Builds the application's links and reads their query parameters back. addChannel() and
 * addContact() pass key and value pairs to buildLink(), which encodes them in the given order,
 * while advert() writes bare hexadecimal with no query. queryParameters() undoes that encoding but
 * looks at neither scheme nor path, so it does not tell one kind of link from another.
 */
#include "utils/trellune_url_util.h"

#include "utils/hex_util.h"

#include <QStringList>
#include <QUrl>

#include <utility>
#include <vector>

namespace {
using Parameter = std::pair<QString, QString>;

// Letters, digits and "-._~" stay; a blank becomes "+"; every other
// character is written as its UTF-8 bytes in "%XX" form.
QString encodeQueryComponent(const QString &text) {
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    for (const char c : text.toUtf8()) {
        // Where char is signed, bytes from 0x80 up would be negative and the shift below would
        // index outside `digits`.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += QLatin1Char(static_cast<char>(byte));
        } else if (byte == ' ') {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            // High half first: the byte 0xC3 gives 12 and 3, written "%C3".
            out += QLatin1Char(digits[byte >> 4]);
            out += QLatin1Char(digits[byte & 0x0F]);
        }
    }
    return out;
}

QString buildLink(const QString &hostAndPath, const std::vector<Parameter> &parameters) {
    QStringList parts;
    for (const auto &[key, value] : parameters) {
        QString part = encodeQueryComponent(key);
        // An empty value leaves the key alone, without "="; queryParameters() reads it back as an
        // empty string.
        if (!value.isEmpty()) part += QLatin1Char('=') + encodeQueryComponent(value);
        parts.append(part);
    }
    return QStringLiteral("trellune://") + hostAndPath + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}
} // namespace

QString TrelluneUrlUtil::addChannel(const QString &name, const QString &secretHex,
                                    const std::optional<QString> &regionScope) {
    std::vector<Parameter> parameters{{QStringLiteral("name"), name}, {QStringLiteral("secret"), secretHex}};
    if (regionScope && !regionScope->isEmpty()) parameters.emplace_back(QStringLiteral("region_scope"), *regionScope);
    return buildLink(QStringLiteral("channel/add"), parameters);
}

QString TrelluneUrlUtil::addContact(const QString &name, const QString &publicKeyHex, int type) {
    return buildLink(QStringLiteral("contact/add"), {{QStringLiteral("name"), name},
                                                     {QStringLiteral("public_key"), publicKeyHex},
                                                     {QStringLiteral("type"), QString::number(type)}});
}

QString TrelluneUrlUtil::advert(const QByteArray &advert) {
    return QStringLiteral("trellune://") + HexUtil::bytesToHex(advert);
}

QHash<QString, QString> TrelluneUrlUtil::queryParameters(const QString &uri) {
    QHash<QString, QString> parameters;
    const qsizetype start = uri.indexOf(QLatin1Char('?'));
    if (start < 0) return parameters;
    QString query = uri.mid(start + 1);
    const qsizetype fragment = query.indexOf(QLatin1Char('#'));
    // A "#" inside a value is written as "%23", so a bare one can only start a fragment.
    if (fragment >= 0) query.truncate(fragment);
    const auto decode = [](QString text) {
        // Blanks are restored before percent-decoding; the other way round, a real plus sign, sent
        // as "%2B", would turn into a blank.
        return QUrl::fromPercentEncoding(text.replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
    };
    // Split before decoding, so that an encoded "&" or "=" inside a value does not count as a
    // separator.
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c".
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0) {
            parameters.insert(decode(pair), QString());
        } else {
            parameters.insert(decode(pair.left(equals)), decode(pair.mid(equals + 1)));
        }
    }
    return parameters;
}
