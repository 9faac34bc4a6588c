/*
 * Builds one status line by testing states from most to least urgent: a running contacts, channels
 * or messages sync, then the connection, then the battery beside the radio's name.
 */
#include "screens/main_screen/main_screen_subtitle.h"

#include "r.h"

namespace {
const QString kEllipsis = QStringLiteral("...");

QString progress(const QString &label, int done, int total) {
    // With 3 of 20 done the label ends in ": 3/20"; while either count is 0 it ends in an
    // ellipsis.
    if (done >= 1 && total >= 1) return QStringLiteral("%1: %2/%3").arg(label).arg(done).arg(total);
    return label + kEllipsis;
}
} // namespace

bool MainScreenSubtitle::isSyncing(const Inputs &inputs) {
    return inputs.contactsSyncing || inputs.channelsSyncing || inputs.messagesSyncing;
}

QString MainScreenSubtitle::text(const Inputs &inputs) {
    const AppLocalizations &strings = R::strings();
    if (inputs.contactsSyncing)
        return progress(strings.syncing_contacts(), inputs.contactsReceived, inputs.contactsTotal);
    if (inputs.channelsSyncing) return progress(strings.syncing_channels(), inputs.channelsRead, inputs.maxChannels);
    if (inputs.messagesSyncing) return strings.syncing_messages() + kEllipsis;
    if (!inputs.connected) return strings.disconnected();
    if (!inputs.radioName || inputs.radioName->isEmpty()) return strings.connecting();
    const QString &name = *inputs.radioName;
    // A wanted but unknown voltage falls through to the percentage, then to the bare name; 3.9
    // shows as "3.90v".
    if (inputs.showVoltage && inputs.voltage)
        return QStringLiteral("%1v \u2022 %2").arg(QString::number(*inputs.voltage, 'f', 2), name);
    if (inputs.percentage) return QStringLiteral("%1% \u2022 %2").arg(*inputs.percentage).arg(name);
    return name;
}
