#pragma once

#include <qcoro/qcorotask.h>

struct Contact;
struct DiscoveredContact;

// Sharing a contact or a node only heard: both open the share sheet.
class ContactSharing {
public:
    // Open the share sheet of a contact or of a discovered contact; they
    // complete once it is opened (it acts by itself). Nothing opens while no
    // window is shown.
    static QCoro::Task<void> shareContact(Contact contact);
    static QCoro::Task<void> shareDiscoveredContact(DiscoveredContact contact);
};
