/*
 * Assembles MapMarker values and works out box sizes from measured text. Both builders take a
 * fresh key, copy position and content, and then set the size; the contact builder derives its
 * alignment from the finished size, so that order matters. snrLabelProperties() flattens a marker
 * into a property map, with the alignment already resolved to pixels.
 */
#include "map_marker_util.h"

#include <QAtomicInteger>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>

const QColor MapMarkerUtil::labelBackground = QColor(0xFF607E8C);
const QString MapMarkerUtil::separator = QStringLiteral(" • ");
const QColor MapMarkerUtil::snrBackground = QColor(0xFF2196F3);

namespace {
QString freshKey() {
    // The atomic counter keeps keys distinct within the process even when markers are built on
    // several threads. Building the same contact twice gives two different keys.
    static QAtomicInteger<quint64> next = 0;
    return QStringLiteral("marker-%1").arg(++next);
}
} // namespace

QFont MapMarkerUtil::labelFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(static_cast<int>(labelFontSize));
    font.setWeight(QFont::Bold);
    return font;
}

QFont MapMarkerUtil::snrMeasureFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(static_cast<int>(snrFontSize));
    font.setWeight(QFont::Normal);
    return font;
}

// The height is the line height of the font, whatever the characters are: an empty text measures 0
// wide but still one line high.
QSizeF MapMarkerUtil::measureText(const QString &text, const QFont &font) {
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

double MapMarkerUtil::measureTextWidth(const QString &text, const QFont &font) {
    return measureText(text, font).width();
}

// The inverse of MapMarker::anchorX() and anchorY(): left 20 in a width of 100 gives 1 - 40 / 100
// = 0.6, and (1 - 0.6) * 100 / 2 is 20 again. Width and height must not be zero, as both are
// divisors.
QPointF MapMarkerUtil::alignmentOf(double left, double top, double width, double height) {
    return {1 - 2 * left / width, 1 - 2 * top / height};
}

MapMarker MapMarkerUtil::buildContactMapMarker(const QString &name, int type, const QGeoCoordinate &position,
                                               bool showLabel) {
    return buildContactMapMarker(name, type, position, showLabel, ContactOptions());
}

MapMarker MapMarkerUtil::buildContactMapMarker(const QString &name, int type, const QGeoCoordinate &position,
                                               bool showLabel, const ContactOptions &options) {
    MapMarker marker;
    marker.key = freshKey();
    marker.kind = MapMarker::Kind::Contact;
    marker.latitude = position.latitude();
    marker.longitude = position.longitude();
    marker.name = name;
    marker.contactType = type;
    marker.showLabel = showLabel;
    // The joined text is also what is measured below, so the box grows with the trailing part.
    marker.labelText = options.trailingText ? name + separator + *options.trailingText : name;
    marker.backgroundColour = options.backgroundColour;
    marker.contactIconText = options.contactIconText;
    marker.showContactInitials = options.showContactInitials;
    marker.hasTapAction = options.hasTapAction;
    marker.hasLongPressAction = options.hasLongPressAction;
    // An invalid colour, which is what a default ContactOptions holds, selects the standard one.
    marker.labelBackgroundColour =
        options.labelBackgroundColour.isValid() ? options.labelBackgroundColour : labelBackground;
    marker.labelTextColour = options.labelTextColour.isValid() ? options.labelTextColour : QColor(Qt::white);
    if (showLabel) {
        const QSizeF text = measureText(marker.labelText, labelFont());
        // Never narrower than the avatar: text 60 wide gives 80, while text 12 wide would give 32
        // and is raised to 40.
        marker.width = std::max(2 * avatarRadius, text.width() + 20);
        // Avatar, gap, label padding above and below, and 10 more.
        marker.height = text.height() + 57;
    } else {
        marker.width = 2 * avatarRadius;
        marker.height = 2 * avatarRadius;
    }
    // The avatar's centre lies on the position, whatever the label's size.
    const QPointF alignment = alignmentOf(marker.width / 2, avatarRadius, marker.width, marker.height);
    // For an 80 by 71 box the avatar centre (40, 20) gives 0 across and 1 - 40 / 71, about 0.44,
    // down. Without a label the box is 40 by 40 and both are 0.
    marker.alignX = alignment.x();
    marker.alignY = alignment.y();
    return marker;
}

MapMarker MapMarkerUtil::buildSnrLabelMarker(bool hasTapAction, const QGeoCoordinate &position, const QString &text,
                                             std::optional<QPointF> alignment, const QMarginsF &padding) {
    MapMarker marker;
    marker.key = freshKey();
    marker.kind = MapMarker::Kind::SnrLabel;
    marker.latitude = position.latitude();
    marker.longitude = position.longitude();
    marker.text = text;
    marker.padding = padding;
    marker.hasTapAction = hasTapAction;
    // Measured at regular weight although drawn bold.
    marker.width = measureTextWidth(text, snrMeasureFont()) + 20;
    marker.height = snrHeight;
    // (0, 0) puts the middle of the box on the position, since the anchor is then half the width
    // and half the height.
    const QPointF align = alignment.value_or(QPointF(0, 0));
    marker.alignX = align.x();
    marker.alignY = align.y();
    return marker;
}

QVariantMap MapMarkerUtil::snrLabelProperties(const MapMarker &marker) {
    return {{QStringLiteral("latitude"), marker.latitude},
            {QStringLiteral("longitude"), marker.longitude},
            {QStringLiteral("text"), marker.text},
            {QStringLiteral("width"), marker.width},
            {QStringLiteral("height"), marker.height},
            {QStringLiteral("anchorX"), marker.anchorX()},
            {QStringLiteral("anchorY"), marker.anchorY()},
            {QStringLiteral("leftPadding"), marker.padding.left()},
            {QStringLiteral("topPadding"), marker.padding.top()},
            {QStringLiteral("rightPadding"), marker.padding.right()},
            {QStringLiteral("bottomPadding"), marker.padding.bottom()}};
}
