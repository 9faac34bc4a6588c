#include "tile_url_template.h"

namespace {
const QString zPlaceholder = QStringLiteral("{z}");
const QString xPlaceholder = QStringLiteral("{x}");
const QString yPlaceholder = QStringLiteral("{y}");
} // namespace

std::optional<TileUrlTemplate> TileUrlTemplate::parse(const QString &text) {
    if (!text.startsWith(QLatin1String("https://"))) return std::nullopt;
    for (const QString &placeholder : {zPlaceholder, xPlaceholder, yPlaceholder})
        if (!text.contains(placeholder)) return std::nullopt;
    // No placeholder other than the three: a template with "{s}" or "{r}" would be sent as written.
    QString rest = text;
    rest.remove(zPlaceholder).remove(xPlaceholder).remove(yPlaceholder);
    if (rest.contains(QLatin1Char('{')) || rest.contains(QLatin1Char('}'))) return std::nullopt;
    // The host must survive the filling unchanged: check a filled sample.
    const TileUrlTemplate candidate(text);
    const QUrl sample = candidate.url(0, 0, 0);
    if (!sample.isValid() || sample.scheme() != QLatin1String("https") || sample.host().isEmpty()) return std::nullopt;
    return candidate;
}

QUrl TileUrlTemplate::url(int z, int x, int y) const {
    QString filled = _text;
    filled.replace(zPlaceholder, QString::number(z))
        .replace(xPlaceholder, QString::number(x))
        .replace(yPlaceholder, QString::number(y));
    return QUrl(filled, QUrl::StrictMode);
}
