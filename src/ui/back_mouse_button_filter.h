#pragma once

#include <QObject>

// Goes back one screen when the back mouse button alone is pressed in a window.
class BackMouseButtonFilter : public QObject {
    Q_OBJECT
public:
    explicit BackMouseButtonFilter(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
