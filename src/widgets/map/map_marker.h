#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QMetaType>
#include <QString>

// One marker as the map layers take it: a unique key, a position, the
// content to draw (a contact avatar with its label, an SNR label, or the
// dropped pin), its size in logical pixels, and the alignment that says which
// point of the content box lies on the position: horizontal 1 - 2 x left /
// width and vertical 1 - 2 x top / height for the pixel (left, top) that sits
// on the position.
struct MapMarker {
    enum class Kind { Contact, SnrLabel, Pin };

    QString key;
    double latitude = 0;
    double longitude = 0;
    double width = 0;
    double height = 0;
    double alignX = 0;
    double alignY = 0;
    Kind kind = Kind::Contact;
    // Whether a tap goes to the owner of the marker (markerTapped); a marker
    // without a tap action is centred instead.
    bool hasTapAction = false;
    bool hasLongPressAction = false;

    // Contact marker.
    QString name;
    int contactType = 0;
    bool showLabel = false;
    QString labelText;
    QColor backgroundColour;
    QString contactIconText;
    bool showContactInitials = true;
    QColor labelBackgroundColour;
    QColor labelTextColour;

    // SNR label marker: its text and the padding between the marker's edges
    // and its box.
    QString text;
    QMarginsF padding;

    // The view pixel (left, top) inside the box that lies on the position.
    double anchorX() const { return (1 - alignX) * width / 2; }
    double anchorY() const { return (1 - alignY) * height / 2; }
};

Q_DECLARE_METATYPE(MapMarker)
Q_DECLARE_METATYPE(QList<MapMarker>)
