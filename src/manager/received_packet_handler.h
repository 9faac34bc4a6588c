#pragma once

#include "database/rows/channel.h"
#include "database/rows/decrypted_group_text_payload.h"
#include "packets/log_rx_data_push.h"
#include "trellune/packet.h"
#include "utils/owned_task.h"

#include <QList>

#include <chrono>
#include <functional>

// What the radio session learns from the packets the radio reports hearing:
// each goes to the received-packet log; acknowledgements heard mark their
// direct message delivered (when the preference allows it); group texts of
// the channels stored at the time count the repeats of the own messages and, a moment
// later, record the paths and regions by which incoming messages came.
// Failures end the work for that packet without a word.
class ReceivedPacketHandler {
public:
    // How long after hearing a group text its incoming message is looked up
    // (by then the message sync has usually stored it).
    std::chrono::milliseconds inboundDelay{3000};

    OwnedTask<void> onLogRxData(LogRxDataPush push);

private:
    OwnedTask<void> handleOwnRepeat(DecryptedGroupTextPayload payload, LogRxDataPush push, Packet packet);
    // Records the inbound message's path and regions after `inboundDelay`.
    static OwnedTask<void> handleRxLogGroupTxt(std::chrono::milliseconds delay, DecryptedGroupTextPayload payload,
                                               LogRxDataPush push, Packet packet);
};
