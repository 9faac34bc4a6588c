#include "qr_fixtures.h"

#include "screens/qr_code_scanner_screen/qr_frame_decoder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>

using testing_support::runUntil;

namespace {

// One frame at a time: frames that arrive while one is decoded are dropped.
TEST(QrFrameDecoderTest, DecodesOneFrameAtATimeAndDropsTheRest) {
    QrFrameDecoder decoder;
    QList<QrCapture> detections;
    QObject::connect(&decoder, &QrFrameDecoder::detected, [&](const QrCapture &codes) { detections.append(codes); });
    EXPECT_TRUE(decoder.submit(QrFrame(qr_fixtures::picture({"one"}))));
    EXPECT_FALSE(decoder.submit(QrFrame(qr_fixtures::picture({"two"}))));
    ASSERT_TRUE(runUntil([&] { return !detections.isEmpty(); }));
    ASSERT_EQ(detections.size(), 1);
    EXPECT_EQ(detections.first().first().rawValue, QStringLiteral("one"));
    EXPECT_TRUE(decoder.submit(QrFrame(qr_fixtures::picture({}))));
    ASSERT_TRUE(runUntil([&] { return detections.size() == 2; }));
    EXPECT_TRUE(detections.last().isEmpty());

    // Destroyed while decoding: nothing delivered, nothing left running.
    auto busy = std::make_unique<QrFrameDecoder>();
    bool delivered = false;
    QObject::connect(busy.get(), &QrFrameDecoder::detected, [&] { delivered = true; });
    busy->submit(QrFrame(qr_fixtures::picture({"late"})));
    busy.reset();
    // The decode ended with the decoder: a delivery it posted is handled in this pass.
    testing_support::processEvents();
    EXPECT_FALSE(delivered);
}

} // namespace
