#include "screens/tools/noise_window.h"

void NoiseWindow::add(QList<int> &samples, int reading) {
    samples.append(reading);
    if (samples.size() == 1) samples.append(QList<int>(size - 1, reading));
    // One reading per x unit from 0 to 200: 201 of them.
    if (samples.size() > size + 1) samples.removeFirst();
}
