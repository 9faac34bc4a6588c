#pragma once

#include "support/https_test_server.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

namespace testing_support {

// A local tile server: every GET of a path ending in three numbers answers a
// generated 256-pixel PNG naming the tile, with cache headers that keep it
// fresh for a day (under "/coverage/" half-transparent, as coverage layers
// are). Anything else answers 404.
class TileTestServer : public HttpsTestServer {
    Q_OBJECT
public:
    explicit TileTestServer(QObject *parent = nullptr);

    // "127.0.0.1:PORT", the form the tile-host settings take.
    QString hostSetting() const;
    // Points the four tile-host settings at this server.
    QCoro::Task<void> useForAllLayers() const;
    // Tile paths requested so far, in order.
    QStringList requestedPaths() const;

    // The answer to a request: the tile its path names, or 404.
    static ScriptedResponse answerTile(const RecordedRequest &request);
    // A PNG of a tile: a tinted square with its z/x/y written on it.
    static QByteArray tileImage(const QString &label, const QColor &tint);
};

} // namespace testing_support
