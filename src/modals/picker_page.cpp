/*
 * Holds the row model and search text of a picker, and has the rows rebuilt when that text
 * changes.
 */
#include "modals/picker_page.h"

PickerPage::PickerPage(QList<QByteArray> roles, QObject *parent)
    : ScreenState(parent), _model(new KeyedRowListModel(std::move(roles), this)) {
    connect(_model, &QAbstractItemModel::rowsInserted, this, &PickerPage::countChanged);
    connect(_model, &QAbstractItemModel::rowsRemoved, this, &PickerPage::countChanged);
}

void PickerPage::setSearch(const QString &search) {
    if (search == _search) return;
    // Stored before the signal and rebuild(), so that both see the new text.
    _search = search;
    Q_EMIT searchChanged();
    rebuild();
}
