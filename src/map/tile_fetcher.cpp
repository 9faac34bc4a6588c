#include "tile_fetcher.h"

#include "constants_map.h"
#include "utils/app_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QStandardPaths>

#include <qcoro/qcorosignal.h>

#include <utility>

const QString TileFetcher::componentName = QStringLiteral("TrelluneTileMap");

namespace {
QString tileName(const WebMercator::TileId &tile) {
    return QStringLiteral("%1/%2/%3").arg(tile.z).arg(tile.x).arg(tile.y);
}

// A failed request as its tiles tell it: the error's name only, since the
// reply's own text may quote the address, which can hold an access key.
QString networkErrorText(QNetworkReply::NetworkError error) {
    return QStringLiteral("Network error: ") +
           QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(static_cast<int>(error)));
}

void logTile(const QString &layerName, const WebMercator::TileId &tile, const QString &what) {
    AppLogger::logDebug(QStringLiteral("[TileFetcher] %1 tile %2: %3").arg(layerName, tileName(tile), what));
}
} // namespace

void TileReply::abort() {
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
        _reply->deleteLater();
    }
}

TileFetcher::TileFetcher(const QString &cacheDirectory, QObject *parent)
    : QObject(parent), _cacheDirectory(cacheDirectory) {
    // The cache keeps each tile's full address, which can carry a layer's
    // access key: its folder is for the owner only, also one made before.
    constexpr QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QDir().mkpath(QFileInfo(cacheDirectory).absolutePath());
    QDir().mkdir(cacheDirectory, ownerOnly);
    if (!QFile::setPermissions(cacheDirectory, ownerOnly))
        AppLogger::logDebug(QStringLiteral("[TileFetcher] cannot make the tile cache folder the owner's only"));
    auto *cache = new QNetworkDiskCache(&_network);
    cache->setCacheDirectory(cacheDirectory);
    cache->setMaximumCacheSize(maxCacheBytes);
    _network.setCache(cache);
}

TileFetcher::~TileFetcher() {
    // A reply outliving its manager would run on the manager's freed state:
    // each one still running goes now, quietly, and its TileReply fails as
    // on a cancelled request.
    for (const QPointer<QNetworkReply> &reply : std::exchange(_replies, {})) {
        if (!reply || !reply->isRunning()) continue;
        auto *result = qobject_cast<TileReply *>(reply->parent());
        reply->disconnect();
        delete reply.data();
        if (!result) continue;
        result->error = networkErrorText(QNetworkReply::OperationCanceledError);
        Q_EMIT result->finished();
    }
}

namespace {
QPointer<TileFetcher> &sharedInstance() {
    static QPointer<TileFetcher> instance;
    return instance;
}
} // namespace

TileFetcher &TileFetcher::shared() {
    if (!sharedInstance()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        return resetShared(folder + QStringLiteral("/map_tiles"));
    }
    return *sharedInstance();
}

TileFetcher &TileFetcher::resetShared(const QString &directory) {
    // The new fetcher is the shared one before the old one goes, so that a
    // tile whose reply ends with the old one asks the new one again.
    TileFetcher *old = sharedInstance().data();
    sharedInstance() = new TileFetcher(directory, QCoreApplication::instance());
    delete old;
    return *sharedInstance();
}

QString TileFetcher::userAgent() {
    return componentName + QStringLiteral(" (") + Constants::map().userAgentName + QLatin1Char(')');
}

void TileFetcher::addCaCertificates(const QList<QSslCertificate> &certificates) {
    _extraCertificates.append(certificates);
    _network.clearConnectionCache();
}

TileReply *TileFetcher::fetch(const QString &layerName, const TileUrlTemplate &urlTemplate, WebMercator::TileId tile) {
    auto *result = new TileReply;
    result->tile = tile;
    QNetworkRequest request(urlTemplate.url(tile.z, tile.x, tile.y));
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!_extraCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(_extraCertificates);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply *reply = _network.get(request);
    reply->setParent(result);
    _replies.removeIf([](const QPointer<QNetworkReply> &started) { return started.isNull(); });
    _replies.append(reply);
    result->_reply = reply;
    // Stop reading an answer as soon as it is known to be too large.
    connect(reply, &QNetworkReply::downloadProgress, result, [result, reply, layerName](qint64 received, qint64 total) {
        if (received <= maxTileBytes && total <= maxTileBytes) return;
        logTile(layerName, result->tile, QStringLiteral("answer larger than the tile limit, dropped"));
        reply->disconnect(result);
        reply->abort();
        result->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result->error = QStringLiteral("Tile larger than %1 bytes").arg(maxTileBytes);
        Q_EMIT result->finished();
    });
    connect(reply, &QNetworkReply::finished, result, [result, reply, layerName]() {
        result->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result->fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
        const QByteArray bytes = reply->read(maxTileBytes + 1);
        if (bytes.size() > maxTileBytes) {
            result->error = QStringLiteral("Tile larger than %1 bytes").arg(maxTileBytes);
        } else if (reply->error() != QNetworkReply::NoError && result->status == 0) {
            result->error = networkErrorText(reply->error());
        } else {
            result->bytes = bytes;
            if (result->status < 200 || result->status > 299)
                result->error = QStringLiteral("HTTP status %1").arg(result->status);
        }
        if (!result->error.isEmpty()) logTile(layerName, result->tile, result->error);
        Q_EMIT result->finished();
    });
    return result;
}

QCoro::Task<std::unique_ptr<TileReply>> TileFetcher::fetchTile(QString layerName, TileUrlTemplate urlTemplate,
                                                               WebMercator::TileId tile) {
    std::unique_ptr<TileReply> reply(fetch(layerName, urlTemplate, tile));
    co_await qCoro(reply.get(), &TileReply::finished);
    co_return reply;
}
