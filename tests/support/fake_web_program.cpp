// trellune-fake-web SERVICE.json: the tests' web service for the map and the
// radio tools, with the tile server, as a program on 127.0.0.1, port 0. The
// service file's members: "nodes" (the nodes list as the service answers it,
// or a number of generated nodes), "coverageMinZoom", "coverageMaxZoom",
// "coverageFailures" (in order: "no_altitude_data", "server_error",
// "silence", or null for a layer that loads). It writes the test certificate
// authority beside the service file and prints {"port": N, "ca": PEM_FILE}.
// Trusting that authority and pointing the service-address setting
// ("https://127.0.0.1:N/api/") and the tile-host settings ("127.0.0.1:N") at
// it, a person can try the tools by hand.

#include "support/test_certificate_authority.h"
#include "support/tile_test_server.h"
#include "support/tools_web_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <nlohmann/json.hpp>

#include <cstdio>

using testing_support::ToolsWebService;

namespace {
void applyService(const nlohmann::json &service, ToolsWebService &web) {
    if (const auto nodes = service.find("nodes"); nodes != service.end()) {
        web.nodesBody = nodes->is_number_integer()
                            ? ToolsWebService::generatedNodes(nodes->get<int>())
                            : QByteArray::fromStdString(nlohmann::json{{"nodes", *nodes}}.dump());
    }
    if (service.contains("coverageMinZoom")) web.coverageMinZoom = service["coverageMinZoom"].get<int>();
    if (service.contains("coverageMaxZoom")) web.coverageMaxZoom = service["coverageMaxZoom"].get<int>();
    for (const auto &failure : service.value("coverageFailures", nlohmann::json::array())) {
        const std::string kind = failure.is_string() ? failure.get<std::string>() : std::string();
        if (kind == "no_altitude_data")
            web.coverageFailures.push_back(ToolsWebService::CoverageFailure::NoAltitudeData);
        else if (kind == "server_error")
            web.coverageFailures.push_back(ToolsWebService::CoverageFailure::ServerError);
        else if (kind == "silence")
            web.coverageFailures.push_back(ToolsWebService::CoverageFailure::Silence);
        else
            web.coverageFailures.push_back(std::nullopt);
    }
}
} // namespace

int main(int argc, char *argv[]) {
    // The tiles are drawn with their names: text needs a GUI application.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: trellune-fake-web SERVICE.json\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    testing_support::TileTestServer server;
    ToolsWebService web(server, testing_support::TileTestServer::answerTile);
    web.tileBaseUrl = server.url(QString());
    try {
        const QByteArray bytes = file.readAll();
        applyService(nlohmann::json::parse(bytes.constBegin(), bytes.constEnd()), web);
    } catch (const nlohmann::json::exception &error) {
        std::fprintf(stderr, "bad service file: %s\n", error.what());
        return 2;
    }
    const QString caPath = QFileInfo(file).absolutePath() + QStringLiteral("/trellune-fake-web-ca.pem");
    QFile ca(caPath);
    if (!ca.open(QIODevice::WriteOnly) || ca.write(testing_support::testCertificates().authority.toPem()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(caPath));
        return 1;
    }
    ca.close();
    std::printf("%s\n", nlohmann::json{{"port", server.port()}, {"ca", caPath.toStdString()}}.dump().c_str());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
