#pragma once

#include "support/https_test_server.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace testing_support {

// The web calls of the map and the radio tools, answered on an
// HttpsTestServer (whose handler it takes over) from what a test scripts:
// - "/api/v1/map/nodes": `nodesBody` as it stands;
// - "/api/v1/map/add" and "/api/v1/map/remove": a JSON message;
// - "/api/v1/tools/generate-coverage-layer": layer "cov-N" (N counting from
//   1) whose tiles lie under `tileBaseUrl` + "/coverage/cov-N/{z}/{x}/{y}.png"
//   with the scripted zooms, unless a scripted failure is next in line;
// - "/api/v1/tools/delete-coverage-layer": recorded, a JSON message;
// - "/api/v1/tools/generate-los-image": a PNG of the asked w x h, or the
//   scripted body.
// Everything else answers `otherwise`, or 404 without it.
class ToolsWebService {
public:
    enum class CoverageFailure { NoAltitudeData, ServerError, Silence };
    using Handler = std::function<ScriptedResponse(const RecordedRequest &)>;

    explicit ToolsWebService(HttpsTestServer &server, Handler otherwise = {});

    // N nodes with distinct keys and names, every fourth a repeater, every
    // fifth a room server, the rest chat users, spread over the globe; each
    // with radio settings and an upload time, uploaded by `uploader` (hex).
    static QByteArray generatedNodes(int count, const QString &uploader = QString(64, QLatin1Char('a')));

    QByteArray nodesBody = R"({"nodes":[]})";

    QString tileBaseUrl;
    std::optional<int> coverageMinZoom;
    std::optional<int> coverageMaxZoom;
    // The next coverage requests' failures, in order; a request finds none
    // and succeeds once they are used up.
    std::deque<std::optional<CoverageFailure>> coverageFailures;
    // The layer ids the service was asked to delete, in order.
    QStringList deletedLayers;

    // Sent instead of an image when set (a non-image or oversized body).
    std::optional<QByteArray> losBody;

private:
    ScriptedResponse answer(const RecordedRequest &request);
    ScriptedResponse coverageLayer();

    Handler _otherwise;
    int _nextLayer = 1;
};

} // namespace testing_support
