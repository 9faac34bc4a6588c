#pragma once

#include "database/watched_query.h"
#include "modals/picker_lists.h"
#include "modals/picker_page.h"
#include "navigation/screen_registry.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The new chat picker: chat users, room servers and channels together, by
// name, with filter chips and a search, following the current database when
// one is open. A choice closes the page and opens the conversation (a room
// server's login screen).
class NewChatSelectorBottomSheetState : public PickerPage {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // One map per chip shown: "filter" (all, dms, channels, rooms), "label", "selected".
    Q_PROPERTY(QVariantList chips READ chips NOTIFY chipsChanged)
public:
    struct Args {};
    using Result = void;
    static const ScreenRegistration &registration;

    explicit NewChatSelectorBottomSheetState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void setFilter(const QString &filter);
    Q_INVOKABLE void choose(int row);

    QVariantList chips() const;
    PickerLists::NewChatFilter filter() const { return _filter; }

Q_SIGNALS:
    void chipsChanged();

protected:
    void rebuild() override;

private:
    PickerLists::NewChatFilter _filter = PickerLists::NewChatFilter::all;
    QList<Contact> _contacts;
    QList<Channel> _channels;
    QList<PickerLists::NewChatItem> _shown;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsWatch;
    std::unique_ptr<WatchedQuery<QList<Channel>>> _channelsWatch;
};
