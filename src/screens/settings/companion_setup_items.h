#pragma once

#include "objects/companion_setup/companion_setup_v1.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What a companion setup link offers, read once when its screen opens: the
// radio preset when complete and supported, and the channels and contacts
// that can be added. Unusable entries are dropped without a word.
class CompanionSetupItems {
public:
    struct RadioSettings {
        QString title;
        QString description;
        double frequency = 0; // MHz
        int spreadingFactor = 0;
        double bandwidth = 0; // kHz
        int codingRate = 0;
        // 0, 1 or 2: 1, 2 or 3 bytes per hop.
        std::optional<int> pathHashMode;

        bool operator==(const RadioSettings &) const = default;
    };
    struct Channel {
        QString name;
        QByteArray secret; // 16 bytes
        std::optional<QString> regionScope;

        bool operator==(const Channel &) const = default;
    };
    struct Contact {
        int type = 0; // 0 to 255
        QString name;
        QByteArray publicKey; // 32 bytes

        bool operator==(const Contact &) const = default;
    };

    std::optional<RadioSettings> radioSettings;
    QList<Channel> channels;
    QList<Contact> contacts;

    static CompanionSetupItems parse(const CompanionSetupV1 &setup);

    // The preset, or none: every text present and not empty, the numbers
    // readable, the bandwidth one of the supported ones, the spreading factor
    // 5 to 12 and the coding rate 5 to 8. A path hash size other than 1 to 3
    // gives no mode and keeps the preset.
    static std::optional<RadioSettings> parseRadioSettings(const std::optional<SuggestedRadioSetting> &settings);
    // Those with a name and a secret of 16 bytes of hexadecimal, in link order.
    static QList<Channel> parseChannels(const std::optional<QList<CompanionSetupV1Channel>> &channels);
    // Those with a type from 0 to 255, a name and a key of 32 bytes of
    // hexadecimal, in link order.
    static QList<Contact> parseContacts(const std::optional<QList<CompanionSetupV1Contact>> &contacts);

    // Nothing at all can be applied.
    bool isInvalid() const { return !radioSettings && channels.isEmpty() && contacts.isEmpty(); }

    // The question asked before the preset is written, one line each:
    // "Are you sure…", frequency " MHz", bandwidth " bw", spreading factor,
    // coding rate and, with a mode, the path hash size.
    static QString confirmationText(const RadioSettings &settings);
    // The lines of the preset's details: as the question, with " kHz" and
    // the path hash size followed by "-byte".
    static QString detailsText(const RadioSettings &settings);
};
