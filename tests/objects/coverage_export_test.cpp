/*
 * Writes map layers and overlays to JSON and compares the exact text, then reads it back to the
 * same value. Further tests separate a list that is none from an empty one, pin how colour parts
 * become hex digits, and expect FormatException for a wrong shape at whatever depth it sits.
 */
#include "objects/antenna_coverage_export.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(AntennaCoverageExport, WritesLayersAndOverlaysInOrderAndReadsThemBack) {
    AntennaCoverageExport file;
    file.layers = QList<ExportedLayer>{{QStringLiteral("A"), QStringLiteral("Hill top"), -41.25, 174.5, 10, 2}};
    // The middle part is 0.5 * 255 = 127.5, which is cut to 127, hence 7F in the expected text.
    file.overlays = QList<ExportedOverlay>{{QStringLiteral("Huts"), ExportedOverlay::colourText(1.0, 0.5, 0.0),
                                            QList<ExportedOverlayPoint>{{QStringLiteral("Hut"), -41.0, 175.0}}}};
    const char expected[] = R"({
  "layers": [
    {
      "letter": "A",
      "name": "Hill top",
      "latitude": -41.25,
      "longitude": 174.5,
      "antenna_height_a": 10,
      "antenna_height_b": 2
    }
  ],
  "overlays": [
    {
      "name": "Huts",
      "colour": "#FF7F00",
      "points": [
        {
          "name": "Hut",
          "latitude": -41.0,
          "longitude": 175.0
        }
      ]
    }
  ]
})";
    EXPECT_EQ(file.toJson().dump(2), expected);
    EXPECT_EQ(AntennaCoverageExport::fromJson(nlohmann::json::parse(expected)), file);
}

TEST(AntennaCoverageExport, ANoneListIsLeftOutAndAnEmptyOneWritten) {
    AntennaCoverageExport file;
    // An empty list is a value and is written as []; only a none list loses its key.
    file.layers = QList<ExportedLayer>{};
    EXPECT_EQ(file.toJson().dump(), R"({"layers":[]})");
    file.overlays = QList<ExportedOverlay>{};
    EXPECT_EQ(file.toJson().dump(), R"({"layers":[],"overlays":[]})");
    // Inside an entry the rule differs: none members keep their key, with null.
    EXPECT_EQ(ExportedLayer{}.toJson().dump(), R"({"letter":null,"name":null,"latitude":null,"longitude":null,)"
                                               R"("antenna_height_a":null,"antenna_height_b":null})");
}

TEST(AntennaCoverageExport, ColoursAreScaledAndTruncated) {
    EXPECT_EQ(ExportedOverlay::colourText(0.0, 0.0, 0.0), QStringLiteral("#000000"));
    EXPECT_EQ(ExportedOverlay::colourText(1.0, 1.0, 1.0), QStringLiteral("#FFFFFF"));
    // 0.999 * 255 = 254.745 gives FE, 25.5 gives 19 and 15.9375 gives 0F with its leading zero.
    // Rounding would give FF, 1A and 10.
    EXPECT_EQ(ExportedOverlay::colourText(0.999, 0.1, 0.0625), QStringLiteral("#FE190F"));
}

TEST(AntennaCoverageExport, AWrongShapeFailsTheWholeFile) {
    const char *files[] = {
        R"({"layers": [{"latitude": "-41.0"}]})",
        R"({"layers": [{"antenna_height_a": "10"}]})",
        R"({"overlays": [{"points": {"name": "x"}}]})",
        R"({"overlays": [{"points": [{"longitude": [1]}]}]})",
        R"({"overlays": [{"colour": 16711680}]})",
        R"({"layers": "A"})",
        R"([1, 2])",
    };
    for (const char *text : files)
        EXPECT_THROW(AntennaCoverageExport::fromJson(nlohmann::json::parse(text)), FormatException) << text;
}

} // namespace
