/*
 * Makes the one theme object on first use and rebuilds its scheme when the brightness changes.
 */
#include "ui/theme.h"

#include <QJSEngine>

Theme *Theme::instance() {
    static Theme *theme = new Theme();
    return theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *) {
    Theme *theme = instance();
    // Otherwise the QML engine could take the object as its own and delete it while instance()
    // still hands it out.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

Theme::Theme() : _scheme(ColourScheme::fromSeed(seedColour, false)) {}

void Theme::setDark(bool dark) {
    if (dark == _dark) return;
    _dark = dark;
    _scheme = ColourScheme::fromSeed(seedColour, dark);
    Q_EMIT changed();
}

QColor Theme::disabled() const {
    QColor colour = onSurface();
    colour.setAlphaF(0.38f);
    return colour;
}
