#pragma once

#include <QList>

// The noise floor readings a chart shows, oldest first: the first reading
// fills the window of 200 at once (a flat line), then each new one is
// appended and the oldest dropped once there are more than 201.
class NoiseWindow {
public:
    static constexpr int size = 200;

    static void add(QList<int> &samples, int reading);
};
