/*
 * Checks the map tile layers that Constants::map() builds from the preferences: the defaults and
 * their order, the effect of a changed host or access key on the URL templates, and that the key
 * stays out of the log. The fixture supplies a temporary preference store. Tests write a
 * preference, wait for it to be stored, then ask for the layer again and look at its template.
 */
#include "constants_map.h"
#include "preferences.h"
#include "preferences/temporary_preference_store.h"
#include "support/test_support.h"
#include "utils/memory_logger.h"

using testing_support::await;

using ConstantsMapTest = TemporaryPreferenceStore;

TEST_F(ConstantsMapTest, FourLayersInOrderFromTheDefaultSettings) {
    const QList<MapTileLayer> layers = await(Constants::map().allTileLayers());
    const QList<MapTileLayer> expected{
        {QStringLiteral("Esri Satellite"),
         QStringLiteral(
             "https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}"),
         21,
         QStringLiteral("Map Tiles © Esri"),
         QStringLiteral("https://www.esri.com/en-us/legal/terms/data-attributions"),
         {}},
        {QStringLiteral("Open Street Map"),
         QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"),
         19,
         QStringLiteral("Map Tiles © OpenStreetMap"),
         QStringLiteral("https://www.openstreetmap.org/copyright"),
         {}},
        {QStringLiteral("Open Topo Map"),
         QStringLiteral("https://tile.opentopomap.org/{z}/{x}/{y}.png"),
         17,
         QStringLiteral("Map Tiles © OpenTopoMap"),
         QStringLiteral("https://www.openstreetmap.org/copyright"),
         {}},
        {QStringLiteral("NZ Topo50"),
         QStringLiteral("https://tiles-cdn.koordinates.com/services;key=5e0d8a61c4f27b93e8a0d1c6f5b24e7a/tiles/v4/"
                        "layer=50767/EPSG:3857/{z}/{x}/{y}.png"),
         17,
         QStringLiteral("Map Tiles from LINZ. CC BY 4.0"),
         QStringLiteral("https://data.linz.govt.nz/"),
         {}},
    };
    EXPECT_EQ(layers, expected);
    EXPECT_EQ(await(Constants::map().allTileLayers()), layers);
    // The getters for single layers must agree with the list, where these two stand at positions 1
    // and 3.
    EXPECT_EQ(await(Constants::map().openStreetMap()), layers[1]);
    EXPECT_EQ(await(Constants::map().nzTopo50()), layers[3]);
    EXPECT_EQ(Constants::map().userAgentName, QStringLiteral("Trellune"));
}

TEST_F(ConstantsMapTest, HostsAndKeyComeFromTheSettingsAndStayHttps) {
    struct Case {
        const char *host;
        const char *expectedPrefix;
    };
    // A host may stand alone or with a port. A scheme, a path or a user part makes the whole
    // setting fall back to the default host, as does an empty one. The prefixes end in a slash so
    // that the host has to match to its end.
    const Case cases[] = {
        {"tiles.example.org", "https://tiles.example.org/"},
        {"tiles.example.org:8443", "https://tiles.example.org:8443/"},
        {"http://evil.example", "https://tile.openstreetmap.org/"},
        {"evil.example/x?", "https://tile.openstreetmap.org/"},
        {"user@evil.example", "https://tile.openstreetmap.org/"},
        {"", "https://tile.openstreetmap.org/"},
    };
    for (const auto &c : cases) {
        await(Preferences::mapTileOpenStreetMapHost().set(QString::fromUtf8(c.host)));
        EXPECT_TRUE(await(Constants::map().openStreetMap()).urlTemplate.startsWith(QLatin1String(c.expectedPrefix)))
            << c.host;
    }

    await(Preferences::mapTileNzTopo50Host().set(QStringLiteral("tiles.example.nz")));
    // The key is percent-encoded into one path segment. Left as they are, "/", "?" and "#" would
    // split the path or start a query or fragment; dots need no encoding and stay.
    await(Preferences::mapTileNzTopo50AccessKey().set(QStringLiteral("k/../x?y#")));
    EXPECT_EQ(await(Constants::map().nzTopo50()).urlTemplate,
              QStringLiteral("https://tiles.example.nz/services;key=k%2F..%2Fx%3Fy%23/tiles/v4/layer=50767/"
                             "EPSG:3857/{z}/{x}/{y}.png"));
}

TEST_F(ConstantsMapTest, TheAccessKeyIsNeverLogged) {
    const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
    await(Preferences::mapTileNzTopo50AccessKey().set(key));
    // Cleared once the key is stored, so the lines searched below come from building the layers.
    MemoryLogger::clear();
    // Shows that the key really is in use; without this, its absence from the log would prove
    // nothing.
    ASSERT_TRUE(await(Constants::map().nzTopo50()).urlTemplate.contains(key));
    await(Constants::map().allTileLayers());
    for (const QString &line : MemoryLogger::memoryLogs())
        EXPECT_FALSE(line.contains(key)) << line.toStdString();
}
