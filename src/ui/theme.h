/*
 * Gives views their colours as read-only properties of one shared object. The scheme's colours are
 * converted from _scheme at each read, and a single signal announces them all, since setDark()
 * replaces the whole scheme at once. The fixed colours are constant properties and take no part in
 * that signal.
 */
#pragma once

#include "utils/colour_scheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The colours every view reads: the scheme generated from the seed colour at
// the brightness the root view chose, and the fixed colours that carry a
// meaning. One object for the program.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor onBackground READ onBackground NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor disabled READ disabled NOTIFY changed)
    // Fixed colours: app bars and filled buttons, own and failed messages,
    // neutral avatars, the message bars and signal levels.
    Q_PROPERTY(QColor appBar READ appBar CONSTANT)
    Q_PROPERTY(QColor onAppBar READ onAppBar CONSTANT)
    // Floating buttons look the same in both themes: the app bar's colour
    // under a white icon.
    Q_PROPERTY(QColor floatingButton READ floatingButton CONSTANT)
    Q_PROPERTY(QColor onFloatingButton READ onFloatingButton CONSTANT)
    // The corner radius of popup menus.
    Q_PROPERTY(int menuRadius READ menuRadius CONSTANT)
    Q_PROPERTY(QColor ownMessage READ ownMessage CONSTANT)
    Q_PROPERTY(QColor failedMessage READ failedMessage CONSTANT)
    Q_PROPERTY(QColor neutral READ neutral CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor failure READ failure CONSTANT)
    Q_PROPERTY(QColor information READ information CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor orange700 READ orange700 CONSTANT)
    Q_PROPERTY(QColor favourite READ favourite CONSTANT)
    Q_PROPERTY(QColor grey300 READ grey300 CONSTANT)
    Q_PROPERTY(QColor grey600 READ grey600 CONSTANT)
    Q_PROPERTY(QColor grey500 READ grey500 CONSTANT)
    Q_PROPERTY(QColor amber700 READ amber700 CONSTANT)
    // The time line under a message bubble: grey 600, grey 500 when dark.
    Q_PROPERTY(QColor timeLine READ timeLine NOTIFY changed)
public:
    // Alpha, red, green and blue from the top byte down: 0xFF is opaque, then 0x1F, 0x29 and 0x37.
    // The app bar shows it as it stands; the scheme is derived from it.
    static constexpr uint32_t seedColour = 0xFF1F2937;

    static Theme *instance();
    // Called by the QML engine for the singleton. It answers the same object as instance(), so a
    // setDark() made from C++ reaches the views.
    static Theme *create(QQmlEngine *, QJSEngine *);

    bool isDark() const { return _dark; }
    // Does nothing when the brightness is already `dark`. Otherwise the scheme is replaced before
    // changed() is emitted, so bindings that read again find the new colours.
    void setDark(bool dark);
    // A reference kept from here shows the new scheme after setDark(); a copy keeps the old one.
    const ColourScheme &scheme() const { return _scheme; }

    QColor primary() const { return colour(_scheme.primary); }
    QColor onPrimary() const { return colour(_scheme.onPrimary); }
    QColor primaryContainer() const { return colour(_scheme.primaryContainer); }
    QColor onPrimaryContainer() const { return colour(_scheme.onPrimaryContainer); }
    QColor secondary() const { return colour(_scheme.secondary); }
    QColor error() const { return colour(_scheme.error); }
    QColor background() const { return colour(_scheme.background); }
    QColor onBackground() const { return colour(_scheme.onBackground); }
    QColor surface() const { return colour(_scheme.surface); }
    QColor onSurface() const { return colour(_scheme.onSurface); }
    QColor surfaceVariant() const { return colour(_scheme.surfaceVariant); }
    QColor onSurfaceVariant() const { return colour(_scheme.onSurfaceVariant); }
    QColor outline() const { return colour(_scheme.outline); }
    // The onSurface colour at 38% opacity, so it follows the brightness too.
    QColor disabled() const;

    // The getters from here to amber700() must not read _dark: their properties are CONSTANT, so
    // views would not learn of a change.
    QColor appBar() const { return colour(seedColour); }
    QColor onAppBar() const { return Qt::white; }
    QColor floatingButton() const { return colour(seedColour); }
    QColor onFloatingButton() const { return Qt::white; }
    int menuRadius() const { return 12; }
    QColor ownMessage() const { return colour(0xFF2563EB); }
    QColor failedMessage() const { return colour(0xFFDC2626); }
    QColor neutral() const { return colour(0xFF607E8C); }
    QColor success() const { return colour(0xFF4CAF50); }
    QColor failure() const { return colour(0xFFF44336); }
    QColor information() const { return colour(0xFF2196F3); }
    QColor warning() const { return colour(0xFFFF9800); }
    QColor orange700() const { return colour(0xFFF57C00); }
    QColor favourite() const { return colour(0xFFFFC107); }
    QColor grey300() const { return colour(0xFFE0E0E0); }
    QColor grey600() const { return colour(0xFF757575); }
    QColor grey500() const { return colour(0xFF9E9E9E); }
    QColor amber700() const { return colour(0xFFFFA000); }
    // Picks between two fixed colours by brightness, so its property needs the changed() signal
    // although theirs do not.
    QColor timeLine() const { return _dark ? grey500() : grey600(); }

Q_SIGNALS:
    void changed();

private:
    // Private, so that the QML engine cannot construct a second theme and has to go through
    // create().
    Theme();
    // fromRgba() keeps the top byte as alpha, which QColor's constructor from a QRgb ignores:
    // 0x80000000 gives a half-transparent black here, not an opaque one.
    static QColor colour(uint32_t argb) { return QColor::fromRgba(argb); }

    // Must match the brightness the constructor builds _scheme with; if they differed, a first
    // setDark() with this value would return early and leave the wrong scheme.
    bool _dark = false;
    ColourScheme _scheme;
};
