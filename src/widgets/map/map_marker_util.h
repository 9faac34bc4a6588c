#pragma once

#include "widgets/map/map_marker.h"

#include <QColor>
#include <QFont>
#include <QGeoCoordinate>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <optional>

// Builds the markers every map uses (the contact marker and the SNR label
// marker) and measures their texts in the font that draws them, because a
// marker's size must be known before it is laid out.
class MapMarkerUtil {
public:
    static constexpr double avatarRadius = 20;
    static constexpr double initialsSize = 14;
    static constexpr double labelFontSize = 11;
    static constexpr double labelVerticalPadding = 2.5;
    static constexpr double labelGap = 2;
    static constexpr double labelCornerRadius = 4;
    static const QColor labelBackground;
    static const QString separator;
    static constexpr double snrFontSize = 12;
    static constexpr double snrHeight = 24;
    static const QColor snrBackground;

    struct ContactOptions {
        QColor backgroundColour;
        QString contactIconText;
        bool showContactInitials = true;
        bool hasTapAction = false;
        bool hasLongPressAction = false;
        QColor labelBackgroundColour;
        QColor labelTextColour;
        std::optional<QString> trailingText;
    };

    static MapMarker buildContactMapMarker(const QString &name, int type, const QGeoCoordinate &position,
                                           bool showLabel);
    static MapMarker buildContactMapMarker(const QString &name, int type, const QGeoCoordinate &position,
                                           bool showLabel, const ContactOptions &options);
    // `alignment` is (horizontal, vertical); centred when none. The padding
    // lies inside the marker's size, around the box.
    static MapMarker buildSnrLabelMarker(bool hasTapAction, const QGeoCoordinate &position, const QString &text,
                                         std::optional<QPointF> alignment = std::nullopt,
                                         const QMarginsF &padding = {});
    // What an SnrLabelMarker view is given of an SNR label marker: latitude,
    // longitude, text, width, height, the anchor (the pixel on the position)
    // and the four paddings.
    static QVariantMap snrLabelProperties(const MapMarker &marker);

    // The fonts that draw the label texts (the application's family).
    static QFont labelFont();
    static QFont snrMeasureFont();

    // Size of the text laid out in one line, left to right, unconstrained.
    static QSizeF measureText(const QString &text, const QFont &font);
    static double measureTextWidth(const QString &text, const QFont &font);
    // Alignment of the pixel (left, top) in a box of that size.
    static QPointF alignmentOf(double left, double top, double width, double height);
};
