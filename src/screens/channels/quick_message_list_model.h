#pragma once

#include "database/rows/quick_message.h"
#include "widgets/keyed_list_model.h"

// Quick messages in the user's order. Roles: "quickMessageId", "text",
// "isFavourite". A new list changes the rows in place, inserting or removing
// only the difference in length.
class QuickMessageListModel : public KeyedListModel {
    Q_OBJECT
public:
    explicit QuickMessageListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<QuickMessage> &rows);
    const QList<QuickMessage> &rows() const { return _rows; }

private:
    QList<QuickMessage> _rows;
};
