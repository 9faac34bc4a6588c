/*
 * Fixes the exact wording that the exception classes produce, both as QString and through what().
 */
#include "exceptions/companion_error_exception.h"
#include "exceptions/custom_exception.h"
#include "exceptions/device_not_connected_exception.h"

#include <gtest/gtest.h>

TEST(CompanionErrorException, TextFollowsTheErrorCode) {
    const std::pair<std::optional<int>, const char *> cases[] = {
        {1, "Unsupported Command - Please update your companion firmware."},
        {2, "Not Found"},
        {3, "Table Full"},
        {4, "Bad State"},
        {5, "File IO Error"},
        {6, "Illegal Arg"},
        {std::nullopt, "Unknown Error"},
        {9, "Unknown Error: 9"},
        {0, "Unknown Error: 0"},
    };
    for (const auto &[code, text] : cases) {
        CompanionErrorException e(code);
        EXPECT_EQ(e.toString(), QString::fromUtf8(text));
        EXPECT_STREQ(e.what(), text);
    }
}

TEST(Exceptions, OtherTexts) {
    EXPECT_STREQ(DeviceNotConnectedException().what(), "Device is not connected");
    EXPECT_EQ(CustomException(QStringLiteral("Shown as is")).message, QStringLiteral("Shown as is"));
}
