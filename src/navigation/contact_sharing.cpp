#include "navigation/contact_sharing.h"

#include "navigation/contact_share_sheet.h"
#include "navigation/navigator.h"

QCoro::Task<void> ContactSharing::shareContact(Contact contact) {
    // Opened, not awaited: the sheet's closing is of no interest here.
    Navigator::instance().open<ContactShareSheet>({.shared = std::move(contact)});
    co_return;
}

QCoro::Task<void> ContactSharing::shareDiscoveredContact(DiscoveredContact contact) {
    Navigator::instance().open<ContactShareSheet>({.shared = std::move(contact)});
    co_return;
}
