#include "ui/screen_availability.h"

#include "utils/navigator.h"

ScreenAvailability::ScreenAvailability(QObject *parent) : QObject(parent) {}

bool ScreenAvailability::exists(const QString &name) { return Navigator::instance().hasScreen(name); }
