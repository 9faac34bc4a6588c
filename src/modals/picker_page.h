#pragma once

#include "database/database.h"
#include "widgets/keyed_row_list_model.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

// What every picker page shares: the navigator entry of the page, which a
// choice closes with its result (and the close button with none), the
// current database while the page is open, and the search text.
class PickerPage : public QObject {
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
    // The close button: the page closes without a choice.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void searchChanged();
    void countChanged();

protected:
    PickerPage(QList<QByteArray> roles, QObject *parent);

    // Closes the page with `result`, when it is still the page on top.
    void closeWith(const QVariant &result);
    // Shows the rows for the current lists, search and filters.
    virtual void rebuild() = 0;

    std::shared_ptr<Database> _database;

private:
    // The navigator entry of the page: the screen on top when the page was made.
    quint64 _screenId;
    KeyedRowListModel *_model;
    QString _search;
};
