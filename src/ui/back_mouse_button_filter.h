#pragma once

#include <QObject>

#include <functional>

// Goes back one screen when the back mouse button alone is pressed in a
// window; on the home screen it runs the home screen's own back action.
class BackMouseButtonFilter : public QObject {
    Q_OBJECT
public:
    explicit BackMouseButtonFilter(QObject *parent = nullptr);

    // The home screen's back action; empty for none.
    static void setHomeBackAction(std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
