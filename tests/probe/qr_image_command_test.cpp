/*
 * Draws a QR code with the application's own widget, saves it as a picture and has the probe read
 * it back, so writer and reader are checked against each other. A picture without a code gives
 * null, and a file that is no picture gives an error.
 */
#include "probe_runner.h"

#include "widgets/custom_qr_image_view.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A libqrencode picture of a link, a blank picture and a text file.
TEST(QrImageCommand, PrintsTheCodesOfAPictureNullWithoutOneAndAnErrorForAnythingElse) {
    QTemporaryDir dir;
    const QString link = QStringLiteral("trellune://channel/add?name=Hilltop");
    const QString code = dir.filePath(QStringLiteral("code.png"));
    // Enlarged before saving, so that each module covers several pixels for the reader.
    ASSERT_TRUE(CustomQrImageView::moduleImage(link).scaled(328, 328).save(code));
    const QString blank = dir.filePath(QStringLiteral("blank.png"));
    QImage white(200, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(blank));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture\n");
    file.close();

    const auto found = runProbe({QStringLiteral("qr-image"), code});
    ASSERT_EQ(found.rawLines.size(), 1);
    // rawBytes is the link's UTF-8 text in hex. The two-argument arg fills both places in one
    // pass, so a percent sign in the link couldn't be taken for a placeholder.
    EXPECT_EQ(found.rawLines[0], QStringLiteral(R"({"result":[{"rawValue":"%1","rawBytes":"%2"}]})")
                                     .arg(link, QString::fromLatin1(link.toUtf8().toHex()))
                                     .toUtf8());
    const auto none = runProbe({QStringLiteral("qr-image"), blank});
    ASSERT_EQ(none.rawLines.size(), 1);
    EXPECT_EQ(none.rawLines[0], R"({"result":null})");
    const auto error = runProbe({QStringLiteral("qr-image"), text});
    ASSERT_EQ(error.rawLines.size(), 1);
    EXPECT_TRUE(error.rawLines[0].startsWith(R"({"error":")")) << error.rawLines[0].constData();
}

} // namespace
