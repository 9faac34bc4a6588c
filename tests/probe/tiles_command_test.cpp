/*
 * Runs the probe's tiles command against a local HTTPS server and checks whether each tile comes
 * from the network, from the cache or not at all. The runs share one server and one cache folder,
 * so their order matters: the first fills the cache, the second must find the tile there, and the
 * later ones ask for a tile that was never stored.
 */
#include "probe_runner.h"

#include "support/test_certificate_authority.h"
#include "support/tile_test_server.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using testing_support::TileTestServer;

TEST(TilesCommandTest, FetchesThenServesFromTheCache) {
    QTemporaryDir dir;
    const QString caPath = dir.filePath(QStringLiteral("ca.pem"));
    ASSERT_TRUE(testing_support::writePem(testing_support::testCertificates().authority, caPath));
    TileTestServer server;
    const QString urlTemplate = QStringLiteral("https://%1/{z}/{x}/{y}.png").arg(server.hostSetting());
    const QString cache = dir.filePath(QStringLiteral("cache"));

    // The same tile is named twice in one run, so the second line must already be answered from
    // the cache.
    ProbeRun run = runProbe({QStringLiteral("tiles"), urlTemplate, QStringLiteral("--cache"), cache,
                             QStringLiteral("--ca"), caPath, QStringLiteral("3/4/2"), QStringLiteral("3/4/2")});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0]["tile"], "3/4/2");
    EXPECT_EQ(run.lines[0]["status"], 200);
    EXPECT_GT(run.lines[0]["bytes"].get<int>(), 0);
    EXPECT_EQ(run.lines[0]["fromCache"], false);
    EXPECT_EQ(run.lines[1]["fromCache"], true);
    // Parsed lookups ignore key order, so the raw line shows that the tile comes first.
    EXPECT_EQ(run.rawLines[0].left(8), "{\"tile\":");
    // A second run over the same folder reads it from disk.
    run = runProbe({QStringLiteral("tiles"), urlTemplate, QStringLiteral("--cache"), cache, QStringLiteral("--ca"),
                    caPath, QStringLiteral("3/4/2")});
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["fromCache"], true);
    // Tile 3/4/2 was printed three times over both runs but requested once.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].header("User-Agent").endsWith(" (Trellune)"));

    // Without the test authority the certificate is refused; a plain-http template is refused outright.
    run = runProbe({QStringLiteral("tiles"), urlTemplate, QStringLiteral("--cache"), cache, QStringLiteral("4/1/1")});
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_TRUE(run.lines[0].contains("error"));
    run = runProbe({QStringLiteral("tiles"), QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png"),
                    QStringLiteral("--cache"), cache, QStringLiteral("4/1/1")});
    EXPECT_EQ(run.lines[0]["error"], "Tile address template refused");
    // Leaving out the cache folder counts as bad usage.
    EXPECT_EQ(runProbe({QStringLiteral("tiles"), urlTemplate, QStringLiteral("4/1/1")}).exitCode, 2);
}
