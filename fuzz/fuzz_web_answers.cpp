// The web service's answer models. The input's first byte picks the model;
// the rest is the answer body, parsed as the web client parses it. Each
// model is read or refused with FormatException, and a model written back
// reads as the same model.
#include "api/response/v1/api_response.h"
#include "api/response/v1/config_response.h"
#include "api/response/v1/generate_coverage_layer_response.h"
#include "api/response/v1/links_response.h"
#include "api/response/v1/nodes_response.h"
#include "utils/hex_util.h"

#include "fuzz_support.h"

#include <nlohmann/json.hpp>

namespace {
template <typename Model> void readAndWriteBack(const nlohmann::json &answer) {
    std::optional<Model> model;
    try {
        model = Model::fromJson(answer);
    } catch (const FormatException &) {
        return;
    }
    const std::string written = nlohmann::json(model->toJson()).dump();
    FUZZ_CHECK(Model::fromJson(nlohmann::json::parse(written)) == *model);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const QByteArray body = fuzzBytes(data + 1, size - 1);
    nlohmann::json answer;
    try {
        answer = nlohmann::json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception &) {
        return 0;
    }
    switch (data[0] % 5) {
    case 0: readAndWriteBack<ConfigResponse>(answer); break;
    case 1: readAndWriteBack<LinksResponse>(answer); break;
    case 2: readAndWriteBack<NodesResponse>(answer); break;
    case 3: readAndWriteBack<GenerateCoverageLayerResponse>(answer); break;
    default: readAndWriteBack<ApiResponse>(answer); break;
    }
    return 0;
}
