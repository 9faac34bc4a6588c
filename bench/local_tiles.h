#pragma once

#include "map/tile_fetcher.h"
#include "preferences.h"
#include "preferences/preference_store.h"

#include "bench_support.h"
#include "tile_server_thread.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

// The preferences and the tile cache in a temporary folder, and every tile
// layer served by the local tile server on a thread of its own.
struct LocalTiles {
    QTemporaryDir folder;
    TileServerThread server;

    LocalTiles() {
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testing_support::testCertificates().authority});
        const QString host = server.hostSetting();
        runToEnd(Preferences::mapTileEsriSatelliteHost().set(host));
        runToEnd(Preferences::mapTileOpenStreetMapHost().set(host));
        runToEnd(Preferences::mapTileOpenTopoMapHost().set(host));
        runToEnd(Preferences::mapTileNzTopo50Host().set(host));
    }
};

// Runs the event loop for `ms` milliseconds.
inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
