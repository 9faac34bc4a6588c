#pragma once

#include <qcoro/qcorotask.h>

class QNetworkRequest;

// Runs on every request before it is sent, in the order the client holds them.
class RequestInterceptor {
public:
    virtual ~RequestInterceptor() = default;
    virtual QCoro::Task<void> onRequest(QNetworkRequest &request) = 0;
};
