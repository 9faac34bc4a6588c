#pragma once

#include "frame_watch.h"

#include "bench_support.h"
#include "ui/screen_preloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QVariantMap>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <utility>

// The application's window: one engine and one window for every screen, as the
// application has them, shown once with a start page so that what a screen's
// opening measures is the screen rather than the window's and the engine's
// start. The start page has an app bar and a tab bar, as the main screen a user
// sees before opening any other has: the renderer has drawn their shadows and
// labels once already, as in the application, instead of at the first screen
// measured. As the application does once its first page is drawn, the start's
// preloader then compiles the views of the screens opened most often in the
// background; the window is ready once it is done (a user opens a screen after
// looking at the main screen for a moment). With TRELLUNE_BENCH_NO_PRELOAD set
// it does not, and a screen's first opening also loads its types. Screens are
// loaded into it with setSource and unloaded with an empty source.
inline QQuickView &applicationWindow() {
    static QQuickView *view = [] {
        static QTemporaryDir folder;
        auto *created = new QQuickView;
        created->setResizeMode(QQuickView::SizeRootObjectToView);
        created->resize(480, 800);
        const QString start = folder.filePath(QStringLiteral("Start.qml"));
        QFile file(start);
        if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the start page");
        file.write("import QtQuick\nimport QtQuick.Controls\nimport Trellune\n"
                   "Page {\n"
                   "    header: ToolBar { Label { text: \"ready\" } }\n"
                   "    footer: TabBar { TabButton { text: \"ready\" } }\n"
                   "    Label { text: \"ready\" }\n"
                   "}\n");
        file.close();
        {
            bool swapped = false;
            const FrameWatch frame(*created, [&] { swapped = true; });
            created->setSource(QUrl::fromLocalFile(start));
            created->show();
            processEventsUntil([&] { return swapped; });
        }
        created->setSource(QUrl());
        if (!qEnvironmentVariableIsSet("TRELLUNE_BENCH_NO_PRELOAD")) {
            auto *preloader = new ScreenPreloader(*created->engine(), ScreenPreloader::applicationViews(),
                                                  ScreenPreloader::applicationSamples(), created);
            preloader->start();
            processEventsUntil([&] { return preloader->isFinished(); });
        }
        return created;
    }();
    return *view;
}

// A screen loaded from `url` into the application window with its initial
// properties, and the list in it named `listName`; unloaded again when it goes.
class WindowScreen {
public:
    WindowScreen(QString url, QString listName, const QVariantMap &properties)
        : _url(std::move(url)), _listName(std::move(listName)) {
        view.setInitialProperties(properties);
    }
    virtual ~WindowScreen() {
        view.setSource(QUrl());
        QCoreApplication::processEvents();
    }
    WindowScreen(const WindowScreen &) = delete;
    WindowScreen &operator=(const WindowScreen &) = delete;

    QQuickView &view = applicationWindow();
    QQuickItem *list = nullptr;

    // Loads the screen without waiting.
    void load() {
        aboutToLoad();
        view.setSource(QUrl(_url));
        list = view.rootObject()->findChild<QQuickItem *>(_listName);
        if (!list) throw std::runtime_error("the screen has no list named " + _listName.toStdString());
        loaded(*view.rootObject());
    }
    // Loads the screen and waits for the first frame drawn with rows in its list.
    void open() {
        const DrawnWatch withRows(view, [&] { return list && list->property("count").toInt() > 0; });
        load();
        withRows.waitUntilDrawn();
    }
    // Opens the screen as the iteration of a benchmark: the time from the
    // call to the first frame with rows is the iteration's time and one of
    // `latencies`; returns it.
    std::chrono::nanoseconds openTimed(benchmark::State &state, Latencies &latencies) {
        QElapsedTimer timer;
        timer.start();
        open();
        const auto elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        return elapsed;
    }

protected:
    // The screen is loaded next: a state made as the navigator makes it,
    // when the opening is timed with it, is made here and handed to the
    // view with setInitialProperties.
    virtual void aboutToLoad() {}
    // The screen's root is there: what a benchmark reads of it.
    virtual void loaded(QQuickItem &) {}

private:
    QString _url;
    QString _listName;
};

// Scrolls `list` 4,000 px a frame towards its start (its oldest rows in a
// list laid out from the bottom), one frame at a time, until `done` holds
// after a frame; returns the frames drawn. The scroll reaches the list from
// the event loop, as a wheel or a drag does: the rows it drops are deleted
// once the loop goes on (a change made outside any event would keep them to
// the end).
inline int scrollTowardsStart(QQuickView &view, QQuickItem *list, const std::function<bool()> &done) {
    int frames = 0;
    for (;;) {
        QMetaObject::invokeMethod(
            list,
            [list] {
                const double origin = list->property("originY").toDouble();
                const double y = list->property("contentY").toDouble();
                list->setProperty("contentY", std::max(origin, y - 4000));
            },
            Qt::QueuedConnection);
        bool swapped = false;
        const FrameWatch frame(view, [&] { swapped = true; });
        view.update();
        processEventsUntil([&] { return swapped; });
        ++frames;
        if (done()) return frames;
    }
}
