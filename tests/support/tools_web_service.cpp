/*
 * Plays the web service behind the map and the radio tools, driven by fields that a test sets. The
 * constructor installs a handler on the server that passes each request to answer, which compares
 * whole paths and reads the scripted fields at that moment, so a test may change them between
 * requests. Coverage requests also change state: they use up the queue of failures and count the
 * layer ids, while delete requests add to deletedLayers.
 */
#include "support/tools_web_service.h"

#include <QBuffer>
#include <QImage>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace testing_support {

namespace {
ScriptedResponse message(const char *text) {
    return ScriptedResponse::json(200, QByteArray::fromStdString(nlohmann::json{{"message", text}}.dump()));
}

// A missing or non-numeric "w" or "h" arrives here as 0; it is raised to 1 because a QImage with a
// zero side is null and has nothing to save.
QByteArray pngOf(int width, int height) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

ToolsWebService::ToolsWebService(HttpsTestServer &server, Handler otherwise) : _otherwise(std::move(otherwise)) {
    // The handler holds a plain pointer to this object, which must therefore outlive the requests
    // the server passes to it.
    server.setHandler([this](const RecordedRequest &request) { return answer(request); });
}

QByteArray ToolsWebService::generatedNodes(int count, const QString &uploader) {
    nlohmann::json nodes = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // The test for type 2 comes first and wins where both match: 3, 7 and 11 get type 2, 4, 9
        // and 14 get type 3, and 19, which fits both, gets type 2.
        const int type = i % 4 == 3 ? 2 : (i % 5 == 4 ? 3 : 1);
        // The key is the index in hex, padded to 64 digits, so nodes differ by index alone.
        // Multiplying by a large number and taking the remainder scatters the positions
        // repeatably, within -60 to 59.99 and -170 to 169.99: node 1 lies at 19.19, -142.71.
        nodes.push_back({
            {"type", type},
            {"name", QStringLiteral("Node %1").arg(i, 5, 10, QLatin1Char('0')).toStdString()},
            {"public_key", QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0')).toStdString()},
            {"latitude", -60.0 + (i * 7919 % 12000) / 100.0},
            {"longitude", -170.0 + (i * 104729 % 34000) / 100.0},
            {"params", {{"freq", 869.525}, {"bw", 250.0}, {"sf", 11}, {"cr", 5}}},
            {"updated_at", 1700000000000LL + i},
            {"uploaded_by", uploader.toStdString()},
        });
    }
    return QByteArray::fromStdString(nlohmann::json{{"nodes", nodes}}.dump());
}

ScriptedResponse ToolsWebService::answer(const RecordedRequest &request) {
    const QByteArray path = request.path;
    if (path == "/api/v1/map/nodes") return ScriptedResponse::json(200, nodesBody);
    if (path == "/api/v1/map/add") return message("Node added");
    if (path == "/api/v1/map/remove") return message("Node removed");
    if (path == "/api/v1/tools/generate-coverage-layer") return coverageLayer();
    if (path == "/api/v1/tools/delete-coverage-layer") {
        // With exceptions turned off, a malformed body parses to a discarded value that is not an
        // object; nothing is recorded then, yet the answer is still the success message.
        const auto body = nlohmann::json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
        if (body.is_object() && body.contains("coverage_layer_id") && body["coverage_layer_id"].is_string())
            deletedLayers.append(QString::fromStdString(body["coverage_layer_id"].get<std::string>()));
        return message("Coverage layer deleted");
    }
    if (path == "/api/v1/tools/generate-los-image") {
        ScriptedResponse response;
        response.headers = {{"Content-Type", "image/png"}};
        // This tests whether a body was set, not whether it has content, so an empty one is sent
        // too, and still as image/png.
        if (losBody) {
            response.body = *losBody;
        } else {
            const QUrlQuery query(QString::fromLatin1(request.query));
            response.body = pngOf(query.queryItemValue(QStringLiteral("w")).toInt(),
                                  query.queryItemValue(QStringLiteral("h")).toInt());
        }
        return response;
    }
    return _otherwise ? _otherwise(request) : ScriptedResponse::text(404, "not found");
}

ScriptedResponse ToolsWebService::coverageLayer() {
    // An empty entry in the queue stands for a success: a queue of nullopt and ServerError lets
    // the first request through and fails the second. An empty optional equals none of the values
    // compared below.
    std::optional<CoverageFailure> failure;
    if (!coverageFailures.empty()) {
        failure = coverageFailures.front();
        coverageFailures.pop_front();
    }
    if (failure == CoverageFailure::NoAltitudeData)
        return ScriptedResponse::json(400, R"({"message":"No altitude data"})");
    if (failure == CoverageFailure::ServerError) return ScriptedResponse::text(500, "Internal Server Error");
    if (failure == CoverageFailure::Silence) return ScriptedResponse::silence();
    // The number is taken only on success, so a failed request followed by a good one still yields
    // "cov-1".
    const QString id = QStringLiteral("cov-%1").arg(_nextLayer++);
    nlohmann::json layer = {
        {"id", id.toStdString()},
        {"tile_server_url",
         (tileBaseUrl + QStringLiteral("/coverage/") + id + QStringLiteral("/{z}/{x}/{y}.png")).toStdString()},
    };
    // An unset zoom leaves its key out of the answer altogether instead of sending null.
    if (coverageMinZoom) layer["min_zoom_level"] = *coverageMinZoom;
    if (coverageMaxZoom) layer["max_zoom_level"] = *coverageMaxZoom;
    return ScriptedResponse::json(200, QByteArray::fromStdString(nlohmann::json{{"coverage_layer", layer}}.dump()));
}

} // namespace testing_support
