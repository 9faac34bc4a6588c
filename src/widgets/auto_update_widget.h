#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;

// Shows the item its builder makes, made afresh every `period` milliseconds
// (a time text, an age) while it exists. The timer starts when the element
// is complete and ends with it.
class AutoUpdateWidget : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QQmlComponent *builder READ builder WRITE setBuilder NOTIFY builderChanged)
    Q_PROPERTY(QQuickItem *content READ content NOTIFY contentChanged)
public:
    static constexpr int defaultPeriodMs = 30000;

    explicit AutoUpdateWidget(QQuickItem *parent = nullptr);
    ~AutoUpdateWidget() override;

    int period() const { return _timer.interval(); }
    void setPeriod(int period);
    QQmlComponent *builder() const { return _builder; }
    void setBuilder(QQmlComponent *builder);
    QQuickItem *content() const { return _content; }
    bool isTimerActive() const { return _timer.isActive(); }

Q_SIGNALS:
    void periodChanged();
    void builderChanged();
    void contentChanged();

protected:
    void componentComplete() override;

private:
    void rebuild();
    void takeContentSize();

    QTimer _timer;
    QPointer<QQmlComponent> _builder;
    QPointer<QQuickItem> _content;
};
