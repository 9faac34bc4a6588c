/*
 * Summarizes a configuration as titled rows from which the sections to export or import are
 * chosen. The entry point tests each optional section in a fixed order and appends a row when it
 * is present, while the free functions build the longer subtitles from label and value lines. No
 * state is kept between calls: labels are taken from the current language strings, so rows built
 * earlier keep the old language. The purpose changes only the wording of the identity, channel,
 * contact and region rows, not which rows appear.
 */
#include "screens/settings/configuration_section_rows.h"

#include "database/rows/contact_util.h"
#include "r.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"

#include <QStringList>

namespace configuration_section_texts {
QString sectionLine(const QString &label, const QString &value) { return label + QStringLiteral(": ") + value; }
// An absent flag reads the same as one that is false.
QString sectionBoolText(const std::optional<bool> &value) {
    return value.value_or(false) ? QStringLiteral("true") : QStringLiteral("false");
}
// Thousandths as the whole unit: 869525 reads 869.525, 250000 reads 250.0.
QString sectionThousandths(int64_t value) { return DecimalUtil::shortestText(double(value) / 1000); }
// arg applies to the suffix alone, before the two are joined, so a percent sign in a translated
// title is left as it is. A count of 12 appends " (12)".
QString sectionCounted(const QString &title, qsizetype count) { return title + QStringLiteral(" (%1)").arg(count); }

// The short form of a hexadecimal key, three bytes each side; a text that is
// not hexadecimal as it stands.
QString sectionShortKey(const QString &hex) {
    // Only a format error falls back to the raw text; other exceptions pass through to the caller
    // of rows.
    try {
        return ContactUtil::formatPublicKeyShort(HexUtil::hexToUint8List(hex), 3);
    } catch (const FormatException &) {
        return hex;
    }
}

QString sectionRadioSubtitle(const RadioSettings &settings) {
    const AppLocalizations &strings = R::strings();
    // Each absent value leaves out its line. A frequency of 869525 and a spreading factor of 8
    // alone give two lines, ending in "869.525 MHz" and "8"; with no values the subtitle is empty.
    QStringList lines;
    if (settings.frequency)
        lines << sectionLine(strings.frequency(), sectionThousandths(*settings.frequency) + QStringLiteral(" MHz"));
    if (settings.bandwidth)
        lines << sectionLine(strings.bandwidth(), sectionThousandths(*settings.bandwidth) + QStringLiteral(" kHz"));
    if (settings.spreadingFactor)
        lines << sectionLine(strings.spreading_factor(), QString::number(*settings.spreadingFactor));
    if (settings.codingRate) lines << sectionLine(strings.coding_rate(), QString::number(*settings.codingRate));
    if (settings.txPower) lines << sectionLine(strings.tx_power(), QString::number(*settings.txPower));
    return lines.join(QLatin1Char('\n'));
}

QString sectionOtherSubtitle(const OtherSettings &settings) {
    const AppLocalizations &strings = R::strings();
    // Both settings are shown as the stored numbers, not as true or false, so values other than 0
    // and 1 stay visible.
    QStringList lines;
    if (settings.manualAddContacts)
        lines << sectionLine(strings.manual_add_contacts(), QString::number(*settings.manualAddContacts));
    if (settings.advertLocationPolicy)
        lines << sectionLine(strings.share_position_in_advert_not_question(),
                             QString::number(*settings.advertLocationPolicy));
    return lines.join(QLatin1Char('\n'));
}

QString sectionAutoAddSubtitle(const AutoAddSettings &settings) {
    const AppLocalizations &strings = R::strings();
    // Unlike the radio summary, this one has six lines in every case: missing flags read false and
    // a missing hop limit reads "(not set)".
    return QStringList{sectionLine(strings.auto_add_chat_users(), sectionBoolText(settings.autoAddChat)),
                       sectionLine(strings.auto_add_repeaters(), sectionBoolText(settings.autoAddRepeater)),
                       sectionLine(strings.auto_add_room_servers(), sectionBoolText(settings.autoAddRoomServer)),
                       sectionLine(strings.auto_add_sensors(), sectionBoolText(settings.autoAddSensor)),
                       sectionLine(strings.auto_add_max_hops(),
                                   ConfigurationSectionRows::formatAutoAddMaxHops(settings.autoAddMaxHops)),
                       sectionLine(strings.overwrite_oldest(), sectionBoolText(settings.overwriteOldest))}
        .join(QLatin1Char('\n'));
}
} // namespace configuration_section_texts

QString ConfigurationSectionRows::formatAutoAddMaxHops(const std::optional<int64_t> &value) {
    if (!value) return QStringLiteral("(not set)");
    // Zero has to be handled before the subtraction, or it would read "-1". A stored 1 reads "0"
    // and a stored 4 reads "3", so no limit and a limit of zero hops stay distinct.
    if (*value == 0) return QStringLiteral("(no limit)");
    return QString::number(*value - 1);
}

QList<ConfigurationSectionRows::Row> ConfigurationSectionRows::rows(const CompanionConfig &config, Purpose purpose) {
    using namespace configuration_section_texts;
    using Section = ConfigurationSelection::Section;
    const AppLocalizations &strings = R::strings();
    const bool exporting = purpose == Purpose::Export;
    QList<Row> rows;
    if (config.name) rows.append({Section::Name, strings.name(), *config.name});
    // Both keys are needed; a configuration with only one of them gets no identity row. The
    // private key is tested for presence here, and its value is not put into the text.
    if (config.publicKey && config.privateKey) {
        const QString warning =
            exporting ? strings.your_private_key_must_be_kept_secret_it_should_only_be_exported_as_a_backup()
                      : strings.importing_this_private_key_will_overwrite_your_current_identity();
        rows.append(
            {Section::Identity, strings.private_identity_key(),
             QStringList{warning, sectionLine(strings.public_key(), sectionShortKey(*config.publicKey)),
                         sectionLine(strings.private_key(), QLatin1Char('<') + strings.hidden() + QLatin1Char('>'))}
                 .join(QLatin1Char('\n'))});
    }
    // Presence of the section decides, not its content: radio settings without any values still
    // give a row, with an empty subtitle.
    if (config.radioSettings)
        rows.append({Section::Radio, strings.radio_settings(), sectionRadioSubtitle(*config.radioSettings)});
    if (config.positionSettings) {
        // The coordinates are texts and are shown as stored. A missing one leaves its side empty
        // but keeps the comma, so a latitude of "52.1" alone reads "52.1, ".
        rows.append({Section::Position, strings.position_settings(),
                     config.positionSettings->latitude.value_or(QString()) + QStringLiteral(", ") +
                         config.positionSettings->longitude.value_or(QString())});
    }
    if (config.otherSettings)
        rows.append({Section::Other, strings.other_settings(), sectionOtherSubtitle(*config.otherSettings)});
    if (config.autoAddSettings)
        rows.append({Section::AutoAdd, strings.auto_add_settings(), sectionAutoAddSubtitle(*config.autoAddSettings)});
    // A list that is present but empty still gives a row, with a count of 0; only an absent list
    // gives none.
    if (config.channels) {
        rows.append({Section::Channels, sectionCounted(strings.channels(), config.channels->size()),
                     exporting ? strings.all_channels_will_be_exported()
                               : strings.new_channels_will_be_added() + QLatin1Char('\n') +
                                     strings.existing_channels_will_not_change()});
    }
    // The import wording differs from that of channels: existing contacts are updated, while
    // existing channels stay as they are. These texts describe the import, so they must change
    // along with its behaviour.
    if (config.contacts) {
        rows.append({Section::Contacts, sectionCounted(strings.contacts(), config.contacts->size()),
                     exporting ? strings.all_contacts_will_be_exported()
                               : strings.new_contacts_will_be_added() + QLatin1Char('\n') +
                                     strings.existing_contacts_will_be_updated()});
    }
    if (config.regionTransportKeys) {
        rows.append({Section::Regions, sectionCounted(strings.regions(), config.regionTransportKeys->size()),
                     exporting ? strings.all_regions_will_be_exported() : strings.new_regions_will_be_added()});
    }
    return rows;
}
