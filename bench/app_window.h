#pragma once

#include "frame_watch.h"

#include "bench_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickView>
#include <QTemporaryDir>

#include <stdexcept>

// The application's window: one engine and one window for every screen, as
// the application has them, shown once with a blank page so that what a
// screen's opening measures is the screen rather than the window's and the
// engine's start. Screens are loaded into it with setSource and unloaded with
// an empty source.
inline QQuickView &applicationWindow() {
    static QQuickView *view = [] {
        static QTemporaryDir folder;
        auto *created = new QQuickView;
        created->setResizeMode(QQuickView::SizeRootObjectToView);
        created->resize(480, 800);
        const QString blank = folder.filePath(QStringLiteral("Blank.qml"));
        QFile file(blank);
        if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the blank page");
        file.write("import QtQuick\nimport QtQuick.Controls\nimport Trellune\nPage { Label { text: \"ready\" } }\n");
        file.close();
        {
            bool swapped = false;
            const FrameWatch frame(*created, [&] { swapped = true; });
            created->setSource(QUrl::fromLocalFile(blank));
            created->show();
            processEventsUntil([&] { return swapped; });
        }
        created->setSource(QUrl());
        return created;
    }();
    return *view;
}
