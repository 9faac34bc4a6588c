/*
 * Checks the limits on JSON documents taken from memory or from a file: size, nesting depth and
 * valid syntax. Every refusal is a FormatException whose message the tests compare literally, so
 * changing a wording means changing it here as well.
 */
#include "utils/hex_util.h"
#include "utils/json_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

// Turns the outcome into text: the message of a FormatException, or "accepted" when nothing is
// thrown. An exception of another type passes through and fails the test.
std::string refusal(const std::function<void()> &read) {
    try {
        read();
    } catch (const FormatException &error) {
        return error.what();
    }
    return "accepted";
}

TEST(JsonDocument, HugeDeepOrBrokenDocumentsAreRefused) {
    const QByteArray nested64 = QByteArray(64, '[') + QByteArray(64, ']');
    const QByteArray nested1000 = QByteArray(1000, '[') + QByteArray(1000, ']');
    // A flat and well-formed array, four bytes over the limit with its brackets and quotes, so
    // only its size can be the reason for refusal.
    QByteArray huge = "[\"" + QByteArray(JsonUtil::kMaxDocumentBytes, 'a') + "\"]";

    EXPECT_EQ(refusal([&] { JsonUtil::parseDocument(nested64); }), "accepted");
    EXPECT_EQ(refusal([&] { JsonUtil::parseDocument(nested1000); }), "The file is nested too deeply.");
    EXPECT_EQ(refusal([&] { JsonUtil::parseDocument(huge); }), "The file is too large.");
    EXPECT_EQ(refusal([&] { JsonUtil::parseDocument("{\"name\": "); }), "The file is not valid JSON.");
    EXPECT_EQ(refusal([&] { JsonUtil::parseDocument("\xff\xfe{}"); }), "The file is not valid JSON.");
    // The syntax is correct, but 1e999 overflows a double; it has to end in the same message as a
    // syntax error.
    EXPECT_EQ(refusal([&] { JsonUtil::parseDocument(R"({"channels": 1e999})"); }), "The file is not valid JSON.");
    EXPECT_EQ(JsonUtil::parseDocument(R"({"name": "Base"})")["name"], "Base");
}

TEST(JsonDocument, FilesAreMeasuredBeforeTheyAreRead) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.json"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(JsonUtil::kMaxDocumentBytes + 1)); // sparse: nothing to read if it were opened
    file.close();
    EXPECT_EQ(refusal([&] { JsonUtil::readDocumentFile(big); }), "The file is too large.");
    EXPECT_EQ(refusal([&] { JsonUtil::readDocumentFile(dir.filePath(QStringLiteral("missing.json"))); }),
              "The file cannot be read.");

    const QString small = dir.filePath(QStringLiteral("small.json"));
    QFile smallFile(small);
    ASSERT_TRUE(smallFile.open(QIODevice::WriteOnly));
    smallFile.write(R"({"contacts": []})");
    // Closing writes out what QFile has buffered; before that the reader could find an empty file.
    smallFile.close();
    EXPECT_TRUE(JsonUtil::readDocumentFile(small)["contacts"].is_array());
}

} // namespace
