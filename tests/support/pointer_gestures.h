#pragma once

#include "support/test_support.h"

#include <QPoint>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace testing_support {

// The middle of `target` in its window's coordinates.
inline QPoint centreOf(const QQuickItem *target) {
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
}

// Clicks the middle of `target` in `window` with `button`, then lets what the
// click set off run.
inline void clickItem(QQuickWindow *window, QQuickItem *target, Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_TRUE(target);
    QTest::mouseClick(window, button, {}, centreOf(target));
    processEvents();
}

// Presses the middle of `target` until `held` (the press-and-hold has fired),
// then lets go where it pressed.
inline void longPressItem(QQuickWindow *window, QQuickItem *target, const std::function<bool()> &held) {
    ASSERT_TRUE(target);
    const QPoint at = centreOf(target);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    EXPECT_TRUE(runUntil(held, std::chrono::seconds(20)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    processEvents();
}

} // namespace testing_support
