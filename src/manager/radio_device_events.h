#pragma once

#include "packets/advert_push.h"
#include "packets/contact_deleted_push.h"
#include "packets/contact_response.h"
#include "packets/path_updated_push.h"
#include "packets/send_confirmed_push.h"
#include "utils/owned_task.h"

// What the radio session does with the radio's unsolicited events about its
// contacts and sent messages: keeps the current database in step and shows
// the notifications they call for. Every store step is skipped while no
// database is current; every failure ends that event's work quietly.
class RadioDeviceEvents {
public:
    RadioDeviceEvents() = delete;

    // An advert of one of the radio's contacts: refreshes the contact,
    // records the advert (with the path it came by, when the radio tells it)
    // among the discovered nodes, and announces a contact not stored before.
    static OwnedTask<void> onAdvert(AdvertPush push);
    // An advert of a node the radio did not add: records it among the
    // discovered nodes and announces one not recorded before.
    static OwnedTask<void> onNewAdvert(ContactResponse contact);
    static OwnedTask<void> onContactDeleted(ContactDeletedPush push);
    static OwnedTask<void> onContactsFull();
    static OwnedTask<void> onPathUpdated(PathUpdatedPush push);
    // Marks the direct message that expects this code delivered.
    static OwnedTask<void> onSendConfirmed(SendConfirmedPush push);
};
