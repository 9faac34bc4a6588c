#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QList>
#include <QQuickItem>
#include <QString>

#include <gtest/gtest.h>

namespace testing_support {

// A map's SNR label is as wide as its text at regular weight and 12 px plus
// 20, and 24 high: a longer text widens its label. The font is built here,
// not taken from the code that sizes the labels.
inline void expectSnrLabelsSizedByTheirText(const QList<QQuickItem *> &labels) {
    QFont regular = QGuiApplication::font();
    regular.setPixelSize(12);
    regular.setWeight(QFont::Normal);
    for (QQuickItem *label : labels) {
        const QString text = label->property("text").toString();
        EXPECT_DOUBLE_EQ(label->width(), QFontMetricsF(regular).horizontalAdvance(text) + 20) << text.toStdString();
        EXPECT_EQ(label->height(), 24) << text.toStdString();
    }
}

} // namespace testing_support
