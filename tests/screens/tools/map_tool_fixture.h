#pragma once

#include "../../api/api_test_fixture.h"
#include "manager/connection_manager.h"
#include "preferences/preference_store.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "support/tools_web_service.h"
#include "widgets/map/tile_map.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// A map tool's state with the tools' web service as the application's
// client (its coverage tiles under the same server), the recording presenter
// and navigator, preferences in a temporary folder, a map of its own, and no
// radio unless a test connects the fake one.
class MapToolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        web.tileBaseUrl = server.url(QString());
        API::setInstanceForTesting(&api);
    }
    void TearDown() override {
        API::setInstanceForTesting(nullptr);
        ConnectionManager::resetForTesting();
    }

    // The queries of the requests to `path`, in order.
    QList<QByteArray> queriesTo(const char *path) const {
        QList<QByteArray> queries;
        for (const auto &request : server.requests())
            if (request.path == path) queries.append(request.query);
        return queries;
    }

    // Selects a point and waits for the state's work to end.
    template <typename State> void select(State &state, double latitude, double longitude) {
        state.selectPoint(latitude, longitude);
        ASSERT_TRUE(testing_support::runUntil([&] { return state.isIdle(); }));
    }

    QTemporaryDir folder;
    testing_support::HttpsTestServer server;
    testing_support::ToolsWebService web{server};
    API api{api_test::options(server.url())};
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    TileMap map;
    std::optional<QCoro::Task<void>> opener;
};
