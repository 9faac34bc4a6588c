/*
 * Turns a contact and its unread count into the texts and flags of a list row. The setters store
 * their input and emit changed; the getters work out their result from the stored values on each
 * call, through ContactUtil and ListItemPresentation, so no derived value can go stale.
 */
#include "widgets/contact_list_item_state.h"

#include "database/rows/contact_util.h"
#include "widgets/list_item_presentation.h"

ContactListItemState::ContactListItemState(QObject *parent) : QObject(parent) {}

void ContactListItemState::setContact(const QVariant &contact) {
    // A value that holds no Contact, such as undefined from QML, resets the row to a default
    // Contact rather than keeping the previous one.
    _contact = contact.canConvert<Contact>() ? contact.value<Contact>() : Contact();
    Q_EMIT changed();
}

void ContactListItemState::setUnreadCount(int count) {
    if (count == _unreadCount) return;
    _unreadCount = count;
    Q_EMIT changed();
}

void ContactListItemState::setUnreadIndicatorEnabled(bool enabled) {
    if (enabled == _unreadIndicatorEnabled) return;
    _unreadIndicatorEnabled = enabled;
    Q_EMIT changed();
}

QString ContactListItemState::title() const { return ContactUtil::getDisplayName(_contact); }

QString ContactListItemState::subtitle() const { return ListItemPresentation::contactSubtitle(_contact); }

QString ContactListItemState::shortKey() const { return ContactUtil::formatPublicKeyShort(_contact.publicKey); }

bool ContactListItemState::favourite() const { return ListItemPresentation::isFavourite(_contact.flags); }

QString ContactListItemState::badge() const {
    if (!ListItemPresentation::contactShowsUnreadBadge(_unreadCount, _unreadIndicatorEnabled, int(_contact.type)))
        return {};
    return ListItemPresentation::unreadBadgeText(_unreadCount);
}
