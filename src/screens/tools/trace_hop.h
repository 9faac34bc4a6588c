#pragma once

#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"
#include "packets/trace_data_push.h"
#include "screens/discover/path_view.h"

#include <QList>

// One hop of a trace's result: its hash with the stored repeaters it could
// stand for, and the SNR at which that hop heard the trace.
struct TraceHop {
    PathView::PathItem item;
    // dB.
    double snr = 0;

    // The hops a trace push reports: whole hops of 1 << (flags & 3) bytes
    // only, one SNR each, candidates among the repeaters of `contacts` and
    // `discovered` (in their order).
    static QList<TraceHop> fromPush(const TraceDataPush &push, const QList<Contact> &contacts,
                                    const QList<DiscoveredContact> &discovered);
};
