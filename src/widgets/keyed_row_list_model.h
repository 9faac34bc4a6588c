#pragma once

#include "widgets/keyed_list_model.h"

#include <QByteArray>
#include <QList>
#include <QVariantList>

#include <cstdint>

// A list of rows told apart by a store id, for the lists that get their whole
// content at once (a watched query's result). replace() brings the list to
// the new content with row inserts, removals, moves and data changes, so the
// views keep their items, scroll position and focus; it never resets.
//
// Roles are Qt::UserRole + 1 onwards, in the order of the names given; each
// row holds one value per role.
class KeyedRowListModel : public KeyedListModel {
    Q_OBJECT
public:
    struct Row {
        int64_t id = 0;
        QVariantList values;
        bool operator==(const Row &) const = default;
    };

    explicit KeyedRowListModel(QList<QByteArray> roles, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Makes the list `rows` (ids unique), changing only what differs.
    void replace(const QList<Row> &rows);

    const QList<Row> &rows() const { return _rows; }
    // The value of the role named `role` in `row`; invalid outside the list.
    QVariant value(int row, const QByteArray &role) const;

private:
    QList<QByteArray> _roles;
    QList<Row> _rows;
};
