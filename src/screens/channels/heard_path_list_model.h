#pragma once

#include "widgets/keyed_list_model.h"

#include <QVariantMap>

// The rows of a heard-repeats or heard-via list, each a map of role values.
// A new list changes the rows in place, inserting or removing only the
// difference in length.
class HeardPathListModel : public KeyedListModel {
    Q_OBJECT
public:
    // Roles, from Qt::UserRole + 1.
    static const QList<QByteArray> &roles();

    explicit HeardPathListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<QVariantMap> &rows);
    const QList<QVariantMap> &rows() const { return _rows; }

private:
    QList<QVariantMap> _rows;
};
