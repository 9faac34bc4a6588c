#pragma once

#include <QtGlobal>

// What the navigator knows of a screen's state: the id it pushed the screen
// as. A state made outside the navigator (a test's) has the id 0 and closes
// nothing.
class NavigatedState {
public:
    virtual ~NavigatedState() = default;

    quint64 screenId() const { return _screenId; }

private:
    friend class Navigator;
    quint64 _screenId = 0;
};
