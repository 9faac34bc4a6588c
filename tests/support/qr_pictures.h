#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace qr_fixtures {

// A grey picture of `width` × `height` with the QR code of each of `payloads`
// side by side, eight pixels a module; an empty list gives a blank picture.
QImage picture(const QList<QByteArray> &payloads, int width = 1280, int height = 720);

// What a QR scanner apart from the application's own (zbar) reads in
// `picture`: the text of the first code it finds, or nothing.
std::optional<QString> readQrCode(const QImage &picture);

} // namespace qr_fixtures
