#pragma once

#include "../../api/api_test_fixture.h"
#include "map/tile_fetcher.h"
#include "preferences/preference_store.h"
#include "support/drawn_frame.h"
#include "support/recording_dialog_presenter.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/themed_view.h"
#include "support/tile_test_server.h"
#include "support/tools_web_service.h"
#include "support/warning_capture.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace testing_support {

// The map screens' views under the test display: every tile layer (and the
// coverage tiles) from the local tile server, the web calls from the tools'
// web service, the dialogs recorded; screenshots under
// screenshots/<family>/.
class MapScreenViewFixture : public ::testing::Test {
protected:
    MapScreenViewFixture(QString family, QSize size) : _family(std::move(family)), _size(size) {}

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testCertificates().authority});
        await(tiles.useForAllLayers());
        web.tileBaseUrl = tiles.url(QString());
        API::setInstanceForTesting(&api);
        // Set once per program, before any view loads (another fixture may have).
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
    }
    void TearDown() override { API::setInstanceForTesting(nullptr); }

    // A screen's state, kept until the view that shows it is gone.
    template <typename State, typename... Args> State *make(Args &&...args) {
        auto *state = new State(std::forward<Args>(args)...);
        states.emplace_back(state);
        return state;
    }
    // Shows qrc:/Trellune/<file>.qml over `state`.
    void show(const char *file, QObject *state) {
        view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(state)}});
        view.setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(QLatin1String(file))));
        ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
        view.resize(_size);
        view.show();
        ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));
    }
    QQuickItem *item(const char *name) { return view.rootObject()->findChild<QQuickItem *>(QLatin1String(name)); }
    template <typename T> T *find(const char *name) { return view.rootObject()->findChild<T *>(QLatin1String(name)); }
    void screenshot(const char *name) {
        ASSERT_TRUE(waitForDrawnFrame(&view));
        view.grabWindow().save(screenshotPath(_family, QLatin1String(name)));
    }

    QTemporaryDir folder;
    WarningCapture warnings;
    TileTestServer tiles;
    HttpsTestServer server;
    ToolsWebService web{server};
    API api{api_test::options(server.url())};
    RecordingDialogPresenter presenter;
    // Go after the view that shows them.
    std::vector<std::unique_ptr<QObject>> states;
    testing_support::ThemedView view;

private:
    QString _family;
    QSize _size;
};

} // namespace testing_support
