#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The links of the application's own scheme that one installation hands to
// another. Every key and value is encoded as a URI query component.
class TrelluneUrlUtil {
public:
    // trellune://channel/add?name=..&secret=..[&region_scope=..]; the scope is
    // left out when absent or empty.
    static QString addChannel(const QString &name, const QString &secretHex,
                              const std::optional<QString> &regionScope = std::nullopt);
    // trellune://contact/add?name=..&public_key=..&type=..
    static QString addContact(const QString &name, const QString &publicKeyHex, int type);
    // trellune://<advert bytes in lowercase hexadecimal>: a node's raw advert.
    static QString advert(const QByteArray &advert);

    // The query parameters of a link, URL-decoded with "+" as a blank; of a
    // key given twice the last value counts.
    static QHash<QString, QString> queryParameters(const QString &uri);
};
