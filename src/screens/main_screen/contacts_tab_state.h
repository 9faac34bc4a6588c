#pragma once

#include "database/database.h"
#include "screens/main_screen/contact_list_model.h"
#include "screens/main_screen/list_tab_state.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>

class RadioSession;

// The contacts tab: the list of the stored contacts with its search, order
// and filter (the order and filter kept in the preferences), the rows'
// actions and the selection with its deletion and export. The main screen's
// state feeds it the stored contacts; the radio's state and the contact sync
// are the session's.
class ContactsTabState : public ListTabState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main screen's state")
    Q_PROPERTY(QAbstractItemModel *contactList READ contactListModel CONSTANT)
    // "Search 3 Repeaters...".
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString order READ order NOTIFY changed)
    Q_PROPERTY(QStringList filter READ filter NOTIFY changed)
    // The filter menu is marked while "all" is not among the filter values.
    Q_PROPERTY(bool filterActive READ isFilterActive NOTIFY changed)
    // What the tab shows without rows: "", "notConnected", "noResults", "noContacts" or "noMatch".
    Q_PROPERTY(QString emptyState READ emptyState NOTIFY changed)
    Q_PROPERTY(bool pullToRefresh READ isPullToRefreshAllowed NOTIFY changed)
    Q_PROPERTY(bool showPublicKey READ isShowPublicKeyEnabled NOTIFY changed)
    Q_PROPERTY(bool syncing READ isSyncing NOTIFY changed)
    Q_PROPERTY(bool selectionMode READ isSelectionMode NOTIFY changed)
    // "3 Selected".
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY changed)
    Q_PROPERTY(bool deleting READ isDeleting NOTIFY changed)
public:
    explicit ContactsTabState(RadioSession &session, QObject *parent = nullptr);

    // The stored contacts and their unread counts by key in hexadecimal.
    void setContacts(const QList<Contact> &contacts, const QHash<QString, int64_t> &unreadCounts);

    ContactListModel *contactList() { return &_contactList; }
    QAbstractItemModel *contactListModel() { return &_contactList; }
    QString searchHint() const;
    // Every stored contact, shown or not.
    int count() const { return int(_contacts.size()); }
    const QString &order() const { return _order; }
    const QStringList &filter() const { return _filter; }
    Q_INVOKABLE bool hasFilter(const QString &value) const { return _filter.contains(value); }
    bool isFilterActive() const { return !_filter.contains(QLatin1String("all")); }
    QString emptyState() const;
    // The pull gesture works while pull-to-refresh is on and no contact is selected.
    bool isPullToRefreshAllowed() const { return _pullToRefresh && !_selectionMode; }
    bool isShowPublicKeyEnabled() const { return _showPublicKey; }
    bool isSyncing() const;

    // Stores the order ("a-z", "heard-recently", "latest-messages") here and in the preferences.
    Q_INVOKABLE void setOrder(const QString &order);
    // Makes `value` the only filter value and stores it: the filters exclude each other.
    Q_INVOKABLE void chooseFilter(const QString &value);
    // Pull-to-refresh: syncs the contacts unless contacts are being selected.
    Q_INVOKABLE void refresh();

    // ---- A row.
    // A tap: toggles the contact in selection mode, else opens it by its type.
    Q_INVOKABLE void openContact(const QString &publicKeyHex);
    // The contact's menu.
    Q_INVOKABLE void openContactDetails(const QString &publicKeyHex);
    Q_INVOKABLE void shareContact(const QString &publicKeyHex);
    Q_INVOKABLE void setContactPath(const QString &publicKeyHex);
    Q_INVOKABLE void resetContactPath(const QString &publicKeyHex);
    Q_INVOKABLE void pingContact(const QString &publicKeyHex);
    // A long press on the ping entry: asks how many key bytes, then pings.
    Q_INVOKABLE void pingContactWithChoice(const QString &publicKeyHex);
    Q_INVOKABLE void traceContact(const QString &publicKeyHex);
    Q_INVOKABLE void removeContact(const QString &publicKeyHex);
    Q_INVOKABLE void toggleContactFavourite(const QString &publicKeyHex);

    // ---- The selection.
    bool isSelectionMode() const { return _selectionMode; }
    // In the order they were selected.
    const QList<Contact> &selectedContacts() const { return _selectedContacts; }
    QString selectionTitle() const;
    bool isDeleting() const { return _deleting; }
    // Removes the contact from the selection, or appends it; an emptied
    // selection leaves selection mode.
    Q_INVOKABLE void toggleSelected(const QString &publicKeyHex);
    // A long press: selection mode with this contact alone, unless already on.
    Q_INVOKABLE void startSelection(const QString &publicKeyHex);
    Q_INVOKABLE void exitSelectionMode();
    // Exactly the contacts shown (filter, order and search applied).
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deselectAll();
    // Asks, then removes the contacts selected at the confirmation from the
    // radio and the store, last selected first, and says how many went. The
    // first failure is shown and ends it; the contacts not yet removed stay
    // selected. From the press to the end the selection does not change: the
    // selection actions above do nothing, and so does a second press.
    Q_INVOKABLE void deleteSelected();
    // Saves the selected contacts to a file the user chooses.
    Q_INVOKABLE void exportSelected();

private:
    // Reads the order, the filter and the list settings, and follows the settings.
    void started() override;
    void loadPreferences();
    void refreshList() override;
    OwnedTask<void> deleteContacts();
    // The stored contact with that key, when there is one.
    std::optional<Contact> findContact(const QString &publicKeyHex) const;
    void runContactAction(const QString &publicKeyHex, std::function<QCoro::Task<void>(Contact)> action);

    QList<Contact> _contacts;
    QHash<QString, int64_t> _unreadCounts;
    ContactListModel _contactList;
    QString _order = QStringLiteral("heard-recently");
    QStringList _filter;
    bool _pullToRefresh = true;
    bool _showPublicKey = true;
    bool _selectionMode = false;
    QList<Contact> _selectedContacts;
    bool _deleting = false;
    TaskOwner _tasks;
};
