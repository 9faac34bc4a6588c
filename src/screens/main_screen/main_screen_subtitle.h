#pragma once

#include <QString>

#include <optional>

// The app bar's line under the application name: the running sync, else the
// connection and battery.
class MainScreenSubtitle {
public:
    struct Inputs {
        bool contactsSyncing = false;
        int contactsTotal = 0;
        int contactsReceived = 0;
        bool channelsSyncing = false;
        int maxChannels = 0;
        int channelsRead = 0;
        bool messagesSyncing = false;
        bool connected = false;
        // The radio's name, once its self information is known.
        std::optional<QString> radioName;
        bool showVoltage = false;
        std::optional<double> voltage;
        std::optional<int> percentage;
    };

    MainScreenSubtitle() = delete;

    static QString text(const Inputs &inputs);
    // True while a sync line is shown (the battery icon is not).
    static bool isSyncing(const Inputs &inputs);
};
