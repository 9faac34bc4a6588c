/*
 * Converts between typed neighbour records and the variant maps that screens take as arguments,
 * keeping a missing number distinct from zero.
 */
#include "remote_screen_arguments.h"

std::optional<int64_t> RemoteScreenArguments::optionalNumber(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    bool ok = false;
    // `ok` separates a real 0 from a value that does not convert, for which toLongLong() also
    // returns 0.
    const qint64 number = value.toLongLong(&ok);
    return ok ? std::optional<int64_t>(number) : std::nullopt;
}

QVariantList RemoteScreenArguments::neighbours(const QList<NeighbourInfo> &neighbours) {
    QVariantList list;
    for (const NeighbourInfo &info : neighbours) {
        QVariantMap entry{{QStringLiteral("publicKeyPrefix"), QString::fromLatin1(info.pubKeyPrefix.toHex())},
                          {QStringLiteral("snr"), info.snr}};
        // The cast matters where int64_t is `long`, a type QVariant has no constructor for.
        if (info.advertTimestamp) entry.insert(QStringLiteral("advertTimestamp"), qint64(*info.advertTimestamp));
        if (info.heardSecondsAgo) entry.insert(QStringLiteral("heardSecondsAgo"), qint64(*info.heardSecondsAgo));
        list.append(entry);
    }
    return list;
}

QList<NeighbourInfo> RemoteScreenArguments::neighbourInfos(const RepeaterNeighboursResponse &response) {
    QList<NeighbourInfo> infos;
    // Filled by position; the empty advert time makes neighbours() leave out its key.
    for (const RepeaterNeighbourItem &item : response.items)
        infos.append(NeighbourInfo{item.pubKeyPrefix, std::nullopt, int64_t(item.heardSecondsAgo), item.snr});
    return infos;
}
