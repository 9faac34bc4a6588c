/*
 * Checks the coverage-file command, which reads layers and overlays from a JSON file, or points
 * from GeoJSON when given --geojson. The tests write the input to a temporary folder and compare
 * the printed lines: the first holds what was read or an error, and for the plain format the
 * second holds the text that an export would write.
 */
#include "probe_runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Leaving the function closes the file and so flushes it before the probe reads it; a failed open
// gives an empty path.
QString writeCoverageFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(content);
    return file.fileName();
}

TEST(CoverageFileCommand, PrintsWhatTheToolHoldsAndWhatItsExportWrites) {
    QTemporaryDir dir;
    // Layer B has no antenna_height_b and is dropped from both outputs, while the height 7.9 of
    // layer A is cut to 7.
    const QString path = writeCoverageFile(dir, QStringLiteral("layers.json"), R"({
        "layers": [
            {"letter": "A", "name": "Hill", "latitude": 5, "longitude": 1e-7, "antenna_height_a": 7.9, "antenna_height_b": 1},
            {"letter": "B", "name": "No height", "latitude": 1, "longitude": 2, "antenna_height_a": 5}],
        "overlays": [{"name": "Huts", "colour": "#80FF0000", "points": [{"name": "Hut", "latitude": -41.25, "longitude": 175.5}]}]})");
    const auto run = runProbe({QStringLiteral("coverage-file"), path});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.rawLines.size(), 2);
    // The colour is printed as one number with the alpha in its top byte: #80FF0000 is 0x80FF0000,
    // or 2164195328.
    EXPECT_EQ(
        run.rawLines[0],
        R"({"layers":[{"letter":"A","name":"Hill","latitude":5.0,"longitude":1e-07,"antennaHeightA":7,)"
        R"("antennaHeightB":1,"visible":true,"loading":false}],"overlays":[{"name":"Huts","points":[{"name":"Hut",)"
        R"("latitude":-41.25,"longitude":175.5}],"colour":2164195328,"visible":true}]})");
    // The export is a string inside the JSON line, so the parsed line is used to undo its
    // escaping; line breaks and indentation must still match. The colour loses its alpha here, and
    // the small longitude is written 1e-7 and not 1e-07.
    EXPECT_EQ(run.lines[1]["export"].get<std::string>(), R"({
  "layers": [
    {
      "letter": "A",
      "name": "Hill",
      "latitude": 5.0,
      "longitude": 1e-7,
      "antenna_height_a": 7,
      "antenna_height_b": 1
    }
  ],
  "overlays": [
    {
      "name": "Huts",
      "colour": "#FF0000",
      "points": [
        {
          "name": "Hut",
          "latitude": -41.25,
          "longitude": 175.5
        }
      ]
    }
  ]
})");
}

TEST(CoverageFileCommand, ReadsGeoJsonPointsOrSaysWhyNot) {
    QTemporaryDir dir;
    // GeoJSON puts longitude first, so [174.7, -36.8, 20] becomes latitude -36.8 and longitude
    // 174.7, and the third number is dropped. Features whose Name is absent or not text are
    // skipped. The overlay gets opaque black, 0xFF000000 or 4278190080. In the last case a
    // latitude given as text refuses the whole file, where a missing height only drops its layer.
    const struct {
        QByteArray content;
        std::vector<QByteArray> args;
        QByteArray first;
    } cases[] = {
        {R"({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {"Name": "Top"}, "geometry": {"type": "Point", "coordinates": [174.7, -36.8, 20]}},
            {"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
            {"type": "Feature", "properties": {"Name": 7}, "geometry": {"type": "Point", "coordinates": [3, 4]}}]})",
         {"--geojson"},
         R"({"layers":[],"overlays":[{"name":"Custom Overlay","points":[{"name":"Top","latitude":-36.8,"longitude":174.7}],)"
         R"("colour":4278190080,"visible":true}]})"},
        {R"({"type": "Feature"})", {"--geojson"}, R"({"error":"Missing: FeatureCollection"})"},
        {R"({"layers": [{"letter": "A", "latitude": "-41.5"}]})",
         {},
         R"({"error":"JSON member \"latitude\" is not a number"})"},
    };
    int index = 0;
    for (const auto &c : cases) {
        // The running number gives each case a file of its own in the shared folder.
        QStringList args{QStringLiteral("coverage-file"), writeCoverageFile(dir, QString::number(index++), c.content)};
        for (const auto &arg : c.args)
            args.append(QString::fromLatin1(arg));
        const auto run = runProbe(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.rawLines.value(0), c.first) << c.content.toStdString();
    }
    // Files that cannot be used exit with 0 and an error line; a missing path or an unknown option
    // exits with 2.
    EXPECT_EQ(runProbe({QStringLiteral("coverage-file")}).exitCode, 2);
    EXPECT_EQ(runProbe({QStringLiteral("coverage-file"), QStringLiteral("a"), QStringLiteral("--other")}).exitCode, 2);
}

} // namespace
