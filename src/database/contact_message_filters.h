#pragma once

#include "database/sql_value.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A WHERE condition of contact_messages with its bound values.
struct ContactMessageFilter {
    QString condition;
    QList<SqlValue> args;

    // The messages between two keys, in either direction.
    static ContactMessageFilter between(const QByteArray &publicKeyA, const QByteArray &publicKeyB);
    // The two directions of between, each alone: from A to B, then from B to A.
    static QList<ContactMessageFilter> directions(const QByteArray &publicKeyA, const QByteArray &publicKeyB);
};
