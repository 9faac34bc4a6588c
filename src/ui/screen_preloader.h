#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <vector>

class QQmlComponent;
class QQmlEngine;

// Compiles the views of the screens most often opened first, once the
// application is idle after its start: the engine's type loader reads and
// links each view with every type it uses on its own thread, one view after
// another, and keeps them while the preloader lives. The first opening of
// such a screen then finds its types ready, as a later opening does, instead
// of loading them while the user waits. No screen is created: no state
// object starts, no store query runs.
//
// Then it builds each of its samples once and throws it away: a row of a
// conversation made with sample values, in small steps between the window's
// frames. A type's first object costs far more than the next ones (its
// bindings' first runs, the first text of a font, the style's first
// controls); paid here, it is not paid by the first conversation opened,
// which builds a screen of rows at once.
class ScreenPreloader : public QObject {
    Q_OBJECT
public:
    // A view built once with its initial properties, then thrown away.
    struct Sample {
        QUrl view;
        QVariantMap properties;
    };

    // The views preloaded by the application.
    static QList<QUrl> applicationViews();
    // The samples the application builds: the conversations' rows.
    static QList<Sample> applicationSamples();

    ScreenPreloader(QQmlEngine &engine, QList<QUrl> views, QList<Sample> samples = {}, QObject *parent = nullptr);
    ~ScreenPreloader() override;

    // Starts loading the views, one at a time; does nothing once started.
    void start();
    // Every view is loaded (or failed to load, which the opening reports)
    // and every sample built (or failed, which is only logged).
    bool isFinished() const { return _finished; }

Q_SIGNALS:
    void finished();

private:
    class Build;

    void loadNext();
    void buildNext();

    QQmlEngine &_engine;
    QList<QUrl> _views;
    QList<Sample> _samples;
    std::vector<std::unique_ptr<QQmlComponent>> _components;
    qsizetype _built = 0;
    // The sample being built, and its component, which outlives it.
    std::unique_ptr<QQmlComponent> _sampleComponent;
    std::unique_ptr<Build> _building;
    bool _started = false;
    bool _finished = false;
};
