/*
 * Merges two watched queries, contacts and channels, into one list of conversations to open. Each
 * listener replaces its own list, announces the chips and calls rebuild(), which combines both
 * lists under the current filter and search into _shown and the rows. The queries deliver
 * separately, so the page can show one kind while the other list is still empty. Choosing a row
 * closes the page and leaves opening the conversation to an application task.
 */
#include "modals/new_chat_selector_bottom_sheet_state.h"

#include "constants.h"
#include "database/rows/channel_util.h"
#include "database/rows/contact_util.h"
#include "manager/database_manager.h"
#include "navigation/channel_messages_screen.h"
#include "navigation/navigation_util.h"
#include "r.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"

#include <algorithm>

using PickerLists::NewChatFilter;

namespace {
// chips() indexes these by the enum value and setFilter() casts the index back, so their order
// must match NewChatFilter and their number the loop's bound of 4.
const char *const filterNames[] = {"all", "dms", "channels", "rooms"};

// The conversation opens after the page has gone, for the application.
OwnedTask<void> openConversation(PickerLists::NewChatItem item) {
    // The item is a by-value parameter, so the pointer taken here stays valid while the coroutine
    // waits.
    if (const auto *channel = std::get_if<Channel>(&item))
        co_await ChannelMessagesScreen::open(*channel);
    else
        co_await NavigationUtil::navigateToContact(std::get<Contact>(item));
}
} // namespace

const ScreenRegistration &NewChatSelectorBottomSheetState::registration =
    ScreenRegistry::add<NewChatSelectorBottomSheetState>("NewChatSelectorBottomSheet");

NewChatSelectorBottomSheetState::NewChatSelectorBottomSheetState(Args, QObject *parent)
    : PickerPage({"name", "type", "isChannel", "iconName", "subtitle"}, parent) {
    _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    _contactsWatch = _database->watchContacts();
    _contactsWatch->listen(this, [this](const QList<Contact> &contacts) {
        _contacts.clear();
        // Other types are dropped here, so they affect neither the chips nor the rows.
        for (const Contact &contact : contacts)
            if (contact.type == Constants::advTypes.chat || contact.type == Constants::advTypes.room)
                _contacts.append(contact);
        Q_EMIT chipsChanged();
        rebuild();
    });
    _channelsWatch = _database->watchChannels();
    _channelsWatch->listen(this, [this](const QList<Channel> &channels) {
        _channels.clear();
        // Unused slots are dropped before chips() looks, since a single one would bring up the
        // channels chip.
        for (const Channel &channel : channels)
            if (!ChannelUtil::isUnusedDatabaseChannel(channel)) _channels.append(channel);
        Q_EMIT chipsChanged();
        rebuild();
    });
}

QVariantList NewChatSelectorBottomSheetState::chips() const {
    // With nothing to choose from, not even the "all" chip is offered.
    if (_contacts.isEmpty() && _channels.isEmpty()) return {};
    const auto hasType = [this](int type) {
        return std::any_of(_contacts.begin(), _contacts.end(), [type](const Contact &c) { return c.type == type; });
    };
    const AppLocalizations &strings = R::strings();
    QVariantList chips;
    const auto add = [&](NewChatFilter filter, const QString &label) {
        chips.append(QVariantMap{{QStringLiteral("filter"), QString::fromLatin1(filterNames[int(filter)])},
                                 {QStringLiteral("label"), label},
                                 {QStringLiteral("selected"), filter == _filter}});
    };
    add(NewChatFilter::all, strings.all());
    if (hasType(Constants::advTypes.chat)) add(NewChatFilter::dms, strings.dms());
    if (!_channels.isEmpty()) add(NewChatFilter::channels, strings.channels());
    if (hasType(Constants::advTypes.room)) add(NewChatFilter::rooms, strings.room_servers());
    return chips;
}

void NewChatSelectorBottomSheetState::setFilter(const QString &filter) {
    for (int i = 0; i < 4; ++i) {
        if (filter != QLatin1String(filterNames[i])) continue;
        // Choosing the current filter again changes nothing, and a name not in the table falls out
        // of the loop without effect.
        if (_filter == NewChatFilter(i)) return;
        _filter = NewChatFilter(i);
        Q_EMIT chipsChanged();
        rebuild();
        return;
    }
}

void NewChatSelectorBottomSheetState::rebuild() {
    _shown = PickerLists::newChatItems(_contacts, _channels, _filter, search());
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_shown.size());
    for (const auto &item : std::as_const(_shown)) {
        // With -1 - id, channel 0 gets key -1 and channel 5 gets -6, while contact 5 keeps 5;
        // plain negation would give channel 0 and contact 0 the same key.
        if (const auto *channel = std::get_if<Channel>(&item)) {
            // Channels and contacts are numbered apart: channels below zero.
            rows.append(
                {-1 - channel->id,
                 {channel->name, 0, true, ChannelUtil::getChannelIconFromDetails(channel->name, channel->secret),
                  ChannelUtil::getChannelTypeLabelFromDetails(channel->name, channel->secret)}});
        } else {
            // Cells follow the column order given to the constructor; a contact leaves iconName
            // empty, while a channel has type 0.
            const Contact &contact = std::get<Contact>(item);
            rows.append({contact.id,
                         {ContactUtil::getDisplayName(contact), int(contact.type), false, QString(),
                          ContactUtil::formatPublicKeyShort(contact.publicKey)}});
        }
    }
    this->rows()->replace(rows);
}

void NewChatSelectorBottomSheetState::choose(int row) {
    if (row < 0 || row >= _shown.size()) return;
    // Copied before close(), as _shown belongs to the page.
    const PickerLists::NewChatItem item = _shown.at(row);
    close();
    TaskOwner::application().start(openConversation(item));
}
