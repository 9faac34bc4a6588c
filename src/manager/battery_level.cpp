/*
 * Turns a battery voltage into a percentage and that into icon bars.
 */
#include "manager/battery_level.h"

#include <cmath>

int BatteryLevel::percentage(int milliVolts) {
    if (milliVolts <= 3000) return 0;
    if (milliVolts >= 4200) return 100;
    // 3700 mV gives 700 / 1200 * 100 = 58.3, so 58.
    return int(std::floor((double(milliVolts) - 3000.0) / 1200.0 * 100.0));
}

int BatteryLevel::bars(int percentage) {
    if (percentage >= 90) return fullBars;
    if (percentage >= 80) return 6;
    if (percentage >= 60) return 5;
    if (percentage >= 50) return 4;
    if (percentage >= 30) return 3;
    if (percentage >= 20) return 2;
    if (percentage >= 15) return 1;
    return 0;
}
