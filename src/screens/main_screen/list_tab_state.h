#pragma once

#include "widgets/custom_search_bar_controller.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class RadioSession;

// What the contacts and channels tabs share: the search bar's controller and
// text over a list the main screen's state feeds with stored rows, the
// session that tells the radio's state, and one change signal for all that
// the tab shows.
class ListTabState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(CustomSearchBarController *searchController READ searchController CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
public:
    // Follows the session, then starts the tab's own reading.
    void start();

    CustomSearchBarController *searchController() { return &_searchController; }
    const QString &searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    // A new connection: the search goes.
    void clearSearch();

Q_SIGNALS:
    // Any value shown changed.
    void changed();

protected:
    explicit ListTabState(RadioSession &session, QObject *parent = nullptr);
    // Reads what the tab keeps in the preferences; once, at start.
    virtual void started() = 0;
    // Applies the search and the tab's order and filter to its list, then
    // announces the change.
    virtual void refreshList() = 0;

    RadioSession &_session;

private:
    CustomSearchBarController _searchController;
    QString _searchText;
    bool _started = false;
};
