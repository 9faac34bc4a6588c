/*
 * Remembers the last brightness and compares it with the palette when the application's palette
 * changes, so that darkChanged is emitted only when the answer flips.
 */
#include "ui/system_appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

SystemAppearance::SystemAppearance(QObject *parent) : QObject(parent), _dark(paletteIsDark()) {
    qApp->installEventFilter(this);
}

bool SystemAppearance::paletteIsDark() {
    const QPalette palette = QGuiApplication::palette();
    // Dark means a background darker than its text; equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool SystemAppearance::eventFilter(QObject *watched, QEvent *event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = paletteIsDark();
        if (dark != _dark) {
            _dark = dark;
            Q_EMIT darkChanged(dark);
        }
    }
    return QObject::eventFilter(watched, event);
}
