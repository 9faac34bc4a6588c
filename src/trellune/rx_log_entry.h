#pragma once

#include "packets/log_rx_data_push.h"
#include "trellune/packet.h"

#include <QDateTime>

// One over-the-air packet the radio reported hearing, with the local time it was logged.
struct RxLogEntry {
    QDateTime loggedAt;
    LogRxDataPush push;
    Packet packet;
};
