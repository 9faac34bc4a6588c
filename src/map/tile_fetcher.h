#pragma once

#include "map/tile_url_template.h"
#include "map/web_mercator.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <qcoro/qcorotask.h>

class QNetworkDiskCache;
class QNetworkReply;

// One tile being fetched. Emits finished() once, unless aborted first.
class TileReply : public QObject {
    Q_OBJECT
public:
    WebMercator::TileId tile;
    // The HTTP status; 0 when no answer came.
    int status = 0;
    QByteArray bytes;
    bool fromCache = false;
    // Empty on success (an answer with a 2xx status within the size limit).
    QString error;

    bool succeeded() const { return error.isEmpty(); }
    // Cancels the request; finished() is not emitted.
    void abort();

Q_SIGNALS:
    void finished();

private:
    friend class TileFetcher;
    QPointer<QNetworkReply> _reply;
};

// Fetches raster tiles over https through a disk cache that honours the
// answers' cache headers. Every request carries the map's user agent. Log
// lines name the layer and the tile, never the address (a layer's address
// may hold its access key).
class TileFetcher : public QObject {
    Q_OBJECT
public:
    // Name of the map component as the user agent presents it.
    static const QString componentName;
    // An answer larger than this is dropped.
    static constexpr qint64 maxTileBytes = 1024 * 1024;
    static constexpr qint64 maxCacheBytes = 100 * 1024 * 1024;

    // Creates `cacheDirectory` when missing; either way it becomes readable
    // by its owner only.
    explicit TileFetcher(const QString &cacheDirectory, QObject *parent = nullptr);
    ~TileFetcher() override;

    // The fetcher of the interface, caching in the per-user cache folder.
    static TileFetcher &shared();
    // Makes the shared fetcher a new one caching in `directory` (tests, benchmarks).
    static TileFetcher &resetShared(const QString &directory);
    // "<component> (Trellune)".
    static QString userAgent();

    // Trusts these authorities in addition to the system's (tests, probe).
    void addCaCertificates(const QList<QSslCertificate> &certificates);

    // Starts fetching `tile`; the caller owns the reply (deleting it aborts).
    TileReply *fetch(const QString &layerName, const TileUrlTemplate &urlTemplate, WebMercator::TileId tile);
    // Fetches `tile` to its end.
    QCoro::Task<std::unique_ptr<TileReply>> fetchTile(QString layerName, TileUrlTemplate urlTemplate,
                                                      WebMercator::TileId tile);

    QString cacheDirectory() const { return _cacheDirectory; }

private:
    QString _cacheDirectory;
    QNetworkAccessManager _network;
    QList<QSslCertificate> _extraCertificates;
    // The replies started, owned by their TileReply rather than by the
    // manager: those still running end before the manager goes.
    QList<QPointer<QNetworkReply>> _replies;
};
