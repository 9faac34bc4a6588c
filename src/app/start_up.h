#pragma once

#include <qcoro/qcorotask.h>

class StartUpSteps;

// The program's start-up: each step waits for the one before.
//  1 bind the toolkit, 2 create the title controller, 3 bug reporting,
//  4 register the platform services, 5 Bluetooth, 6 local notifications,
//  7 the launch notification when its developer setting is on, 8 the origin
//  press filter on a tablet, 9 read the theme ("auto" when unset) and the
//  language, 10 run the root view.
class StartUp {
public:
    static QCoro::Task<void> run(StartUpSteps &steps);
};
