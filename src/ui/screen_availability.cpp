/*
 * Answers whether a screen exists by asking the navigator anew each time.
 */
#include "ui/screen_availability.h"

#include "navigation/navigator.h"

ScreenAvailability::ScreenAvailability(QObject *parent) : QObject(parent) {}

bool ScreenAvailability::exists(const QString &name) { return Navigator::instance().hasScreen(name); }
