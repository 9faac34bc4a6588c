#pragma once

#include "database/database.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QObject>
#include <QString>

#include <memory>

// What every picker page shares: a choice closes the page with its result
// (the close button, the back action, with none); the current database while
// the page is open, and the search text.
class PickerPage : public ScreenState {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *model READ model CONSTANT)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    QAbstractItemModel *model() const { return _model; }
    KeyedRowListModel *rows() const { return _model; }
    QString search() const { return _search; }
    int count() const { return _model->rowCount(); }

    Q_INVOKABLE void setSearch(const QString &search);

Q_SIGNALS:
    void searchChanged();
    void countChanged();

protected:
    PickerPage(QList<QByteArray> roles, QObject *parent);

    // Shows the rows for the current lists, search and filters.
    virtual void rebuild() = 0;

    std::shared_ptr<Database> _database;

private:
    KeyedRowListModel *_model;
    QString _search;
};
