/*
 * Checks that QR pictures built by the fixtures come back as codes holding the raw bytes and,
 * where those bytes are UTF-8, the decoded text. One test decodes images in memory; the other
 * saves a picture to a temporary folder and reads it back. Unusable input shows in two ways: an
 * image without a code gives an empty list, while a path that cannot be read as a picture throws.
 */
#include "exceptions/custom_exception.h"
#include "support/qr_pictures.h"
#include "utils/qr_image_decoder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray link = "trellune://channel/add?name=Hilltop&secret=0123456789abcdef0123456789abcdef";

TEST(QrImageDecoderTest, FindsEachCodeWithItsBytesAndItsTextWhenTheBytesAreUtf8) {
    // 0xff cannot occur in UTF-8, so the text must be absent; the 00 in second place also shows
    // that the payload is not cut at a zero byte.
    const QByteArray binary = QByteArray::fromHex("ff00fe80c3");
    const QByteArray utf8 = QStringLiteral("Grüße 👋").toUtf8();
    struct Case {
        const char *name;
        QList<QByteArray> payloads;
        QrCapture expected;
    };
    const Case cases[] = {
        {"a link", {link}, {QrCode{QString::fromUtf8(link), link}}},
        {"UTF-8 text", {utf8}, {QrCode{QString::fromUtf8(utf8), utf8}}},
        {"bytes that are not UTF-8 have no text", {binary}, {QrCode{std::nullopt, binary}}},
        {"a blank picture", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QrImageDecoder::decode(qr_fixtures::picture(c.payloads)), c.expected);
    }
    EXPECT_TRUE(QrImageDecoder::decode(QImage()).isEmpty());

    // Two codes: both, each whole.
    const QrCapture two = QrImageDecoder::decode(qr_fixtures::picture({"first", "second"}));
    ASSERT_EQ(two.size(), 2);
    QStringList texts;
    for (const QrCode &code : two)
        texts.append(code.rawValue.value_or(QString()));
    // The order in which the two codes are found is not part of the check.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(QrImageDecoderTest, ReadsPictureFilesAndNamesWhatIsNotOne) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("code.png"));
    ASSERT_TRUE(qr_fixtures::picture({link}, 640, 480).save(png));
    const QrCapture codes = QrImageDecoder::decodeFile(png);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().rawBytes, link);

    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture\n");
    // Closing flushes the text to disk before the decoder opens the same path.
    file.close();
    for (const QString &path : {text, dir.filePath(QStringLiteral("missing.png"))}) {
        try {
            QrImageDecoder::decodeFile(path);
            ADD_FAILURE() << "no failure for " << path.toStdString();
        } catch (const CustomException &e) {
            EXPECT_FALSE(e.message.isEmpty());
        }
    }
}

} // namespace
