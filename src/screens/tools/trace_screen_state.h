#pragma once

#include "ui/screen_state.h"
#include "utils/request_generation.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the two trace screens share: one trace at a time, busy while it runs;
// a long press drops the running trace, whose answer then changes nothing;
// a failure of the newest trace is shown.
class TraceScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A trace screen's state is made by the navigator.")
public:
    Q_INVOKABLE void runTrace();
    // The long press on the busy run button.
    Q_INVOKABLE void cancelTrace();

protected:
    explicit TraceScreenState(QObject *parent = nullptr) : ScreenState(parent) {}

    // Runs one trace, awaiting the radio's answer through traces().latest().
    virtual OwnedTask<void> traceSteps() = 0;
    // Called as a trace starts.
    virtual void traceStarting() {}
    RequestGeneration &traces() { return _traces; }

private:
    OwnedTask<void> trace();

    RequestGeneration _traces;
};
