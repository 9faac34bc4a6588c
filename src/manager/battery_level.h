#pragma once

// The radio's battery as the app bar shows it.
class BatteryLevel {
public:
    BatteryLevel() = delete;

    // Bars of a full battery icon.
    static constexpr int fullBars = 7;

    // 0 up to 3000 mV, 100 from 4200 mV, linear in between (rounded down).
    static int percentage(int milliVolts);
    // The icon's bars for a percentage: fullBars from 90 %, none below 15 %.
    static int bars(int percentage);
};
