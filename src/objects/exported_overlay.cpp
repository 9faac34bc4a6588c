/*
 * Converts one overlay and its points to and from JSON, and formats colours as the text stored in
 * it.
 */
#include "objects/exported_overlay.h"

#include "utils/json_util.h"

#include <algorithm>

namespace {
// Clamping keeps the number within two digits: 1.2 becomes 1.0 and gives FF. The cast truncates,
// so 0.5 gives 127.5, then 127, then 7F; zero padding turns 5 into 05.
QString channelHex(double channel) {
    const int value = static_cast<int>(std::clamp(channel, 0.0, 1.0) * 255.0);
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QString ExportedOverlay::colourText(double red, double green, double blue) {
    return QLatin1Char('#') + channelHex(red) + channelHex(green) + channelHex(blue);
}

ExportedOverlay ExportedOverlay::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "ExportedOverlay");
    // The colour is taken as given, not checked against the form colourText produces.
    return {
        .name = JsonUtil::optionalString(json, "name"),
        .colour = JsonUtil::optionalString(json, "colour"),
        .points = JsonUtil::optionalList<ExportedOverlayPoint>(json, "points"),
    };
}

nlohmann::ordered_json ExportedOverlay::toJson() const {
    return {
        {"name", JsonUtil::toJson(name)},
        {"colour", JsonUtil::toJson(colour)},
        {"points", JsonUtil::toOrderedJson(points)},
    };
}
