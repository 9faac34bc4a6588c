/*
 * Turns the statistics of a repeater or a room server into titled text rows. repeaterRows and
 * roomRows fix the order of the rows and fetch the titles on each call, so a finished list keeps
 * the language it was built in. Both go through the same helpers for battery, noise, SNR and
 * counters, so equal readings look alike on either tab. A missing reading is shown as a
 * placeholder, whereas a missing login clock drops its row.
 */
#include "telemetry/status_row_presenter.h"

#include "packets/repeater_stats.h"
#include "packets/room_stats.h"
#include "r.h"
#include "utils/time_util.h"

namespace {
// Stands in for a reading that is absent or holds the value meaning none.
const QString kUnknown = QStringLiteral("???");

// The total is shown as reported, not summed from flood and direct. Each arg call fills the
// lowest-numbered marker left, so the calls must keep the order of the template.
QString countsText(uint32_t total, uint32_t flood, uint32_t direct) {
    const AppLocalizations &strings = R::strings();
    return QStringLiteral("%1: %2, %3: %4, %5: %6")
        .arg(strings.total())
        .arg(total)
        .arg(strings.flood())
        .arg(flood)
        .arg(strings.direct())
        .arg(direct);
}

QString duplicatesText(uint32_t flood, uint32_t direct) {
    const AppLocalizations &strings = R::strings();
    return QStringLiteral("%1: %2, %3: %4").arg(strings.flood()).arg(flood).arg(strings.direct()).arg(direct);
}

QString queueText(uint32_t length) { return QStringLiteral("%1: %2").arg(R::strings().tx_queue()).arg(length); }
} // namespace

int StatusRowPresenter::batteryPercent(int milliVolts) {
    // With both ends clamped first, the division below sees 3001 to 4199 and yields 0 to 99; 100
    // comes only from the upper clamp.
    if (milliVolts <= 3000) return 0;
    if (milliVolts >= 4200) return 100;
    // Whole numbers: (v - 3000) * 100 / 1200 floors exactly where the real
    // quotient would lose its last unit in binary (3348 mV is 29%).
    return (milliVolts - 3000) * 100 / 1200;
}

QString StatusRowPresenter::batteryText(int milliVolts) {
    // Dividing by 1000.0 keeps the fraction, and two decimals are always written: 4200 gives "100%
    // / 4.20v".
    return QStringLiteral("%1% / %2v").arg(batteryPercent(milliVolts)).arg(milliVolts / 1000.0, 0, 'f', 2);
}

QString StatusRowPresenter::noiseFloorText(int noiseFloor) {
    if (noiseFloor == 31) return kUnknown;
    return QString::number(noiseFloor) + QStringLiteral("dB");
}

// Dividing by 4.0 rather than 4 keeps the quarters: -10 gives "-2.5".
QString StatusRowPresenter::snrText(int quarterDb) { return QString::number(quarterDb / 4.0, 'f', 1); }

QList<StatusRow> StatusRowPresenter::repeaterRows(const RepeaterStats &stats, std::optional<int64_t> clockAtLogin) {
    const AppLocalizations &strings = R::strings();
    QList<StatusRow> rows;
    rows.append({strings.battery(), batteryText(stats.batteryMilliVolts)});
    if (clockAtLogin) {
        // Seconds are multiplied up to the milliseconds passed to the formatter. The trailing true
        // sets clockHelp, which the other rows leave false.
        rows.append({strings.clock_at_login(), TimeUtil::formatTimestampToDateTimeString(*clockAtLogin * 1000), true});
    }
    rows.append({strings.uptime(), TimeUtil::formatUptimeSeconds(stats.upTimeSeconds)});
    // An absent receive airtime and one of 0 seconds both show as unknown. Presence is tested
    // first, since reading an empty optional is undefined.
    const QString rx = stats.rxAirTimeSeconds && *stats.rxAirTimeSeconds >= 1
                           ? TimeUtil::formatUptimeSeconds(*stats.rxAirTimeSeconds)
                           : kUnknown;
    // One row holds two lines, transmit above receive. A single arg call with all four strings
    // fills the markers in one pass, so inserted text is not searched for further markers.
    rows.append({strings.total_airtime(),
                 QStringLiteral("%1: %2\n%3: %4")
                     .arg(strings.tx(), TimeUtil::formatUptimeSeconds(stats.txAirTimeSeconds), strings.rx(), rx)});
    rows.append({strings.last_rssi(), QString::number(stats.lastRssi)});
    rows.append({strings.last_snr(), snrText(stats.lastSnr)});
    rows.append({strings.noise_floor(), noiseFloorText(stats.noiseFloor)});
    rows.append({strings.packets_sent(), countsText(stats.packetsSent, stats.sentFlood, stats.sentDirect)});
    rows.append(
        {strings.packets_received(), countsText(stats.packetsReceived, stats.receivedFlood, stats.receivedDirect)});
    rows.append({strings.duplicate_packets_seen(), duplicatesText(stats.floodDuplicates, stats.directDuplicates)});
    // An absent count shows as unknown, while a reported zero shows as 0.
    rows.append(
        {strings.received_packet_errors(), stats.receiveErrors ? QString::number(*stats.receiveErrors) : kUnknown});
    rows.append({strings.queue_length(), queueText(stats.txQueueLength)});
    rows.append({strings.debug_flags(), QString::number(stats.debugFlags)});
    return rows;
}

// Unlike the repeater's list, this one has no login clock and no receive errors, gives the
// transmit airtime alone, and ends with two message counts.
QList<StatusRow> StatusRowPresenter::roomRows(const RoomStats &stats) {
    const AppLocalizations &strings = R::strings();
    return {
        {strings.battery(), batteryText(stats.batteryMilliVolts)},
        {strings.uptime(), TimeUtil::formatUptimeSeconds(stats.upTimeSeconds)},
        {strings.total_airtime(), TimeUtil::formatUptimeSeconds(stats.txAirTimeSeconds)},
        {strings.last_rssi(), QString::number(stats.lastRssi)},
        {strings.last_snr(), snrText(stats.lastSnr)},
        {strings.noise_floor(), noiseFloorText(stats.noiseFloor)},
        {strings.packets_sent(), countsText(stats.packetsSent, stats.sentFlood, stats.sentDirect)},
        {strings.packets_received(), countsText(stats.packetsReceived, stats.receivedFlood, stats.receivedDirect)},
        {strings.duplicate_packets_seen(), duplicatesText(stats.floodDuplicates, stats.directDuplicates)},
        {strings.queue_length(), queueText(stats.txQueueLength)},
        {strings.debug_flags(), QString::number(stats.debugFlags)},
        {strings.messages_posted(), QString::number(stats.messagesPosted)},
        {strings.messages_pushed(), QString::number(stats.messagesPushed)},
    };
}
