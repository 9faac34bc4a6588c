#pragma once

#include "database/watched_query.h"
#include "modals/picker_page.h"
#include "navigation/screen_registry.h"

#include <QtQml/qqmlregistration.h>

// The channel picker: the stored channels without unused slots, by name,
// searched by name, following the current database when one is open. A
// choice closes the page with the Channel row.
class ChannelSelectorBottomSheetState : public PickerPage {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
public:
    struct Args {};
    using Result = Channel;
    static const ScreenRegistration &registration;

    explicit ChannelSelectorBottomSheetState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void choose(int row);

protected:
    void rebuild() override;

private:
    QList<Channel> _channels;
    QList<Channel> _shown;
    std::unique_ptr<WatchedQuery<QList<Channel>>> _watch;
};
