#pragma once

#include "database/record_support.h"
#include "packets/contact_response.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>

// A contact of the radio, with what the application alone keeps about it. One row of "contacts".
struct Contact {
    static constexpr const char *recordName = "Contact";
    static constexpr const char *tableName = "contacts";

    int64_t id = 0;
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
    std::optional<QString> repeaterAdminPassword;
    std::optional<QString> roomPassword;
    std::optional<int64_t> lastMessageSentOrReceivedAt;
    std::optional<QString> customName;
    std::optional<QString> draftMessageText;
    std::optional<bool> remoteManagementIsAdmin;
    std::optional<int64_t> remoteManagementLastFirmwareVerLevel;

    bool operator==(const Contact &) const = default;

    // The radio's own record of the contact: the fields the radio keeps, as
    // they are stored (a stored path length of -1 is the radio's 0xFF).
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

    static constexpr auto fields() {
        return std::tuple{
            column("id", &Contact::id),
            column("public_key", &Contact::publicKey),
            column("type", &Contact::type),
            column("flags", &Contact::flags),
            column("out_path_len", &Contact::outPathLen),
            column("out_path", &Contact::outPath),
            column("adv_name", &Contact::advName),
            column("last_advert", &Contact::lastAdvert),
            column("adv_lat", &Contact::advLat),
            column("adv_lon", &Contact::advLon),
            column("last_mod", &Contact::lastMod),
            protectedColumn("repeater_admin_password", &Contact::repeaterAdminPassword),
            protectedColumn("room_password", &Contact::roomPassword),
            column("last_message_sent_or_received_at", &Contact::lastMessageSentOrReceivedAt),
            column("custom_name", &Contact::customName),
            column("draft_message_text", &Contact::draftMessageText),
            column("remote_management_is_admin", &Contact::remoteManagementIsAdmin),
            column("remote_management_last_firmware_ver_level", &Contact::remoteManagementLastFirmwareVerLevel)};
    }
};
