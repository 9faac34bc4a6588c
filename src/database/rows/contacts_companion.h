#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

// The columns an insert or update of "contacts" sets; every slot absent by default.
struct ContactsCompanion {
    static constexpr const char *recordName = "ContactsCompanion";
    static constexpr const char *tableName = "contacts";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<QByteArray> publicKey;
    Value<int64_t> type;
    Value<int64_t> flags;
    Value<int64_t> outPathLen;
    Value<QByteArray> outPath;
    Value<QString> advName;
    Value<int64_t> lastAdvert;
    Value<int64_t> advLat;
    Value<int64_t> advLon;
    Value<int64_t> lastMod;
    Value<std::optional<QString>> repeaterAdminPassword;
    Value<std::optional<QString>> roomPassword;
    Value<std::optional<int64_t>> lastMessageSentOrReceivedAt;
    Value<std::optional<QString>> customName;
    Value<std::optional<QString>> draftMessageText;
    Value<std::optional<bool>> remoteManagementIsAdmin;
    Value<std::optional<int64_t>> remoteManagementLastFirmwareVerLevel;

    bool operator==(const ContactsCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static ContactsCompanion insert(QByteArray publicKey, int64_t type, int64_t flags, int64_t outPathLen,
                                    QByteArray outPath, QString advName, int64_t lastAdvert, int64_t advLat,
                                    int64_t advLon, int64_t lastMod) {
        ContactsCompanion companion;
        companion.publicKey = std::move(publicKey);
        companion.type = type;
        companion.flags = flags;
        companion.outPathLen = outPathLen;
        companion.outPath = std::move(outPath);
        companion.advName = std::move(advName);
        companion.lastAdvert = lastAdvert;
        companion.advLat = advLat;
        companion.advLon = advLon;
        companion.lastMod = lastMod;
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{column("id", &ContactsCompanion::id),
                          column("public_key", &ContactsCompanion::publicKey),
                          column("type", &ContactsCompanion::type),
                          column("flags", &ContactsCompanion::flags),
                          column("out_path_len", &ContactsCompanion::outPathLen),
                          column("out_path", &ContactsCompanion::outPath),
                          column("adv_name", &ContactsCompanion::advName),
                          column("last_advert", &ContactsCompanion::lastAdvert),
                          column("adv_lat", &ContactsCompanion::advLat),
                          column("adv_lon", &ContactsCompanion::advLon),
                          column("last_mod", &ContactsCompanion::lastMod),
                          protectedColumn("repeater_admin_password", &ContactsCompanion::repeaterAdminPassword),
                          protectedColumn("room_password", &ContactsCompanion::roomPassword),
                          column("last_message_sent_or_received_at", &ContactsCompanion::lastMessageSentOrReceivedAt),
                          column("custom_name", &ContactsCompanion::customName),
                          column("draft_message_text", &ContactsCompanion::draftMessageText),
                          column("remote_management_is_admin", &ContactsCompanion::remoteManagementIsAdmin),
                          column("remote_management_last_firmware_ver_level",
                                 &ContactsCompanion::remoteManagementLastFirmwareVerLevel)};
    }
};
