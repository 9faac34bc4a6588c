#pragma once

#include "support/tile_test_server.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>

// The tests' local tile server on a thread of its own, so that answering
// (TLS, sending) never runs on the GUI thread being measured. Every tile is
// the same pre-made PNG with cache headers that keep it fresh for a day.
class TileServerThread {
public:
    TileServerThread() {
        // Made once, here: the certificates and the image.
        testing_support::testCertificates();
        const QByteArray tile =
            testing_support::TileTestServer::tileImage(QStringLiteral("tile"), QColor(0xf2, 0xef, 0xe9));
        _context.moveToThread(&_thread);
        _thread.start();
        QMetaObject::invokeMethod(
            &_context,
            [this, tile] {
                _server = std::make_unique<testing_support::TileTestServer>();
                _server->setHandler([tile](const testing_support::RecordedRequest &) {
                    testing_support::ScriptedResponse response;
                    response.headers = {{"Content-Type", "image/png"}, {"Cache-Control", "public, max-age=86400"}};
                    response.body = tile;
                    return response;
                });
                _host = _server->hostSetting();
            },
            Qt::BlockingQueuedConnection);
    }
    ~TileServerThread() {
        QMetaObject::invokeMethod(
            &_context, [this] { _server.reset(); }, Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }
    TileServerThread(const TileServerThread &) = delete;
    TileServerThread &operator=(const TileServerThread &) = delete;

    // "127.0.0.1:PORT".
    QString hostSetting() const { return _host; }
    // Requests answered so far.
    size_t requestCount() {
        size_t count = 0;
        QMetaObject::invokeMethod(
            &_context, [&] { count = _server->requests().size(); }, Qt::BlockingQueuedConnection);
        return count;
    }

private:
    QThread _thread;
    QObject _context;
    std::unique_ptr<testing_support::TileTestServer> _server;
    QString _host;
};
