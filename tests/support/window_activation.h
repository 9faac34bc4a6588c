#pragma once

#include "support/test_support.h"

#include <QElapsedTimer>
#include <QWindow>

namespace testing_support {

// Makes `window` the active one, as the window a user types in is, and
// returns whether it is. Other tests' windows on the same display may take
// the activation meanwhile, so it is asked for again now and then while
// another window holds it. Deliver a key at once after this returns: the
// event loop has not heard of any later change yet.
inline bool activate(QWindow &window) {
    QElapsedTimer sinceRequest;
    return runUntil([&] {
        if (window.isActive()) return true;
        if (!sinceRequest.isValid() || sinceRequest.elapsed() > 300) {
            window.requestActivate();
            sinceRequest.start();
        }
        return false;
    });
}

} // namespace testing_support
