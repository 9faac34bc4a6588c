/*
 * Turns texts into module images, one pixel per module, and checks what a scanner depends on: the
 * code reads back as the same text, a light border surrounds it, and the version is the smallest
 * that fits. The size limits are tried from both sides, and a text that is empty or too long has
 * to give a null image.
 */
#include "widgets/custom_qr_image_view.h"

#include "support/qr_pictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Whether every pixel of the border `width` modules wide is light.
bool quietZoneIsBlank(const QImage &modules, int width) {
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x) {
            const bool border = x < width || y < width || x >= modules.width() - width || y >= modules.height() - width;
            if (border && qGray(modules.pixel(x, y)) != 255) return false;
        }
    }
    return true;
}
} // namespace

TEST(CustomQrImageView, EncodesTheTextSoThatAScannerReadsItBack) {
    const QString texts[] = {
        QStringLiteral("trellune://contact/add?name=Base%20camp&public_key=21212121&type=1"),
        QStringLiteral("Zürich 🚀 ünïcode"),
        QString(400, u'x'),
    };
    for (const QString &text : texts) {
        const QImage modules = CustomQrImageView::moduleImage(text);
        // A null image would pass the border check below, whose loops never run on zero pixels.
        ASSERT_FALSE(modules.isNull()) << text.toStdString();
        EXPECT_TRUE(quietZoneIsBlank(modules, CustomQrImageView::quietZoneModules)) << text.toStdString();
        // Each module becomes a block of 4 by 4 pixels with hard edges for the reader.
        EXPECT_EQ(qr_fixtures::readQrCode(modules.scaled(modules.size() * 4)), text) << text.toStdString();
    }
}

TEST(CustomQrImageView, PicksTheSmallestVersionAtLevelL) {
    // Version 1 (21 modules) holds 17 bytes at level L, but only 14 at M.
    const int quiet = 2 * CustomQrImageView::quietZoneModules;
    EXPECT_EQ(CustomQrImageView::moduleImage(QString(17, u'a')).width(), 21 + quiet);
    // One byte more needs version 2, which is 4 modules wider: 25 instead of 21.
    EXPECT_EQ(CustomQrImageView::moduleImage(QString(18, u'a')).width(), 25 + quiet);
    // Version 40 at level L holds 2953 bytes.
    EXPECT_EQ(CustomQrImageView::moduleImage(QString(2953, u'a')).width(), 177 + quiet);
}

TEST(CustomQrImageView, GivesNoCodeForAnEmptyOrOversizedText) {
    EXPECT_TRUE(CustomQrImageView::moduleImage(QString()).isNull());
    EXPECT_TRUE(CustomQrImageView::moduleImage(QString(2954, u'a')).isNull());
}
