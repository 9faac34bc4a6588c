// The base layer choice every map screen holds: the built-in layers, the
// street layer first, a choice of its own per map.
#include "widgets/map/map_tile_layer_choice.h"

#include "constants_map.h"
#include "preferences/temporary_preference_store.h"
#include "support/test_support.h"
#include "utils/task_owner.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

using MapTileLayerChoiceTest = TemporaryPreferenceStore;

TEST_F(MapTileLayerChoiceTest, StartsOnTheStreetLayerAndTakesOnlyAnotherLayer) {
    TaskOwner owner;
    MapTileLayerChoice choice;
    EXPECT_TRUE(choice.names().isEmpty());
    EXPECT_EQ(choice.layerName(), QStringLiteral(""));
    EXPECT_EQ(choice.urlTemplate(), QStringLiteral(""));
    owner.start(choice.load());
    ASSERT_TRUE(runUntil([&] { return !choice.names().isEmpty(); }));
    EXPECT_EQ(choice.names(), QStringList({QStringLiteral("Esri Satellite"), QStringLiteral("Open Street Map"),
                                           QStringLiteral("Open Topo Map"), QStringLiteral("NZ Topo50")}));
    EXPECT_EQ(choice.index(), 1);
    EXPECT_EQ(choice.layerName(), QStringLiteral("Open Street Map"));
    EXPECT_EQ(choice.maxNativeZoom(), 19);
    EXPECT_EQ(choice.attributionText(), QStringLiteral("Map Tiles © OpenStreetMap"));

    const struct {
        int index;
        bool taken;
        const char *layer;
    } picks[] = {{3, true, "NZ Topo50"},
                 {3, false, "NZ Topo50"},
                 {4, false, "NZ Topo50"},
                 {-1, false, "NZ Topo50"},
                 {0, true, "Esri Satellite"}};
    for (const auto &pick : picks) {
        QSignalSpy changed(&choice, &MapTileLayerChoice::changed);
        choice.select(pick.index);
        EXPECT_EQ(changed.size(), pick.taken ? 1 : 0) << pick.index;
        EXPECT_EQ(choice.layerName(), QString::fromUtf8(pick.layer)) << pick.index;
        EXPECT_EQ(choice.chosen(), await(Constants::map().allTileLayers()).at(choice.index())) << pick.index;
    }

    // Another map starts on the street layer again.
    MapTileLayerChoice another;
    owner.start(another.load());
    ASSERT_TRUE(runUntil([&] { return !another.names().isEmpty(); }));
    EXPECT_EQ(another.layerName(), QStringLiteral("Open Street Map"));
}

// A screen with several maps reads the layers once: each map's choice gets
// them, the ones made before the reading too, and chooses on its own.
TEST_F(MapTileLayerChoiceTest, MapsSharingTheLayersChooseOnTheirOwn) {
    MapTileLayerChoice first;
    QSignalSpy firstChanged(&first, &MapTileLayerChoice::changed);
    first.select(2);
    EXPECT_EQ(first.index(), 1) << "no layer to choose yet";
    const QList<MapTileLayer> layers = await(Constants::map().allTileLayers());
    first.setLayers(layers);
    EXPECT_EQ(firstChanged.size(), 1);
    EXPECT_EQ(first.layerName(), QStringLiteral("Open Street Map"));
    MapTileLayerChoice second;
    second.setLayers(layers);
    first.select(3);
    EXPECT_EQ(first.layerName(), QStringLiteral("NZ Topo50"));
    EXPECT_EQ(second.layerName(), QStringLiteral("Open Street Map"));
}

} // namespace
