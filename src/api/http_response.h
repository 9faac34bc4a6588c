#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// An answer of the web service as it arrived: status, headers and body bytes.
struct HttpResponse {
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of the first header of that name (case-insensitive), or a null array.
    QByteArray header(const QByteArray &name) const {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        }
        return {};
    }
};
