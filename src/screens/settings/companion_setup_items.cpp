/*
 * Turns the loosely typed content of a setup link into values the radio can take, and formats the
 * radio preset for display. The preset is all or nothing: one missing or unsupported value drops
 * it. Channels and contacts are judged one by one, so a bad entry is skipped while the others stay
 * in order, duplicates included. The path hash size is held as a mode one lower than the size, and
 * both texts add the one back.
 */
#include "screens/settings/companion_setup_items.h"

#include "constants.h"
#include "r.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace companion_setup_parsing {
// Sizes in bytes; the hexadecimal text has twice as many digits.
constexpr qsizetype kSetupSecretSize = 16;
constexpr qsizetype kSetupPublicKeySize = 32;

std::optional<double> setupReadDecimal(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}
// Takes whole numbers only: " 7 " gives 7, while "7.0" gives none.
std::optional<int> setupReadInteger(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}
// The comparison is exact, for doubles too. That suits a bandwidth read from text, because "62.5"
// and "62.50" parse to the same double.
template <typename T, std::size_t N> bool setupIsAmong(const std::array<T, N> &values, T value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}
QString setupLine(const QString &label, const QString &value) { return label + QStringLiteral(": ") + value; }

QStringList setupSettingLines(const CompanionSetupItems::RadioSettings &settings, const QString &bandwidthUnit) {
    const AppLocalizations &strings = R::strings();
    return {setupLine(strings.frequency(), DecimalUtil::shortestText(settings.frequency) + QStringLiteral(" MHz")),
            setupLine(strings.bandwidth(), DecimalUtil::shortestText(settings.bandwidth) + bandwidthUnit),
            setupLine(strings.spreading_factor(), QString::number(settings.spreadingFactor)),
            setupLine(strings.coding_rate(), QString::number(settings.codingRate))};
}
} // namespace companion_setup_parsing

CompanionSetupItems CompanionSetupItems::parse(const CompanionSetupV1 &setup) {
    using namespace companion_setup_parsing;
    return {parseRadioSettings(setup.radioSettings), parseChannels(setup.channels), parseContacts(setup.contacts)};
}

std::optional<CompanionSetupItems::RadioSettings>
CompanionSetupItems::parseRadioSettings(const std::optional<SuggestedRadioSetting> &settings) {
    using namespace companion_setup_parsing;
    if (!settings) return std::nullopt;
    // The title and the description count as well: a preset without them is refused even when its
    // numbers are readable.
    for (const QString *text : {&settings->title, &settings->description, &settings->frequency, &settings->bandwidth,
                                &settings->spreadingFactor, &settings->codingRate}) {
        if (text->isEmpty()) return std::nullopt;
    }
    const std::optional<double> frequency = setupReadDecimal(settings->frequency);
    const std::optional<double> bandwidth = setupReadDecimal(settings->bandwidth);
    const std::optional<int> spreadingFactor = setupReadInteger(settings->spreadingFactor);
    const std::optional<int> codingRate = setupReadInteger(settings->codingRate);
    if (!frequency || !bandwidth || !spreadingFactor || !codingRate) return std::nullopt;
    const auto &lora = Constants::loraSettings;
    if (!setupIsAmong(lora.bandwidths, *bandwidth) || !setupIsAmong(lora.spreadingFactors, *spreadingFactor) ||
        !setupIsAmong(lora.codingRates, *codingRate))
        return std::nullopt;
    // Follows the field order of RadioSettings, where the spreading factor stands before the
    // bandwidth. The spreading factor and the coding rate are both int, so the compiler would not
    // notice them swapped.
    RadioSettings parsed{settings->title, settings->description, *frequency,  *spreadingFactor,
                         *bandwidth,      *codingRate,           std::nullopt};
    if (settings->networkSettings && settings->networkSettings->pathHashSize) {
        const int64_t size = *settings->networkSettings->pathHashSize;
        // The size is compared in 64 bits before the cast, so a huge one cannot wrap into the
        // range. Size 2 gives mode 1; 0 or 4 leaves the mode empty.
        if (size >= 1 && size <= 3) parsed.pathHashMode = int(size - 1);
    }
    return parsed;
}

QList<CompanionSetupItems::Channel>
CompanionSetupItems::parseChannels(const std::optional<QList<CompanionSetupV1Channel>> &channels) {
    using namespace companion_setup_parsing;
    QList<Channel> parsed;
    if (!channels) return parsed;
    for (const CompanionSetupV1Channel &channel : *channels) {
        if (!channel.name || channel.name->isEmpty() || !channel.secret || channel.secret->isEmpty()) continue;
        // A secret of another length would reach the radio as a broken channel.
        const std::optional<QByteArray> secret = HexUtil::hexToFixedLengthBytes(*channel.secret, kSetupSecretSize);
        if (!secret) continue;
        // The region scope is passed on as it came, present or not.
        parsed.append({*channel.name, *secret, channel.regionScope});
    }
    return parsed;
}

QList<CompanionSetupItems::Contact>
CompanionSetupItems::parseContacts(const std::optional<QList<CompanionSetupV1Contact>> &contacts) {
    using namespace companion_setup_parsing;
    QList<Contact> parsed;
    if (!contacts) return parsed;
    for (const CompanionSetupV1Contact &contact : *contacts) {
        if (!contact.type || !contact.name || contact.name->isEmpty() || !contact.publicKey ||
            contact.publicKey->isEmpty())
            continue;
        // The radio takes the type as one byte and the key as exactly 32 bytes.
        if (*contact.type < 0 || *contact.type > 255) continue;
        const std::optional<QByteArray> key = HexUtil::hexToFixedLengthBytes(*contact.publicKey, kSetupPublicKeySize);
        if (!key) continue;
        // The range check above means this conversion to int loses nothing.
        parsed.append({int(*contact.type), *contact.name, *key});
    }
    return parsed;
}

QString CompanionSetupItems::confirmationText(const RadioSettings &settings) {
    using namespace companion_setup_parsing;
    const AppLocalizations &strings = R::strings();
    QStringList lines{strings.are_you_sure_you_want_to_change_your_radio_settings()};
    lines << setupSettingLines(settings, QStringLiteral(" bw"));
    // Mode 1 is shown as "2"; without a mode the line is left out.
    if (settings.pathHashMode)
        lines << setupLine(strings.path_hash_size(), QString::number(*settings.pathHashMode + 1));
    return lines.join(QLatin1Char('\n'));
}

QString CompanionSetupItems::detailsText(const RadioSettings &settings) {
    using namespace companion_setup_parsing;
    QStringList lines = setupSettingLines(settings, QStringLiteral(" kHz"));
    if (settings.pathHashMode) {
        lines << setupLine(R::strings().path_hash_size(),
                           QString::number(*settings.pathHashMode + 1) + QStringLiteral("-byte"));
    }
    return lines.join(QLatin1Char('\n'));
}
