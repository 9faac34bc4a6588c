#pragma once

#include "connection/request_timeouts.h"

#include <chrono>

namespace testing_support {

// Time-outs for requests the fake radio answers: far longer than a loaded
// machine can hold an answer back (a view test's first frames can keep the
// event loop busy for seconds), so that only a request the radio leaves
// unanswered ever times out. A test that leaves one unanswered shortens that
// one's time-out itself. The channel burst's silence and the reboot grace,
// which end their requests by design, keep their usual values.
inline RequestTimeouts answeredTimeouts(std::chrono::milliseconds each = std::chrono::seconds(30)) {
    RequestTimeouts timeouts;
    timeouts.getDeviceInfo = timeouts.setDeviceTime = timeouts.getBatteryAndStorage = each;
    timeouts.getContact = timeouts.getContacts = timeouts.getChannel = each;
    timeouts.setFloodScope = timeouts.radioDefault = timeouts.syncNextMessage = each;
    return timeouts;
}

} // namespace testing_support
