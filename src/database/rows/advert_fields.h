#pragma once

#include "database/path_length.h"
#include "database/record_support.h"
#include "packets/contact_response.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <tuple>

// What a node's advert tells of it, as "contacts" and "discovered_contacts"
// both keep it, in the columns that follow each row's id.
struct AdvertFields {
    QByteArray publicKey;
    int64_t type = 0;
    int64_t flags = 0;
    int64_t outPathLen = 0;
    QByteArray outPath;
    QString advName;
    int64_t lastAdvert = 0;
    int64_t advLat = 0;
    int64_t advLon = 0;
    int64_t lastMod = 0;

    bool operator==(const AdvertFields &) const = default;

    // The radio's record of the node: the fields as they are stored (a stored
    // path length of -1 is the radio's 0xFF).
    ContactResponse toRadioContact() const {
        ContactResponse radio;
        radio.publicKey = publicKey;
        radio.type = uint8_t(type);
        radio.flags = uint8_t(flags);
        radio.outPathLen = uint8_t(outPathLen);
        radio.outPath = outPath;
        radio.advName = advName;
        radio.lastAdvert = uint32_t(lastAdvert);
        radio.advLat = int32_t(advLat);
        radio.advLon = int32_t(advLon);
        radio.lastMod = uint32_t(lastMod);
        return radio;
    }

    // The radio's record as it is stored: its path length 0xFF as -1.
    static AdvertFields fromRadioContact(const ContactResponse &radio) {
        return {.publicKey = radio.publicKey,
                .type = radio.type,
                .flags = radio.flags,
                .outPathLen = storedPathLength(radio.outPathLen),
                .outPath = radio.outPath,
                .advName = radio.advName,
                .lastAdvert = radio.lastAdvert,
                .advLat = radio.advLat,
                .advLon = radio.advLon,
                .lastMod = radio.lastMod};
    }

    // Sets these fields' slots of an insert or update companion of either table.
    template <typename Companion> void setSlotsOf(Companion &companion) const {
        companion.publicKey = publicKey;
        companion.type = type;
        companion.flags = flags;
        companion.outPathLen = outPathLen;
        companion.outPath = outPath;
        companion.advName = advName;
        companion.lastAdvert = lastAdvert;
        companion.advLat = advLat;
        companion.advLon = advLon;
        companion.lastMod = lastMod;
    }

    // The columns of these fields, in table order, for a row (which derives
    // from this record) or a companion (which has a slot of the same name for each).
    template <typename Record> static constexpr auto columns() {
        return std::tuple{column("public_key", &Record::publicKey),
                          column("type", &Record::type),
                          column("flags", &Record::flags),
                          column("out_path_len", &Record::outPathLen),
                          column("out_path", &Record::outPath),
                          column("adv_name", &Record::advName),
                          column("last_advert", &Record::lastAdvert),
                          column("adv_lat", &Record::advLat),
                          column("adv_lon", &Record::advLon),
                          column("last_mod", &Record::lastMod)};
    }
};
