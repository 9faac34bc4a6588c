/*
 * Answers map tile requests with PNG images drawn on the spot, so map tests have tiles to fetch
 * from a local server. The constructor installs answerTile as the handler; it is static and works
 * from the request alone, taking the tint from the layer's path and the label from the three
 * numbers that end it. Tests send the application here with useForAllLayers and afterwards read
 * what was fetched with requestedPaths.
 */
#include "support/tile_test_server.h"

#include "preferences.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace testing_support {

TileTestServer::TileTestServer(QObject *parent) : HttpsTestServer(testCertificates(), parent) {
    setHandler(answerTile);
}

ScriptedResponse TileTestServer::answerTile(const RecordedRequest &request) {
    // The pattern is tied to the end of the path only, so whatever precedes the numbers is
    // accepted and ".png" may be left out: "/coverage/cov-1/12/3/4.png" gives 12, 3 and 4.
    static const QRegularExpression tilePath(QStringLiteral("(\\d+)/(\\d+)/(\\d+)(\\.png)?$"));
    const auto match = tilePath.match(QString::fromLatin1(request.path));
    if (request.method != "GET" || !match.hasMatch()) return ScriptedResponse::text(404, "no such tile");
    // Layers are told apart by their path: the satellite layer is tinted blue, the NZ layer green.
    QColor tint(0xf2, 0xef, 0xe9);
    // The three checks are independent and the last one that matches sets the tint, so a coverage
    // path wins over the other two.
    if (request.path.contains("World_Imagery")) tint = QColor(0xb3, 0xd1, 0xff);
    if (request.path.contains("layer=50767")) tint = QColor(0xc8, 0xe6, 0xc9);
    // Coverage layers: half-transparent red over the map.
    if (request.path.contains("/coverage/")) tint = QColor(0xf4, 0x43, 0x36, 0x80);
    ScriptedResponse response;
    response.headers = {{"Content-Type", "image/png"}, {"Cache-Control", "public, max-age=86400"}};
    response.body = tileImage(
        match.captured(1) + QLatin1Char('/') + match.captured(2) + QLatin1Char('/') + match.captured(3), tint);
    return response;
}

QString TileTestServer::hostSetting() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

QCoro::Task<void> TileTestServer::useForAllLayers() const {
    const QString host = hostSetting();
    co_await Preferences::mapTileEsriSatelliteHost().set(host);
    co_await Preferences::mapTileOpenStreetMapHost().set(host);
    co_await Preferences::mapTileOpenTopoMapHost().set(host);
    co_await Preferences::mapTileNzTopo50Host().set(host);
}

QStringList TileTestServer::requestedPaths() const {
    QStringList paths;
    for (const auto &request : requests())
        paths.append(QString::fromLatin1(request.path));
    return paths;
}

QByteArray TileTestServer::tileImage(const QString &label, const QColor &tint) {
    // RGB32 has no alpha channel, so a translucent tint such as the coverage red (alpha 0x80)
    // needs ARGB32 to stay translucent in the PNG.
    QImage image(256, 256, tint.alpha() < 255 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(tint);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.setPen(QColor(0x90, 0x90, 0x90));
        // A one-pixel outline reaches one pixel beyond the given width and height, so 255 puts the
        // far edges on the last row and column, pixel 255.
        painter.drawRect(0, 0, 255, 255);
        // Text needs fonts, which only a GUI application has.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            painter.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter, label);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace testing_support
