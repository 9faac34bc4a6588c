#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QMetaObject>
#include <QObject>

#include <utility>

// Watches the rows a conversation state's list receives and the positions
// the state asks its view for: whether each request came in the same turn of
// the event loop as the last rows that arrived, that is before a view could
// lay those rows out where they arrived. `State` has messages(),
// messagesChanged() and positionRequested(int, bool).
class ArrivalWatch : public QObject {
public:
    struct Request {
        int index = -1;
        bool inArrivalTurn = false;
    };

    template <typename State> explicit ArrivalWatch(State *state) {
        connect(state, &State::messagesChanged, this, [this, state] { watch(state->messages()); });
        connect(state, &State::positionRequested, this, [this](int index, bool) {
            requests.append(Request{index, !_turnEnded});
        });
    }

    // The insertions, in order.
    QList<std::pair<int, int>> insertions;
    QList<Request> requests;

private:
    void watch(QAbstractItemModel *model) {
        if (!model) return;
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            insertions.append({first, last});
            _turnEnded = false;
            QMetaObject::invokeMethod(
                this, [this] { _turnEnded = true; }, Qt::QueuedConnection);
        });
    }

    bool _turnEnded = true;
};
