#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace qr_fixtures {

// A grey picture of `width` × `height` with the QR code of each of `payloads`
// side by side, eight pixels a module; an empty list gives a blank picture.
QImage picture(const QList<QByteArray> &payloads, int width = 1280, int height = 720);

} // namespace qr_fixtures
