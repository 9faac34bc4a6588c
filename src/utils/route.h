#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// A screen as the navigator opens it: the name it is registered by, the path
// that tells one copy of it from another ("/channels/3",
// "/contacts/<key hex>/messages"), and the arguments it is created with.
// Screens of which any copy is like another have the path "/<name>".
struct Route {
    QString name;
    QString path;
    QVariantMap arguments;

    // The screen `name`, told apart by its name alone.
    static Route screen(const QString &name, QVariantMap arguments = {});

    // The conversation with the contact of `publicKey`.
    static Route contactMessages(const QByteArray &publicKey);
};
