#pragma once

#include "database/rows/channel.h"
#include "trellune/rx_log_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the received-packet log shows of one entry: its title and the lines
// under it (reception, hash, path, transport codes, then the payload's own
// fields), group texts opened with the stored channels.
struct RxLogRow {
    QString title;
    QStringList lines;

    static RxLogRow build(const RxLogEntry &entry, const QList<Channel> &channels);
    // Whether the entry's lines depend on the stored channels (a group text).
    static bool usesChannels(const RxLogEntry &entry);

    // The log as a JSON array of {"timestamp", "snr", "packet"}, oldest first,
    // indented by two spaces.
    static QString formatLogs(const QList<RxLogEntry> &entries);
};
