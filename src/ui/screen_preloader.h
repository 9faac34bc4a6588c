#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>
#include <vector>

class QQmlComponent;
class QQmlEngine;

// Compiles the views of the screens most often opened first, once the
// application is idle after its start: the engine's type loader reads and
// links each view with every type it uses on its own thread, one view after
// another, and keeps them while the preloader lives. The first opening of
// such a screen then finds its types ready, as a later opening does, instead
// of loading them while the user waits. Nothing is created: no state object
// starts, no store query runs.
class ScreenPreloader : public QObject {
    Q_OBJECT
public:
    // The views preloaded by the application.
    static QList<QUrl> applicationViews();

    ScreenPreloader(QQmlEngine &engine, QList<QUrl> views, QObject *parent = nullptr);
    ~ScreenPreloader() override;

    // Starts loading the views, one at a time; does nothing once started.
    void start();
    // Every view is loaded (or failed to load, which the opening reports).
    bool isFinished() const { return _finished; }

Q_SIGNALS:
    void finished();

private:
    void loadNext();

    QQmlEngine &_engine;
    QList<QUrl> _views;
    std::vector<std::unique_ptr<QQmlComponent>> _components;
    bool _started = false;
    bool _finished = false;
};
