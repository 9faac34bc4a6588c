/*
 * Fetches map tiles one after another and prints one JSON line for each. All arguments are checked
 * before the first fetch, so a malformed tile late in the list stops the command before any
 * request is made.
 */
#include "probe/tiles_command.h"

#include "map/tile_fetcher.h"
#include "probe/probe_output.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QSslCertificate>

int runTilesCommand(const QStringList &args) {
    QStringList rest = args;
    if (rest.isEmpty()) return probeUsage(tilesCommand);
    // A refused template is not a usage error: the empty result is kept and reported for each tile
    // below.
    const auto urlTemplate = TileUrlTemplate::parse(rest.takeFirst());
    QString cacheDirectory;
    QList<QSslCertificate> certificates;
    // Options must precede the tiles, and each takes a value.
    while (!rest.isEmpty() && rest.first().startsWith(QLatin1String("--"))) {
        const QString option = rest.takeFirst();
        if (rest.isEmpty()) return probeUsage(tilesCommand);
        if (option == QLatin1String("--cache")) {
            cacheDirectory = rest.takeFirst();
        } else if (option == QLatin1String("--ca")) {
            certificates = QSslCertificate::fromPath(rest.takeFirst(), QSsl::Pem);
            if (certificates.isEmpty()) return probeUsage(tilesCommand);
        } else {
            return probeUsage(tilesCommand);
        }
    }
    if (cacheDirectory.isEmpty() || rest.isEmpty()) return probeUsage(tilesCommand);
    // The digit limits keep toInt from overflowing: nine digits reach at most 999999999, which
    // fits an int. "3/4/2" gives z 3, x 4, y 2.
    static const QRegularExpression tilePattern(QStringLiteral("^(\\d{1,2})/(\\d{1,9})/(\\d{1,9})$"));
    QList<WebMercator::TileId> tiles;
    for (const QString &text : rest) {
        const auto match = tilePattern.match(text);
        if (!match.hasMatch()) return probeUsage(tilesCommand);
        tiles.append({match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()});
    }

    TileFetcher fetcher(cacheDirectory);
    fetcher.addCaCertificates(certificates);
    for (const auto &tile : tiles) {
        const std::string name = QStringLiteral("%1/%2/%3").arg(tile.z).arg(tile.x).arg(tile.y).toStdString();
        if (!urlTemplate) {
            printOrderedJsonLine({{"tile", name}, {"error", "Tile address template refused"}});
            continue;
        }
        std::unique_ptr<TileReply> reply(fetcher.fetch(QStringLiteral("probe"), *urlTemplate, tile));
        QEventLoop loop;
        // The wait relies on finished being emitted after this connection; a signal sent inside
        // fetch would be missed and exec would not return.
        QObject::connect(reply.get(), &TileReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Status 0 marks a fetch without a usable answer, so the error text is printed instead.
        if (reply->status == 0) {
            printOrderedJsonLine({{"tile", name}, {"error", reply->error.toStdString()}});
            continue;
        }
        printOrderedJsonLine({{"tile", name},
                              {"status", reply->status},
                              {"bytes", reply->bytes.size()},
                              {"fromCache", reply->fromCache}});
    }
    return 0;
}
