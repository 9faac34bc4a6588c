#pragma once

#include "database/watched_query.h"
#include "modals/picker_page.h"

#include <QtQml/qqmlregistration.h>

// The channel picker: the stored channels without unused slots, by name,
// searched by name. A choice closes the page with the Channel row.
class ChannelSelectorBottomSheetState : public PickerPage {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr const char *screenName = "ChannelSelectorBottomSheet";

    explicit ChannelSelectorBottomSheetState(QObject *parent = nullptr);

    // Follows the channels of the current database, when one is open.
    Q_INVOKABLE void open();
    Q_INVOKABLE void choose(int row);

protected:
    void rebuild() override;

private:
    QList<Channel> _channels;
    QList<Channel> _shown;
    std::unique_ptr<WatchedQuery<QList<Channel>>> _watch;
};
