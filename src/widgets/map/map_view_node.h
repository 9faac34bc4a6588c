#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct AdvertFields;

// A contact or discovered node as the map views show it. Id -1 is the own
// radio's entry. (Not the web service's MapNode: one program holds both, and
// two types of one name would share their list code with the wrong layout.)
struct MapViewNode {
    int64_t id = 0;
    QByteArray publicKey;
    int type = 0;
    int64_t flags = 0;
    QString displayName;
    int64_t advLat = 0;
    int64_t advLon = 0;
    int64_t lastMod = 0;
    std::optional<QByteArray> advertPath;
    std::optional<int64_t> advertPathLen;

    // The node of a stored row: its id, the advert's fields that a map shows, and the name to show.
    static MapViewNode fromAdvert(int64_t id, const AdvertFields &advert, QString displayName);
};
