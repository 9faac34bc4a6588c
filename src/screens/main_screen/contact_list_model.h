#pragma once

#include "database/rows/contact.h"
#include "widgets/keyed_row_list_model.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

// The contacts tab's rows, one per contact shown (filter, order and search
// applied), told apart by the contact's row id. Each row carries the Contact,
// its unread count and whether it is selected.
class ContactListModel : public KeyedRowListModel {
    Q_OBJECT
public:
    explicit ContactListModel(QObject *parent = nullptr);

    // The contacts to show: kept by the filter values ("all", "favourite",
    // "chat", "repeater", "room", "sensor"), ordered by `order` ("a-z",
    // "heard-recently", "latest-messages"; anything else keeps the given
    // order), then searched in the display name and "<key hex>".
    static QList<Contact> search(const QList<Contact> &contacts, const QStringList &filter, const QString &order,
                                 const QString &searchText);

    // Shows `shown`, changing the rows that differ.
    void setContacts(const QList<Contact> &shown, const QHash<QString, int64_t> &unreadCounts,
                     const QSet<QByteArray> &selectedKeys);
    const QList<Contact> &shown() const { return _shown; }

private:
    QList<Contact> _shown;
};
