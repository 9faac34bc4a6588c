/*
 * Keeps the picker's rows in step with a watched channel query: each delivery is stored as the
 * picker's channel list, then narrowed by the search text into the shown list, from which the rows
 * are built. A tapped row number indexes that shown list, so list and rows must be replaced
 * together.
 */
#include "modals/channel_selector_bottom_sheet_state.h"

#include "database/rows/channel_util.h"
#include "manager/database_manager.h"
#include "modals/picker_lists.h"

const ScreenRegistration &ChannelSelectorBottomSheetState::registration =
    ScreenRegistry::add<ChannelSelectorBottomSheetState>("ChannelSelectorBottomSheet");

ChannelSelectorBottomSheetState::ChannelSelectorBottomSheetState(Args, QObject *parent)
    : PickerPage({"name", "iconName", "typeLabel", "region"}, parent) {
    _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    _watch = _database->watchChannels();
    _watch->listen(this, [this](const QList<Channel> &channels) {
        _channels = PickerLists::channels(channels);
        rebuild();
    });
}

void ChannelSelectorBottomSheetState::rebuild() {
    _shown = PickerLists::searchChannels(_channels, search());
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_shown.size());
    for (const Channel &channel : std::as_const(_shown)) {
        QString region = channel.regionScopeName.value_or(QString());
        // The first "#" alone is dropped: "#north" shows as "north" and "a#b#c" as "ab#c". A
        // channel without a region gives an empty text.
        const qsizetype hash = region.indexOf(QLatin1Char('#'));
        if (hash >= 0) region.remove(hash, 1);
        rows.append({channel.id,
                     {channel.name, ChannelUtil::getChannelIconFromDetails(channel.name, channel.secret),
                      ChannelUtil::getChannelTypeLabelFromDetails(channel.name, channel.secret), region}});
    }
    this->rows()->replace(rows);
}

void ChannelSelectorBottomSheetState::choose(int row) {
    if (row < 0 || row >= _shown.size()) return;
    close(_shown.at(row));
}
