/*
 * Relays control-data pushes as a signal for as long as the object lives, and sends discover
 * requests. Call nextTag() before send(), which reuses the latest tag. Listening stays with the
 * connection found at construction, while send() takes the one current at the call.
 */
#include "screens/tools/node_discover_request.h"

#include "connection/connection.h"
#include "constants.h"
#include "manager/connection_manager.h"
#include "utils/random_util.h"

#include <limits>

NodeDiscoverRequest::NodeDiscoverRequest(QObject *parent) : QObject(parent) {
    // Answers come only over the connection current now; nothing follows a later one.
    if (Connection *connection = ConnectionManager::currentConnection()) {
        _connection = connection;
        _listener = connection->on(Constants::pushCodes.controlData, [this](const std::any &argument) {
            if (const auto *push = eventArg<ControlDataPush>(argument)) Q_EMIT controlData(*push);
        });
    }
}

NodeDiscoverRequest::~NodeDiscoverRequest() {
    // The QPointer is null once the connection is destroyed, and then there is nothing to
    // unregister from.
    if (_connection && _listener) _connection->off(Constants::pushCodes.controlData, _listener);
}

uint32_t NodeDiscoverRequest::nextTag() {
    _tag = RandomUtil::randomNumber(std::numeric_limits<uint32_t>::max());
    return _tag;
}

QCoro::Task<void> NodeDiscoverRequest::send(int type) const {
    return ConnectionManager::connection().sendNodeDiscoverRequest({type}, _tag);
}
